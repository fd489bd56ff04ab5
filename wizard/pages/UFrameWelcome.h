#pragma once

#include "wizard/pages/UFrameBase.h"

#include <memory>

class CGuideOpener;
class QGroupBox;
class QTimer;

// The welcome page: a greeting, Start, and a (hidden) user-guide button that follows the
// launcher's user-guide steps with its own timer. No move of the wizard leads to it.
class TFrameWelcome : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWelcome(QWidget *parent = nullptr);
    ~TFrameWelcome() override;

    void Init() override;
    CGuideOpener &Guide() const { return *guide; }

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxWelcome = nullptr;
    QLabel *LbInfo1 = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnUG = nullptr;
    TTrifaceBtn *BtnStart = nullptr;
    QTimer *TimerInstAcrobat = nullptr;

public Q_SLOTS:
    void BtnStartClick();
    void BtnUGClick();
    void TimerInstAcrobatTimer();

private:
    std::unique_ptr<CGuideOpener> guide;
};
