// The manual wireless set-up, driven through the real wizard window: the wireless method page,
// the profile container's inner sequence (forward and back), the SSID, security, WEP key and
// pre-shared key pages with their acceptance rules typed into the real edits, and the
// confirmation page's summary, saved file, printout and failed send.

#include "WizardTestKit.h"

#include "app/DeviceRules.h"
#include "app/utility.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormProgress.h"
#include "wizard/UFormQrCode.h"
#include "wizard/pages/UFrameDevIPCfg.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameSuccess.h"
#include "wizard/pages/UFrameWlProfBand.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfWEP.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace wiztest;
using namespace Qt::StringLiterals;

namespace {

// Security modes as the security page lists them.
enum : int { SecNone = 0, SecWep = 1, SecPsk = 2 };

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the immutable attribute of a file or folder for its lifetime (on tells whether it
// could); the attribute binds root too.
struct Immutable {
    explicit Immutable(const QString &path) : name(QFile::encodeName(path)) { on = Set(true); }
    ~Immutable()
    {
        if (on)
            Set(false);
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool Set(bool immutable) const
    {
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QByteArray name;
    bool on = false;
};

} // namespace

class WirelessPagesTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    TFrameWlProfile *Profile() const { return wizard->FrameWlProfile1; }
    QString Current() const { return CurrentPage(*wizard); }
    QString Inner() const
    {
        return Profile()->CurrentPage ? Profile()->CurrentPage->objectName()
                                      : QStringLiteral("(none)");
    }
    TFrameWlProfSSID *Ssid() const { return Profile()->FrameWlProfSSID1; }
    TFrameWlProfSecurity *Security() const { return Profile()->FrameWlProfSecurity1; }
    TFrameWlProfWEP *Wep() const { return Profile()->FrameWlProfWEP1; }
    TFrameWlProfPSK *Psk() const { return Profile()->FrameWlProfPSK1; }
    TFrameWlProfConfirm *Confirm() const { return Profile()->FrameWlProfConfirm1; }

    // A fresh wizard on the given INI, with the licence page current.
    void Start(const QByteArray &ini = "[Product]\n")
    {
        wizard.reset();
        launcher.reset();
        // A licence on the disc: a missing one would pass the licence page over.
        QByteArray withLicence = ini;
        withLicence.replace("[Product]\n", "[Product]\nLicense=license.rtf\n");
        QVERIFY(withLicence.contains("License="));
        disc.Load(withLicence);
        launcher = std::make_unique<TFormAutorun>();
        wizard = std::make_unique<TFormMain>();
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        wizard->FrameLicense1->ChkAccept->setChecked(true);
    }
    // The wireless method page entered forward, as from the IP settings page.
    void EnterWlMethod()
    {
        QVERIFY(wizard->ShowPage(wizard->FrameSetWlMethod1, DIR_FORWARD, 0));
        QCOMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
    }
    // Manual set-up and Next: the container opens on the SSID page.
    void EnterProfile()
    {
        EnterWlMethod();
        ClickButton(wizard->FrameSetWlMethod1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfSSID1"));
    }
    // The button of that name on the inner page now shown.
    void Click(const char *name)
    {
        QVERIFY(Profile()->CurrentPage);
        auto *button = Profile()->CurrentPage->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        ClickButton(button);
    }
    // Replaces an edit's text as a person does once the page gives it the focus.
    static void Type(QLineEdit *edit, const QString &text) { TypeOver(edit, text); }
    // Next on the current inner page; waits for the page that follows.
    void NextTo(const QString &page)
    {
        Click("BtnNext");
        QTRY_COMPARE(Inner(), page);
    }
    void BackTo(const QString &page)
    {
        Click("BtnBack");
        QTRY_COMPARE(Inner(), page);
    }
    // From the SSID page to the confirmation page with the given security.
    void WalkToConfirm(int security, const QString &ssid = QStringLiteral("office"))
    {
        WalkProfileToConfirm(Profile(), security, ssid,
                             security == SecWep ? QStringLiteral("0123456789abcdefABCDEF0123")
                                                : QStringLiteral("correct horse battery"));
    }
    // No message shown, or the text of the only one.
    QString Message() const
    {
        return dialogs.shown.isEmpty() ? QString() : dialogs.shown.last().text;
    }
    void SetDeviceLan()
    {
        LanConfig &lan = GlobalVar.pendingConfig.lan;
        lan.lanIp = 0xC0A8000A;
        lan.lanNetmask = 0xFFFFFF00;
        lan.lanGateway = 0xC0A80001;
    }

    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;

private Q_SLOTS:
    void initTestCase()
    {
        InstallFakes();
        disc.Write(QStringLiteral("license.rtf"), SampleRtf());
        // Fast wait-window ticks keep the send's failure path short.
        TFormProgress::SetTimerIntervalOverride(1);
    }
    void cleanupTestCase()
    {
        TFormProgress::SetTimerIntervalOverride(0);
        RemoveFakes();
    }
    void init()
    {
        ResetFakes();
        GlobalVar.SetupChoice = 1;
        GlobalVar.WirelessMethod = 0;
        GlobalVar.NonWorking = false;
        GlobalVar.currentConfig = DeviceConfig();
        GlobalVar.pendingConfig = DeviceConfig();
        // The display texts of section String keep what an earlier INI file set; back to the
        // built-in ones.
        GlobalVar.SecurityNone = QStringLiteral("None");
        GlobalVar.SecurityWEP = QStringLiteral("WEP");
        GlobalVar.SecurityWPAPSK = QStringLiteral("WPA-PSK");
        GlobalVar.WPA_WPA2 = QStringLiteral("WPA2 Only");
        Start();
    }
    void cleanup()
    {
        wizard.reset();
        launcher.reset();
    }

    // ---- The wireless method page

    // Every forward entry checks Manual; WirelessMethod changes on Next only; Back keeps the
    // choice.
    void wirelessMethodChoice()
    {
        TFrameSetWlMethod *page = wizard->FrameSetWlMethod1;
        EnterWlMethod();
        QVERIFY(page->RBtnManual->isChecked());
        // A click alone writes nothing, whichever option it chooses: Next stores the choice.
        GlobalVar.WirelessMethod = 5;
        ClickIndicator(page->RBtnWPS);
        QVERIFY(page->RBtnWPS->isChecked());
        ClickIndicator(page->RBtnManual);
        QVERIFY(page->RBtnManual->isChecked());
        ClickIndicator(page->RBtnWPS);
        QVERIFY(page->RBtnWPS->isChecked());
        QCOMPARE(GlobalVar.WirelessMethod, 5);
        ClickButton(page->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameWPSMethod1"));
        QCOMPARE(GlobalVar.WirelessMethod, 0);
        PostMessage(MainWindow(), UM_WIZARD_CMD, WIZ_BACK, 0);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QVERIFY(page->RBtnWPS->isChecked());
        // Forward again (from the IP settings page): Manual, although WPS was chosen.
        QVERIFY(wizard->ShowPage(wizard->FrameDevIPCfg1, DIR_BACK, 0));
        EnterWlMethod();
        QVERIFY(page->RBtnManual->isChecked());
        QVERIFY(!page->RBtnWPS->isChecked());
        ClickButton(page->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        QCOMPARE(GlobalVar.WirelessMethod, 1);
        // The captions as designed when the INI has none.
        QCOMPARE(page->RBtnManual->text(), QStringLiteral("Manual Setup"));
        QCOMPARE(page->RBtnWPS->text(), QStringLiteral("Wi-Fi Protected Setup (WPS)"));
        QCOMPARE(page->LbSetWlInfo->text(), QStringLiteral("Wireless Configuration"));
    }

    // ---- The profile container

    void innerPagesInOwnershipOrder()
    {
        QStringList names, classes;
        for (TFrameBase *page : Profile()->InnerPages()) {
            names << page->objectName();
            classes << QString::fromLatin1(page->metaObject()->className());
            QCOMPARE(page->geometry(), QRect(0, 0, 600, 323));
            QVERIFY(page->isHidden());
        }
        QCOMPARE(
            names,
            QStringList({u"FrameWlProfBand1"_s, u"FrameWlProfSSID1"_s, u"FrameWlProfSecurity1"_s,
                         u"FrameWlProfWEP1"_s, u"FrameWlProfPSK1"_s, u"FrameWlProfConfirm1"_s}));
        QCOMPARE(
            classes,
            QStringList({u"TFrameWlProfBand"_s, u"TFrameWlProfSSID"_s, u"TFrameWlProfSecurity"_s,
                         u"TFrameWlProfWEP"_s, u"TFrameWlProfPSK"_s, u"TFrameWlProfConfirm"_s}));
        QCOMPARE(Profile()->CurrentPage, nullptr);
        // The band page: the common frame and a list that is never filled.
        TFrameWlProfBand *band = Profile()->FrameWlProfBand1;
        QCOMPARE(band->CmbBand->count(), 0);
        QVERIFY(band->GBoxWirelessBand && band->LbBand);
    }

    // The three forward sequences, each page entered from the one before, and every Back row
    // on the way back out to the wireless method page.
    void sequences_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("none") << int(SecNone)
                              << QStringList {u"FrameWlProfSSID1"_s, u"FrameWlProfSecurity1"_s,
                                              u"FrameWlProfConfirm1"_s};
        QTest::newRow("wep") << int(SecWep)
                             << QStringList {u"FrameWlProfSSID1"_s, u"FrameWlProfSecurity1"_s,
                                             u"FrameWlProfWEP1"_s, u"FrameWlProfConfirm1"_s};
        QTest::newRow("wpa-psk") << int(SecPsk)
                                 << QStringList {u"FrameWlProfSSID1"_s, u"FrameWlProfSecurity1"_s,
                                                 u"FrameWlProfPSK1"_s, u"FrameWlProfConfirm1"_s};
    }
    void sequences()
    {
        QFETCH(int, security);
        QFETCH(QStringList, pages);
        EnterProfile();
        WalkToConfirm(security);
        QCOMPARE(GlobalVar.pendingConfig.wl.securityMode, security);
        // Each inner page remembers the page it was entered from; only one is shown.
        for (int i = 1; i < pages.size(); ++i) {
            auto *page = Profile()->findChild<TFrameBase *>(pages[i]);
            QCOMPARE(page->PrevPage->objectName(), pages[i - 1]);
        }
        for (TFrameBase *page : Profile()->InnerPages())
            QCOMPARE(page->isVisible(), page->objectName() == pages.last());
        // Back through the same pages, then out of the container.
        for (int i = pages.size() - 2; i >= 0; --i) {
            const QString left = Inner();
            BackTo(pages[i]);
            QCOMPARE(Profile()->findChild<TFrameBase *>(left)->PrevPage, nullptr);
            QCOMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        }
        Click("BtnBack");
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QVERIFY(!Profile()->isVisible());
        QCOMPARE(Profile()->PrevPage, nullptr);
    }

    // After a complete pass (sent, here with NonWorking after the failed send) the next entry
    // starts at the SSID page again, and Back there leaves the container at once.
    void backOnSsidAfterFullPass()
    {
        GlobalVar.NonWorking = true;
        EnterProfile();
        WalkToConfirm(SecPsk);
        Click("BtnNext");
        QTRY_COMPARE(Current(), QStringLiteral("FrameSuccess1"));
        QCOMPARE(Message(), QStringLiteral("Unable to connect to the device."));
        EnterProfile();
        QCOMPARE(Ssid()->PrevPage, static_cast<TFrameBase *>(Confirm()));
        QVERIFY(Ssid()->isVisible());
        QVERIFY(!Confirm()->isVisible());
        Click("BtnBack");
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
    }

    // The engine's messages reach the inner page now shown.
    void messagesReachInnerPage()
    {
        EnterProfile();
        auto *probe = new MessageProbe(Profile());
        TFrameBase *saved = Profile()->CurrentPage;
        Profile()->CurrentPage = probe;
        SendMessage(MainWindow(), UM_UDP_REPLY, REQ_WLSETTING, 1);
        SendMessage(MainWindow(), UM_UDP_TIMEOUT, REQ_LOGIN, 0);
        SendMessage(MainWindow(), UM_UDP_EVENT, 150, 34);
        QCOMPARE(probe->got, QStringList({u"8066 5 1"_s, u"8067 2 0"_s, u"8068 150 34"_s}));
        Profile()->CurrentPage = saved;
    }

    // The INI's layout sections reach the inner pages' controls; their texts come from the
    // sections named after their classes, and the edits are read out under those captions.
    void iniReachesInnerPages()
    {
        Start("[Product]\n"
              "[FormMain_FrameWlProfile1_FrameWlProfSSID1_CtrlPos]\nEdtSSID=200,60,150,21\n"
              "[FormMain_FrameWlProfile1_FrameWlProfConfirm1_Visible]\nBtnPrint=0\n"
              "[FormMain_FrameWlProfile1_FrameWlProfBand1_Visible]\nLbBand=0\n"
              "[TFrameWlProfSSID]\nLbSSID=Network name:\nGBoxSSID=Your network\n"
              "[TFrameWlProfWEP]\nLbWEPKey=Key one:\n"
              "[String]\nSecurityWPAPSK=WPA personal\nWPA_WPA2=WPA2 only\n");
        QCOMPARE(Ssid()->EdtSSID->geometry(), QRect(200, 60, 150, 21));
        QCOMPARE(Ssid()->LbSSID->text(), QStringLiteral("Network name:"));
        QCOMPARE(Ssid()->EdtSSID->accessibleName(), QStringLiteral("Network name:"));
        QCOMPARE(Ssid()->GBoxSSID->title().trimmed(), QStringLiteral("Your network"));
        QCOMPARE(Wep()->EdtKey1->accessibleName(), QStringLiteral("Key one:"));
        QVERIFY(Confirm()->BtnPrint->isHidden());
        QVERIFY(!Confirm()->BtnSave->isHidden());
        QVERIFY(Profile()->FrameWlProfBand1->LbBand->isHidden());
        QCOMPARE(Security()->CmbSecurity->itemText(2), QStringLiteral("WPA personal"));
        QCOMPARE(Psk()->CmbWPAMode->itemText(1), QStringLiteral("WPA2 only"));
    }

    // Every control a person reaches has a name to be read out, and Tab leads through the
    // page's controls, then Next, Back and Exit.
    void accessibleNamesAndTabOrder_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("ssid") << -1 << "FrameWlProfSSID1"
                              << QStringList {u"EdtSSID"_s, u"BtnNext"_s, u"BtnBack"_s,
                                              u"BtnExit"_s};
        QTest::newRow("security") << -2 << "FrameWlProfSecurity1"
                                  << QStringList {u"CmbSecurity"_s, u"BtnNext"_s, u"BtnBack"_s,
                                                  u"BtnExit"_s};
        QTest::newRow("wep") << int(SecWep) << "FrameWlProfWEP1"
                             << QStringList {u"CmbWEP"_s,  u"EdtKey1"_s, u"CmbAuthen"_s,
                                             u"BtnNext"_s, u"BtnBack"_s, u"BtnExit"_s};
        QTest::newRow("psk") << int(SecPsk) << "FrameWlProfPSK1"
                             << QStringList {u"CmbWPAMode"_s, u"EdtPassphrase"_s, u"CmbCipher"_s,
                                             u"BtnNext"_s,    u"BtnBack"_s,       u"BtnExit"_s};
        QTest::newRow("confirm") << int(SecNone) << "FrameWlProfConfirm1"
                                 << QStringList {u"BtnSave"_s, u"BtnPrint"_s, u"BtnNext"_s,
                                                 u"BtnBack"_s, u"BtnExit"_s};
    }
    void accessibleNamesAndTabOrder()
    {
        QFETCH(int, security);
        QFETCH(QString, page);
        QFETCH(QStringList, chain);
        wizard->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
        EnterProfile();
        if (security != -1) {
            Type(Ssid()->EdtSSID, QStringLiteral("office"));
            NextTo(QStringLiteral("FrameWlProfSecurity1"));
        }
        if (security >= 0) {
            Pick(Security()->CmbSecurity, security);
            NextTo(security == SecNone      ? QStringLiteral("FrameWlProfConfirm1")
                       : security == SecWep ? QStringLiteral("FrameWlProfWEP1")
                                            : QStringLiteral("FrameWlProfPSK1"));
        }
        QCOMPARE(Inner(), page);
        TFrameBase *current = Profile()->CurrentPage;
        auto *first = current->findChild<QWidget *>(chain.first());
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QStringList walked;
        for (int i = 0; i < chain.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            walked << focus->objectName();
            QVERIFY2(!focus->accessibleName().isEmpty(), qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(walked, chain);
    }

    // ---- The SSID page

    void ssidPage()
    {
        TFrameWlProfSSID *page = Ssid();
        // Without an INI name the field shows the pending name (the device's).
        CopyWireText(GlobalVar.pendingConfig.wl.ssid, 33, QStringLiteral("device-net"));
        GlobalVar.pendingConfig.wl.stdChannel = 6;
        GlobalVar.pendingConfig.wl.extChannel = 2;
        EnterProfile();
        QCOMPARE(page->EdtSSID->text(), QStringLiteral("device-net"));
        QCOMPARE(page->GBoxSSID->title().trimmed(), QStringLiteral("Wireless Network"));
        QCOMPARE(page->LbSSID->text(), QStringLiteral("SSID:"));
        QCOMPARE(QApplication::focusWidget(), page->EdtSSID);
        // Empty: the message, nothing stored, the page stays.
        Type(page->EdtSSID, QString());
        Click("BtnNext");
        DrainPosted();
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(Message(), QStringLiteral("No SSID"));
        QCOMPARE(dialogs.shown[0].caption, GlobalVar.MsgTitle);
        QCOMPARE(dialogs.shown[0].kind, MsgKind::Error);
        QCOMPARE(WireText(GlobalVar.pendingConfig.wl.ssid, 33), QStringLiteral("device-net"));
        // 32 characters are accepted; a 33rd cannot be typed.
        const QString longest(32, QLatin1Char('n'));
        Type(page->EdtSSID, longest + QStringLiteral("x"));
        QCOMPARE(page->EdtSSID->text(), longest);
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid), longest.toLatin1());
        QCOMPARE(GlobalVar.pendingConfig.wl.stdChannel, uint8_t(0));
        QCOMPARE(GlobalVar.pendingConfig.wl.extChannel, uint8_t(0));
        // Back keeps the text; blanks only is a name.
        BackTo(QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(page->EdtSSID->text(), longest);
        Type(page->EdtSSID, QStringLiteral("   "));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid), QByteArray("   "));
        BackTo(QStringLiteral("FrameWlProfSSID1"));
        // 20 characters of two bytes each: 40 bytes on the wire, refused, never cut.
        dialogs.shown.clear();
        Type(page->EdtSSID, QString(20, QChar(0x00E4)));
        QCOMPARE(page->EdtSSID->text().size(), 20);
        Click("BtnNext");
        DrainPosted();
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(Message(), QStringLiteral("The SSID is too long: it may have at most 32 bytes."));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid), QByteArray("   "));
        // 16 of them and one more letter, typed: 33 bytes, refused.
        dialogs.shown.clear();
        Type(page->EdtSSID, QString(16, QChar(0x00E4)) + QLatin1Char('a'));
        QCOMPARE(page->EdtSSID->text().size(), 17);
        Click("BtnNext");
        DrainPosted();
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(Message(), QStringLiteral("The SSID is too long: it may have at most 32 bytes."));
        // 16 of them are exactly 32 bytes. The message left the name selected for typing over:
        // End, then Backspace takes the last letter only.
        QVERIFY(page->EdtSSID->hasSelectedText());
        QTest::keyClick(page->EdtSSID, Qt::Key_End);
        QTest::keyClick(page->EdtSSID, Qt::Key_Backspace);
        QCOMPARE(page->EdtSSID->text(), QString(16, QChar(0x00E4)));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid), QString(16, QChar(0x00E4)).toUtf8());
    }

    // The disc's own settings name no network: the SSID page shows the access point's
    // current name, so that changing only the security does not rename the network.
    void shippedIniShowsTheDevicesName()
    {
        QFile shipped(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../disc/files/qrx-setup.ini"));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
        Start(shipped.readAll());
        QVERIFY(GlobalVar.MsgTitle.startsWith(QStringLiteral("QRX-502WB"))); // the disc's values
        CopyWireText(GlobalVar.pendingConfig.wl.ssid, 33, QStringLiteral("Office"));
        EnterProfile();
        QCOMPARE(Ssid()->EdtSSID->text(), QStringLiteral("Office"));
        Click("BtnNext");
        QTRY_COMPARE(Inner(), QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid), QByteArray("Office"));
        // A reset still starts from the built-in name.
        WlConfig reset;
        GlobalVar.SetDefaultWlConfig(reset);
        QCOMPARE(QByteArray(reset.ssid), QByteArray("wireless"));
    }

    // The INI name shows on every forward entry, whatever the device or the user had; a
    // longer one is shown whole and refused.
    void ssidFromIni()
    {
        Start("[Product]\n[Setting]\nSSID=from-ini\n");
        CopyWireText(GlobalVar.pendingConfig.wl.ssid, 33, QStringLiteral("device-net"));
        EnterProfile();
        QCOMPARE(Ssid()->EdtSSID->text(), QStringLiteral("from-ini"));
        Type(Ssid()->EdtSSID, QStringLiteral("typed"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        Click("BtnExit"); // answered No: stays
        QTRY_COMPARE(dialogs.shown.size(), 1);
        BackTo(QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(Ssid()->EdtSSID->text(), QStringLiteral("typed"));
        Click("BtnBack");
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        ClickButton(wizard->FrameSetWlMethod1->BtnNext);
        QTRY_COMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        QCOMPARE(Ssid()->EdtSSID->text(), QStringLiteral("from-ini"));

        const QString tooLong = QStringLiteral("an-ini-name-that-is-forty-chars-long-xyz");
        QCOMPARE(tooLong.size(), 40);
        Start("[Product]\n[Setting]\nSSID=" + tooLong.toLatin1() + "\n");
        GlobalVar.pendingConfig = DeviceConfig();
        EnterProfile();
        QCOMPARE(Ssid()->EdtSSID->text(), tooLong);
        Click("BtnNext");
        DrainPosted();
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfSSID1"));
        QCOMPARE(Message(), QStringLiteral("The SSID is too long: it may have at most 32 bytes."));
        QCOMPARE(GlobalVar.pendingConfig.wl.ssid[0], '\0');
        // The user may shorten it, but not lengthen it; once short the 32 limit holds again.
        QTest::keyClick(Ssid()->EdtSSID, Qt::Key_End);
        TypeMore(Ssid()->EdtSSID, QStringLiteral("more"));
        QCOMPARE(Ssid()->EdtSSID->text(), tooLong);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(Ssid()->EdtSSID, Qt::Key_Backspace);
        TypeMore(Ssid()->EdtSSID, QStringLiteral("abc"));
        QCOMPARE(Ssid()->EdtSSID->text(), tooLong.left(30) + QStringLiteral("ab"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(QByteArray(GlobalVar.pendingConfig.wl.ssid),
                 (tooLong.left(30) + u"ab"_s).toLatin1());
    }

    // ---- The security page

    void securityPage()
    {
        TFrameWlProfSecurity *page = Security();
        QCOMPARE(page->CmbSecurity->count(), 3);
        QCOMPARE(page->CmbSecurity->itemText(0), QStringLiteral("None"));
        QCOMPARE(page->CmbSecurity->itemText(1), QStringLiteral("WEP"));
        QCOMPARE(page->CmbSecurity->itemText(2), QStringLiteral("WPA-PSK"));
        QVERIFY(!page->CmbSecurity->isEditable());
        // The device uses WPA-PSK with keys: the list still opens on None.
        WlConfig &wl = GlobalVar.pendingConfig.wl;
        wl.securityMode = 2;
        std::strcpy(wl.wepKey, "abcde");
        std::strcpy(wl.wpaPsk, "old passphrase");
        wl.authMode = 1;
        wl.wepKeyLen = 1;
        wl.wepKeyIndex = 3;
        wl.wpaMode = 0;
        wl.wpaCipher = 0;
        EnterProfile();
        Type(Ssid()->EdtSSID, QStringLiteral("office"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(page->CmbSecurity->currentData().toInt(), 0);
        QCOMPARE(QApplication::focusWidget(), page->CmbSecurity);
        // WEP, back, WPA-PSK: the WEP fields stay as they were.
        Pick(page->CmbSecurity, SecWep);
        NextTo(QStringLiteral("FrameWlProfWEP1"));
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
        QCOMPARE(page->CmbSecurity->currentData().toInt(), SecWep); // back keeps the choice
        Pick(page->CmbSecurity, SecPsk);
        NextTo(QStringLiteral("FrameWlProfPSK1"));
        QCOMPARE(wl.securityMode, 2);
        QCOMPARE(QByteArray(wl.wepKey), QByteArray("abcde"));
        QCOMPARE(wl.authMode, 1);
        // None clears every key and resets the WEP and WPA fields.
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(page->CmbSecurity, SecNone);
        NextTo(QStringLiteral("FrameWlProfConfirm1"));
        QCOMPARE(wl.securityMode, 0);
        QCOMPARE(wl.authMode, 0);
        QCOMPARE(wl.wepKeyLen, 0);
        QCOMPARE(wl.wepKeyIndex, 1);
        QCOMPARE(wl.wpaMode, 2);
        QCOMPARE(wl.wpaCipher, 2);
        QCOMPARE(QByteArray(wl.wepKey, sizeof wl.wepKey), QByteArray(sizeof wl.wepKey, '\0'));
        QCOMPARE(QByteArray(wl.wpaPsk, sizeof wl.wpaPsk), QByteArray(sizeof wl.wpaPsk, '\0'));
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
    }

    // ---- The WEP key rules, typed into the real edit

    void wepRules_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal"); // the message key, empty when accepted
        const QString a4 = QString(QChar(0x00E4)); // ä: two bytes
        const QString euro = QString(QChar(0x20AC)); // €: three bytes
        QTest::newRow("64 text 5") << 0 << "a b!?"
                                   << "";
        QTest::newRow("64 hex 10") << 0 << "0123456789"
                                   << "";
        QTest::newRow("64 hex 10 mixed case") << 0 << "abcDEF0189"
                                              << "";
        QTest::newRow("64 10 not hex") << 0 << "012345678g"
                                       << "ER_WEP64Hex";
        QTest::newRow("64 6") << 0 << "abcdef"
                              << "ER_WEP64";
        QTest::newRow("64 9") << 0 << "012345678"
                              << "ER_WEP64";
        QTest::newRow("64 empty") << 0 << ""
                                  << "ER_WEP64";
        QTest::newRow("64 eleventh cannot be typed") << 0 << "0123456789A"
                                                     << "";
        QTest::newRow("64 5 bytes in 4 characters") << 0 << a4 + u"bcd"_s << "";
        QTest::newRow("64 5 characters in 6 bytes") << 0 << a4 + u"bcde"_s << "ER_WEP64";
        QTest::newRow("64 10 characters not hex")
            << 0 << QString(10, QChar(0x00E4)) << "ER_WEP64Hex";
        QTest::newRow("128 text 13") << 1 << "thirteen char"
                                     << "";
        QTest::newRow("128 hex 26") << 1 << "0123456789abcdefABCDEF0123"
                                    << "";
        QTest::newRow("128 26 not hex") << 1 << "0123456789abcdefABCDEF012z"
                                        << "ER_WEP128Hex";
        QTest::newRow("128 14") << 1 << "fourteen chars"
                                << "ER_WEP128";
        QTest::newRow("128 5") << 1 << "abcde"
                               << "ER_WEP128";
        QTest::newRow("128 13 bytes in 5 characters")
            << 1 << euro + euro + euro + euro + u"a"_s << "";
        QTest::newRow("128 13 characters in 14 bytes")
            << 1 << a4 + u"hirteen char"_s << "ER_WEP128";
    }
    void wepRules()
    {
        QFETCH(int, length);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        // Each case has its own wording, so that the table shows which one was chosen.
        Start("[Product]\n[Message]\nER_WEP64Hex=64 hex\nER_WEP64=64 length\n"
              "ER_WEP128Hex=128 hex\nER_WEP128=128 length\n");
        EnterProfile();
        Type(Ssid()->EdtSSID, QStringLiteral("office"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecWep);
        NextTo(QStringLiteral("FrameWlProfWEP1"));
        TFrameWlProfWEP *page = Wep();
        Pick(page->CmbWEP, length);
        QCOMPARE(page->EdtKey1->maxLength(), length == 1 ? 26 : 10);
        Pick(page->CmbAuthen, 0);
        Type(page->EdtKey1, key);
        const QString typed = key.left(page->EdtKey1->maxLength());
        QCOMPARE(page->EdtKey1->text(), typed);
        QCOMPARE(page->EdtKey1->echoMode(), QLineEdit::Normal); // clear text
        const WlConfig before = GlobalVar.pendingConfig.wl;
        Click("BtnNext");
        if (refusal.isEmpty()) {
            QTRY_COMPARE(Inner(), QStringLiteral("FrameWlProfConfirm1"));
            QVERIFY(dialogs.shown.isEmpty());
            const WlConfig &wl = GlobalVar.pendingConfig.wl;
            QCOMPARE(wl.wepKeyLen, length);
            QCOMPARE(QByteArray(wl.wepKey), typed.toUtf8()); // exactly as typed
            QCOMPARE(wl.authMode, 0);
        } else {
            DrainPosted();
            QCOMPARE(Inner(), QStringLiteral("FrameWlProfWEP1"));
            const QHash<QString, QString> texts {{u"ER_WEP64Hex"_s, u"64 hex"_s},
                                                 {u"ER_WEP64"_s, u"64 length"_s},
                                                 {u"ER_WEP128Hex"_s, u"128 hex"_s},
                                                 {u"ER_WEP128"_s, u"128 length"_s}};
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(Message(), texts.value(refusal));
            QCOMPARE(dialogs.shown[0].kind, MsgKind::Error);
            QCOMPARE(QApplication::focusWidget(), page->EdtKey1);
            QVERIFY(GlobalVar.pendingConfig.wl == before);
        }
    }

    // Without INI texts every refusal shows the base text (ER_WEPKey, itself replaceable).
    void wepMessagesDefaultToBaseText()
    {
        for (const QByteArray &ini :
             {QByteArray("[Product]\n"), QByteArray("[Product]\n[Message]\nER_WEPKey=Bad key\n")}) {
            Start(ini);
            dialogs.shown.clear();
            EnterProfile();
            Type(Ssid()->EdtSSID, QStringLiteral("office"));
            NextTo(QStringLiteral("FrameWlProfSecurity1"));
            Pick(Security()->CmbSecurity, SecWep);
            NextTo(QStringLiteral("FrameWlProfWEP1"));
            for (int length : {0, 1}) {
                Pick(Wep()->CmbWEP, length);
                for (const QString &key :
                     {QStringLiteral("abc"), QString(WepMaxLength(length), QLatin1Char('x'))}) {
                    Type(Wep()->EdtKey1, key);
                    Click("BtnNext");
                }
            }
            DrainPosted();
            QCOMPARE(dialogs.shown.size(), 4);
            const QString base = ini.contains("Bad key")
                ? QStringLiteral("Bad key")
                : QStringLiteral("You have entered an incorrect WEP key. Please try again.");
            for (const auto &shown : dialogs.shown)
                QCOMPARE(shown.text, base);
        }
    }

    // Picking a length empties the key and sets its limit; the restore runs on forward entry
    // only, with out-of-range stored values shown as 64 bit and Auto.
    void wepLengthAndRestore()
    {
        WlConfig &wl = GlobalVar.pendingConfig.wl;
        wl.wepKeyLen = 5;
        wl.authMode = 9;
        EnterProfile();
        Type(Ssid()->EdtSSID, QStringLiteral("office"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecWep);
        NextTo(QStringLiteral("FrameWlProfWEP1"));
        TFrameWlProfWEP *page = Wep();
        QCOMPARE(page->CmbWEP->currentText(), QStringLiteral("64 bit"));
        QCOMPARE(page->CmbAuthen->currentText(), QStringLiteral("Auto"));
        QCOMPARE(page->EdtKey1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), page->EdtKey1);
        Type(page->EdtKey1, QStringLiteral("0123456789AB"));
        QCOMPARE(page->EdtKey1->text(), QStringLiteral("0123456789"));
        Pick(page->CmbWEP, 1);
        QCOMPARE(page->EdtKey1->text(), QString());
        QCOMPARE(page->EdtKey1->maxLength(), 26);
        Type(page->EdtKey1, QStringLiteral("Thirteen-char"));
        Pick(page->CmbAuthen, 1);
        NextTo(QStringLiteral("FrameWlProfConfirm1"));
        // Back from the confirmation page shows what was stored.
        BackTo(QStringLiteral("FrameWlProfWEP1"));
        QCOMPARE(page->CmbWEP->currentText(), QStringLiteral("128 bit"));
        QCOMPARE(page->EdtKey1->text(), QStringLiteral("Thirteen-char"));
        QCOMPARE(page->CmbAuthen->currentText(), QStringLiteral("Shared"));
        // Forward again from the security page: restored from pendingConfig.
        Type(page->EdtKey1, QStringLiteral("unsaved"));
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecWep);
        NextTo(QStringLiteral("FrameWlProfWEP1"));
        QCOMPARE(page->EdtKey1->text(), QStringLiteral("Thirteen-char"));
        QCOMPARE(page->EdtKey1->maxLength(), 26);
    }

    // ---- The pre-shared key rules, typed into the real edit

    void pskRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal");
        const QString hex64
            = QStringLiteral("0123456789abcdef").repeated(3) + QStringLiteral("0123456789ABCDEF");
        QTest::newRow("7") << "1234567"
                           << "ER_PSKKey";
        QTest::newRow("empty") << ""
                               << "ER_PSKKey";
        QTest::newRow("8") << "12345678"
                           << "";
        QTest::newRow("63") << QString(63, QLatin1Char('p')) << "";
        QTest::newRow("64 hex") << hex64 << "";
        QTest::newRow("64 one not hex") << hex64.left(63) + u"g"_s << "ER_PSKKeyHex";
        QTest::newRow("65th cannot be typed") << hex64 + u"0"_s << "";
        QTest::newRow("blanks and non-ASCII") << QStringLiteral("pass w\u00f6rd 1") << "";
        QTest::newRow("8 bytes in 4 characters") << QString(4, QChar(0x00E4)) << "";
        QTest::newRow("7 bytes") << QStringLiteral("\u00e4bcde") << "ER_PSKKey";
        QTest::newRow("32 characters in 64 bytes") << QString(32, QChar(0x00E4)) << "ER_PSKKey";
        QTest::newRow("63 characters in 64 bytes")
            << QString(62, QLatin1Char('p')) + QChar(0x00E4) << "ER_PSKKey";
        QTest::newRow("64 characters not hex") << QString(64, QChar(0x00E4)) << "ER_PSKKeyHex";
    }
    void pskRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        EnterProfile();
        Type(Ssid()->EdtSSID, QStringLiteral("office"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecPsk);
        NextTo(QStringLiteral("FrameWlProfPSK1"));
        TFrameWlProfPSK *page = Psk();
        Pick(page->CmbWPAMode, 0);
        Type(page->EdtPassphrase, key);
        const QString typed = key.left(64);
        QCOMPARE(page->EdtPassphrase->text(), typed);
        QCOMPARE(page->EdtPassphrase->echoMode(), QLineEdit::Normal);
        const WlConfig before = GlobalVar.pendingConfig.wl;
        Click("BtnNext");
        if (refusal.isEmpty()) {
            QTRY_COMPARE(Inner(), QStringLiteral("FrameWlProfConfirm1"));
            QVERIFY(dialogs.shown.isEmpty());
            const WlConfig &wl = GlobalVar.pendingConfig.wl;
            QCOMPARE(QByteArray(wl.wpaPsk), typed.toUtf8());
            QCOMPARE(wl.wpaMode, 0);
            QCOMPARE(wl.wpaCipher, 0);
        } else {
            DrainPosted();
            QCOMPARE(Inner(), QStringLiteral("FrameWlProfPSK1"));
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(Message(), BuiltInMessage(refusal));
            QCOMPARE(QApplication::focusWidget(), page->EdtPassphrase);
            QVERIFY(GlobalVar.pendingConfig.wl == before);
        }
    }

    // The cipher list holds exactly the mode's cipher; the stored cipher is not consulted.
    void cipherFollowsMode()
    {
        WlConfig &wl = GlobalVar.pendingConfig.wl;
        wl.wpaMode = 7;
        wl.wpaCipher = 0;
        EnterProfile();
        Type(Ssid()->EdtSSID, QStringLiteral("office"));
        NextTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecPsk);
        NextTo(QStringLiteral("FrameWlProfPSK1"));
        TFrameWlProfPSK *page = Psk();
        QCOMPARE(QApplication::focusWidget(), page->EdtPassphrase);
        QCOMPARE(page->CmbWPAMode->currentText(), QStringLiteral("WPA or WPA2"));
        QCOMPARE(page->CmbCipher->count(), 1);
        QCOMPARE(page->CmbCipher->currentText(), QStringLiteral("TKIP and AES"));
        const std::tuple<int, QString, int> modes[]
            = {{1, u"AES"_s, 1}, {0, u"TKIP"_s, 0}, {2, u"TKIP and AES"_s, 2}, {1, u"AES"_s, 1}};
        for (const auto &[mode, cipher, value] : modes) {
            Pick(page->CmbWPAMode, mode);
            QCOMPARE(page->CmbCipher->count(), 1);
            QCOMPARE(page->CmbCipher->currentText(), cipher);
            QCOMPARE(page->CmbCipher->currentData().toInt(), value);
        }
        Type(page->EdtPassphrase, QStringLiteral("a passphrase"));
        NextTo(QStringLiteral("FrameWlProfConfirm1"));
        QCOMPARE(wl.wpaMode, 1);
        QCOMPARE(wl.wpaCipher, 1);
        // Back from the confirmation page shows what was stored.
        BackTo(QStringLiteral("FrameWlProfPSK1"));
        QCOMPARE(page->CmbWPAMode->currentText(), QStringLiteral("WPA2 Only"));
        QCOMPARE(page->CmbCipher->currentText(), QStringLiteral("AES"));
        QCOMPARE(page->EdtPassphrase->text(), QStringLiteral("a passphrase"));
    }

    // ---- The confirmation page: the summary

    void summary_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("none") << int(SecNone) << QStringList {u""_s, u""_s, u""_s}
                              << QStringList {u"None"_s, u""_s, u""_s, u""_s};
        QTest::newRow("wep 128 shared")
            << int(SecWep) << QStringList {u"WEP Key Length:"_s, u"Authentication:"_s, u"Key:"_s}
            << QStringList {u"WEP"_s, u"128 bit"_s, u"Shared"_s, u"0123456789abcdefABCDEF0123"_s};
        QTest::newRow("wpa2") << int(SecPsk)
                              << QStringList {u"WPA Mode:"_s, u"Cipher Type:"_s, u"Key:"_s}
                              << QStringList {u"WPA-PSK"_s, u"WPA2 Only"_s, u"AES"_s,
                                              u"correct horse battery"_s};
    }
    void summary()
    {
        QFETCH(int, security);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(security, QStringLiteral("Caf\u00e9 & <b>Bar</b>"));
        TFrameWlProfConfirm *page = Confirm();
        QCOMPARE(page->LblIP->text(), QStringLiteral("192.168.0.10"));
        QCOMPARE(page->LblMask->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(page->LblGateway->text(), QStringLiteral("192.168.0.1"));
        QCOMPARE(page->LblSSID->text(), QStringLiteral("Caf\u00e9 & <b>Bar</b>"));
        QCOMPARE(page->LblSSID->textFormat(), Qt::PlainText);
        QCOMPARE(page->LblSecurity->text(), values[0]);
        const QLabel *caps[] = {page->LbInfo1, page->LbInfo2, page->LbInfo3};
        const QLabel *vals[] = {page->LblInfo1, page->LblInfo2, page->LblInfo3};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(caps[i]->text(), captions[i]);
            QCOMPARE(vals[i]->text(), values[i + 1]);
        }
        // Rows 19 pixels apart from y 32: headings at x 32 in bold, captions at x 64, values
        // at x 192 and 329 wide, all grey.
        const std::pair<QLabel *, QLabel *> rows[]
            = {{page->LbNetworkInfo, nullptr},        {page->LbIP, page->LblIP},
               {page->LbMask, page->LblMask},         {page->LbGateway, page->LblGateway},
               {page->LbWirelessInfo, nullptr},       {page->LbSSID, page->LblSSID},
               {page->LbSecurity, page->LblSecurity}, {page->LbInfo1, page->LblInfo1},
               {page->LbInfo2, page->LblInfo2},       {page->LbInfo3, page->LblInfo3}};
        int y = 32;
        for (const auto &[caption, value] : rows) {
            QCOMPARE(caption->parentWidget(), page->GBoxConfirm);
            QCOMPARE(caption->y(), y);
            QCOMPARE(caption->x(), value ? 64 : 32);
            QCOMPARE(caption->font().bold(), value == nullptr);
            QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(79, 79, 79));
            if (value) {
                QCOMPARE(value->geometry().topLeft(), QPoint(192, y));
                QCOMPARE(value->width(), 329);
                QCOMPARE(value->palette().color(QPalette::WindowText), QColor(79, 79, 79));
            }
            y += 19;
        }
        QCOMPARE(page->LbNetworkInfo->text(), QStringLiteral("Network Settings"));
        QCOMPARE(page->LbWirelessInfo->text(), QStringLiteral("Wireless Settings"));
        QCOMPARE(page->LbSSID->text(), QStringLiteral("SSID"));
        QCOMPARE(page->BtnSave->parentWidget(), page->GBoxConfirm);
        QCOMPARE(page->BtnSave->geometry(), QRect(343, 222, 85, 21));
        QCOMPARE(page->BtnPrint->geometry(), QRect(445, 222, 85, 21));
        for (TTrifaceBtn *button : {page->BtnSave, page->BtnPrint}) {
            QVERIFY(!button->Face().isNull() && !button->FaceOver().isNull()
                    && !button->FaceDown().isNull());
            QCOMPARE(button->accessibleName(), button->text());
        }
        QCOMPARE(page->LbComfirmMsg->pos(), QPoint(32, 224));
    }

    // Back to the security page and None chosen: the summary shows no key rows of the earlier
    // choice, on screen or in the saved file.
    void summaryAfterChoosingNone()
    {
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(SecPsk);
        QCOMPARE(Confirm()->LbInfo3->text(), QStringLiteral("Key:"));
        BackTo(QStringLiteral("FrameWlProfPSK1"));
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecNone);
        NextTo(QStringLiteral("FrameWlProfConfirm1"));
        TFrameWlProfConfirm *page = Confirm();
        QCOMPARE(page->LblSecurity->text(), QStringLiteral("None"));
        for (const QLabel *row : {page->LbInfo1, page->LbInfo2, page->LbInfo3, page->LblInfo1,
                                  page->LblInfo2, page->LblInfo3})
            QVERIFY2(row->text().isEmpty(), qPrintable(row->objectName() + u": "_s + row->text()));
        QTemporaryDir folder;
        dialogs.saveAnswer = folder.filePath(QStringLiteral("settings.txt"));
        ClickButton(page->BtnSave);
        const QByteArray saved = ReadFile(dialogs.saveAnswer);
        QCOMPARE(saved.count("\r\n"), 7);
        QVERIFY(saved.endsWith("\tSecurity Mode: None\r\n"));
        QVERIFY(!saved.contains("correct horse"));
    }

    // A secured network about to become open: the summary and the printout say so plainly, and
    // so does Next to a screen reader; the saved file keeps its own lines. No such words when
    // the network was open already or stays secured.
    void openingASecuredNetworkWarns_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("warns");
        QTest::newRow("WPA-PSK to none") << 2 << int(SecNone) << true;
        QTest::newRow("WEP to none") << 1 << int(SecNone) << true;
        QTest::newRow("open stays open") << 0 << int(SecNone) << false;
        QTest::newRow("WPA-PSK to WEP") << 2 << int(SecWep) << false;
    }
    void openingASecuredNetworkWarns()
    {
        QFETCH(int, before);
        QFETCH(int, chosen);
        QFETCH(bool, warns);
        const QString warning = u"Warning: the network is secured now. With Security Mode None "
                                "it will be open: anyone nearby can join it and use your "
                                "connection."_s;
        GlobalVar.currentConfig.wl.securityMode = before;
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(chosen);
        TFrameWlProfConfirm *page = Confirm();
        QCOMPARE(page->LbOpenWarning->isVisible(), warns);
        QCOMPARE(page->LbOpenWarning->text(), warns ? warning : QString());
        QCOMPARE(page->BtnNext->accessibleDescription(), warns ? warning : QString());
        QTemporaryDir folder;
        dialogs.saveAnswer = folder.filePath(QStringLiteral("settings.txt"));
        ClickButton(page->BtnSave);
        const QByteArray saved = ReadFile(dialogs.saveAnswer);
        QCOMPARE(saved.count("\r\n"), chosen == SecNone ? 7 : 10);
        QVERIFY(!saved.contains("anyone nearby"));
        ClickButton(page->BtnPrint);
        QCOMPARE(dialogs.printed.size(), 1);
        QCOMPARE(dialogs.printed.last().last() == warning, warns);
        QCOMPARE(dialogs.printed.last().count(warning), warns ? 1 : 0);
    }

    // The key rows' captions are read from the INI at every forward entry; LbKey names the key
    // row of WEP and WPA-PSK alike.
    void summaryCaptionsFromIni()
    {
        Start("[Product]\n[TFrameWlProfConfirm]\nLbKey=Secret:\nLbWEPMode=Length:\n");
        EnterProfile();
        WalkToConfirm(SecWep);
        QCOMPARE(Confirm()->LbInfo1->text(), QStringLiteral("Length:"));
        QCOMPARE(Confirm()->LbInfo3->text(), QStringLiteral("Secret:"));
        BackTo(QStringLiteral("FrameWlProfWEP1"));
        BackTo(QStringLiteral("FrameWlProfSecurity1"));
        Pick(Security()->CmbSecurity, SecPsk);
        NextTo(QStringLiteral("FrameWlProfPSK1"));
        Type(Psk()->EdtPassphrase, QStringLiteral("a passphrase"));
        // The INI changes while the wizard runs: the next entry reads it anew.
        disc.Load("[Product]\n[TFrameWlProfConfirm]\nLbKey=Passphrase:\n");
        NextTo(QStringLiteral("FrameWlProfConfirm1"));
        QCOMPARE(Confirm()->LbInfo1->text(), QStringLiteral("WPA Mode:"));
        QCOMPARE(Confirm()->LbInfo3->text(), QStringLiteral("Passphrase:"));
    }

    // ---- Save

    void saveFile_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray lan = "Network Settings\r\n"
                               "\tIP Address: 192.168.0.10\r\n"
                               "\tSubnet: 255.255.255.0\r\n"
                               "\tGateway: 192.168.0.1\r\n"
                               "Wireless Settings\r\n"
                               "\tSSID Caf\xC3\xA9 & Bar\r\n";
        QTest::newRow("none, 7 lines") << int(SecNone) << lan + "\tSecurity Mode: None\r\n";
        QTest::newRow("wep, 10 lines") << int(SecWep)
                                       << lan
                + "\tSecurity Mode: WEP\r\n"
                  "\tWEP Key Length: 128 bit\r\n"
                  "\tAuthentication: Shared\r\n"
                  "\tKey: 0123456789abcdefABCDEF0123\r\n";
    }
    void saveFile()
    {
        QFETCH(int, security);
        QFETCH(QByteArray, expected);
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(security, QStringLiteral("Caf\u00e9 & Bar"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.txt"));
        // An existing file is replaced.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4000, 'o'));
        old.close();
        // A cancelled dialog does nothing.
        ClickButton(Confirm()->BtnSave);
        QCOMPARE(dialogs.saveFilters, QStringList({u"Text File(*.txt)|.txt"_s}));
        QCOMPARE(ReadFile(path).size(), 4000);
        dialogs.saveAnswer = path;
        ClickButton(Confirm()->BtnSave);
        QCOMPARE(ReadFile(path), expected);
        QCOMPARE(expected.count("\r\n"), security == SecNone ? 7 : 10);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({u"settings.txt"_s}));
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfConfirm1"));
    }

    // A file that cannot be written: the message names it, and an old file stays whole. The
    // tests run as root, so the failures are ones that no permission lifts.
    void saveFailure()
    {
        GlobalVar.MsgTitle = QStringLiteral("Setup");
        EnterProfile();
        WalkToConfirm(SecNone);
        QTemporaryDir folder;
        const QString text = QStringLiteral("Unable to save the settings to the file.\n");
        // The chosen name is a folder.
        const QString asFolder = folder.filePath(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkpath(asFolder));
        dialogs.saveAnswer = asFolder;
        ClickButton(Confirm()->BtnSave);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, text + QDir::toNativeSeparators(asFolder));
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Setup"));
        QCOMPARE(dialogs.shown[0].kind, MsgKind::Error);
        QVERIFY(QFileInfo(asFolder).isDir());
        // A folder that does not exist.
        const QString nowhere = folder.filePath(QStringLiteral("missing/settings.txt"));
        dialogs.saveAnswer = nowhere;
        ClickButton(Confirm()->BtnSave);
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[1].text, text + QDir::toNativeSeparators(nowhere));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
        // An old file, and a write that fails half-way (the file size limit of the process):
        // the old content stays, no half-written file or temporary is left behind.
        const QString path = folder.filePath(QStringLiteral("old.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
        old.close();
        struct rlimit saved { };
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 40;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        dialogs.saveAnswer = path;
        ClickButton(Confirm()->BtnSave);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QCOMPARE(dialogs.shown.size(), 3);
        QCOMPARE(dialogs.shown[2].text, text + QDir::toNativeSeparators(path));
        QCOMPARE(ReadFile(path), QByteArray("old content\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({u"old.txt"_s}));
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfConfirm1"));
    }

    // A file the person may write, in a folder that takes no new file beside it: the summary
    // is written over it in place. A folder with the immutable attribute refuses new files
    // even to root, while the files already in it stay writable.
    void saveInPlaceWhereNoFileCanBeAdded()
    {
        GlobalVar.MsgTitle = QStringLiteral("Setup");
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(SecNone);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.txt"));
        const QString locked = folder.filePath(QStringLiteral("locked.txt"));
        for (const QString &name : {path, locked}) {
            QFile old(name);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4000, 'o'));
        }
        Immutable lockedFolder(folder.path());
        if (!lockedFolder.on)
            QSKIP("this file system or process cannot set the immutable attribute");
        QFile probe(folder.filePath(QStringLiteral("probe.txt")));
        QVERIFY(!probe.open(QIODevice::WriteOnly)); // the folder takes no new file, really

        dialogs.saveAnswer = path;
        ClickButton(Confirm()->BtnSave);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(Message()));
        const QByteArray saved = ReadFile(path);
        QVERIFY(saved.startsWith("Network Settings\r\n\tIP Address: 192.168.0.10\r\n"));
        QCOMPARE(saved.count("\r\n"), 7);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({u"locked.txt"_s, u"settings.txt"_s}));

        // A file that cannot be written either, and a new file there: the message, nothing
        // changed.
        Immutable lockedFile(locked);
        QVERIFY(lockedFile.on);
        const QString text = QStringLiteral("Unable to save the settings to the file.\n");
        for (const QString &name : {locked, folder.filePath(QStringLiteral("new.txt"))}) {
            dialogs.shown.clear();
            dialogs.saveAnswer = name;
            ClickButton(Confirm()->BtnSave);
            QCOMPARE(dialogs.Texts(), QStringList {text + QDir::toNativeSeparators(name)});
            QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Setup"));
        }
        QCOMPARE(ReadFile(locked), QByteArray(4000, 'o'));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({u"locked.txt"_s, u"settings.txt"_s}));
    }

    // ---- Print

    void printToPdf_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QStringList>("lines");
        const QStringList lan
            = {u"Network Settings"_s,     u"IP Address: 192.168.0.10"_s, u"Subnet: 255.255.255.0"_s,
               u"Gateway: 192.168.0.1"_s, u"Wireless Settings"_s,        u"SSID office"_s};
        QTest::newRow("none") << int(SecNone) << lan + QStringList {u"Security Mode: None"_s};
        QTest::newRow("wpa2") << int(SecPsk)
                              << lan
                + QStringList {u"Security Mode: WPA-PSK"_s, u"WPA Mode: WPA2 Only"_s,
                               u"Cipher Type: AES"_s, u"Key: correct horse battery"_s};
    }
    void printToPdf()
    {
        QFETCH(int, security);
        QFETCH(QStringList, lines);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        SetDeviceLan();
        EnterProfile();
        WalkToConfirm(security);
        // Cancelled: nothing printed, nothing said.
        ClickButton(Confirm()->BtnPrint);
        QCOMPARE(dialogs.printed.size(), 1);
        QVERIFY(dialogs.shown.isEmpty());
        QTemporaryDir folder;
        dialogs.printPdf = folder.filePath(QStringLiteral("settings.pdf"));
        ClickButton(Confirm()->BtnPrint);
        QCOMPARE(dialogs.printed.size(), 2);
        // The printout's lines: the saved lines, with a gap before the wireless heading.
        const QStringList sent = dialogs.printed.last();
        QCOMPARE(sent.size(), lines.size() + 1);
        QCOMPARE(sent[4], QString());
        QCOMPARE(sent[1], QStringLiteral("\tIP Address: 192.168.0.10"));
        QVERIFY(ReadFile(dialogs.printPdf).startsWith("%PDF"));
        // Read the text back from the PDF: every line, in order, the indented ones further
        // right than the headings.
        QProcess process;
        process.start(pdftotext,
                      {QStringLiteral("-layout"), dialogs.printPdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        QStringList read;
        int headingIndent = -1;
        for (const QString &raw : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
            if (raw.trimmed().isEmpty())
                continue;
            const int indent
                = int(raw.size() - QString(raw).remove(QRegularExpression(u"^ +"_s)).size());
            const QString text = raw.simplified();
            if (text.startsWith(QLatin1String("Network")))
                headingIndent = indent;
            else if (headingIndent >= 0 && !text.endsWith(QLatin1String("Settings")))
                QVERIFY2(indent > headingIndent, qPrintable(raw));
            read << text;
        }
        QCOMPARE(read, lines);
    }

    // ---- The QR code to join the network, read back as a phone reads it (zbar), from the
    // screen (shown large, at this run's pixel ratio) and from the printout's PDF page.

    static QString ZbarRead(const QString &picture)
    {
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty())
            return QStringLiteral("(zbarimg of zbar-tools is needed)");
        QProcess zbar;
        // Bytes as the code holds them: no guess at their character set.
        zbar.start(zbarimg, {u"--raw"_s, u"-q"_s, u"-Sbinary"_s, picture});
        if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
            return QStringLiteral("(nothing read: %1)").arg(zbar.exitCode());
        QByteArray out = zbar.readAllStandardOutput();
        if (out.endsWith('\n'))
            out.chop(1);
        return QString::fromUtf8(out);
    }
    void qrCodeReadsBack_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // worked out by hand
        QTest::newRow("every escaped character")
            << int(SecPsk) << u"a\\b;c,d:e\"f"_s << u"k;e,y:\\\"pass"_s
            << u"WIFI:T:WPA;S:a\\\\b\\;c\\,d\\:e\\\"f;P:k\\;e\\,y\\:\\\\\\\"pass;;"_s;
        QTest::newRow("32-byte UTF-8 name")
            << int(SecPsk)
            << u"\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00df"_s
            << u"correct horse"_s
            << u"WIFI:T:WPA;S:\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00df;P:correct horse;;"_s;
        QTest::newRow("63-character passphrase")
            << int(SecPsk) << u"office"_s
            << u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!"_s
            << u"WIFI:T:WPA;S:office;P:0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!;;"_s;
        QTest::newRow("64 hexadecimal digits")
            << int(SecPsk) << u"office"_s
            << u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF"_s
            << u"WIFI:T:WPA;S:office;P:0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF;;"_s;
        QTest::newRow("13-character WEP key") << int(SecWep) << u"lab"_s << u"Secret-Key-13"_s
                                              << u"WIFI:T:WEP;S:lab;P:Secret-Key-13;;"_s;
        QTest::newRow("open") << int(SecNone) << u"Caf\u00e9 Gast"_s << QString()
                              << u"WIFI:T:nopass;S:Caf\u00e9 Gast;;"_s;
    }
    void qrCodeReadsBack()
    {
        QFETCH(int, security);
        QFETCH(QString, ssid);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(ssid.toUtf8().size() <= 32, true);
        SetDeviceLan();
        EnterProfile();
        WalkProfileToConfirm(Profile(), security, ssid, key);
        TFrameWlProfConfirm *page = Confirm();
        QCOMPARE(page->BtnQr->accessibleName(), QStringLiteral("QR Code"));
        // The page's own controls keep their places; the button sits in free space.
        QCOMPARE(page->BtnSave->geometry(), QRect(343, 222, 85, 21));
        for (QLabel *other : page->GBoxConfirm->findChildren<QLabel *>()) {
            if (other->isVisible() && !other->text().isEmpty())
                QVERIFY2(!other->geometry().intersects(page->BtnQr->geometry()),
                         qPrintable(other->objectName()));
        }
        QTemporaryDir folder;

        // On the screen.
        ClickButton(page->BtnQr);
        QTRY_VERIFY(page->QrDialog && page->QrDialog->isVisible());
        TFormQrCode *shown = page->QrDialog;
        QCOMPARE(shown->ImgQr->accessibleName(), u"QR code to join "_s + ssid);
        QVERIFY(!shown->Code().isNull());
        const qreal ratio = shown->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR") == u"2"_s ? 2.0 : 1.0);
        QCOMPARE(shown->Code().devicePixelRatio(), ratio);
        const QString screen = folder.filePath(QStringLiteral("screen.png"));
        QVERIFY(shown->grab().save(screen));
        QCOMPARE(ZbarRead(screen), text);
        shown->BtnClose->click();
        QTRY_VERIFY(!page->QrDialog);

        // On paper.
        dialogs.printPdf = folder.filePath(QStringLiteral("summary.pdf"));
        ClickButton(page->BtnPrint);
        QCOMPARE(dialogs.printedQr, QStringList {text});
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed");
        QProcess render;
        render.start(pdftoppm,
                     {u"-r"_s, u"150"_s, u"-png"_s, u"-singlefile"_s, dialogs.printPdf,
                      folder.filePath(QStringLiteral("paper"))});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);
        QCOMPARE(ZbarRead(folder.filePath(QStringLiteral("paper.png"))), text);
        // The saved file keeps its own lines: no code there.
        dialogs.saveAnswer = folder.filePath(QStringLiteral("settings.txt"));
        ClickButton(page->BtnSave);
        QVERIFY(!ReadFile(dialogs.saveAnswer).contains("WIFI:"));
    }

    // ---- Send: only its failure path without a device (the lead tests it on the virtual LAN)

    void sendFailure()
    {
        QCOMPARE(FormUDP, nullptr);
        EnterProfile();
        WalkToConfirm(SecPsk);
        const DeviceConfig pending = GlobalVar.pendingConfig;
        Click("BtnNext");
        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(Message(), QStringLiteral("Unable to connect to the device."));
        DrainPosted();
        QCOMPARE(Current(), QStringLiteral("FrameWlProfile1"));
        QCOMPARE(Inner(), QStringLiteral("FrameWlProfConfirm1"));
        QVERIFY(GlobalVar.pendingConfig == pending);
        QVERIFY(!Confirm()->SetWl.Running());
        // NonWorking lets the wizard go on after the message.
        GlobalVar.NonWorking = true;
        Click("BtnNext");
        QTRY_COMPARE(Current(), QStringLiteral("FrameSuccess1"));
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(wizard->FrameSuccess1->PrevPage, static_cast<TFrameBase *>(Profile()));
    }
};

QTEST_MAIN(WirelessPagesTest)
#include "wireless_pages_test.moc"
