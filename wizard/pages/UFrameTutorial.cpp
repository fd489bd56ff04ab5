/*
 * Sets up the first tutorial page as a picture page of default height. It shows the skin image
 * ImgTutorial, with a spoken description of the cabling steps.
 */
#include "wizard/pages/UFrameTutorial.h"

TFrameTutorial::TFrameTutorial(QWidget *parent)
    : TFramePicturePage(parent, "ImgTutorial", QRect(134, 10, 332, 275),
                        QStringLiteral("Connect the access point to your PC"),
                        QStringLiteral("1. Ethernet cable: from the PC's network port to the LAN "
                                       "port of the access point. 2. Power: the power adapter "
                                       "into POWER and into a wall outlet."))
{
    ImgTutorial = Picture();
}

TFrameTutorial::~TFrameTutorial() = default;
