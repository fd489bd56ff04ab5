/*
 * Edits the WEP key length, one key and the authentication type. On forward entry the stored
 * values are restored, and a stored length or authentication that is not among the combo values
 * falls back to 0 or 2. Choosing a length through the combo resets the key's limit and empties the
 * key. Next checks the key with CheckWepKey and, when it passes, writes all three values into
 * pendingConfig before posting the wizard's next command.
 */
#include "wizard/pages/UFrameWlProfWEP.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "wizard/FormHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TFrameWlProfWEP::TFrameWlProfWEP(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxWEP", QStringLiteral("Wireless Security"))
{
    GBoxWEP = Box();
    LbWEP = CreateCaption("LbWEP", QStringLiteral("WEP Key Length:"), 48);
    CmbWEP = CreateList("CmbWEP", LbWEP);
    LbWEPKey = CreateCaption("LbWEPKey", QStringLiteral("WEP Key:"), 80);
    // Keys are typed and shown in clear text.
    EdtKey1 = CreateEdit("EdtKey1", LbWEPKey, WepMaxLength(0));
    LbAuthen = CreateCaption("LbAuthen", QStringLiteral("Authentication:"), 112);
    CmbAuthen = CreateList("CmbAuthen", LbAuthen);
    // activated is emitted only on a user's choice, not when code selects an item, so restoring
    // the length in CanEnter does not empty the key by itself.
    connect(CmbWEP, &QComboBox::activated, this, &TFrameWlProfWEP::CmbWEPSelect);
    SetTabChain({CmbWEP, EdtKey1, CmbAuthen});
}

TFrameWlProfWEP::~TFrameWlProfWEP() = default;

void TFrameWlProfWEP::FillLists()
{
    CmbWEP->clear();
    AddComboItem(CmbWEP, GlobalVar.WEP64, 0);
    AddComboItem(CmbWEP, GlobalVar.WEP128, 1);
    CmbAuthen->clear();
    AddComboItem(CmbAuthen, GlobalVar.AuthenOpen, 0);
    AddComboItem(CmbAuthen, GlobalVar.AuthenShared, 1);
    AddComboItem(CmbAuthen, GlobalVar.AuthenAuto, 2);
}

bool TFrameWlProfWEP::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        const WlConfig &wl = GlobalVar.pendingConfig.wl;
        // A stored wepKeyLen that is neither 0 nor 1 matches no item, and length 0 is selected
        // instead.
        if (!SelectComboByValue(CmbWEP, wl.wepKeyLen))
            SelectComboByValue(CmbWEP, 0);
        // Called directly because the programmatic selection emits no activated signal. It must
        // run before setText, since its clear would otherwise erase the restored key.
        CmbWEPSelect();
        EdtKey1->setText(WireText(wl.wepKey, sizeof wl.wepKey));
        // A stored authMode outside 0 to 2 selects 2 instead.
        if (!SelectComboByValue(CmbAuthen, wl.authMode))
            SelectComboByValue(CmbAuthen, 2);
    }
    return TFrameWlProfPage::CanEnter(from, direction, param);
}

void TFrameWlProfWEP::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameWlProfPage::Enter(from, direction, param);
    FocusEdit(EdtKey1);
}

void TFrameWlProfWEP::CmbWEPSelect()
{
    EdtKey1->setMaxLength(WepMaxLength(SelectedComboValue(CmbWEP, 0)));
    // Switching the length therefore discards any key already typed, even when the new limit would
    // fit it.
    EdtKey1->clear();
}

void TFrameWlProfWEP::BtnNextClick()
{
    const int length = SelectedComboValue(CmbWEP, 0);
    const QString key = EdtKey1->text();
    // The text key is counted in the bytes sent; a key of the hexadecimal size must be
    // hexadecimal digits. A key that passes the character count but not the byte count is
    // refused as a wrong length.
    const QString message = CheckWepKey(length, key);
    if (!message.isEmpty()) {
        DebugPrint("TFrameWlProfWEP::BtnNextClick() %s", qPrintable(message));
        FocusEdit(EdtKey1);
        ShowMessage(message);
        return;
    }
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    // The combo value (0 or 1) is stored, not the key's character count.
    wl.wepKeyLen = length;
    CopyWireText(wl.wepKey, sizeof wl.wepKey, key); // at most 26 bytes
    // 2 is passed here, the same value CanEnter selects when the stored mode is unknown.
    wl.authMode = SelectedComboValue(CmbAuthen, 2);
    PostWizardCmd(WIZ_NEXT);
}
