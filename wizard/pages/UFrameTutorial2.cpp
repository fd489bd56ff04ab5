#include "wizard/pages/UFrameTutorial2.h"

// One pixel higher than the other pages.
TFrameTutorial2::TFrameTutorial2(QWidget *parent)
    : TFramePicturePage(parent, "ImgTutorial2", QRect(16, 24, 552, 240), PageHeight + 1)
{
    ImgTutorial2 = Picture();
}

TFrameTutorial2::~TFrameTutorial2() = default;
