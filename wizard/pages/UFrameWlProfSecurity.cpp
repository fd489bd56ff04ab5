/*
 * Offers the three security modes as combo values 0, 1 and 2, and selects None on every forward
 * entry. Next stores the chosen value as pendingConfig's securityMode, clears the stored security
 * data when None is chosen, and posts the wizard's next command. TFrameWlProfile::Step then reads
 * that value to pick the following inner page.
 */
#include "wizard/pages/UFrameWlProfSecurity.h"

#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "wizard/FormHelpers.h"

#include <QComboBox>
#include <QLabel>

TFrameWlProfSecurity::TFrameWlProfSecurity(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxSecurity", QStringLiteral("Wireless Security"))
{
    GBoxSecurity = Box();
    LbSecurity = CreateCaption("LbSecurity", QStringLiteral("Security Mode:"), 48);
    CmbSecurity = CreateList("CmbSecurity", LbSecurity);
    SetTabChain({CmbSecurity});
}

TFrameWlProfSecurity::~TFrameWlProfSecurity() = default;

void TFrameWlProfSecurity::FillLists()
{
    CmbSecurity->clear();
    // Step maps these values as 0 to the confirmation page, 1 to the WEP page and 2 to the PSK
    // page.
    AddComboItem(CmbSecurity, GlobalVar.SecurityNone, 0);
    AddComboItem(CmbSecurity, GlobalVar.SecurityWEP, 1);
    AddComboItem(CmbSecurity, GlobalVar.SecurityWPAPSK, 2);
}

bool TFrameWlProfSecurity::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD)
        SelectComboByValue(CmbSecurity, 0);
    return TFrameWlProfPage::CanEnter(from, direction, param);
}

void TFrameWlProfSecurity::BtnNextClick()
{
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    wl.securityMode = SelectedComboValue(CmbSecurity, 0);
    // Only None clears the security data; WEP and PSK leave the stored key values for their pages
    // to restore.
    if (wl.securityMode == 0)
        ClearWirelessSecurity(wl);
    PostWizardCmd(WIZ_NEXT);
}
