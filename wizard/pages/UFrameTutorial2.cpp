/*
 * Sets up the second tutorial page as a picture page that shows the skin image ImgTutorial2 in a
 * wide box. A spoken description gives the power, cable and light steps, and ImgTutorial2 is the
 * label the base class created.
 */
#include "wizard/pages/UFrameTutorial2.h"

// One pixel higher than the other pages.
TFrameTutorial2::TFrameTutorial2(QWidget *parent)
    : TFramePicturePage(parent, "ImgTutorial2", QRect(16, 24, 552, 240),
                        QStringLiteral("The back of the access point"),
                        QStringLiteral("1. Power: plug the power adapter into POWER and into a "
                                       "wall outlet. 2. Network: connect the Ethernet cable from "
                                       "your PC's network port to LAN. 3. Check: wait until the "
                                       "Power and LAN lights are on, then click Next."),
                        PageHeight + 1)
{
    ImgTutorial2 = Picture();
}

TFrameTutorial2::~TFrameTutorial2() = default;
