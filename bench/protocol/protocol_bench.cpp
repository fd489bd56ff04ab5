// The protocol's costs.
//
//   bench_protocol [benchmark options]   per-datagram work: RC4, the checks, the TLV walk,
//                                        and the engine's whole receive path without sockets
//   scripts/netns bench_protocol --flood SECONDS [RATE] [--log]
//                                        the engine on a loopback socket while another thread
//                                        floods it with junk (as fast as it can, or RATE per
//                                        second), during a discovery: datagrams the engine
//                                        handled per second, datagrams lost, the event loop's
//                                        worst lateness meanwhile (a 1 ms timer's largest gap
//                                        beyond 1 ms), and whether one real device's answer,
//                                        sent halfway through, was heard. With --log the log
//                                        is on (a file in a scratch folder).

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "protocol/CIPHelp.h"
#include "protocol/Datagram.h"
#include "protocol/UFormUDP.h"
#include "protocol/UFormUDPProbe.h"
#include "protocol/rc4encry.h"

#include <benchmark/benchmark.h>
#ifdef QRX_BENCH_OPENSSL
#include <openssl/rc4.h>
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const MacAddr Device {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const MacAddr Own {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
const QByteArray Password("secret");

// A GetConfig reply as a device sends it (enciphered), 92 bytes like the simulator's.
QByteArray ConfigReply()
{
    QByteArray p;
    AppendTlvU8(p, Wire::IP_MODE, 0);
    AppendTlvU32(p, Wire::LAN_IP, 0xC0A801FE);
    AppendTlvU32(p, Wire::LAN_NETMASK, 0xFFFFFF00);
    AppendTlvU32(p, Wire::LAN_GATEWAY, 0xC0A80101);
    AppendTlv(p, Wire::WL_SSID, "wireless", 8);
    const uint8_t channels[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    AppendTlv(p, Wire::WL_CH_LIST, channels, sizeof channels);
    AppendTlvU8(p, Wire::WL_STD_CH, 6);
    AppendTlvU8(p, Wire::WL_SECURITY_MODE, 2);
    AppendTlvU8(p, Wire::WL_WPA_MODE, 2);
    AppendTlvU8(p, Wire::WL_WPA_CIPHER, 2);
    AppendTlvU32(p, Wire::WL_WPS_PIN, 12345670);
    QByteArray d = BuildDatagram(Device, Wire::OP_GETCONFIG, p);
    CipherPayload(d, Password);
    return d;
}

void BM_Rc4Payload(benchmark::State &state)
{
    QByteArray d = ConfigReply();
    for (auto _ : state) {
        CipherPayload(d, Password);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rc4Payload);

// One datagram's cipher work: a fresh key set-up, then 128 bytes, with keys of 5 and 16 bytes.
const uint8_t KeyBytes[] = "0123456789abcdef";

void BM_Rc4Datagram(benchmark::State &state)
{
    uint8_t buffer[128] = {};
    const auto keyLength = int32_t(state.range(0));
    for (auto _ : state) {
        Rc4State rc4;
        Rc4Setup(KeyBytes, keyLength, &rc4);
        Rc4Crypt(buffer, sizeof buffer, &rc4);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rc4Datagram)->Arg(5)->Arg(16);

// The same datagram as the engine enciphers it: Rc4Apply with the session's password.
void BM_Rc4DatagramApply(benchmark::State &state)
{
    uint8_t buffer[128] = {};
    const auto keyLength = int32_t(state.range(0));
    for (auto _ : state) {
        Rc4Apply(KeyBytes, keyLength, buffer, sizeof buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rc4DatagramApply)->Arg(5)->Arg(16);

#ifdef QRX_BENCH_OPENSSL
void BM_Rc4DatagramOpenSsl(benchmark::State &state)
{
    uint8_t buffer[128] = {};
    const auto keyLength = int(state.range(0));
    for (auto _ : state) {
        RC4_KEY rc4;
        RC4_set_key(&rc4, keyLength, KeyBytes);
        RC4(&rc4, sizeof buffer, buffer, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rc4DatagramOpenSsl)->Arg(5)->Arg(16);
#endif

// What the engine does with every reply, without the socket: the checks, RC4, the TLV walk.
void BM_CheckDecipherParse(benchmark::State &state)
{
    const QByteArray wire = ConfigReply();
    const std::vector<MacAddr> socketMacs {Own};
    DeviceConfig config;
    for (auto _ : state) {
        QByteArray d = wire;
        auto *data = reinterpret_cast<uint8_t *>(d.data());
        if (CheckDatagram(data, size_t(d.size()), socketMacs, Own, Device) != CheckResult::Ok)
            state.SkipWithError("check failed");
        CipherPayload(d, Password);
        ReadConfigReply(data + Wire::HeaderSize, size_t(d.size() - Wire::HeaderSize), config);
        benchmark::DoNotOptimize(config);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckDecipherParse);

void BM_BuildAndEncipherLogin(benchmark::State &state)
{
    for (auto _ : state) {
        QByteArray d = BuildLogin(Own, Device);
        CipherPayload(d, Password);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndEncipherLogin);

// The engine's ProcRecvData: a GetConfig reply while one is pending (range 0; re-arming the
// request is not timed), and junk that fails the first check (range 1).
void BM_EngineProcRecvData(benchmark::State &state)
{
    GlobalVar.password = QString::fromLatin1(Password);
    CEngineEnv env; // no adapter, no target
    env.settings = &GlobalVar;
    env.log = &DebugLog;
    TFormUDP engine(env);
    const bool reply = state.range(0) == 0;
    const QByteArray wire = reply ? ConfigReply() : QByteArray(12, '\x5A');
    for (auto _ : state) {
        if (reply) {
            state.PauseTiming();
            engine.SendGetConfig(60000); // no sockets: nothing is sent
            state.ResumeTiming();
        }
        QByteArray d = wire;
        TFormUDPProbe::ProcRecvData(engine, reinterpret_cast<uint8_t *>(d.data()), int(d.size()),
                                    nullptr, 5432, QStringLiteral("192.0.2.20"));
    }
    QCoreApplication::removePostedEvents(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineProcRecvData)->Arg(0)->Arg(1);

// ---- The flood ------------------------------------------------------------------------------

// Junk as a misbehaving network sends it: short random bytes, a datagram with a bad magic
// word, one of another device... and a large enciphered one with a meaningless opcode, which
// passes the checks and is deciphered and dumped.
std::vector<QByteArray> JunkSet()
{
    std::mt19937 random(7);
    std::vector<QByteArray> set;
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes(int(random() % 64), '\0');
        for (char &c : bytes)
            c = char(random());
        set.push_back(bytes);
    }
    QByteArray badMagic = BuildDatagram(Device, Wire::OP_SETCONFIG, QByteArray("\x91\x01\x01", 3));
    badMagic[7] = '6';
    set.push_back(badMagic);
    QByteArray big(1382, '\0');
    for (char &c : big)
        c = char(random());
    QByteArray meaningless = BuildDatagram(Device, 9, big);
    CipherPayload(meaningless, Password);
    set.push_back(meaningless);
    return set;
}

const MacAddr RealDevice {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x77};

int Flood(double seconds, double rate, bool log)
{
    if (qEnvironmentVariable("QRX_NETNS") != QLatin1String("1")) {
        std::fprintf(stderr, "bench_protocol --flood: run it inside scripts/netns\n");
        return 2;
    }
    AdapterInfo lo;
    lo.mac = Own;
    lo.addresses = {{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0")}};
    GlobalVar.password = QString::fromLatin1(Password);
    QTemporaryDir logDir;
    if (log) {
        // The log is on when a file named after the program lies beside it.
        QFile file(logDir.filePath(QStringLiteral("bench_protocol.Log")));
        if (!logDir.isValid() || !file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "bench_protocol --flood: cannot make a log file\n");
            return 1;
        }
        file.close();
        DebugLog.Reopen(logDir.filePath(QStringLiteral("bench_protocol")));
        if (!DebugLog.IsOn()) {
            std::fprintf(stderr, "bench_protocol --flood: the log did not open\n");
            return 1;
        }
    }
    CEngineEnv env;
    env.settings = &GlobalVar;
    env.adapters = [lo] { return std::vector<AdapterInfo> {lo}; };
    env.log = &DebugLog;
    TFormUDP engine(env);
    if (!TFormUDPProbe::OpenAdapters(engine)) {
        std::fprintf(stderr, "bench_protocol --flood: cannot open 127.0.0.1:5433\n");
        return 1;
    }
    // A discovery that outlasts the flood: every device's answer is taken.
    engine.SendDiscover(int(seconds * 1000) + 60000, false);

    std::atomic<bool> stop {false};
    std::atomic<uint64_t> sent {0};
    std::thread flooder([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(Wire::ClientPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::vector<QByteArray> junk = JunkSet();
        QByteArray answer;
        AppendTlv(answer, Wire::DEV_NAME, "real", 4);
        answer = BuildDatagram(RealDevice, Wire::OP_DISCOVER, answer);
        bool answered = false;
        const auto start = std::chrono::steady_clock::now();
        uint64_t n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            if (!answered
                && std::chrono::steady_clock::now() - start
                    >= std::chrono::duration<double>(seconds / 2)) {
                // One real device answers the discovery, once, in the middle of the flood.
                answered = ::sendto(fd, answer.constData(), size_t(answer.size()), 0,
                                    reinterpret_cast<const sockaddr *>(&to), sizeof to)
                    >= 0;
                if (answered)
                    sent.store(++n, std::memory_order_relaxed);
                continue;
            }
            if (rate > 0) {
                const double due
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                          .count()
                    * rate;
                if (double(n) >= due) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
            }
            const QByteArray &d = junk[n % junk.size()];
            if (::sendto(fd, d.constData(), size_t(d.size()), 0,
                         reinterpret_cast<const sockaddr *>(&to), sizeof to)
                >= 0)
                ++n;
            sent.store(n, std::memory_order_relaxed);
        }
        ::close(fd);
    });

    // The event loop's lateness: a 1 ms timer's largest gap beyond its interval.
    QElapsedTimer clock;
    qint64 last = -1, worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            worst = std::max(worst, now - last - 1000000);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    clock.start();
    tick.start(1);
    loop.exec();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    stop = true;
    flooder.join();

    const uint64_t handledDuring = engine.ReadCount();
    // What is still queued when the flood stops was sent during it: it is read before counting
    // (until 20 ms pass without a datagram).
    for (uint64_t before = ~uint64_t(0); before != engine.ReadCount();) {
        before = engine.ReadCount();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::vector<DeviceEntry> devices;
    engine.GetDeviceList(devices);
    const bool heard = std::any_of(devices.begin(), devices.end(),
                                   [](const DeviceEntry &e) { return e.mac == RealDevice; });
    const uint64_t handled = engine.ReadCount();
    std::printf("flood %.1f s, %s, log %s: sent %llu (%.0f/s), engine handled %llu (%.0f/s during "
                "the flood; %.1f %% of those sent), lost %llu, event loop worst lateness %.2f ms, "
                "real answer %s\n",
                elapsed, rate > 0 ? "paced" : "as fast as possible", log ? "on" : "off",
                static_cast<unsigned long long>(sent.load()), double(sent.load()) / elapsed,
                static_cast<unsigned long long>(handled), double(handledDuring) / elapsed,
                sent.load() ? 100.0 * double(handled) / double(sent.load()) : 0.0,
                static_cast<unsigned long long>(sent.load() > handled ? sent.load() - handled : 0),
                double(worst) / 1e6, heard ? "heard" : "NOT heard");
    return heard ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--flood") == 0) {
        double rate = 0;
        bool log = false;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--log") == 0)
                log = true;
            else
                rate = std::atof(argv[i]);
        }
        return Flood(std::atof(argv[2]), rate, log);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
