#pragma once

#include "wizard/UFrameBase.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTimer;
class TFormProgress;

// The WPS page: push button or PIN method. Next asks the access point to start WPS and
// follows the status events it reports, behind the wait window, until the run completes,
// fails or runs past its time limit; a completed run reads the configuration back and the
// wizard moves on to the success page.
class TFrameWPSMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSMethod(QWidget *parent = nullptr);
    ~TFrameWPSMethod() override;

    void Init() override;
    // Entered forward: the push button method again, the PIN edit off (its text stays).
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    // UM_UDP_REPLY, UM_UDP_TIMEOUT and UM_UDP_EVENT while a run is on; dropped otherwise.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxWPSMethod = nullptr;
    QRadioButton *RBtnPBC = nullptr;
    QLabel *LbPBCInfo = nullptr;
    QRadioButton *RBtnPIN = nullptr;
    QLabel *LbDevPIN = nullptr;
    QLineEdit *EdtPIN = nullptr;
    QLabel *LbPINInfo = nullptr;
    QLabel *LbWPSMethodMsg = nullptr;
    QTimer *TimerTimerout = nullptr; // the time limit of a run, from the request's acceptance
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

    // One fresh login is allowed per run.
    bool RetryLogin = false;
    // Status events are acted on: from the request's acceptance until the run is decided.
    bool AcceptStatus = false;
    // When this attempt's "Start WSC Process" came (tick count), if one came: a new request
    // forgets the start of an earlier attempt.
    bool WpsStarted = false;
    uint32_t WpsStartTick = 0;

    bool Running() const { return wait != nullptr; }

public Q_SLOTS:
    void BtnNextClick() override;
    void RBtnPINClick();
    void TimerTimeroutTimer();

private:
    // The wait window's work: the WPS request under the current login, or one login first.
    void StartWps();
    void RecvWPSStatus(uint32_t status);
    // After "Configured" or a good "Idle": the device settles, then its configuration is read
    // back; that reply ends the run.
    void ReadBackAfter(int pause);
    // Ends the run with mrOK or mrCancel; the first decision stands.
    void Finish(int result);
    bool Decided() const;

    TFormProgress *wait = nullptr; // while a run is on
};
