#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class CDebug;
class QTimer;
class TFormUDP;

// One device operation, run on the protocol engine with its own time-outs, pauses and the one
// fresh login it may spend; the wizard's pages and the command-line tool both run theirs here
// and keep only their way of waiting (a wait window, an event loop). The driver hands over
// every message the engine posts (HandleMessage) and hears the outcome once:
//   Login       log in, then read the configuration
//   IpSetting   pendingConfig.lan, WlSetting pendingConfig.wl: sent under the current login
//               (or after one fresh login when it was lost); when unanswered, once more after
//               a logout and a fresh login; once accepted, a pause while the device applies it,
//               then the configuration is read back
//   Wps         push button or PIN, then the device's status events until "Configured" (or a
//               good "Idle"), within the time limit; a pause, then the read-back
//   ReadBack    the configuration alone, after a setting accepted earlier
//   Logout      a logout that waits for the device's confirmation (one second try)
class CDeviceOperation : public QObject {
    Q_OBJECT
public:
    enum class Kind { Login, IpSetting, WlSetting, Wps, ReadBack, Logout };
    enum class Outcome { Running, Done, Refused, NoAnswer };
    struct Result {
        Outcome outcome = Outcome::Running;
        // What the person is shown: ER_LOGIN, ER_CONNECT, ER_NoReadBack (a setting the device
        // took, silent on the read-back); empty: Done.
        QString messageKey;
        QString why; // the step that failed, in words
        bool settingAccepted = false; // the device took the setting before the run failed
    };
    struct Options {
        // The setting's or WPS request's time-out (the IP page's DHCP switch and static address
        // differ); 0: the operation's own.
        int requestTimeout = 0;
        int settle = -1; // the pause before a read-back; -1: the operation's own
        bool wpsPushButton = true; // Wps: push button, else the PIN of pendingConfig
        bool stopWhenAccepted = false; // a setting ends once the device accepted it
        bool freshLogin = false; // ReadBack: log in first
        // A read-back the device's lost login went without: log in again (once) when the login
        // ended before it, or when the read-back went unanswered. The wizard does not.
        bool reLoginForReadBack = false;
        const char *name = "CDeviceOperation"; // the owner's class, for the log
        std::function<void(const QString &)> trace; // each step in words (the tool's --verbose)
        std::function<void(uint32_t)> wpsStatus; // each WPS status as it arrives
    };

    explicit CDeviceOperation(QObject *parent = nullptr);
    ~CDeviceOperation() override;

    // Starts an operation on this engine (one at a time); the outcome goes to finished, which
    // may come before Start returns.
    void Start(TFormUDP &engine, Kind kind, const Options &options,
               std::function<void(const Result &)> finished);
    // The engine's UM_UDP_REPLY, UM_UDP_TIMEOUT and UM_UDP_EVENT; dropped when nothing runs.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);
    // The driver gave up waiting: nothing more is sent or reported.
    void Abort();
    bool Running() const { return running; }
    // What a setting's failure says once the device took the setting: it is not to be repeated.
    static QString AcceptedButNotReadBackText();
    const Result &LastResult() const { return result; }
    // The longest of the waits now running (the WPS time limit, a pause, the engine's wait for
    // an answer): its length and what is left of it, in ms. False when the operation does not
    // run or waits on nothing.
    bool CurrentWait(int &length, int &left) const;

    QTimer *TimerTimerout; // the WPS time limit, from the request's acceptance

private:
    enum class Phase { Request, Settling, ReadingBack };
    void Trace(const QString &text) const;
    CDebug *Log() const; // the engine's log
    bool Ours(intptr_t code) const; // the request code of this operation's setting or WPS
    void Finish(Outcome outcome, const QString &why);
    void FailReading();
    int RequestTimeout(int own) const;
    int Settle(int own) const;
    void Pause(int ms, void (CDeviceOperation::*then)());

    void StartRequest(); // the request under the current login, or one login first
    void SendRequest();
    void ReadBackNow(); // after the pause
    bool Read(); // the read-back, or (reLoginForReadBack) a login first
    void OnReply(intptr_t code, intptr_t result);
    void OnTimeout(intptr_t code);
    void OnEvent(intptr_t type, intptr_t value);
    void RecvWPSStatus(uint32_t status);
    void TimerTimeroutTimer();
    QString What() const;

    TFormUDP *engine = nullptr;
    Kind kind = Kind::Login;
    Options options;
    std::function<void(const Result &)> finished;
    Result result;
    bool running = false;
    Phase phase = Phase::Request;
    bool retryLogin = false; // the one fresh login of a run
    bool readRetry = false; // the one fresh login of a read-back (reLoginForReadBack)
    int logoutTries = 0;
    bool acceptStatus = false; // WPS status events are acted on
    bool wpsStarted = false; // a "Start WSC Process" came in this attempt, at wpsStartTick
    bool wpsFailing = false; // a status of this attempt reported a failure
    uint32_t wpsStartTick = 0;
    QTimer *pause;
    void (CDeviceOperation::*afterPause)() = nullptr;
};
