/*
 * Edits the WPA pre-shared key values in GlobalVar.pendingConfig.wl. FillLists loads the three
 * modes with values 0 to 2. Entering forward selects the stored mode, shows the stored key and
 * rebuilds the cipher list through CmbWPAModeSelect, which also runs when the user picks a mode.
 * Next checks the key with CheckPskKey, and only when it passes writes mode, key and cipher back
 * and posts WIZ_NEXT.
 */
#include "wizard/pages/UFrameWlProfPSK.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "wizard/FormHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TFrameWlProfPSK::TFrameWlProfPSK(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxPSK", QStringLiteral("Wireless Security"))
{
    GBoxPSK = Box();
    LbWPAMode = CreateCaption("LbWPAMode", QStringLiteral("WPA Mode:"), 48);
    CmbWPAMode = CreateList("CmbWPAMode", LbWPAMode);
    LbPassphrase = CreateCaption("LbPassphrase", QStringLiteral("Pre-Shared Key:"), 80);
    // Keys are typed and shown in clear text.
    EdtPassphrase = CreateEdit("EdtPassphrase", LbPassphrase, PskMaxChars, 360);
    LbCipher = CreateCaption("LbCipher", QStringLiteral("Cipher Type:"), 112);
    CmbCipher = CreateList("CmbCipher", LbCipher);
    // activated is emitted only for the user's own picks, not for selections made in code, so
    // CanEnter calls CmbWPAModeSelect itself.
    connect(CmbWPAMode, &QComboBox::activated, this, &TFrameWlProfPSK::CmbWPAModeSelect);
    SetTabChain({CmbWPAMode, EdtPassphrase, CmbCipher});
}

TFrameWlProfPSK::~TFrameWlProfPSK() = default;

void TFrameWlProfPSK::FillLists()
{
    CmbWPAMode->clear();
    AddComboItem(CmbWPAMode, GlobalVar.WPA_WPA, 0);
    AddComboItem(CmbWPAMode, GlobalVar.WPA_WPA2, 1);
    AddComboItem(CmbWPAMode, GlobalVar.WPA_WPAAuto, 2);
}

bool TFrameWlProfPSK::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        const WlConfig &wl = GlobalVar.pendingConfig.wl;
        // A stored mode that matches no item, such as 5, falls back to value 2, the third item.
        if (!SelectComboByValue(CmbWPAMode, wl.wpaMode))
            SelectComboByValue(CmbWPAMode, 2);
        EdtPassphrase->setText(WireText(wl.wpaPsk, sizeof wl.wpaPsk));
        // The stored cipher is not consulted: the cipher always follows the mode.
        CmbWPAModeSelect();
    }
    return TFrameWlProfPage::CanEnter(from, direction, param);
}

void TFrameWlProfPSK::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameWlProfPage::Enter(from, direction, param);
    // The base Enter focuses the first Tab control, the mode list; the focus is then moved to the
    // key edit.
    FocusEdit(EdtPassphrase);
}

void TFrameWlProfPSK::CmbWPAModeSelect()
{
    // With no mode selected, the default 2 leads to the auto cipher entry.
    const int mode = SelectedComboValue(CmbWPAMode, 2);
    // Clearing first keeps the list at exactly one item, so the cipher read at Next always matches
    // the mode.
    CmbCipher->clear();
    switch (mode) {
    case 0:
        AddComboItem(CmbCipher, GlobalVar.CipherTKIP, 0);
        SelectComboByValue(CmbCipher, 0);
        break;
    case 1:
        AddComboItem(CmbCipher, GlobalVar.CipherAES, 1);
        SelectComboByValue(CmbCipher, 1);
        break;
    default:
        AddComboItem(CmbCipher, GlobalVar.CipherAuto, 2);
        SelectComboByValue(CmbCipher, 2);
        break;
    }
}

void TFrameWlProfPSK::BtnNextClick()
{
    const QString key = EdtPassphrase->text();
    // 64 characters must be hexadecimal digits; otherwise 8 to 63 bytes as sent. A key that
    // passes the character count but not the byte count is refused with ER_PSKKey.
    const QString error = CheckPskKey(key);
    if (!error.isEmpty()) {
        DebugPrint("TFrameWlProfPSK::BtnNextClick() %s", qPrintable(error));
        FocusEdit(EdtPassphrase);
        ShowMessage(error);
        return;
    }
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    // The same default 2 as CanEnter, so an empty selection stores the auto mode and cipher.
    wl.wpaMode = SelectedComboValue(CmbWPAMode, 2);
    CopyWireText(wl.wpaPsk, sizeof wl.wpaPsk, key); // at most 64 bytes
    wl.wpaCipher = SelectedComboValue(CmbCipher, 2);
    PostWizardCmd(WIZ_NEXT);
}
