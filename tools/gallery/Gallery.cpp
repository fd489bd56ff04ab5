/*
 * Draws each window of the setup program offscreen in a fixed order and hands each one, with a
 * name, to a caller-supplied camera. The result is an error text, or empty on success. RunGallery
 * copies the disc's settings and licence into a scratch folder and loads them. It also sets fonts,
 * puts in built-in skins when none exist, and swaps in a dialog sink that records message boxes.
 * It then shoots the launcher, walks the wizard's pages (the wireless profile's inner pages
 * through ShootProfilePages) and ends with the progress window. The dialogs and any skins it
 * installed are put back afterwards.
 */
#include "tools/gallery/Gallery.h"

#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "controls/UListView.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormProgress.h"
#include "wizard/UFormQrCode.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/ProductFonts.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>

namespace {

// Nothing in the gallery asks a question; a message box would be a fault in the picture's
// set-up, so it is noted instead of shown.
class QuietDialogs : public IDialogs {
public:
    // Records the text and answers IDOK so the calling code carries on; RunGallery turns the
    // collected texts into an error at the end.
    int MessageBox(const QString &text, const QString &, MsgKind) override
    {
        shown.append(text);
        return IDOK;
    }
    // An empty file name and a false from PrintLines mean nothing is ever saved or printed.
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool PrintLines(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }
    QStringList shown;
};

// Runs the event loop until the window is drawn on the offscreen screen (or a second passed).
void Settle(QWidget *window)
{
    // Polls up to 100 times for 10 ms each, about one second, stopping as soon as the window is
    // visible.
    for (int i = 0; i < 100 && !window->isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A last pass handles the events queued after the window became visible.
    QCoreApplication::processEvents();
}

QString Numbered(int n, const QString &name)
{
    // For example n = 3 and "FrameDevList1" give "wizard-03-FrameDevList1"; the zero padding keeps
    // the names in order when sorted.
    return QStringLiteral("wizard-%1-%2").arg(n, 2, 10, QLatin1Char('0')).arg(name);
}

// The wireless profile's inner pages after its first one, each with the values a person would
// have entered.
QString ShootProfilePages(TFormMain &wizard, int &n, const GalleryCamera &camera)
{
    TFrameWlProfile *profile = wizard.FrameWlProfile1;
    // The values go into the pending wireless record; only securityMode changes per page in the
    // loop below.
    WlConfig &wl = GlobalVar.pendingConfig.wl;
    std::strcpy(wl.ssid, "Office & Garden");
    wl.wepKeyLen = 1;
    wl.authMode = 1;
    std::strcpy(wl.wepKey, "0123456789abcdefABCDEF0123");
    wl.wpaMode = 1;
    wl.wpaCipher = 1;
    std::strcpy(wl.wpaPsk, "correct horse battery staple");
    GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
    // Each pair is a page's object name and the securityMode set before showing it. The confirm
    // page appears twice, so the summary is shot for modes 1 and 2.
    const std::pair<const char *, int> pages[] = {{"FrameWlProfSecurity1", 0},
                                                  {"FrameWlProfWEP1", 1},
                                                  {"FrameWlProfPSK1", 2},
                                                  {"FrameWlProfConfirm1", 1},
                                                  {"FrameWlProfConfirm1", 2}};
    for (const auto &[name, security] : pages) {
        auto *page = profile->findChild<TFrameBase *>(QLatin1String(name));
        // A missing or unshowable page stops the run with a message naming it, and no later pages
        // are shot.
        if (!page)
            return QStringLiteral("no inner page %1").arg(QLatin1String(name));
        wl.securityMode = security;
        if (!profile->ShowInnerPage(page, DIR_FORWARD))
            return QStringLiteral("the inner page %1 cannot be shown").arg(QLatin1String(name));
        QCoreApplication::processEvents();
        // The mode is appended, e.g. "wizard-12-FrameWlProfWEP1-1"; n is the caller's counter, so
        // numbering continues across both functions.
        camera(&wizard, Numbered(n++, page->objectName()) + QStringLiteral("-%1").arg(security));
    }
    // A device on WPA-PSK about to be left open: the summary warns.
    GlobalVar.currentConfig.wl.securityMode = 2;
    wl.securityMode = 0;
    // Going back to the security page and forward again re-enters the summary with pending mode 0
    // against a current mode of 2.
    if (!profile->ShowInnerPage(profile->FrameWlProfSecurity1, DIR_BACK)
        || !profile->ShowInnerPage(profile->FrameWlProfConfirm1, DIR_FORWARD))
        return QStringLiteral("the summary cannot be shown again");
    QCoreApplication::processEvents();
    camera(&wizard, QStringLiteral("summary-opens-network"));
    // The current mode is set back to 0 before the later shots.
    GlobalVar.currentConfig.wl.securityMode = 0;
    // The QR code to join the network, shown large.
    TFrameWlProfConfirm *confirm = profile->FrameWlProfConfirm1;
    confirm->BtnQrClick();
    // BtnQrClick is expected to create QrDialog; a null pointer is reported as an error.
    if (!confirm->QrDialog)
        return QStringLiteral("no QR code window");
    Settle(confirm->QrDialog);
    camera(confirm->QrDialog, QStringLiteral("qr-code"));
    // Closed so it does not stay open over the windows shot later.
    confirm->QrDialog->close();
    return {};
}

QString ShootWizard(const GalleryCamera &camera)
{
    TFormAutorun launcher;
    TFormMain wizard;
    wizard.show();
    Settle(&wizard);
    // The command queued at creation enters the licence page.
    for (int i = 0; i < 100 && wizard.CurPage != wizard.FrameLicense1; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop above waits about a second for the queued command; if the licence page is still not
    // current, the run stops.
    if (wizard.CurPage != wizard.FrameLicense1)
        return QStringLiteral("the wizard did not open on the licence page");
    camera(&wizard, Numbered(1, wizard.FrameLicense1->objectName()));
    wizard.FrameLicense1->ChkAccept->setChecked(true);
    GlobalVar.currentConfig.lan.lanIp = 0xC0A8000A;
    GlobalVar.currentConfig.lan.lanNetmask = 0xFFFFFF00;
    GlobalVar.currentConfig.lan.lanGateway = 0xC0A80001;
    // As the setup method page hands them on: the IP page shows the device's address.
    GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
    const QStringList order
        = {QStringLiteral("FrameTutorial1"),    QStringLiteral("FrameTutorial21"),
           QStringLiteral("FrameDevList1"),     QStringLiteral("FramePassword1"),
           QStringLiteral("FrameSetupMethod1"), QStringLiteral("FrameDevIPCfg1"),
           QStringLiteral("FrameSetWlMethod1"), QStringLiteral("FrameWPSMethod1"),
           QStringLiteral("FrameWlProfile1"),   QStringLiteral("FrameSuccess1"),
           QStringLiteral("FrameWelcome1")};
    // Starts at 2 because the licence page was shot as 1.
    int n = 2;
    for (const QString &name : order) {
        // Only direct children are searched, so pages nested inside the profile frame are not
        // matched by name.
        auto *page = wizard.findChild<TFrameBase *>(name, Qt::FindDirectChildrenOnly);
        if (!page || !wizard.ShowPage(page, DIR_FORWARD, 0))
            return QStringLiteral("the page %1 cannot be shown").arg(name);
        if (page == wizard.FrameDevList1) {
            // Entered forward, the page searched (with no engine: nothing found); two devices
            // as a search lists them.
            DeviceEntry office;
            office.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
            std::strcpy(office.name, "QRX-502WB");
            DeviceEntry lab = office;
            // The second device differs only in the last MAC byte and its name, so the list shows
            // two rows.
            lab.mac[5] = 0x60;
            std::strcpy(lab.name, "QRX-502WB B\xC3\xBCro");
            wizard.FrameDevList1->AddDevice(office);
            wizard.FrameDevList1->AddDevice(lab);
            // Row(1) selects the second of the two added devices.
            wizard.FrameDevList1->LvDevList->setCurrentItem(
                wizard.FrameDevList1->LvDevList->Row(1));
        }
        QCoreApplication::processEvents();
        camera(&wizard, Numbered(n++, page->objectName()));
        // After the profile's first page is shot, its inner pages follow with the same counter.
        if (page == wizard.FrameWlProfile1) {
            const QString error = ShootProfilePages(wizard, n, camera);
            if (!error.isEmpty())
                return error;
        }
    }
    return {};
}

} // namespace

QString RunGallery(const QString &discFiles, const GalleryCamera &camera)
{
    // The gallery refuses to run while a FormUDP engine exists.
    if (FormUDP)
        return QStringLiteral("an engine exists: the gallery draws without one");
    // The disc's own settings and licence, in a folder of the gallery's own.
    QTemporaryDir disc;
    if (!disc.isValid())
        return QStringLiteral("no scratch folder: %1").arg(disc.errorString());
    // Both files must copy; the first failure returns the source path.
    for (const char *name : {"qrx-setup.ini", "license.rtf"}) {
        const QString from = QDir(discFiles).filePath(QLatin1String(name));
        if (!QFile::copy(from, disc.filePath(QLatin1String(name))))
            return QStringLiteral("cannot copy %1").arg(from);
    }
    // Load is given the copied settings' path without its extension.
    GlobalVar.Load(disc.filePath(QStringLiteral("qrx-setup")));

    RegisterProductFonts();
    QApplication::setFont(ProductFont(8)); // as the program does at start
    std::unique_ptr<TFormRes> skins;
    // Built-in skins are made only when none are installed; skins owns them and they are removed
    // at the end.
    if (!FormRes) {
        skins = std::make_unique<TFormRes>(TFormRes::BuiltInOnly {});
        FormRes = skins.get();
    }
    QuietDialogs dialogs;
    // The previous dialogs are kept so they can be restored after the shots.
    IDialogs *before = &Dialogs();
    SetDialogs(&dialogs);

    QString error;
    {
        // The block destroys the launcher before the wizard is built.
        TFormAutorun launcher;
        launcher.show();
        Settle(&launcher);
        camera(&launcher, QStringLiteral("launcher"));
        launcher.BtnUGClick();
        camera(&launcher, QStringLiteral("launcher-guides"));
    }
    error = ShootWizard(camera);
    // The progress window is shot only if every wizard page succeeded.
    if (error.isEmpty()) {
        TFormMain wizard;
        wizard.show();
        Settle(&wizard);
        TFormProgress wait(&wizard);
        // Eight seconds into the three minutes of a WPS run.
        wait.Remaining = [](int &length, int &left) {
            // 180000 ms is the three-minute length; 172000 left means 8000 ms have passed. The
            // direct TimerProcTimer call fills the window with these values before it is shown.
            length = 180000;
            left = 172000;
            return true;
        };
        wait.TimerProcTimer();
        wait.show();
        Settle(&wait);
        camera(&wait, QStringLiteral("wait-window"));
    }

    SetDialogs(before);
    if (skins) {
        // FormRes is cleared before the skins are destroyed, so it never points at a freed object.
        FormRes = nullptr;
        skins.reset();
    }
    // Recorded message boxes are reported only when no earlier error occurred, joined with "|".
    if (error.isEmpty() && !dialogs.shown.isEmpty())
        error = QStringLiteral("a message box came up: %1").arg(dialogs.shown.join(u'|'));
    return error;
}
