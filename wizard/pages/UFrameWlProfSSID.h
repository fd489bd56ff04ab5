#pragma once

#include "wizard/pages/UFrameWlProfPage.h"

// The first page of the wireless profile: the network name (SSID). Next refuses an empty name
// and one of more than 32 bytes on the wire, stores the name in pendingConfig and clears the
// channels.
class TFrameWlProfSSID : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfSSID(QWidget *parent = nullptr);
    ~TFrameWlProfSSID() override;

    // Forward: the name from the INI (Setting/SSID), else the ssid of pendingConfig.
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;

    // What the user may type: 32 characters.
    static constexpr int SsidMaxChars = 32;

    QGroupBox *GBoxSSID = nullptr;
    QLabel *LbSSID = nullptr;
    QLineEdit *EdtSSID = nullptr;

public Q_SLOTS:
    void BtnNextClick() override;

private Q_SLOTS:
    // An over-long name from the INI is shown whole; the limit follows it down as the user
    // shortens it and never lets it grow.
    void EdtSSIDChange();
};
