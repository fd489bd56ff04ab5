/*
 * Builds the band page inside the shared wireless frame: one caption and its drop-down list, with
 * nothing filling the list.
 */
#include "wizard/pages/UFrameWlProfBand.h"

#include <QComboBox>
#include <QLabel>

TFrameWlProfBand::TFrameWlProfBand(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxWirelessBand", QStringLiteral("Wireless Band"))
{
    GBoxWirelessBand = Box();
    LbBand = CreateCaption("LbBand", QStringLiteral("Band:"), 48);
    CmbBand = CreateList("CmbBand", LbBand);
    // CmbBand is the only Tab stop and the control that Enter focuses.
    SetTabChain({CmbBand});
}

TFrameWlProfBand::~TFrameWlProfBand() = default;
