#pragma once

#include "app/DeviceRules.h"
#include "app/Messages.h"
#include "wizard/CDeviceSetting.h"
#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QRadioButton;

// The setup method page: the access point's current address, and the choice between a
// dynamic (DHCP) and a static address. The wizard window reads RBtnSetIP to choose the page
// after this one and the page before the wireless method page.
class TFrameSetupMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSetupMethod(QWidget *parent = nullptr);
    ~TFrameSetupMethod() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxSetupMethod = nullptr;
    QLabel *LbCurrentIP = nullptr;
    QLabel *LbIP = nullptr;
    QLabel *LblIP = nullptr;
    QLabel *LbMask = nullptr;
    QLabel *LblMask = nullptr;
    QLabel *LbGateway = nullptr;
    QLabel *LblGateway = nullptr;
    QRadioButton *RBtnSetIPDHCP = nullptr;
    QLabel *LbDHCPInfo = nullptr;
    QRadioButton *RBtnSetIP = nullptr;
    QLabel *LbSetIPInfo = nullptr;
    QRadioButton *RBtnSetWireless = nullptr;
    QRadioButton *RBtnWebUI = nullptr;
    QRadioButton *RBtnSetAdvance = nullptr;
    QLabel *LbClickNext = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

    // The switch of the device to DHCP behind the wait window (its one re-login included).
    CDeviceSetting SetIP {CDeviceOperation::Kind::IpSetting, Timeouts::DhcpSetting,
                          "TFrameSetupMethod"};

public Q_SLOTS:
    void BtnNextClick() override;
    void BtnBackClick() override;
    // Next is labelled after the option chosen: "Configure" for DHCP, "Next" otherwise.
    void UpdateNextCaption();

private:
    bool SwitchToDhcp();
};
