#include "protocol/CUDPSocket.h"

#include "app/Debug.h"
#include "app/Messages.h"
#include "app/utility.h"

#include <QSocketNotifier>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CUDPSocket::CUDPSocket(QObject *parent) : QObject(parent) { }

CUDPSocket::~CUDPSocket()
{
    Close();
}

namespace {
QString ErrnoText(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step),
                                        QString::fromLocal8Bit(strerror(errno)));
}
} // namespace

bool CUDPSocket::Open(QObject *notifyTarget, uint32_t message)
{
    Close();
    lastError.clear();
    portTaken = false;
    notifyWindow = notifyTarget;
    notifyMessage = message;

    // The native steps are ours, so that the options are set before the bind: Qt would
    // otherwise share the address or bind before the interface is chosen.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        lastError = ErrnoText("socket");
        return false;
    }
    auto fail = [&](const char *step) {
        lastError = ErrnoText(step);
        ::close(fd);
        return false;
    };
    const int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
        return fail("SO_BROADCAST");
    const bool tiedToDevice = !ifaceName.isEmpty();
    if (tiedToDevice) {
        const QByteArray name = ifaceName.toLocal8Bit();
        if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name.constData(),
                         static_cast<socklen_t>(name.size()))
            != 0)
            return fail("SO_BINDTODEVICE");
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool ownAddress = !tiedToDevice || bindToAddress;
    if (ownAddress && !ipText.isEmpty()
        && ::inet_pton(AF_INET, ipText.toLatin1().constData(), &address.sin_addr) != 1) {
        errno = EINVAL;
        return fail("address");
    }
    // Many devices answer a discovery at the same moment: a receive queue as large as this
    // process may have holds them until they are read (the kernel caps the size asked for).
    const int bufferBytes = ReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufferBytes, sizeof bufferBytes) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        portTaken = errno == EADDRINUSE;
        return fail("bind");
    }
    sockaddr_in bound {};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundLength) == 0) {
        port = ntohs(bound.sin_port);
        // A socket tied to its interface is bound to 0.0.0.0; the adapter's address stays the
        // local address it stands for.
        if (ownAddress) {
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &bound.sin_addr, text, sizeof text))
                ipText = QString::fromLatin1(text);
        }
    }

    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    socket = fd;
    // Each readiness notice hands over a bounded batch of the datagrams waiting, one message
    // each, in arrival order; while more remain the event loop notifies again. So a burst of
    // answers is taken off the kernel queue before it overflows, and a flood cannot keep the
    // window from painting or the timers from running.
    connect(notifier.get(), &QSocketNotifier::activated, this, &CUDPSocket::ReadBatch);
    return true;
}

void CUDPSocket::Close()
{
    notifier.reset();
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

bool CUDPSocket::SendTo(const void *data, int length, uint16_t toPort, const QString &toAddress)
{
    if (socket < 0 || length < 0)
        return false;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    if (::inet_pton(AF_INET, toAddress.toLatin1().constData(), &to.sin_addr) != 1)
        return false;
    ssize_t sent;
    do
        sent = ::sendto(socket, data, static_cast<size_t>(length), 0,
                        reinterpret_cast<const sockaddr *>(&to), sizeof to);
    while (sent < 0 && errno == EINTR);
    return sent >= 0;
}

int CUDPSocket::RecvFrom(void *buffer, int bufferSize, uint16_t &fromPort, QString &fromAddress)
{
    if (socket < 0)
        return 0;
    sockaddr_in from {};
    socklen_t fromLength = sizeof from;
    ssize_t count;
    do
        count = ::recvfrom(socket, buffer, static_cast<size_t>(std::max(bufferSize, 0)), 0,
                           reinterpret_cast<sockaddr *>(&from), &fromLength);
    while (count < 0 && errno == EINTR);
    if (notifier && !notifier->isEnabled())
        notifier->setEnabled(true);
    if (count < 0)
        return -1;
    ++received;
    fromPort = ntohs(from.sin_port);
    char text[INET_ADDRSTRLEN] = {};
    fromAddress = ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)
        ? QString::fromLatin1(text)
        : QString();
    return static_cast<int>(count);
}

void CUDPSocket::OnUMSocket(intptr_t handle, uint32_t eventWord)
{
    if (log && log->Wanted())
        LogPrint(log, "CUDPSocket::OnUMSocket(%s) %x %x", MacToText(mac).toLatin1().constData(),
                 static_cast<unsigned>(handle), eventWord);
    if (handle == socket && socket >= 0 && (eventWord & 0xFFFF) == ReadEvent)
        SendMessage(notifyWindow, notifyMessage, 1, reinterpret_cast<intptr_t>(this));
}

void CUDPSocket::ReadBatch()
{
    QPointer<CUDPSocket> self(this);
    for (int i = 0; i < ReadBatchSize; ++i) {
        // Whether a datagram waits (an empty one counts), without taking it.
        char probe;
        if (!self || socket < 0
            || ::recv(socket, &probe, sizeof probe, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) < 0)
            return;
        const uint64_t before = received;
        OnUMSocket(socket, ReadEvent);
        if (!self)
            return;
        if (received == before) {
            // Nobody took it: no more notices until someone reads (RecvFrom), so that a
            // datagram left waiting cannot keep the event loop spinning.
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
    }
}

int CUDPSocket::ReceiveBufferSize() const
{
    int bytes = 0;
    socklen_t length = sizeof bytes;
    if (socket < 0 || ::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0)
        return 0;
    return bytes;
}
