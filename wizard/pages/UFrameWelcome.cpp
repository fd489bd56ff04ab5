/*
 * Builds the welcome page's controls and wires its three buttons and the guide timer to slots.
 * Start posts WIZ_NEXT, while the user-guide button and the timer both pass their work to the
 * CGuideOpener the page owns, so opening the guide and its timed steps share that one object.
 */
#include "wizard/pages/UFrameWelcome.h"

#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/GuideOpener.h"
#include "wizard/desktop/ProductFonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

TFrameWelcome::TFrameWelcome(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxWelcome = CreateGroupBox(this, "GBoxWelcome", QStringLiteral("Welcome"), 24, 16, 553, 257);
    LbInfo1 = CreateLabel(GBoxWelcome, "LbInfo1",
                          QStringLiteral("Welcome to the Setup Wizard for your QRX-502WB."), 24, 40,
                          505, 120, true);
    LbInfo1->setFont(ProductFont(12));
    BtnExit = CreateButton("BtnExit", QStringLiteral("Exit"), 24);
    BtnUG = CreateButton("BtnUG", QStringLiteral("User Guide"), 389);
    // The button starts hidden, but its click stays connected to BtnUGClick, so showing it is
    // enough to make it work.
    BtnUG->setVisible(false);
    BtnStart = CreateButton("BtnStart", QStringLiteral("Start"), 492);
    // The guide must exist before its timer is read on the next line and connected below, because
    // the page only keeps a pointer to the timer the guide hands out.
    guide = std::make_unique<CGuideOpener>(this);
    TimerInstAcrobat = guide->Timer();

    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameWelcome::BtnExitClick);
    connect(BtnUG, &QAbstractButton::clicked, this, &TFrameWelcome::BtnUGClick);
    connect(BtnStart, &QAbstractButton::clicked, this, &TFrameWelcome::BtnStartClick);
    connect(TimerInstAcrobat, &QTimer::timeout, this, &TFrameWelcome::TimerInstAcrobatTimer);
}

TFrameWelcome::~TFrameWelcome() = default;

void TFrameWelcome::Init()
{
    SkinPage();
    TFrameBase::Init();
}

void TFrameWelcome::BtnStartClick()
{
    PostWizardCmd(WIZ_NEXT);
}

void TFrameWelcome::BtnUGClick()
{
    guide->Open();
}

void TFrameWelcome::TimerInstAcrobatTimer()
{
    guide->Tick();
}
