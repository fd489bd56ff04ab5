/*
 * Runs the manual wireless set-up as one wizard page that owns six inner pages, each created at
 * full page size at the origin. Init and Done are forwarded to the inner pages in ownership order,
 * and engine messages go to the page now shown. The wizard calls Step for Next and Back. Step
 * picks the following page from the current one and, after the security page, from the stored
 * securityMode. It switches pages through ShowInnerPage, which asks the target's CanEnter before
 * hiding the old page.
 */
#include "wizard/pages/UFrameWlProfile.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "wizard/FormHelpers.h"
#include "wizard/pages/UFrameWlProfBand.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfWEP.h"

#include <QLineEdit>

namespace {

// Each inner page covers the container's whole page area, so only the one left visible is seen.
template<class Page> Page *CreateInnerPage(QWidget *owner, const char *name)
{
    auto *page = new Page(owner);
    page->setObjectName(QLatin1String(name));
    page->setGeometry(0, 0, TFrameBase::PageWidth, TFrameBase::PageHeight);
    return page;
}

} // namespace

TFrameWlProfile::TFrameWlProfile(QWidget *parent) : TFrameBase(parent)
{
    // Ownership order, which is the order of Init and Done, and the object names that the
    // wizard's layout sections (FormMain_FrameWlProfile1_<inner>_CtrlPos / _Visible) name.
    FrameWlProfBand1 = CreateInnerPage<TFrameWlProfBand>(this, "FrameWlProfBand1");
    FrameWlProfSSID1 = CreateInnerPage<TFrameWlProfSSID>(this, "FrameWlProfSSID1");
    FrameWlProfSecurity1 = CreateInnerPage<TFrameWlProfSecurity>(this, "FrameWlProfSecurity1");
    FrameWlProfWEP1 = CreateInnerPage<TFrameWlProfWEP>(this, "FrameWlProfWEP1");
    FrameWlProfPSK1 = CreateInnerPage<TFrameWlProfPSK>(this, "FrameWlProfPSK1");
    FrameWlProfConfirm1 = CreateInnerPage<TFrameWlProfConfirm>(this, "FrameWlProfConfirm1");
}

TFrameWlProfile::~TFrameWlProfile() = default;

QList<TFrameBase *> TFrameWlProfile::InnerPages() const
{
    QList<TFrameBase *> pages;
    for (QObject *component : OwnedComponents(const_cast<TFrameWlProfile *>(this))) {
        // Only owned objects that are pages are kept; any other child is skipped.
        if (auto *page = qobject_cast<TFrameBase *>(component))
            pages.append(page);
    }
    return pages;
}

void TFrameWlProfile::Init()
{
    for (TFrameBase *page : InnerPages()) {
        page->Init();
        // Every inner page starts hidden, so nothing shows until ShowInnerPage picks one.
        page->hide();
    }
    TFrameBase::Init();
}

void TFrameWlProfile::Done()
{
    for (TFrameBase *page : InnerPages())
        page->Done();
    TFrameBase::Done();
}

bool TFrameWlProfile::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // This runs on each forward entry. After a complete pass, the page still current (for example
    // the confirmation page) is hidden and left, and the name page is shown again. If the name
    // page refuses entry, CurrentPage stays unchanged.
    if (direction == DIR_FORWARD)
        ShowInnerPage(FrameWlProfSSID1, DIR_FORWARD);
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWlProfile::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameBase::Enter(from, direction, param);
    // The wizard asks CanEnter, which shows the first inner page, before it shows the
    // container; the name's edit can take the focus only now.
    if (CurrentPage == FrameWlProfSSID1)
        FocusEdit(FrameWlProfSSID1->EdtSSID);
}

void TFrameWlProfile::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // The inner page handles the message first, then the container's base handler also gets it.
    if (CurrentPage)
        CurrentPage->HandleMessage(msg, wParam, lParam);
    TFrameBase::HandleMessage(msg, wParam, lParam);
}

bool TFrameWlProfile::Step(bool forward)
{
    TFrameBase *current = CurrentPage;
    if (forward) {
        // A refusal from CanLeave keeps the current page, and the wizard stays on the container.
        if (current && !current->CanLeave(nullptr, DIR_FORWARD, 0))
            return false;
        TFrameBase *following = nullptr;
        if (current == FrameWlProfSSID1) {
            following = FrameWlProfSecurity1;
        } else if (current == FrameWlProfSecurity1) {
            // Example: securityMode 1 leads to the WEP page. A value outside 0 to 2 returns false
            // with the page unchanged, so Next does nothing.
            switch (GlobalVar.pendingConfig.wl.securityMode) {
            case 0:
                following = FrameWlProfConfirm1;
                break;
            case 1:
                following = FrameWlProfWEP1;
                break;
            case 2:
                following = FrameWlProfPSK1;
                break;
            default:
                return false;
            }
        } else if (current == FrameWlProfWEP1 || current == FrameWlProfPSK1) {
            following = FrameWlProfConfirm1;
        } else if (current == FrameWlProfConfirm1) {
            return true; // the settings were sent: the wizard shows the success page
        } else {
            return false;
        }
        // This returns false even when the target refuses entry: the wizard stays on the container
        // either way.
        ShowInnerPage(following, DIR_FORWARD);
        return false;
    }
    // Before any inner page is shown, Back leaves the container at once.
    if (!current)
        return true;
    // The page from which the current one was entered forward; its CanLeave clears it.
    TFrameBase *previous = current->PrevPage;
    if (!current->CanLeave(nullptr, DIR_BACK, 0))
        return false;
    // The first page leads out, even when it was entered after a complete earlier pass.
    if (!previous || current == FrameWlProfSSID1)
        return true;
    // Back retraces the forward path: a confirmation page reached from the security page with mode
    // 0 goes back straight to the security page, skipping WEP and PSK.
    ShowInnerPage(previous, DIR_BACK);
    return false;
}

bool TFrameWlProfile::ShowInnerPage(TFrameBase *page, int direction)
{
    if (!page)
        return false;
    TFrameBase *old = CurrentPage;
    // The target is asked before anything changes; on refusal the old page stays visible and
    // current.
    if (!page->CanEnter(old, direction, 0)) {
        DebugPrint("TFrameWlProfile::ShowInnerPage() %s refuses entry",
                   qPrintable(page->objectName()));
        return false;
    }
    if (old) {
        old->hide();
        old->Leave(page, direction, 0);
    }
    // The page is shown and repainted before its Enter, so Enter can move the focus into it.
    // CurrentPage is updated only afterwards, so during Enter it still names the old page.
    page->show();
    page->repaint();
    page->Enter(old, direction, 0);
    CurrentPage = page;
    DebugPrint("TFrameWlProfile::ShowInnerPage() %s", qPrintable(page->objectName()));
    return true;
}
