// Renders every window and page to PNG files under the build folder (screenshots/), so the
// look can be reviewed, and checks that each picture is a full, drawn window in the product's
// font. On a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2) the pictures are twice the
// size and named name@2x.png.

#include "WizardTestKit.h"

#include "controls/UImageBtn.h"
#include "controls/UListView.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormProgress.h"
#include "wizard/UFrameDevList.h"
#include "wizard/UFrameLicense.h"
#include "wizard/UFrameSetupMethod.h"
#include "wizard/UFrameWelcome.h"
#include "wizard/UFrameWlProfile.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <cstring>

using namespace wiztest;

class RenderTest : public QObject {
    Q_OBJECT

private:
    static QString Folder()
    {
        return QDir::cleanPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/../../screenshots"));
    }
    // Saves the window's picture and checks that it is drawn (many colours, not one fill).
    void Save(QWidget *window, const QString &name, QSize size = QSize(600, 450))
    {
        const QImage image = window->grab().toImage();
        const int ratio = qRound(qApp->devicePixelRatio());
        QCOMPARE(image.devicePixelRatio(), qreal(ratio));
        QCOMPARE(image.size(), size * ratio);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 30, qPrintable(name));
        const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
        QVERIFY(image.save(Folder() + QLatin1Char('/') + name + suffix + QStringLiteral(".png")));
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty())
                QCOMPARE(label->font().family(), ProductFontFamily());
        }
    }

    // The wireless profile's inner pages after its first one, each with the values a user
    // would have entered.
    void SaveProfilePages(TFormMain *wizard, int &n)
    {
        TFrameWlProfile *profile = wizard->FrameWlProfile1;
        WlConfig &wl = GlobalVar.pendingConfig.wl;
        std::strcpy(wl.ssid, "Office & Garden");
        wl.wepKeyLen = 1;
        wl.authMode = 1;
        std::strcpy(wl.wepKey, "0123456789abcdefABCDEF0123");
        wl.wpaMode = 1;
        wl.wpaCipher = 1;
        std::strcpy(wl.wpaPsk, "correct horse battery staple");
        GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
        const std::pair<const char *, int> pages[] = {{"FrameWlProfSecurity1", 0},
                                                      {"FrameWlProfWEP1", 1},
                                                      {"FrameWlProfPSK1", 2},
                                                      {"FrameWlProfConfirm1", 1},
                                                      {"FrameWlProfConfirm1", 2}};
        for (const auto &[name, security] : pages) {
            auto *page = profile->findChild<TFrameBase *>(QLatin1String(name));
            QVERIFY(page);
            wl.securityMode = security;
            QVERIFY(profile->ShowInnerPage(page, DIR_FORWARD));
            QCoreApplication::processEvents();
            Save(wizard,
                 QStringLiteral("wizard-%1-%2-%3")
                     .arg(n++, 2, 10, QChar('0'))
                     .arg(page->objectName())
                     .arg(security));
        }
    }

    TempDisc disc;
    FakeDialogs dialogs;

private Q_SLOTS:
    void initTestCase()
    {
        EnsureSkins();
        SetDialogs(&dialogs);
        QDir().mkpath(Folder());
        // The product's own INI file and licence, as on the disc.
        const QString source = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../disc/files/");
        QFile licence(source + "license.rtf");
        QVERIFY(licence.open(QIODevice::ReadOnly));
        disc.Write("license.rtf", licence.readAll());
        QFile ini(source + "qrx-setup.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        disc.Load(ini.readAll());
        QCOMPARE(GlobalVar.AppTitle, QStringLiteral("QRX-502WB Setup Wizard"));
    }
    void cleanupTestCase()
    {
        SetDialogs(nullptr);
        ReleaseSkins();
    }

    void launcher()
    {
        TFormAutorun launcher;
        launcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        Save(&launcher, "launcher");
        launcher.BtnUGClick();
        Save(&launcher, "launcher-guides");
    }

    void wizardPages()
    {
        TFormAutorun launcher;
        TFormMain wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QTRY_COMPARE(wizard.CurPage, static_cast<TFrameBase *>(wizard.FrameLicense1));
        QVERIFY(!wizard.FrameLicense1->REdtLicense->toPlainText().isEmpty());
        QCOMPARE(wizard.FrameLicense1->ChkAccept->font().family(), ProductFontFamily());
        Save(&wizard, "wizard-01-FrameLicense1");
        wizard.FrameLicense1->ChkAccept->setChecked(true);
        GlobalVar.currentConfig.lan.lanIp = 0xC0A8000A;
        GlobalVar.currentConfig.lan.lanNetmask = 0xFFFFFF00;
        GlobalVar.currentConfig.lan.lanGateway = 0xC0A80001;
        const QStringList order
            = {"FrameTutorial1",    "FrameTutorial21", "FrameDevList1",     "FramePassword1",
               "FrameSetupMethod1", "FrameDevIPCfg1",  "FrameSetWlMethod1", "FrameWPSMethod1",
               "FrameWlProfile1",   "FrameSuccess1",   "FrameWelcome1"};
        int n = 2;
        for (const QString &name : order) {
            auto *page = wizard.findChild<TFrameBase *>(name, Qt::FindDirectChildrenOnly);
            QVERIFY(page);
            QVERIFY(wizard.ShowPage(page, DIR_FORWARD, 0));
            if (name == "FrameDevList1") {
                // Entered forward, the page searched (with no engine here: nothing found);
                // two devices as a search lists them.
                DeviceEntry office;
                office.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
                std::strcpy(office.name, "QRX-502WB");
                DeviceEntry lab = office;
                lab.mac[5] = 0x60;
                std::strcpy(lab.name, "QRX-502WB B\xC3\xBCro");
                wizard.FrameDevList1->AddDevice(office);
                wizard.FrameDevList1->AddDevice(lab);
                wizard.FrameDevList1->LvDevList->setCurrentItem(
                    wizard.FrameDevList1->LvDevList->Row(1));
            }
            QCoreApplication::processEvents();
            if (name == "FramePassword1") {
                // The device password shows as stars.
                const auto *edit = wizard.findChild<QLineEdit *>("EdtPassword");
                QCOMPARE(edit->displayText(), QString(edit->text().size(), QChar('*')));
            }
            Save(
                &wizard,
                QStringLiteral("wizard-%1-%2").arg(n++, 2, 10, QChar('0')).arg(page->objectName()));
            if (page == wizard.FrameWlProfile1)
                SaveProfilePages(&wizard, n);
        }
    }

    void waitWindow()
    {
        TFormMain wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        TFormProgress wait(&wizard);
        wait.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wait));
        Save(&wait, "wait-window", QSize(190, 50));
        QCOMPARE(wait.LbWait->font().family(), ProductFontFamily());
    }
};

QTEST_MAIN(RenderTest)
#include "render_test.moc"
