/*
 * Runs the wizard's protocol engine synchronously for the command-line tool. The session creates
 * the engine with itself as message target, so every message the engine posts arrives in event().
 * There, a discovery's time-out ends a discovery wait, and the running CDeviceOperation gets every
 * other message. Each public call starts one discovery or operation; WaitUntil then runs a private
 * QEventLoop until a flag set from event() or from the operation's callback turns true, or a guard
 * timer fires. Messages still queued are removed before each start, and loop points at the waiting
 * loop only while it runs.
 */
#include "tools/cli/CliSession.h"

#include "app/AddressText.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "protocol/CUDPSocket.h"
#include "protocol/UFormUDP.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Every operation ends by the engine's own time-outs; this only guards against a wait that
// nothing would end, like the wait window's overall limit.
constexpr int OverallLimitMs = 300000;

} // namespace

CCliSession::CCliSession(const Options &o, CEngineEnv env) : options(o)
{
    // With the session as target, the engine's posted messages reach event().
    env.target = this;
    engine = std::make_unique<TFormUDP>(env);
}

CCliSession::~CCliSession()
{
    // The engine logs out when it closes its sockets.
    operation.Abort();
    engine.reset();
}

CGlobalVar &CCliSession::Settings()
{
    return engine->Settings();
}

void CCliSession::Trace(const QString &text) const
{
    if (options.verbose)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool CCliSession::event(QEvent *e)
{
    const UMEvent *um = UMEvent::From(e);
    if (!um)
        return QObject::event(e);
    // The end of a discovery counts only when no operation is running; during an operation every
    // message goes to the operation instead.
    if (um->msg == UM_UDP_TIMEOUT && um->wParam == REQ_DISCOVER && !operation.Running()) {
        discovered = true;
        if (loop)
            loop->quit();
    } else if (operation.Running()) {
        operation.HandleMessage(um->msg, um->wParam, um->lParam);
    } else {
        Trace(QStringLiteral("  left over from before: message 0x%1 (%2, %3)")
                  .arg(um->msg, 0, 16)
                  .arg(um->wParam)
                  .arg(um->lParam));
    }
    // Every engine message is consumed here, left-over ones included, so none reaches QObject's
    // default handling.
    return true;
}

CDeviceOperation::Options CCliSession::OperationOptions() const
{
    CDeviceOperation::Options o;
    o.requestTimeout = options.requestTimeout;
    o.settle = options.settleMs;
    // A read-back after the device ended the login gets one fresh login.
    o.reLoginForReadBack = true;
    o.name = "CCliSession";
    if (options.verbose)
        o.trace = [this](const QString &text) { Trace(text); };
    return o;
}

void CCliSession::WaitUntil(const bool &ended)
{
    // If the flag is already set, its event came before any loop existed and nothing would quit
    // one, so there is no wait.
    if (ended)
        return;
    QEventLoop wait;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
    // A safety net only: every request has its own time-out. The tool's own longer times
    // (two tries of a request, the pause) lengthen it, so that it never cuts a run short.
    guard.start(OverallLimitMs + 2 * std::max(0, options.requestTimeout)
                + std::max(0, options.settleMs));
    // event() and the operation's callback quit this loop through loop. loop is reset as soon as
    // exec returns, so a later message finds no loop to quit.
    loop = &wait;
    wait.exec();
    loop = nullptr;
}

bool CCliSession::Run(CDeviceOperation::Kind kind, CDeviceOperation::Options o, QString &error)
{
    // What the engine reported after the last operation had ended is not this one's.
    QCoreApplication::removePostedEvents(this, UMEvent::eventType());
    bool ended = false;
    // The callback marks the end and quits the waiting loop, so WaitUntil returns as soon as the
    // operation finishes.
    operation.Start(*engine, kind, o, [&](const CDeviceOperation::Result &) {
        ended = true;
        if (loop)
            loop->quit();
    });
    WaitUntil(ended);
    const CDeviceOperation::Result &r = operation.LastResult();
    // If ended is still false, the guard timer ended the wait, and the operation is aborted before
    // the error is chosen.
    if (!ended) {
        operation.Abort();
        // A setting that took effect is not to be repeated, whatever failed after it.
        error = r.settingAccepted
            ? CDeviceOperation::AcceptedButNotReadBackText()
            : MessageText(kind == CDeviceOperation::Kind::Login ? QStringLiteral("ER_LOGIN")
                                                                : QStringLiteral("ER_CONNECT"))
                + QStringLiteral(" (no answer)");
        return false;
    }
    // Done is the only outcome that counts as success; every other outcome becomes an error text.
    if (r.outcome == CDeviceOperation::Outcome::Done)
        return true;
    // A setting that took effect is not to be repeated: its read-back failure says so alone.
    if (r.settingAccepted || r.messageKey.isEmpty())
        error = r.why;
    else
        error = MessageText(r.messageKey) + QStringLiteral(" (") + r.why + u')';
    return false;
}

bool CCliSession::Discover(std::vector<DeviceEntry> &found, QString &error)
{
    Trace(QStringLiteral("discover: %1 ms").arg(options.discoverTimeout));
    discovered = false;
    // This drops messages from an earlier run, so a stale discovery time-out cannot end this wait
    // at once.
    QCoreApplication::removePostedEvents(this, UMEvent::eventType());
    if (!engine->SendDiscover(options.discoverTimeout, true)) {
        // The engine has shown ER_Ethr_Interface on stderr already.
        error.clear();
        return false;
    }
    WaitUntil(discovered);
    if (!discovered) {
        error = QStringLiteral("the discovery did not end");
        return false;
    }
    // The list is read only after the discovery's time-out message has arrived.
    found.clear();
    engine->GetDeviceList(found);
    Trace(QStringLiteral("discover: %1 found").arg(found.size()));
    return true;
}

bool CCliSession::SelectDevice(const MacAddr &mac, QString &error)
{
    std::vector<DeviceEntry> found;
    if (!Discover(found, error))
        return false;
    for (const DeviceEntry &entry : found) {
        if (entry.mac == mac) {
            Settings().selectedDevice = entry;
            Trace(QStringLiteral("device %1 \"%2\" at %3")
                      .arg(MacToText(mac), WireText(entry.name, sizeof entry.name),
                           DottedText(entry.deviceIp)));
            return true;
        }
    }
    // With two other devices found this reads "(2 others)", with one "(1 other)", and with none
    // "(0 others)".
    error = QStringLiteral("no access point with MAC %1 answered the discovery (%2 other%3)")
                .arg(MacToText(mac))
                .arg(found.size())
                .arg(found.size() == 1 ? QString() : QStringLiteral("s"));
    return false;
}

bool CCliSession::LoginAndRead(QString &error)
{
    return Run(CDeviceOperation::Kind::Login, OperationOptions(), error);
}

int CCliSession::IpTimeout()
{
    // An explicit --request-timeout wins. Otherwise a DHCP setting (ipMode nonzero) waits
    // Timeouts::DhcpSetting and a static one waits Timeouts::StaticSetting.
    if (options.requestTimeout > 0)
        return options.requestTimeout;
    return Settings().pendingConfig.lan.ipMode ? Timeouts::DhcpSetting : Timeouts::StaticSetting;
}

bool CCliSession::SetIp(QString &error)
{
    CDeviceOperation::Options o = OperationOptions();
    // Only IP settings get this replacement; wireless settings keep requestTimeout as given, 0
    // included.
    o.requestTimeout = IpTimeout();
    return Run(CDeviceOperation::Kind::IpSetting, o, error);
}

bool CCliSession::SetWireless(QString &error)
{
    return Run(CDeviceOperation::Kind::WlSetting, OperationOptions(), error);
}

bool CCliSession::SendIp(QString &error)
{
    CDeviceOperation::Options o = OperationOptions();
    o.requestTimeout = IpTimeout();
    // stopWhenAccepted ends the operation once the device has accepted the setting, and the
    // read-back is a separate ReadBack call.
    o.stopWhenAccepted = true;
    return Run(CDeviceOperation::Kind::IpSetting, o, error);
}

bool CCliSession::SendWireless(QString &error)
{
    CDeviceOperation::Options o = OperationOptions();
    o.stopWhenAccepted = true;
    return Run(CDeviceOperation::Kind::WlSetting, o, error);
}

bool CCliSession::ReadBack(bool freshLogin, QString &error)
{
    CDeviceOperation::Options o = OperationOptions();
    o.freshLogin = freshLogin;
    return Run(CDeviceOperation::Kind::ReadBack, o, error);
}

bool CCliSession::Logout(QString &error)
{
    return Run(CDeviceOperation::Kind::Logout, OperationOptions(), error);
}

bool CCliSession::RunWps(bool pbc, const std::function<void(uint32_t)> &status, QString &error)
{
    CDeviceOperation::Options o = OperationOptions();
    o.wpsPushButton = pbc;
    // The operation calls wpsStatus with each status the device reports while it runs.
    o.wpsStatus = status;
    return Run(CDeviceOperation::Kind::Wps, o, error);
}

QString CCliSession::InterfaceOf(uint32_t localIp) const
{
    const QString ip = DottedText(localIp);
    for (const auto &socket : engine->Sockets()) {
        if (socket->ipText == ip)
            return socket->ifaceName.isEmpty() ? ip : socket->ifaceName;
    }
    // If no socket has that address, the address itself is returned.
    return ip;
}

QStringList CCliSession::AdapterReport() const
{
    QStringList lines;
    const auto &probe = engine->LastProbe();
    // An empty probe still yields a line, so a verbose discovery always says why nothing was
    // searched.
    if (probe.empty())
        lines << QStringLiteral("no adapter: no interface that is up, can broadcast and has an "
                                "IPv4 address");
    for (const TFormUDP::AdapterProbe &p : probe) {
        QString line = QStringLiteral("adapter %1 MAC %2 address %3/%4: ")
                           .arg(p.iface, MacToText(p.mac), p.ip, p.mask);
        if (!p.opened) {
            line += QStringLiteral("no socket (%1)").arg(p.error);
        } else {
            uint64_t heard = 0;
            for (const auto &socket : engine->Sockets()) {
                // The count comes from the matching socket; it stays 0 when no socket has that
                // address.
                if (socket->ipText == p.ip)
                    heard = socket->Received();
            }
            line += QStringLiteral("socket open on port 5433, %1 datagram%2 heard")
                        .arg(heard)
                        .arg(heard == 1 ? QString() : QStringLiteral("s"));
        }
        lines << line;
    }
    return lines;
}
