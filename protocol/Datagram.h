#pragma once

#include "app/DeviceRecords.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The wizard's datagram: an 18-byte header ("SWP12345", version 2, MAC address, opcode,
// big-endian payload length) followed by TLVs (type, length, value). Payloads travel
// enciphered with RC4 under the device password, except a Discover reply's. These are plain
// functions over bytes; every length is checked and nothing is kept between datagrams.
namespace Wire {

inline constexpr char Magic[] = "SWP12345"; // 8 characters on the wire, no terminator
inline constexpr uint8_t Version = 2;
inline constexpr int HeaderSize = 18;
inline constexpr uint16_t DevicePort = 5432; // where devices listen
inline constexpr uint16_t ClientPort = 5433; // where the wizard's sockets are bound
inline constexpr int DiscoverBufferSize = 256;
inline constexpr int RequestBufferSize = 1024;
inline constexpr int ReceiveBufferSize = 65536;

enum Opcode : uint8_t {
    OP_DISCOVER = 0,
    OP_LOGIN = 1,
    OP_LOGOUT = 2,
    OP_GETCONFIG = 3,
    OP_SETCONFIG = 4,
    OP_EVENT = 6,
};

enum TlvType : uint8_t {
    DEV_NAME = 0x01,
    DEV_MAC = 0x02,
    IP_MODE = 0x30,
    LAN_IP = 0x31,
    LAN_NETMASK = 0x32,
    LAN_GATEWAY = 0x33,
    WL_SSID = 0x50,
    WL_CH_LIST = 0x51,
    WL_EXT_CH = 0x52,
    WL_STD_CH = 0x53,
    WL_SECURITY_MODE = 0x60,
    WL_AUTH_MODE = 0x61,
    WL_WEPKEY_LEN = 0x62,
    WL_WEPKEY = 0x63,
    WL_WEPKEY_INDEX = 0x67,
    WL_WPA_MODE = 0x68,
    WL_WPA_CIPHER = 0x69,
    WL_WPA_PSK = 0x6A,
    WL_WPS_PBC = 0x6B,
    WL_WPS_PIN = 0x6C,
    TLVTYPE_OTHER_AUTH = 0x90,
    TLVTYPE_OTHER_RESULT = 0x91,
    TLVTYPE_OTHER_PORT = 0x92,
    TLVTYPE_OTHER_GETCONFIG = 0x93,
    TLVTYPE_OTHER_CONNECTTIMEOUT = 0x95,
    TLVTYPE_OTHER_WPS_STATUS = 0x96,
};

// The fixed phrase every login request carries (91 characters), enciphered with the rest.
inline constexpr char AuthPhrase[]
    = "Setup client of the access point is granted. Session phrase of the wizard. Link is "
      "accepted";

} // namespace Wire

struct DatagramHeader {
    MacAddr mac {};
    uint8_t opcode = 0;
    uint16_t payloadLength = 0;
};

// ---- Building (the wizard's side) ---------------------------------------------------------
// Each returns the plain datagram, exactly 18 + payload length bytes, with clientMac in the
// header; the engine overwrites the MAC per adapter and enciphers before sending.
QByteArray BuildDiscover(const MacAddr &clientMac);
QByteArray BuildLogin(const MacAddr &clientMac, const MacAddr &deviceMac);
QByteArray BuildLogout(const MacAddr &clientMac);
QByteArray BuildGetConfig(const MacAddr &clientMac);
QByteArray BuildIPSetting(const MacAddr &clientMac, const LanConfig &lan);
QByteArray BuildWlSetting(const MacAddr &clientMac, const WlConfig &wl);
QByteArray BuildWPSPBC(const MacAddr &clientMac);
// The PIN goes out as eight digits ("%08d"); a PIN above 99999999 has no eight-digit form,
// so for it no request is built and the result is empty.
QByteArray BuildWPSPIN(const MacAddr &clientMac, uint32_t enrolleePin);

// Generic pieces, also used by the access-point simulator to build its replies. A value
// longer than 255 bytes is cut to 255 (the length is one byte); a payload longer than 65535
// bytes gives an empty datagram (the length field is 16 bits).
void AppendTlv(QByteArray &payload, uint8_t type, const void *value, size_t length);
void AppendTlvU8(QByteArray &payload, uint8_t type, uint8_t value);
void AppendTlvU16(QByteArray &payload, uint8_t type, uint16_t value); // big-endian
void AppendTlvU32(QByteArray &payload, uint8_t type, uint32_t value); // big-endian
QByteArray BuildDatagram(const MacAddr &mac, uint8_t opcode, const QByteArray &payload);
void SetHeaderMac(QByteArray &datagram, const MacAddr &mac);
// RC4 over the payload (from offset 18) with the key; an empty key means the default key.
void CipherPayload(QByteArray &datagram, const QByteArray &key);
void CipherPayload(uint8_t *datagram, size_t size, const QByteArray &key);

// ---- Receiving -----------------------------------------------------------------------------
enum class CheckResult { Ok, Length, Magic, Version, OwnRequest, DestinationMismatch, TotalLength };

// The seven checks in their order. socketMacs are the MACs of the open local sockets.
CheckResult CheckDatagram(const uint8_t *data, size_t size, const std::vector<MacAddr> &socketMacs,
                          const MacAddr &clientMac, const MacAddr &deviceMac);
// Header fields; the caller has checked the size is at least 18.
DatagramHeader ReadHeader(const uint8_t *data);

struct Tlv {
    uint8_t type;
    uint8_t length;
    const uint8_t *value;
};

// What a reader met in a payload, one entry per TLV in the order of the payload, for a caller
// that wants to tell it (the engine's log). The readers fill a trace only when given one.
struct TlvTrace {
    enum class What : uint8_t {
        Read, // taken; number or bytes hold the value as the reader stored it
        TooShort, // a number shorter than its width, left alone
        Unknown, // a type this reader has no use for, passed over
        OutOfBuffer, // runs past the payload's end; the walk ends here
    };
    uint8_t type = 0;
    What what = What::Read;
    uint32_t number = 0; // a number read (result, port, setting, address, WPS status)
    // A text as its field holds it, up to the terminating NUL (device name, network name); the
    // channels of a channel list, one per byte.
    std::string bytes;

    bool operator==(const TlvTrace &) const = default;
};

// Walks the TLVs of a payload, calling visit for each complete one. A TLV that runs past
// the end ends the walk (traced as OutOfBuffer); a trailing single byte is ignored. Returns
// the number of complete TLVs visited.
int ParseTlvs(const uint8_t *payload, size_t length, const std::function<void(const Tlv &)> &visit,
              std::vector<TlvTrace> *trace = nullptr);

// Readers of the replies' TLVs. Each returns what it read; with a trace, it also notes every
// TLV it met and what became of it.
// Discover reply: the name (cut to 33 characters); false when the payload held no complete TLV
// (then no device entry is to be made).
bool ReadDiscoverReply(const uint8_t *payload, size_t length, char (&name)[34],
                       std::vector<TlvTrace> *trace = nullptr);
struct LoginReply {
    int result = 0; // a reply without the result TLV counts as 0
    bool hasPort = false;
    uint16_t port = 0;
};
LoginReply ReadLoginReply(const uint8_t *payload, size_t length,
                          std::vector<TlvTrace> *trace = nullptr);
// Logout and set replies: the result byte; the last one wins, none counts as 0.
int ReadResultReply(const uint8_t *payload, size_t length, std::vector<TlvTrace> *trace = nullptr);
// GetConfig reply into the configuration; fields the reply lacks keep their values.
void ReadConfigReply(const uint8_t *payload, size_t length, DeviceConfig &config,
                     std::vector<TlvTrace> *trace = nullptr);
struct EventItem {
    uint8_t type; // TLVTYPE_OTHER_CONNECTTIMEOUT or TLVTYPE_OTHER_WPS_STATUS
    uint32_t status; // the WPS status code; 0 for the connect time-out
};
// Event datagram: its items in order.
std::vector<EventItem> ReadEvent(const uint8_t *payload, size_t length,
                                 std::vector<TlvTrace> *trace = nullptr);
