#pragma once

#include "wizard/pages/UFrameWlProfPage.h"

// The WPA pre-shared key settings of the wireless profile: the WPA mode, the key, and the one
// cipher that follows from the mode. Next accepts 8 to 63 bytes of any kind or exactly 64
// hexadecimal digits and stores the three values in pendingConfig.
class TFrameWlProfPSK : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfPSK(QWidget *parent = nullptr);
    ~TFrameWlProfPSK() override;

    // Forward: the stored mode (its cipher following) and key.
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;

    QGroupBox *GBoxPSK = nullptr;
    QLabel *LbWPAMode = nullptr;
    QComboBox *CmbWPAMode = nullptr;
    QLabel *LbPassphrase = nullptr;
    QLineEdit *EdtPassphrase = nullptr;
    QLabel *LbCipher = nullptr;
    QComboBox *CmbCipher = nullptr;

public Q_SLOTS:
    void BtnNextClick() override;
    // CmbCipher holds exactly the cipher of the selected mode: WPA only TKIP, WPA2 only AES,
    // WPA or WPA2 (or no mode) TKIP and AES.
    void CmbWPAModeSelect();

protected:
    void FillLists() override;
};
