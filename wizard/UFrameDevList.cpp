/*
 * Builds the device search page: a two-column list of names and MAC addresses, a Refresh button, a
 * hidden raised "Searching..." panel drawn over the list, and a 10-second search timer. Init
 * reskins the page, stops the timer, hides the panel and empties the list before the base Init, so
 * no earlier search shows. Configure (BtnCfg) is the page's forward button and only posts
 * WIZ_NEXT.
 */
#include "wizard/UFrameDevList.h"

#include "app/Messages.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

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
    // The column widths add up to 300 + 168 = 468, which fits inside the 505-wide view.
    LvDevList->SetColumns({QStringLiteral("Name"), QStringLiteral("MAC Address")}, {300, 168});
    BtnRefresh = CreateButton("BtnRefresh", QStringLiteral("Refresh"), 444, 220, GBoxDevList);
    // The panel is centred over the list: horizontally (553 - 200) / 2 ≈ 177 in the group box,
    // vertically 104 + 40 / 2 = 124, the middle of the list's 40 to 208.
    PlSearch
        = CreateLabel(GBoxDevList, "PlSearch", QStringLiteral("Searching..."), 177, 104, 200, 40);
    PlSearch->setAlignment(Qt::AlignCenter);
    PlSearch->setFrameShape(QFrame::Panel);
    PlSearch->setFrameShadow(QFrame::Raised);
    // A filled background stops list rows from showing through the panel while it is visible.
    PlSearch->setAutoFillBackground(true);
    PlSearch->setVisible(false);
    CreateStandardButtons(BtnExit, BtnBack, BtnCfg, "BtnCfg", QStringLiteral("Configure"));
    TimerSearch = new QTimer(this);
    TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
    // The interval is set here, but nothing in this file starts the timer or connects its timeout.
    TimerSearch->setInterval(10000);

    connect(BtnCfg, &QAbstractButton::clicked, this, &TFrameDevList::BtnCfgClick);
}

TFrameDevList::~TFrameDevList() = default;

void TFrameDevList::Init()
{
    SkinPage();
    // Stopping the timer and hiding the panel reset any search left from an earlier visit before
    // the list is cleared.
    TimerSearch->stop();
    PlSearch->setVisible(false);
    LvDevList->clear();
    TFrameBase::Init();
}

// The search and the choice of a device come with the engine; until then Configure only
// moves on.
void TFrameDevList::BtnCfgClick()
{
    PostWizardCmd(WIZ_NEXT);
}
