#include "wizard/UFrameWlProfile.h"

#include <QLabel>

TFrameWlProfile::TFrameWlProfile(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
}

TFrameWlProfile::~TFrameWlProfile() = default;

void TFrameWlProfile::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameWlProfile::Step(bool forward)
{
    // An empty sequence: forward it is finished, backward it is left.
    (void)forward;
    return true;
}
