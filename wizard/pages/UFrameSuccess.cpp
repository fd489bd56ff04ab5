/*
 * Builds the closing page: two headings in the product font and the standard buttons, with Next
 * hidden. Entering lets the base class run first and then moves the focus to Exit, provided Exit
 * is visible and enabled.
 */
#include "wizard/pages/UFrameSuccess.h"

#include "controls/UTrifaceBtn.h"
#include "wizard/desktop/ProductFonts.h"

#include <QGroupBox>
#include <QLabel>

TFrameSuccess::TFrameSuccess(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxSuccess = CreateGroupBox(this, "GBoxSuccess", QString(), 24, 16, 553, 257);
    LbSuccess1 = CreateLabel(GBoxSuccess, "LbSuccess1", QStringLiteral("Congratulations!"), 32, 32,
                             505, 29);
    LbSuccess1->setFont(ProductFontPx(24));
    LbSuccess1->setStyleSheet(QStringLiteral("color: #1f4e86;"));
    LbSuccess2 = CreateLabel(GBoxSuccess, "LbSuccess2",
                             QStringLiteral("Your 300Mbps Wireless Skylomar(TM) is Now Configured"),
                             32, 75, 505, 113, true);
    LbSuccess2->setFont(ProductFontPx(20));
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    // Next is only hidden; the button still exists and is wired like those on the other pages.
    BtnNext->setVisible(false);
}

TFrameSuccess::~TFrameSuccess() = default;

void TFrameSuccess::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameBase::Enter(from, direction, param);
    // The focus is set after the base Enter, so this page has the last word. If Exit is hidden or
    // disabled, the focus is left where it was.
    if (BtnExit->isVisibleTo(window()) && BtnExit->isEnabled())
        BtnExit->setFocus(Qt::OtherFocusReason);
}

void TFrameSuccess::Init()
{
    SkinPage();
    TFrameBase::Init();
}
