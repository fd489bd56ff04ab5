/*
 * Runs Wi-Fi Protected Setup on the access point by push button or by PIN. Next checks the choice,
 * stores it in GlobalVar and opens a modal progress window whose OnStart calls StartWps. StartWps
 * sends the WPS request, or a login first; HandleMessage routes the UDP replies, timeouts and
 * status events, and RecvWPSStatus acts on each status. Every outcome ends the run through Finish,
 * which sets the progress window's result only once. While the window is open, wait points to it:
 * AcceptStatus controls whether status events are acted on, and RetryLogin allows one fresh login.
 */
#include "wizard/UFrameWPSMethod.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/TickClock.h"
#include "app/utility.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormProgress.h"
#include "wizard/utility_ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <memory>

TFrameWPSMethod::TFrameWPSMethod(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxWPSMethod = CreateGroupBox(this, "GBoxWPSMethod", QStringLiteral("Wi-Fi Protected Setup"),
                                   24, 16, 553, 257);
    QWidget *box = GBoxWPSMethod;
    RBtnPBC = new QRadioButton(QStringLiteral("Push Button Method"), box);
    RBtnPBC->setObjectName(QStringLiteral("RBtnPBC"));
    RBtnPBC->setGeometry(16, 24, 300, 17);
    LbPBCInfo = CreateLabel(box, "LbPBCInfo",
                            QStringLiteral("This devise and an adapter is setup automatically by "
                                           "pushing the WPS buttons on each respective device. "
                                           "The Push Button Method is recommended."),
                            34, 42, 495, 30, true);
    RBtnPIN = new QRadioButton(QStringLiteral("PIN Method"), box);
    RBtnPIN->setObjectName(QStringLiteral("RBtnPIN"));
    RBtnPIN->setGeometry(16, 84, 300, 17);
    LbDevPIN
        = CreateLabel(box, "LbDevPIN", QStringLiteral("Wireless Device PIN:"), 34, 106, 120, 21);
    EdtPIN = new QLineEdit(box);
    LbDevPIN->setBuddy(EdtPIN); // screen readers name the edit by its label
    EdtPIN->setObjectName(QStringLiteral("EdtPIN"));
    EdtPIN->setGeometry(160, 106, 120, 21);
    EdtPIN->setMaxLength(8);
    EdtPIN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), EdtPIN));
    LbPINInfo = CreateLabel(box, "LbPINInfo",
                            QStringLiteral("This devise and an adapter is setup by imputing the "
                                           "PIN number from each respective device. "),
                            34, 132, 495, 30, true);
    LbWPSMethodMsg = CreateLabel(box, "LbWPSMethodMsg",
                                 QStringLiteral("When using Wi-Fi Protected Setup, select the one "
                                                "of the two options available, refer to your "
                                                "User’s Guide for further instructions."),
                                 16, 180, 513, 44, true);
    // The connections are made after this call, so its toggle runs no slot; the RBtnPINClick call
    // at the end sets the edit's first state.
    RBtnPBC->setChecked(true);
    TimerTimerout = new QTimer(this);
    TimerTimerout->setObjectName(QStringLiteral("TimerTimerout"));
    TimerTimerout->setSingleShot(true);
    // The limit is promised to the user: it never ends a run early.
    TimerTimerout->setTimerType(Qt::PreciseTimer);
    // This interval is not what a run uses: the start on acceptance passes its own PageTime value.
    TimerTimerout->setInterval(Timeouts::WpsLimit);
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);

    // The PIN field follows the checked option, however it was chosen.
    connect(RBtnPBC, &QAbstractButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);
    connect(RBtnPIN, &QAbstractButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);
    connect(TimerTimerout, &QTimer::timeout, this, &TFrameWPSMethod::TimerTimeroutTimer);
    // Tab goes PIN option, push button option, PIN edit, Next, Back, Exit.
    setTabOrder(RBtnPIN, RBtnPBC);
    setTabOrder(RBtnPBC, EdtPIN);
    setTabOrder(EdtPIN, BtnNext);
    setTabOrder(BtnNext, BtnBack);
    setTabOrder(BtnBack, BtnExit);
    RBtnPINClick();
}

TFrameWPSMethod::~TFrameWPSMethod() = default;

void TFrameWPSMethod::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameWPSMethod::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        RBtnPBC->setChecked(true);
        // If the push button option was already checked, setChecked emits no toggle, so the edit's
        // state is set directly.
        RBtnPINClick();
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWPSMethod::RBtnPINClick()
{
    EdtPIN->setEnabled(RBtnPIN->isChecked());
}

void TFrameWPSMethod::BtnNextClick()
{
    // ShowCentered runs a modal event loop, so another Next click can arrive during a run; it is
    // ignored.
    if (wait)
        return; // a run is on
    if (RBtnPBC->isChecked()) {
        // StartWps reads WpsMethod: 1 sends the push button request, 0 sends the PIN request.
        GlobalVar.WpsMethod = 1;
    } else {
        const QString pin = EdtPIN->text();
        if (!IsValidWpsPin(pin)) {
            ShowMessage(QStringLiteral("ER_PIN_Code"));
            FocusEdit(EdtPIN);
            return;
        }
        GlobalVar.WpsMethod = 0;
        // A 4-digit PIN keeps its value; the engine sends it as eight digits with leading
        // zeros.
        GlobalVar.pendingConfig.wl.enrolleePin = pin.toUInt();
    }
    // Each run starts with one fresh login available and ignores status events until the request
    // is accepted.
    RetryLogin = true;
    AcceptStatus = false;
    auto form = std::make_unique<TFormProgress>(window());
    wait = form.get();
    // OnStart is set before the window is shown, so the first request goes out from inside the
    // modal run.
    form->OnStart = [this] { StartWps(); };
    const int result = form->ShowCentered(this);
    // wait is cleared before the window is destroyed, so from here on HandleMessage drops messages
    // and Finish does nothing.
    wait = nullptr;
    form.reset();
    // Whatever ended the run, nothing of it may act later (the message box below is modal).
    AcceptStatus = false;
    TimerTimerout->stop();
    DebugPrint("TFrameWPSMethod::BtnNextClick() %d", result);
    if (result == mrOK) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    ShowMessage(QStringLiteral("ER_CONNECT"));
    // With GlobalVar.NonWorking set, the wizard moves on even after a failed run.
    if (GlobalVar.NonWorking)
        PostWizardCmd(WIZ_NEXT);
}

void TFrameWPSMethod::StartWps()
{
    if (!FormUDP) {
        Finish(mrCancel);
        return;
    }
    if (FormUDP->IsLoggedIn()) {
        // A new request starts a new attempt: a start reported for an earlier one says
        // nothing about this one.
        WpsStarted = false;
        WpsStartTick = 0;
        // The request's timeout is PageTime of the request limit; a timeout comes back as
        // UM_UDP_TIMEOUT for REQ_WPSPBC or REQ_WPSPIN.
        const int timeout = PageTime(Timeouts::WpsRequest);
        const bool sent = GlobalVar.WpsMethod == 1 ? FormUDP->SendWPSPBC(timeout)
                                                   : FormUDP->SendWPSPIN(timeout);
        if (!sent)
            Finish(mrCancel);
    } else if (RetryLogin) {
        RetryLogin = false;
        if (!FormUDP->SendLogin(PageTime(Timeouts::WpsLogin)))
            Finish(mrCancel);
    } else {
        Finish(mrCancel);
    }
}

void TFrameWPSMethod::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!wait || !FormUDP)
        return; // nothing asked: dropped
    switch (msg) {
    case UM_UDP_REPLY:
        if (wParam == REQ_WPSPBC || wParam == REQ_WPSPIN) {
            // An lParam of 0 in a reply means the device refused the request, and the run ends.
            if (lParam == 0) {
                Finish(mrCancel);
                return;
            }
            // The device runs WPS now and reports how it goes.
            AcceptStatus = true;
            // The time limit runs from the device's acceptance, not from when the request was
            // sent.
            TimerTimerout->start(PageTime(Timeouts::WpsLimit));
        } else if (wParam == REQ_LOGIN) {
            if (lParam == 0)
                Finish(mrCancel);
            else
                StartWps();
        } else if (wParam == REQ_GETCONFIG) {
            // The read-back reply sent by ReadBackAfter is the only way a run succeeds.
            Finish(mrOK);
        }
        break;
    case UM_UDP_TIMEOUT:
        if (wParam == REQ_WPSPBC || wParam == REQ_WPSPIN) {
            // A second request timeout in one run, or one after the login retry was used, ends the
            // run.
            if (!RetryLogin) {
                Finish(mrCancel);
                return;
            }
            // The login may have ended on the device's side: log in afresh, then once more.
            RetryLogin = false;
            FormUDP->SendLogout(0);
            // The return values are not checked; the login's reply calls StartWps again, and its
            // timeout ends the run.
            FormUDP->SendLogin(PageTime(Timeouts::WpsLogin));
        } else if (wParam == REQ_LOGIN || wParam == REQ_GETCONFIG) {
            Finish(mrCancel);
        }
        break;
    case UM_UDP_EVENT:
        // Events that come before acceptance or after a decision are only logged.
        if (!AcceptStatus) {
            DebugPrint("TFrameWPSMethod::WndProc ignore UM_UDP_EVENT %d, %d", int(wParam),
                       int(lParam));
        } else if (wParam == WpsStatusEvent) {
            RecvWPSStatus(static_cast<uint32_t>(lParam));
        } else {
            DebugPrint("TFrameWPSMethod::WndProc UM_UDP_EVENT, %d, %d", int(wParam), int(lParam));
        }
        break;
    default:
        break;
    }
}

void TFrameWPSMethod::RecvWPSStatus(uint32_t status)
{
    DebugPrint("TFrameWPSMethod::RecvWPSStatus %d=%s", int(status),
               WpsStatusText(status).toLatin1().constData());
    switch (status) {
    case WPS_IDLE:
        // Idle, Fail and Configured each clear AcceptStatus and stop the timer first, so later
        // events and the timer cannot act on the run.
        AcceptStatus = false;
        TimerTimerout->stop();
        // The device falls back to "Idle" once a run is over, also one that never got going:
        // only soon after this attempt's start does it mean the client was set up.
        if (WpsIdleMeansDone(WpsStarted, WpsStartTick, GetTickCount())) {
            ReadBackAfter(Timeouts::WpsIdlePause);
        } else {
            DebugPrint("TFrameWPSMethod::RecvWPSStatus idle %s",
                       WpsStarted ? "too long after the start" : "without a start");
            Finish(mrCancel);
        }
        break;
    case WPS_FAIL:
        AcceptStatus = false;
        TimerTimerout->stop();
        Finish(mrCancel);
        break;
    case WPS_START:
        WpsStarted = true;
        // A start only records its time; the run goes on waiting for a later status.
        WpsStartTick = GetTickCount();
        break;
    case WPS_CONFIGURED:
        AcceptStatus = false;
        TimerTimerout->stop();
        ReadBackAfter(Timeouts::WpsConfiguredPause);
        break;
    default:
        break; // the steps in between are only logged
    }
}

void TFrameWPSMethod::ReadBackAfter(int pause)
{
    // Events during the pause find AcceptStatus false and are only logged.
    QPointer<TFormProgress> guard(wait);
    WaitWithMessages(uint32_t(PageTime(pause)));
    // The run is over if its window is gone, another run's window has replaced it, or a result is
    // already set.
    if (!guard || guard != wait || Decided())
        return; // the run ended meanwhile
    // A failed send ends the run; otherwise the REQ_GETCONFIG reply finishes with mrOK, and its
    // timeout finishes with mrCancel.
    if (!FormUDP || !FormUDP->SendGetConfig(PageTime(Timeouts::WpsReadBack)))
        Finish(mrCancel);
}

void TFrameWPSMethod::TimerTimeroutTimer()
{
    DebugPrint("TFrameWPSMethod::TimerTimeroutTimer");
    AcceptStatus = false;
    TimerTimerout->stop();
    // The timer can still fire after BtnNextClick has cleared wait; then there is no run to end.
    if (wait)
        Finish(mrCancel);
}

bool TFrameWPSMethod::Decided() const
{
    // mrNone means the window has no result yet and the run is still open.
    return wait && wait->ModalResult() != mrNone;
}

void TFrameWPSMethod::Finish(int result)
{
    if (wait && !Decided())
        wait->SetModalResult(result);
}
