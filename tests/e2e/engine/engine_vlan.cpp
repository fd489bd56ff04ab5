// The real engine against real access-point simulators (qrx-apsim) over real UDP on the
// virtual LAN: scripts/vlan --lans 2 runs this program in the wizard's namespace with the
// adapters qrx0 (10.77.0.1) and qrx1 (10.77.1.1); simulators and capture listeners run in the
// LANs' namespaces through scripts/vlan-run. Every wait is on an event, never a fixed time.
//
// "engine_vlan --capture IFACE PORT" is this program's own listener: it prints "ready", then
// one line per datagram that arrives on IFACE:PORT ("IP:PORT HEX").

#include "protocol/UFormUDP.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "protocol/CIPHelp.h"
#include "tests/e2e/LanProcess.h"
#include "tests/protocol/EngineProbes.h"
#include "tests/protocol/HandWire.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace engineprobes;
using namespace handwire;
using namespace Qt::StringLiterals;

namespace {

// ---- The capture listener (runs in a LAN's namespace) --------------------------------------

int Capture(const char *iface, int port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // On any setup error the process prints the reason and exits with 1. LanProcess::WaitReady
    // then sees it end and returns false, so Listener returns null.
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, iface, socklen_t(std::strlen(iface))) != 0)
        return std::perror("SO_BINDTODEVICE"), 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return std::perror("bind"), 1;
    // "ready" is printed only after bind succeeds, so by the time WaitReady sees it the port is
    // already listening. The flush is needed because stdout to a pipe is block-buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    // 65536 bytes is more than any UDP payload, so no datagram is cut short.
    static uint8_t buffer[65536];
    for (;;) {
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0)
            return 1;
        char ip[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
        // Datagrams splits this line at its first space into the sender and the hex bytes.
        std::printf("%s:%d ", ip, ntohs(from.sin_port));
        for (ssize_t i = 0; i < n; ++i)
            std::printf("%02X", buffer[i]);
        std::printf("\n");
        // Flushed after each datagram, so the parent reads every line as soon as it arrives.
        std::fflush(stdout);
    }
}

// ---- Helpers of the tests ------------------------------------------------------------------

const Mac Qrx0 {0x02, 0x51, 0x00, 0x00, 0x00, 0x01};
const Mac Qrx1 {0x02, 0x51, 0x00, 0x00, 0x01, 0x01};
// The simulators are started with these MACs written out as --mac text, so a change here must be
// matched in each test's arguments. The adapter MACs above are what AdapterListFromTheSystem
// expects the system to report.
const Mac ApA {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const Mac ApB {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02};

// Each test builds a new TFormUDP on the shared GlobalVar, the real adapter list and a Recorder
// that collects the engine's posted messages. Every debug line the engine prints is kept in log,
// which Count and WaitLogged search by exact text.
class Vlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body.
        if (qEnvironmentVariableIntValue("QRX_VLAN_LANS") < 2)
            GTEST_FAIL() << "run under scripts/vlan --lans 2";
        SetDebugObserver([this](const QByteArray &text) { log.push_back(text.toStdString()); });
        // "pw" matches the --password that most simulators are given. selectedDevice and both
        // configs are reset so nothing from an earlier test carries over.
        GlobalVar.password = QStringLiteral("pw");
        GlobalVar.selectedDevice = DeviceEntry {};
        GlobalVar.selectedDevice.mac = ApA;
        GlobalVar.currentConfig = DeviceConfig {};
        GlobalVar.pendingConfig = DeviceConfig {};
        engine = std::make_unique<TFormUDP>(
            TestEnv(GlobalVar, &recorder, &CIPHelp::SystemAdapters, &dialogs));
    }
    void TearDown() override
    {
        engine.reset();
        // Process output is printed only when a test failed.
        if (HasFailure()) {
            for (const auto &p : processes)
                std::fprintf(stderr, "--- process output:\n%s%s", p->out.c_str(), p->err.c_str());
        }
        // Clearing processes runs each LanProcess destructor, which terminates its program and
        // kills it if it has not ended within 5 seconds.
        processes.clear();
        // Unhooked here because the observer writes to log, a member of this fixture.
        SetDebugObserver({});
        GlobalVar.password.clear();
    }

    // A simulator in LAN lan; false when it did not come up.
    bool Simulator(int lan, const QStringList &args)
    {
        // --verbose goes ahead of the test's own arguments. The process stays in processes even
        // when it never comes up, so TearDown can still print its output.
        processes.push_back(std::make_unique<LanProcess>(
            lan, QStringLiteral(QRX_APSIM), QStringList {QStringLiteral("--verbose")} + args));
        return processes.back()->WaitReady();
    }
    LanProcess *Listener(int lan, int port)
    {
        // Starts this same binary in capture mode on lan0 inside that LAN's namespace, which runs
        // main's --capture branch. Returns null when the listener never printed ready.
        processes.push_back(std::make_unique<LanProcess>(
            lan, QCoreApplication::applicationFilePath(),
            QStringList {QStringLiteral("--capture"), QStringLiteral("lan0"),
                         QString::number(port)}));
        return processes.back()->WaitReady() ? processes.back().get() : nullptr;
    }

    // Waits for the next message and takes it; {0,0,0} when none came in time.
    Message Next(int timeoutMs = 15000)
    {
        if (!WaitUntil([this] { return !recorder.messages.empty(); }, timeoutMs))
            return {0, 0, 0};
        // Taken oldest first, so tests check messages in the order the engine posted them.
        const Message m = recorder.messages.front();
        recorder.messages.erase(recorder.messages.begin());
        return m;
    }
    size_t Count(const std::string &line) const
    {
        // Whole lines must match, leading spaces included, as in "  already exist"; a substring
        // does not count.
        return size_t(std::count(log.begin(), log.end(), line));
    }
    bool WaitLogged(const std::string &line, size_t times = 1, int timeoutMs = 15000)
    {
        // times lets a test wait for the nth occurrence of a line.
        return WaitUntil([&] { return Count(line) >= times; }, timeoutMs);
    }
    std::vector<DeviceEntry> Discover(int timeoutMs)
    {
        // The wait always ends with a UM_UDP_TIMEOUT message whose second field is 1. The list is
        // read only after that, so it holds every reply that came within timeoutMs.
        EXPECT_TRUE(engine->SendDiscover(timeoutMs, true));
        EXPECT_EQ(Next(), (Message {UM_UDP_TIMEOUT, 1, 0}));
        std::vector<DeviceEntry> list;
        engine->GetDeviceList(list);
        return list;
    }
    void LogIn(const Mac &device, int expectedResult = 1)
    {
        // The login goes to whatever selectedDevice.mac holds. The reply must carry 2 and the
        // expected result: 1 when accepted, 0 when refused.
        GlobalVar.selectedDevice.mac = device;
        engine->SendLogin(5000);
        EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 2, expectedResult}));
    }

    std::vector<std::string> log;
    FakeDialogs dialogs;
    Recorder recorder;
    std::unique_ptr<TFormUDP> engine;
    std::vector<std::unique_ptr<LanProcess>> processes;
};

TEST_F(Vlan, AdapterListFromTheSystem)
{
    // A default route through LAN 0 gives qrx0 its gateway; qrx1 has none.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"),
                                {u"route"_s, u"add"_s, u"default"_s, u"via"_s, u"10.77.0.2"_s,
                                 u"dev"_s, u"qrx0"_s}),
              0);
    // The list is read while the route exists, and the route is removed before any ASSERT, so a
    // failing check cannot leave the default route behind.
    const std::vector<AdapterInfo> list = CIPHelp::SystemAdapters();
    QProcess::execute(QStringLiteral("ip"), {u"route"_s, u"del"_s, u"default"_s});
    ASSERT_EQ(list.size(), 2u); // loopback is left out
    EXPECT_EQ(list[0].name, u"qrx0"_s);
    EXPECT_EQ(list[0].description, u"qrx0"_s);
    EXPECT_EQ(list[0].mac, Qrx0);
    ASSERT_EQ(list[0].addresses.size(), 1u);
    EXPECT_EQ(list[0].addresses[0].ip, u"10.77.0.1"_s);
    EXPECT_EQ(list[0].addresses[0].mask, u"255.255.255.0"_s);
    EXPECT_EQ(list[0].gateway, u"10.77.0.2"_s);
    EXPECT_EQ(list[1].name, u"qrx1"_s);
    EXPECT_EQ(list[1].mac, Qrx1);
    EXPECT_EQ(list[1].gateway, u""_s);
    EXPECT_LT(list[0].index, list[1].index);
}

// A second address with a label of its own ("qrx1:7") is the interface's second address, not
// an adapter of its own.
TEST_F(Vlan, ALabelledAddressBelongsToItsInterface)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"),
                                {u"addr"_s, u"add"_s, u"10.78.1.1/24"_s, u"brd"_s, u"+"_s, u"dev"_s,
                                 u"qrx1"_s, u"label"_s, u"qrx1:7"_s}),
              0);
    // As above, the extra address is removed before any ASSERT can end the test.
    const std::vector<AdapterInfo> list = CIPHelp::SystemAdapters();
    QProcess::execute(QStringLiteral("ip"),
                      {u"addr"_s, u"del"_s, u"10.78.1.1/24"_s, u"dev"_s, u"qrx1"_s});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, u"qrx1"_s);
    EXPECT_EQ(list[1].mac, Qrx1);
    ASSERT_EQ(list[1].addresses.size(), 2u);
    EXPECT_EQ(list[1].addresses[0].ip, u"10.77.1.1"_s);
    EXPECT_EQ(list[1].addresses[1].ip, u"10.78.1.1"_s);
    EXPECT_EQ(list[1].addresses[1].mask, u"255.255.255.0"_s);
}

TEST_F(Vlan, TwoAccessPointsOnTwoAdaptersOneHeardTwice)
{
    // AP-1 is reachable through both adapters (one simulator per LAN with its MAC); AP-2 only
    // on LAN 1, where it answers by broadcast.
    ASSERT_TRUE(Simulator(0, {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--name"_s, u"AP-1"_s}));
    ASSERT_TRUE(Simulator(1,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--name"_s, u"AP-1"_s,
                           u"--device"_s, u"--mac"_s, u"00:AA:BB:CC:DD:02"_s, u"--name"_s,
                           u"AP-2"_s, u"--reply-broadcast"_s}));
    const std::vector<DeviceEntry> list = Discover(1500);
    EXPECT_EQ(Count("Addr=02:51:00:00:00:01, IP=10.77.0.1, Iface=qrx0"), 1u);
    EXPECT_EQ(Count("Addr=02:51:00:00:01:01, IP=10.77.1.1, Iface=qrx1"), 1u);
    // One socket per adapter, with qrx0's first; ClientMac reports that first socket's MAC.
    ASSERT_EQ(engine->Sockets().size(), 2u);
    EXPECT_EQ(engine->Sockets()[0]->mac, Qrx0);
    EXPECT_EQ(engine->ClientMac(), Qrx0);
    ASSERT_EQ(list.size(), 2u);
    auto find = [&](const Mac &mac) {
        return std::find_if(list.begin(), list.end(),
                            [&](const DeviceEntry &e) { return e.mac == mac; });
    };
    ASSERT_NE(find(ApA), list.end());
    ASSERT_NE(find(ApB), list.end());
    EXPECT_STREQ(find(ApA)->name, "AP-1");
    EXPECT_STREQ(find(ApB)->name, "AP-2");
    // AP-2 was heard on qrx1 only, although it answered to 255.255.255.255.
    EXPECT_EQ(find(ApB)->localIp, 0x0A4D0101u);
    EXPECT_EQ(find(ApB)->localNetmask, 0xFFFFFF00u);
    EXPECT_EQ(find(ApB)->deviceIp, 0x0A4D0102u);
    // AP-1 is listed with the adapter whose reply came first, and its address on that LAN.
    const DeviceEntry &a = *find(ApA);
    // Either pair is accepted, since which LAN's reply arrives first is a race.
    EXPECT_TRUE((a.localIp == 0x0A4D0001u && a.deviceIp == 0x0A4D0002u)
                || (a.localIp == 0x0A4D0101u && a.deviceIp == 0x0A4D0102u))
        << std::hex << a.localIp << " " << a.deviceIp;
    // The second reply from AP-1 is logged once as a duplicate and adds no entry.
    EXPECT_EQ(Count("  already exist"), 1u);
    EXPECT_EQ(Count("[Rx] 10.77.1.2:5432 size=24"), 2u); // AP-1 and AP-2 (names of 4)
}

TEST_F(Vlan, OneDeviceAnsweringTwiceIsListedOnce)
{
    ASSERT_TRUE(Simulator(
        0,
        {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--name"_s, u"AP-1"_s, u"--twice"_s, u"discover"_s}));
    // The simulator answers the discovery twice, and the second copy is counted as already
    // existing.
    const std::vector<DeviceEntry> list = Discover(1500);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].localIp, 0x0A4D0001u);
    EXPECT_EQ(Count("  already exist"), 1u);
}

TEST_F(Vlan, LateDiscoveryReplyIsIgnored)
{
    ASSERT_TRUE(
        Simulator(0, {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--delay"_s, u"discover:1200"_s}));
    // The reply is delayed 1200 ms while the discovery waits only 300 ms. The engine still
    // receives it, as the RecvDiscover log line shows, but ignores it and leaves the list empty.
    EXPECT_TRUE(Discover(300).empty());
    ASSERT_TRUE(WaitLogged("TFormUDP::RecvDiscover()"));
    EXPECT_EQ(Count("  ignore data"), 1u);
    std::vector<DeviceEntry> list;
    engine->GetDeviceList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(engine->LastLocalIp(), u"10.77.0.1"_s);
}

TEST_F(Vlan, RefusedLogin)
{
    ASSERT_TRUE(Simulator(
        0, {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s, u"--refuse-login"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA, 0);
    EXPECT_FALSE(engine->IsLoggedIn());
    // A refused login leaves the device MAC at all 0xFF.
    EXPECT_EQ(engine->DeviceMac(), (MacAddr {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Vlan, WrongPasswordIsNoLogin)
{
    // The device does not recognise a login enciphered under another password; no reply.
    ASSERT_TRUE(Simulator(0, {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"right"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    // With no reply, the wait ends with a UM_UDP_TIMEOUT for code 2 after 700 ms.
    engine->SendLogin(700);
    EXPECT_EQ(Next(), (Message {UM_UDP_TIMEOUT, 2, 0}));
    EXPECT_FALSE(engine->IsLoggedIn());
}

TEST_F(Vlan, ForeignDeviceAfterLoginAndSessionPort)
{
    // AP-2's discovery reply comes late, after the login to AP-1. AP-1 names port 5440 for the
    // session; its GetConfig is answered only when the request comes to that port.
    ASSERT_TRUE(
        Simulator(0,
                  {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s, u"--port-reply"_s,
                   u"5440"_s, u"--ssid"_s, u"office"_s, u"--channel"_s, u"11"_s}));
    ASSERT_TRUE(
        Simulator(1, {u"--mac"_s, u"00:AA:BB:CC:DD:02"_s, u"--delay"_s, u"discover:1500"_s}));
    // The 400 ms discovery ends before AP-2's 1500 ms delay, so AP-2's reply lands after the login
    // and is rejected by address.
    ASSERT_EQ(Discover(400).size(), 1u);
    LogIn(ApA);
    EXPECT_TRUE(engine->IsLoggedIn());
    // The port named by AP-1 in its login reply replaces the default port for the rest of the
    // session.
    EXPECT_EQ(engine->DevicePort(), 5440);
    EXPECT_EQ(engine->DeviceMac(), ApA);
    ASSERT_TRUE(WaitLogged("TFormUDP::ProcRecvData() FAIL destination address doesn't match"));

    engine->SendGetConfig(5000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 6, 1}));
    EXPECT_STREQ(GlobalVar.currentConfig.wl.ssid, "office");
    EXPECT_EQ(GlobalVar.currentConfig.wl.stdChannel, 11);

    // A new discovery hears every device again.
    const std::vector<DeviceEntry> again = Discover(3500);
    EXPECT_EQ(again.size(), 2u);
}

TEST_F(Vlan, SettingsAreAppliedAndReadBack)
{
    ASSERT_TRUE(Simulator(0, {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    std::strcpy(wl.ssid, "garden");
    wl.stdChannel = 3;
    wl.securityMode = 2;
    wl.wpaMode = 1;
    wl.wpaCipher = 1;
    std::strcpy(wl.wpaPsk, "correct horse");
    engine->SendWlSetting(5000);
    // Each request posts its own code in the reply: SendWlSetting 5, SendIPSetting 4,
    // SendGetConfig 6, each with result 1 when applied.
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 5, 1}));
    LanConfig &lan = GlobalVar.pendingConfig.lan;
    lan.ipMode = 0;
    lan.lanIp = 0xC0A80A02;
    lan.lanNetmask = 0xFFFFFF00;
    lan.lanGateway = 0xC0A80A01;
    engine->SendIPSetting(5000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 4, 1}));
    engine->SendGetConfig(5000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 6, 1}));
    const DeviceConfig &now = GlobalVar.currentConfig;
    EXPECT_STREQ(now.wl.ssid, "garden");
    EXPECT_EQ(now.wl.stdChannel, 3);
    EXPECT_EQ(now.wl.securityMode, 2);
    EXPECT_EQ(now.wl.wpaMode, 1);
    EXPECT_EQ(now.wl.wpaCipher, 1);
    EXPECT_EQ(now.lan.ipMode, 0);
    EXPECT_EQ(now.lan.lanIp, 0xC0A80A02u);
    EXPECT_EQ(now.lan.lanGateway, 0xC0A80A01u);
}

TEST_F(Vlan, SetReplyIsMatchedByPendingCode)
{
    // The IP setting's reply (result 0) comes late, while a wireless setting waits whose own
    // request the device loses: the engine takes it as the wireless setting's reply.
    ASSERT_TRUE(Simulator(0,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s,
                           u"--delay"_s, u"set-ip:600"_s, u"--result-zero"_s, u"set-ip"_s,
                           u"--drop"_s, u"set-wireless"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    engine->SendIPSetting(32000);
    engine->SendWlSetting(90000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 5, 0}));
    // State 0 means nothing is left pending, just as after the timeout in
    // RequestWithoutReplyEndsByTimeOut.
    EXPECT_EQ(engine->State(), 0);
}

TEST_F(Vlan, ConnectTimeOutEventClearsTheLogin)
{
    ASSERT_TRUE(Simulator(0,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s,
                           u"--connect-timeout-after"_s, u"300"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    EXPECT_TRUE(engine->IsLoggedIn());
    ASSERT_TRUE(WaitUntil([&] { return !engine->IsLoggedIn(); }, 15000));
    EXPECT_EQ(Count("  TLVTYPE_OTHER_CONNECTTIMEOUT"), 1u);
    // The event clears the login without posting any message to the recorder.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(Vlan, RequestWithoutReplyEndsByTimeOut)
{
    ASSERT_TRUE(Simulator(0,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s,
                           u"--drop"_s, u"getconfig"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    engine->SendGetConfig(500);
    EXPECT_EQ(Next(), (Message {UM_UDP_TIMEOUT, 6, 0}));
    // The timeout passes through TimerWaitTimer exactly once, logged with code 6.
    EXPECT_EQ(Count("TFormUDP::TimerWaitTimer() 6"), 1u);
    EXPECT_EQ(engine->State(), 0);
}

TEST_F(Vlan, WpsStatusEvents)
{
    ASSERT_TRUE(Simulator(0,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s,
                           u"--wps-script"_s, u"3@0,34@300"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    engine->SendWPSPBC(10000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 7, 1}));
    // Both UM_UDP_EVENT messages carry 150 and then the numbers from --wps-script, in the script's
    // order.
    EXPECT_EQ(Next(), (Message {UM_UDP_EVENT, 150, 3}));
    EXPECT_EQ(Next(), (Message {UM_UDP_EVENT, 150, 34}));
}

TEST_F(Vlan, OwnBroadcastsHeardBackAreRejected)
{
    // The device names the wizard's own port for the session: every later request, broadcast
    // to 255.255.255.255:5433, comes back to the engine's own sockets.
    ASSERT_TRUE(Simulator(0,
                          {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s,
                           u"--port-reply"_s, u"5433"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    EXPECT_EQ(engine->DevicePort(), 5433);
    // Cleared so that the rejections counted below come only from the GetConfig exchange.
    log.clear();
    engine->SendGetConfig(5000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 6, 1}));
    ASSERT_TRUE(WaitLogged("TFormUDP::ProcRecvData() FAIL received a request", 2));
}

TEST_F(Vlan, JunkFloodIsSurvived)
{
    ASSERT_TRUE(
        Simulator(0,
                  {u"--mac"_s, u"00:AA:BB:CC:DD:01"_s, u"--password"_s, u"pw"_s, u"--flood-rate"_s,
                   u"5000"_s, u"--flood"_s, u"200"_s, u"--flood-on"_s, u"login"_s}));
    ASSERT_EQ(Discover(800).size(), 1u);
    LogIn(ApA);
    engine->SendGetConfig(10000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 6, 1}));
    // A ReadCount above 1000 shows the flood reached the engine before the next request. The WPS
    // PIN request is still answered with code 8, the junk is dropped with length failures, and the
    // login survives.
    ASSERT_TRUE(WaitUntil([&] { return engine->ReadCount() > 1000; }, 20000));
    engine->SendWPSPIN(10000);
    EXPECT_EQ(Next(), (Message {UM_UDP_REPLY, 8, 1}));
    EXPECT_GT(Count("TFormUDP::ProcRecvData() FAIL length"), 0u);
    EXPECT_TRUE(engine->IsLoggedIn());
}

// ---- The engine's datagrams on the wire, against bytes worked out by hand. -----------------

struct Captured {
    // The sender as "IP:PORT" text, and the datagram's bytes.
    std::string from;
    Bytes bytes;
};

// Re-parses all of the listener's output on each call, so it returns every datagram captured so
// far. The ready line and any line without a space are skipped.
std::vector<Captured> Datagrams(const LanProcess &listener)
{
    std::vector<Captured> list;
    for (const std::string &line : listener.Lines()) {
        const size_t blank = line.find(' ');
        if (line == "ready" || blank == std::string::npos)
            continue;
        list.push_back({line.substr(0, blank), Hex(line.substr(blank + 1))});
    }
    return list;
}

// The plain header of each request: a fixed nine-byte prefix, the sending adapter's MAC, then the
// three given bytes, 9 + 6 + 3 = 18 bytes in all.
Bytes Header(const Mac &mac, const char *opcodeAndLength)
{
    Bytes header = Hex("53 57 50 31 32 33 34 35 02");
    header.insert(header.end(), mac.begin(), mac.end());
    return header + Hex(opcodeAndLength);
}

TEST_F(Vlan, RequestsOnTheWireMatchHandWorkedBytes)
{
    LanProcess *lan0 = Listener(0, 5432);
    LanProcess *lan1 = Listener(1, 5432);
    ASSERT_TRUE(lan0 && lan1);
    GlobalVar.password = QStringLiteral("wire-pw");
    // No device answers, yet each later request still goes out and is captured on both LANs.
    EXPECT_TRUE(Discover(200).empty());
    engine->SendLogin(0);
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    std::strcpy(wl.ssid, "Net");
    wl.stdChannel = 6;
    wl.extChannel = 1;
    wl.securityMode = 2;
    wl.wpaMode = 1;
    wl.wpaCipher = 1;
    std::strcpy(wl.wpaPsk, "passphrase1");
    engine->SendWlSetting(0);
    GlobalVar.password.clear(); // the default key
    engine->SendGetConfig(0);
    // Four datagrams per LAN: discovery, login, wireless setting and GetConfig.
    ASSERT_TRUE(WaitUntil(
        [&] { return Datagrams(*lan0).size() >= 4 && Datagrams(*lan1).size() >= 4; }, 15000));

    const Bytes login = Hex("02 06 00 AA BB CC DD 01 90 5B") + Text(LoginPhrase());
    const Bytes wireless = Hex("50 03") + Text("Net")
        + Hex("53 01 06 52 01 01 60 01 02 68 01 01"
              "69 01 01 6A 0B")
        + Text("passphrase1");
    const Bytes getConfig = Hex("93 01 00");
    for (const auto &[listener, mac, from] :
         {std::tuple {lan0, Qrx0, "10.77.0.1:5433"}, std::tuple {lan1, Qrx1, "10.77.1.1:5433"}}) {
        const std::vector<Captured> got = Datagrams(*listener);
        // Exactly four, so any retry or extra datagram fails the test.
        ASSERT_EQ(got.size(), 4u);
        for (const Captured &c : got)
            EXPECT_EQ(c.from, from);
        // The discovery carries only the header and is not enciphered.
        EXPECT_EQ(got[0].bytes, Header(mac, "00 00 00"));
        // Payloads on the wire are enciphered; undo it with the tests' own RC4.
        auto plain = [](Bytes bytes, const std::string &key) {
            // Deciphering starts at byte 18, right after the header built by Header, which stays
            // plain.
            Rc4(key, bytes.data() + 18, bytes.size() - 18);
            return bytes;
        };
        // Login and the wireless setting are enciphered under the password set before they were
        // sent; GetConfig was sent after the password was cleared.
        EXPECT_EQ(plain(got[1].bytes, "wire-pw"), Header(mac, "01 00 65") + login);
        EXPECT_EQ(plain(got[2].bytes, "wire-pw"), Header(mac, "04 00 21") + wireless);
        EXPECT_EQ(plain(got[3].bytes, ""), Header(mac, "03 00 03") + getConfig);
        // And enciphered, it is not the plain text.
        EXPECT_NE(Bytes(got[1].bytes.begin() + 18, got[1].bytes.end()), login);
    }
}

} // namespace

// The same binary is both the test runner and, given exactly --capture IFACE PORT, the capture
// listener that Listener starts in a LAN's namespace. That branch runs before QCoreApplication and
// gtest are set up.
int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--capture") == 0)
        return Capture(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
