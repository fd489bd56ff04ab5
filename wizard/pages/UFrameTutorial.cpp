#include "wizard/pages/UFrameTutorial.h"

TFrameTutorial::TFrameTutorial(QWidget *parent)
    : TFramePicturePage(parent, "ImgTutorial", QRect(134, 10, 332, 275))
{
    ImgTutorial = Picture();
}

TFrameTutorial::~TFrameTutorial() = default;
