/*
 * Builds the static IP settings page: a group box with two hidden option buttons (static checked),
 * a bold heading, labels for address, mask and gateway, hidden DNS labels, a wrapped note, a
 * right-aligned hint and the shared Exit, Back and Next buttons. Init reskins the page and then
 * runs the base frame's Init; no slots are connected here.
 */
#include "wizard/UFrameDevIPCfg.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TFrameDevIPCfg::TFrameDevIPCfg(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxCfg = CreateGroupBox(this, "GBoxCfg", QString(), 24, 16, 553, 257);
    QWidget *box = GBoxCfg;
    RBtnDHCP = new QRadioButton(QStringLiteral("Obtain network settings automatically"), box);
    RBtnDHCP->setObjectName(QStringLiteral("RBtnDHCP"));
    RBtnDHCP->setGeometry(16, 10, 260, 17);
    // Both option buttons are created hidden and RBtnStatic starts checked, so the page offers
    // only the static settings and the user cannot switch to DHCP here.
    RBtnDHCP->setVisible(false);
    RBtnStatic = new QRadioButton(QStringLiteral("Specify network settings"), box);
    RBtnStatic->setObjectName(QStringLiteral("RBtnStatic"));
    RBtnStatic->setGeometry(280, 10, 240, 17);
    RBtnStatic->setVisible(false);
    RBtnStatic->setChecked(true);
    LbCfgInfo
        = CreateLabel(box, "LbCfgInfo", QStringLiteral("Specify IP Address:"), 16, 32, 300, 16);
    // The bold font is a copy of the label's own font, so the family and size CreateLabel gave it
    // are kept.
    QFont bold = LbCfgInfo->font();
    bold.setBold(true);
    LbCfgInfo->setFont(bold);
    LbIP = CreateLabel(box, "LbIP", QStringLiteral("IP Address:"), 40, 58, 100, 21);
    LbMask = CreateLabel(box, "LbMask", QStringLiteral("Subnet Mask:"), 40, 86, 100, 21);
    LbGateway = CreateLabel(box, "LbGateway", QStringLiteral("Gateway:"), 40, 114, 100, 21);
    LbDNS1 = CreateLabel(box, "LbDNS1", QStringLiteral("DNS 1:"), 300, 58, 60, 21);
    LbDNS2 = CreateLabel(box, "LbDNS2", QStringLiteral("DNS 2:"), 300, 86, 60, 21);
    // The DNS labels are placed in a second column at x 300 but stay hidden.
    LbDNS1->setVisible(false);
    LbDNS2->setVisible(false);
    LbStaticIPInfo = CreateLabel(box, "LbStaticIPInfo",
                                 QStringLiteral("Note: Please refer to your computer’s user guide "
                                                "regarding management of ‘Static IP Address’ "
                                                "information."),
                                 16, 156, 513, 32, true);
    LbClickNext = CreateLabel(box, "LbClickNext", QStringLiteral("Click Next to continue"), 289,
                              230, 240, 16);
    // Right alignment puts the hint's text against the group box's right edge: 289 + 240 = 529,
    // which is 24 in from the 553-wide box.
    LbClickNext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The address edits, their rules and the IP setting come with the engine; until then Next
    // only moves on (the common frame's BtnNextClick).
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
}

TFrameDevIPCfg::~TFrameDevIPCfg() = default;

void TFrameDevIPCfg::Init()
{
    // The page is skinned before the base Init runs, the same order every page here uses.
    SkinPage();
    TFrameBase::Init();
}
