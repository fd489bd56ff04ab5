/*
 * Runs the setup wizard, a fixed, frameless, modal dialog that owns twelve pages at one place and
 * shows one of them at a time. Navigation is driven by messages: UM_WIZARD_CMD with WIZ_NEXT,
 * WIZ_BACK or WIZ_EXIT reaches GoNext, GoBack or ConfirmExit. GoNext and GoBack choose the
 * neighbouring page from the current one and from choices kept in GlobalVar, and ShowPage makes
 * the switch once both pages agree. Engine replies and events are passed on to the current page
 * only. The dialog ends through done with mrOK or mrCancel, which the launcher reads from exec.
 */
#include "wizard/UFormMain.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "wizard/FormHelpers.h"
#include "wizard/GlobalIniLock.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/ProductFonts.h"
#include "wizard/desktop/UWindowDrag.h"
#include "wizard/pages/UFrameDevIPCfg.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFramePassword.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameSuccess.h"
#include "wizard/pages/UFrameTutorial.h"
#include "wizard/pages/UFrameTutorial2.h"
#include "wizard/pages/UFrameWPSMethod.h"
#include "wizard/pages/UFrameWelcome.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

// Set by the constructor and read by the launcher to forward messages and to run the wizard;
// cleared on destruction.
TFormMain *FormMain = nullptr;

namespace {

// Where the pages sit inside the window.
constexpr int PageTop = 104;

// Places a page as the window's child at PageTop with the full page width; only the second
// tutorial passes its own height (324).
template<class Page>
Page *CreatePage(QWidget *owner, const char *name, int height = TFrameBase::PageHeight)
{
    auto *page = new Page(owner);
    page->setObjectName(QLatin1String(name));
    page->setGeometry(0, PageTop, TFrameBase::PageWidth, height);
    return page;
}

const char *PageName(const TFrameBase *page)
{
    // The returned pointer points into this thread-local buffer and stays valid only until the
    // next call on the same thread, which is enough for one DebugPrint argument.
    static thread_local QByteArray name;
    name = page ? page->objectName().toLatin1() : QByteArray("(none)");
    return name.constData();
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    FormMain = this;
    setObjectName(QStringLiteral("FormMain"));
    setFixedSize(600, 450);
    setFont(ProductFont(8));
    setModal(true);
    // The launcher decides when the program ends; closing the wizard never does by itself.
    setAttribute(Qt::WA_QuitOnClose, false);

    ImgBG = new QLabel(this);
    ImgBG->setObjectName(QStringLiteral("ImgBG"));
    ImgBG->setGeometry(0, 0, 600, 450);
    ImgBG->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    new TWindowDrag(ImgBG);

    // The pages in ownership order, which is the order of their Init and Done.
    FrameWelcome1 = CreatePage<TFrameWelcome>(this, "FrameWelcome1");
    FrameLicense1 = CreatePage<TFrameLicense>(this, "FrameLicense1");
    FrameTutorial1 = CreatePage<TFrameTutorial>(this, "FrameTutorial1");
    FrameDevList1 = CreatePage<TFrameDevList>(this, "FrameDevList1");
    FramePassword1 = CreatePage<TFramePassword>(this, "FramePassword1");
    FrameSetupMethod1 = CreatePage<TFrameSetupMethod>(this, "FrameSetupMethod1");
    FrameDevIPCfg1 = CreatePage<TFrameDevIPCfg>(this, "FrameDevIPCfg1");
    FrameSetWlMethod1 = CreatePage<TFrameSetWlMethod>(this, "FrameSetWlMethod1");
    FrameWPSMethod1 = CreatePage<TFrameWPSMethod>(this, "FrameWPSMethod1");
    FrameSuccess1 = CreatePage<TFrameSuccess>(this, "FrameSuccess1");
    FrameWlProfile1 = CreatePage<TFrameWlProfile>(this, "FrameWlProfile1");
    // The second tutorial is created last, so it comes last in Pages order, although it is shown
    // right after the first tutorial.
    FrameTutorial21 = CreatePage<TFrameTutorial2>(this, "FrameTutorial21", 324);

    // 1. Caption and texts.
    setWindowTitle(GlobalVar.AppTitle);
    {
        // Each INI read holds the lock only inside its own block, and the pictures are set between
        // the two reads.
        CGlobalIniLock lock;
        if (lock.get())
            LoadFormTexts(this, objectName(), lock.get());
    }
    // 2. Background and layout overrides (these reach the pages' controls as well).
    ImgBG->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgBGMain"))));
    {
        CGlobalIniLock lock;
        if (lock.get())
            LoadCtrlLayout(this, objectName(), lock.get());
    }
    // 3. Every page initialises itself and starts hidden.
    for (TFrameBase *page : Pages()) {
        page->Init();
        page->hide();
    }
    // 4., 5. No page yet; the first command enters the licence page once the loop runs.
    CurPage = nullptr;
    PostMessage(this, UM_WIZARD_CMD, WIZ_NEXT, 0);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.left() + (desktop.width() - width()) / 2,
             desktop.top() + (desktop.height() - height()) / 2);
    }
}

TFormMain::~TFormMain()
{
    // Done runs on every page in the same order as Init, while the pages still exist as children.
    for (TFrameBase *page : Pages())
        page->Done();
    if (FormMain == this)
        FormMain = nullptr;
}

// Rebuilt on each call from the owned components, in creation order, keeping only TFrameBase
// objects; pages owned by an embedded page are not included.
QList<TFrameBase *> TFormMain::Pages() const
{
    QList<TFrameBase *> pages;
    for (QObject *component : OwnedComponents(const_cast<TFormMain *>(this))) {
        if (auto *page = qobject_cast<TFrameBase *>(component))
            pages.append(page);
    }
    return pages;
}

// Returns true at once when the target is already current. Otherwise the current page may refuse
// to leave and then the target may refuse to enter; a refusal changes nothing and returns false.
// On success the old page is hidden before its Leave and the new page is shown before its Enter.
// CurPage is updated last, so it still names the old page during Leave and Enter. A null target
// hides the current page and leaves none shown.
bool TFormMain::ShowPage(TFrameBase *target, int direction, intptr_t param)
{
    if (target == CurPage)
        return true;
    TFrameBase *current = CurPage;
    if (current && !current->CanLeave(target, direction, param)) {
        DebugPrint("TFormMain::ShowPage() %s refuses to leave", PageName(current));
        return false;
    }
    if (target && !target->CanEnter(current, direction, param)) {
        DebugPrint("TFormMain::ShowPage() %s refuses entry", PageName(target));
        return false;
    }
    if (current) {
        current->hide();
        current->Leave(target, direction, param);
    }
    if (target) {
        target->show();
        target->Enter(current, direction, param);
        // A page that placed no focus itself starts at its first control.
        FocusFirstControl(target);
    }
    CurPage = target;
    DebugPrint("TFormMain::ShowPage() %s", PageName(target));
    return true;
}

bool TFormMain::IsStaticIpChosen() const
{
    // True only when the setup-method page and its RBtnSetIP both exist and that option is
    // checked.
    return FrameSetupMethod1 && FrameSetupMethod1->RBtnSetIP
        && FrameSetupMethod1->RBtnSetIP->isChecked();
}

// Copies the lan and wl parts of currentConfig into pendingConfig; any other part of pendingConfig
// is left as it was.
void TFormMain::CopyCurrentToPending()
{
    GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
    GlobalVar.pendingConfig.wl = GlobalVar.currentConfig.wl;
}

// On the setup-method page, SetupChoice 0 leads to the IP page only when static IP is checked.
// Otherwise the choice is switched to 1, the settings are copied, and the wizard goes on to the
// wireless-method page. Any other SetupChoice or WirelessMethod, or an unknown current page,
// returns without a move.
void TFormMain::GoNext(intptr_t param)
{
    TFrameBase *current = CurPage;
    TFrameBase *next = nullptr;
    if (!current || current == FrameWelcome1) {
        next = FrameLicense1;
    } else if (current == FrameLicense1) {
        next = FrameTutorial1;
    } else if (current == FrameTutorial1) {
        next = FrameTutorial21;
    } else if (current == FrameTutorial21) {
        next = FrameDevList1;
    } else if (current == FrameDevList1) {
        next = FramePassword1;
    } else if (current == FramePassword1) {
        next = FrameSetupMethod1;
    } else if (current == FrameSetupMethod1) {
        switch (GlobalVar.SetupChoice) {
        case 0:
            if (IsStaticIpChosen()) {
                next = FrameDevIPCfg1;
            } else {
                GlobalVar.SetupChoice = 1;
                CopyCurrentToPending();
                next = FrameSetWlMethod1;
            }
            break;
        case 1:
            next = FrameSetWlMethod1;
            break;
        default:
            return;
        }
    } else if (current == FrameDevIPCfg1) {
        GlobalVar.SetupChoice = 1;
        CopyCurrentToPending();
        next = FrameSetWlMethod1;
    } else if (current == FrameSetWlMethod1) {
        switch (GlobalVar.WirelessMethod) {
        case 0:
            next = FrameWPSMethod1;
            break;
        case 1:
            next = FrameWlProfile1;
            break;
        default:
            return;
        }
    } else if (current == FrameWlProfile1) {
        // Step(true) returns false while the profile container still has inner pages ahead; only a
        // true result moves the wizard on to the success page.
        if (!FrameWlProfile1->Step(true))
            return; // the container moved to its next inner page
        next = FrameSuccess1;
    } else if (current == FrameWPSMethod1) {
        next = FrameSuccess1;
    } else if (current == FrameSuccess1) {
        // After the success page, Next goes back to the setup-method page.
        next = FrameSetupMethod1;
    } else {
        return;
    }
    ShowPage(next, DIR_FORWARD, param);
}

// Mirrors GoNext with three differences: the password and setup-method pages both go back to the
// device list, the wireless-method page goes back to the IP page only while static IP is still
// checked, and the licence and first tutorial cancel the wizard.
void TFormMain::GoBack(intptr_t param)
{
    TFrameBase *current = CurPage;
    TFrameBase *previous = nullptr;
    if (!current || current == FrameWelcome1) {
        return;
    } else if (current == FrameLicense1 || current == FrameTutorial1) {
        // Back from the first pages ends this run of the wizard; the page stays current.
        DebugPrint("TFormMain::GoBack() cancel");
        done(mrCancel);
        return;
    } else if (current == FrameTutorial21) {
        previous = FrameTutorial1;
    } else if (current == FrameDevList1) {
        previous = FrameTutorial21;
    } else if (current == FramePassword1 || current == FrameSetupMethod1) {
        previous = FrameDevList1;
    } else if (current == FrameDevIPCfg1) {
        previous = FrameSetupMethod1;
    } else if (current == FrameSetWlMethod1) {
        // The casts give both branches of the conditional one common type.
        previous = IsStaticIpChosen() ? static_cast<TFrameBase *>(FrameDevIPCfg1)
                                      : static_cast<TFrameBase *>(FrameSetupMethod1);
    } else if (current == FrameWlProfile1) {
        if (!FrameWlProfile1->Step(false))
            return; // the container went back to an earlier inner page
        previous = FrameSetWlMethod1;
    } else if (current == FrameWPSMethod1) {
        previous = FrameSetWlMethod1;
    } else if (current == FrameSuccess1) {
        previous = FrameSetupMethod1;
    } else {
        return;
    }
    ShowPage(previous, DIR_BACK, param);
}

void TFormMain::ConfirmExit()
{
    // Any answer other than IDNO ends the wizard with mrOK, which makes the launcher close as
    // well.
    if (ShowMessage(QStringLiteral("MSG_Exit")) != IDNO) {
        DebugPrint("TFormMain::ConfirmExit() exit");
        done(mrOK);
    }
}

bool TFormMain::event(QEvent *event)
{
    if (const UMEvent *message = UMEvent::From(event)) {
        switch (message->msg) {
        case UM_WIZARD_CMD:
            // The page-change parameter travels in lParam to the pages' CanLeave, CanEnter, Leave
            // and Enter.
            switch (message->wParam) {
            case WIZ_EXIT:
                ConfirmExit();
                break;
            case WIZ_NEXT:
                GoNext(message->lParam);
                break;
            case WIZ_BACK:
                GoBack(message->lParam);
                break;
            default:
                break;
            }
            break;
        case UM_UDP_REPLY:
        case UM_UDP_TIMEOUT:
        case UM_UDP_EVENT:
            // Engine messages are sent to the current page only and are dropped while no page is
            // shown.
            if (CurPage)
                SendMessage(CurPage, message->msg, message->wParam, message->lParam);
            break;
        default:
            break;
        }
    }
    return QDialog::event(event);
}

void TFormMain::showEvent(QShowEvent *event)
{
    DebugPrint("TFormMain::showEvent() %s", PageName(CurPage));
    QDialog::showEvent(event);
}

void TFormMain::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the wizard; the pages' Exit and Back do.
    if (event->key() == Qt::Key_Escape) {
        // The key is accepted without calling the base handler, so QDialog never turns Escape into
        // reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Unlike WIZ_EXIT, this path asks no question before it ends the run.
void TFormMain::reject()
{
    // Closing the window (Alt+F4 or the window manager) ends the run as Cancel.
    done(mrCancel);
}
