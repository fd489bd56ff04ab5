/*
 * Builds the wireless method page and turns its two radio buttons into GlobalVar.WirelessMethod. A
 * forward entry resets the choice to Manual Setup. Next records the choice and posts WIZ_NEXT, and
 * the wizard works out which page follows.
 */
#include "wizard/pages/UFrameSetWlMethod.h"

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TFrameSetWlMethod::TFrameSetWlMethod(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxSetWlMethod = CreateGroupBox(this, "GBoxSetWlMethod", QString(), 24, 16, 553, 257);
    QWidget *box = GBoxSetWlMethod;
    LbSetWlInfo = CreateLabel(box, "LbSetWlInfo", QStringLiteral("Wireless Configuration"), 16, 14,
                              300, 16);
    QFont bold = LbSetWlInfo->font();
    bold.setBold(true);
    LbSetWlInfo->setFont(bold);
    // Both radio buttons share the group box as parent, so as auto-exclusive buttons they form a
    // single choice.
    RBtnManual = new QRadioButton(QStringLiteral("Manual Setup"), box);
    RBtnManual->setObjectName(QStringLiteral("RBtnManual"));
    RBtnManual->setGeometry(40, 46, 300, 17);
    RBtnWPS = new QRadioButton(QStringLiteral("Wi-Fi Protected Setup (WPS)"), box);
    RBtnWPS->setObjectName(QStringLiteral("RBtnWPS"));
    RBtnWPS->setGeometry(40, 72, 300, 17);
    setTabOrder(RBtnManual, RBtnWPS);
    LbSetWlMsg = CreateLabel(
        box, "LbSetWlMsg",
        QStringLiteral("WPS automates the setup process between this device and another "
                       "wireless adapter that supports WPS. Please note that your wireless "
                       "adapter must support WPS in order for this technology to work. Not all "
                       "adapters support WPS. Please refer to your wireless adapter’s user "
                       "guide to confirm this feature is support."),
        58, 102, 441, 90, true);
    LbClickNext = CreateLabel(box, "LbClickNext", QStringLiteral("Click Next to continue"), 289,
                              230, 240, 16);
    LbClickNext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    // After the two options, Tab goes straight to Next.
    setTabOrder(RBtnWPS, BtnNext);
}

TFrameSetWlMethod::~TFrameSetWlMethod() = default;

void TFrameSetWlMethod::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameSetWlMethod::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD)
        RBtnManual->setChecked(true);
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameSetWlMethod::BtnNextClick()
{
    // WPS gives 0 and manual gives 1. If neither button is checked, WirelessMethod keeps its
    // previous value.
    if (RBtnWPS->isChecked())
        GlobalVar.WirelessMethod = 0;
    else if (RBtnManual->isChecked())
        GlobalVar.WirelessMethod = 1;
    PostWizardCmd(WIZ_NEXT);
}
