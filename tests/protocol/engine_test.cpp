#include "protocol/UFormUDP.h"

#include "CoreAppEnvironment.h"
#include "EngineProbes.h"
#include "HandWire.h"
#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "protocol/CIPHelp.h"
#include "protocol/UFormUDPProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QUdpSocket>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

// The engine's state machine, fed with datagrams assembled by hand through ProcRecvData and
// sockets that are never opened (so nothing is sent anywhere), and, in the Sockets cases,
// real sockets on loopback addresses of a private network namespace.

using namespace engineprobes;
using namespace handwire;
using namespace Qt::StringLiterals;

namespace {

const auto *const appEnvironment = ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

const Mac OwnMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A}; // the first adapter's MAC
const Mac SecondMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
const Mac DeviceA {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const Mac DeviceB {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02};
const Mac DeviceC {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x03};

AdapterInfo Adapter(const QString &name, const Mac &mac, std::vector<AdapterAddress> addresses,
                    const QString &gateway = {})
{
    AdapterInfo info;
    info.name = name;
    info.description = name;
    info.mac = mac;
    info.addresses = std::move(addresses);
    info.gateway = gateway;
    return info;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        adapters = {Adapter(u"eth0"_s, OwnMac,
                            {{u"0.0.0.0"_s, u"0.0.0.0"_s}, {u"192.0.2.10"_s, u"255.255.255.0"_s}},
                            u"192.0.2.1"_s),
                    Adapter(u"eth1"_s, SecondMac, {{u"198.51.100.7"_s, u"255.255.0.0"_s}})};
        SetDebugObserver([this](const QByteArray &text) { log.push_back(text.toStdString()); });
        GlobalVar.password = QStringLiteral("secret");
        GlobalVar.selectedDevice = DeviceEntry {};
        GlobalVar.selectedDevice.mac = DeviceA;
        GlobalVar.currentConfig = DeviceConfig {};
        GlobalVar.pendingConfig = DeviceConfig {};
        engine = std::make_unique<TFormUDP>(Env(GlobalVar));
        // Two sockets that stand for the two adapters; never opened, so nothing is sent.
        AddFakeSocket(OwnMac, "192.0.2.10", "255.255.255.0");
        AddFakeSocket(SecondMac, "198.51.100.7", "255.255.0.0");
    }
    void TearDown() override
    {
        engine.reset();
        SetDebugObserver({});
        GlobalVar.password.clear();
    }
    // The engine's world: these settings, the adapters of the case, these dialogs, the
    // recorder as the target.
    CEngineEnv Env(CGlobalVar &settings)
    {
        return TestEnv(
            settings, &recorder, [this] { return adapters; }, &dialogs);
    }

    CUDPSocket *AddFakeSocket(const Mac &mac, const char *ip, const char *mask)
    {
        auto socket = std::make_unique<CUDPSocket>();
        socket->mac = mac;
        socket->ipText = QString::fromLatin1(ip);
        socket->maskText = QString::fromLatin1(mask);
        socket->port = 5433;
        CUDPSocket *raw = socket.get();
        TFormUDPProbe::AddSocket(*engine, std::move(socket));
        return raw;
    }
    CUDPSocket *Socket(size_t i) const { return engine->Sockets().at(i).get(); }

    // One datagram arrives on socket i from address:5432.
    void Feed(Bytes datagram, size_t socket = 0, const char *from = "192.0.2.20")
    {
        TFormUDPProbe::ProcRecvData(*engine, datagram.data(), static_cast<int>(datagram.size()),
                                    Socket(socket), 5432, QString::fromLatin1(from));
    }
    Bytes Reply(const Mac &mac, uint8_t opcode, const Bytes &payload)
    {
        return Datagram(mac, opcode, payload, "secret");
    }
    bool Logged(const std::string &line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    size_t CountLogged(const std::string &line) const
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }
    std::vector<DeviceEntry> Devices() const
    {
        std::vector<DeviceEntry> list;
        engine->GetDeviceList(list);
        return list;
    }
    void LogIn(const Mac &device = DeviceA, uint16_t port = 5432)
    {
        engine->SendLogin(2000);
        Feed(Reply(device, 1, Tlv(0x91, {1}) + Tlv(0x92, {uint8_t(port >> 8), uint8_t(port)})));
        ASSERT_TRUE(engine->IsLoggedIn());
        recorder.Take();
        log.clear();
    }

    std::vector<AdapterInfo> adapters;
    std::vector<std::string> log;
    FakeDialogs dialogs;
    Recorder recorder;
    std::unique_ptr<TFormUDP> engine;
};

TEST_F(Engine, StartsIdleWithTheFirstAdaptersMac)
{
    EXPECT_EQ(engine->objectName(), u"FormUDP"_s);
    EXPECT_EQ(engine->TimerWait->objectName(), u"TimerWait"_s);
    EXPECT_TRUE(engine->TimerWait->isSingleShot());
    EXPECT_FALSE(engine->TimerWait->isActive());
    EXPECT_EQ(engine->State(), 0);
    EXPECT_FALSE(engine->IsLoggedIn());
    EXPECT_TRUE(engine->LastLocalIp().isEmpty());
    // 0.0.0.0 does not count: the first adapter with a real address gives the MAC.
    EXPECT_EQ(engine->ClientMac(), OwnMac);
}

TEST_F(Engine, WithoutAdaptersTheClientMacIsRandomAndOwnSocketsStillReject)
{
    adapters.clear();
    TFormUDP lonely(Env(GlobalVar));
    EXPECT_NE(lonely.ClientMac(), OwnMac);
    auto socket = std::make_unique<CUDPSocket>();
    socket->mac = SecondMac;
    CUDPSocket *raw = socket.get();
    TFormUDPProbe::AddSocket(lonely, std::move(socket));
    lonely.SendDiscover(4000, false);
    for (const Mac &mac : {SecondMac, Mac(lonely.ClientMac())}) {
        log.clear();
        Bytes heardBack = Datagram(mac, 0, {}, "", true);
        TFormUDPProbe::ProcRecvData(lonely, heardBack.data(), int(heardBack.size()), raw, 5433,
                                    u"192.0.2.10"_s);
        EXPECT_EQ(log,
                  std::vector<std::string> {"TFormUDP::ProcRecvData() FAIL received a request"});
    }
}

TEST_F(Engine, FindAdapterByAddress)
{
    uint32_t address = 0xC6336407, mask = 0, gateway = 0; // 198.51.100.7
    MacAddr mac {};
    EXPECT_TRUE(CIPHelp::FindAdapterIn(adapters, address, mask, gateway, &mac));
    EXPECT_EQ(mask, 0xFFFF0000u);
    EXPECT_EQ(gateway, 0u);
    EXPECT_EQ(mac, SecondMac);

    address = 0x0A000001; // held by nobody: the first address's mask and gateway
    EXPECT_FALSE(CIPHelp::FindAdapterIn(adapters, address, mask, gateway, &mac));
    EXPECT_EQ(mask, 0xFFFFFF00u);
    EXPECT_EQ(gateway, 0xC0000201u);

    address = 0;
    EXPECT_TRUE(CIPHelp::FindAdapterIn(adapters, address, mask, gateway, &mac));
    EXPECT_EQ(address, 0xC000020Au);
    EXPECT_EQ(mac, OwnMac);
}

// The checks of a received datagram in their order, each with its log line; the datagram is
// then dropped and the pending discovery goes on.
TEST_F(Engine, ChecksDropBadDatagrams)
{
    engine->SendDiscover(4000, false);
    const Bytes good = Datagram(DeviceA, 0, Tlv(0x01, Text("AP")), "", true);
    struct Case {
        const char *what;
        Bytes datagram;
        const char *line;
    };
    Bytes badMagic = good, badVersion = good, longer = good;
    badMagic[3] = 'X';
    badVersion[8] = 3;
    longer.push_back(0); // payload length says 4, the datagram carries 5
    const Case cases[] = {
        {"17 bytes", Bytes(good.begin(), good.begin() + 17),
         "TFormUDP::ProcRecvData() FAIL length"},
        {"magic", badMagic, "TFormUDP::ProcRecvData() FAIL magic word"},
        {"version", badVersion, "TFormUDP::ProcRecvData() FAIL version"},
        {"first socket's MAC", Datagram(OwnMac, 0, {}, "", true),
         "TFormUDP::ProcRecvData() FAIL received a request"},
        {"second socket's MAC", Datagram(SecondMac, 0, {}, "", true),
         "TFormUDP::ProcRecvData() FAIL received a request"},
        {"total length", longer, "TFormUDP::ProcRecvData() FAIL total length"},
    };
    for (const Case &c : cases) {
        log.clear();
        Feed(c.datagram);
        EXPECT_EQ(log, std::vector<std::string> {c.line}) << c.what;
    }
    EXPECT_TRUE(Devices().empty());
    EXPECT_EQ(engine->State(), 1);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(Engine, HexDumpsInLinesOfSixteen)
{
    engine->SendDiscover(4000, false);
    log.clear();
    // An 18-byte datagram with payload length 0 passes; an unknown opcode is logged and dropped.
    const Bytes opcode5 = Datagram(DeviceA, 5, {}, "secret");
    Feed(opcode5, 1, "198.51.100.9");
    std::vector<std::string> expected {"[Rx] 198.51.100.9:5432 size=18",
                                       "53 57 50 31 32 33 34 35 02 00 AA BB CC DD 01 05 ",
                                       "00 00 "};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(engine->State(), 1);
}

TEST_F(Engine, DiscoveryCollectsOneEntryPerMac)
{
    EXPECT_TRUE(engine->SendDiscover(4000, false));
    EXPECT_EQ(engine->State(), 1);
    EXPECT_TRUE(engine->TimerWait->isActive());
    EXPECT_EQ(engine->TimerWait->interval(), 4000);
    EXPECT_EQ(engine->DevicePort(), 5432);
    EXPECT_EQ(engine->DeviceMac(), (MacAddr {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The discover request's Tx dump: 18 bytes, clientMac in the header.
    EXPECT_TRUE(Logged("[Tx] size=18"));
    EXPECT_TRUE(Logged("53 57 50 31 32 33 34 35 02 02 00 00 00 00 0A 00 "));

    // A discover reply's payload is plain, never enciphered.
    Feed(Datagram(DeviceA, 0, Tlv(0x01, Text("AP-One")), "secret", true), 0, "192.0.2.20");
    Feed(Datagram(DeviceB, 0, Tlv(0x07, {1}) + Tlv(0x01, {}), "secret", true), 1, "198.51.100.9");
    log.clear();
    Feed(Datagram(DeviceA, 0, Tlv(0x01, Text("AP-One")), "secret", true), 1, "198.51.100.8");
    EXPECT_TRUE(Logged("  already exist"));
    Feed(Datagram({0, 0, 0, 0, 0, 3}, 0, {}, "", true)); // no TLV: no entry

    const std::vector<DeviceEntry> list = Devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mac, DeviceA);
    EXPECT_STREQ(list[0].name, "AP-One");
    EXPECT_EQ(list[0].localIp, 0xC000020Au);
    EXPECT_EQ(list[0].localNetmask, 0xFFFFFF00u);
    EXPECT_EQ(list[0].deviceIp, 0xC0000214u);
    EXPECT_EQ(list[1].mac, DeviceB);
    EXPECT_STREQ(list[1].name, "");
    EXPECT_EQ(list[1].localIp, 0xC6336407u);
    EXPECT_EQ(list[1].localNetmask, 0xFFFF0000u);
    EXPECT_EQ(list[1].deviceIp, 0xC6336409u);
    EXPECT_EQ(engine->State(), 1); // replies leave the discovery waiting
    EXPECT_TRUE(recorder.Take().empty());

    // GetDeviceList appends copies.
    std::vector<DeviceEntry> more(1);
    engine->GetDeviceList(more);
    EXPECT_EQ(more.size(), 3u);
}

TEST_F(Engine, TimeOutEndsTheRequestAndLateRepliesAreIgnored)
{
    engine->SendDiscover(20, false);
    std::vector<Message> got;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        got = recorder.Take();
        return !got.empty();
    }));
    EXPECT_EQ(got, (std::vector<Message> {{UM_UDP_TIMEOUT, 1, 0}}));
    EXPECT_TRUE(Logged("TFormUDP::TimerWaitTimer() 1"));
    EXPECT_EQ(engine->State(), 0);
    log.clear();
    Feed(Datagram(DeviceA, 0, Tlv(0x01, Text("late")), "", true));
    EXPECT_TRUE(Logged("  ignore data"));
    EXPECT_TRUE(Devices().empty());
}

TEST_F(Engine, TimeOutPostsTheRequestCode)
{
    const struct {
        bool (TFormUDP::*send)(int);
        intptr_t code;
    } requests[] = {{&TFormUDP::SendLogin, 2},     {&TFormUDP::SendLogout, 3},
                    {&TFormUDP::SendIPSetting, 4}, {&TFormUDP::SendWlSetting, 5},
                    {&TFormUDP::SendGetConfig, 6}, {&TFormUDP::SendWPSPBC, 7},
                    {&TFormUDP::SendWPSPIN, 8}};
    for (const auto &r : requests) {
        EXPECT_TRUE((engine.get()->*r.send)(15));
        EXPECT_EQ(engine->State(), r.code);
        std::vector<Message> got;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            got = recorder.Take();
            return !got.empty();
        }));
        EXPECT_EQ(got, (std::vector<Message> {{UM_UDP_TIMEOUT, r.code, 0}}));
        EXPECT_EQ(engine->State(), 0);
    }
}

// However busy the machine, a request's wait never ends before its time-out: late is
// possible, early is not.
TEST_F(Engine, AWaitNeverEndsBeforeItsTime)
{
    for (int timeout : {40, 97, 200, 333}) {
        SCOPED_TRACE(timeout);
        QElapsedTimer clock;
        clock.start();
        engine->SendGetConfig(timeout);
        std::vector<Message> got;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                got = recorder.Take();
                return !got.empty();
            },
            timeout + 30000));
        const qint64 waited = clock.elapsed();
        EXPECT_EQ(got, (std::vector<Message> {{UM_UDP_TIMEOUT, 6, 0}}));
        EXPECT_GE(waited, timeout);
    }
}

TEST_F(Engine, ZeroTimeOutSendsWithoutWaiting)
{
    LogIn();
    EXPECT_TRUE(engine->SendGetConfig(0));
    EXPECT_EQ(engine->State(), 0);
    EXPECT_FALSE(engine->TimerWait->isActive());
    EXPECT_TRUE(engine->IsLoggedIn());
    // A logout without waiting ends the login at once, reachable device or not.
    EXPECT_TRUE(engine->SendLogout(0));
    EXPECT_FALSE(engine->IsLoggedIn());
    EXPECT_EQ(engine->State(), 0);
    EXPECT_TRUE(Logged("TFormUDP::SendLogout()"));
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(Engine, LoginRequestAsBuiltIsDumpedInPlainText)
{
    ASSERT_EQ(std::strlen(LoginPhrase()), 91u);
    engine->SendLogin(2000);
    EXPECT_EQ(engine->State(), 2);
    EXPECT_EQ(engine->TimerWait->interval(), 2000);
    const Bytes expected = Hex("53 57 50 31 32 33 34 35 02 02 00 00 00 00 0A 01 00 65"
                               "02 06 00 AA BB CC DD 01 90 5B")
        + Text(LoginPhrase());
    ASSERT_EQ(expected.size(), 119u);
    std::vector<std::string> lines {"TFormUDP::SendLogin()", "[Tx] size=119"};
    for (const std::string &line : DumpLines(expected))
        lines.push_back(line);
    EXPECT_EQ(log, lines);
}

TEST_F(Engine, LoginReplyTakesPortAndDevice)
{
    engine->SendDiscover(4000, false);
    engine->SendLogin(2000);
    log.clear();
    Feed(Reply(DeviceA, 1, Tlv(0x91, {1}) + Tlv(0x92, {0x15, 0x3A})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 2, 1}}));
    EXPECT_TRUE(engine->IsLoggedIn());
    EXPECT_EQ(engine->State(), 0);
    EXPECT_FALSE(engine->TimerWait->isActive());
    EXPECT_EQ(engine->DeviceMac(), DeviceA);
    EXPECT_EQ(engine->DevicePort(), 0x153A);
    EXPECT_TRUE(Logged("TFormUDP::RecvLogin()"));
    EXPECT_TRUE(Logged("  Result=1"));
    EXPECT_TRUE(Logged("  Port=5434"));

    // From now on only this device is heard, until the next discovery.
    log.clear();
    engine->SendGetConfig(2000);
    Feed(Reply(DeviceB, 3, Tlv(0x30, {1})));
    EXPECT_TRUE(Logged("TFormUDP::ProcRecvData() FAIL destination address doesn't match"));
    EXPECT_EQ(engine->State(), 6);
    EXPECT_TRUE(recorder.Take().empty());

    // Every later request goes to the port of the login reply; a new login starts at 5432.
    engine->SendLogin(2000);
    EXPECT_EQ(engine->DevicePort(), 5432);
    EXPECT_EQ(engine->DeviceMac(), DeviceA); // the same device again: still only it is heard

    // Another device chosen from the same list (no discovery in between) is heard.
    GlobalVar.selectedDevice.mac = DeviceB;
    engine->SendLogin(2000);
    Feed(Reply(DeviceB, 1, Tlv(0x91, {1})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 2, 1}}));
    EXPECT_EQ(engine->DeviceMac(), DeviceB);
    GlobalVar.selectedDevice.mac = DeviceA;
    engine->SendDiscover(4000, false);
    EXPECT_EQ(engine->DeviceMac(), (MacAddr {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    Feed(Datagram(DeviceB, 0, Tlv(0x01, Text("B")), "", true));
    EXPECT_EQ(Devices().size(), 1u);
}

TEST_F(Engine, RefusedLoginLeavesTheDeviceOpen)
{
    engine->SendLogin(2000);
    Feed(Reply(DeviceA, 1, Tlv(0x91, {0})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 2, 0}}));
    EXPECT_FALSE(engine->IsLoggedIn());
    EXPECT_EQ(engine->DeviceMac(), (MacAddr {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // A reply without the result TLV counts as a refusal.
    engine->SendLogin(2000);
    Feed(Reply(DeviceA, 1, Tlv(0x92, {0x15, 0x38})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 2, 0}}));
}

TEST_F(Engine, WrongPasswordGivesGarbageNotALogin)
{
    engine->SendLogin(2000);
    // The device enciphered under another password: after deciphering with ours the TLVs are
    // noise, so no result of 1 is read by chance for this fixed input.
    Feed(Datagram(DeviceA, 1, Tlv(0x91, {1}), "other"));
    const std::vector<Message> got = recorder.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 2);
    EXPECT_FALSE(engine->IsLoggedIn());
}

TEST_F(Engine, EmptyPasswordUsesTheDefaultKey)
{
    GlobalVar.password.clear();
    engine->SendLogin(2000);
    Feed(Datagram(DeviceA, 1, Tlv(0x91, {7}), ""));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 2, 7}}));
}

TEST_F(Engine, GetConfigFillsTheCurrentConfiguration)
{
    LogIn();
    engine->SendGetConfig(2000);
    Feed(Reply(DeviceA, 3,
               Tlv(0x30, {5}) + Tlv(0x31, Hex("C0 A8 01 FE")) + Tlv(0x50, Text("home"))
                   + Tlv(0x51, {1, 6, 11}) + Tlv(0x60, {2}) + Tlv(0x6C, Hex("01 23 45 67"))
                   + Tlv(0x77, {}) + Hex("53 09 01")));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 6, 1}}));
    const DeviceConfig &c = GlobalVar.currentConfig;
    EXPECT_EQ(c.lan.ipMode, 1);
    EXPECT_EQ(c.lan.lanIp, 0xC0A801FEu);
    EXPECT_STREQ(c.wl.ssid, "home");
    EXPECT_EQ(c.wl.channelList[2], 11);
    EXPECT_EQ(c.wl.securityMode, 2);
    EXPECT_EQ(c.wl.wpsPin, 0x01234567u);
    EXPECT_EQ(c.wl.stdChannel, 0); // the cut-off TLV took no effect
    for (const char *line :
         {"TFormUDP::RecvGetConfig()", "  IP_MODE=1", "  LAN_IP=C0A801FE", "  WL_SSID=home",
          "  WL_CH_LIST=(3)  1 6 11", "  WL_SECURITY_MODE=2", "  WL_WPS_PIN=0x01234567",
          "  TLV=0x77", "  not enough bytes in buffer"})
        EXPECT_TRUE(Logged(line)) << line;
}

// The lines the engine writes for what the readers met, in the payload's order: each reply
// is fed to the engine waiting for it, and the whole log of its arrival is compared, from the
// Rx dump of the deciphered datagram to the last value line.
TEST_F(Engine, ReplyLinesInThePayloadsOrder)
{
    using Pending = void (*)(TFormUDP &); // the request the reply answers, or none
    const Pending None = [](TFormUDP &) {};
    const Pending Discover = [](TFormUDP &e) { e.SendDiscover(4000, false); };
    const Pending Login = [](TFormUDP &e) { e.SendLogin(2000); };
    const Pending Logout = [](TFormUDP &e) { e.SendLogout(2000); };
    const Pending GetConfig = [](TFormUDP &e) { e.SendGetConfig(2000); };
    const Pending IPSetting = [](TFormUDP &e) { e.SendIPSetting(2000); };
    struct Case {
        const char *what;
        Pending pending;
        Mac device;
        uint8_t opcode;
        Bytes payload;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"discover reply with a name; its MAC TLV is passed over in silence",
         Discover,
         DeviceA,
         0,
         Hex("02 06 00 AA BB CC DD 01  01 06") + Text("AP-502"),
         {"TFormUDP::RecvDiscover()", "  DevName=AP-502"}},
        {"discover reply whose name holds line breaks: they cannot start a line of their own",
         Discover,
         DeviceC,
         0,
         Hex("01 0D") + Text("AP") + Hex("0D 0A") + Text("Forged") + Hex("09 7F 5C"),
         {"TFormUDP::RecvDiscover()", "  DevName=AP\\x0D\\x0AForged\\x09\\x7F\\"}},
        {"discover reply cut off inside its name",
         Discover,
         DeviceB,
         0,
         Hex("01 05 41"),
         {"TFormUDP::RecvDiscover()", "  not enough bytes in buffer"}},
        {"login reply with a port; another TLV is passed over in silence",
         Login,
         DeviceA,
         1,
         Hex("91 01 01  92 02 15 39  44 01 00"),
         {"TFormUDP::RecvLogin()", "  Result=1", "  Port=5433"}},
        {"login reply: the last result wins, a one-byte port is too short",
         Login,
         DeviceA,
         1,
         Hex("91 01 05  91 01 00  92 01 15"),
         {"TFormUDP::RecvLogin()", "  Result=5", "  Result=0", "  TLV=0x92 too short"}},
        {"configuration reply, every field",
         GetConfig,
         DeviceA,
         3,
         Hex("30 01 05"
             "31 04 C0 A8 00 02  32 04 FF FF 00 00  33 04 C0 A8 00 01"
             "50 05 47 75 65 73 74" // Guest
             "51 03 01 06 0B  52 01 02  53 01 06"
             "60 01 02  61 01 01  62 01 01  67 01 03  68 01 01  69 01 00"
             "6C 04 01 23 45 67"
             "63 03 61 62 63  77 00"),
         {"TFormUDP::RecvGetConfig()", "  IP_MODE=1", "  LAN_IP=C0A80002", "  LAN_NETMASK=FFFF0000",
          "  LAN_GATEWAY=C0A80001", "  WL_SSID=Guest", "  WL_CH_LIST=(3)  1 6 11", "  WL_EXT_CH=2",
          "  WL_STD_CH=6", "  WL_SECURITY_MODE=2", "  WL_AUTH_MODE=1", "  WL_WEPKEY_LEN=1",
          "  WL_WEPKEY_INDEX=3", "  WL_WPA_MODE=1", "  WL_WPA_CIPHER=0", "  WL_WPS_PIN=0x01234567",
          "  TLV=0x63", "  TLV=0x77"}},
        {"configuration reply: an empty name, an empty channel list, an unknown TLV",
         GetConfig,
         DeviceA,
         3,
         Hex("50 00  51 00  7E 01 00"),
         {"TFormUDP::RecvGetConfig()", "  WL_SSID=", "  WL_CH_LIST=(0) ", "  TLV=0x7E"}},
        {"configuration reply: numbers too short for their width",
         GetConfig,
         DeviceA,
         3,
         Hex("31 02 C0 A8  30 00  6C 03 01 02 03  53 00  62 00"),
         {"TFormUDP::RecvGetConfig()", "  TLV=0x31 too short", "  TLV=0x30 too short",
          "  TLV=0x6C too short", "  TLV=0x53 too short", "  TLV=0x62 too short"}},
        {"configuration reply cut off inside its second TLV",
         GetConfig,
         DeviceA,
         3,
         Hex("31 04 0A 00 00 01  32 09 FF FF"),
         {"TFormUDP::RecvGetConfig()", "  LAN_IP=A000001", "  not enough bytes in buffer"}},
        {"logout reply: an empty result TLV, then a result",
         Logout,
         DeviceA,
         2,
         Hex("91 00  91 01 01"),
         {"TFormUDP::RecvLogout()", "  TLV=0x91 too short", "  Result=1"}},
        {"set reply after another TLV",
         IPSetting,
         DeviceA,
         4,
         Hex("44 00  91 01 01"),
         {"TFormUDP::RecvSetConfig()", "  Result=1"}},
        {"event with WPS states, a connect time-out, an unknown and a short TLV",
         None,
         DeviceA,
         6,
         Hex("95 00  96 04 00 00 01 01  42 01 00  96 02 00 01  95 03 01 02 03"
             "96 05 00 00 00 26 FF"),
         {"TFormUDP::RecvEvent()", "  TLVTYPE_OTHER_CONNECTTIMEOUT",
          "  TLVTYPE_OTHER_WPS_STATUS 257", "  TLV=0x42", "  TLV=0x96 too short",
          "  TLVTYPE_OTHER_CONNECTTIMEOUT", "  TLVTYPE_OTHER_WPS_STATUS 38"}},
    };
    for (const Case &c : cases) {
        c.pending(*engine);
        log.clear();
        // A discover reply travels plain; the others are enciphered under the password.
        const bool plain = c.opcode == 0;
        Feed(Datagram(c.device, c.opcode, c.payload, "secret", plain));
        // The engine dumps the datagram as it is after deciphering.
        const Bytes shown = Datagram(c.device, c.opcode, c.payload, "", true);
        std::vector<std::string> expected {"[Rx] 192.0.2.20:5432 size="
                                           + std::to_string(shown.size())};
        for (const std::string &line : DumpLines(shown))
            expected.push_back(line);
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(log, expected) << c.what;
    }
}

// With nobody watching the log, the readers are asked for no trace and the replies still do
// all they did.
TEST_F(Engine, RepliesWithoutTheLog)
{
    SetDebugObserver({});
    ASSERT_FALSE(DebugWanted());
    engine->SendDiscover(4000, false);
    Feed(Datagram(DeviceA, 0, Tlv(0x01, Text("quiet")), "", true));
    ASSERT_EQ(Devices().size(), 1u);
    EXPECT_STREQ(Devices()[0].name, "quiet");
    engine->SendLogin(2000);
    Feed(Reply(DeviceA, 1, Tlv(0x91, {1}) + Tlv(0x92, {0x15, 0x3A})));
    EXPECT_TRUE(engine->IsLoggedIn());
    EXPECT_EQ(engine->DevicePort(), 0x153A);
    engine->SendGetConfig(2000);
    Feed(Reply(DeviceA, 3, Tlv(0x50, Text("still")) + Tlv(0x51, {1, 6})));
    EXPECT_STREQ(GlobalVar.currentConfig.wl.ssid, "still");
    EXPECT_EQ(GlobalVar.currentConfig.wl.channelList[1], 6);
    Feed(Reply(DeviceA, 6, Tlv(0x96, Hex("00 00 00 22"))));
    EXPECT_EQ(recorder.Take(),
              (std::vector<Message> {
                  {UM_UDP_REPLY, 2, 1}, {UM_UDP_REPLY, 6, 1}, {UM_UDP_EVENT, 150, 34}}));
    EXPECT_TRUE(log.empty());
}

// An engine given a settings object of its own keys with its password, logs in to its
// selected device and fills its configuration; the program's settings stay untouched.
TEST_F(Engine, ASettingsObjectOfItsOwn)
{
    CGlobalVar own;
    own.password = QStringLiteral("other");
    own.selectedDevice.mac = DeviceB;
    TFormUDP separate(Env(own));
    auto socket = std::make_unique<CUDPSocket>();
    socket->mac = OwnMac;
    CUDPSocket *heard = socket.get();
    TFormUDPProbe::AddSocket(separate, std::move(socket));
    auto feed = [&](Bytes d) {
        TFormUDPProbe::ProcRecvData(separate, d.data(), static_cast<int>(d.size()), heard, 5432,
                                    QStringLiteral("192.0.2.21"));
    };
    separate.SendLogin(2000);
    feed(Datagram(DeviceB, 1, Tlv(0x91, {1}), "other"));
    ASSERT_TRUE(separate.IsLoggedIn());
    EXPECT_EQ(separate.DeviceMac(), DeviceB);
    separate.SendGetConfig(2000);
    feed(Datagram(DeviceB, 3, Tlv(0x50, Text("own")), "other"));
    EXPECT_STREQ(own.currentConfig.wl.ssid, "own");
    EXPECT_STREQ(GlobalVar.currentConfig.wl.ssid, "");
    EXPECT_FALSE(engine->IsLoggedIn());
}

TEST_F(Engine, SetReplyIsMatchedByThePendingCodeAlone)
{
    LogIn();
    engine->SendIPSetting(32000);
    engine->SendWlSetting(90000); // replaces the IP setting
    EXPECT_EQ(engine->TimerWait->interval(), 90000);
    Feed(Reply(DeviceA, 4, Tlv(0x91, {1}))); // meant for the IP setting
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 5, 1}}));
    EXPECT_EQ(engine->State(), 0);
    EXPECT_FALSE(engine->TimerWait->isActive());

    const struct {
        bool (TFormUDP::*send)(int);
        intptr_t code;
        uint8_t result;
    } cases[] = {{&TFormUDP::SendIPSetting, 4, 1},
                 {&TFormUDP::SendWPSPBC, 7, 0},
                 {&TFormUDP::SendWPSPIN, 8, 3}};
    for (const auto &c : cases) {
        (engine.get()->*c.send)(10000);
        Feed(Reply(DeviceA, 4, Tlv(0x91, {c.result})));
        EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, c.code, c.result}}));
    }
}

TEST_F(Engine, RepliesWithoutAPendingRequestAreIgnored)
{
    LogIn();
    const Bytes replies[] = {Reply(DeviceA, 1, Tlv(0x91, {1})), Reply(DeviceA, 2, Tlv(0x91, {1})),
                             Reply(DeviceA, 3, Tlv(0x30, {0})), Reply(DeviceA, 4, Tlv(0x91, {1})),
                             Datagram(DeviceA, 0, Tlv(0x01, Text("x")), "", true)};
    for (const Bytes &reply : replies) {
        log.clear();
        Feed(reply);
        EXPECT_EQ(log.back(), "  ignore data");
    }
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(GlobalVar.currentConfig.lan.ipMode, 1);
    // A GetConfig reply while a set request waits is not taken as that request's reply.
    engine->SendWlSetting(90000);
    log.clear();
    Feed(Reply(DeviceA, 3, Tlv(0x30, {0})));
    EXPECT_EQ(log.back(), "  ignore data");
    EXPECT_EQ(engine->State(), 5);
}

TEST_F(Engine, EventsArriveWhateverIsPending)
{
    LogIn();
    engine->SendWPSPBC(10000);
    Feed(Reply(DeviceA, 6, Tlv(0x96, Hex("00 00 00 22")) + Tlv(0x96, Hex("00 00 01 01"))));
    EXPECT_EQ(recorder.Take(),
              (std::vector<Message> {{UM_UDP_EVENT, 150, 34}, {UM_UDP_EVENT, 150, 257}}));
    EXPECT_TRUE(Logged("  TLVTYPE_OTHER_WPS_STATUS 34"));
    EXPECT_EQ(engine->State(), 7);

    // Logged in, the engine hears only its device: another access point's WPS status and
    // end of login are dropped.
    log.clear();
    Feed(Reply(DeviceB, 6, Tlv(0x96, Hex("00 00 00 22"))));
    Feed(Reply(DeviceB, 6, Tlv(0x95, {0})));
    EXPECT_EQ(CountLogged("TFormUDP::ProcRecvData() FAIL destination address doesn't match"), 2u);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_TRUE(engine->IsLoggedIn());
    EXPECT_EQ(engine->State(), 7);

    // The device ends the login: the pending request goes on waiting, the login is gone.
    Feed(Reply(DeviceA, 6, Tlv(0x95, {0})));
    EXPECT_TRUE(Logged("  TLVTYPE_OTHER_CONNECTTIMEOUT"));
    EXPECT_FALSE(engine->IsLoggedIn());
    EXPECT_EQ(engine->State(), 7);
    EXPECT_TRUE(engine->TimerWait->isActive());
    EXPECT_TRUE(recorder.Take().empty());

    log.clear();
    Feed(Reply(DeviceA, 6, Tlv(0x42, {1})));
    EXPECT_TRUE(Logged("  TLV=0x42"));
}

TEST_F(Engine, LogoutWithATimeOutReportsCode3)
{
    LogIn();
    engine->SendLogout(2000);
    EXPECT_EQ(engine->State(), 3);
    EXPECT_TRUE(engine->IsLoggedIn()); // until the device answers
    Feed(Reply(DeviceA, 2, Tlv(0x91, {1})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 3, 1}}));
    EXPECT_FALSE(engine->IsLoggedIn());

    // A refused logout leaves the login as it was; it never creates one.
    LogIn();
    engine->SendLogout(2000);
    Feed(Reply(DeviceA, 2, Tlv(0x91, {0})));
    EXPECT_EQ(recorder.Take(), (std::vector<Message> {{UM_UDP_REPLY, 3, 0}}));
    EXPECT_TRUE(engine->IsLoggedIn());
    engine->SendLogout(0);
    engine->SendLogout(2000);
    Feed(Reply(DeviceA, 2, Tlv(0x91, {0})));
    EXPECT_FALSE(engine->IsLoggedIn());
}

TEST_F(Engine, CloseAdaptersLogsOutFirst)
{
    LogIn();
    engine->SendGetConfig(2000);
    engine->CloseAdapters();
    EXPECT_TRUE(Logged("TFormUDP::SendLogout()"));
    EXPECT_TRUE(Logged("[Tx] size=18"));
    EXPECT_FALSE(engine->IsLoggedIn());
    EXPECT_EQ(engine->State(), 0);
    EXPECT_FALSE(engine->TimerWait->isActive());
    EXPECT_TRUE(engine->Sockets().empty());
    log.clear();
    engine->CloseAdapters(); // not logged in: no logout
    EXPECT_FALSE(Logged("TFormUDP::SendLogout()"));
}

TEST_F(Engine, NoAdapterShowsTheInterfaceError)
{
    adapters.clear();
    EXPECT_FALSE(engine->SendDiscover(4000, true));
    EXPECT_TRUE(Logged("TFormUDP::SendDiscover() FAIL init interface"));
    EXPECT_EQ(dialogs.shown, std::vector<std::string> {"Unable to initialize adapter interface."});
    EXPECT_EQ(dialogs.kinds, std::vector<MsgKind> {MsgKind::Plain}); // no icon
    EXPECT_EQ(engine->State(), 0);
    EXPECT_TRUE(engine->Sockets().empty());
}

TEST_F(Engine, RequestsCarryThePendingConfiguration)
{
    // The Tx dumps show what the requests carry, written out here by hand.
    GlobalVar.pendingConfig.lan.ipMode = 0;
    GlobalVar.pendingConfig.lan.lanIp = 0xC0A80102;
    GlobalVar.pendingConfig.lan.lanNetmask = 0xFFFFFF00;
    GlobalVar.pendingConfig.lan.lanGateway = 0xC0A80101;
    GlobalVar.pendingConfig.wl.enrolleePin = 1234;
    engine->SendIPSetting(32000);
    EXPECT_TRUE(Logged("[Tx] size=39"));
    EXPECT_TRUE(Logged("53 57 50 31 32 33 34 35 02 02 00 00 00 00 0A 04 "));
    EXPECT_TRUE(Logged("00 15 30 01 00 31 04 C0 A8 01 02 32 04 FF FF FF "));
    EXPECT_TRUE(Logged("00 33 04 C0 A8 01 01 "));
    log.clear();
    engine->SendWPSPIN(10000);
    EXPECT_TRUE(Logged("[Tx] size=28"));
    EXPECT_TRUE(Logged("00 0A 6C 08 30 30 30 30 31 32 33 34 "));
}

TEST_F(Engine, ReadNoticesOfStrangersAreIgnored)
{
    CUDPSocket stranger;
    stranger.mac = DeviceB;
    EXPECT_TRUE(SendMessage(engine.get(), UM_UDP_READ, 1, reinterpret_cast<intptr_t>(&stranger)));
    EXPECT_FALSE(Logged("Local IP:"));
    EXPECT_TRUE(engine->LastLocalIp().isEmpty());

    // An unopened socket of our own reads nothing: the count is logged and dropped.
    SendMessage(engine.get(), UM_UDP_READ, 1, reinterpret_cast<intptr_t>(Socket(1)));
    EXPECT_TRUE(Logged("Local IP:198.51.100.7"));
    EXPECT_TRUE(Logged("TFormUDP::UDPSocketRead() 0"));
    EXPECT_EQ(engine->LastLocalIp(), u"198.51.100.7"_s);
}

// ---- Real sockets on loopback addresses; only inside a private network namespace. ----------

class Sockets : public Engine {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("QRX_NETNS") != QLatin1String("1"))
            GTEST_FAIL() << "run inside scripts/netns: these cases bind port 5433";
        Engine::SetUp();
    }
};

TEST_F(Sockets, OneSocketPerAdapterFirstAddressThatBinds)
{
    QUdpSocket foreign;
    ASSERT_TRUE(foreign.bind(QHostAddress(u"127.0.0.3"_s), 5433));
    adapters = {Adapter(u""_s, OwnMac, {{u"0.0.0.0"_s, u""_s}, {u"127.0.0.2"_s, u"255.0.0.0"_s}}),
                Adapter(u""_s, SecondMac,
                        {{u"127.0.0.3"_s, u"255.0.0.0"_s},
                         {u"127.0.0.4"_s, u"255.0.0.0"_s},
                         {u"127.0.0.5"_s, u"255.0.0.0"_s}}),
                Adapter(u""_s, DeviceB, {{u"127.0.0.3"_s, u"255.0.0.0"_s}})};
    ASSERT_TRUE(TFormUDPProbe::OpenAdapters(*engine));
    std::vector<std::string> addrLines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(addrLines),
                 [](const std::string &l) { return l.rfind("Addr=", 0) == 0; });
    EXPECT_EQ(addrLines,
              (std::vector<std::string> {"Addr=02:00:00:00:00:0A, IP=127.0.0.2, Iface=",
                                         "Addr=02:00:00:00:00:0B, IP=127.0.0.3, Iface=",
                                         "Addr=02:00:00:00:00:0B, IP=127.0.0.4, Iface=",
                                         "Addr=00:AA:BB:CC:DD:02, IP=127.0.0.3, Iface="}));
    // Two fake sockets of the fixture, then the two that opened.
    ASSERT_EQ(engine->Sockets().size(), 4u);
    EXPECT_EQ(Socket(2)->ipText, u"127.0.0.2"_s);
    EXPECT_EQ(Socket(2)->port, 5433);
    EXPECT_EQ(Socket(2)->mac, OwnMac);
    EXPECT_EQ(Socket(3)->ipText, u"127.0.0.4"_s);
    EXPECT_EQ(Socket(3)->mac, SecondMac);
    const auto &probe = engine->LastProbe();
    ASSERT_EQ(probe.size(), 4u);
    EXPECT_FALSE(probe[1].opened);
    EXPECT_NE(probe[1].error.indexOf(u"bind"_s), -1);
    EXPECT_FALSE(probe[3].opened);
}

TEST_F(Sockets, DatagramsArriveOneAtATimeAsReadNotices)
{
    adapters = {Adapter(u""_s, OwnMac, {{u"127.0.0.2"_s, u"255.0.0.0"_s}})};
    ASSERT_TRUE(engine->SendDiscover(60000, true)); // the broadcast itself finds no route here
    ASSERT_EQ(engine->Sockets().size(), 1u);
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress(u"127.0.0.9"_s), 5432));
    const Bytes a = Datagram(DeviceA, 0, Tlv(0x01, Text("A")), "", true);
    const Bytes b = Datagram(DeviceB, 0, Tlv(0x01, Text("B")), "", true);
    const Bytes junk = Hex("00 01 02");
    for (const Bytes *d : {&a, &junk, &b, &a})
        device.writeDatagram(reinterpret_cast<const char *>(d->data()), qint64(d->size()),
                             QHostAddress(u"127.0.0.2"_s), 5433);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->ReadCount() == 4; }));
    const std::vector<DeviceEntry> list = Devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].deviceIp, 0x7F000009u);
    EXPECT_EQ(list[0].localIp, 0x7F000002u);
    EXPECT_EQ(engine->LastLocalIp(), u"127.0.0.2"_s);
    EXPECT_EQ(CountLogged("Local IP:127.0.0.2"), 4u);
    EXPECT_EQ(CountLogged("TFormUDP::ProcRecvData() FAIL length"), 1u);
    EXPECT_EQ(CountLogged("  already exist"), 1u);
    EXPECT_TRUE(Logged("[Rx] 127.0.0.9:5432 size=21"));
    const std::string notice = "CUDPSocket::OnUMSocket(02:00:00:00:00:0A) "
        + QString::number(Socket(0)->socket, 16).toStdString() + " 1";
    EXPECT_EQ(CountLogged(notice), 4u);
    // Notices for another handle or another event are logged, not passed on.
    log.clear();
    Socket(0)->OnUMSocket(Socket(0)->socket + 100, 1);
    Socket(0)->OnUMSocket(Socket(0)->socket, 0x20);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(engine->ReadCount(), 4u);
}

TEST_F(Sockets, AnInterfaceBoundSocketStillFailsOnATakenPort)
{
    for (const char *taken : {"127.0.0.1", "0.0.0.0"}) {
        QUdpSocket foreign;
        ASSERT_TRUE(foreign.bind(QHostAddress(QLatin1String(taken)), 5433));
        CUDPSocket socket;
        socket.ifaceName = u"lo"_s;
        socket.ipText = u"127.0.0.1"_s;
        socket.port = 5433;
        EXPECT_FALSE(socket.Open(&recorder, UM_UDP_READ)) << taken;
        EXPECT_FALSE(socket.IsOpen());
    }
    CUDPSocket socket;
    socket.ifaceName = u"lo"_s;
    socket.ipText = u"127.0.0.1"_s;
    socket.port = 5433;
    ASSERT_TRUE(socket.Open(&recorder, UM_UDP_READ));
    EXPECT_EQ(socket.ipText, u"127.0.0.1"_s); // the adapter's address, not the 0.0.0.0 bound
    socket.Close();
    EXPECT_EQ(socket.socket, -1);
    EXPECT_FALSE(socket.SendTo("x", 1, 5432, u"127.0.0.1"_s));
}

// The port is taken on the adapter's first address: the interface-wide socket cannot bind, so
// the next address gets a socket of its own, still tied to the interface.
TEST_F(Sockets, TakenOnTheFirstAddressTheNextAddressGetsTheSocket)
{
    QUdpSocket foreign;
    ASSERT_TRUE(foreign.bind(QHostAddress(u"127.0.0.1"_s), 5433));
    adapters = {Adapter(u"lo"_s, OwnMac,
                        {{u"127.0.0.1"_s, u"255.0.0.0"_s}, {u"127.0.0.2"_s, u"255.0.0.0"_s}})};
    ASSERT_TRUE(TFormUDPProbe::OpenAdapters(*engine));
    ASSERT_EQ(engine->Sockets().size(), 3u); // the fixture's two, then the one that opened
    EXPECT_EQ(Socket(2)->ipText, u"127.0.0.2"_s);
    EXPECT_EQ(Socket(2)->ifaceName, u"lo"_s);
    const auto &probe = engine->LastProbe();
    ASSERT_EQ(probe.size(), 2u);
    EXPECT_FALSE(probe[0].opened);
    EXPECT_NE(probe[0].error.indexOf(u"bind"_s), -1);
    EXPECT_TRUE(probe[1].opened);

    // Datagrams to that address arrive on it.
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress(u"127.0.0.9"_s), 5432));
    const Bytes a = Datagram(DeviceA, 0, Tlv(0x01, Text("A")), "", true);
    engine->SendDiscover(60000, false);
    device.writeDatagram(reinterpret_cast<const char *>(a.data()), qint64(a.size()),
                         QHostAddress(u"127.0.0.2"_s), 5433);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->ReadCount() == 1; }));
    EXPECT_EQ(Devices().size(), 1u);
}

// Another program holds the port on every address: the search says so and names the holder
// (here this test itself, as /proc names it); a failure of another kind does not blame the port.
TEST_F(Sockets, APortTakenByAnotherProgramIsNamed)
{
    QFile comm(u"/proc/self/comm"_s);
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString self = QString::fromLocal8Bit(comm.readAll()).trimmed();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    adapters = {Adapter(u"lo"_s, OwnMac, {{u"127.0.0.1"_s, u"255.0.0.0"_s}})};
    {
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress(u"0.0.0.0"_s), 5433));
        EXPECT_FALSE(engine->SendDiscover(4000, true));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(QString::fromStdString(dialogs.shown[0]),
                  u"Unable to initialize adapter interface.\nUDP port 5433 is in use by another "
                  "program (qrx-cli, or another copy of a setup tool): close it and try again. "
                  "It is held by %1 (process %2)."_s.arg(self, pid));
    }
    // Free again: the search starts.
    EXPECT_TRUE(engine->SendDiscover(4000, true));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    engine->CloseAdapters();
    adapters = {Adapter(QString(), OwnMac, {{u"192.0.2.1"_s, u"255.255.255.0"_s}})};
    EXPECT_FALSE(engine->SendDiscover(4000, true)); // not an address of this machine
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1], "Unable to initialize adapter interface.");
}

} // namespace

namespace {

// Reads one datagram per notice, as the engine does, and notes how many it read in each turn
// of the event loop.
class BatchReader : public QObject {
public:
    bool event(QEvent *e) override
    {
        const UMEvent *um = UMEvent::From(e);
        if (!um)
            return QObject::event(e);
        auto *socket = reinterpret_cast<CUDPSocket *>(um->lParam);
        char buffer[64];
        uint16_t port = 0;
        QString address;
        if (socket->RecvFrom(buffer, sizeof buffer, port, address) > 0) {
            ++total;
            ++inTurn;
        }
        return true;
    }
    int total = 0;
    int inTurn = 0;
    int largestTurn = 0;
};

} // namespace

// A burst far larger than one batch: every datagram is read, never more than a batch before
// the event loop runs again, and the socket asked for a receive queue above the default.
TEST(UdpSocket, ReadsABurstInBoundedBatches)
{
    BatchReader reader;
    CUDPSocket socket;
    socket.ipText = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(socket.Open(&reader, UM_UDP_READ)) << socket.lastError.toStdString();

    QUdpSocket plain;
    ASSERT_TRUE(plain.bind(QHostAddress::LocalHost, 0));
    int defaultQueue = 0;
    socklen_t length = sizeof defaultQueue;
    ::getsockopt(int(plain.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &defaultQueue, &length);
    EXPECT_GT(socket.ReceiveBufferSize(), defaultQueue);

    constexpr int burst = 300; // fits the queue an unprivileged process may have
    for (int i = 0; i < burst; ++i)
        ASSERT_EQ(plain.writeDatagram("junk", 4, QHostAddress::LocalHost, socket.port), 4);
    QTimer turn; // runs once per turn of the event loop
    QObject::connect(&turn, &QTimer::timeout, [&] {
        reader.largestTurn = std::max(reader.largestTurn, reader.inTurn);
        reader.inTurn = 0;
    });
    turn.start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.total == burst; }, 10000)) << reader.total;
    reader.largestTurn = std::max(reader.largestTurn, reader.inTurn);
    EXPECT_LE(reader.largestTurn, CUDPSocket::ReadBatchSize);
    EXPECT_GT(reader.largestTurn, 1); // a notice takes more than one datagram
}
