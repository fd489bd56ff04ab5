/*
 * Shows the second skinned tutorial picture on a page one pixel taller than the others, with Exit,
 * Back and Next buttons that post WIZ_EXIT, WIZ_BACK and WIZ_NEXT. Init reloads the picture from
 * the skin. When the INI value Setting/SkipTutorial is true, CanEnter posts the command for the
 * direction of travel, so the page is passed over either way.
 */
#include "wizard/UFrameTutorial2.h"

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormRes.h"

#include <QLabel>

TFrameTutorial2::TFrameTutorial2(QWidget *parent) : TFrameBase(parent)
{
    resize(PageWidth, PageHeight + 1); // one pixel higher than the other pages
    // The background gets the same extra pixel, so it covers the page's full height.
    ImgBG = CreateBackground(PageHeight + 1);
    ImgTutorial2 = new QLabel(this);
    ImgTutorial2->setObjectName(QStringLiteral("ImgTutorial2"));
    ImgTutorial2->setGeometry(16, 24, 552, 240);
    ImgTutorial2->setAlignment(Qt::AlignCenter);

    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameTutorial2::BtnExitClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameTutorial2::BtnBackClick);
    connect(BtnNext, &QAbstractButton::clicked, this, &TFrameTutorial2::BtnNextClick);
}

TFrameTutorial2::~TFrameTutorial2() = default;

void TFrameTutorial2::Init()
{
    SkinPage();
    // Reloaded in each Init, so a change of skin shows its own picture.
    ImgTutorial2->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgTutorial2"))));
    TFrameBase::Init();
}

bool TFrameTutorial2::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // With the key absent, the default false shows the page.
    if (GlobalVar.ReadBool(QStringLiteral("Setting"), QStringLiteral("SkipTutorial"), false)) {
        // Backward entry moves on backward; any other direction goes forward.
        if (direction == DIR_BACK)
            BtnBackClick();
        else
            BtnNextClick();
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameTutorial2::BtnExitClick()
{
    PostWizardCmd(WIZ_EXIT);
}

void TFrameTutorial2::BtnBackClick()
{
    PostWizardCmd(WIZ_BACK);
}

void TFrameTutorial2::BtnNextClick()
{
    PostWizardCmd(WIZ_NEXT);
}
