/*
 * Runs the simulated devices over UDP. Start binds one shared socket for each distinct listen or
 * reply port across all devices. Each socket's readyRead drives Read, which offers every datagram
 * to each device on that port. The device's outcome drives the rest: replies go out at once or
 * after a delay through Send, timers go through StartTimer, and junk goes through SendJunk, either
 * as a burst or as a steady flood. Per-device state lives in SimDevice, and queued lambdas reach
 * it by index into devices rather than by reference.
 */
#include "tools/apsim/ApSimulator.h"

#include "app/utility.h"
#include "tools/apsim/ApJunk.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <cstdio>

// The junk generator is seeded from options.seed after options is built, because options is
// declared before random.
CApSimulator::CApSimulator(ApSimOptions o, QObject *parent)
    : QObject(parent), options(std::move(o)), random(options.seed)
{
    for (const ApDeviceOptions &d : options.devices) {
        SimDevice device;
        device.core = std::make_unique<CApDevice>(d);
        devices.push_back(std::move(device));
    }
}

CApSimulator::~CApSimulator() = default;

bool CApSimulator::Start(QString &error)
{
    // Keeps each port once. Two devices on one port share a socket, and a device whose listen and
    // reply ports are equal adds a single port.
    std::vector<uint16_t> ports;
    for (const SimDevice &d : devices) {
        for (uint16_t p : {d.core->Options().listenPort, d.core->Options().replyPort}) {
            if (std::find(ports.begin(), ports.end(), p) == ports.end())
                ports.push_back(p);
        }
    }
    for (uint16_t port : ports) {
        // If a bind fails, the sockets made so far stay as children of this object, and Start
        // returns false at once.
        auto *socket = new QUdpSocket(this);
        // Shared, so that several simulator processes can serve one LAN side by side.
        if (!socket->bind(options.bind, port,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            error = QStringLiteral("cannot bind %1:%2: %3")
                        .arg(options.bind.toString())
                        .arg(port)
                        .arg(socket->errorString());
            return false;
        }
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(1 << 20));
        // The port is captured so that Read knows which local port a datagram arrived on, and that
        // decides which devices hear it.
        connect(socket, &QUdpSocket::readyRead, this, [this, socket, port] { Read(socket, port); });
        // SendJunk and StartTimer look up the listen port's socket in this map.
        sockets[port] = socket;
    }
    return true;
}

QString CApSimulator::ReadyLine() const
{
    QStringList parts;
    for (const SimDevice &d : devices) {
        const ApDeviceOptions &o = d.core->Options();
        QString part
            = QStringLiteral("%1 %2 on %3:%4")
                  .arg(QString::fromUtf8(o.name), MacToText(o.mac), options.bind.toString())
                  .arg(o.listenPort);
        // The session port is named only when it differs from the listen port.
        if (o.replyPort != o.listenPort)
            part += QStringLiteral(" (session port %1)").arg(o.replyPort);
        parts << part;
    }
    return QStringLiteral("ready: ") + parts.join(QStringLiteral(", "));
}

void CApSimulator::Log(const SimDevice &device, const QString &text) const
{
    if (!options.verbose)
        return;
    // Each line is flushed at once, so whoever reads stderr sees it without waiting for a buffer
    // to fill.
    const QByteArray line = QStringLiteral("apsim %1: %2\n")
                                .arg(QString::fromUtf8(device.core->Options().name), text)
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

void CApSimulator::Read(QUdpSocket *socket, uint16_t localPort)
{
    // One readyRead can stand for several datagrams, so the queue is drained here.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(65536);
        if (!datagram.isValid())
            continue;
        const QByteArray data = datagram.data();
        // The interface index is kept so that Send can broadcast a reply out of the interface the
        // request came in on.
        Peer from {datagram.senderAddress(), static_cast<uint16_t>(datagram.senderPort()),
                   int(datagram.interfaceIndex())};
        // A datagram is offered to every device whose listen or reply port is this one, so one
        // broadcast can be handled by several devices.
        for (size_t i = 0; i < devices.size(); ++i) {
            SimDevice &device = devices[i];
            const ApDeviceOptions &o = device.core->Options();
            if (localPort != o.listenPort && localPort != o.replyPort)
                continue;
            ApOutcome out = device.core->Handle(reinterpret_cast<const uint8_t *>(data.constData()),
                                                size_t(data.size()), localPort);
            // Every datagram heard is logged with the opcode its header carries, whatever the
            // device made of it: what a client sent can be told from this log alone. (Only
            // formatted when there is a log: every device hears every broadcast.)
            if (options.verbose)
                Log(device,
                    QStringLiteral("<- %1:%2 on port %3 from %4, opcode %5, %6 bytes: %7")
                        .arg(from.address.toString())
                        .arg(from.port)
                        .arg(localPort)
                        .arg(MacToText(out.client))
                        .arg(out.framed ? QString::number(out.opcode) : QStringLiteral("none"))
                        .arg(data.size())
                        .arg(out.note));
            // Only handled datagrams record the sender and drive replies, timers and junk.
            if (!out.handled)
                continue;
            // peers is keyed by client MAC for StartTimer, which looks it up when a timer fires.
            // lastPeer and lastClient are where the flood goes.
            device.peers[out.client] = from;
            device.lastPeer = from;
            device.lastClient = out.client;
            // The flood timer is made once, on the first handled datagram. Every 10 ms it adds
            // floodRate/100 to floodDue, sends the whole part and carries the fraction. floodRate
            // is therefore in datagrams per second: 250 gives 2.5 per tick, so ticks send 2, 3, 2,
            // 3 and so on.
            if (!device.hasPeer && o.floodRate > 0) {
                device.floodTimer = new QTimer(this);
                device.floodTimer->setInterval(10);
                connect(device.floodTimer, &QTimer::timeout, this, [this, i] {
                    SimDevice &d = devices[i];
                    d.floodDue += d.core->Options().floodRate / 100.0;
                    const int n = int(d.floodDue);
                    d.floodDue -= n;
                    SendJunk(d, d.lastClient, d.lastPeer, n);
                });
                device.floodTimer->start();
            }
            device.hasPeer = true;

            // If the socket is destroyed before a delayed reply is due, the QPointer goes null and
            // that reply is dropped.
            QPointer<QUdpSocket> via(socket);
            for (const ApReply &reply : out.replies) {
                if (reply.delayMs <= 0) {
                    Send(socket, device, reply.datagram, from);
                    continue;
                }
                // The reply and the peer are copied into the lambda, so the reply still goes to
                // this sender even if the device hears another client before the delay ends.
                QTimer::singleShot(reply.delayMs, this, [this, via, i, reply, from] {
                    if (via)
                        Send(via, devices[i], reply.datagram, from);
                });
            }
            for (const ApTimer &timer : out.timers)
                StartTimer(i, timer);
            // A burst asked for by this datagram goes to this client's sender at once, apart from
            // any flood.
            if (out.flood > 0)
                SendJunk(device, out.client, from, out.flood);
        }
    }
}

void CApSimulator::Send(QUdpSocket *socket, const SimDevice &device, const QByteArray &datagram,
                        const Peer &to)
{
    qint64 sent;
    QString where;
    if (device.core->Options().replyBroadcast) {
        // Out through the interface where the client was heard: a socket on 0.0.0.0 has no
        // route for 255.255.255.255 of its own.
        QNetworkDatagram d(datagram, QHostAddress(QHostAddress::Broadcast), options.clientPort);
        // An index of 0 means the arrival interface is unknown, so the system picks the route.
        if (to.interfaceIndex > 0)
            d.setInterfaceIndex(uint(to.interfaceIndex));
        sent = socket->writeDatagram(d);
        where = QStringLiteral("255.255.255.255:%1").arg(options.clientPort);
    } else {
        sent = socket->writeDatagram(datagram, to.address, to.port);
        where = QStringLiteral("%1:%2").arg(to.address.toString()).arg(to.port);
    }
    // Byte 15 is logged as the opcode, the same header position Read reports. A datagram of 15
    // bytes or fewer logs 0.
    const uint8_t opcode = datagram.size() > 15 ? uint8_t(datagram[15]) : 0;
    if (sent < 0)
        Log(device,
            QStringLiteral("-> %1 opcode %2: send failed: %3")
                .arg(where)
                .arg(opcode)
                .arg(socket->errorString()));
    else
        Log(device,
            QStringLiteral("-> %1 opcode %2, %3 bytes")
                .arg(where)
                .arg(opcode)
                .arg(datagram.size()));
}

void CApSimulator::SendJunk(SimDevice &device, const MacAddr &client, const Peer &to, int count)
{
    // Junk always goes out through the listen port's socket. Nothing is sent when that port has no
    // socket or count is not positive.
    auto it = sockets.find(device.core->Options().listenPort);
    if (it == sockets.end() || count <= 0)
        return;
    const ApDeviceOptions &o = device.core->Options();
    for (int n = 0; n < count; ++n) {
        // junkSent carries on across bursts and flood ticks, so the kinds go round in turn over
        // everything a device sends.
        const int kind = int(device.junkSent++ % ApJunkKinds);
        const QByteArray junk = ApJunkDatagram(kind, o.mac, client, o.password, random);
        it->second->writeDatagram(junk, to.address, to.port);
    }
    // Nothing is logged while a flood timer exists, so 10 ms ticks do not fill the log; bursts
    // then go unlogged as well.
    if (!device.floodTimer)
        Log(device,
            QStringLiteral("-> %1:%2 %3 junk datagrams")
                .arg(to.address.toString())
                .arg(to.port)
                .arg(count));
}

void CApSimulator::StartTimer(size_t index, const ApTimer &timer)
{
    // The timer is copied into the lambda. The event goes to wherever its client was last heard
    // when the timer fires, not when it was set. It is dropped when it is empty, when that client
    // was never recorded, or when the listen port has no socket.
    QTimer::singleShot(timer.delayMs, this, [this, index, timer] {
        SimDevice &device = devices[index];
        QString note;
        const QByteArray event = device.core->Fire(timer, note);
        Log(device, QStringLiteral("timer for %1: %2").arg(MacToText(timer.client), note));
        auto peer = device.peers.find(timer.client);
        auto socket = sockets.find(device.core->Options().listenPort);
        if (event.isEmpty() || peer == device.peers.end() || socket == sockets.end())
            return;
        Send(socket->second, device, event, peer->second);
    });
}
