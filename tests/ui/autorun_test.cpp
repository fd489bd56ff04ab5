// The launcher: its buttons and their places, the guide buttons folding out, the user guide
// with the reader install offer and the set-up window watch, the quick guide, the
// registration page, Exit, and dragging the borderless window.

#include "WizardTestKit.h"

#include "controls/UImageBtn.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/GuideOpener.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace wiztest;
using namespace Qt::StringLiterals;

// Drives the launcher window through the fixture's fakes. Disc holds the INI and the files. Shell
// records what it opens, explores and looks up, and the window titles it searches for. Dialogs
// records each message and answers from a queue. Each test calls Start with its INI text, which
// loads that text before a fresh launcher is built and shown, and cleanup destroys the launcher
// after the test. The fakes are installed once for the whole test case, and init calls ResetFakes
// before each test. The timer's slot is often called directly, so each tick of the set-up watch
// happens at a known point.
class AutorunTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    // Load runs before the launcher is built because the launcher reads the INI while it is
    // constructed; layoutAtStart's title check depends on that. A failed QVERIFY here returns only
    // from Start, so the calling test goes on.
    void Start(const QByteArray &ini)
    {
        disc.Load(ini);
        launcher = std::make_unique<TFormAutorun>();
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher.get()));
    }
    // Kept in a unique_ptr so that cleanup, and registration partway through, can destroy it and
    // build another.
    std::unique_ptr<TFormAutorun> launcher;

private Q_SLOTS:
    void initTestCase()
    {
        InstallFakes();
        // Written once for every test; the file only has to exist on the fake disc, and its
        // content is just a PDF header line.
        disc.Write(u"guide.pdf"_s, "%PDF-1.4\n");
    }
    void cleanupTestCase() { RemoveFakes(); }
    void init() { ResetFakes(); }
    void cleanup() { launcher.reset(); }

    // Fixed pixel places for every button. The two guide buttons start hidden and the watch timer
    // starts idle.
    void layoutAtStart()
    {
        Start("[Product]\nAppTitle=Disc Title\n");
        QCOMPARE(MainWindow(), static_cast<QObject *>(launcher.get()));
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Disc Title"));
        QCOMPARE(launcher->size(), QSize(600, 450));
        QVERIFY(launcher->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(launcher->ImgBG->geometry(), QRect(0, 0, 600, 450));
        QVERIFY(!launcher->ImgBG->pixmap().isNull());
        QCOMPARE(launcher->BtnSetupWizard->geometry(), QRect(356, 94, 197, 32));
        QCOMPARE(launcher->BtnUG->geometry(), QRect(356, 143, 197, 31));
        QCOMPARE(launcher->BtnUG_UG->geometry(), QRect(356, 173, 198, 21));
        QCOMPARE(launcher->BtnUG_QIG->geometry(), QRect(356, 194, 198, 21));
        QCOMPARE(launcher->BtnProductReg->geometry(), QRect(357, 238, 196, 30));
        QCOMPARE(launcher->BtnExit->geometry(), QRect(357, 287, 197, 31));
        QVERIFY(launcher->BtnUG_UG->isHidden());
        QVERIFY(launcher->BtnUG_QIG->isHidden());
        QVERIFY(!launcher->TimerInstAcrobat->isActive());
        QCOMPARE(launcher->TimerInstAcrobat->objectName(), QStringLiteral("TimerInstAcrobat"));
        // Faces: the hover and pressed faces are the D picture.
        QCOMPARE(launcher->BtnSetupWizard->Face(), SkinBitmap(u"ImgBtnSetupWizardN"_s));
        QCOMPARE(launcher->BtnSetupWizard->FaceOver(), SkinBitmap(u"ImgBtnSetupWizardD"_s));
        QCOMPARE(launcher->BtnSetupWizard->FaceDown(), SkinBitmap(u"ImgBtnSetupWizardD"_s));
        QCOMPARE(launcher->BtnUG_UG->Image(), SkinImage(u"ImgBtnUG_UGN"_s));
        QCOMPARE(launcher->BtnUG_UG->ImageOver(), SkinImage(u"ImgBtnUG_UGD"_s));
        QVERIFY(launcher->BtnSetupWizard->text().isEmpty());
        // On a screen of ratio 1 the pictures drawn for ratio 2 are never decoded, nor
        // expected before the application starts.
        QCOMPARE(TFormRes::ScreenRatio(), 1);
        QCOMPARE(TFormRes::ExpectedRatio(), 1);
        QCOMPARE(launcher->BtnSetupWizard->Face().devicePixelRatio(), 1.0);
        // Walks every built-in image name, so any picture decoded at ratio 2 fails with its name.
        for (const QString &name : TFormRes::ImageNames())
            QVERIFY2(!TFormRes::BuiltInDecoded(name, 2), qPrintable(name));
    }

    // Two clicks on the guide button bring back the layout of the start.
    void foldAndUnfold()
    {
        Start("[Product]\n");
        // Captures the places before the first click, so the second click can be checked to
        // restore them exactly.
        const QRect reg = launcher->BtnProductReg->geometry();
        const QRect exit = launcher->BtnExit->geometry();
        ClickButton(launcher->BtnUG);
        QVERIFY(launcher->GuidesUnfolded());
        QCOMPARE(launcher->BtnProductReg->geometry(), reg.translated(0, 48));
        QCOMPARE(launcher->BtnExit->geometry(), exit.translated(0, 48));
        QVERIFY(launcher->BtnUG_UG->isVisible());
        QVERIFY(launcher->BtnUG_QIG->isVisible());
        ClickButton(launcher->BtnUG);
        QVERIFY(!launcher->GuidesUnfolded());
        QCOMPARE(launcher->BtnProductReg->geometry(), reg);
        QCOMPARE(launcher->BtnExit->geometry(), exit);
        QVERIFY(!launcher->BtnUG_UG->isVisible());
        QVERIFY(!launcher->BtnUG_QIG->isVisible());
    }

    void userGuideOpens()
    {
        // With the shell fake's default results, the guide opens with the "open" verb on its path
        // on the disc, and no message appears.
        Start("[Product]\nUserGuide=guide.pdf\n");
        ClickButton(launcher->BtnUG);
        ClickButton(launcher->BtnUG_UG);
        QCOMPARE(shell.executed, QStringList(u"open "_s + disc.Path(u"guide.pdf"_s)));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A missing guide is reported and no install is offered.
    void userGuideMissing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // One row names a file that is not on the disc; the other has no UserGuide key at all.
        QTest::newRow("absent file") << QByteArray("[Product]\nUserGuide=absent.pdf\n");
        QTest::newRow("no key") << QByteArray("[Product]\n");
    }
    void userGuideMissing()
    {
        QFETCH(QByteArray, ini);
        Start(ini);
        // No reader is associated, yet lookedUp must stay empty: a missing guide is reported
        // before any reader lookup, so no install offer can follow.
        shell.findResult = SE_ERR_NOASSOC;
        ClickButton(launcher->BtnUG);
        ClickButton(launcher->BtnUG_UG);
        QCOMPARE(dialogs.Texts(), QStringList(u"Unable to open the user guide."_s));
        QCOMPARE(dialogs.shown[0].kind, MsgKind::Error);
        QVERIFY(shell.lookedUp.isEmpty());
    }

    // No PDF reader: the install offer. Without a set-up program, Yes is reported as missing;
    // No does nothing.
    void noReaderNoSetupProgram_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("setupResult");
        // setupResult is what the shell returns when it runs the set-up program. The rows without
        // a program path use SE_OK, so only the missing key can cause the error there.
        QTest::newRow("no key") << QByteArray("[Product]\nUserGuide=guide.pdf\n") << int(SE_OK);
        QTest::newRow("empty key")
            << QByteArray("[Product]\nUserGuide=guide.pdf\nAcrobatReader=\n") << int(SE_OK);
        QTest::newRow("shell fails")
            << QByteArray("[Product]\nUserGuide=guide.pdf\nAcrobatReader=setup.exe\n")
            << int(SE_ERR_FNF);
    }
    void noReaderNoSetupProgram()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, setupResult);
        Start(ini);
        shell.findResult = SE_ERR_NOASSOC;
        shell.executeResult = setupResult;
        ClickButton(launcher->BtnUG);
        // The answer is queued before the click; No must leave only the question and run nothing.
        dialogs.answers = {IDNO};
        ClickButton(launcher->BtnUG_UG);
        QCOMPARE(dialogs.Texts(),
                 QStringList(u"Acrobat Reader is not installed. Would you like to install "
                             u"it now?"_s));
        QCOMPARE(dialogs.shown[0].kind, MsgKind::Question);
        QVERIFY(shell.executed.isEmpty());
        // Yes with no runnable program ends in an error, and the watch never starts.
        dialogs.answers = {IDYES};
        ClickButton(launcher->BtnUG_UG);
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("Unable to find Acrobat Reader setup file."));
        QCOMPARE(dialogs.shown.last().kind, MsgKind::Error);
        QVERIFY(!launcher->TimerInstAcrobat->isActive());
    }

    // The set-up program runs: its window is watched; the fourth miss ends the watch and opens
    // the guide again. Misses before and after the window was seen add up.
    void setupProgramWatch()
    {
        Start("[Product]\nUserGuide=guide.pdf\nAcrobatReader=Reader/setup.exe\n"
              "AcrobatReaderTitle=Reader Setup\n");
        // No reader is associated with the guide, so the first click on the guide button makes the
        // install offer.
        shell.findResult = SE_ERR_NOASSOC;
        ClickButton(launcher->BtnUG);
        dialogs.answers = {IDYES};
        ClickButton(launcher->BtnUG_UG);
        QCOMPARE(shell.executed, QStringList(u"open "_s + disc.Path(u"Reader/setup.exe"_s)));
        QTimer *timer = launcher->TimerInstAcrobat;
        // The watch starts at 10000 ms between checks.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10000);

        // While it is watched a further click asks nothing.
        ClickButton(launcher->BtnUG_UG);
        // The second click looked a reader up again (two lookups) but showed no new question.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(shell.lookedUp.size(), 2);

        launcher->TimerInstAcrobatTimer(); // miss 1
        launcher->TimerInstAcrobatTimer(); // miss 2
        QCOMPARE(launcher->Guide().Misses(), 2);
        QCOMPARE(shell.titles.last(), QStringLiteral("Reader Setup"));
        // Once the window is seen, the interval drops to 1000 ms and the miss count stays at 2: a
        // sighting neither counts as a miss nor clears the count.
        shell.windowFound = true;
        launcher->TimerInstAcrobatTimer();
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(launcher->Guide().Misses(), 2);
        QVERIFY(timer->isActive());
        shell.windowFound = false;
        launcher->TimerInstAcrobatTimer(); // miss 3
        QVERIFY(timer->isActive());
        // The reader now resolves, so the fourth miss stops the timer, clears the count, looks up
        // once more and opens the guide without a message.
        shell.findResult = SE_OK;
        launcher->TimerInstAcrobatTimer(); // miss 4: the guide is opened again
        QVERIFY(!timer->isActive());
        QCOMPARE(launcher->Guide().Misses(), 0);
        QCOMPARE(shell.lookedUp.size(), 3);
        QCOMPARE(shell.executed.last(), u"open "_s + disc.Path(u"guide.pdf"_s));
        QCOMPARE(dialogs.shown.size(), 1); // the second attempt reports nothing
    }

    // The timer really drives the watch (short interval in place of the designed ones).
    void setupWatchByTimer()
    {
        Start("[Product]\nUserGuide=guide.pdf\nAcrobatReader=setup.exe\n");
        shell.findResult = SE_ERR_NOASSOC;
        // The click slots are called directly, so the guide buttons need not be unfolded first.
        launcher->BtnUG_UGClick();
        dialogs.answers = {IDYES};
        launcher->BtnUG_UGClick();
        QVERIFY(launcher->TimerInstAcrobat->isActive());
        // The interval is cut to 5 ms; QTRY waits until the watch stops by itself after its
        // misses.
        launcher->TimerInstAcrobat->setInterval(5);
        QTRY_VERIFY(!launcher->TimerInstAcrobat->isActive());
        // The fake never reports the window, so four ticks searched four titles. With no
        // AcrobatReaderTitle key, the title searched is the launcher's built-in one.
        QCOMPARE(shell.titles.size(), 4);
        QCOMPARE(shell.titles.first(), QStringLiteral("Adobe Reader 7.0.5 - Setup"));
    }

    void quickGuide_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("target");
        // A target starting with '=' marks an absolute path that is expected unchanged; any other
        // target is expected under the disc root. With no key the folder is "QIG".
        QTest::newRow("default") << QByteArray("[Product]\n") << "QIG";
        QTest::newRow("relative") << QByteArray("[Product]\nQIG=Docs/QIG\n") << "Docs/QIG";
        QTest::newRow("absolute") << QByteArray("[Product]\nQIG=/srv/qig\n") << "=/srv/qig";
    }
    void quickGuide()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, target);
        Start(ini);
        ClickButton(launcher->BtnUG);
        ClickButton(launcher->BtnUG_QIG);
        const QString expected = target.startsWith(u'=') ? target.mid(1) : disc.Path(target);
        QCOMPARE(shell.executed, QStringList(u"explore "_s + expected));
        QVERIFY(dialogs.shown.isEmpty());
        // Nothing can show the folder: a message says so.
        for (int result : {SE_ERR_NOASSOC, SE_ERR_FNF}) {
            dialogs.shown.clear();
            shell.executeResult = result;
            ClickButton(launcher->BtnUG_QIG);
            QCOMPARE(dialogs.Texts(),
                     QStringList {u"Unable to open the Quick Installation Guide: no program on "
                                  "this computer shows its folder."_s});
        }
    }

    void registration()
    {
        // With no ProductReg key, nothing is executed and the message is the same one a failed
        // browser launch gives.
        const QStringList noBrowser {
            u"Unable to open the product registration page: no web browser was found."_s};
        Start("[Product]\n");
        ClickButton(launcher->BtnProductReg);
        QVERIFY(shell.executed.isEmpty());
        QCOMPARE(dialogs.Texts(), noBrowser); // no address to open
        // The old launcher is destroyed before the new one is built, and the earlier message is
        // cleared so the next comparison starts empty.
        launcher.reset();
        dialogs.shown.clear();
        Start("[Product]\nProductReg=http://registration.invalid/qrx\n");
        ClickButton(launcher->BtnProductReg);
        QCOMPARE(shell.executed, QStringList(u"open http://registration.invalid/qrx"_s));
        QVERIFY(dialogs.shown.isEmpty());
        shell.executeResult = SE_ERR_NOASSOC;
        ClickButton(launcher->BtnProductReg);
        QCOMPARE(dialogs.Texts(), noBrowser);
    }

    void exitCloses()
    {
        Start("[Product]\n");
        // Exit must emit Closed exactly once and hide the window.
        QSignalSpy closed(launcher.get(), &TFormAutorun::Closed);
        ClickButton(launcher->BtnExit);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!launcher->isVisible());
    }

    // The launcher hands the wizard's commands to the wizard window at once.
    void forwardsToWizard()
    {
        Start("[Product]\n");
        TFormMain wizard;
        // CurPage is polled because it may be set only after the event loop runs; the window is
        // never shown.
        QTRY_VERIFY(wizard.CurPage != nullptr);
        QVERIFY(!wizard.isVisible()); // the first page is entered while hidden
        const TFrameBase *first = wizard.CurPage;
        // WIZ_BACK on the first page cancels. The result and the page are checked right after the
        // call, with no event processing, which proves the command is forwarded synchronously.
        SendMessage(launcher.get(), UM_WIZARD_CMD, WIZ_BACK, 0);
        QCOMPARE(wizard.result(), int(mrCancel)); // synchronously
        QCOMPARE(wizard.CurPage, first);
    }

    // Dragging the background moves the borderless window.
    void dragMovesWindow()
    {
        Start("[Product]\n");
        const QPoint start = launcher->pos();
        // Press at (20,20), then move to (60,50): the window must move by (60−20, 50−30) =
        // (40,30).
        QTest::mousePress(launcher->ImgBG, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // Built by hand so that the move event carries the held left button.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 50),
                         launcher->ImgBG->mapToGlobal(QPointF(60, 50)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(launcher->ImgBG, &move);
        // Polled, since the new position may not be reported at once.
        QTRY_COMPARE(launcher->pos(), start + QPoint(40, 30));
        QTest::mouseRelease(launcher->ImgBG, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    }
};

QTEST_MAIN(AutorunTest)
#include "autorun_test.moc"
