#pragma once

#include "app/DeviceRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class QSocketNotifier;

// One UDP socket of the wizard, serving one local adapter: broadcast allowed, bound to port
// 5433, with a raised receive queue. When datagrams can be read, the object tells its notify
// target synchronously (SendMessage with first parameter 1 and second parameter this object)
// once per datagram, up to ReadBatchSize in a row: the target reads each with RecvFrom before
// the next notice comes; then the event loop runs and notifies again while more remain.
//
// Linux does not hand a datagram sent to 255.255.255.255 to a socket bound to a unicast
// address, and access points may answer by broadcast. So when the adapter's interface name is
// known (ifaceName), the socket is tied to that interface (SO_BINDTODEVICE) and bound to
// 0.0.0.0:port; it then hears unicast and broadcast replies arriving on that adapter only, and
// its limited broadcasts leave through that adapter. Another program's socket on the adapter's
// address or on 0.0.0.0 with the same port still makes the bind fail (no address sharing).
// ipText keeps the adapter's address: it is what the device list and the engine report as
// the local address. Without ifaceName the socket is bound to ipText itself.
class CDebug;

class CUDPSocket : public QObject {
    Q_OBJECT
public:
    explicit CUDPSocket(QObject *parent = nullptr);
    ~CUDPSocket() override;

    // Creates the socket (broadcast on, tied to ifaceName when set, bound), remembers the
    // notify target and message. False when any step fails; lastError then says which.
    bool Open(QObject *notifyWindow, uint32_t notifyMessage);
    void Close();
    bool IsOpen() const { return socket >= 0; }

    // One datagram to address:port; false when no socket is open or the send reports an error.
    bool SendTo(const void *data, int length, uint16_t port, const QString &address);
    // One datagram into the buffer: its size, 0 when no socket is open, -1 on an error
    // (nothing was waiting, or the receive failed). port and address name the sender.
    int RecvFrom(void *buffer, int bufferSize, uint16_t &port, QString &address);

    // The readiness handler: logs "CUDPSocket::OnUMSocket(%s) %x %x" and, for a read event
    // (low 16 bits == ReadEvent) of this object's own socket, sends notifyMessage to
    // notifyWindow. Other handles and events are logged only.
    void OnUMSocket(intptr_t handle, uint32_t eventWord);
    static constexpr uint32_t ReadEvent = 1;
    static constexpr int ReadBatchSize = 64;
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024; // asked for; the kernel caps it
    // The receive queue the kernel granted, in bytes (0 when no socket is open).
    int ReceiveBufferSize() const;
    // Datagrams taken from this socket since it was opened.
    uint64_t Received() const { return received; }

    int socket = -1; // native descriptor, -1 when none is open
    QPointer<QObject> notifyWindow;
    uint32_t notifyMessage = 0;
    MacAddr mac {}; // the adapter's MAC; goes into the header of requests sent through here
    QString ipText; // local IPv4 address, dotted; empty means any address
    QString maskText; // its netmask, dotted
    uint16_t port = 0; // local port; 0 means any
    QString ifaceName; // the adapter's interface; empty: bind to ipText only
    // Tied to ifaceName but bound to ipText: the fallback when the port is taken on another
    // address of the interface (broadcast answers are then not heard on this socket).
    bool bindToAddress = false;
    CDebug *log = nullptr; // the engine's trace; null: none
    QString lastError; // why Open failed, for reports
    bool portTaken = false; // Open failed because another socket holds the port

private:
    void ReadBatch();

    std::unique_ptr<QSocketNotifier> notifier; // readiness of the open descriptor
    uint64_t received = 0; // datagrams taken by RecvFrom
};
