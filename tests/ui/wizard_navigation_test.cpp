// The wizard window's page order: every row of the next and back tables, driven by clicking
// the real buttons of the current page, and the exit question.

#include "WizardTestKit.h"

#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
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
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace wiztest;
using namespace Qt::StringLiterals;

// Tests the wizard window's page moves by building a fresh launcher and wizard for every test
// function. Each check puts the wizard on a start page, sets up that page's controls, then clicks
// the visible button or posts a wizard command. It then looks at the current page, page
// visibility, the PrevPage link and the GlobalVar fields the move should set. Moves run through
// posted commands, so each check waits with QTRY_COMPARE, or runs DrainPosted when nothing should
// change. GlobalVar and the installed fakes are shared by all tests, so init resets them before
// each one.
class WizardNavigationTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    // Searches only the wizard's direct children, so the profile's inner pages are never returned;
    // an unknown name gives nullptr.
    TFrameBase *Page(const QString &name) const
    {
        return wizard->findChild<TFrameBase *>(name, Qt::FindDirectChildrenOnly);
    }
    // Returns the current page's name, which the checks compare with page object names.
    QString Current() const { return CurrentPage(*wizard); }
    // Puts the wizard on a page as a forward move would.
    void Place(const QString &name)
    {
        // Leaves an already current page alone, so its PrevPage link is not rewritten.
        if (Current() == name)
            return;
        // Init leaves the wizard on the licence page with the box unchecked, and that page refuses
        // to be left until it is checked, as refusedMoveKeepsPage shows.
        wizard->FrameLicense1->ChkAccept->setChecked(true);
        // A forward move records the page left as the new page's PrevPage, which backTable relies
        // on. A false return fails here, and the failure returns only from this helper.
        QVERIFY(wizard->ShowPage(Page(name), DIR_FORWARD, 0));
        QCOMPARE(Current(), name);
    }
    // The button of that name that the user sees: the wireless profile's inner pages each
    // have their own.
    void Click(const QString &button)
    {
        QAbstractButton *shown = nullptr;
        // findChildren searches the whole subtree, so inner pages that each have a button of this
        // name are all found; only a visible one is kept.
        for (auto *b : wizard->CurPage->findChildren<QAbstractButton *>(button)) {
            if (b->isVisible())
                shown = b;
        }
        // The button name is printed when no visible button matches.
        QVERIFY2(shown, qPrintable(button));
        ClickButton(shown);
    }
    // Radio buttons are clicked on their indicator.
    static void ClickRadio(QRadioButton *radio)
    {
        // ClickIndicator comes from the test kit; the check below proves the click landed.
        ClickIndicator(radio);
        QVERIFY(radio->isChecked());
    }

    // Cleanup destroys the wizard before the launcher, the reverse of the order in which init
    // creates them.
    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once for the whole test case; the licence file written next stays on the fake disc
        // for every test.
        InstallFakes();
        // Init's product data names this file as the licence.
        disc.Write(QStringLiteral("license.rtf"), SampleRtf());
    }
    void cleanupTestCase() { RemoveFakes(); }

    void init()
    {
        // The product data is reloaded for every test, so each test sees the same License entry.
        disc.Load("[Product]\nLicense=license.rtf\n");
        // Clears what the fakes recorded, such as the shown dialogs and scripted answers that
        // exitQuestion reads.
        ResetFakes();
        // Tests change these globals directly, so each test starts from 0 and from empty
        // configurations.
        GlobalVar.SetupChoice = 0;
        GlobalVar.WirelessMethod = 0;
        GlobalVar.currentConfig = DeviceConfig();
        GlobalVar.pendingConfig = DeviceConfig();
        launcher = std::make_unique<TFormAutorun>();
        wizard = std::make_unique<TFormMain>();
        wizard->show();
        // Clicks need a mapped window, so the test waits until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        // The command queued at creation enters the licence page.
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
    }
    void cleanup()
    {
        wizard.reset();
        launcher.reset();
    }

    void pagesInOwnershipOrder()
    {
        QStringList names;
        // Pages() returns the pages in the order the wizard owns them; the expected list below
        // gives that order.
        for (TFrameBase *page : wizard->Pages()) {
            names << page->objectName();
            // Every page sits at y 104 with width 600; only the second tutorial page is one pixel
            // taller, 324 against 323.
            const int height = page == wizard->FrameTutorial21 ? 324 : 323;
            QCOMPARE(page->geometry(), QRect(0, 104, 600, height));
            // Only the current page may be shown.
            QCOMPARE(page->isVisible(), page == wizard->CurPage);
        }
        QCOMPARE(names,
                 QStringList({u"FrameWelcome1"_s, u"FrameLicense1"_s, u"FrameTutorial1"_s,
                              u"FrameDevList1"_s, u"FramePassword1"_s, u"FrameSetupMethod1"_s,
                              u"FrameDevIPCfg1"_s, u"FrameSetWlMethod1"_s, u"FrameWPSMethod1"_s,
                              u"FrameSuccess1"_s, u"FrameWlProfile1"_s, u"FrameTutorial21"_s}));
        QCOMPARE(wizard->size(), QSize(600, 450));
        QVERIFY(wizard->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(wizard->font().pointSize(), 8);
        QCOMPARE(wizard->font().family(), ProductFontFamily());
    }

    void nextTable_data()
    {
        // prep is a keyword that nextTable turns into control changes; an empty prep changes
        // nothing before the click.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("prep");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("to");
        QTest::newRow("welcome") << "FrameWelcome1"
                                 << ""
                                 << "BtnStart"
                                 << "FrameLicense1";
        QTest::newRow("licence") << "FrameLicense1"
                                 << "accept"
                                 << "BtnNext"
                                 << "FrameTutorial1";
        QTest::newRow("tutorial") << "FrameTutorial1"
                                  << ""
                                  << "BtnNext"
                                  << "FrameTutorial21";
        QTest::newRow("tutorial2") << "FrameTutorial21"
                                   << ""
                                   << "BtnNext"
                                   << "FrameDevList1";
        QTest::newRow("devlist") << "FrameDevList1"
                                 << "device"
                                 << "BtnCfg"
                                 << "FramePassword1";
        QTest::newRow("password") << "FramePassword1"
                                  << "nonworking"
                                  << "BtnLogin"
                                  << "FrameSetupMethod1";
        QTest::newRow("setup static") << "FrameSetupMethod1"
                                      << "static"
                                      << "BtnNext"
                                      << "FrameDevIPCfg1";
        QTest::newRow("setup dhcp") << "FrameSetupMethod1"
                                    << "dhcp"
                                    << "BtnNext"
                                    << "FrameSetWlMethod1";
        // The advanced option has no next row in the table, so the wizard stays on the setup
        // method page.
        QTest::newRow("setup advanced") << "FrameSetupMethod1"
                                        << "advance"
                                        << "BtnNext"
                                        << "FrameSetupMethod1";
        QTest::newRow("ipcfg") << "FrameDevIPCfg1"
                               << "nonworking"
                               << "BtnNext"
                               << "FrameSetWlMethod1";
        QTest::newRow("wlmethod wps") << "FrameSetWlMethod1"
                                      << "wps"
                                      << "BtnNext"
                                      << "FrameWPSMethod1";
        QTest::newRow("wlmethod manual") << "FrameSetWlMethod1"
                                         << "manual"
                                         << "BtnNext"
                                         << "FrameWlProfile1";
        QTest::newRow("profile done") << "FrameWlProfile1"
                                      << "profile"
                                      << "BtnNext"
                                      << "FrameSuccess1";
        QTest::newRow("wps") << "FrameWPSMethod1"
                             << "nonworking"
                             << "BtnNext"
                             << "FrameSuccess1";
        // The success page's next button is hidden until prep shows it, and Click finds only
        // visible buttons.
        QTest::newRow("success") << "FrameSuccess1"
                                 << "shownext"
                                 << "BtnNext"
                                 << "FrameSetupMethod1";
    }
    void nextTable()
    {
        QFETCH(QString, from);
        QFETCH(QString, prep);
        QFETCH(QString, button);
        QFETCH(QString, to);
        // A configuration read from the device, and a pending one that differs from it.
        GlobalVar.currentConfig.lan.lanIp = 0xC0A80102;
        GlobalVar.currentConfig.wl.securityMode = 2;
        GlobalVar.pendingConfig.lan.lanIp = 0x0A000001;
        GlobalVar.pendingConfig.lan.lanNetmask = 0xFF000000;
        // Off by default, so only the rows that ask for it let failed device requests pass.
        GlobalVar.NonWorking = false;
        Place(from);
        // The licence was accepted on the way here; a fresh run asks again.
        GlobalVar.LicenseAccepted = false;
        if (prep == u"accept"_s) {
            // Place left the box checked; unchecking it first makes the indicator click change it
            // to checked.
            wizard->FrameLicense1->ChkAccept->setChecked(false);
            ClickIndicator(wizard->FrameLicense1->ChkAccept);
            QVERIFY(wizard->FrameLicense1->ChkAccept->isChecked());
        } else if (prep == u"static"_s) {
            ClickRadio(wizard->FrameSetupMethod1->RBtnSetIP);
        } else if (prep == u"dhcp"_s) {
            ClickRadio(wizard->FrameSetupMethod1->RBtnSetIPDHCP);
        } else if (prep == u"advance"_s) {
            // The advanced option is shown before it is clicked, as the user would see it.
            wizard->FrameSetupMethod1->RBtnSetAdvance->setVisible(true);
            ClickRadio(wizard->FrameSetupMethod1->RBtnSetAdvance);
        } else if (prep == u"wps"_s) {
            ClickRadio(wizard->FrameSetWlMethod1->RBtnWPS);
        } else if (prep == u"manual"_s) {
            // WPS is selected first so the manual click really changes the selection, whatever the
            // page's starting choice.
            ClickRadio(wizard->FrameSetWlMethod1->RBtnWPS);
            ClickRadio(wizard->FrameSetWlMethod1->RBtnManual);
        } else if (prep == u"shownext"_s) {
            wizard->FrameSuccess1->BtnNext->setVisible(true);
        } else if (prep == u"device"_s) {
            // One default entry is added and row 0 selected, so the configure button has a device
            // to act on.
            wizard->FrameDevList1->AddDevice(DeviceEntry {});
            wizard->FrameDevList1->LvDevList->setCurrentItem(
                wizard->FrameDevList1->LvDevList->Row(0));
        } else if (prep == u"profile"_s) {
            // Through the inner pages to the confirmation page; with no device its send fails
            // and the switch lets the wizard go on.
            TFrameWlProfile *profile = wizard->FrameWlProfile1;
            // Reads the name of the profile page's current inner page.
            auto inner = [profile] { return profile->CurrentPage->objectName(); };
            QCOMPARE(inner(), QStringLiteral("FrameWlProfSSID1"));
            profile->FrameWlProfSSID1->EdtSSID->setText(QStringLiteral("office"));
            Click(u"BtnNext"_s);
            QTRY_COMPARE(inner(), QStringLiteral("FrameWlProfSecurity1"));
            Click(u"BtnNext"_s);
            QTRY_COMPARE(inner(), QStringLiteral("FrameWlProfConfirm1"));
            GlobalVar.NonWorking = true;
        } else if (prep == u"nonworking"_s) {
            // No device here: the page's request fails, and the switch lets the wizard go on.
            GlobalVar.NonWorking = true;
        }
        Click(button);
        // Only the advanced row has the same start and end page.
        if (from == to) {
            // No move: let every queued command run, then the page must still be current.
            DrainPosted();
            QCOMPARE(Current(), to);
            // Clicking the advanced option sets SetupChoice to 2 even though the page stays
            // current.
            QCOMPARE(GlobalVar.SetupChoice, 2);
            return;
        }
        // The click posts a command, so the move is awaited.
        QTRY_COMPARE(Current(), to);
        QVERIFY(wizard->CurPage->isVisible());
        QCOMPARE(Page(from)->isVisible(), false);
        // A forward move links the new page back to the one left.
        QCOMPARE(wizard->CurPage->PrevPage, Page(from));
        if (from == u"FrameSetupMethod1"_s && to == u"FrameSetWlMethod1"_s) {
            // The dynamic option skips the IP page and starts the wireless pages afresh.
            QCOMPARE(GlobalVar.SetupChoice, 1);
            // With the differing addresses set above, this equality shows that pending was copied
            // from current.
            QVERIFY(GlobalVar.pendingConfig == GlobalVar.currentConfig);
        }
        if (from == u"FrameDevIPCfg1"_s) {
            // Leaving the IP page gives the same result as the dynamic option: SetupChoice 1 and
            // pending equal to current.
            QCOMPARE(GlobalVar.SetupChoice, 1);
            QVERIFY(GlobalVar.pendingConfig == GlobalVar.currentConfig);
        }
        if (from == u"FrameSetWlMethod1"_s)
            QCOMPARE(GlobalVar.WirelessMethod, prep == u"wps"_s ? 0 : 1);
        if (from == u"FrameLicense1"_s)
            QVERIFY(GlobalVar.LicenseAccepted);
    }

    // SetupChoice 1 on the setup method page leads to the wireless method page without a copy;
    // branch values outside the tables leave the wizard where it is.
    void nextBranchValues()
    {
        GlobalVar.currentConfig.lan.lanIp = 0xC0A80102;
        GlobalVar.pendingConfig.lan.lanIp = 0x0A000001;
        Place(u"FrameSetupMethod1"_s);
        // SetupChoice is set directly instead of through the radio, so no copy is made and pending
        // keeps its own address.
        GlobalVar.SetupChoice = 1;
        // Posts the same wizard command the next buttons use.
        PostMessage(MainWindow(), UM_WIZARD_CMD, WIZ_NEXT, 0);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QCOMPARE(GlobalVar.pendingConfig.lan.lanIp, 0x0A000001u);

        // Neither 0 nor 1, so no next row matches on the wireless method page.
        GlobalVar.WirelessMethod = 7;
        PostMessage(MainWindow(), UM_WIZARD_CMD, WIZ_NEXT, 0);
        // An unknown command value is ignored as well.
        PostMessage(MainWindow(), UM_WIZARD_CMD, 9, 0); // not a command
        // Nothing should move, so every queued command is run before the check.
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));

        Place(u"FrameSetupMethod1"_s);
        GlobalVar.SetupChoice = -1;
        // GoNext runs at once, so the check needs no waiting; -1 matches no row.
        wizard->GoNext(0);
        QCOMPARE(Current(), QStringLiteral("FrameSetupMethod1"));
    }

    void backTable_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("prep");
        QTest::addColumn<QString>("to");
        // Here prep only chooses the setup option before the start page is placed.
        QTest::newRow("tutorial2") << "FrameTutorial21"
                                   << ""
                                   << "FrameTutorial1";
        QTest::newRow("devlist") << "FrameDevList1"
                                 << "device"
                                 << "FrameTutorial21";
        QTest::newRow("password") << "FramePassword1"
                                  << "nonworking"
                                  << "FrameDevList1";
        QTest::newRow("setup") << "FrameSetupMethod1"
                               << ""
                               << "FrameDevList1";
        QTest::newRow("ipcfg") << "FrameDevIPCfg1"
                               << "nonworking"
                               << "FrameSetupMethod1";
        // Back from the wireless method page depends on the setup option: static returns to the IP
        // page, dynamic to the setup method page.
        QTest::newRow("wlmethod static") << "FrameSetWlMethod1"
                                         << "static"
                                         << "FrameDevIPCfg1";
        QTest::newRow("wlmethod dhcp") << "FrameSetWlMethod1"
                                       << "dhcp"
                                       << "FrameSetupMethod1";
        QTest::newRow("profile") << "FrameWlProfile1"
                                 << ""
                                 << "FrameSetWlMethod1";
        QTest::newRow("wps") << "FrameWPSMethod1"
                             << ""
                             << "FrameSetWlMethod1";
        QTest::newRow("success") << "FrameSuccess1"
                                 << ""
                                 << "FrameSetupMethod1";
    }
    void backTable()
    {
        QFETCH(QString, from);
        QFETCH(QString, prep);
        QFETCH(QString, to);
        // Any non-empty prep other than static selects the dynamic option, including device and
        // nonworking.
        if (!prep.isEmpty()) {
            // The option as the user left it on the setup method page.
            Place(u"FrameSetupMethod1"_s);
            ClickRadio(prep == u"static"_s ? wizard->FrameSetupMethod1->RBtnSetIP
                                           : wizard->FrameSetupMethod1->RBtnSetIPDHCP);
        }
        Place(from);
        // Place moved forward, so the start page has a page to return to.
        QVERIFY(wizard->CurPage->PrevPage != nullptr);
        Click(u"BtnBack"_s);
        QTRY_COMPARE(Current(), to);
        // Leaving backward clears the PrevPage link of the page left.
        QCOMPARE(Page(from)->PrevPage, nullptr); // left backward
        QCOMPARE(Page(from)->isVisible(), false);
        // Unlike backEndsRun, an ordinary back keeps the window open.
        QVERIFY(wizard->isVisible());
    }

    // Back on the licence page and on the first tutorial page ends the run with Cancel; the
    // page stays current. With no page and on the welcome page, back does nothing.
    void backEndsRun_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("licence") << "FrameLicense1";
        QTest::newRow("tutorial") << "FrameTutorial1";
    }
    void backEndsRun()
    {
        QFETCH(QString, from);
        Place(from);
        // The result is cleared so a Cancel seen later can only come from this click.
        wizard->setResult(mrNone);
        Click(u"BtnBack"_s);
        QTRY_COMPARE(wizard->result(), int(mrCancel));
        // Ending the run hides the window.
        QVERIFY(!wizard->isVisible());
        QCOMPARE(Current(), from);
    }
    void backDoesNothing()
    {
        Place(u"FrameWelcome1"_s);
        wizard->setResult(mrNone);
        // The welcome page has no back row, so the posted command changes nothing.
        PostMessage(MainWindow(), UM_WIZARD_CMD, WIZ_BACK, 0);
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameWelcome1"));
        QCOMPARE(wizard->result(), int(mrNone));
        QVERIFY(wizard->isVisible());

        TFormMain fresh; // no page before its first command
        QCOMPARE(fresh.CurPage, nullptr);
        // GoBack with no current page neither moves nor sets a result.
        fresh.GoBack(0);
        QCOMPARE(fresh.CurPage, nullptr);
        QCOMPARE(fresh.result(), int(mrNone));
        // The cast gives both sides the same pointer type; the command queued at creation then
        // enters the licence page.
        QTRY_COMPARE(fresh.CurPage, static_cast<TFrameBase *>(fresh.FrameLicense1));
    }

    void exitQuestion_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("licence no") << "FrameLicense1"
                                    << "BtnExit" << int(IDNO);
        QTest::newRow("licence yes") << "FrameLicense1"
                                     << "BtnExit" << int(IDYES);
        QTest::newRow("devlist no") << "FrameDevList1"
                                    << "BtnExit" << int(IDNO);
        QTest::newRow("success yes") << "FrameSuccess1"
                                     << "BtnExit" << int(IDYES);
        QTest::newRow("welcome yes") << "FrameWelcome1"
                                     << "BtnExit" << int(IDYES);
    }
    void exitQuestion()
    {
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(int, answer);
        // A known title lets the check confirm which caption the question uses.
        GlobalVar.MsgTitle = QStringLiteral("Title of messages");
        Place(from);
        wizard->setResult(mrNone);
        // The fake dialog returns this scripted answer to the one question asked.
        dialogs.answers = {answer};
        Click(button);
        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Do you want to exit the Setup Wizard?"));
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Title of messages"));
        QCOMPARE(dialogs.shown[0].kind, MsgKind::Question);
        // Yes closes the wizard with OK; no leaves it open with no result.
        if (answer == IDYES) {
            QTRY_COMPARE(wizard->result(), int(mrOK));
            QVERIFY(!wizard->isVisible());
        } else {
            // Nothing should happen after No, so queued commands are run before the check.
            DrainPosted();
            QCOMPARE(wizard->result(), int(mrNone));
            QVERIFY(wizard->isVisible());
        }
        // The page stays current whatever the answer.
        QCOMPARE(Current(), from);
    }

    // A page that refuses to be left keeps everything as it was.
    void refusedMoveKeepsPage()
    {
        auto *license = wizard->FrameLicense1;
        // Init does not call Place, so the box is still unchecked here.
        QVERIFY(!license->ChkAccept->isChecked());
        QVERIFY(!license->BtnNext->isEnabled());
        // Posting the command skips the disabled button and checks the wizard's own refusal.
        PostMessage(MainWindow(), UM_WIZARD_CMD, WIZ_NEXT, 0);
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameLicense1"));
        QVERIFY(license->isVisible());
        QVERIFY(!wizard->FrameTutorial1->isVisible());
        QVERIFY(!GlobalVar.LicenseAccepted);
    }

    // The engine's messages reach the page now shown, synchronously, through the launcher.
    void engineMessagesReachCurrentPage()
    {
        // Parented to the wizard, so it is deleted with the window.
        auto *probe = new MessageProbe(wizard.get());
        // The probe is made the current page directly, with no page move.
        wizard->CurPage = probe;
        // SendMessage returns only after the page has handled the message, so no waiting is
        // needed.
        QVERIFY(SendMessage(MainWindow(), UM_UDP_REPLY, REQ_LOGIN, 1));
        SendMessage(MainWindow(), UM_UDP_TIMEOUT, REQ_GETCONFIG, 0);
        SendMessage(MainWindow(), UM_UDP_EVENT, 3, 34);
        SendMessage(MainWindow(), UM_UDP_READ, 1, 1); // not for the pages
        // One entry for each of the three page messages, in send order; the read message adds
        // none.
        QCOMPARE(probe->got, QStringList({u"8066 2 1"_s, u"8067 6 0"_s, u"8068 3 34"_s}));
        // With no current page, the next message is dropped instead of being delivered.
        wizard->CurPage = nullptr;
        SendMessage(MainWindow(), UM_UDP_REPLY, REQ_LOGIN, 1); // dropped
        QCOMPARE(probe->got.size(), 3);
    }

    // Pages are finalised in ownership order when the wizard window goes.
    void doneOnDestruction()
    {
        QStringList order;
        // Records each page's name when Done is called on it.
        class Watch : public TFrameBase {
        public:
            Watch(QWidget *parent, QStringList *o) : TFrameBase(parent), order(o) { }
            void Done() override { *order << objectName(); }
            QStringList *order;
        };
        // A is created before B, both owned by the wizard, which sets the order Done must follow.
        auto *a = new Watch(wizard.get(), &order);
        a->setObjectName("A");
        auto *b = new Watch(wizard.get(), &order);
        b->setObjectName("B");
        // Destroying the wizard calls Done on every page; only the two watchers record it.
        wizard.reset();
        QCOMPARE(order, QStringList({u"A"_s, u"B"_s}));
    }
};

// Runs every private slot as a test, once per data row for the data-driven ones.
QTEST_MAIN(WizardNavigationTest)
#include "wizard_navigation_test.moc"
