/*
 * Runs the device search page. Refresh, or entering the page by Next, clears the list, asks
 * FormUDP to send a discovery and starts TimerSearch while the "Searching..." panel is shown. The
 * search ends when the timer fires or when a UM_UDP_TIMEOUT message arrives while it runs.
 * EndSearch then takes the devices from FormUDP and adds one TDeviceItem row for each. Configure
 * copies the selected row's entry into GlobalVar.selectedDevice, resets the current and pending
 * LAN and WLAN configurations to defaults and posts WIZ_NEXT; GlobalVar.NonWorking lets it go on
 * without a selection.
 */
#include "wizard/pages/UFrameDevList.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/FormHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <vector>

namespace {

// A row of the list owns its copy of the device found; the copy goes with the row.
class TDeviceItem : public QTreeWidgetItem {
public:
    // The name is read from its fixed-size field and the MAC is turned into text. The row keeps
    // its own copy of the entry, so it stays usable after the list from FormUDP is gone.
    explicit TDeviceItem(const DeviceEntry &e)
        : QTreeWidgetItem(QStringList {WireText(e.name, sizeof e.name), MacToText(e.mac)}), entry(e)
    {
    }
    const DeviceEntry entry;
};

} // namespace

TFrameDevList::TFrameDevList(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxDevList = CreateGroupBox(this, "GBoxDevList", QString(), 24, 16, 553, 257);
    LbDevListInfo
        = CreateLabel(GBoxDevList, "LbDevListInfo",
                      QStringLiteral("Search for device on the network"), 24, 16, 400, 17);
    LvDevList = new TListView(GBoxDevList);
    LvDevList->setObjectName(QStringLiteral("LvDevList"));
    LvDevList->setGeometry(24, 40, 505, 168);
    LvDevList->SetColumns({QStringLiteral("Name"), QStringLiteral("MAC Address")}, {300, 168});
    LbDevListInfo->setBuddy(LvDevList);
    BtnRefresh = CreateButton("BtnRefresh", QStringLiteral("Refresh"), 444, 220, GBoxDevList);
    PlSearch
        = CreateLabel(GBoxDevList, "PlSearch", QStringLiteral("Searching..."), 177, 104, 200, 40);
    PlSearch->setAlignment(Qt::AlignCenter);
    PlSearch->setFrameShape(QFrame::Panel);
    PlSearch->setFrameShadow(QFrame::Raised);
    PlSearch->setAutoFillBackground(true);
    PlSearch->setVisible(false);
    CreateStandardButtons(BtnExit, BtnBack, BtnCfg, "BtnCfg", QStringLiteral("Configure"));
    TimerSearch = new QTimer(this);
    TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
    // BtnRefreshClick passes its own value to start(), which replaces this interval.
    TimerSearch->setInterval(Timeouts::SearchFallback);
    // Single shot: the timer fires at most once per search, and EndSearch stops it in any case.
    TimerSearch->setSingleShot(true);
    TimerSearch->setTimerType(Qt::PreciseTimer);

    connect(BtnCfg, &QAbstractButton::clicked, this, &TFrameDevList::BtnCfgClick);
    connect(BtnRefresh, &QAbstractButton::clicked, this, &TFrameDevList::BtnRefreshClick);
    connect(LvDevList, &QTreeWidget::itemSelectionChanged, this,
            &TFrameDevList::LvDevListSelectItem);
    connect(TimerSearch, &QTimer::timeout, this, &TFrameDevList::TimerSearchTimer);
    setTabOrder(LvDevList, BtnRefresh);
    setTabOrder(BtnRefresh, BtnCfg);
}

TFrameDevList::~TFrameDevList() = default;

void TFrameDevList::Init()
{
    SkinPage();
    TimerSearch->stop();
    PlSearch->setVisible(false);
    ClearList();
    TFrameBase::Init();
    // The list is read out under the caption above it.
    LvDevList->setAccessibleName(LbDevListInfo->text());
}

void TFrameDevList::Done()
{
    TimerSearch->stop();
    ClearList();
    TFrameBase::Done();
}

// The search starts before the base class decides whether the page may be entered.
bool TFrameDevList::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // Coming back from the login page keeps the list that was found.
    if (direction == DIR_FORWARD)
        BtnRefreshClick();
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameDevList::Enter(TFrameBase *from, int direction, intptr_t param)
{
    FocusEdit(LvDevList); // arrow keys choose a device
    TFrameBase::Enter(from, direction, param);
}

bool TFrameDevList::Searching() const
{
    // EndSearch stops the timer, so this turns false as soon as the rows are in.
    return TimerSearch->isActive();
}

void TFrameDevList::ClearList()
{
    BtnCfg->setEnabled(false);
    LvDevList->clear(); // each row takes its device copy with it
}

void TFrameDevList::BtnRefreshClick()
{
    ClearList();
    // With no engine, or when SendDiscover refuses, the list stays empty and cleared. Refresh is
    // not disabled and no panel is shown.
    if (!FormUDP || !FormUDP->SendDiscover(PageTime(Timeouts::Discover), true)) {
        DebugPrint("TFrameDevList::BtnRefreshClick() no search");
        return; // the engine has said why; Refresh stays enabled
    }
    BtnRefresh->setEnabled(false);
    PlSearch->setVisible(true);
    PlSearch->raise();
    // Fallback end of the search if no timeout message reaches the page.
    TimerSearch->start(PageTime(Timeouts::SearchFallback));
}

void TFrameDevList::AddDevice(const DeviceEntry &entry)
{
    LvDevList->addTopLevelItem(new TDeviceItem(entry));
}

void TFrameDevList::TimerSearchTimer()
{
    EndSearch();
}

void TFrameDevList::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // Whatever request timed out, a running search ends: the engine's wait is over.
    if (msg == UM_UDP_TIMEOUT && TimerSearch->isActive())
        EndSearch();
    // The message also goes on to the base class, whether or not it ended a search.
    TFrameBase::HandleMessage(msg, wParam, lParam);
}

void TFrameDevList::EndSearch()
{
    TimerSearch->stop();
    std::vector<DeviceEntry> found;
    // Without FormUDP, found stays empty; Refresh is still enabled again and the panel is hidden.
    if (FormUDP)
        FormUDP->GetDeviceList(found);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(found.size()));
    for (const DeviceEntry &entry : found)
        rows.append(new TDeviceItem(entry));
    LvDevList->addTopLevelItems(rows); // in the order the devices answered
    DebugPrint("TFrameDevList::EndSearch() %d found", int(found.size()));
    BtnRefresh->setEnabled(true);
    PlSearch->setVisible(false);
    // In NonWorking mode Configure is enabled even when nothing was found. Otherwise only a
    // selection enables it, through LvDevListSelectItem.
    if (GlobalVar.NonWorking)
        BtnCfg->setEnabled(true);
}

void TFrameDevList::LvDevListSelectItem()
{
    // In NonWorking mode this leaves Configure as EndSearch set it, whatever the selection.
    if (!GlobalVar.NonWorking)
        BtnCfg->setEnabled(LvDevList->SelectedRow() >= 0);
}

void TFrameDevList::BtnCfgClick()
{
    const int row = LvDevList->SelectedRow();
    if (row >= 0) {
        // The cast relies on every row this page adds being a TDeviceItem, from AddDevice or
        // EndSearch.
        GlobalVar.selectedDevice = static_cast<const TDeviceItem *>(LvDevList->Row(row))->entry;
    } else if (!GlobalVar.NonWorking) {
        return;
    }
    // Both the current and the pending copies are reset, so the following pages start from
    // defaults for the newly chosen device.
    GlobalVar.SetDefaultLanConfig(GlobalVar.currentConfig.lan);
    GlobalVar.SetDefaultLanConfig(GlobalVar.pendingConfig.lan);
    GlobalVar.SetDefaultWlConfig(GlobalVar.currentConfig.wl);
    GlobalVar.SetDefaultWlConfig(GlobalVar.pendingConfig.wl);
    PostWizardCmd(WIZ_NEXT);
}
