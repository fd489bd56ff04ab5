// The whole receive path of the protocol engine: header checks, decipher, the TLV walk and
// every reader, in each state the engine can wait in. An input is a run of records:
//   mode (1 byte): low 4 bits the request the engine waits for (0 none, 1 discover, 2 login,
//                  3 logout, 4 configuration, 5 address, 6 wireless, 7 push button, 8 PIN);
//                  bit 4: the record's payload is plain and is enciphered with the device
//                  password before it arrives (so the TLVs themselves are explored)
//                  bit 5: the log is watched while the record arrives, so the readers note what
//                  they meet and the engine writes its lines from that
//   length (2 bytes, big-endian), then the datagram.
// After each record, what the engine stored is checked: every text field ends within its
// field, the channel list within its 256 bytes, and the device list grows by at most the one
// device that answered, never listing one twice. Inputs are read up to 64 records.

#include "FuzzInput.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "protocol/CIPHelp.h"
#include "protocol/Datagram.h"
#include "protocol/UFormUDP.h"
#include "protocol/UFormUDPProbe.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const MacAddr OwnMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// Receives the engine's messages; they are only delivered, not judged.
class Sink : public QObject {
public:
    bool event(QEvent *) override { return true; }
};

template<size_t N> void CheckEnds(const char (&field)[N])
{
    if (!std::memchr(field, 0, N))
        std::abort();
}

// What the engine stored after one more datagram; devices holds the list as it was before it.
void CheckStored(const std::vector<DeviceEntry> &before, const std::vector<DeviceEntry> &devices)
{
    // The list only grows, by at most the one device that answered, and never twice the same.
    if (devices.size() < before.size() || devices.size() > before.size() + 1)
        std::abort();
    if (devices.size() > before.size()) {
        const DeviceEntry &added = devices.back();
        CheckEnds(added.name);
        for (const DeviceEntry &known : before) {
            if (known.mac == added.mac)
                std::abort();
        }
    }
    const WlConfig &wl = GlobalVar.currentConfig.wl;
    CheckEnds(wl.ssid);
    CheckEnds(wl.wepKey);
    CheckEnds(wl.wpaPsk);
    if (!std::memchr(wl.channelList, 0, sizeof wl.channelList))
        std::abort();
}

void Wait(TFormUDP &engine, int request)
{
    constexpr int Long = 60000; // never runs out: no event loop turns here
    switch (request) {
    case 1:
        engine.SendDiscover(Long, false);
        break;
    case 2:
        engine.SendLogin(Long);
        break;
    case 3:
        engine.SendLogout(Long);
        break;
    case 4:
        engine.SendGetConfig(Long);
        break;
    case 5:
        engine.SendIPSetting(Long);
        break;
    case 6:
        engine.SendWlSetting(Long);
        break;
    case 7:
        engine.SendWPSPBC(Long);
        break;
    case 8:
        engine.SendWPSPIN(Long);
        break;
    default:
        break; // the engine waits for nothing
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    GlobalVar.password = QStringLiteral("fuzzkey");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Sink sink;
    CEngineEnv env;
    env.settings = &GlobalVar;
    // One adapter of our own, never opened: nothing is sent anywhere.
    env.adapters = [] {
        AdapterInfo adapter;
        adapter.index = 2;
        adapter.name = QStringLiteral("fuzz0");
        adapter.mac = OwnMac;
        adapter.addresses.push_back({QStringLiteral("10.0.0.2"), QStringLiteral("255.255.255.0")});
        return std::vector<AdapterInfo> {adapter};
    };
    env.log = &DebugLog;
    env.target = &sink;
    TFormUDP engine(env);
    auto socket = std::make_unique<CUDPSocket>();
    socket->mac = OwnMac;
    socket->ipText = QStringLiteral("10.0.0.2");
    socket->maskText = QStringLiteral("255.255.255.0");
    CUDPSocket *own = socket.get();
    TFormUDPProbe::AddSocket(engine, std::move(socket));
    GlobalVar.currentConfig = DeviceConfig {};
    GlobalVar.selectedDevice = DeviceEntry {};

    fuzz::Input input(data, size);
    std::vector<DeviceEntry> devices;
    // A session of up to 64 datagrams: longer ones find nothing new and only cost time.
    for (int record = 0; record < 64 && !input.Empty(); ++record) {
        const uint8_t mode = input.Byte();
        std::vector<uint8_t> datagram = input.Bytes(input.Word());
        Wait(engine, mode & 0x0F);
        if ((mode & 0x10) && datagram.size() > static_cast<size_t>(Wire::HeaderSize))
            CipherPayload(datagram.data(), datagram.size(), GlobalVar.PasswordKey());
        if (mode & 0x20)
            SetDebugObserver([](const QByteArray &) {});
        TFormUDPProbe::ProcRecvData(engine, datagram.data(), static_cast<int>(datagram.size()), own,
                                    5432, QStringLiteral("10.0.0.9"));
        SetDebugObserver({});
        QCoreApplication::sendPostedEvents(&sink);
        std::vector<DeviceEntry> before = std::move(devices);
        devices.clear();
        engine.GetDeviceList(devices);
        CheckStored(before, devices);
        // The next login goes to the device that answered last, as a page would choose it.
        if (!devices.empty())
            GlobalVar.selectedDevice = devices.back();
    }
    // Whatever else was posted (timers' and objects' own events) is delivered now, so that
    // nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
