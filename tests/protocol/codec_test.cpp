/*
 * Tests the datagram codec against bytes written out by hand: request builders, the in-place RC4
 * payload cipher, the ordered checks of received datagrams with their fail texts, the TLV walk and
 * the readers of discover, login, result, configuration and event replies. Readers take an
 * optional trace that records what each TLV came to; the tests check it alters nothing read.
 * LogCapture hooks the debug observer to show the codec writes no log line, and a seeded garbage
 * test runs every reader over random buffers.
 */
#include "protocol/Datagram.h"
#include "protocol/UFormUDP.h"

#include "HandWire.h"
#include "app/Debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Every expected datagram below is written out by hand from the wire format: magic
// "SWP12345" = 53 57 50 31 32 33 34 35, version 02, six MAC bytes, opcode, payload length
// (big-endian), then the TLVs.

namespace {

using handwire::Bytes;
using handwire::Hex;
using handwire::Rc4;
using handwire::Text;
using handwire::ToBytes;
using handwire::operator+;

const MacAddr clientMac {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const MacAddr deviceMac {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
// As the expected device this means no device is fixed yet, so any sender passes the destination
// check.
const MacAddr anyMac {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Header of a request from clientMac.
Bytes RequestHeader(const char *opcodeAndLength)
{
    // The client MAC 00:11:22:33:44:55 fills bytes 9 to 14.
    return Hex("53 57 50 31 32 33 34 35 02 00 11 22 33 44 55") + Hex(opcodeAndLength);
}

// A received datagram put together by hand: magic, version, MAC, opcode, length field.
Bytes Datagram(const MacAddr &mac, uint8_t opcode, const Bytes &payload, int lengthField = -1,
               uint8_t version = 2)
{
    // A negative lengthField writes the true payload size; any other value builds a header that
    // disagrees with the payload on purpose.
    const int length = lengthField < 0 ? static_cast<int>(payload.size()) : lengthField;
    Bytes d = Text("SWP12345");
    d.push_back(version);
    d.insert(d.end(), mac.begin(), mac.end());
    d.push_back(opcode);
    // Big-endian, high byte first: 300 becomes 01 2C.
    d.push_back(static_cast<uint8_t>(length >> 8));
    d.push_back(static_cast<uint8_t>(length));
    return d + payload;
}

// Collects the log texts written while it lives.
class LogCapture {
public:
    // SetDebugObserver holds one observer; the destructor clears it so later tests do not call
    // into a destroyed capture.
    LogCapture()
    {
        SetDebugObserver([this](const QByteArray &text) { lines.push_back(text.toStdString()); });
    }
    ~LogCapture() { SetDebugObserver({}); }
    std::vector<std::string> lines;
};

using Trace = std::vector<TlvTrace>;

// What a trace should hold, entry by entry.
TlvTrace Read(uint8_t type, uint32_t number)
{
    // A numeric read keeps its value in number and leaves bytes empty; ReadBytes does the reverse.
    return {type, TlvTrace::What::Read, number, {}};
}
TlvTrace ReadBytes(uint8_t type, std::string bytes)
{
    return {type, TlvTrace::What::Read, 0, std::move(bytes)};
}
TlvTrace Short(uint8_t type)
{
    return {type, TlvTrace::What::TooShort, 0, {}};
}
TlvTrace Unknown(uint8_t type)
{
    return {type, TlvTrace::What::Unknown, 0, {}};
}
TlvTrace Out(uint8_t type)
{
    return {type, TlvTrace::What::OutOfBuffer, 0, {}};
}

} // namespace

// A trace entry in the messages of a failed comparison.
void PrintTo(const TlvTrace &t, std::ostream *os)
{
    // Indexed by int(t.what), so the order has to follow TlvTrace::What.
    static const char *const what[] = {"read", "too short", "unknown", "out of buffer"};
    *os << "{0x" << std::hex << int(t.type) << std::dec << " " << what[int(t.what)] << " "
        << t.number << " \"" << t.bytes << "\"}";
}

TEST(CodecTestHelpers, OwnRc4MatchesPublishedVector)
{
    // The handwire cipher is checked against a fixed vector first, since every enciphered
    // expectation below rests on it.
    EXPECT_EQ(Rc4("Key", Text("Plaintext")), Hex("BB F3 16 E8 D9 40 AF 0A D3"));
}

// ---- Requests --------------------------------------------------------------------------------

TEST(CodecBuild, LoginPlainAndEnciphered)
{
    const char phrase[] = "Setup client of the access point is granted. Session phrase of the "
                          "wizard. Link is accepted";
    // The phrase is 91 characters: 2 + 6 + 2 + 91 = 101 = 0x65 payload bytes, 18 + 101 = 119 in
    // all.
    const Bytes plainPayload = Hex("02 06 00 AA BB CC DD EE 90 5B") + Text(phrase);
    const Bytes expected = RequestHeader("01 00 65") + plainPayload;
    ASSERT_EQ(expected.size(), 119u);

    QByteArray datagram = BuildLogin(clientMac, deviceMac);
    EXPECT_EQ(ToBytes(datagram), expected);

    // Enciphers in place from byte 18 on; RC4 XORs a keystream, so a second call with the same key
    // restores the plain bytes.
    CipherPayload(datagram, QByteArray("admin"));
    const Bytes sent = ToBytes(datagram);
    ASSERT_EQ(sent.size(), 119u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 18), RequestHeader("01 00 65"));
    EXPECT_EQ(Bytes(sent.begin() + 18, sent.end()), Rc4("admin", plainPayload));

    // The same call deciphers.
    CipherPayload(datagram, QByteArray("admin"));
    EXPECT_EQ(ToBytes(datagram), expected);
}

TEST(CodecBuild, EmptyPasswordUsesDefaultKeyAndDiffersFromPasswords)
{
    const QByteArray plain = BuildLogin(clientMac, deviceMac);
    const Bytes plainPayload = ToBytes(plain.mid(18));

    QByteArray withDefault = plain;
    // An empty password does not mean an empty key: the payload is enciphered under a fixed
    // default key.
    CipherPayload(withDefault, QByteArray());
    EXPECT_EQ(ToBytes(withDefault.mid(18)), Rc4("pqmavrotek8261hxwzna", plainPayload));
    EXPECT_EQ(withDefault.left(18), plain.left(18));

    for (const char *password : {"a", "admin", "password", "1234567890", " "}) {
        QByteArray other = plain;
        CipherPayload(other, QByteArray(password));
        EXPECT_NE(other, withDefault) << password;
        EXPECT_NE(other, plain) << password;
    }
}

TEST(CodecBuild, CipherCoversWholeLongPayload)
{
    // More than 32767 payload bytes are enciphered in one piece, to the last byte.
    const Bytes payload(40000, 0x00);
    // The length field says 0 while 40000 bytes follow, showing the cipher goes by the buffer's
    // size, not by the header's field.
    Bytes datagram = Datagram(deviceMac, 3, payload, 0);
    CipherPayload(datagram.data(), datagram.size(), QByteArray("pw"));
    EXPECT_EQ(Bytes(datagram.begin() + 18, datagram.end()), Rc4("pw", payload));
    EXPECT_EQ(Bytes(datagram.begin(), datagram.begin() + 18), Datagram(deviceMac, 3, {}, 0));

    // A bare header has nothing to encipher.
    QByteArray header = BuildDiscover(clientMac);
    CipherPayload(header, QByteArray("pw"));
    EXPECT_EQ(ToBytes(header), RequestHeader("00 00 00"));
}

TEST(CodecBuild, SimpleRequests)
{
    EXPECT_EQ(ToBytes(BuildDiscover(clientMac)), RequestHeader("00 00 00"));
    EXPECT_EQ(ToBytes(BuildLogout(clientMac)), RequestHeader("02 00 00"));
    // GetConfig sends one TLV, 93 01 00; the push-button request sends 6B with no value.
    EXPECT_EQ(ToBytes(BuildGetConfig(clientMac)), RequestHeader("03 00 03") + Hex("93 01 00"));
    EXPECT_EQ(ToBytes(BuildWPSPBC(clientMac)), RequestHeader("04 00 02") + Hex("6B 00"));
}

TEST(CodecBuild, IpSetting)
{
    LanConfig lan;
    lan.ipMode = 0;
    lan.lanIp = 0xC0A80114; // 192.168.1.20
    lan.lanNetmask = 0xFFFFFF00;
    lan.lanGateway = 0xC0A80101;
    lan.dns1 = 0x08080808; // never on the wire
    lan.dns2 = 0x01010101;
    // Four TLVs, 3 + 6 + 6 + 6 = 21 = 0x15 bytes; neither DNS server is sent.
    const Bytes staticIp = RequestHeader("04 00 15")
        + Hex("30 01 00  31 04 C0 A8 01 14  32 04 FF FF FF 00  33 04 C0 A8 01 01");
    ASSERT_EQ(staticIp.size(), 39u);
    EXPECT_EQ(ToBytes(BuildIPSetting(clientMac, lan)), staticIp);

    // Any mode but 0 is sent as a single 30 01 01, so 7 and -1 come out as 1.
    for (int32_t mode : {1, 7, -1}) {
        lan.ipMode = mode;
        EXPECT_EQ(ToBytes(BuildIPSetting(clientMac, lan)),
                  RequestHeader("04 00 03") + Hex("30 01 01"))
            << mode;
    }
}

TEST(CodecBuild, WirelessSetting)
{
    struct Case {
        const char *what;
        WlConfig wl;
        Bytes expected;
    };
    std::vector<Case> cases;

    WlConfig wpa;
    std::strcpy(wpa.ssid, "home");
    wpa.stdChannel = 6;
    wpa.extChannel = 2;
    wpa.securityMode = 2;
    wpa.wpaMode = 1;
    wpa.wpaCipher = 1;
    std::strcpy(wpa.wpaPsk, "secret12");
    std::strcpy(wpa.wepKey, "unused");
    cases.push_back({"WPA-PSK", wpa,
                     RequestHeader("04 00 1F")
                         + Hex("50 04 68 6F 6D 65  53 01 06  52 01 02  60 01 02  68 01 01  69 01 01"
                               "  6A 08 73 65 63 72 65 74 31 32")});

    WlConfig wep;
    std::strcpy(wep.ssid, "ap");
    wep.stdChannel = 0; // no extension channel then, whatever it holds
    wep.extChannel = 9;
    wep.securityMode = 1;
    wep.authMode = 1;
    wep.wepKeyLen = 1; // not sent
    wep.wepKeyIndex = 3; // not sent: the index on the wire is always 0
    std::strcpy(wep.wepKey, "12345");
    std::strcpy(wep.wpaPsk, "unused");
    cases.push_back({"WEP", wep,
                     RequestHeader("04 00 17")
                         + Hex("50 02 61 70  53 01 00  60 01 01  61 01 01  63 05 31 32 33 34 35"
                               "  67 01 00")});

    WlConfig none;
    none.stdChannel = 11;
    none.extChannel = 0;
    std::strcpy(none.wpaPsk, "unused");
    std::strcpy(none.wepKey, "unused");
    cases.push_back({"none, empty name", none,
                     RequestHeader("04 00 0B") + Hex("50 00  53 01 0B  52 01 00  60 01 00")});

    WlConfig wpaOnWire = none;
    wpaOnWire.securityMode = 3;
    // Security mode 3 is sent as the mode TLV alone, with no key TLVs after it.
    cases.push_back({"mode 3 ends after the mode", wpaOnWire,
                     RequestHeader("04 00 0B") + Hex("50 00  53 01 0B  52 01 00  60 01 03")});

    // Fields without their NUL: at most 32 name and 127 key characters are sent.
    WlConfig full;
    // Filled to the last byte with no NUL; the builder stops at 32 and 127 characters, giving 2 +
    // 32 + 12 + 2 + 127 = 175 = 0xAF.
    std::memset(full.ssid, 'S', sizeof full.ssid);
    full.securityMode = 2;
    std::memset(full.wpaPsk, 'k', sizeof full.wpaPsk);
    full.wpaMode = 0;
    full.wpaCipher = 0;
    cases.push_back({"unterminated fields", full,
                     RequestHeader("04 00 AF") + Hex("50 20") + Bytes(32, 'S')
                         + Hex("53 01 00  60 01 02  68 01 00  69 01 00  6A 7F") + Bytes(127, 'k')});

    for (const Case &c : cases)
        EXPECT_EQ(ToBytes(BuildWlSetting(clientMac, c.wl)), c.expected) << c.what;
}

TEST(CodecBuild, WpsPin)
{
    // The PIN goes out as eight ASCII digits padded with leading zeros, 1234 as "00001234".
    EXPECT_EQ(ToBytes(BuildWPSPIN(clientMac, 1234)),
              RequestHeader("04 00 0A") + Hex("6C 08 30 30 30 30 31 32 33 34"));
    EXPECT_EQ(ToBytes(BuildWPSPIN(clientMac, 0)),
              RequestHeader("04 00 0A") + Hex("6C 08 30 30 30 30 30 30 30 30"));
    EXPECT_EQ(ToBytes(BuildWPSPIN(clientMac, 99999999)),
              RequestHeader("04 00 0A") + Hex("6C 08 39 39 39 39 39 39 39 39"));
    // Nine digits do not fit the eight-byte TLV: no request at all.
    EXPECT_TRUE(BuildWPSPIN(clientMac, 100000000).isEmpty());
    EXPECT_TRUE(BuildWPSPIN(clientMac, 0xFFFFFFFF).isEmpty());
}

TEST(CodecBuild, GenericPieces)
{
    QByteArray payload;
    AppendTlvU8(payload, 0x91, 0xAB);
    AppendTlvU16(payload, 0x92, 0x1538);
    AppendTlvU32(payload, 0x96, 0x01020304);
    AppendTlv(payload, 0x95, nullptr, 0);
    const std::string longValue(300, 'x');
    // A value over 255 bytes is cut to 255, since the length field is a single byte.
    AppendTlv(payload, 0x51, longValue.data(), longValue.size());
    EXPECT_EQ(ToBytes(payload),
              Hex("91 01 AB  92 02 15 38  96 04 01 02 03 04  95 00  51 FF") + Bytes(255, 'x'));

    QByteArray datagram = BuildDatagram(deviceMac, 6, payload.left(3));
    EXPECT_EQ(ToBytes(datagram),
              Hex("53 57 50 31 32 33 34 35 02 00 AA BB CC DD EE 06 00 03 91 01 AB"));
    // Overwrites only the header's MAC bytes in place; opcode, length and payload are kept.
    SetHeaderMac(datagram, clientMac);
    EXPECT_EQ(ToBytes(datagram), RequestHeader("06 00 03") + Hex("91 01 AB"));

    // The two-byte length field takes at most 0xFFFF payload bytes; one more gives an empty
    // datagram.
    EXPECT_EQ(BuildDatagram(deviceMac, 3, QByteArray(0xFFFF, 'a')).size(), 18 + 0xFFFF);
    EXPECT_TRUE(BuildDatagram(deviceMac, 3, QByteArray(0x10000, 'a')).isEmpty());

    QByteArray tiny("SWP");
    SetHeaderMac(tiny, clientMac); // too short to hold a MAC: left alone
    EXPECT_EQ(tiny, QByteArray("SWP"));
}

// ---- Receiving -------------------------------------------------------------------------------

TEST(CodecReceive, ChecksInOrder)
{
    // The checks run Length, Magic, Version, OwnRequest, DestinationMismatch, TotalLength;
    // OwnRequest fires for the client MAC and for any socket's MAC, and the destination check
    // applies only when an expected device is set.
    const MacAddr socketMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    const MacAddr otherDevice {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
    const std::vector<MacAddr> sockets {{0x02, 0x00, 0x00, 0x00, 0x00, 0x09}, socketMac};
    const Bytes reply = Datagram(deviceMac, 1, Hex("91 01 01"));

    Bytes badMagic = reply;
    badMagic[4] = '0';
    // Version 3 and the client's own MAC at once: it reports Version, so the version check comes
    // first.
    Bytes badVersionAndOwn = Datagram(clientMac, 1, {}, -1, 3);

    struct Case {
        const char *what;
        Bytes data;
        MacAddr expectedDevice;
        CheckResult result;
        const char *text;
    } cases[] = {
        {"17 bytes", Bytes(reply.begin(), reply.begin() + 17), anyMac, CheckResult::Length,
         "TFormUDP::ProcRecvData() FAIL length"},
        {"empty", {}, anyMac, CheckResult::Length, "TFormUDP::ProcRecvData() FAIL length"},
        {"bad magic", badMagic, anyMac, CheckResult::Magic,
         "TFormUDP::ProcRecvData() FAIL magic word"},
        {"version 3", Datagram(deviceMac, 1, {}, -1, 3), anyMac, CheckResult::Version,
         "TFormUDP::ProcRecvData() FAIL version"},
        {"version before own MAC", badVersionAndOwn, anyMac, CheckResult::Version,
         "TFormUDP::ProcRecvData() FAIL version"},
        {"a socket's own MAC", Datagram(socketMac, 0, {}), anyMac, CheckResult::OwnRequest,
         "TFormUDP::ProcRecvData() FAIL received a request"},
        {"the client MAC", Datagram(clientMac, 0, {}), anyMac, CheckResult::OwnRequest,
         "TFormUDP::ProcRecvData() FAIL received a request"},
        {"another device after login", Datagram(otherDevice, 1, Hex("91 01 01")), deviceMac,
         CheckResult::DestinationMismatch,
         "TFormUDP::ProcRecvData() FAIL destination address doesn't match"},
        {"length field 5, six bytes", Datagram(deviceMac, 3, Hex("01 02 03 04 05 06"), 5), anyMac,
         CheckResult::TotalLength, "TFormUDP::ProcRecvData() FAIL total length"},
        {"length field 7, six bytes", Datagram(deviceMac, 3, Hex("01 02 03 04 05 06"), 7), anyMac,
         CheckResult::TotalLength, "TFormUDP::ProcRecvData() FAIL total length"},
        {"18 bytes, empty payload", Datagram(deviceMac, 2, {}), anyMac, CheckResult::Ok, nullptr},
        {"the logged-in device", reply, deviceMac, CheckResult::Ok, nullptr},
        {"any device before login", Datagram(otherDevice, 0, Hex("01 00")), anyMac, CheckResult::Ok,
         nullptr},
        {"opcode without meaning", Datagram(deviceMac, 9, {}), anyMac, CheckResult::Ok, nullptr},
    };
    for (const Case &c : cases) {
        const CheckResult r
            = CheckDatagram(c.data.data(), c.data.size(), sockets, clientMac, c.expectedDevice);
        EXPECT_EQ(r, c.result) << c.what;
        if (c.text)
            EXPECT_STREQ(TFormUDP::CheckFailText(r), c.text) << c.what;
        else
            EXPECT_EQ(TFormUDP::CheckFailText(r), nullptr) << c.what;
    }
    // A null buffer of size 0 is caught by the length check before anything is read.
    EXPECT_EQ(CheckDatagram(nullptr, 0, sockets, clientMac, anyMac), CheckResult::Length);
}

TEST(CodecReceive, CheckingDoesNotLog)
{
    LogCapture log;
    const Bytes bad = Datagram(deviceMac, 1, {}, -1, 3);
    // The check returns a result and leaves the log alone; the wizard's fail text comes separately
    // from CheckFailText.
    CheckDatagram(bad.data(), bad.size(), {}, clientMac, anyMac);
    EXPECT_TRUE(log.lines.empty());
}

TEST(CodecReceive, Header)
{
    // Length bytes 01 2C are read big-endian as 300.
    const Bytes d = Hex("53 57 50 31 32 33 34 35 02 00 AA BB CC DD EE 06 01 2C");
    const DatagramHeader h = ReadHeader(d.data());
    EXPECT_EQ(h.mac, deviceMac);
    EXPECT_EQ(h.opcode, 6);
    EXPECT_EQ(h.payloadLength, 300);
}

TEST(CodecReceive, ParseTlvsEdges)
{
    struct Case {
        const char *what;
        Bytes payload;
        std::vector<std::pair<int, Bytes>> tlvs;
        Trace trace;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"single byte", Hex("01"), {}, {}},
        {"zero-length value", Hex("6B 00"), {{0x6B, {}}}, {}},
        {"two and a trailing byte",
         Hex("01 01 41  02 02 42 43  07"),
         {{0x01, Hex("41")}, {0x02, Hex("42 43")}},
         {}},
        {"overrun keeps the earlier",
         Hex("01 02 41 42  02 05 01"),
         {{0x01, Hex("41 42")}},
         {Out(0x02)}},
        {"header only, length 1", Hex("91 01"), {}, {Out(0x91)}},
        {"length 255 with one byte short", Hex("51 FF") + Bytes(254, 1), {}, {Out(0x51)}},
        {"length 255 exactly", Hex("51 FF") + Bytes(255, 1), {{0x51, Bytes(255, 1)}}, {}},
    };
    for (const Case &c : cases) {
        LogCapture log;
        std::vector<std::pair<int, Bytes>> seen;
        const auto collect = [&](const Tlv &t) {
            seen.push_back({t.type, Bytes(t.value, t.value + t.length)});
        };
        // Returns the count of TLVs handed to the callback; a trailing single byte is skipped
        // without a trace entry, and an overrunning TLV ends the walk, keeping those before it.
        const int n = ParseTlvs(c.payload.data(), c.payload.size(), collect);
        EXPECT_EQ(n, static_cast<int>(c.tlvs.size())) << c.what;
        EXPECT_EQ(seen, c.tlvs) << c.what;
        // With a trace the walk is the same; the trace holds only what went wrong, since the
        // walk itself has no use for any type.
        seen.clear();
        Trace trace;
        EXPECT_EQ(ParseTlvs(c.payload.data(), c.payload.size(), collect, &trace), n) << c.what;
        EXPECT_EQ(seen, c.tlvs) << c.what;
        EXPECT_EQ(trace, c.trace) << c.what;
        EXPECT_TRUE(log.lines.empty()) << c.what;
    }
}

TEST(CodecReceive, DiscoverReply)
{
    struct Case {
        const char *what;
        Bytes payload;
        bool entry;
        std::string name;
    } cases[] = {
        {"name", Hex("01 06") + Text("AP-502"), true, "AP-502"},
        {"empty name", Hex("01 00"), true, ""},
        {"no name, other TLV", Hex("02 00"), true, ""},
        {"empty payload", {}, false, ""},
        {"single byte", Hex("01"), false, ""},
        {"overrunning name", Hex("01 05 41"), false, ""},
        {"last name wins", Hex("01 01 41  01 02 42 43"), true, "BC"},
        {"cut to 33", Hex("01 28") + Bytes(40, 'N'), true, std::string(33, 'N')},
    };
    for (const Case &c : cases) {
        char name[34];
        // Filled with '#' so an unterminated or untouched name would show in the comparison.
        std::memset(name, '#', sizeof name);
        // true once at least one whole TLV is read, even without a name; an empty, one-byte or
        // overrunning payload gives false. A name longer than 33 characters is cut, and name[33]
        // stays the terminator.
        EXPECT_EQ(ReadDiscoverReply(c.payload.data(), c.payload.size(), name), c.entry) << c.what;
        EXPECT_EQ(name[33], '\0') << c.what;
        EXPECT_EQ(std::string(name), c.name) << c.what;
    }

    LogCapture log;
    char name[34];
    Trace trace;
    const Bytes p = Hex("01 03 51 52 58  44 00");
    EXPECT_TRUE(ReadDiscoverReply(p.data(), p.size(), name, &trace));
    EXPECT_STREQ(name, "QRX");
    EXPECT_EQ(trace, (Trace {ReadBytes(0x01, "QRX"), Unknown(0x44)}));
    // A name with a NUL inside is noted as its field holds it: up to the NUL.
    const Bytes inner = Hex("01 05 41 42 00 43 44");
    trace.clear();
    ReadDiscoverReply(inner.data(), inner.size(), name, &trace);
    EXPECT_EQ(trace, (Trace {ReadBytes(0x01, "AB")}));
    EXPECT_TRUE(log.lines.empty());
}

TEST(CodecReceive, LoginAndResultReplies)
{
    {
        LogCapture log;
        Trace trace;
        // 15 39 read big-endian is 5433; the unknown 44 is traced and skipped.
        const Bytes p = Hex("91 01 01  92 02 15 39  44 01 00");
        const LoginReply r = ReadLoginReply(p.data(), p.size(), &trace);
        EXPECT_EQ(r.result, 1);
        EXPECT_TRUE(r.hasPort);
        EXPECT_EQ(r.port, 5433);
        EXPECT_EQ(trace, (Trace {Read(0x91, 1), Read(0x92, 5433), Unknown(0x44)}));
        EXPECT_TRUE(log.lines.empty());
    }
    {
        const Bytes p = Hex("92 02 15 38");
        const LoginReply r = ReadLoginReply(p.data(), p.size());
        EXPECT_EQ(r.result, 0); // no result TLV: failure
        EXPECT_TRUE(r.hasPort);
    }
    {
        Trace trace;
        // The last 91 wins; a port TLV needs two bytes, so a one-byte 92 is traced as short and
        // hasPort stays false.
        const Bytes p = Hex("91 01 05  91 01 00  92 01 15");
        const LoginReply r = ReadLoginReply(p.data(), p.size(), &trace);
        EXPECT_EQ(r.result, 0); // the last one wins
        EXPECT_FALSE(r.hasPort); // a one-byte port is not read
        EXPECT_EQ(trace, (Trace {Read(0x91, 5), Read(0x91, 0), Short(0x92)}));
    }

    struct Case {
        Bytes payload;
        int result;
    } cases[] = {
        {{}, 0},           {Hex("91 01 00"), 0},           {Hex("91 01 07"), 7},
        {Hex("91 00"), 0}, {Hex("44 00  91 02 01 09"), 1}, {Hex("91 01 01  91 05 00"), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadResultReply(c.payload.data(), c.payload.size()), c.result);

    Trace trace;
    const Bytes p = Hex("44 00  91 00  91 01 01  91 05 00");
    EXPECT_EQ(ReadResultReply(p.data(), p.size(), &trace), 1);
    EXPECT_EQ(trace, (Trace {Unknown(0x44), Short(0x91), Read(0x91, 1), Out(0x91)}));
}

TEST(CodecReceive, ConfigReplyEveryField)
{
    // Values are big-endian: 6C 04 01 23 45 67 reads as 0x01234567; 63 and 77 are not among the
    // TLVs the reader takes.
    const Bytes p = Hex("30 01 05"
                        "31 04 C0 A8 00 02  32 04 FF FF 00 00  33 04 C0 A8 00 01"
                        "50 05 47 75 65 73 74" // Guest
                        "51 03 01 06 0B  52 01 02  53 01 06"
                        "60 01 02  61 01 01  62 01 01  67 01 03  68 01 01  69 01 00"
                        "6C 04 01 23 45 67"
                        "63 03 61 62 63  77 00");
    DeviceConfig config;
    // Fields the reply leaves out keep their values: dns1, the WEP key and enrolleePin stay as set
    // here.
    config.lan.ipMode = 0;
    config.lan.dns1 = 0x08080808;
    std::strcpy(config.wl.wepKey, "keep");
    std::strcpy(config.wl.ssid, "a longer old name");
    config.wl.enrolleePin = 1234;
    LogCapture log;
    Trace trace;
    ReadConfigReply(p.data(), p.size(), config, &trace);

    DeviceConfig expected;
    // The wire's mode 5 comes out as 1; the new name replaces the longer old one whole, with no
    // tail left behind.
    expected.lan = {1, 0xC0A80002, 0xFFFF0000, 0xC0A80001, 0x08080808, 0};
    std::strcpy(expected.wl.ssid, "Guest");
    expected.wl.channelList[0] = 1;
    expected.wl.channelList[1] = 6;
    expected.wl.channelList[2] = 11;
    expected.wl.extChannel = 2;
    expected.wl.stdChannel = 6;
    expected.wl.securityMode = 2;
    expected.wl.authMode = 1;
    expected.wl.wepKeyLen = 1;
    expected.wl.wepKeyIndex = 1; // noted, not taken
    std::strcpy(expected.wl.wepKey, "keep");
    expected.wl.wpaMode = 1;
    expected.wl.wpaCipher = 0;
    expected.wl.wpsPin = 0x01234567;
    expected.wl.enrolleePin = 1234;
    // Compared whole with ==, so a field written by mistake anywhere in the record fails the test.
    EXPECT_TRUE(config == expected);
    EXPECT_EQ(config.lan.ipMode, 1);
    EXPECT_STREQ(config.wl.ssid, "Guest");
    EXPECT_EQ(config.wl.wpsPin, 0x01234567u);

    EXPECT_EQ(trace,
              (Trace {Read(0x30, 1), Read(0x31, 0xC0A80002), Read(0x32, 0xFFFF0000),
                      Read(0x33, 0xC0A80001), ReadBytes(0x50, "Guest"),
                      ReadBytes(0x51, "\x01\x06\x0B"), Read(0x52, 2), Read(0x53, 6), Read(0x60, 2),
                      Read(0x61, 1), Read(0x62, 1), Read(0x67, 3), Read(0x68, 1), Read(0x69, 0),
                      Read(0x6C, 0x01234567), Unknown(0x63), Unknown(0x77)}));
    EXPECT_TRUE(log.lines.empty());

    // Without a trace the reply is read alike.
    DeviceConfig untraced = expected;
    std::strcpy(untraced.wl.ssid, "old");
    untraced.wl.wpsPin = 0;
    ReadConfigReply(p.data(), p.size(), untraced);
    EXPECT_TRUE(untraced == expected);
}

TEST(CodecReceive, ConfigReplyEdges)
{
    struct Case {
        const char *what;
        Bytes payload;
        void (*expect)(DeviceConfig &); // what the reply changes in a reset record
        Trace trace;
    } cases[] = {
        {"last occurrence wins",
         Hex("60 01 01  60 01 02"),
         [](DeviceConfig &c) { c.wl.securityMode = 2; },
         {Read(0x60, 1), Read(0x60, 2)}},
        {"overrunning last TLV keeps the earlier",
         Hex("31 04 0A 00 00 01  32 09 FF FF"),
         [](DeviceConfig &c) { c.lan.lanIp = 0x0A000001; },
         {Read(0x31, 0x0A000001), Out(0x32)}},
        {"short numbers are ignored",
         Hex("31 02 C0 A8  30 00  6C 03 01 02 03  53 00  62 00"),
         [](DeviceConfig &) {},
         {Short(0x31), Short(0x30), Short(0x6C), Short(0x53), Short(0x62)}},
        {"long numbers read from their first bytes",
         Hex("31 05 01 02 03 04 05  30 02 00 01"),
         [](DeviceConfig &c) {
             // A five-byte address is read from its first four bytes, 0x01020304; "30 02 00 01"
             // gives mode 0 from its first byte.
             c.lan.lanIp = 0x01020304;
             c.lan.ipMode = 0;
         },
         {Read(0x31, 0x01020304), Read(0x30, 0)}},
        {"oversize name cut to 32",
         Hex("50 28") + Bytes(40, 'W'),
         [](DeviceConfig &c) {
             std::memset(c.wl.ssid, 0, sizeof c.wl.ssid);
             std::memset(c.wl.ssid, 'W', 32);
         },
         {ReadBytes(0x50, std::string(32, 'W'))}},
        {"empty name",
         Hex("50 00"),
         [](DeviceConfig &c) { std::memset(c.wl.ssid, 0, sizeof c.wl.ssid); },
         {ReadBytes(0x50, "")}},
        {"255 channels",
         Hex("51 FF") + Bytes(255, 13),
         [](DeviceConfig &c) {
             std::memset(c.wl.channelList, 0, sizeof c.wl.channelList);
             // The channel list takes up to 255 entries; the rest of the array is cleared.
             std::memset(c.wl.channelList, 13, 255);
         },
         {ReadBytes(0x51, std::string(255, '\x0D'))}},
        {"empty channel list",
         Hex("51 00"),
         [](DeviceConfig &c) { std::memset(c.wl.channelList, 0, sizeof c.wl.channelList); },
         {ReadBytes(0x51, "")}},
        {"channel 0 inside the list",
         Hex("51 03 01 00 0B"),
         [](DeviceConfig &c) {
             // A 0 inside the list is kept as it stands, leaving channel 11 in the third slot.
             std::memset(c.wl.channelList, 0, sizeof c.wl.channelList);
             c.wl.channelList[0] = 1;
             c.wl.channelList[2] = 11;
         },
         {ReadBytes(0x51, std::string("\x01\x00\x0B", 3))}},
    };
    for (const Case &c : cases) {
        DeviceConfig config;
        // Old name and channels are set first, so the expected clearing of both is visible.
        std::strcpy(config.wl.ssid, "wireless");
        std::memset(config.wl.channelList, 0, sizeof config.wl.channelList);
        config.wl.channelList[0] = 99;
        config.wl.channelList[1] = 98;
        DeviceConfig expected = config;
        c.expect(expected);

        LogCapture log;
        Trace trace;
        ReadConfigReply(c.payload.data(), c.payload.size(), config, &trace);
        EXPECT_TRUE(config == expected) << c.what;
        // However long the name TLV, byte 32 stays the terminator.
        EXPECT_EQ(config.wl.ssid[32], '\0') << c.what;
        EXPECT_EQ(trace, c.trace) << c.what;
        EXPECT_TRUE(log.lines.empty()) << c.what;
    }
}

TEST(CodecReceive, EventItems)
{
    LogCapture log;
    Trace trace;
    // A 95 item of any length reads as status 0; a 96 needs four bytes, read big-endian from the
    // first four, so 00 00 01 01 is 257 and 00 00 00 26 is 38, while the two-byte 96 is short and
    // the unknown 42 is skipped.
    const Bytes p = Hex("95 00  96 04 00 00 01 01  42 01 00  96 02 00 01  95 03 01 02 03"
                        "96 05 00 00 00 26 FF");
    const std::vector<EventItem> items = ReadEvent(p.data(), p.size(), &trace);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].type, 0x95);
    EXPECT_EQ(items[0].status, 0u);
    EXPECT_EQ(items[1].type, 0x96);
    EXPECT_EQ(items[1].status, 257u);
    EXPECT_EQ(items[2].type, 0x95);
    EXPECT_EQ(items[3].type, 0x96);
    EXPECT_EQ(items[3].status, 38u);
    EXPECT_EQ(trace,
              (Trace {Read(0x95, 0), Read(0x96, 257), Unknown(0x42), Short(0x96), Read(0x95, 0),
                      Read(0x96, 38)}));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ReadEvent(p.data(), p.size()).size(), items.size());

    const Bytes overrun = Hex("96 04 00 00");
    trace.clear();
    // An overrunning 96 gives no item, only an out-of-buffer trace entry.
    EXPECT_TRUE(ReadEvent(overrun.data(), overrun.size(), &trace).empty());
    EXPECT_EQ(trace, Trace {Out(0x96)});
    // A null buffer of length 0 reads as no items.
    EXPECT_TRUE(ReadEvent(nullptr, 0).empty());
}

// Garbage of every length through the checks and every reader, with and without a trace:
// nothing may read or write out of bounds (run under the sanitizer build), text fields stay
// terminated, a trace changes nothing that is read, and the codec writes no log line.
TEST(CodecReceive, GarbageDoesNotCrash)
{
    size_t logLines = 0;
    SetDebugObserver([&logLines](const QByteArray &) { ++logLines; });
    size_t traced = 0;
    // A fixed seed makes every run walk the same buffers.
    std::mt19937 rng(20240502);
    const std::vector<MacAddr> sockets {{0x02, 0, 0, 0, 0, 1}};
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        // Every 50th round may exceed 0xFFFF bytes, more than the length field can describe; the
        // others stay under 400.
        const size_t size = (round % 50 == 0) ? rng() % 70000 : rng() % 400;
        Bytes data(size);
        for (auto &b : data)
            b = static_cast<uint8_t>(rng());
        // Most rounds get a valid header so the readers see many TLV shapes.
        if (size >= 18 && round % 4 != 0) {
            std::memcpy(data.data(), "SWP12345\x02", 9);
            // Two in three of these rounds also get a length field matching the buffer, so they
            // can pass every check.
            if (round % 3 != 0) {
                data[16] = static_cast<uint8_t>((size - 18) >> 8);
                data[17] = static_cast<uint8_t>(size - 18);
            }
        }
        const CheckResult r = CheckDatagram(data.data(), data.size(), sockets, clientMac,
                                            round % 2 ? anyMac : deviceMac);
        if (r == CheckResult::Ok)
            ++accepted;
        if (size < 18)
            continue;
        ReadHeader(data.data());
        // Deciphering under a key works on the whole buffer, so very long buffers go through the
        // cipher as well.
        CipherPayload(data.data(), data.size(), QByteArray("pw"));
        // The payload in a block of its own exact size, so an overrun is caught.
        const Bytes payload(data.begin() + 18, data.end());
        const uint8_t *bytes = payload.data();
        const size_t length = payload.size();
        Trace trace;
        char name[34], tracedName[34];
        ASSERT_EQ(ReadDiscoverReply(bytes, length, name),
                  ReadDiscoverReply(bytes, length, tracedName, &trace));
        ASSERT_LT(strnlen(name, sizeof name), sizeof name);
        ASSERT_STREQ(name, tracedName);
        const LoginReply login = ReadLoginReply(bytes, length);
        const LoginReply tracedLogin = ReadLoginReply(bytes, length, &trace);
        ASSERT_EQ(login.result, tracedLogin.result);
        ASSERT_EQ(login.port, tracedLogin.port);
        ASSERT_EQ(ReadResultReply(bytes, length), ReadResultReply(bytes, length, &trace));
        DeviceConfig config, tracedConfig;
        ReadConfigReply(bytes, length, config);
        ReadConfigReply(bytes, length, tracedConfig, &trace);
        ASSERT_TRUE(config == tracedConfig);
        ASSERT_LT(strnlen(config.wl.ssid, sizeof config.wl.ssid), sizeof config.wl.ssid);
        // The list's last slot stays 0, since a list holds at most 255 channels.
        ASSERT_EQ(config.wl.channelList[255], 0);
        // The reader reduces any mode on the wire to 0 or 1.
        ASSERT_TRUE(config.lan.ipMode == 0 || config.lan.ipMode == 1);
        const std::vector<EventItem> items = ReadEvent(bytes, length);
        ASSERT_EQ(ReadEvent(bytes, length, &trace).size(), items.size());
        for (const EventItem &item : items)
            ASSERT_TRUE(item.type == 0x95 || item.type == 0x96);
        traced += trace.size();
    }
    SetDebugObserver({});
    // Shows that enough random datagrams pass the checks that the accepting path is really tested.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(traced, 0u);
    EXPECT_EQ(logLines, 0u);
}
