#pragma once

#include "wizard/pages/UFrameWlProfPage.h"

// The security mode of the wireless profile: none, WEP or WPA-PSK. The container's next step
// follows the mode stored here. Every forward entry opens on "None".
class TFrameWlProfSecurity : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfSecurity(QWidget *parent = nullptr);
    ~TFrameWlProfSecurity() override;

    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;

    QGroupBox *GBoxSecurity = nullptr;
    QLabel *LbSecurity = nullptr;
    QComboBox *CmbSecurity = nullptr;

public Q_SLOTS:
    void BtnNextClick() override;

protected:
    void FillLists() override;
};
