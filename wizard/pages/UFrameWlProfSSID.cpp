/*
 * Edits the network name of the wireless profile. On forward entry the name comes from the INI or
 * from pendingConfig, and the edit's limit is first widened so that a longer stored name appears
 * whole. While the user edits, the limit can only shrink back toward SsidMaxChars. Next checks the
 * name with CheckSsid, writes it into pendingConfig, zeroes both channels and posts the wizard's
 * next command.
 */
#include "wizard/pages/UFrameWlProfSSID.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "wizard/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

TFrameWlProfSSID::TFrameWlProfSSID(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxSSID", QStringLiteral("Wireless Network"))
{
    GBoxSSID = Box();
    LbSSID = CreateCaption("LbSSID", QStringLiteral("SSID:"), 48);
    EdtSSID = CreateEdit("EdtSSID", LbSSID, SsidMaxChars);
    connect(EdtSSID, &QLineEdit::textChanged, this, &TFrameWlProfSSID::EdtSSIDChange);
    SetTabChain({EdtSSID});
}

TFrameWlProfSSID::~TFrameWlProfSSID() = default;

bool TFrameWlProfSSID::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        const WlConfig &wl = GlobalVar.pendingConfig.wl;
        const QString name = GlobalVar.ReadString(QStringLiteral("Setting"), QStringLiteral("SSID"),
                                                  WireText(wl.ssid, sizeof wl.ssid));
        // The edit's limit binds only what is typed: a longer name is shown uncut, and Next
        // refuses it.
        EdtSSID->setMaxLength(std::max<int>(SsidMaxChars, int(name.size())));
        // The limit is set before the text because QLineEdit truncates text longer than maxLength;
        // a stored 40-character name gets a limit of 40 and is shown uncut.
        EdtSSID->setText(name);
    }
    return TFrameWlProfPage::CanEnter(from, direction, param);
}

void TFrameWlProfSSID::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameWlProfPage::Enter(from, direction, param);
    FocusEdit(EdtSSID);
}

void TFrameWlProfSSID::EdtSSIDChange()
{
    // Example: the limit is 40 and the user deletes down to 35 characters, so the limit becomes
    // 35; at 20 characters it is max(32, 20) = 32. The limit is only ever lowered here, and only
    // CanEnter raises it.
    const int limit = std::max<int>(SsidMaxChars, int(EdtSSID->text().size()));
    if (limit < EdtSSID->maxLength())
        EdtSSID->setMaxLength(limit);
}

void TFrameWlProfSSID::BtnNextClick()
{
    const QString name = EdtSSID->text();
    const QString error = CheckSsid(name);
    // On a refused name nothing is written to pendingConfig and the page stays where it is.
    if (!error.isEmpty()) {
        DebugPrint("TFrameWlProfSSID::BtnNextClick() %s", qPrintable(error));
        FocusEdit(EdtSSID);
        ShowMessage(error);
        return;
    }
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    CopyWireText(wl.ssid, sizeof wl.ssid, name); // fits: CheckSsid counted the bytes
    // Both channels are reset to 0 with each accepted name, whether or not the name changed.
    wl.stdChannel = 0;
    wl.extChannel = 0;
    PostWizardCmd(WIZ_NEXT);
}
