/*
 * Builds the launcher, a fixed 600 by 450 frameless window. It has four skinned face buttons, two
 * hidden guide buttons under User Guide, and a background label with a TWindowDrag attached. The
 * constructor creates and wires the controls, FormCreate then applies INI captions, skin pictures
 * and INI layout in that order, and the window is centred on the primary screen. The guide buttons
 * hand their work to a CGuideOpener that owns the TimerInstAcrobat timer; Setup Wizard hides the
 * launcher while the wizard window runs modally. The launcher registers itself in FormAutorun and
 * as the main window, and its destructor undoes both.
 */
#include "wizard/UFormAutorun.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "controls/UImageBtn.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/FormHelpers.h"
#include "wizard/GlobalIniLock.h"
#include "wizard/GuideOpener.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/UWindowDrag.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

// Set by the constructor; the destructor clears it only while it still points to that launcher.
TFormAutorun *FormAutorun = nullptr;

namespace {

// The launcher's buttons are pictures that carry their words; screen readers read the
// accessible name instead, which the INI file can replace like a caption.
TTrifaceBtn *CreateFaceButton(QWidget *owner, const char *name, const QString &face, int left,
                              int top, int width, int height, const QString &accessibleName)
{
    // The button is parented to owner, which deletes it; FormCreate later applies its faces again
    // with ApplySkinFaces.
    auto *button = new TTrifaceBtn(owner);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessibleName);
    SetupSkinButton(button, face);
    button->SetBounds(left, top, width, height);
    return button;
}

// Both guide buttons share a 198 by 21 size and start hidden; BtnUGClick shows and hides them.
TImageBtn *CreateImageButton(QWidget *owner, const char *name, int left, int top,
                             const QString &accessibleName)
{
    auto *button = new TImageBtn(owner);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessibleName);
    button->setGeometry(left, top, 198, 21);
    button->setVisible(false);
    return button;
}

} // namespace

TFormAutorun::TFormAutorun(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    FormAutorun = this;
    SetMainWindow(this);
    setObjectName(QStringLiteral("FormAutorun"));
    setFixedSize(600, 450);
    // The launcher's font is the application's, the product font once it is registered.

    ImgBG = new QLabel(this);
    ImgBG->setObjectName(QStringLiteral("ImgBG"));
    ImgBG->setGeometry(0, 0, 600, 450);
    ImgBG->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    new TWindowDrag(ImgBG);
    BtnSetupWizard = CreateFaceButton(this, "BtnSetupWizard", QStringLiteral("ImgBtnSetupWizardN"),
                                      356, 94, 197, 32, QStringLiteral("Setup Wizard"));
    BtnUG = CreateFaceButton(this, "BtnUG", QStringLiteral("ImgBtnUGN"), 356, 143, 197, 31,
                             QStringLiteral("User Guide"));
    BtnUG_UG = CreateImageButton(this, "BtnUG_UG", 356, 173, QStringLiteral("User Guide (PDF)"));
    BtnUG_QIG = CreateImageButton(this, "BtnUG_QIG", 356, 194,
                                  QStringLiteral("Quick Installation Guide"));
    BtnProductReg = CreateFaceButton(this, "BtnProductReg", QStringLiteral("ImgBtnProductRegN"),
                                     357, 238, 196, 30, QStringLiteral("Product Registration"));
    BtnExit = CreateFaceButton(this, "BtnExit", QStringLiteral("ImgBtnExitN"), 357, 287, 197, 31,
                               QStringLiteral("Exit"));
    // The opener creates the timer as the launcher's child; the field keeps the same pointer so
    // the timeout can be connected to TimerInstAcrobatTimer.
    guide = std::make_unique<CGuideOpener>(this);
    TimerInstAcrobat = guide->Timer();

    connect(BtnSetupWizard, &QAbstractButton::clicked, this, &TFormAutorun::BtnSetupWizardClick);
    connect(BtnUG, &QAbstractButton::clicked, this, &TFormAutorun::BtnUGClick);
    connect(BtnUG_UG, &QAbstractButton::clicked, this, &TFormAutorun::BtnUG_UGClick);
    connect(BtnUG_QIG, &QAbstractButton::clicked, this, &TFormAutorun::BtnUG_QIGClick);
    connect(BtnProductReg, &QAbstractButton::clicked, this, &TFormAutorun::BtnProductRegClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFormAutorun::BtnExitClick);
    connect(TimerInstAcrobat, &QTimer::timeout, this, &TFormAutorun::TimerInstAcrobatTimer);

    // FormCreate runs after every control exists, because it finds captions and layout by object
    // name and sets the buttons' pictures.
    FormCreate();

    // The window is centred in the available area of the primary screen; without a screen it keeps
    // its default place.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.left() + (desktop.width() - width()) / 2,
             desktop.top() + (desktop.height() - height()) / 2);
    }
}

void TFormAutorun::PrefetchPictures()
{
    // The pictures the constructor and FormCreate take, at the ratio the screen will most
    // likely have (this runs before the application knows its screens): a wrong guess only
    // leaves the right pictures to be decoded when first taken.
    TFormRes::PrefetchBuiltIn({QStringLiteral("ImgBGAutorun"), QStringLiteral("ImgBtnSetupWizardN"),
                               QStringLiteral("ImgBtnSetupWizardD"), QStringLiteral("ImgBtnUGN"),
                               QStringLiteral("ImgBtnUGD"), QStringLiteral("ImgBtnProductRegN"),
                               QStringLiteral("ImgBtnProductRegD"), QStringLiteral("ImgBtnExitN"),
                               QStringLiteral("ImgBtnExitD"), QStringLiteral("ImgBtnUG_UGN"),
                               QStringLiteral("ImgBtnUG_UGD"), QStringLiteral("ImgBtnUG_QIGN"),
                               QStringLiteral("ImgBtnUG_QIGD")},
                              TFormRes::ExpectedRatio());
}

// Clears the globals only while they still refer to this launcher, so a newer registration is left
// alone.
TFormAutorun::~TFormAutorun()
{
    if (FormAutorun == this)
        FormAutorun = nullptr;
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

void TFormAutorun::FormCreate()
{
    setWindowTitle(GlobalVar.AppTitle);
    {
        // The lock is held only while the INI file is read; with no loaded settings the captions
        // stay as they were built.
        CGlobalIniLock lock;
        if (lock.get())
            LoadFormTexts(this, objectName(), lock.get());
    }
    ImgBG->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgBGAutorun"))));
    ApplySkinFaces(BtnSetupWizard, QStringLiteral("ImgBtnSetupWizardN"),
                   QStringLiteral("ImgBtnSetupWizardD"), QStringLiteral("ImgBtnSetupWizardD"));
    ApplySkinFaces(BtnUG, QStringLiteral("ImgBtnUGN"), QStringLiteral("ImgBtnUGD"),
                   QStringLiteral("ImgBtnUGD"));
    ApplySkinFaces(BtnProductReg, QStringLiteral("ImgBtnProductRegN"),
                   QStringLiteral("ImgBtnProductRegD"), QStringLiteral("ImgBtnProductRegD"));
    ApplySkinFaces(BtnExit, QStringLiteral("ImgBtnExitN"), QStringLiteral("ImgBtnExitD"),
                   QStringLiteral("ImgBtnExitD"));
    // The guide buttons take a normal picture and an over picture instead of the three faces of
    // the other buttons.
    BtnUG_UG->SetImage(SkinImage(QStringLiteral("ImgBtnUG_UGN")));
    BtnUG_UG->SetImageOver(SkinImage(QStringLiteral("ImgBtnUG_UGD")));
    BtnUG_QIG->SetImage(SkinImage(QStringLiteral("ImgBtnUG_QIGN")));
    BtnUG_QIG->SetImageOver(SkinImage(QStringLiteral("ImgBtnUG_QIGD")));
    {
        // Layout is applied last, so INI positions and visibility override the built-in geometry
        // and the hidden state of the guide buttons.
        CGlobalIniLock lock;
        if (lock.get())
            LoadCtrlLayout(this, objectName(), lock.get());
    }
}

bool TFormAutorun::event(QEvent *event)
{
    // Wizard commands and engine messages that reach the launcher are sent on to the wizard window
    // if it exists and are dropped otherwise; every event still goes on to QWidget::event.
    if (const UMEvent *message = UMEvent::From(event)) {
        switch (message->msg) {
        case UM_WIZARD_CMD:
        case UM_UDP_REPLY:
        case UM_UDP_TIMEOUT:
        case UM_UDP_EVENT:
            if (FormMain)
                SendMessage(FormMain, message->msg, message->wParam, message->lParam);
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void TFormAutorun::closeEvent(QCloseEvent *event)
{
    // The base handler runs first, and Closed is emitted only for an accepted close.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

void TFormAutorun::BtnSetupWizardClick()
{
    // When the wizard window does not exist yet, the builder is asked to make it; with no builder,
    // or none built, the click does nothing.
    if (!FormMain && wizardBuilder)
        wizardBuilder();
    if (!FormMain)
        return;
    DebugPrint("TFormAutorun::BtnSetupWizardClick() run the wizard");
    hide();
    // exec blocks in a nested event loop until the wizard calls done, with the launcher hidden
    // meanwhile.
    const int result = FormMain->exec();
    DebugPrint("TFormAutorun::BtnSetupWizardClick() wizard result %d", result);
    // mrOK, which comes from the wizard's confirmed exit, also closes the launcher; a Cancel, from
    // Back on the first pages or from closing the window, brings the launcher back.
    if (result == mrOK)
        close();
    else
        show();
}

void TFormAutorun::BtnUGClick()
{
    // Each press toggles the fold. Unfolding moves Product Registration and Exit down by
    // FoldOffset (48) pixels, and folding moves them back up by the same amount, so the two stay
    // balanced only if nothing else moves those buttons.
    guidesUnfolded = !guidesUnfolded;
    const int offset = guidesUnfolded ? FoldOffset : -FoldOffset;
    BtnProductReg->move(BtnProductReg->x(), BtnProductReg->y() + offset);
    BtnExit->move(BtnExit->x(), BtnExit->y() + offset);
    BtnUG_UG->setVisible(guidesUnfolded);
    BtnUG_QIG->setVisible(guidesUnfolded);
}

void TFormAutorun::BtnUG_UGClick()
{
    guide->Open();
}

void TFormAutorun::BtnUG_QIGClick()
{
    // Reads [Product] QIG with the folder name QIG as its default; a relative value is joined to
    // AppPath.
    QString folder = GlobalVar.ReadString(QStringLiteral("Product"), QStringLiteral("QIG"),
                                          QStringLiteral("QIG"));
    // The disc's folders lie beside the program, wherever the program was started from.
    if (!folder.isEmpty() && QDir::isRelativePath(folder))
        folder = GlobalVar.AppPath + folder;
    // Nothing on the machine shows the folder (or it is missing): say so.
    if (Shell().Execute(QStringLiteral("explore"), folder) <= 32)
        ShowMessage(QStringLiteral("ER_FILE_QIG"));
}

void TFormAutorun::BtnProductRegClick()
{
    // An empty or missing ProductReg entry gives the same error as a failed open.
    const QString address
        = GlobalVar.ReadString(QStringLiteral("Product"), QStringLiteral("ProductReg"), QString());
    if (address.isEmpty() || Shell().Execute(QStringLiteral("open"), address) <= 32)
        ShowMessage(QStringLiteral("ER_ProductReg"));
}

void TFormAutorun::BtnExitClick()
{
    // The close goes through closeEvent, which emits Closed when the close is accepted.
    close();
}

void TFormAutorun::TimerInstAcrobatTimer()
{
    // The opener counts the misses and opens the guide again once the watch ends.
    guide->Tick();
}
