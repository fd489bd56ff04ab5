/*
 * Builds the login page and runs the device login from it. Entering forward fills the field with
 * the password held in GlobalVar, and Enter re-applies the edit's style and focuses it. Login, or
 * Return in the field, stores the typed text back in GlobalVar.password and runs LoginRun behind
 * the wait window. Any message the wizard routes to the page is passed on to LoginRun.
 */
#include "wizard/pages/UFramePassword.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/FormHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

TFramePassword::TFramePassword(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxPassword = CreateGroupBox(this, "GBoxPassword", QString(), 24, 16, 553, 257);
    LbPassword
        = CreateLabel(GBoxPassword, "LbPassword", QStringLiteral("Password:"), 40, 70, 110, 21);
    LbPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtPassword = new QLineEdit(GBoxPassword);
    LbPassword->setBuddy(EdtPassword);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setGeometry(160, 70, 200, 21);
    // At most 32 characters; the edit refuses anything typed beyond that.
    EdtPassword->setMaxLength(32);
    EdtPassword->setEchoMode(QLineEdit::Password);
    // Each character shows as '*' (see Enter).
    EdtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    LbInfo1 = CreateLabel(GBoxPassword, "LbInfo1",
                          QStringLiteral("NOTE: For security purposed we recommend changing the "
                                         "default password after setup is complete."),
                          40, 130, 470, 40, true);
    QFont bold = LbInfo1->font();
    bold.setBold(true);
    LbInfo1->setFont(bold);
    LbInfo1->setStyleSheet(QStringLiteral("color: #404040;"));
    CreateStandardButtons(BtnExit, BtnBack, BtnLogin, "BtnLogin", QStringLiteral("Login"));

    connect(BtnLogin, &QAbstractButton::clicked, this, &TFramePassword::BtnLoginClick);
    // Enter in the password field logs in, as the Login button does.
    ReturnPresses(EdtPassword, BtnLogin);
    setTabOrder(EdtPassword, BtnLogin);
}

TFramePassword::~TFramePassword() = default;

void TFramePassword::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFramePassword::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // Only a forward entry loads the stored password; coming back to the page keeps whatever is in
    // the field.
    if (direction == DIR_FORWARD)
        EdtPassword->setText(GlobalVar.password);
    return TFrameBase::CanEnter(from, direction, param);
}

void TFramePassword::Enter(TFrameBase *from, int direction, intptr_t param)
{
    // The edit reads its password character when told that its style changed; its style
    // sheet takes effect only once the page is shown.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(EdtPassword, &styleChange);
    FocusEdit(EdtPassword);
    TFrameBase::Enter(from, direction, param);
}

void TFramePassword::BtnLoginClick()
{
    // A click that arrives while a login is still running is ignored, so only one login runs at a
    // time.
    if (LoginRun.Running())
        return;
    // Stored before the run, and kept even when the login fails.
    GlobalVar.password = EdtPassword->text();
    if (LoginRun.Run(this)) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    DebugPrint("TFramePassword::BtnLoginClick() FAIL %d", LoginRun.LastModalResult());
    ShowMessage(QStringLiteral("ER_LOGIN"));
    // With NonWorking set, a failed login still leads to the next page once the message has been
    // shown.
    if (GlobalVar.NonWorking) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    // Back to the password, selected, so that the next attempt replaces the refused one.
    FocusEdit(EdtPassword);
}

void TFramePassword::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // Each message is passed on unfiltered; LoginRun decides what it uses.
    LoginRun.HandleMessage(msg, wParam, lParam);
}
