#pragma once

#include "wizard/UFrameBase.h"

// The first tutorial page: one picture that shows how to cable the access point. The INI
// switch Setting/SkipTutorial passes it over in either direction.
class TFrameTutorial : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameTutorial(QWidget *parent = nullptr);
    ~TFrameTutorial() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    QLabel *ImgTutorial = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

public Q_SLOTS:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();
};
