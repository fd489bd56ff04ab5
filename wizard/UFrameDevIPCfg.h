#pragma once

#include "wizard/UFrameBase.h"

class QGroupBox;
class QRadioButton;

// The IP settings page: the static address, mask and gateway that the access point is to
// keep. The wizard shows it after the setup method page when the static option was chosen.
class TFrameDevIPCfg : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevIPCfg(QWidget *parent = nullptr);
    ~TFrameDevIPCfg() override;

    void Init() override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxCfg = nullptr;
    QLabel *LbCfgInfo = nullptr;
    QLabel *LbIP = nullptr;
    QLabel *LbMask = nullptr;
    QLabel *LbGateway = nullptr;
    QLabel *LbDNS1 = nullptr;
    QLabel *LbDNS2 = nullptr;
    QLabel *LbStaticIPInfo = nullptr;
    QRadioButton *RBtnDHCP = nullptr;
    QRadioButton *RBtnStatic = nullptr;
    QLabel *LbClickNext = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;
};
