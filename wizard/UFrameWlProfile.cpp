#include "wizard/UFrameWlProfile.h"

#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"

#include <QLabel>

TFrameWlProfile::TFrameWlProfile(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameWlProfile::BtnExitClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameWlProfile::BtnBackClick);
    connect(BtnNext, &QAbstractButton::clicked, this, &TFrameWlProfile::BtnNextClick);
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

void TFrameWlProfile::BtnExitClick()
{
    PostWizardCmd(WIZ_EXIT);
}

void TFrameWlProfile::BtnBackClick()
{
    PostWizardCmd(WIZ_BACK);
}

void TFrameWlProfile::BtnNextClick()
{
    PostWizardCmd(WIZ_NEXT);
}
