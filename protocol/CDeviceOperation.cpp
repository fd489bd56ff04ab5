/*
 * Runs one device operation at a time on a TFormUDP engine as a small state machine. Start resets
 * the per-run state and sends the first request; every later step is driven by the engine's
 * messages passed to HandleMessage, which routes replies, time-outs and WPS events by kind and
 * phase. A setting or WPS request moves from Request through a Settling pause to ReadingBack, and
 * the pause timer calls a stored member pointer when it fires. Finish reports the Result through
 * the callback, then stops both timers and clears running, so later messages of that run are
 * dropped.
 */
#include "protocol/CDeviceOperation.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/Messages.h"
#include "app/TickClock.h"
#include "protocol/UFormUDP.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

const QString LoginKey = QStringLiteral("ER_LOGIN");
const QString ConnectKey = QStringLiteral("ER_CONNECT");
// The device took the setting but was silent when it was read back: not to be sent again.
const QString NotReadBackKey = QStringLiteral("ER_NoReadBack");

} // namespace

CDeviceOperation::CDeviceOperation(QObject *parent)
    : QObject(parent), TimerTimerout(new QTimer(this)), pause(new QTimer(this))
{
    TimerTimerout->setObjectName(QStringLiteral("TimerTimerout"));
    TimerTimerout->setSingleShot(true);
    // The limit is promised to the person: it never ends a run early.
    TimerTimerout->setTimerType(Qt::PreciseTimer);
    TimerTimerout->setInterval(Timeouts::WpsLimit);
    connect(TimerTimerout, &QTimer::timeout, this, &CDeviceOperation::TimerTimeroutTimer);
    // A pause while the device applies what it was sent never ends early either.
    pause->setObjectName(QStringLiteral("pause"));
    pause->setSingleShot(true);
    pause->setTimerType(Qt::PreciseTimer);
    // afterPause is cleared by std::exchange before the call, so a step that starts a new pause
    // keeps its own follow-up. After an Abort, afterPause is null and running is false, so a late
    // timeout does nothing.
    connect(pause, &QTimer::timeout, this, [this] {
        if (running && afterPause)
            (this->*std::exchange(afterPause, nullptr))();
    });
}

CDeviceOperation::~CDeviceOperation() = default;

CDebug *CDeviceOperation::Log() const
{
    // Null until Start has stored an engine, so logging before the first run goes nowhere.
    return engine ? engine->Log() : nullptr;
}

void CDeviceOperation::Trace(const QString &text) const
{
    if (options.trace)
        options.trace(text);
}

int CDeviceOperation::RequestTimeout(int own) const
{
    // Only a positive option overrides; 0 or a negative value falls back to the operation's own
    // value. For example, requestTimeout 0 on a WlSetting run yields
    // PageTime(Timeouts::WlSetting).
    return PageTime(options.requestTimeout > 0 ? options.requestTimeout : own);
}

int CDeviceOperation::Settle(int own) const
{
    // Unlike the request time-out, a settle of 0 counts as an override; only negative values use
    // the operation's own pause.
    return PageTime(options.settle >= 0 ? options.settle : own);
}

bool CDeviceOperation::Ours(intptr_t code) const
{
    // A WPS run accepts either WPS code, whichever of the two was sent. Every non-WPS kind other
    // than WlSetting matches REQ_IPSETTING.
    if (kind == Kind::Wps)
        return code == REQ_WPSPBC || code == REQ_WPSPIN;
    return code == (kind == Kind::WlSetting ? REQ_WLSETTING : REQ_IPSETTING);
}

QString CDeviceOperation::What() const
{
    return kind == Kind::IpSetting ? QStringLiteral("IP setting")
                                   : QStringLiteral("wireless setting");
}

void CDeviceOperation::Start(TFormUDP &e, Kind k, const Options &o,
                             std::function<void(const Result &)> done)
{
    // All per-run state is reset before anything is sent, because finished can be called
    // synchronously from inside Start when the first send fails.
    engine = &e;
    kind = k;
    options = o;
    finished = std::move(done);
    result = Result {};
    running = true;
    phase = Phase::Request;
    retryLogin = true;
    readRetry = true;
    logoutTries = 0;
    acceptStatus = false;
    afterPause = nullptr;
    switch (kind) {
    case Kind::Login:
        Trace(QStringLiteral("login"));
        if (!engine->SendLogin(PageTime(Timeouts::Login)))
            Finish(Outcome::NoAnswer, QStringLiteral("no answer"));
        break;
    case Kind::IpSetting:
    case Kind::WlSetting:
    case Kind::Wps:
        StartRequest();
        break;
    case Kind::ReadBack:
        phase = Phase::ReadingBack;
        // The answer to this login arrives as REQ_LOGIN in OnReply's ReadingBack branch, which
        // then calls Read.
        if (options.freshLogin) {
            Trace(QStringLiteral("log in to read back"));
            engine->SendLogin(PageTime(Timeouts::ReLogin));
        } else if (!Read()) {
            FailReading();
        }
        break;
    case Kind::Logout:
        // There is nothing to end, so the run finishes as Done at once and nothing is sent.
        if (!engine->IsLoggedIn()) {
            Finish(Outcome::Done, {});
            break;
        }
        // This counts the first send; OnTimeout allows one more while logoutTries is below 2, so
        // at most two logouts go out.
        ++logoutTries;
        Trace(QStringLiteral("log out"));
        engine->SendLogout(PageTime(Timeouts::Logout));
        break;
    }
}

void CDeviceOperation::Abort()
{
    running = false;
    acceptStatus = false;
    afterPause = nullptr;
    pause->stop();
    TimerTimerout->stop();
}

void CDeviceOperation::Finish(Outcome outcome, const QString &why)
{
    if (!running)
        return; // the first decision stands
    Abort();
    result.outcome = outcome;
    result.why = why;
    // A failed Logout carries no message key. Any other kind that fails gets ER_LOGIN if it is a
    // Login, ER_NoReadBack if the device had taken the setting, and ER_CONNECT otherwise. On Done
    // the key stays empty from the reset in Start.
    if (outcome != Outcome::Done)
        result.messageKey = kind == Kind::Login ? LoginKey
            : kind == Kind::Logout              ? QString()
            : result.settingAccepted            ? NotReadBackKey
                                                : ConnectKey;
    if (finished)
        finished(result);
}

// Picks the active timer with the longest interval; a tie keeps the earlier one because the
// comparison is strict. For example, a running 10000 ms pause and a 3000 ms engine wait give a
// length of 10000 and the pause's remaining time. On false, left is untouched.
bool CDeviceOperation::CurrentWait(int &length, int &left) const
{
    if (!running)
        return false;
    length = 0;
    for (const QTimer *timer : {TimerTimerout, pause, engine ? engine->TimerWait : nullptr}) {
        if (!timer || !timer->isActive() || timer->interval() <= length)
            continue;
        length = timer->interval();
        // remainingTime is -1 for an inactive timer, so the value is clamped at 0.
        left = std::max(0, timer->remainingTime());
    }
    return length > 0;
}

QString CDeviceOperation::AcceptedButNotReadBackText()
{
    return QStringLiteral("the device accepted the setting; reading it back failed");
}

void CDeviceOperation::FailReading()
{
    // Once the setting took effect, nobody should repeat it because the read-back failed.
    result.settingAccepted = kind != Kind::Wps;
    Finish(Outcome::NoAnswer,
           kind == Kind::Wps ? QStringLiteral("no answer when reading the configuration back")
                             : AcceptedButNotReadBackText());
}

void CDeviceOperation::Pause(int ms, void (CDeviceOperation::*then)())
{
    // What the engine reports meanwhile is dropped: the device is applying what it was sent.
    phase = Phase::Settling;
    afterPause = then;
    if (ms > 0)
        Trace(QStringLiteral("pause %1 ms").arg(ms));
    // Even with 0 ms the next step runs from the event loop, not inside this call.
    pause->start(ms);
}

// ---- Setting and WPS requests ---------------------------------------------------------------

void CDeviceOperation::StartRequest()
{
    if (engine->IsLoggedIn()) {
        SendRequest();
        return;
    }
    // retryLogin is the run's single fresh login. The reply to it comes back to OnReply as
    // REQ_LOGIN, which calls StartRequest again; if that login did not take, the second pass ends
    // the run.
    if (retryLogin) {
        if (kind != Kind::Wps)
            LogPrint(Log(), "%s::StartSetIP() login first", options.name);
        Trace(QStringLiteral("not logged in: login first"));
        retryLogin = false;
        // A WPS run uses its own login time-out.
        const int login = kind == Kind::Wps ? Timeouts::WpsLogin : Timeouts::ReLogin;
        if (!engine->SendLogin(PageTime(login)))
            Finish(Outcome::NoAnswer, QStringLiteral("the login was lost"));
        return;
    }
    if (kind != Kind::Wps)
        LogPrint(Log(), "%s::StartSetIP() not logged in", options.name);
    Finish(Outcome::NoAnswer, QStringLiteral("the login was lost"));
}

void CDeviceOperation::SendRequest()
{
    bool sent = false;
    if (kind == Kind::Wps) {
        // A new request starts a new attempt: a start reported for an earlier one says
        // nothing about this one.
        wpsStarted = false;
        wpsFailing = false;
        wpsStartTick = 0;
        const int timeout = RequestTimeout(Timeouts::WpsRequest);
        Trace(QStringLiteral("start WPS by %1")
                  .arg(options.wpsPushButton ? QStringLiteral("push button")
                                             : QStringLiteral("PIN")));
        sent = options.wpsPushButton ? engine->SendWPSPBC(timeout) : engine->SendWPSPIN(timeout);
    } else {
        LogPrint(Log(), "%s::StartSetIP() send", options.name);
        const int timeout = RequestTimeout(kind == Kind::WlSetting ? Timeouts::WlSetting
                                                                   : Timeouts::StaticSetting);
        Trace(QStringLiteral("send the %1 (%2 ms)").arg(What()).arg(timeout));
        sent = kind == Kind::WlSetting ? engine->SendWlSetting(timeout)
                                       : engine->SendIPSetting(timeout);
    }
    if (!sent)
        Finish(Outcome::NoAnswer, QStringLiteral("no answer"));
}

// ---- Reading back ---------------------------------------------------------------------------

void CDeviceOperation::ReadBackNow()
{
    // The phase is set before sending so that the answer is routed to the read-back branches of
    // OnReply and OnTimeout.
    phase = Phase::ReadingBack;
    if (kind == Kind::Wps) {
        // A WPS read-back has no re-login path and fails straight away when the send fails.
        if (!engine->SendGetConfig(PageTime(Timeouts::WpsReadBack)))
            FailReading();
        return;
    }
    if (!Read())
        FailReading();
}

bool CDeviceOperation::Read()
{
    // The device may have ended the login meanwhile (its connection time-out); then it answers
    // only after a fresh login.
    if (!options.reLoginForReadBack || engine->IsLoggedIn()) {
        Trace(QStringLiteral("read the configuration back"));
        return engine->SendGetConfig(PageTime(Timeouts::ReadBack));
    }
    if (!readRetry)
        return false;
    readRetry = false;
    Trace(QStringLiteral("the device ended the login: log in again to read back"));
    engine->SendLogin(PageTime(Timeouts::ReLogin));
    // This returns true when only a login was sent; the actual read follows when OnReply sees its
    // REQ_LOGIN reply. It returns false once the single re-login of the read-back has been spent.
    return true;
}

// ---- The engine's messages ------------------------------------------------------------------

void CDeviceOperation::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!running || !engine)
        return; // nothing asked: dropped
    if (msg == UM_UDP_EVENT) {
        // WPS events are passed on in every phase; OnEvent acts on them only while acceptStatus is
        // set.
        if (kind == Kind::Wps)
            OnEvent(wParam, lParam);
        return;
    }
    if (phase == Phase::Settling) {
        Trace(QStringLiteral("  ignored during the pause: message 0x%1 (%2, %3)")
                  .arg(msg, 0, 16)
                  .arg(wParam)
                  .arg(lParam));
        return;
    }
    if (msg == UM_UDP_REPLY)
        OnReply(wParam, lParam);
    else if (msg == UM_UDP_TIMEOUT)
        OnTimeout(wParam);
}

void CDeviceOperation::OnReply(intptr_t code, intptr_t value)
{
    if (kind == Kind::Login) {
        if (code == REQ_LOGIN) {
            // Throughout OnReply, a reply value of 0 means the device refused.
            if (value == 0) {
                Finish(Outcome::Refused, QStringLiteral("the device refused the login"));
                return;
            }
            Trace(QStringLiteral("logged in; reading the configuration"));
            if (!engine->SendGetConfig(PageTime(Timeouts::GetConfig)))
                Finish(Outcome::NoAnswer, QStringLiteral("no answer"));
        } else if (code == REQ_GETCONFIG) {
            Finish(Outcome::Done, {});
        }
        return;
    }
    if (kind == Kind::Logout) {
        if (code == REQ_LOGOUT) {
            if (value != 0)
                Finish(Outcome::Done, {});
            else
                Finish(Outcome::Refused, QStringLiteral("the device refused the logout"));
        }
        return;
    }

    if (phase == Phase::ReadingBack) {
        if (code == REQ_GETCONFIG) {
            Finish(Outcome::Done, {});
        } else if (code == REQ_LOGIN) {
            if (value == 0 || !Read())
                FailReading();
        }
        return;
    }

    const bool wps = kind == Kind::Wps;
    if (Ours(code)) {
        if (value == 0) {
            Finish(Outcome::Refused,
                   wps ? QStringLiteral("the device refused to start WPS")
                       : QStringLiteral("the device refused the %1").arg(What()));
            return;
        }
        // Marking the setting accepted here means any later failure reports ER_NoReadBack rather
        // than ER_CONNECT.
        result.settingAccepted = !wps;
        if (wps) {
            // The device runs WPS now and reports how it goes.
            Trace(QStringLiteral("WPS started; waiting for its status"));
            acceptStatus = true;
            // The WPS time limit counts from the device's acceptance, not from the request.
            TimerTimerout->start(PageTime(Timeouts::WpsLimit));
            return;
        }
        Trace(QStringLiteral("the device accepted the %1").arg(What()));
        if (options.stopWhenAccepted) {
            Finish(Outcome::Done, {});
            return;
        }
        // The device applies the setting before it is read back.
        Pause(Settle(Timeouts::SettingSettle), &CDeviceOperation::ReadBackNow);
    } else if (code == REQ_LOGIN) {
        if (value == 0)
            Finish(Outcome::Refused, QStringLiteral("the device refused the login"));
        else
            StartRequest();
    }
}

void CDeviceOperation::OnTimeout(intptr_t code)
{
    if (kind == Kind::Login) {
        if (code == REQ_LOGIN)
            Finish(Outcome::NoAnswer,
                   QStringLiteral("no answer to the login: wrong password or device gone"));
        else if (code == REQ_GETCONFIG)
            Finish(Outcome::NoAnswer, QStringLiteral("no answer to the configuration request"));
        return;
    }
    if (kind == Kind::Logout) {
        if (code != REQ_LOGOUT)
            return;
        // A device that ended the login by itself meanwhile has nothing left to end.
        if (!engine->IsLoggedIn()) {
            Finish(Outcome::Done, {});
        } else if (logoutTries < 2) {
            ++logoutTries;
            Trace(QStringLiteral("log out"));
            engine->SendLogout(PageTime(Timeouts::Logout));
        } else {
            Finish(Outcome::NoAnswer, QStringLiteral("no answer to the logout"));
        }
        return;
    }

    if (phase == Phase::ReadingBack) {
        if (code == REQ_LOGIN) {
            FailReading();
        } else if (code == REQ_GETCONFIG) {
            // Unanswered: perhaps the login ended without the device saying so. (A WPS run's
            // read-back has no fresh login of its own.)
            if (kind == Kind::Wps || !options.reLoginForReadBack || !readRetry) {
                FailReading();
                return;
            }
            readRetry = false;
            Trace(QStringLiteral("no answer to the read-back: log in again and read once more"));
            engine->SendLogout(0);
            // The reply to this login reaches OnReply's ReadingBack branch, which calls Read
            // again.
            engine->SendLogin(PageTime(Timeouts::ReLogin));
        }
        return;
    }

    const bool wps = kind == Kind::Wps;
    if (Ours(code)) {
        // retryLogin is shared with StartRequest, so if a login was already spent there, an
        // unanswered request ends the run.
        if (!retryLogin) {
            Finish(Outcome::NoAnswer,
                   wps ? QStringLiteral("no answer to the WPS request")
                       : QStringLiteral("no answer to the %1").arg(What()));
            return;
        }
        // The login may have ended on the device's side: log in afresh, then once more.
        if (!wps)
            LogPrint(Log(), "%s no answer: logout, login, once more", options.name);
        Trace(QStringLiteral("no answer: logout, login, and once more"));
        retryLogin = false;
        engine->SendLogout(0);
        // The resend happens when OnReply sees this login's reply and calls StartRequest.
        engine->SendLogin(PageTime(wps ? Timeouts::WpsLogin : Timeouts::ReLogin));
    } else if (code == REQ_LOGIN) {
        // This is a login sent during the Request phase that got no answer; there is no further
        // retry.
        Finish(Outcome::NoAnswer, QStringLiteral("no answer to the login"));
    }
}

// ---- WPS status -----------------------------------------------------------------------------

void CDeviceOperation::OnEvent(intptr_t type, intptr_t value)
{
    // Events that arrive before WPS was accepted, or after Idle or Configured cleared
    // acceptStatus, are only logged.
    if (!acceptStatus) {
        LogPrint(Log(), "%s::WndProc ignore UM_UDP_EVENT %d, %d", options.name, int(type),
                 int(value));
        Trace(QStringLiteral("  ignored event %1, %2").arg(type).arg(value));
    } else if (type == WpsStatusEvent) {
        RecvWPSStatus(static_cast<uint32_t>(value));
    } else {
        LogPrint(Log(), "%s::WndProc UM_UDP_EVENT, %d, %d", options.name, int(type), int(value));
    }
}

void CDeviceOperation::RecvWPSStatus(uint32_t status)
{
    LogPrint(Log(), "%s::RecvWPSStatus %d=%s", options.name, int(status),
             WpsStatusText(status).toLatin1().constData());
    // The caller sees every acted-on status, even one that ends the run.
    if (options.wpsStatus)
        options.wpsStatus(status);
    // This is checked again after the callback because the callback may have stopped the run.
    if (!running)
        return;
    switch (status) {
    case WPS_IDLE:
        acceptStatus = false;
        TimerTimerout->stop();
        // The device falls back to "Idle" once a run is over, also one that never got going or
        // that failed: only soon after this attempt's start, with no failure reported, does it
        // mean the client was set up.
        if (wpsFailing) {
            LogPrint(Log(), "%s::RecvWPSStatus idle after a failure", options.name);
            Finish(Outcome::Refused, QStringLiteral("WPS went idle after a failure"));
        } else if (WpsIdleMeansDone(wpsStarted, wpsStartTick, GetTickCount())) {
            Pause(Settle(Timeouts::WpsIdlePause), &CDeviceOperation::ReadBackNow);
        } else {
            LogPrint(Log(), "%s::RecvWPSStatus idle %s", options.name,
                     wpsStarted ? "too long after the start" : "without a start");
            Finish(Outcome::Refused, QStringLiteral("WPS went idle without completing"));
        }
        break;
    case WPS_FAIL:
        Finish(Outcome::Refused, QStringLiteral("WPS failed"));
        break;
    case WPS_START:
        // A repeated Start moves the start tick forward, so the Idle check measures from the
        // latest one.
        wpsStarted = true;
        wpsStartTick = GetTickCount();
        break;
    case WPS_CONFIGURED:
        acceptStatus = false;
        TimerTimerout->stop();
        Pause(Settle(Timeouts::WpsConfiguredPause), &CDeviceOperation::ReadBackNow);
        break;
    default:
        // The steps in between are only logged; a failure among them decides a later "Idle".
        wpsFailing = wpsFailing || WpsStatusReportsFailure(status);
        break;
    }
}

void CDeviceOperation::TimerTimeroutTimer()
{
    LogPrint(Log(), "%s::TimerTimeroutTimer", options.name);
    Trace(QStringLiteral("WPS time limit reached"));
    acceptStatus = false;
    TimerTimerout->stop();
    // WPS never sets settingAccepted, so this time-out carries ER_CONNECT.
    Finish(Outcome::NoAnswer, QStringLiteral("WPS did not complete within three minutes"));
}
