/*
 * Drives the simulated access point, CApDevice, with datagrams built by the handwire helpers, then
 * opens each reply by splitting off the 18-byte header and deciphering the rest with the tests'
 * own RC4. Most tests build a fresh device from Options() and log the client in first, since
 * configuration and setting requests get no answer before a login; replies are then compared with
 * hand-written bytes. Timers returned in an ApOutcome are passed back to Fire to check scripted
 * WPS events and the connect timeout. The last two tests check the junk generator against the
 * wizard's CheckDatagram and the simulator's command-line parser.
 */
#include "protocol/Datagram.h"

#include "HandWire.h"
#include "app/Debug.h"
#include "tools/apsim/ApDevice.h"
#include "tools/apsim/ApJunk.h"
#include "tools/apsim/ApOptions.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

// The simulated device against datagrams worked out by hand from the wire format: magic
// "SWP12345" = 53 57 50 31 32 33 34 35, version 02, MAC, opcode, big-endian payload length,
// TLVs. Requests come from the client 02:51:00:00:00:01; the device is 00:AA:BB:CC:DD:01.

namespace {

using handwire::Bytes;
using handwire::Hex;
using handwire::Text;
using handwire::ToBytes;
using handwire::operator+;

// RC4 under a key, by the tests' own cipher (not the simulator's).
Bytes Rc4(const QByteArray &key, Bytes data)
{
    // The key goes over as a std::string because the handwire cipher works on standard types, not
    // on Qt ones.
    return handwire::Rc4(key.toStdString(), std::move(data));
}

// Every Request carries this MAC in its header, so IsLoggedIn is asked about this address.
const MacAddr client {0x02, 0x51, 0x00, 0x00, 0x00, 0x01};
// Matches the MAC bytes written into DeviceHeader and the MAC the successful login payloads name.
const MacAddr deviceMac {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
// Both the device's password in Options and the default key of Request and Open, so requests and
// replies share one key unless a test passes another.
const QByteArray password("pw1");

// A request of the client: the hand-written header, the payload enciphered under the key.
Bytes Request(uint8_t opcode, const Bytes &plain, const QByteArray &key = password)
{
    // Only the payload is enciphered; the 18 header bytes stay plain, as Open expects when it
    // reads them back.
    return handwire::Datagram(client, opcode, plain, key.toStdString());
}

Bytes LoginPayload(const Bytes &mac)
{
    // A TLV of type 02 naming the six-byte MAC of the addressed device, then type 90 holding the
    // login phrase; its length field 5B (91) has to match what LoginPhrase returns, or the device
    // sees a malformed payload.
    return Hex("02 06") + mac + Hex("90 5B") + Text(handwire::LoginPhrase());
}

// A reply of the device, split and deciphered: header bytes, plain payload bytes.
struct Split {
    Bytes header;
    Bytes payload;
};
// Header and payload follow from the 18 fixed header bytes: 8 magic, 1 version, 6 MAC, 1 opcode, 2
// length.
Split Open(const QByteArray &datagram, const QByteArray &key = password)
{
    Bytes all = ToBytes(datagram);
    Split s;
    // The min keeps a datagram under 18 bytes from being read past its end; it then yields a short
    // header and an empty payload.
    s.header.assign(all.begin(), all.begin() + std::min<size_t>(18, all.size()));
    if (all.size() > 18)
        s.payload = Rc4(key, Bytes(all.begin() + 18, all.end()));
    return s;
}

// Magic, version and the device's MAC; the caller appends the opcode and the two length bytes,
// e.g. "03 00" plus a one-byte length.
Bytes DeviceHeader(const char *opcodeAndLength)
{
    return Hex("53 57 50 31 32 33 34 35 02 00 AA BB CC DD 01") + Hex(opcodeAndLength);
}

ApDeviceOptions Options()
{
    // Starts from the simulator's default device; the name, password and network name set here are
    // the ones the expected bytes in the tests assume.
    ApDeviceOptions o = DefaultApDevice(0);
    o.name = "AP-1";
    o.password = password;
    std::strcpy(o.config.wl.ssid, "Net1");
    return o;
}

ApOutcome Feed(CApDevice &device, const Bytes &datagram, uint16_t port = 5432)
{
    // Port 5432 is the default listening port; a login is taken only there, while later requests
    // must arrive on the reply port.
    return device.Handle(datagram.data(), datagram.size(), port);
}

// The GetConfig payload of the default device with the network name "Net1".
const Bytes defaultConfig = Hex("30 01 00  31 04 C0 A8 01 FE  32 04 FF FF FF 00  33 04 C0 A8 01 01"
                                "50 04 4E 65 74 31  51 0B 01 02 03 04 05 06 07 08 09 0A 0B"
                                "52 01 00  53 01 06  60 01 00  61 01 02  62 01 00  67 01 01"
                                "68 01 02  69 01 02  6C 04 00 BC 61 46");

void LogIn(CApDevice &device)
{
    // A login is accepted only when the payload names this device's MAC and is enciphered under
    // its password.
    const ApOutcome out = Feed(device, Request(1, LoginPayload(Hex("00 AA BB CC DD 01"))));
    // ASSERT in a void helper returns only from LogIn; the calling test carries on, so a failed
    // login shows up in its later expectations too.
    ASSERT_TRUE(out.handled);
    ASSERT_TRUE(device.IsLoggedIn(client));
}

// Returns an empty payload unless exactly one reply came back, so any surprise shows in the
// caller's comparison with the expected bytes.
Bytes GetConfig(CApDevice &device, uint16_t port = 5432)
{
    const ApOutcome out = Feed(device, Request(3, Hex("93 01 00")), port);
    if (out.replies.size() != 1)
        return {};
    const Split s = Open(out.replies[0].datagram);
    // The length is checked as one byte after a zero high byte, which holds only while the config
    // payload stays under 256 bytes.
    EXPECT_EQ(s.header, DeviceHeader("03 00") + Bytes {uint8_t(s.payload.size())});
    return s.payload;
}

// Discover is sent unenciphered and answered unenciphered, so the whole reply is compared as it
// stands.
TEST(ApDevice, DiscoverIsAnsweredPlainWithTheName)
{
    CApDevice device(Options());
    const ApOutcome out
        = Feed(device, Hex("53 57 50 31 32 33 34 35 02 02 51 00 00 00 01 00 00 00"));
    ASSERT_TRUE(out.handled);
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(ToBytes(out.replies[0].datagram),
              DeviceHeader("00 00 06") + Hex("01 04 41 50 2D 31"));
}

TEST(ApDevice, LoginRepliesResultAndPort)
{
    ApDeviceOptions o = Options();
    // The reply port is reported in the login reply: 6000 = 0x1770, hence "92 02 17 70"; with
    // result TLV 91 01 01 the payload is 3 + 4 = 7 bytes.
    o.replyPort = 6000;
    CApDevice device(o);
    const ApOutcome out = Feed(device, Request(1, LoginPayload(Hex("00 AA BB CC DD 01"))));
    ASSERT_EQ(out.replies.size(), 1u);
    const Split s = Open(out.replies[0].datagram);
    EXPECT_EQ(s.header, DeviceHeader("01 00 07"));
    EXPECT_EQ(s.payload, Hex("91 01 01  92 02 17 70"));
    EXPECT_TRUE(device.IsLoggedIn(client));
}

TEST(ApDevice, LoginsThatAreNotAccepted)
{
    // refuse sets refuseLogin on the device; answered says whether a failure reply is expected at
    // all.
    struct Case {
        const char *what;
        Bytes datagram;
        bool refuse;
        bool answered;
    };
    Bytes wrongPhrase = LoginPayload(Hex("00 AA BB CC DD 01"));
    // Flipping the low bit of the last phrase byte keeps every length field intact, so only the
    // phrase check can refuse it.
    wrongPhrase.back() ^= 1;
    const Case cases[] = {
        {"another device", Request(1, LoginPayload(Hex("00 AA BB CC DD 02"))), false, false},
        {"another password", Request(1, LoginPayload(Hex("00 AA BB CC DD 01")), "pw2"), false,
         false},
        {"wrong phrase", Request(1, wrongPhrase), false, true},
        {"refused on request", Request(1, LoginPayload(Hex("00 AA BB CC DD 01"))), true, true},
    };
    // A fresh device per case, so no login from an earlier case carries over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ApDeviceOptions o = Options();
        o.refuseLogin = c.refuse;
        CApDevice device(o);
        const ApOutcome out = Feed(device, c.datagram);
        EXPECT_FALSE(device.IsLoggedIn(client));
        ASSERT_EQ(out.replies.size(), c.answered ? 1u : 0u);
        if (c.answered) {
            // A failure reply carries result 0 and the listening port 0x1538 = 5432 rather than a
            // reply port.
            EXPECT_EQ(Open(out.replies[0].datagram).payload, Hex("91 01 00  92 02 15 38"));
        }
    }
}

TEST(ApDevice, GetConfigOnlyForALoggedInClient)
{
    CApDevice device(Options());
    // Before a login the same request is dropped without a reply.
    EXPECT_TRUE(Feed(device, Request(3, Hex("93 01 00"))).replies.empty());
    LogIn(device);
    EXPECT_EQ(GetConfig(device), defaultConfig);
}

TEST(ApDevice, LoggedInRequestsGoToTheNamedPort)
{
    ApDeviceOptions o = Options();
    o.replyPort = 6000;
    CApDevice device(o);
    LogIn(device);
    // Once logged in with replyPort 6000, a request arriving on 5432 is no longer answered.
    EXPECT_TRUE(Feed(device, Request(3, Hex("93 01 00")), 5432).replies.empty());
    EXPECT_EQ(GetConfig(device, 6000), defaultConfig);
    // A login is taken on the listening port only.
    EXPECT_TRUE(
        Feed(device, Request(1, LoginPayload(Hex("00 AA BB CC DD 01"))), 6000).replies.empty());
}

TEST(ApDevice, StaticAddressIsAppliedAndReadBack)
{
    CApDevice device(Options());
    LogIn(device);
    // 10.0.0.5 / 255.255.255.0, gateway 10.0.0.1
    const ApOutcome out = Feed(
        device,
        Request(4, Hex("30 01 00  31 04 0A 00 00 05  32 04 FF FF FF 00  33 04 0A 00 00 01")));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.request, ApRequest::SetIp);
    const Split s = Open(out.replies[0].datagram);
    EXPECT_EQ(s.header, DeviceHeader("04 00 03"));
    EXPECT_EQ(s.payload, Hex("91 01 01"));
    const Bytes config = GetConfig(device);
    // Guards the iterator arithmetic below; the four IP TLVs come to 3 + 6 + 6 + 6 = 21 bytes at
    // the front of the config.
    ASSERT_GE(config.size(), 21u);
    EXPECT_EQ(Bytes(config.begin(), config.begin() + 21),
              Hex("30 01 00  31 04 0A 00 00 05  32 04 FF FF FF 00  33 04 0A 00 00 01"));
}

TEST(ApDevice, InvalidSettingsGetResultZeroAndChangeNothing)
{
    const char *requests[] = {
        "30 01 00  31 04 0A 00 00 05  32 04 FF 00 FF 00  33 04 0A 00 00 01", // mask with a hole
        "30 01 00  31 04 0A 00 00 00  32 04 FF FF FF 00  33 04 00 00 00 00", // network address
        "30 01 00  31 04 0A 00 00 05  32 04 FF FF FF 00  33 04 0B 00 00 01", // gateway elsewhere
        "50 02 41 42  53 01 06  60 01 02  68 01 01  69 01 01  6A 03 61 62 63", // 3-char PSK
        "50 02 41 42  53 01 06  60 01 01  61 01 00  63 04 61 62 63 64  67 01 00", // 4-char WEP
        "50 02 41 42  53 01 0E  60 01 00", // channel 14 is not in the list
        "50 00  53 01 06  60 01 00", // empty network name
        "6C 04 31 32 33 34", // a PIN of four digits on the wire
    };
    // Each request goes to a newly logged-in device, so a refused request cannot hide behind an
    // earlier one's state.
    for (const char *r : requests) {
        SCOPED_TRACE(r);
        CApDevice device(Options());
        LogIn(device);
        const ApOutcome out = Feed(device, Request(4, Hex(r)));
        ASSERT_EQ(out.replies.size(), 1u);
        EXPECT_EQ(Open(out.replies[0].datagram).payload, Hex("91 01 00"));
        // An empty timer list shows that a refused request starts no WPS script.
        EXPECT_TRUE(out.timers.empty());
        EXPECT_EQ(GetConfig(device), defaultConfig);
    }
}

TEST(ApDevice, WirelessSettingsAreAppliedAndReadBack)
{
    CApDevice device(Options());
    LogIn(device);
    // "Office", channel 11, WPA-PSK, WPA2 only, AES, "secret123"
    const ApOutcome out = Feed(device,
                               Request(4,
                                       Hex("50 06 4F 66 66 69 63 65  53 01 0B  60 01 02  68 01 01"
                                           "69 01 01  6A 09 73 65 63 72 65 74 31 32 33")));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.request, ApRequest::SetWireless);
    EXPECT_EQ(Open(out.replies[0].datagram).payload, Hex("91 01 01"));
    EXPECT_EQ(GetConfig(device),
              Hex("30 01 00  31 04 C0 A8 01 FE  32 04 FF FF FF 00  33 04 C0 A8 01 01"
                  "50 06 4F 66 66 69 63 65  51 0B 01 02 03 04 05 06 07 08 09 0A 0B"
                  "52 01 00  53 01 0B  60 01 02  61 01 02  62 01 00  67 01 01"
                  "68 01 01  69 01 01  6C 04 00 BC 61 46"));
    // The passphrase is not among the TLVs GetConfig sends back, so it is checked through Config()
    // instead.
    EXPECT_STREQ(device.Config().wl.wpaPsk, "secret123");
}

TEST(ApDevice, WpsRequestRunsTheStatusScript)
{
    ApDeviceOptions o = Options();
    // Each step pairs a WPS status with the time it is reported, here status 3 at once and status
    // 34 after 1500 ms; every step becomes one timer.
    o.wpsScript = {{3, 0}, {34, 1500}};
    CApDevice device(o);
    LogIn(device);
    const ApOutcome out = Feed(device, Request(4, Hex("6B 00")));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(Open(out.replies[0].datagram).payload, Hex("91 01 01"));
    ASSERT_EQ(out.timers.size(), 2u);
    EXPECT_EQ(out.timers[1].delayMs, 1500);
    QString note;
    // Firing a step's timer yields an event datagram of opcode 06 whose 96 TLV holds the status in
    // four big-endian bytes.
    const Split first = Open(device.Fire(out.timers[0], note));
    EXPECT_EQ(first.header, DeviceHeader("06 00 06"));
    EXPECT_EQ(first.payload, Hex("96 04 00 00 00 03"));
    // A new run supersedes the old one's remaining steps.
    const ApOutcome again = Feed(device, Request(4, Hex("6C 08 31 32 33 34 35 36 37 30")));
    EXPECT_EQ(again.request, ApRequest::WpsPin);
    // The first run's remaining timer now fires empty; the new run's second step reports 34 =
    // 0x22.
    EXPECT_TRUE(device.Fire(out.timers[1], note).isEmpty());
    EXPECT_EQ(Open(device.Fire(again.timers[1], note)).payload, Hex("96 04 00 00 00 22"));
    EXPECT_EQ(device.Config().wl.enrolleePin, 12345670u);
}

TEST(ApDevice, ConnectTimeoutEndsTheLogin)
{
    ApDeviceOptions o = Options();
    // Each login arms one timer of this delay; the connect timeout is what the later login's timer
    // reports.
    o.connectTimeoutAfterMs = 700;
    CApDevice device(o);
    const Bytes login = Request(1, LoginPayload(Hex("00 AA BB CC DD 01")));
    const ApOutcome first = Feed(device, login);
    const ApOutcome second = Feed(device, login);
    ASSERT_EQ(first.timers.size(), 1u);
    ASSERT_EQ(second.timers.size(), 1u);
    EXPECT_EQ(second.timers[0].delayMs, 700);
    QString note;
    // Only the latest login's timer counts; an older one fires nothing and leaves the login in
    // place.
    EXPECT_TRUE(device.Fire(first.timers[0], note).isEmpty()); // the second login replaced it
    EXPECT_TRUE(device.IsLoggedIn(client));
    const Split event = Open(device.Fire(second.timers[0], note));
    // The timeout comes as an event of opcode 06 with TLV 95 holding 1, and the client is logged
    // out.
    EXPECT_EQ(event.header, DeviceHeader("06 00 03"));
    EXPECT_EQ(event.payload, Hex("95 01 01"));
    EXPECT_FALSE(device.IsLoggedIn(client));
}

TEST(ApDevice, LogoutEndsTheLogin)
{
    CApDevice device(Options());
    LogIn(device);
    // Logout is opcode 2 with an empty payload and is answered with result 1.
    const ApOutcome out = Feed(device, Request(2, {}));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(Open(out.replies[0].datagram).payload, Hex("91 01 01"));
    EXPECT_FALSE(device.IsLoggedIn(client));
}

TEST(ApDevice, Misbehaviour)
{
    ApDeviceOptions o = Options();
    ApSelector login, setIp, getConfig;
    // Selectors are parsed from a request name or from an opcode number, "3" picking GetConfig.
    ASSERT_TRUE(ParseSelector(u"login"_s, login));
    ASSERT_TRUE(ParseSelector(u"set-ip"_s, setIp));
    ASSERT_TRUE(ParseSelector(u"3"_s, getConfig));
    // The flag true makes the drop apply once, so only the first login is lost.
    o.drops.push_back({login, true});
    o.delays.push_back({getConfig, 2500});
    o.twice.push_back(getConfig);
    o.resultZero.push_back(setIp);
    CApDevice device(o);

    const Bytes loginRequest = Request(1, LoginPayload(Hex("00 AA BB CC DD 01")));
    const ApOutcome lost = Feed(device, loginRequest);
    EXPECT_FALSE(lost.handled);
    EXPECT_TRUE(lost.replies.empty());
    // A dropped request is not handled at all, so it leaves the device's state as it was.
    EXPECT_FALSE(device.IsLoggedIn(client)); // a dropped request has no effect
    EXPECT_EQ(Feed(device, loginRequest).replies.size(), 1u); // only once

    const ApOutcome config = Feed(device, Request(3, Hex("93 01 00")));
    ASSERT_EQ(config.replies.size(), 2u);
    // The delay is reported on the reply rather than waited out; the twice option adds an
    // identical second datagram.
    EXPECT_EQ(config.replies[0].delayMs, 2500);
    EXPECT_EQ(config.replies[1].datagram, config.replies[0].datagram);

    // The request asks for mode 1; resultZero answers it with result 0 and applies nothing, so
    // ipMode stays 0.
    const ApOutcome ip = Feed(device, Request(4, Hex("30 01 01")));
    ASSERT_EQ(ip.replies.size(), 1u);
    EXPECT_EQ(Open(ip.replies[0].datagram).payload, Hex("91 01 00"));
    EXPECT_EQ(device.Config().lan.ipMode, 0); // nothing applied
}

TEST(ApDevice, MalformedDatagramsAreIgnored)
{
    CApDevice device(Options());
    const Bytes discover = Hex("53 57 50 31 32 33 34 35 02 02 51 00 00 00 01 00 00 00");
    // Variants of a valid discover: cut to 17 bytes, bad magic, version 3, one extra byte that the
    // length field does not count, and the device's own MAC as sender.
    Bytes badMagic = discover, badVersion = discover, longer = discover, own = discover;
    badMagic[0] = 'X';
    badVersion[8] = 3;
    longer.push_back(0);
    // Overwrites the header's MAC, bytes 9 to 14, with the device's address.
    std::copy(deviceMac.begin(), deviceMac.end(), own.begin() + 9);
    for (const Bytes &d :
         {Bytes(discover.begin(), discover.begin() + 17), badMagic, badVersion, longer, own}) {
        const ApOutcome out = Feed(device, d);
        EXPECT_FALSE(out.handled);
        EXPECT_TRUE(out.replies.empty());
    }
}

// The device reads requests with the wizard's codec but writes none of the wizard's log: not
// for a request it answers, nor for one whose TLVs run past the payload's end.
TEST(ApDevice, HandlingWritesNoLogLine)
{
    std::vector<std::string> lines;
    // The observer captures lines by reference and is removed before the vector goes out of scope.
    SetDebugObserver([&lines](const QByteArray &text) { lines.push_back(text.toStdString()); });
    CApDevice device(Options());
    const Bytes requests[] = {
        Hex("53 57 50 31 32 33 34 35 02 02 51 00 00 00 01 00 00 00"), // discover
        Request(1, LoginPayload(Hex("00 AA BB CC DD 01")) + Hex("44 07 01")), // cut off at the end
        Request(1, LoginPayload(Hex("00 AA BB CC DD 01"))),
        Request(3, Hex("93 01 00")),
        Request(4, Hex("30 01 00  31 04 C0 A8 01 02  32 09 FF")), // cut off inside the netmask
        Request(4, Hex("50 04") + Text("Net2") + Hex("53 01 06  60 01 00")),
        Request(6, Hex("96 04 00 00")),
    };
    size_t handled = 0;
    for (const Bytes &request : requests)
        handled += Feed(device, request).handled ? 1 : 0;
    SetDebugObserver({});
    // At least five of seven must be handled; the bound leaves the two cut-off requests free to be
    // taken or refused, and the SSID check shows the login and the wireless request after them
    // went through.
    EXPECT_GE(handled, 5u);
    EXPECT_STREQ(device.Config().wl.ssid, "Net2");
    EXPECT_EQ(lines, std::vector<std::string> {});
}

TEST(ApJunk, EveryKindIsDroppedByTheWizardsChecks)
{
    // A fixed seed, so every run makes the same junk; each kind is tried 20 times.
    QRandomGenerator random(7);
    const std::vector<MacAddr> socketMacs {client};
    for (int round = 0; round < 20; ++round) {
        for (int kind = 0; kind < ApJunkKinds; ++kind) {
            SCOPED_TRACE(kind);
            const QByteArray junk = ApJunkDatagram(kind, deviceMac, client, password, random);
            const auto *data = reinterpret_cast<const uint8_t *>(junk.constData());
            const size_t size = size_t(junk.size());
            // Logged in to the device: only its datagrams pass.
            const CheckResult check = CheckDatagram(data, size, socketMacs, client, deviceMac);
            // The opcode sits at offset 15; junk shorter than that counts as opcode 0.
            const uint8_t opcode = size > 15 ? data[15] : 0;
            switch (kind) {
            case 0:
                // Kind 0 gives the length failure when the junk is under 18 bytes and a magic
                // failure otherwise.
                EXPECT_EQ(check, size < 18 ? CheckResult::Length : CheckResult::Magic);
                break;
            case 1:
                EXPECT_EQ(check, CheckResult::Length);
                break;
            case 2:
                EXPECT_EQ(check, CheckResult::Magic);
                break;
            case 3:
                EXPECT_EQ(check, CheckResult::Version);
                break;
            case 4:
                EXPECT_EQ(check, CheckResult::OwnRequest);
                break;
            case 5:
                EXPECT_EQ(check, CheckResult::DestinationMismatch);
                break;
            case 6:
                EXPECT_EQ(check, CheckResult::TotalLength);
                break;
            case 7:
            case 9:
                EXPECT_EQ(check, CheckResult::Ok);
                // These kinds pass every check, so they have to carry an opcode the wizard does
                // not act on: 5 or above 6.
                EXPECT_TRUE(opcode == 5 || opcode > 6) << int(opcode);
                break;
            case 8:
                EXPECT_EQ(check, CheckResult::Ok);
                EXPECT_EQ(Open(junk).header, DeviceHeader("06 00 03"));
                // A well-formed event whose 96 TLV claims four bytes but holds one, so the event
                // reader has to stop at the buffer's end.
                EXPECT_EQ(Open(junk).payload, Hex("96 04 00"));
                break;
            default:
                // Every remaining kind is a plain discover reply whose name TLV claims five bytes
                // and holds one.
                EXPECT_EQ(ToBytes(junk), DeviceHeader("00 00 03") + Hex("01 05 41"));
                break;
            }
        }
    }
}

TEST(ApOptions, DeviceGroupsAndMisbehaviour)
{
    ApSimOptions o;
    QString error;
    // Options land on the current device; a second --mac or a --device starts the next one. MACs
    // are taken with colons or dashes in either case, and options as "--name value" or
    // "--name=value".
    ASSERT_TRUE(ParseApSimArgs({u"--verbose"_s,
                                u"--mac"_s,
                                u"00:AA:BB:CC:DD:01"_s,
                                u"--name"_s,
                                u"AP-1"_s,
                                u"--password"_s,
                                u"pw1"_s,
                                u"--ssid"_s,
                                u"Net1"_s,
                                u"--mac"_s,
                                u"00-aa-bb-cc-dd-02"_s,
                                u"--name=AP-2"_s,
                                u"--port-reply"_s,
                                u"6000"_s,
                                u"--drop"_s,
                                u"getconfig:once"_s,
                                u"--wps-script"_s,
                                u"3@0,34@1500"_s,
                                u"--device"_s,
                                u"--name"_s,
                                u"AP-3"_s},
                               o, error))
        << qPrintable(error);
    // Three devices: the first two from their --mac options, the third from --device.
    ASSERT_EQ(o.devices.size(), 3u);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.devices[0].name, QByteArray("AP-1"));
    EXPECT_EQ(o.devices[0].password, QByteArray("pw1"));
    EXPECT_STREQ(o.devices[0].config.wl.ssid, "Net1");
    EXPECT_EQ(o.devices[1].mac, (MacAddr {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02}));
    EXPECT_EQ(o.devices[1].replyPort, 6000);
    ASSERT_EQ(o.devices[1].drops.size(), 1u);
    EXPECT_TRUE(o.devices[1].drops[0].once);
    EXPECT_EQ(o.devices[1].drops[0].selector.opcode, 3);
    ASSERT_EQ(o.devices[1].wpsScript.size(), 2u);
    EXPECT_EQ(o.devices[1].wpsScript[1].status, 34u);
    EXPECT_EQ(o.devices[1].wpsScript[1].atMs, 1500);
    // The third device had no --mac and gets the previous device's address plus one, 02 becoming
    // 03.
    EXPECT_EQ(o.devices[2].mac, (MacAddr {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x03}));

    // Five-byte MAC, unknown drop selector, non-numeric script time, option without its value, the
    // same MAC twice and an unknown option; each must fail with an error text.
    for (const QStringList &bad :
         {QStringList {u"--mac"_s, u"00:AA:BB:CC:DD"_s}, QStringList {u"--drop"_s, u"nothing"_s},
          QStringList {u"--wps-script"_s, u"3@x"_s}, QStringList {u"--ssid"_s},
          QStringList {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--mac"_s, u"00:AA:BB:CC:DD:01"_s},
          QStringList {u"--frobnicate"_s}}) {
        EXPECT_FALSE(ParseApSimArgs(bad, o, error)) << qPrintable(bad.join(u' '));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
