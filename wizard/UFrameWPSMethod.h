#pragma once

#include "wizard/UFrameBase.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTimer;

// The WPS page: push button or PIN method; Next starts WPS on the access point.
class TFrameWPSMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSMethod(QWidget *parent = nullptr);
    ~TFrameWPSMethod() override;

    void Init() override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxWPSMethod = nullptr;
    QRadioButton *RBtnPBC = nullptr;
    QLabel *LbPBCInfo = nullptr;
    QRadioButton *RBtnPIN = nullptr;
    QLabel *LbDevPIN = nullptr;
    QLineEdit *EdtPIN = nullptr;
    QLabel *LbPINInfo = nullptr;
    QLabel *LbWPSMethodMsg = nullptr;
    QTimer *TimerTimerout = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;
};
