#pragma once

#include "wizard/pages/UFrameWlProfPage.h"

// The WEP settings of the wireless profile: key length, one key and the authentication type.
// Next checks the key against the length (a text key of exactly 5 or 13 bytes, or 10 or 26
// hexadecimal digits) and stores the three values in pendingConfig.
class TFrameWlProfWEP : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfWEP(QWidget *parent = nullptr);
    ~TFrameWlProfWEP() override;

    // Forward: the stored length, key and authentication (the restore runs on forward entry
    // only, so Back from the confirmation page keeps what the page shows).
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;

    QGroupBox *GBoxWEP = nullptr;
    QLabel *LbWEP = nullptr;
    QComboBox *CmbWEP = nullptr;
    QLabel *LbWEPKey = nullptr;
    QLineEdit *EdtKey1 = nullptr;
    QLabel *LbAuthen = nullptr;
    QComboBox *CmbAuthen = nullptr;

public Q_SLOTS:
    void BtnNextClick() override;
    // The user picked a length: the key's limit becomes 10 or 26 and the key is emptied.
    void CmbWEPSelect();

protected:
    void FillLists() override;
};
