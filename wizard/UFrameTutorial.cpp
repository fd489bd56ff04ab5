/*
 * Shows one skinned picture, centred, with Exit, Back and Next buttons that post WIZ_EXIT,
 * WIZ_BACK and WIZ_NEXT. Init reloads the picture from the skin each time it runs. When the INI
 * value Setting/SkipTutorial is true, CanEnter posts the command for the direction of travel, so
 * the wizard moves past the page.
 */
#include "wizard/UFrameTutorial.h"

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormRes.h"

#include <QLabel>

TFrameTutorial::TFrameTutorial(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    ImgTutorial = new QLabel(this);
    ImgTutorial->setObjectName(QStringLiteral("ImgTutorial"));
    ImgTutorial->setGeometry(134, 10, 332, 275);
    ImgTutorial->setAlignment(Qt::AlignCenter);

    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameTutorial::BtnExitClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameTutorial::BtnBackClick);
    connect(BtnNext, &QAbstractButton::clicked, this, &TFrameTutorial::BtnNextClick);
}

TFrameTutorial::~TFrameTutorial() = default;

void TFrameTutorial::Init()
{
    SkinPage();
    // The picture is reloaded in every Init, so a changed skin shows its own image.
    ImgTutorial->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgTutorial"))));
    TFrameBase::Init();
}

bool TFrameTutorial::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // The default false means the page shows when the INI has no such key.
    if (GlobalVar.ReadBool(QStringLiteral("Setting"), QStringLiteral("SkipTutorial"), false)) {
        // A backward entry moves on backward; every other direction is treated as forward.
        if (direction == DIR_BACK)
            BtnBackClick();
        else
            BtnNextClick();
    }
    // The base class still decides the answer; the posted command is what moves the wizard past
    // the page.
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameTutorial::BtnExitClick()
{
    PostWizardCmd(WIZ_EXIT);
}

void TFrameTutorial::BtnBackClick()
{
    PostWizardCmd(WIZ_BACK);
}

void TFrameTutorial::BtnNextClick()
{
    PostWizardCmd(WIZ_NEXT);
}
