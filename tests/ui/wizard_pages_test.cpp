// The information pages (licence, tutorials, welcome, success) and the INI's texts and
// layout overrides reaching controls inside the embedded pages; the skip switches driven
// through the launcher's modal run of the wizard.

#include "WizardTestKit.h"

#include "controls/UImageBtn.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/GuideOpener.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameSuccess.h"
#include "wizard/pages/UFrameTutorial.h"
#include "wizard/pages/UFrameTutorial2.h"
#include "wizard/pages/UFrameWelcome.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using namespace wiztest;
using namespace Qt::StringLiterals;

class WizardPagesTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    void Start(const QByteArray &ini)
    {
        disc.Load(ini);
        launcher = std::make_unique<TFormAutorun>();
        wizard = std::make_unique<TFormMain>();
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher.get()));
    }
    QString Current() const { return CurrentPage(*wizard); }
    // Clicks Setup Wizard on the launcher; `during` runs inside the wizard's modal loop and
    // must end it. Returns the wizard's result.
    int RunWizard(const std::function<void()> &during)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            during();
            ran = true;
        });
        // Should the steps fail to end the run, the test still ends.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, this, [&] { wizard->done(mrNone); });
        safety.start(30000);
        ClickButton(launcher->BtnSetupWizard);
        [&] { QVERIFY(ran); }();
        return wizard->result();
    }

    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;

private Q_SLOTS:
    void initTestCase()
    {
        InstallFakes();
        disc.Write(u"license.rtf"_s, SampleRtf());
        disc.Write(u"license.txt"_s, "Plain terms \xC3\xBC\xC3\x9F.\nSecond line.\n");
    }
    void cleanupTestCase() { RemoveFakes(); }
    void init() { ResetFakes(); }
    void cleanup()
    {
        wizard.reset();
        launcher.reset();
    }

    // The rich-text licence is shown formatted; Next waits for the tick.
    void licenceGatesNext()
    {
        Start("[Product]\nLicense=license.rtf\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        TFrameLicense *page = wizard->FrameLicense1;
        QVERIFY(page->REdtLicense->isReadOnly());
        QCOMPARE(page->REdtLicense->toPlainText(),
                 QStringLiteral("LICENSE AGREEMENT\nRead this carefully."));
        const QTextBlock first = page->REdtLicense->document()->firstBlock();
        QCOMPARE(first.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(first.begin().fragment().charFormat().fontPointSize(), 8.0);

        const int result = RunWizard([&] {
            QVERIFY(wizard->isVisible());
            QVERIFY(!launcher->isVisible());
            QVERIFY(!page->ChkAccept->isChecked());
            QVERIFY(!page->BtnNext->isEnabled());
            ClickIndicator(page->ChkAccept);
            QVERIFY(page->BtnNext->isEnabled());
            ClickIndicator(page->ChkAccept);
            QVERIFY(!page->BtnNext->isEnabled());
            // A next command while the box is clear leaves the page in place.
            page->BtnNextClick();
            DrainPosted();
            QCOMPARE(Current(), QStringLiteral("FrameLicense1"));
            QVERIFY(!GlobalVar.LicenseAccepted);
            ClickIndicator(page->ChkAccept);
            ClickButton(page->BtnNext);
            QTRY_COMPARE(Current(), QStringLiteral("FrameTutorial1"));
            QVERIFY(GlobalVar.LicenseAccepted);
            // Back on the first tutorial page ends the run.
            ClickButton(wizard->FrameTutorial1->BtnBack);
        });
        QCOMPARE(result, int(mrCancel));
        QVERIFY(launcher->isVisible());
        QCOMPARE(Current(), QStringLiteral("FrameTutorial1"));

        // The next run shows the same page again; Exit answered Yes ends the program.
        QSignalSpy closed(launcher.get(), &TFormAutorun::Closed);
        const int second = RunWizard([&] {
            QCOMPARE(Current(), QStringLiteral("FrameTutorial1"));
            QVERIFY(wizard->FrameTutorial1->isVisible());
            dialogs.answers = {IDYES};
            ClickButton(wizard->FrameTutorial1->BtnExit);
        });
        QCOMPARE(second, int(mrOK));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!launcher->isVisible());
    }

    // Back on the licence page returns to the launcher; the next run shows the licence again.
    void backOnLicenceReturnsToLauncher()
    {
        Start("[Product]\nLicense=license.rtf\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        QCOMPARE(RunWizard([&] { ClickButton(wizard->FrameLicense1->BtnBack); }), int(mrCancel));
        QVERIFY(launcher->isVisible());
        QCOMPARE(RunWizard([&] {
                     QCOMPARE(Current(), QStringLiteral("FrameLicense1"));
                     dialogs.answers = {IDNO};
                     ClickButton(wizard->FrameLicense1->BtnExit);
                     QTRY_COMPARE(dialogs.shown.size(), 1);
                     QVERIFY(wizard->isVisible()); // No keeps the wizard
                     ClickButton(wizard->FrameLicense1->BtnBack);
                 }),
                 int(mrCancel));
    }

    void plainTextLicence()
    {
        Start("[Product]\nLicense=license.txt\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        QCOMPARE(wizard->FrameLicense1->REdtLicense->toPlainText(),
                 QString::fromUtf8("Plain terms \xC3\xBC\xC3\x9F.\nSecond line.\n"));
    }

    // Without a licence text (no key, or a missing file) the page passes itself over.
    void missingLicencePassesOver_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no key") << QByteArray("[Product]\n");
        QTest::newRow("missing file") << QByteArray("[Product]\nLicense=absent.rtf\n");
        QTest::newRow("a folder") << QByteArray("[Product]\nLicense=.\n");
    }
    void missingLicencePassesOver()
    {
        QFETCH(QByteArray, ini);
        Start(ini);
        QTRY_COMPARE(Current(), QStringLiteral("FrameTutorial1"));
        QVERIFY(wizard->FrameLicense1->ChkAccept->isChecked());
        QVERIFY(wizard->FrameLicense1->REdtLicense->toPlainText().isEmpty());
        QVERIFY(GlobalVar.LicenseAccepted);
    }

    // SkipLicense: the licence page is passed at once, ticked and accepted.
    void skipLicence()
    {
        Start("[Product]\nLicense=license.rtf\n[Setting]\nSkipLicense=1\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameTutorial1"));
        QVERIFY(wizard->FrameLicense1->ChkAccept->isChecked());
        QVERIFY(GlobalVar.LicenseAccepted);
        QVERIFY(!wizard->FrameLicense1->isVisible());
    }

    // SkipTutorial: Next on the licence page leads to the device search page; Back there
    // leads through both tutorial pages and out of the wizard to the launcher.
    void skipTutorialAndBackToLauncher()
    {
        Start("[Product]\nLicense=license.rtf\n[Setting]\nSkipTutorial=1\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        const int result = RunWizard([&] {
            ClickIndicator(wizard->FrameLicense1->ChkAccept);
            ClickButton(wizard->FrameLicense1->BtnNext);
            QTRY_COMPARE(Current(), QStringLiteral("FrameDevList1"));
            QCOMPARE(wizard->FrameTutorial21->PrevPage,
                     static_cast<TFrameBase *>(wizard->FrameTutorial1));
            ClickButton(wizard->CurPage->findChild<QAbstractButton *>(u"BtnBack"_s));
        });
        QCOMPARE(result, int(mrCancel));
        QCOMPARE(Current(), QStringLiteral("FrameTutorial1"));
        QVERIFY(launcher->isVisible());
        QVERIFY(!wizard->isVisible());
    }

    // Both switches: the first page the user sees is the device search page.
    void skipBoth()
    {
        Start("[Setting]\nSkipLicense=1\nSkipTutorial=0x1\n");
        QTRY_COMPARE(Current(), QStringLiteral("FrameDevList1"));
        QCOMPARE(RunWizard([&] {
                     QVERIFY(wizard->FrameDevList1->isVisible());
                     ClickButton(wizard->CurPage->findChild<QAbstractButton *>(u"BtnBack"_s));
                 }),
                 int(mrCancel));
        QCOMPARE(Current(), QStringLiteral("FrameTutorial1"));
    }

    // Texts and layout from the INI file reach the windows and the controls inside the
    // embedded pages.
    void iniTextsAndLayout()
    {
        Start("[Product]\nAppTitle=My Access Point\nLicense=license.rtf\n"
              "[FormMain]\nFormMain=The Wizard\n"
              "[TFrameLicense]\nChkAccept=I agree.\nGBoxLicense=Terms\nBtnNext=Onward\n"
              "[TFrameSuccess]\nLbSuccess1=Done!\n"
              "[TFrameSetupMethod]\nBtnNext_STATIC=Continue\nRBtnSetIP=Fixed address\n"
              "[TFrameWelcome]\nLbInfo1=\n"
              "[FormMain_FrameLicense1_CtrlPos]\nChkAccept=30,200\nBtnNext= 480 , 290 \n"
              "[FormMain_FrameLicense1_Visible]\nBtnExit=0\n"
              "[FormMain_FrameSuccess1_Visible]\nBtnNext=1\n"
              "[FormMain_FrameSetupMethod1_Visible]\nRBtnWebUI=1\n"
              "[FormMain_CtrlPos]\nFrameSuccess1=0,100\n"
              "[FormAutorun]\nFormAutorun=Launcher\n"
              "[FormAutorun_CtrlPos]\nBtnExit=357,330\n"
              "[FormAutorun_Visible]\nBtnUG_UG=1\n");
        QCOMPARE(wizard->windowTitle(), QStringLiteral("The Wizard"));
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Launcher"));
        TFrameLicense *license = wizard->FrameLicense1;
        QCOMPARE(license->ChkAccept->text(), QStringLiteral("I agree."));
        QCOMPARE(license->GBoxLicense->title(), QStringLiteral(" Terms "));
        QCOMPARE(license->BtnNext->text(), QStringLiteral("Onward"));
        QCOMPARE(license->BtnBack->text(), QStringLiteral("Back"));
        QCOMPARE(license->ChkAccept->geometry(), QRect(30, 200, 513, 17));
        QCOMPARE(license->BtnNext->pos(), QPoint(480, 290));
        QVERIFY(license->BtnExit->isHidden());
        QVERIFY(!license->BtnBack->isHidden());
        QVERIFY(!wizard->FrameSuccess1->BtnNext->isHidden());
        QCOMPARE(wizard->FrameSuccess1->pos(), QPoint(0, 100));
        QCOMPARE(wizard->FrameSuccess1->LbSuccess1->text(), QStringLiteral("Done!"));
        QVERIFY(!wizard->FrameSetupMethod1->RBtnWebUI->isHidden());
        QVERIFY(wizard->FrameSetupMethod1->RBtnSetAdvance->isHidden());
        QCOMPARE(wizard->FrameSetupMethod1->RBtnSetIP->text(), QStringLiteral("Fixed address"));
        QVERIFY(wizard->FrameWelcome1->LbInfo1->text().isEmpty()); // present but empty
        QCOMPARE(launcher->BtnExit->pos(), QPoint(357, 330));
        QVERIFY(!launcher->BtnUG_UG->isHidden());

        // The setup method page takes Next's caption from its own keys on entry.
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        license->ChkAccept->setChecked(true);
        QVERIFY(wizard->ShowPage(wizard->FrameSetupMethod1, DIR_FORWARD, 0));
        QCOMPARE(wizard->FrameSetupMethod1->BtnNext->text(), QStringLiteral("Configure"));
        wizard->FrameSetupMethod1->RBtnSetIP->setChecked(true);
        QVERIFY(wizard->ShowPage(wizard->FrameSuccess1, DIR_FORWARD, 0));
        QVERIFY(wizard->ShowPage(wizard->FrameSetupMethod1, DIR_BACK, 0));
        QCOMPARE(wizard->FrameSetupMethod1->BtnNext->text(), QStringLiteral("Continue"));
    }

    // Every page's buttons are the skinned 85 x 21 buttons at their places.
    void standardButtons()
    {
        Start("[Product]\n");
        // The wireless profile is a container: its inner pages carry the frame.
        QList<TFrameBase *> pages;
        for (TFrameBase *page : wizard->Pages()) {
            if (page == wizard->FrameWlProfile1)
                pages << wizard->FrameWlProfile1->InnerPages();
            else
                pages << page;
        }
        QCOMPARE(pages.size(), 12 - 1 + 6);
        for (TFrameBase *page : pages) {
            const auto buttons
                = page->findChildren<TTrifaceBtn *>(QString(), Qt::FindDirectChildrenOnly);
            QStringList names;
            for (TTrifaceBtn *button : buttons) {
                names << button->objectName();
                QCOMPARE(button->size(), QSize(85, 21));
                QCOMPARE(button->y(), 288);
                QVERIFY(button->AutoShape());
                QCOMPARE(button->TransColor(), QColor(255, 0, 255));
                QVERIFY(!button->Face().isNull());
                QVERIFY(!button->FaceOver().isNull());
                QVERIFY(!button->FaceDown().isNull());
            }
            QVERIFY2(names.contains(u"BtnExit"_s), qPrintable(page->objectName()));
            const QLabel *background = page->findChild<QLabel *>(u"ImgBG"_s);
            QVERIFY(background && !background->pixmap().isNull());
        }
        QCOMPARE(wizard->FrameDevList1->findChild<TTrifaceBtn *>(u"BtnCfg"_s)->x(), 492);
        QCOMPARE(wizard->FrameDevList1->findChild<TTrifaceBtn *>(u"BtnCfg"_s)->text(),
                 QStringLiteral("Configure"));
        QCOMPARE(wizard->FrameTutorial1->ImgTutorial->geometry(), QRect(134, 10, 332, 275));
        QCOMPARE(wizard->FrameTutorial21->ImgTutorial2->geometry(), QRect(16, 24, 552, 240));
        QVERIFY(!wizard->FrameTutorial1->ImgTutorial->pixmap().isNull());
    }

    // A key named after a picture control leaves the picture alone.
    void picturesTakeNoCaption()
    {
        Start("[TFrameTutorial]\nImgTutorial=x\nImgBG=y\n");
        QVERIFY(!wizard->FrameTutorial1->ImgTutorial->pixmap().isNull());
        QCOMPARE(wizard->FrameTutorial1->ImgTutorial->text(), QString());
        const QLabel *background = wizard->FrameTutorial1->findChild<QLabel *>(u"ImgBG"_s);
        QVERIFY(background && !background->pixmap().isNull());
        QCOMPARE(background->text(), QString());
    }

    // The success page: its captions, and Next hidden unless the INI shows it.
    void successPage()
    {
        Start("[Product]\n");
        TFrameSuccess *page = wizard->FrameSuccess1;
        QCOMPARE(page->LbSuccess1->text(), QStringLiteral("Congratulations!"));
        QCOMPARE(page->LbSuccess1->font().pixelSize(), 24);
        QCOMPARE(page->LbSuccess2->font().pixelSize(), 20);
        QCOMPARE(page->LbSuccess2->font().family(), ProductFontFamily());
        QVERIFY(page->LbSuccess2->wordWrap());
        QVERIFY(page->BtnNext->isHidden());
    }

    // The welcome page's guide button follows the launcher's user-guide steps.
    void welcomeGuide()
    {
        Start("[Product]\nUserGuide=absent.pdf\n");
        TFrameWelcome *page = wizard->FrameWelcome1;
        QVERIFY(page->BtnUG->isHidden());
        QCOMPARE(page->BtnStart->text(), QStringLiteral("Start"));
        QVERIFY(!page->TimerInstAcrobat->isActive());
        page->BtnUGClick();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("Unable to open the user guide."));
        QVERIFY(shell.lookedUp.isEmpty());
        QVERIFY(page->TimerInstAcrobat != launcher->TimerInstAcrobat);
    }
};

QTEST_MAIN(WizardPagesTest)
#include "wizard_pages_test.moc"
