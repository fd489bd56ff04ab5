#pragma once

#include "wizard/UFrameBase.h"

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

    // Dotted decimal of a host-order address, most significant byte first.
    static QString DottedText(uint32_t address);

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

public Q_SLOTS:
    void BtnNextClick() override;
};
