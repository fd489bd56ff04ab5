#pragma once

#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QRadioButton;

// The wireless method page: manual set-up (the wireless profile sequence) or Wi-Fi Protected
// Setup. The page records the choice in WirelessMethod; the wizard window reads it.
class TFrameSetWlMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSetWlMethod(QWidget *parent = nullptr);
    ~TFrameSetWlMethod() override;

    void Init() override;
    // Forward: Manual Setup is checked; backward the previous choice stays.
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxSetWlMethod = nullptr;
    QLabel *LbSetWlInfo = nullptr;
    QRadioButton *RBtnManual = nullptr;
    QRadioButton *RBtnWPS = nullptr;
    QLabel *LbSetWlMsg = nullptr;
    QLabel *LbClickNext = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

public Q_SLOTS:
    void BtnNextClick() override;
};
