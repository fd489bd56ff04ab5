#include "protocol/UFormUDP.h"

#include "app/AddressText.h"
#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "protocol/CIPHelp.h"
#include "protocol/Datagram.h"
#include "protocol/PortHolders.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

TFormUDP *FormUDP = nullptr;

namespace {

constexpr MacAddr AnyDevice {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const QString BroadcastAddress = QStringLiteral("255.255.255.255");

bool Wanted(const CDebug *log)
{
    return log && log->Wanted();
}

} // namespace

TFormUDP::TFormUDP(const CEngineEnv &env, QObject *parent)
    : QObject(parent), TimerWait(new QTimer(this)), settings(env.settings), adapters(env.adapters),
      showMessage(env.message), log(env.log), messageTarget(env.target)
{
    setObjectName(QStringLiteral("FormUDP"));
    TimerWait->setObjectName(QStringLiteral("TimerWait"));
    TimerWait->setSingleShot(true);
    // A promised wait never ends early: a device answering late in the window is still heard.
    TimerWait->setTimerType(Qt::PreciseTimer);
    TimerWait->stop();
    connect(TimerWait, &QTimer::timeout, this, &TFormUDP::TimerWaitTimer);

    uint32_t address = 0, netmask = 0, gateway = 0;
    const std::vector<AdapterInfo> found = adapters ? adapters() : std::vector<AdapterInfo> {};
    if (!CIPHelp::FindAdapterIn(found, address, netmask, gateway, &clientMac)) {
        // No adapter to take a MAC from: six random bytes, seeded with the time.
        QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        for (uint8_t &byte : clientMac)
            byte = static_cast<uint8_t>(random.generate() % 256);
    }
    state = 0;
    loggedIn = false;
}

TFormUDP::~TFormUDP()
{
    CloseAdapters();
    devices.clear();
    if (FormUDP == this)
        FormUDP = nullptr;
}

// ---- Messages -------------------------------------------------------------------------------

QObject *TFormUDP::MessageTarget() const
{
    return messageTarget.data();
}

void TFormUDP::Post(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    PostMessage(MessageTarget(), msg, wParam, lParam);
}

bool TFormUDP::event(QEvent *e)
{
    if (const UMEvent *um = UMEvent::From(e)) {
        if (um->msg == UM_UDP_READ) {
            if (um->wParam == 1) {
                // Only a socket of our own list is read; anything else is a stray notice.
                auto *socket = reinterpret_cast<CUDPSocket *>(um->lParam);
                const bool ours
                    = std::any_of(sockets.begin(), sockets.end(),
                                  [socket](const auto &own) { return own.get() == socket; });
                if (ours)
                    UDPSocketRead(socket);
            }
            return true;
        }
    }
    return QObject::event(e);
}

// ---- Sockets --------------------------------------------------------------------------------

bool TFormUDP::OpenAdapters()
{
    lastProbe.clear();
    const std::vector<AdapterInfo> list = adapters ? adapters() : std::vector<AdapterInfo> {};
    if (list.empty())
        return false;
    bool opened = false;
    for (const AdapterInfo &adapter : list) {
        // When the port is taken on the interface as a whole, each further address is tried
        // on its own: a socket that misses broadcast answers beats no socket at all.
        bool interfaceTaken = false;
        for (const AdapterAddress &entry : adapter.addresses) {
            if (DottedValue(entry.ip) == 0)
                continue;
            LogPrint(log, "Addr=%s, IP=%s, Iface=%s", MacToText(adapter.mac).toLatin1().constData(),
                     entry.ip.toLatin1().constData(),
                     adapter.description.toLocal8Bit().constData());
            auto socket = std::make_unique<CUDPSocket>();
            socket->mac = adapter.mac;
            socket->ipText = entry.ip;
            socket->maskText = entry.mask;
            socket->port = Wire::ClientPort;
            socket->ifaceName = adapter.name;
            socket->bindToAddress = interfaceTaken;
            socket->log = log;
            AdapterProbe probe {adapter.name, adapter.mac, entry.ip, entry.mask, false, {}};
            if (socket->Open(this, UM_UDP_READ)) {
                probe.opened = true;
                lastProbe.push_back(probe);
                AddSocket(std::move(socket));
                opened = true;
                break; // one socket per adapter
            }
            probe.error = socket->lastError;
            probe.portTaken = socket->portTaken;
            lastProbe.push_back(probe);
            if (!adapter.name.isEmpty() && socket->lastError.startsWith(QLatin1String("bind")))
                interfaceTaken = true;
        }
    }
    return opened;
}

QString TFormUDP::OpenFailureText() const
{
    QString text = settings->MessageText(QStringLiteral("ER_Ethr_Interface"));
    const bool portTaken = std::any_of(lastProbe.begin(), lastProbe.end(),
                                       [](const AdapterProbe &p) { return p.portTaken; });
    if (!portTaken)
        return text;
    // Most often another copy of a setup tool, or qrx-cli, is searching at the same time.
    const QString port = QString::number(Wire::ClientPort);
    text += u'\n' + settings->MessageText(QStringLiteral("ER_PortInUse")).replace(u"%1"_s, port);
    const QStringList holders = UdpPortHolders(Wire::ClientPort);
    if (!holders.isEmpty())
        text += u' '
            + settings->MessageText(QStringLiteral("ER_PortInUseBy"))
                  .replace(u"%1"_s, holders.join(u", "_s));
    return text;
}

void TFormUDP::AddSocket(std::unique_ptr<CUDPSocket> socket)
{
    if (!socket)
        return;
    socket->setParent(nullptr); // owned by the list
    sockets.push_back(std::move(socket));
}

void TFormUDP::CloseAdapters()
{
    if (loggedIn)
        SendLogout(0);
    state = 0;
    loggedIn = false;
    TimerWait->stop();
    sockets.clear();
}

// ---- Requests -------------------------------------------------------------------------------

void TFormUDP::StartWait(int timeout)
{
    if (timeout > 0) {
        TimerWait->setInterval(timeout);
        TimerWait->start();
    } else {
        TimerWait->stop();
        if (state == REQ_LOGOUT)
            loggedIn = false;
        state = 0;
    }
}

void TFormUDP::LogHexDump(const uint8_t *data, int size, const QString &senderAddress,
                          uint16_t senderPort) const
{
    if (!Wanted(log))
        return;
    QByteArray lines = senderAddress.isEmpty() ? QByteArray("[Tx] size=") + QByteArray::number(size)
                                               : "[Rx] " + senderAddress.toLatin1() + ':'
            + QByteArray::number(senderPort) + " size=" + QByteArray::number(size);
    lines.reserve(lines.size() + size * 3 + size / 16 + 1);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < size; ++i) {
        if (i % 16 == 0)
            lines.append('\n');
        lines.append(digits[data[i] >> 4]);
        lines.append(digits[data[i] & 0xF]);
        lines.append(' ');
    }
    // One piece: the dump of a datagram is never interleaved with other lines.
    log->PrintBlock(lines);
}

void TFormUDP::SendDatagram(QByteArray datagram)
{
    if (datagram.size() < Wire::HeaderSize) {
        // The codec builds nothing for values the wire cannot carry; the request then ends by
        // time-out like one that nobody answered.
        LogPrint(log, "TFormUDP::SendDatagram() FAIL build");
        return;
    }
    LogHexDump(reinterpret_cast<const uint8_t *>(datagram.constData()),
               static_cast<int>(datagram.size()));
    // The payload is enciphered once; the MAC lies in the plain header and changes per copy.
    CipherPayload(datagram, settings->PasswordKey());
    for (const auto &socket : sockets) {
        SetHeaderMac(datagram, socket->mac);
        socket->SendTo(datagram.constData(), static_cast<int>(datagram.size()), devicePort,
                       BroadcastAddress);
    }
}

// Every request: it becomes the pending one, goes out on every socket, and its wait starts.
bool TFormUDP::Request(int code, QByteArray datagram, int timeout)
{
    state = code;
    SendDatagram(std::move(datagram));
    StartWait(timeout);
    return true;
}

bool TFormUDP::SendDiscover(int timeout, bool reopen)
{
    LogPrint(log, "TFormUDP::SendDiscover()");
    if (reopen) {
        CloseAdapters();
        devices.clear();
        // The ARP cache is not cleared: requests and replies travel as broadcasts and
        // datagrams to a device's address resolve afresh anyway.
        if (!OpenAdapters()) {
            LogPrint(log, "TFormUDP::SendDiscover() FAIL init interface");
            // A plain box: no icon, the message caption.
            if (showMessage)
                showMessage(OpenFailureText(), settings->MsgTitle);
            return false;
        }
    }
    deviceMac = AnyDevice;
    devicePort = Wire::DevicePort;
    return Request(REQ_DISCOVER, BuildDiscover(clientMac), timeout);
}

bool TFormUDP::SendLogin(int timeout)
{
    LogPrint(log, "TFormUDP::SendLogin()");
    devicePort = Wire::DevicePort;
    // A login to another device than the one logged in to before (chosen again from the kept
    // list, without a new search) must hear that device's reply.
    if (deviceMac != AnyDevice && deviceMac != settings->selectedDevice.mac)
        deviceMac = AnyDevice;
    return Request(REQ_LOGIN, BuildLogin(clientMac, settings->selectedDevice.mac), timeout);
}

bool TFormUDP::SendLogout(int timeout)
{
    LogPrint(log, "TFormUDP::SendLogout()");
    return Request(REQ_LOGOUT, BuildLogout(clientMac), timeout);
}

bool TFormUDP::SendGetConfig(int timeout)
{
    LogPrint(log, "TFormUDP::SendGetConfig()");
    return Request(REQ_GETCONFIG, BuildGetConfig(clientMac), timeout);
}

bool TFormUDP::SendIPSetting(int timeout)
{
    LogPrint(log, "TFormUDP::SendIPSetting()");
    return Request(REQ_IPSETTING, BuildIPSetting(clientMac, settings->pendingConfig.lan), timeout);
}

bool TFormUDP::SendWlSetting(int timeout)
{
    LogPrint(log, "TFormUDP::SendWlSetting()");
    return Request(REQ_WLSETTING, BuildWlSetting(clientMac, settings->pendingConfig.wl), timeout);
}

bool TFormUDP::SendWPSPBC(int timeout)
{
    LogPrint(log, "TFormUDP::SendWPSPBC()");
    return Request(REQ_WPSPBC, BuildWPSPBC(clientMac), timeout);
}

bool TFormUDP::SendWPSPIN(int timeout)
{
    LogPrint(log, "TFormUDP::SendWPSPIN()");
    return Request(REQ_WPSPIN, BuildWPSPIN(clientMac, settings->pendingConfig.wl.enrolleePin),
                   timeout);
}

void TFormUDP::GetDeviceList(std::vector<DeviceEntry> &list) const
{
    list.insert(list.end(), devices.begin(), devices.end());
}

void TFormUDP::TimerWaitTimer()
{
    TimerWait->stop();
    LogPrint(log, "TFormUDP::TimerWaitTimer() %d", state);
    Post(UM_UDP_TIMEOUT, state, 0);
    state = 0;
}

// ---- Receiving ------------------------------------------------------------------------------

void TFormUDP::UDPSocketRead(CUDPSocket *socket)
{
    if (!socket)
        return;
    if (Wanted(log))
        LogPrint(log, "Local IP:%s", socket->ipText.toLatin1().constData());
    lastLocalIp = socket->ipText;
    // Every byte that a read fills is looked at only up to the count it returns, so the
    // buffer is not cleared between datagrams.
    if (recvBuffer.size() != size_t(Wire::ReceiveBufferSize))
        recvBuffer.assign(Wire::ReceiveBufferSize, 0);
    uint16_t senderPort = 0;
    QString senderAddress;
    const int count
        = socket->RecvFrom(recvBuffer.data(), Wire::ReceiveBufferSize, senderPort, senderAddress);
    if (count > 0) {
        ++readCount;
        ProcRecvData(recvBuffer.data(), count, socket, senderPort, senderAddress);
    } else {
        LogPrint(log, "TFormUDP::UDPSocketRead() %d", count);
    }
}

const char *TFormUDP::CheckFailText(CheckResult result)
{
    switch (result) {
    case CheckResult::Ok:
        return nullptr;
    case CheckResult::Length:
        return "TFormUDP::ProcRecvData() FAIL length";
    case CheckResult::Magic:
        return "TFormUDP::ProcRecvData() FAIL magic word";
    case CheckResult::Version:
        return "TFormUDP::ProcRecvData() FAIL version";
    case CheckResult::OwnRequest:
        return "TFormUDP::ProcRecvData() FAIL received a request";
    case CheckResult::DestinationMismatch:
        return "TFormUDP::ProcRecvData() FAIL destination address doesn't match";
    case CheckResult::TotalLength:
        return "TFormUDP::ProcRecvData() FAIL total length";
    }
    return nullptr;
}

void TFormUDP::ProcRecvData(uint8_t *data, int size, CUDPSocket *socket, uint16_t senderPort,
                            const QString &senderAddress)
{
    if (!data || size < 0)
        return;
    std::vector<MacAddr> socketMacs;
    socketMacs.reserve(sockets.size());
    for (const auto &own : sockets)
        socketMacs.push_back(own->mac);
    const CheckResult check
        = CheckDatagram(data, static_cast<size_t>(size), socketMacs, clientMac, deviceMac);
    if (check != CheckResult::Ok) {
        LogPrint(log, "%s", CheckFailText(check));
        return;
    }
    const DatagramHeader header = ReadHeader(data);
    if (header.opcode != Wire::OP_DISCOVER)
        CipherPayload(data, static_cast<size_t>(size), settings->PasswordKey());
    LogHexDump(data, size, senderAddress, senderPort);
    switch (header.opcode) {
    case Wire::OP_DISCOVER:
        RecvDiscover(data, size, socket, senderAddress);
        break;
    case Wire::OP_LOGIN:
        RecvLogin(data, size);
        break;
    case Wire::OP_LOGOUT:
        RecvLogout(data, size);
        break;
    case Wire::OP_GETCONFIG:
        RecvGetConfig(data, size);
        break;
    case Wire::OP_SETCONFIG:
        RecvSetConfig(data, size);
        break;
    case Wire::OP_EVENT:
        RecvEvent(data, size);
        break;
    default:
        break; // opcodes without meaning end here
    }
}

namespace {
const uint8_t *Payload(const uint8_t *data)
{
    return data + Wire::HeaderSize;
}
size_t PayloadLength(int size)
{
    return static_cast<size_t>(size - Wire::HeaderSize);
}

// Where a reader notes what it met: the given list when the log is wanted, else nothing, so a
// reader does no more than read when nobody listens.
std::vector<TlvTrace> *Traced(const CDebug *log, std::vector<TlvTrace> &trace)
{
    return Wanted(log) ? &trace : nullptr;
}

// The lines of the numbers the readers take, by type; the number is the only argument, and
// each of them fits an int.
struct NumberLine {
    uint8_t type;
    const char *format;
};
constexpr NumberLine NumberLines[] = {
    {Wire::TLVTYPE_OTHER_RESULT, "  Result=%d"},
    {Wire::TLVTYPE_OTHER_PORT, "  Port=%d"},
    {Wire::IP_MODE, "  IP_MODE=%d"},
    {Wire::LAN_IP, "  LAN_IP=%X"},
    {Wire::LAN_NETMASK, "  LAN_NETMASK=%X"},
    {Wire::LAN_GATEWAY, "  LAN_GATEWAY=%X"},
    {Wire::WL_EXT_CH, "  WL_EXT_CH=%d"},
    {Wire::WL_STD_CH, "  WL_STD_CH=%d"},
    {Wire::WL_SECURITY_MODE, "  WL_SECURITY_MODE=%d"},
    {Wire::WL_AUTH_MODE, "  WL_AUTH_MODE=%d"},
    {Wire::WL_WEPKEY_LEN, "  WL_WEPKEY_LEN=%d"},
    {Wire::WL_WEPKEY_INDEX, "  WL_WEPKEY_INDEX=%d"},
    {Wire::WL_WPA_MODE, "  WL_WPA_MODE=%d"},
    {Wire::WL_WPA_CIPHER, "  WL_WPA_CIPHER=%d"},
    {Wire::WL_WPS_PIN, "  WL_WPS_PIN=0x%08X"},
};

// A device's text as the log shows it: control characters written as \xNN, so that a name
// cannot break the line it stands in and forge lines of its own.
std::string LogText(const std::string &bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

// The line of a value a reader took.
void LogValue(CDebug *log, const TlvTrace &item)
{
    switch (item.type) {
    case Wire::DEV_NAME:
        LogPrint(log, "  DevName=%s", LogText(item.bytes).c_str());
        return;
    case Wire::WL_SSID:
        LogPrint(log, "  WL_SSID=%s", LogText(item.bytes).c_str());
        return;
    case Wire::WL_CH_LIST: {
        std::string channels;
        for (const char channel : item.bytes)
            channels += ' ' + std::to_string(static_cast<uint8_t>(channel));
        LogPrint(log, "  WL_CH_LIST=(%d) %s", static_cast<int>(item.bytes.size()),
                 channels.c_str());
        return;
    }
    case Wire::TLVTYPE_OTHER_CONNECTTIMEOUT:
        LogPrint(log, "  TLVTYPE_OTHER_CONNECTTIMEOUT");
        return;
    case Wire::TLVTYPE_OTHER_WPS_STATUS:
        // A status code of 32 bits, shown as a signed number.
        LogPrint(log, "  TLVTYPE_OTHER_WPS_STATUS %d", static_cast<int>(item.number));
        return;
    default:
        break;
    }
    for (const NumberLine &line : NumberLines) {
        if (line.type == item.type) {
            LogPrint(log, line.format, item.number);
            return;
        }
    }
}

// What to say of the TLVs a reader passed over: the configuration and event readers know
// every type a device should send, so another one is named; the other replies carry TLVs
// that are simply not for them.
enum class PassedOver { Silent, Named };

// One line per TLV a reader met, in the payload's order.
void LogTrace(CDebug *log, const std::vector<TlvTrace> &trace, PassedOver passedOver)
{
    for (const TlvTrace &item : trace) {
        switch (item.what) {
        case TlvTrace::What::Read:
            LogValue(log, item);
            break;
        case TlvTrace::What::TooShort:
            LogPrint(log, "  TLV=0x%X too short", item.type);
            break;
        case TlvTrace::What::Unknown:
            if (passedOver == PassedOver::Named)
                LogPrint(log, "  TLV=0x%X", item.type);
            break;
        case TlvTrace::What::OutOfBuffer:
            LogPrint(log, "  not enough bytes in buffer");
            break;
        }
    }
}
} // namespace

void TFormUDP::RecvDiscover(const uint8_t *data, int size, CUDPSocket *socket,
                            const QString &senderAddress)
{
    LogPrint(log, "TFormUDP::RecvDiscover()");
    if (state != REQ_DISCOVER) {
        LogPrint(log, "  ignore data");
        return;
    }
    const DatagramHeader header = ReadHeader(data);
    const bool known = std::any_of(devices.begin(), devices.end(),
                                   [&](const DeviceEntry &e) { return e.mac == header.mac; });
    if (known) {
        LogPrint(log, "  already exist");
        return;
    }
    DeviceEntry entry;
    std::vector<TlvTrace> trace;
    const bool named
        = ReadDiscoverReply(Payload(data), PayloadLength(size), entry.name, Traced(log, trace));
    LogTrace(log, trace, PassedOver::Silent);
    if (!named)
        return;
    entry.localIp = socket ? DottedValue(socket->ipText) : 0;
    entry.localNetmask = socket ? DottedValue(socket->maskText) : 0;
    entry.deviceIp = DottedValue(senderAddress);
    entry.mac = header.mac;
    devices.push_back(entry);
}

void TFormUDP::RecvLogin(const uint8_t *data, int size)
{
    LogPrint(log, "TFormUDP::RecvLogin()");
    if (state != REQ_LOGIN) {
        LogPrint(log, "  ignore data");
        return;
    }
    TimerWait->stop();
    state = 0;
    std::vector<TlvTrace> trace;
    const LoginReply reply = ReadLoginReply(Payload(data), PayloadLength(size), Traced(log, trace));
    LogTrace(log, trace, PassedOver::Silent);
    if (reply.hasPort)
        devicePort = reply.port;
    loggedIn = reply.result != 0;
    if (loggedIn)
        deviceMac = ReadHeader(data).mac;
    Post(UM_UDP_REPLY, REQ_LOGIN, reply.result);
}

void TFormUDP::RecvLogout(const uint8_t *data, int size)
{
    LogPrint(log, "TFormUDP::RecvLogout()");
    if (state != REQ_LOGOUT) {
        LogPrint(log, "  ignore data");
        return;
    }
    TimerWait->stop();
    state = 0;
    std::vector<TlvTrace> trace;
    const int result = ReadResultReply(Payload(data), PayloadLength(size), Traced(log, trace));
    LogTrace(log, trace, PassedOver::Silent);
    // An accepted logout ends the login; a refused one leaves it as it was (it never starts
    // one).
    loggedIn = loggedIn && result == 0;
    // Whoever waited for the logout hears how it ended, like every other request.
    Post(UM_UDP_REPLY, REQ_LOGOUT, result);
}

void TFormUDP::RecvGetConfig(const uint8_t *data, int size)
{
    LogPrint(log, "TFormUDP::RecvGetConfig()");
    if (state != REQ_GETCONFIG) {
        LogPrint(log, "  ignore data");
        return;
    }
    TimerWait->stop();
    state = 0;
    std::vector<TlvTrace> trace;
    ReadConfigReply(Payload(data), PayloadLength(size), settings->currentConfig,
                    Traced(log, trace));
    LogTrace(log, trace, PassedOver::Named);
    Post(UM_UDP_REPLY, REQ_GETCONFIG, 1);
}

void TFormUDP::RecvSetConfig(const uint8_t *data, int size)
{
    LogPrint(log, "TFormUDP::RecvSetConfig()");
    if (state != REQ_IPSETTING && state != REQ_WLSETTING && state != REQ_WPSPBC
        && state != REQ_WPSPIN) {
        LogPrint(log, "  ignore data");
        return;
    }
    std::vector<TlvTrace> trace;
    const int result = ReadResultReply(Payload(data), PayloadLength(size), Traced(log, trace));
    LogTrace(log, trace, PassedOver::Silent);
    Post(UM_UDP_REPLY, state, result);
    TimerWait->stop();
    state = 0;
}

void TFormUDP::RecvEvent(const uint8_t *data, int size)
{
    LogPrint(log, "TFormUDP::RecvEvent()");
    // The items' lines first, then their effects in the same order.
    std::vector<TlvTrace> trace;
    const std::vector<EventItem> items
        = ReadEvent(Payload(data), PayloadLength(size), Traced(log, trace));
    LogTrace(log, trace, PassedOver::Named);
    for (const EventItem &item : items) {
        if (item.type == Wire::TLVTYPE_OTHER_CONNECTTIMEOUT)
            loggedIn = false; // a pending request goes on waiting
        else if (item.type == Wire::TLVTYPE_OTHER_WPS_STATUS)
            Post(UM_UDP_EVENT, Wire::TLVTYPE_OTHER_WPS_STATUS, static_cast<intptr_t>(item.status));
    }
}
