#pragma once

#include "tools/apsim/ApDevice.h"
#include "tools/apsim/ApOptions.h"

#include <QHostAddress>
#include <QObject>
#include <QRandomGenerator>
#include <map>
#include <memory>
#include <vector>

class QTimer;
class QUdpSocket;

// The simulator's runtime: the UDP sockets (one per port in use, shared by every simulated
// device in the process), the delays and timers that the devices ask for, and the junk
// flood. Replies go by unicast to the sender, or by broadcast to the client port through
// the interface where the request arrived when the device answers by broadcast.
class CApSimulator : public QObject {
    Q_OBJECT
public:
    explicit CApSimulator(ApSimOptions options, QObject *parent = nullptr);
    ~CApSimulator() override;

    // Binds every port; false with a one-line reason.
    bool Start(QString &error);
    // "ready: AP-1 00:AA:BB:CC:DD:01 on 0.0.0.0:5432, ..." once started.
    QString ReadyLine() const;

    const CApDevice &DeviceAt(size_t index) const { return *devices[index].core; }
    size_t DeviceCount() const { return devices.size(); }

private:
    struct Peer {
        QHostAddress address;
        uint16_t port = 0;
        int interfaceIndex = 0;
    };
    struct SimDevice {
        std::unique_ptr<CApDevice> core;
        std::map<MacAddr, Peer> peers; // where each client was last heard from
        Peer lastPeer;
        MacAddr lastClient {};
        bool hasPeer = false;
        QTimer *floodTimer = nullptr;
        double floodDue = 0;
        uint64_t junkSent = 0;
    };

    void Read(QUdpSocket *socket, uint16_t localPort);
    void Send(QUdpSocket *socket, const SimDevice &device, const QByteArray &datagram,
              const Peer &to);
    void SendJunk(SimDevice &device, const MacAddr &client, const Peer &to, int count);
    void StartTimer(size_t index, const ApTimer &timer);
    void Log(const SimDevice &device, const QString &text) const;

    ApSimOptions options;
    std::vector<SimDevice> devices;
    std::map<uint16_t, QUdpSocket *> sockets; // by local port, owned as children
    QRandomGenerator random;
};
