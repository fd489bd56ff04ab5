#pragma once

#include "wizard/CDeviceSetting.h"
#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QLineEdit;

// The login page: the device password, and Login (this page's next), which logs in to the
// chosen device and reads its configuration behind the wait window.
class TFramePassword : public TFrameBase {
    Q_OBJECT
public:
    explicit TFramePassword(QWidget *parent = nullptr);
    ~TFramePassword() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxPassword = nullptr;
    QLabel *LbPassword = nullptr;
    QLabel *LbInfo1 = nullptr;
    QLineEdit *EdtPassword = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnLogin = nullptr;

public Q_SLOTS:
    void BtnLoginClick();

private:
    // The login and the configuration read, behind the wait window.
    CDeviceSetting LoginRun {CDeviceOperation::Kind::Login, 0, "TFramePassword"};
};
