#pragma once

#include "wizard/pages/UFrameWlProfPage.h"

// The band page of the wireless profile. No step of the sequence leads to it, so it is never
// shown; its list is never filled and no band is collected or sent. It is kept so that the
// inner pages' ownership order and the INI sections that reach them stay as designed.
class TFrameWlProfBand : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfBand(QWidget *parent = nullptr);
    ~TFrameWlProfBand() override;

    QGroupBox *GBoxWirelessBand = nullptr;
    QLabel *LbBand = nullptr;
    QComboBox *CmbBand = nullptr;
};
