/*
 * Builds the wizard's request datagrams and reads the devices' replies, all as stateless functions
 * over byte buffers. A request is a TLV payload assembled with the AppendTlv helpers, then wrapped
 * by BuildDatagram in the fixed 18-byte header. CipherPayload enciphers only the bytes after that
 * header. On receipt, a caller first passes the whole datagram through CheckDatagram, then
 * ReadHeader, and then hands the payload to the reader for its opcode. Every reader walks the
 * payload through ParseTlvs and can note each TLV it meets in an optional trace.
 */
#include "protocol/Datagram.h"

#include "protocol/rc4encry.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

// BuildDatagram and CheckDatagram copy and compare exactly 8 magic bytes, and BuildLogin sends
// sizeof minus one phrase bytes, so these asserts keep the literals matching those counts.
static_assert(sizeof(Wire::Magic) - 1 == 8, "the magic word is 8 characters on the wire");
static_assert(sizeof(Wire::AuthPhrase) - 1 == 91, "the login phrase is 91 characters");

namespace {

// Header layout: bytes 0–7 magic, byte 8 version, 9–14 MAC, 15 opcode, 16–17 big-endian payload
// length, giving the 18 bytes of Wire::HeaderSize.
constexpr int MacOffset = 9;
constexpr int OpcodeOffset = 15;
constexpr int LengthOffset = 16;
// A TLV's length is one byte and the header's payload length is two, which bounds these limits.
constexpr size_t MaxTlvLength = 255;
constexpr size_t MaxPayloadLength = 0xFFFF;

// Field widths of the records: text fields keep one byte for the terminating NUL.
constexpr size_t SsidMax = sizeof(WlConfig::ssid) - 1; // 32
// The largest lengths sent or kept for each text field; TextLength and CopyText use them so a
// field without a NUL is never read or written past its end.
constexpr size_t KeyMax = sizeof(WlConfig::wepKey) - 1; // 127
constexpr size_t NameMax = sizeof(DeviceEntry::name) - 1; // 33
constexpr size_t ChannelMax = sizeof(WlConfig::channelList) - 1; // 255

// strnlen stops at max, so a field that fills its whole width without a NUL counts as max
// characters.
size_t TextLength(const char *text, size_t max)
{
    return strnlen(text, max);
}

uint16_t ReadU16(const uint8_t *p)
{
    // Big-endian: the bytes 0x01 0x2C give 300.
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t ReadU32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Notes one TLV in the trace, when there is one.
void Note(std::vector<TlvTrace> *trace, const Tlv &tlv, TlvTrace::What what, uint32_t number = 0)
{
    // With no trace (null), nothing is noted and the readers only fill their results.
    if (trace)
        trace->push_back({tlv.type, what, number, {}});
}

// Notes a text as its field now holds it, up to the terminating NUL.
void NoteText(std::vector<TlvTrace> *trace, const Tlv &tlv, const char *field)
{
    if (trace)
        trace->push_back({tlv.type, TlvTrace::What::Read, 0, field});
}

// A number TLV must hold at least its width; a shorter one is noted and left alone, so that
// nothing is read past the TLV's end. Longer ones are read from their first bytes.
bool HasWidth(const Tlv &tlv, uint8_t width, std::vector<TlvTrace> *trace)
{
    // A TLV longer than the width is accepted, and its extra bytes are ignored by the callers.
    if (tlv.length >= width)
        return true;
    Note(trace, tlv, TlvTrace::What::TooShort);
    return false;
}

// Copies a received text into a fixed field, cut to the field's width, NUL-terminated and the
// rest of the field cleared. Nothing is ever written past the field.
void CopyText(char *field, size_t fieldSize, const Tlv &tlv)
{
    // Example: a 40-byte name into the 34-byte name field copies 33 bytes and leaves byte 33 as
    // the NUL. Clearing the whole field first means an earlier, longer value leaves no tail
    // behind.
    const size_t n = std::min<size_t>(tlv.length, fieldSize - 1);
    std::memset(field, 0, fieldSize);
    if (n)
        std::memcpy(field, tlv.value, n);
}

// The result byte of login, logout and set replies; the last one wins, none counts as 0.
// False for any other type.
bool ReadResultTlv(const Tlv &tlv, int &result, std::vector<TlvTrace> *trace)
{
    // Returning true even for a result TLV too short to read stops the caller from also tracing it
    // as Unknown; HasWidth has already noted it as TooShort.
    if (tlv.type != Wire::TLVTYPE_OTHER_RESULT)
        return false;
    if (HasWidth(tlv, 1, trace)) {
        result = tlv.value[0];
        Note(trace, tlv, TlvTrace::What::Read, tlv.value[0]);
    }
    return true;
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

void AppendTlv(QByteArray &payload, uint8_t type, const void *value, size_t length)
{
    // The length is one byte on the wire; a longer value is cut so the TLV stays well formed.
    const size_t n = std::min(length, MaxTlvLength);
    // Example: a 300-byte value gives type, a length byte 0xFF, and the first 255 bytes.
    payload.append(static_cast<char>(type));
    payload.append(static_cast<char>(n));
    if (n)
        payload.append(static_cast<const char *>(value), static_cast<qsizetype>(n));
}

void AppendTlvU8(QByteArray &payload, uint8_t type, uint8_t value)
{
    AppendTlv(payload, type, &value, 1);
}

void AppendTlvU16(QByteArray &payload, uint8_t type, uint16_t value)
{
    // High byte first, so 0x1234 goes out as 0x12 0x34; the same order is used by ReadU16 and
    // ReadU32.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    AppendTlv(payload, type, bytes, sizeof bytes);
}

void AppendTlvU32(QByteArray &payload, uint8_t type, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    AppendTlv(payload, type, bytes, sizeof bytes);
}

QByteArray BuildDatagram(const MacAddr &mac, uint8_t opcode, const QByteArray &payload)
{
    // The length field is 16 bits: a payload it cannot describe gives no datagram at all.
    if (static_cast<size_t>(payload.size()) > MaxPayloadLength)
        return {};
    // The header starts zero-filled, so every byte not set below stays 0.
    QByteArray datagram(Wire::HeaderSize, '\0');
    std::memcpy(datagram.data(), Wire::Magic, 8);
    datagram[8] = static_cast<char>(Wire::Version);
    std::memcpy(datagram.data() + MacOffset, mac.data(), mac.size());
    datagram[OpcodeOffset] = static_cast<char>(opcode);
    // Example: a 300-byte payload puts 0x01 in byte 16 and 0x2C in byte 17; CheckDatagram later
    // requires the datagram to be 18 + 300 bytes.
    datagram[LengthOffset] = static_cast<char>(payload.size() >> 8);
    datagram[LengthOffset + 1] = static_cast<char>(payload.size() & 0xFF);
    datagram.append(payload);
    return datagram;
}

void SetHeaderMac(QByteArray &datagram, const MacAddr &mac)
{
    // A datagram too short to hold the MAC field is left unchanged.
    if (datagram.size() < MacOffset + 6)
        return;
    std::memcpy(datagram.data() + MacOffset, mac.data(), mac.size());
}

void CipherPayload(uint8_t *datagram, size_t size, const QByteArray &key)
{
    // A datagram with no payload bytes past the header is left unchanged; the header itself is
    // never enciphered, so CheckDatagram and ReadHeader can read it as it arrived.
    if (!datagram || size <= static_cast<size_t>(Wire::HeaderSize))
        return;
    // The whole payload in one pass, however long; an empty key selects the default key.
    const auto keyLength = static_cast<int32_t>(std::min<qsizetype>(key.size(), INT32_MAX));
    Rc4Apply(reinterpret_cast<const uint8_t *>(key.constData()), keyLength,
             datagram + Wire::HeaderSize, static_cast<int64_t>(size - Wire::HeaderSize));
}

void CipherPayload(QByteArray &datagram, const QByteArray &key)
{
    if (datagram.size() <= Wire::HeaderSize)
        return;
    CipherPayload(reinterpret_cast<uint8_t *>(datagram.data()),
                  static_cast<size_t>(datagram.size()), key);
}

QByteArray BuildDiscover(const MacAddr &clientMac)
{
    return BuildDatagram(clientMac, Wire::OP_DISCOVER, {});
}

QByteArray BuildLogin(const MacAddr &clientMac, const MacAddr &deviceMac)
{
    QByteArray payload;
    AppendTlv(payload, Wire::DEV_MAC, deviceMac.data(), deviceMac.size());
    // The phrase goes without its terminating NUL, as 91 bytes after the device MAC TLV.
    AppendTlv(payload, Wire::TLVTYPE_OTHER_AUTH, Wire::AuthPhrase, sizeof(Wire::AuthPhrase) - 1);
    return BuildDatagram(clientMac, Wire::OP_LOGIN, payload);
}

QByteArray BuildLogout(const MacAddr &clientMac)
{
    return BuildDatagram(clientMac, Wire::OP_LOGOUT, {});
}

QByteArray BuildGetConfig(const MacAddr &clientMac)
{
    QByteArray payload;
    // The one-byte 0 value is the request's whole content; no field is selected by it.
    AppendTlvU8(payload, Wire::TLVTYPE_OTHER_GETCONFIG, 0);
    return BuildDatagram(clientMac, Wire::OP_GETCONFIG, payload);
}

QByteArray BuildIPSetting(const MacAddr &clientMac, const LanConfig &lan)
{
    QByteArray payload;
    // Any nonzero ipMode is sent as 1, and then no address TLVs are added. Only mode 0 carries the
    // IP, netmask and gateway, each as a big-endian 32-bit TLV.
    if (lan.ipMode != 0) {
        AppendTlvU8(payload, Wire::IP_MODE, 1);
    } else {
        AppendTlvU8(payload, Wire::IP_MODE, 0);
        AppendTlvU32(payload, Wire::LAN_IP, lan.lanIp);
        AppendTlvU32(payload, Wire::LAN_NETMASK, lan.lanNetmask);
        AppendTlvU32(payload, Wire::LAN_GATEWAY, lan.lanGateway);
    }
    return BuildDatagram(clientMac, Wire::OP_SETCONFIG, payload);
}

QByteArray BuildWlSetting(const MacAddr &clientMac, const WlConfig &wl)
{
    QByteArray payload;
    AppendTlv(payload, Wire::WL_SSID, wl.ssid, TextLength(wl.ssid, SsidMax));
    AppendTlvU8(payload, Wire::WL_STD_CH, wl.stdChannel);
    // The extension channel is sent only when a standard channel is set; with stdChannel 0 it is
    // left out.
    if (wl.stdChannel != 0)
        AppendTlvU8(payload, Wire::WL_EXT_CH, wl.extChannel);
    AppendTlvU8(payload, Wire::WL_SECURITY_MODE, static_cast<uint8_t>(wl.securityMode));
    // Security mode 1 adds the WEP TLVs, with key index always 0, and mode 2 adds the WPA ones.
    // Any other mode sends only the mode byte.
    if (wl.securityMode == 1) {
        AppendTlvU8(payload, Wire::WL_AUTH_MODE, static_cast<uint8_t>(wl.authMode));
        AppendTlv(payload, Wire::WL_WEPKEY, wl.wepKey, TextLength(wl.wepKey, KeyMax));
        AppendTlvU8(payload, Wire::WL_WEPKEY_INDEX, 0);
    } else if (wl.securityMode == 2) {
        AppendTlvU8(payload, Wire::WL_WPA_MODE, static_cast<uint8_t>(wl.wpaMode));
        AppendTlvU8(payload, Wire::WL_WPA_CIPHER, static_cast<uint8_t>(wl.wpaCipher));
        AppendTlv(payload, Wire::WL_WPA_PSK, wl.wpaPsk, TextLength(wl.wpaPsk, KeyMax));
    }
    return BuildDatagram(clientMac, Wire::OP_SETCONFIG, payload);
}

QByteArray BuildWPSPBC(const MacAddr &clientMac)
{
    QByteArray payload;
    // A TLV with length 0 and no value; its type alone asks for push-button pairing.
    AppendTlv(payload, Wire::WL_WPS_PBC, nullptr, 0);
    return BuildDatagram(clientMac, Wire::OP_SETCONFIG, payload);
}

QByteArray BuildWPSPIN(const MacAddr &clientMac, uint32_t enrolleePin)
{
    // The PIN travels as exactly eight digits. A number that needs more would not fit the
    // 8-byte TLV and is not a PIN the user could have typed: no request is built for it.
    if (enrolleePin > 99999999u)
        return {};
    char digits[9];
    // Example: 1234 becomes "00001234". The buffer holds the 8 digits plus a NUL, and only the 8
    // digits are appended.
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(enrolleePin));
    QByteArray payload;
    AppendTlv(payload, Wire::WL_WPS_PIN, digits, 8);
    return BuildDatagram(clientMac, Wire::OP_SETCONFIG, payload);
}

// ---- Receiving -------------------------------------------------------------------------------

CheckResult CheckDatagram(const uint8_t *data, size_t size, const std::vector<MacAddr> &socketMacs,
                          const MacAddr &clientMac, const MacAddr &deviceMac)
{
    // The checks run in a fixed order and the first failure is the result, so a datagram with bad
    // magic is reported as Magic even when its length is also wrong.
    if (!data || size < static_cast<size_t>(Wire::HeaderSize))
        return CheckResult::Length;
    if (std::memcmp(data, Wire::Magic, 8) != 0)
        return CheckResult::Magic;
    if (data[8] != Wire::Version)
        return CheckResult::Version;
    const uint8_t *mac = data + MacOffset;
    // A datagram whose header MAC is one of the local sockets' MACs, or the client MAC, is one of
    // the wizard's own requests heard back by its own socket, and is passed over.
    for (const MacAddr &own : socketMacs) {
        if (std::memcmp(mac, own.data(), 6) == 0)
            return CheckResult::OwnRequest;
    }
    if (std::memcmp(mac, clientMac.data(), 6) == 0)
        return CheckResult::OwnRequest;
    static constexpr MacAddr anyDevice {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // An all-0xFF deviceMac accepts a reply from any device; otherwise the header MAC must equal
    // deviceMac.
    if (deviceMac != anyDevice && std::memcmp(mac, deviceMac.data(), 6) != 0)
        return CheckResult::DestinationMismatch;
    // The declared payload length must account for every byte exactly: a datagram either longer or
    // shorter than 18 + length is rejected.
    if (size != Wire::HeaderSize + size_t(ReadU16(data + LengthOffset)))
        return CheckResult::TotalLength;
    return CheckResult::Ok;
}

DatagramHeader ReadHeader(const uint8_t *data)
{
    DatagramHeader header;
    // No size check here; it relies on CheckDatagram having accepted at least 18 bytes.
    std::memcpy(header.mac.data(), data + MacOffset, 6);
    header.opcode = data[OpcodeOffset];
    header.payloadLength = ReadU16(data + LengthOffset);
    return header;
}

int ParseTlvs(const uint8_t *payload, size_t length, const std::function<void(const Tlv &)> &visit,
              std::vector<TlvTrace> *trace)
{
    if (!payload)
        return 0;
    int count = 0;
    size_t p = 0;
    // This subtraction cannot wrap, because p only advances past TLVs that fit, so p never exceeds
    // length. One leftover byte ends the loop without a trace entry.
    while (length - p >= 2) {
        const uint8_t type = payload[p];
        const uint8_t n = payload[p + 1];
        // Example: with length 10 and p 6, a TLV declaring 5 value bytes has only 2 available, so
        // it is traced as OutOfBuffer and the walk stops there.
        if (length - p - 2 < n) {
            if (trace)
                trace->push_back({type, TlvTrace::What::OutOfBuffer, 0, {}});
            break;
        }
        ++count;
        if (visit)
            visit(Tlv {type, n, payload + p + 2});
        // Each step moves past the type byte, the length byte and n value bytes.
        p += 2 + size_t(n);
    }
    return count;
}

bool ReadDiscoverReply(const uint8_t *payload, size_t length, char (&name)[34],
                       std::vector<TlvTrace> *trace)
{
    static_assert(sizeof name - 1 == NameMax);
    // The name is cleared first, so a reply without a name TLV leaves it empty.
    std::memset(name, 0, sizeof name);
    const auto visit = [&](const Tlv &tlv) {
        if (tlv.type != Wire::DEV_NAME) {
            Note(trace, tlv, TlvTrace::What::Unknown);
            return;
        }
        // If several name TLVs come, the last one wins, since CopyText clears the field each time.
        CopyText(name, sizeof name, tlv);
        NoteText(trace, tlv, name);
    };
    const int found = ParseTlvs(payload, length, visit, trace);
    // Any complete TLV counts here, even one that is not a name, so true can come with an empty
    // name.
    return found > 0;
}

LoginReply ReadLoginReply(const uint8_t *payload, size_t length, std::vector<TlvTrace> *trace)
{
    LoginReply reply;
    const auto visit = [&](const Tlv &tlv) {
        if (ReadResultTlv(tlv, reply.result, trace))
            return;
        if (tlv.type != Wire::TLVTYPE_OTHER_PORT) {
            Note(trace, tlv, TlvTrace::What::Unknown);
        } else if (HasWidth(tlv, 2, trace)) {
            reply.hasPort = true;
            reply.port = ReadU16(tlv.value);
            Note(trace, tlv, TlvTrace::What::Read, reply.port);
        }
    };
    ParseTlvs(payload, length, visit, trace);
    return reply;
}

int ReadResultReply(const uint8_t *payload, size_t length, std::vector<TlvTrace> *trace)
{
    // Starts at 0, so a reply with no readable result TLV returns 0.
    int result = 0;
    const auto visit = [&](const Tlv &tlv) {
        if (!ReadResultTlv(tlv, result, trace))
            Note(trace, tlv, TlvTrace::What::Unknown);
    };
    ParseTlvs(payload, length, visit, trace);
    return result;
}

void ReadConfigReply(const uint8_t *payload, size_t length, DeviceConfig &config,
                     std::vector<TlvTrace> *trace)
{
    LanConfig &lan = config.lan;
    WlConfig &wl = config.wl;
    const auto visit = [&](const Tlv &tlv) {
        // One-byte settings into their field (null: noted only).
        auto byteValue = [&](int32_t *field) {
            // A null field still reads and traces the byte but stores nothing.
            if (!HasWidth(tlv, 1, trace))
                return;
            if (field)
                *field = tlv.value[0];
            Note(trace, tlv, TlvTrace::What::Read, tlv.value[0]);
        };
        auto channelValue = [&](uint8_t &field) {
            if (!HasWidth(tlv, 1, trace))
                return;
            field = tlv.value[0];
            Note(trace, tlv, TlvTrace::What::Read, field);
        };
        auto addressValue = [&](uint32_t &field) {
            if (!HasWidth(tlv, 4, trace))
                return;
            field = ReadU32(tlv.value);
            Note(trace, tlv, TlvTrace::What::Read, field);
        };
        switch (tlv.type) {
        case Wire::IP_MODE:
            if (HasWidth(tlv, 1, trace)) {
                // Any nonzero mode byte is stored as 1, matching BuildIPSetting's two modes.
                lan.ipMode = tlv.value[0] != 0 ? 1 : 0;
                Note(trace, tlv, TlvTrace::What::Read, static_cast<uint32_t>(lan.ipMode));
            }
            break;
        case Wire::LAN_IP:
            addressValue(lan.lanIp);
            break;
        case Wire::LAN_NETMASK:
            addressValue(lan.lanNetmask);
            break;
        case Wire::LAN_GATEWAY:
            addressValue(lan.lanGateway);
            break;
        case Wire::WL_SSID:
            CopyText(wl.ssid, sizeof wl.ssid, tlv);
            NoteText(trace, tlv, wl.ssid);
            break;
        case Wire::WL_CH_LIST: {
            // A TLV holds at most 255 values, which always fit with their terminating NUL.
            const size_t n = std::min<size_t>(tlv.length, ChannelMax);
            std::memset(wl.channelList, 0, sizeof wl.channelList);
            std::memcpy(wl.channelList, tlv.value, n);
            if (trace) {
                trace->push_back({tlv.type, TlvTrace::What::Read, 0,
                                  std::string(reinterpret_cast<const char *>(tlv.value), n)});
            }
            break;
        }
        case Wire::WL_EXT_CH:
            channelValue(wl.extChannel);
            break;
        case Wire::WL_STD_CH:
            channelValue(wl.stdChannel);
            break;
        case Wire::WL_SECURITY_MODE:
            byteValue(&wl.securityMode);
            break;
        case Wire::WL_AUTH_MODE:
            byteValue(&wl.authMode);
            break;
        case Wire::WL_WEPKEY_LEN:
            byteValue(&wl.wepKeyLen);
            break;
        case Wire::WL_WEPKEY_INDEX:
            byteValue(nullptr); // the pages keep their own index
            break;
        case Wire::WL_WPA_MODE:
            byteValue(&wl.wpaMode);
            break;
        case Wire::WL_WPA_CIPHER:
            byteValue(&wl.wpaCipher);
            break;
        case Wire::WL_WPS_PIN:
            // The PIN field is filled from the first 4 value bytes as a big-endian number, and a
            // shorter TLV leaves it unchanged.
            addressValue(wl.wpsPin);
            break;
        default:
            Note(trace, tlv, TlvTrace::What::Unknown);
            break;
        }
    };
    ParseTlvs(payload, length, visit, trace);
}

std::vector<EventItem> ReadEvent(const uint8_t *payload, size_t length,
                                 std::vector<TlvTrace> *trace)
{
    std::vector<EventItem> items;
    const auto visit = [&](const Tlv &tlv) {
        switch (tlv.type) {
        // The connect time-out carries no value of its own, so its item gets status 0 and its
        // length is not checked.
        case Wire::TLVTYPE_OTHER_CONNECTTIMEOUT:
            Note(trace, tlv, TlvTrace::What::Read);
            items.push_back({tlv.type, 0});
            break;
        case Wire::TLVTYPE_OTHER_WPS_STATUS:
            // A WPS status shorter than 4 bytes yields no item, so the returned list can hold
            // fewer items than the TLVs received.
            if (HasWidth(tlv, 4, trace)) {
                const uint32_t status = ReadU32(tlv.value);
                Note(trace, tlv, TlvTrace::What::Read, status);
                items.push_back({tlv.type, status});
            }
            break;
        default:
            Note(trace, tlv, TlvTrace::What::Unknown);
            break;
        }
    };
    ParseTlvs(payload, length, visit, trace);
    return items;
}
