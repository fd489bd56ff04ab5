#pragma once

#include "app/DeviceRules.h"
#include "app/Messages.h"
#include "wizard/CDeviceSetting.h"
#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QRadioButton;
class TFrameIPEditRect;

// The IP settings page: the static address, mask and gateway that the access point is to
// keep. The wizard shows it after the setup method page when the static option was chosen.
// Next checks the entries against the address rules and, when anything changed, sends them
// behind the wait window and reads the configuration back.
class TFrameDevIPCfg : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevIPCfg(QWidget *parent = nullptr);
    ~TFrameDevIPCfg() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxCfg = nullptr;
    QLabel *LbCfgInfo = nullptr;
    QLabel *LbIP = nullptr;
    TFrameIPEditRect *IPEditIP = nullptr;
    QLabel *LbMask = nullptr;
    TFrameIPEditRect *IPEditMask = nullptr;
    QLabel *LbGateway = nullptr;
    TFrameIPEditRect *IPEditGateway = nullptr;
    QLabel *LbDNS1 = nullptr;
    TFrameIPEditRect *IPEditDNS1 = nullptr;
    QLabel *LbDNS2 = nullptr;
    TFrameIPEditRect *IPEditDNS2 = nullptr;
    QLabel *LbStaticIPInfo = nullptr;
    QRadioButton *RBtnDHCP = nullptr;
    QRadioButton *RBtnStatic = nullptr;
    QLabel *LbClickNext = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

    // The IP setting behind the wait window (its one re-login included).
    CDeviceSetting SetIP {CDeviceOperation::Kind::IpSetting, Timeouts::StaticSetting,
                          "TFrameDevIPCfg"};

public Q_SLOTS:
    void BtnNextClick() override;
    void IPEditMaskEnter();
    void ApplyEnableState();
};
