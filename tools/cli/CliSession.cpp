#include "tools/cli/CliSession.h"

#include "app/AddressText.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/TickClock.h"
#include "app/utility.h"
#include "protocol/CIPHelp.h"
#include "protocol/CUDPSocket.h"
#include "protocol/UFormUDP.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

// Every operation ends by the engine's own time-outs; this only guards against a wait that
// nothing would end, like the wait window's overall limit.
constexpr int OverallLimitMs = 300000;

QString Reason(const QString &key, const QString &why)
{
    return MessageText(key) + QStringLiteral(" (") + why + u')';
}

} // namespace

CCliSession::CCliSession(const Options &o, QObject *parent)
    : QObject(parent), options(o), engine(std::make_unique<TFormUDP>())
{
    FormUDP = engine.get();
    engine->SetMessageTarget(this);
}

CCliSession::~CCliSession()
{
    // The engine logs out when it closes its sockets.
    engine->removeEventFilter(this);
    engine.reset();
}

void CCliSession::Trace(const QString &text) const
{
    if (options.verbose)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int CCliSession::RequestTimeout(int pageTimeout) const
{
    return options.requestTimeout > 0 ? options.requestTimeout : pageTimeout;
}

int CCliSession::Settle(int pageMs) const
{
    return options.settleMs >= 0 ? options.settleMs : pageMs;
}

bool CCliSession::event(QEvent *e)
{
    const UMEvent *um = UMEvent::From(e);
    if (!um)
        return QObject::event(e);
    queue.push_back({um->msg, um->wParam, um->lParam});
    if (loop)
        loop->quit();
    return true;
}

bool CCliSession::Next(Message &message)
{
    if (queue.empty()) {
        QEventLoop wait;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
        guard.start(OverallLimitMs);
        loop = &wait;
        wait.exec();
        loop = nullptr;
    }
    if (queue.empty())
        return false;
    message = queue.front();
    queue.pop_front();
    return true;
}

void CCliSession::Pause(int ms)
{
    if (ms > 0) {
        Trace(QStringLiteral("pause %1 ms").arg(ms));
        WaitWithMessages(uint32_t(ms));
    }
    for (const Message &m : queue)
        Trace(QStringLiteral("  ignored during the pause: message 0x%1 (%2, %3)")
                  .arg(m.msg, 0, 16)
                  .arg(m.wParam)
                  .arg(m.lParam));
    queue.clear();
}

bool CCliSession::Discover(std::vector<DeviceEntry> &found, QString &error)
{
    Trace(QStringLiteral("discover: %1 ms").arg(options.discoverTimeout));
    queue.clear();
    if (!engine->SendDiscover(options.discoverTimeout, true)) {
        // The engine has shown ER_Ethr_Interface on stderr already.
        error.clear();
        return false;
    }
    Message m;
    while (Next(m)) {
        if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_DISCOVER) {
            found.clear();
            engine->GetDeviceList(found);
            Trace(QStringLiteral("discover: %1 found").arg(found.size()));
            return true;
        }
    }
    error = QStringLiteral("the discovery did not end");
    return false;
}

bool CCliSession::SelectDevice(const MacAddr &mac, QString &error)
{
    std::vector<DeviceEntry> found;
    if (!Discover(found, error))
        return false;
    for (const DeviceEntry &entry : found) {
        if (entry.mac == mac) {
            GlobalVar.selectedDevice = entry;
            Trace(QStringLiteral("device %1 \"%2\" at %3")
                      .arg(MacToText(mac), WireText(entry.name, sizeof entry.name),
                           DottedText(entry.deviceIp)));
            return true;
        }
    }
    error = QStringLiteral("no access point with MAC %1 answered the discovery (%2 other%3)")
                .arg(MacToText(mac))
                .arg(found.size())
                .arg(found.size() == 1 ? QString() : QStringLiteral("s"));
    return false;
}

bool CCliSession::LoginAndRead(QString &error)
{
    Trace(QStringLiteral("login"));
    engine->SendLogin(Timeouts::Login);
    Message m;
    while (Next(m)) {
        if (m.msg == UM_UDP_REPLY && m.wParam == REQ_LOGIN) {
            if (m.lParam == 0) {
                error = Reason(QStringLiteral("ER_LOGIN"),
                               QStringLiteral("the device refused the login"));
                return false;
            }
            Trace(QStringLiteral("logged in; reading the configuration"));
            engine->SendGetConfig(Timeouts::GetConfig);
        } else if (m.msg == UM_UDP_REPLY && m.wParam == REQ_GETCONFIG) {
            return true;
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_LOGIN) {
            error = Reason(QStringLiteral("ER_LOGIN"),
                           QStringLiteral("no answer to the login: wrong password or device gone"));
            return false;
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_GETCONFIG) {
            error = Reason(QStringLiteral("ER_LOGIN"),
                           QStringLiteral("no answer to the configuration request"));
            return false;
        }
    }
    error = Reason(QStringLiteral("ER_LOGIN"), QStringLiteral("no answer"));
    return false;
}

bool CCliSession::SetIp(QString &error)
{
    const int timeout
        = GlobalVar.pendingConfig.lan.ipMode ? Timeouts::DhcpSetting : Timeouts::StaticSetting;
    return RunSetting(REQ_IPSETTING, RequestTimeout(timeout), error);
}

bool CCliSession::SetWireless(QString &error)
{
    return RunSetting(REQ_WLSETTING, RequestTimeout(Timeouts::WlSetting), error);
}

bool CCliSession::SendIp(QString &error)
{
    const int timeout
        = GlobalVar.pendingConfig.lan.ipMode ? Timeouts::DhcpSetting : Timeouts::StaticSetting;
    return SendSetting(REQ_IPSETTING, RequestTimeout(timeout), error);
}

bool CCliSession::SendWireless(QString &error)
{
    return SendSetting(REQ_WLSETTING, RequestTimeout(Timeouts::WlSetting), error);
}

bool CCliSession::RunSetting(intptr_t code, int timeout, QString &error)
{
    if (!SendSetting(code, timeout, error))
        return false;
    Pause(Settle(Timeouts::SettingSettle));
    return ReadBack(false, error);
}

void CCliSession::ClearStale()
{
    for (const Message &m : queue)
        Trace(QStringLiteral("  left over from before: message 0x%1 (%2, %3)")
                  .arg(m.msg, 0, 16)
                  .arg(m.wParam)
                  .arg(m.lParam));
    queue.clear();
}

bool CCliSession::SendSetting(intptr_t code, int timeout, QString &error)
{
    const QString what
        = code == REQ_IPSETTING ? QStringLiteral("IP setting") : QStringLiteral("wireless setting");
    bool retryLogin = true;
    auto fail = [&](const QString &why) {
        error = Reason(QStringLiteral("ER_CONNECT"), why);
        return false;
    };
    // Sends the setting under the current login, or logs in first once.
    auto start = [&]() {
        return SendLoggedIn(retryLogin, Timeouts::ReLogin, [&] {
            Trace(QStringLiteral("send the %1 (%2 ms)").arg(what).arg(timeout));
            if (code == REQ_IPSETTING)
                engine->SendIPSetting(timeout);
            else
                engine->SendWlSetting(timeout);
        });
    };
    ClearStale();
    if (!start())
        return fail(QStringLiteral("the login was lost"));
    Message m;
    while (Next(m)) {
        if (m.msg == UM_UDP_REPLY && m.wParam == code) {
            if (m.lParam == 0)
                return fail(QStringLiteral("the device refused the %1").arg(what));
            Trace(QStringLiteral("the device accepted the %1").arg(what));
            return true;
        } else if (m.msg == UM_UDP_REPLY && m.wParam == REQ_LOGIN) {
            if (m.lParam == 0)
                return fail(QStringLiteral("the device refused the login"));
            if (!start())
                return fail(QStringLiteral("the login was lost"));
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == code) {
            if (!RetryAfterTimeout(retryLogin, Timeouts::ReLogin))
                return fail(QStringLiteral("no answer to the %1").arg(what));
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_LOGIN) {
            return fail(QStringLiteral("no answer to the login"));
        }
    }
    return fail(QStringLiteral("no answer"));
}

bool CCliSession::ReadBack(bool freshLogin, QString &error)
{
    bool readRetry = true; // one fresh login for a read-back the device's logout cut off
    // Once the setting took effect, nobody should repeat it because the read-back failed.
    auto failReading = [&]() {
        error = QStringLiteral("the device accepted the setting; reading it back failed");
        return false;
    };
    // Reads the configuration; the device may have ended the login meanwhile (its connection
    // time-out), and then it answers only after a fresh login.
    auto read = [&]() {
        if (engine->IsLoggedIn()) {
            Trace(QStringLiteral("read the configuration back"));
            engine->SendGetConfig(Timeouts::ReadBack);
            return true;
        }
        if (!readRetry)
            return false;
        readRetry = false;
        Trace(QStringLiteral("the device ended the login: log in again to read back"));
        engine->SendLogin(Timeouts::ReLogin);
        return true;
    };
    ClearStale();
    if (freshLogin) {
        Trace(QStringLiteral("log in to read back"));
        engine->SendLogin(Timeouts::ReLogin);
    } else if (!read()) {
        return failReading();
    }
    Message m;
    while (Next(m)) {
        if (m.msg == UM_UDP_REPLY && m.wParam == REQ_LOGIN) {
            if (m.lParam == 0 || !read())
                return failReading();
        } else if (m.msg == UM_UDP_REPLY && m.wParam == REQ_GETCONFIG) {
            return true;
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_LOGIN) {
            return failReading();
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_GETCONFIG) {
            // Unanswered: perhaps the login ended without the device saying so.
            if (!readRetry)
                return failReading();
            readRetry = false;
            Trace(QStringLiteral("no answer to the read-back: log in again and read once more"));
            engine->SendLogout(0);
            engine->SendLogin(Timeouts::ReLogin);
        }
    }
    return failReading();
}

bool CCliSession::Logout(QString &error)
{
    ClearStale();
    if (!engine->IsLoggedIn())
        return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Trace(QStringLiteral("log out"));
        engine->SendLogout(Timeouts::Logout);
        Message m;
        while (Next(m)) {
            if (m.msg == UM_UDP_REPLY && m.wParam == REQ_LOGOUT) {
                if (m.lParam != 0)
                    return true;
                error = QStringLiteral("the device refused the logout");
                return false;
            }
            if (m.msg == UM_UDP_TIMEOUT && m.wParam == REQ_LOGOUT)
                break;
        }
        // A device that ended the login by itself meanwhile has nothing left to end.
        if (!engine->IsLoggedIn())
            return true;
    }
    error = QStringLiteral("no answer to the logout");
    return false;
}

bool CCliSession::SendLoggedIn(bool &retryLogin, int loginTimeout,
                               const std::function<void()> &send)
{
    if (engine->IsLoggedIn()) {
        send();
        return true;
    }
    if (!retryLogin)
        return false;
    retryLogin = false;
    Trace(QStringLiteral("not logged in: login first"));
    engine->SendLogin(loginTimeout);
    return true;
}

bool CCliSession::RetryAfterTimeout(bool &retryLogin, int loginTimeout)
{
    if (!retryLogin)
        return false;
    retryLogin = false;
    Trace(QStringLiteral("no answer: logout, login, and once more"));
    engine->SendLogout(0);
    engine->SendLogin(loginTimeout);
    return true;
}

bool CCliSession::RunWps(bool pbc, const std::function<void(uint32_t)> &status, QString &error)
{
    const intptr_t code = pbc ? REQ_WPSPBC : REQ_WPSPIN;
    const int timeout = RequestTimeout(Timeouts::WpsRequest);
    bool retryLogin = true;
    bool acceptStatus = false;
    bool started = false; // a "Start WSC Process" status came in this run
    uint32_t startTick = 0;

    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, [this] {
        queue.push_back({0, 0, 0});
        if (loop)
            loop->quit();
    });
    auto fail = [&](const QString &why) {
        limit.stop();
        error = Reason(QStringLiteral("ER_CONNECT"), why);
        return false;
    };
    auto start = [&]() {
        return SendLoggedIn(retryLogin, Timeouts::WpsLogin, [&] {
            Trace(QStringLiteral("start WPS by %1")
                      .arg(pbc ? QStringLiteral("push button") : QStringLiteral("PIN")));
            if (pbc)
                engine->SendWPSPBC(timeout);
            else
                engine->SendWPSPIN(timeout);
        });
    };
    if (!start())
        return fail(QStringLiteral("the login was lost"));

    Message m;
    while (Next(m)) {
        if (m.msg == 0) {
            Trace(QStringLiteral("WPS time limit reached"));
            acceptStatus = false;
            return fail(QStringLiteral("WPS did not complete within three minutes"));
        }
        if (m.msg == UM_UDP_REPLY && m.wParam == code) {
            if (m.lParam == 0)
                return fail(QStringLiteral("the device refused to start WPS"));
            Trace(QStringLiteral("WPS started; waiting for its status"));
            acceptStatus = true;
            limit.start(Timeouts::WpsLimit);
        } else if (m.msg == UM_UDP_REPLY && m.wParam == REQ_LOGIN) {
            if (m.lParam == 0)
                return fail(QStringLiteral("the device refused the login"));
            if (!start())
                return fail(QStringLiteral("the login was lost"));
        } else if (m.msg == UM_UDP_REPLY && m.wParam == REQ_GETCONFIG) {
            limit.stop();
            return true;
        } else if (m.msg == UM_UDP_TIMEOUT && m.wParam == code) {
            if (!RetryAfterTimeout(retryLogin, Timeouts::WpsLogin))
                return fail(QStringLiteral("no answer to the WPS request"));
        } else if (m.msg == UM_UDP_TIMEOUT
                   && (m.wParam == REQ_LOGIN || m.wParam == REQ_GETCONFIG)) {
            return fail(m.wParam == REQ_LOGIN
                            ? QStringLiteral("no answer to the login")
                            : QStringLiteral("no answer when reading the configuration back"));
        } else if (m.msg == UM_UDP_EVENT) {
            if (!acceptStatus || m.wParam != WpsStatusEvent) {
                Trace(QStringLiteral("  ignored event %1, %2").arg(m.wParam).arg(m.lParam));
                continue;
            }
            const auto s = static_cast<uint32_t>(m.lParam);
            status(s);
            if (s == WPS_START) {
                started = true;
                startTick = GetTickCount();
            } else if (s == WPS_IDLE) {
                acceptStatus = false;
                limit.stop();
                // "Idle" soon after the start means the run is over and went through. Without
                // a start in this run there is nothing to measure from: that is a failure.
                if (!WpsIdleMeansDone(started, startTick, GetTickCount()))
                    return fail(QStringLiteral("WPS went idle without completing"));
                Pause(Settle(Timeouts::WpsIdlePause));
                engine->SendGetConfig(Timeouts::WpsReadBack);
            } else if (s == WPS_FAIL) {
                acceptStatus = false;
                return fail(QStringLiteral("WPS failed"));
            } else if (s == WPS_CONFIGURED) {
                acceptStatus = false;
                limit.stop();
                Pause(Settle(Timeouts::WpsConfiguredPause));
                Trace(QStringLiteral("read the configuration back"));
                engine->SendGetConfig(Timeouts::WpsReadBack);
            }
        }
    }
    return fail(QStringLiteral("no answer"));
}

QString CCliSession::InterfaceOf(uint32_t localIp) const
{
    const QString ip = DottedText(localIp);
    for (const auto &socket : engine->Sockets()) {
        if (socket->ipText == ip)
            return socket->ifaceName.isEmpty() ? ip : socket->ifaceName;
    }
    return ip;
}

QStringList CCliSession::AdapterReport() const
{
    QStringList lines;
    const auto &probe = engine->LastProbe();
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
