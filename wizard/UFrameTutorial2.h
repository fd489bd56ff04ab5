#pragma once

#include "wizard/UFrameBase.h"

// The second tutorial page: one picture that shows how to set up the computer. The INI
// switch Setting/SkipTutorial passes it over in either direction.
class TFrameTutorial2 : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameTutorial2(QWidget *parent = nullptr);
    ~TFrameTutorial2() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    QLabel *ImgTutorial2 = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

public Q_SLOTS:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();
};
