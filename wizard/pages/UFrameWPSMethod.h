#pragma once

#include "wizard/CDeviceSetting.h"
#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTimer;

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
    QTimer *TimerTimerout = nullptr; // the time limit of a run (the operation's), from the
                                     // request's acceptance
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

    bool Running() const { return WpsRun.Running(); }

public Q_SLOTS:
    void BtnNextClick() override;
    void RBtnPINClick();

private:
    // The WPS run, behind the wait window.
    CDeviceSetting WpsRun {CDeviceOperation::Kind::Wps, 0, "TFrameWPSMethod"};
};
