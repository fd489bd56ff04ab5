/*
 * Builds the login page: a masked password edit of up to 32 characters, a bold grey note and Exit,
 * Back and Login buttons. The password goes both ways through GlobalVar.password: CanEnter copies
 * it into the edit when the page is entered forward, and Login writes the edit's text back before
 * posting WIZ_NEXT. Enter refreshes the edit's style and gives it focus each time the page is
 * shown.
 */
#include "wizard/UFramePassword.h"

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility_ui.h"
#include "controls/UTrifaceBtn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TFramePassword::TFramePassword(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxPassword = CreateGroupBox(this, "GBoxPassword", QString(), 24, 16, 553, 257);
    LbPassword
        = CreateLabel(GBoxPassword, "LbPassword", QStringLiteral("Password:"), 40, 70, 110, 21);
    // The label ends at x 150 and the edit begins at 160, so right alignment keeps the label's
    // text next to the field.
    LbPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtPassword = new QLineEdit(GBoxPassword);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setGeometry(160, 70, 200, 21);
    // Input beyond 32 characters is refused by the edit itself, so GlobalVar.password never gets a
    // longer value from this page.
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
}

TFramePassword::~TFramePassword() = default;

void TFramePassword::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFramePassword::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // Only a forward entry reloads the stored password; when the user comes back to this page,
    // whatever is in the edit stays.
    if (direction == DIR_FORWARD)
        EdtPassword->setText(GlobalVar.password);
    return TFrameBase::CanEnter(from, direction, param);
}

void TFramePassword::Enter(TFrameBase *from, int direction, intptr_t param)
{
    // The edit reads its password character when told that its style changed; its style
    // sheet takes effect only once the page is shown.
    QEvent styleChange(QEvent::StyleChange);
    // sendEvent delivers the event at once, so the edit has its password character before it takes
    // focus.
    QCoreApplication::sendEvent(EdtPassword, &styleChange);
    FocusEdit(EdtPassword);
    TFrameBase::Enter(from, direction, param);
}

// The login exchange comes with the engine; until then Login keeps the password and moves on.
void TFramePassword::BtnLoginClick()
{
    // The password is stored before the command is posted, so the page that follows sees the new
    // value.
    GlobalVar.password = EdtPassword->text();
    PostWizardCmd(WIZ_NEXT);
}
