// bench_pages search|dhcp|wlsend|wps [--runs N] [--devices N] [--disc DIR]: times the device
// and wireless pages of the real wizard against access points on the LAN (qrx-apsim),
// offscreen. Run it inside scripts/vlan (bench/pages/run.sh does, and starts the simulators).
//
//   search  N devices answer (--devices, default 1). Each run clicks Refresh on the device
//           search page and measures the time until the list is filled, against the engine's
//           4000 ms wait for answers; every device must be listed.
//   dhcp    N static devices answer (at least --runs of them). Each run searches again and
//           takes a device not switched yet: Configure, Login, then the timed part: Next with
//           the dynamic option on the setup method page, from the click until the wireless
//           method page shows, against the 3000 ms the device is given to apply the switch
//           (the wait window adds its first 200 ms tick before it sends). The device must then
//           read back as DHCP.
//   wlsend  1 device answers. One search and login; each run comes from the wireless method
//           page with Manual Setup through the profile pages (a new SSID, WPA-PSK, WPA2, a
//           passphrase) to the confirmation page; the timed part is its Next, from the click
//           until the success page shows, against the 3000 ms the device is given to apply the
//           setting before it is read back. The device must then read back the new SSID.
//   wps     1 device answers and reports "Configured" as soon as it has accepted the request
//           (the simulator's --wps-script 34@0). One search and login; each run comes from the
//           wireless method page with WPS; the timed part is Next with the push button method,
//           from the click until the success page shows, against the 10000 ms pause after
//           "Configured" before the configuration is read back.
//
// Every timed run also gives the figure from the moment the request left (the wait window's
// first tick starts the work, 200 ms after the click).
//
// Prints one line per run and a summary line "RESULT name runs min median max reference".
// Exit code 0 when every run worked, 1 otherwise (a run that failed has no figure).

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/CEngineEnv.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/DesktopPlatform.h"
#include "wizard/desktop/ProductFonts.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFramePassword.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameSuccess.h"
#include "wizard/pages/UFrameWPSMethod.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A message box in a timed run is a failure of that run; it is answered at once so that the
// run ends instead of waiting for a person.
class CountingDialogs : public IDialogs {
public:
    int MessageBox(const QString &text, const QString &, MsgKind kind) override
    {
        shown.append(text);
        return kind == MsgKind::Question ? IDNO : IDOK;
    }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool PrintLines(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }
    QStringList shown;
};

// The last lines of the wizard's trace, shown when a run fails.
std::deque<std::string> &Trace()
{
    static std::deque<std::string> lines;
    return lines;
}

void DumpTrace()
{
    std::fprintf(stderr, "--- last trace lines:\n");
    for (const std::string &line : Trace())
        std::fprintf(stderr, "%s%s", line.c_str(),
                     !line.empty() && line.back() == '\n' ? "" : "\n");
}

// Runs the event loop until done() holds or the limit passes; true when done() held.
bool RunUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Records the moment a widget is shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QWidget *watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            elapsedAtShow = clock ? clock->nsecsElapsed() : 0;
        }
        return false;
    }
    void Arm(const QElapsedTimer *c)
    {
        clock = c;
        shown = false;
    }
    const QElapsedTimer *clock = nullptr;
    bool shown = false;
    qint64 elapsedAtShow = 0;
};

struct Harness {
    std::unique_ptr<TFormRes> skins;
    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;
    std::unique_ptr<TFormUDP> engine;
    CountingDialogs dialogs;

    bool Start(const QString &disc)
    {
        if (!GlobalVar.Load(QDir(disc).filePath(QStringLiteral("qrx-setup")))) {
            std::fprintf(stderr, "bench_pages: cannot load the settings of %s\n", qPrintable(disc));
            return false;
        }
        RegisterProductFonts();
        QApplication::setFont(ProductFont(8));
        SetDialogs(&dialogs);
        // The program's own order: skins, launcher (the main window, which hands the engine's
        // messages to the wizard), wizard, engine.
        skins = std::make_unique<TFormRes>();
        FormRes = skins.get();
        launcher = std::make_unique<TFormAutorun>();
        wizard = std::make_unique<TFormMain>();
        engine = std::make_unique<TFormUDP>(ProgramEngineEnv(launcher.get()));
        FormUDP = engine.get();
        wizard->show();
        // The wizard enters its first page from a posted command.
        if (!RunUntil([&] { return wizard->CurPage != nullptr; }, 5000)) {
            std::fprintf(stderr, "bench_pages: the wizard entered no page\n");
            return false;
        }
        // On the device search page without the search that a forward move starts.
        return wizard->ShowPage(wizard->FrameDevList1, DIR_BACK, 0);
    }

    void Stop()
    {
        FormUDP = nullptr;
        engine.reset();
        wizard.reset();
        launcher.reset();
        FormRes = nullptr;
        skins.reset();
        SetDialogs(nullptr);
    }

    bool On(TFrameBase *page) const { return wizard->CurPage == page; }
};

struct Figures {
    std::vector<double> ms;
    void Print(const char *name, double reference) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("RESULT %s %zu %.1f %.1f %.1f %.1f\n", name, sorted.size(), sorted.front(),
                    sorted[sorted.size() / 2], sorted.back(), reference);
    }
};

// Refresh, then the list filled with every device.
bool RunSearch(Harness &h, int devices, int run, Figures &figures)
{
    TFrameDevList *page = h.wizard->FrameDevList1;
    if (!h.On(page) && !h.wizard->ShowPage(page, DIR_BACK, 0))
        return false;
    h.dialogs.shown.clear();
    QElapsedTimer clock;
    qint64 filledAt = -1;
    int rows = 0;
    const auto connection
        = QObject::connect(page->LvDevList->model(), &QAbstractItemModel::rowsInserted, [&] {
              if (filledAt < 0) {
                  filledAt = clock.nsecsElapsed();
                  rows = page->LvDevList->RowCount();
              }
          });
    clock.start();
    Click(page->BtnRefresh);
    const bool ended = RunUntil([&] { return filledAt >= 0 && !page->Searching(); },
                                Timeouts::SearchFallback + 5000);
    QObject::disconnect(connection);
    const double ms = filledAt / 1e6;
    if (!ended || rows != devices || page->LvDevList->RowCount() != devices
        || !h.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "run %d: %d of %d devices listed%s%s\n", run,
                     page->LvDevList->RowCount(), devices, ended ? "" : " (no end of search)",
                     h.dialogs.shown.isEmpty() ? "" : ", a message was shown");
        return false;
    }
    std::printf("run %d: %d devices listed %.1f ms after the click (%.1f ms after the %d ms "
                "wait)\n",
                run, rows, ms, ms - Timeouts::Discover, Timeouts::Discover);
    figures.ms.push_back(ms);
    return true;
}

// A device not switched yet: Refresh (the engine accepts answers from the device it last
// logged in to only, until the next search), select it, Configure, Login; then the timed part,
// Next with the dynamic option.
// When the switch's request left, on the clock of the run (the wait window's first tick starts
// the work, 200 ms after the click).
const QElapsedTimer *requestClock = nullptr;
qint64 requestAt = -1;
// The log line that marks the request of the run being timed.
QByteArray requestLine = "TFormUDP::SendIPSetting()";

bool RunDhcp(Harness &h, int devices, QStringList &used, int run, Figures &figures,
             Figures &fromRequestFigures, ShowWatch &wireless)
{
    TFormMain &w = *h.wizard;
    TFrameDevList *list = w.FrameDevList1;
    h.dialogs.shown.clear();
    if (!w.ShowPage(list, DIR_BACK, 0))
        return false;
    Click(list->BtnRefresh);
    if (!RunUntil([&] { return !list->Searching(); }, Timeouts::SearchFallback + 5000)
        || list->LvDevList->RowCount() != devices) {
        std::fprintf(stderr, "run %d: the search listed %d of %d devices\n", run,
                     list->LvDevList->RowCount(), devices);
        return false;
    }
    QTreeWidgetItem *item = nullptr;
    for (int row = 0; row < list->LvDevList->RowCount() && !item; ++row) {
        if (!used.contains(list->LvDevList->Row(row)->text(1)))
            item = list->LvDevList->Row(row);
    }
    if (!item) {
        std::fprintf(stderr, "run %d: no device left to switch\n", run);
        return false;
    }
    used.append(item->text(1));
    list->LvDevList->setCurrentItem(item);
    Click(list->BtnCfg);
    if (!RunUntil([&] { return h.On(w.FramePassword1); }, 5000)) {
        std::fprintf(stderr, "run %d: Configure did not lead to the login page\n", run);
        return false;
    }
    Click(w.FramePassword1->BtnLogin);
    if (!RunUntil([&] { return h.On(w.FrameSetupMethod1); }, 10000)) {
        std::fprintf(stderr, "run %d: the login did not lead to the setup method page\n", run);
        return false;
    }
    TFrameSetupMethod *method = w.FrameSetupMethod1;
    if (!method->RBtnSetIPDHCP->isChecked() || GlobalVar.currentConfig.lan.ipMode != 0) {
        std::fprintf(stderr,
                     "run %d: the device is not static, or the dynamic option is not "
                     "chosen\n",
                     run);
        return false;
    }

    QElapsedTimer clock;
    wireless.Arm(&clock);
    requestAt = -1;
    requestClock = &clock;
    clock.start();
    Click(method->BtnNext); // returns once the wait window has closed
    const bool shown = RunUntil([&] { return wireless.shown; }, 60000);
    const double ms = wireless.elapsedAtShow / 1e6;
    if (!shown || !h.On(w.FrameSetWlMethod1) || GlobalVar.currentConfig.lan.ipMode != 1
        || !h.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "run %d: no wireless method page, or the device is not on DHCP%s\n",
                     run,
                     h.dialogs.shown.isEmpty()
                         ? ""
                         : qPrintable(QStringLiteral(" (message: ") + h.dialogs.shown.join(u'|')
                                      + QLatin1Char(')')));
        return false;
    }
    requestClock = nullptr;
    const double fromRequest = (wireless.elapsedAtShow - requestAt) / 1e6;
    std::printf("run %d: wireless method page %.1f ms after the click, %.1f ms after the "
                "request left (the settle is %d ms)\n",
                run, ms, fromRequest, Timeouts::SettingSettle);
    figures.ms.push_back(ms);
    fromRequestFigures.ms.push_back(fromRequest);
    return true;
}

// One search, Configure and Login on the only device: the setup method page.
bool LogIn(Harness &h)
{
    TFormMain &w = *h.wizard;
    TFrameDevList *list = w.FrameDevList1;
    Click(list->BtnRefresh);
    if (!RunUntil([&] { return !list->Searching(); }, Timeouts::SearchFallback + 5000)
        || list->LvDevList->RowCount() != 1) {
        std::fprintf(stderr, "the search listed %d devices, not 1\n", list->LvDevList->RowCount());
        return false;
    }
    list->LvDevList->setCurrentItem(list->LvDevList->Row(0));
    Click(list->BtnCfg);
    if (!RunUntil([&] { return h.On(w.FramePassword1); }, 5000))
        return false;
    Click(w.FramePassword1->BtnLogin);
    if (!RunUntil([&] { return h.On(w.FrameSetupMethod1); }, 10000)) {
        std::fprintf(stderr, "the login did not lead to the setup method page\n");
        return false;
    }
    return true;
}

// The wireless method page as the wizard shows it after the setup method page: the pending
// settings start from the device's; then the chosen method and Next.
bool ToWirelessPage(Harness &h, bool manual, TFrameBase *expected)
{
    TFormMain &w = *h.wizard;
    GlobalVar.pendingConfig = GlobalVar.currentConfig;
    GlobalVar.SetupChoice = 1;
    if (!w.ShowPage(w.FrameSetWlMethod1, DIR_FORWARD, 0))
        return false;
    Click(manual ? w.FrameSetWlMethod1->RBtnManual : w.FrameSetWlMethod1->RBtnWPS);
    Click(w.FrameSetWlMethod1->BtnNext);
    return RunUntil([&] { return h.On(expected); }, 5000);
}

// The timed Next: from the click to the shown success page, and from the request that left.
bool TimeToSuccess(Harness &h, QAbstractButton *next, ShowWatch &success, int run, const char *what,
                   int reference, Figures &figures, Figures &fromRequestFigures)
{
    QElapsedTimer clock;
    success.Arm(&clock);
    requestAt = -1;
    requestClock = &clock;
    clock.start();
    Click(next); // returns once the wait window has closed
    const bool shown = RunUntil([&] { return success.shown; }, 60000);
    requestClock = nullptr;
    if (!shown || !h.On(h.wizard->FrameSuccess1) || requestAt < 0 || !h.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "run %d: no success page after %s%s\n", run, what,
                     h.dialogs.shown.isEmpty()
                         ? ""
                         : qPrintable(QStringLiteral(" (message: ") + h.dialogs.shown.join(u'|')
                                      + QLatin1Char(')')));
        return false;
    }
    const double ms = success.elapsedAtShow / 1e6;
    const double fromRequest = (success.elapsedAtShow - requestAt) / 1e6;
    std::printf("run %d: success page %.1f ms after the click on %s, %.1f ms after the request "
                "left (the pause is %d ms)\n",
                run, ms, what, fromRequest, reference);
    figures.ms.push_back(ms);
    fromRequestFigures.ms.push_back(fromRequest);
    return true;
}

// Manual Setup through the profile pages, then the timed Send on the confirmation page.
bool RunWlSend(Harness &h, int run, Figures &figures, Figures &fromRequestFigures,
               ShowWatch &success)
{
    TFormMain &w = *h.wizard;
    TFrameWlProfile *profile = w.FrameWlProfile1;
    h.dialogs.shown.clear();
    if (!ToWirelessPage(h, true, profile)) {
        std::fprintf(stderr, "run %d: Manual Setup did not lead to the profile pages\n", run);
        return false;
    }
    const QString ssid = QStringLiteral("Bench-%1").arg(run);
    auto step = [&](QAbstractButton *next, TFrameBase *expected) {
        Click(next);
        return RunUntil([&] { return profile->CurrentPage == expected; }, 5000);
    };
    TFrameWlProfSSID *ssidPage = profile->FrameWlProfSSID1;
    TFrameWlProfSecurity *security = profile->FrameWlProfSecurity1;
    TFrameWlProfPSK *psk = profile->FrameWlProfPSK1;
    TFrameWlProfConfirm *confirm = profile->FrameWlProfConfirm1;
    ssidPage->EdtSSID->setText(ssid);
    if (!step(ssidPage->BtnNext, security))
        return false;
    security->CmbSecurity->setCurrentIndex(security->CmbSecurity->findData(2));
    if (!step(security->BtnNext, psk))
        return false;
    psk->CmbWPAMode->setCurrentIndex(psk->CmbWPAMode->findData(1));
    psk->CmbWPAModeSelect();
    psk->EdtPassphrase->setText(QStringLiteral("bench passphrase %1").arg(run));
    if (!step(psk->BtnNext, confirm) || !h.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "run %d: the profile pages did not reach the confirmation\n", run);
        return false;
    }
    if (!TimeToSuccess(h, confirm->BtnNext, success, run, "Send", Timeouts::SettingSettle, figures,
                       fromRequestFigures))
        return false;
    const WlConfig &wl = GlobalVar.currentConfig.wl;
    if (QString::fromUtf8(wl.ssid) != ssid || wl.securityMode != 2 || wl.wpaMode != 1) {
        std::fprintf(stderr, "run %d: the device does not read back the new settings\n", run);
        return false;
    }
    return true;
}

// WPS with the push button method; the device reports "Configured" at once.
bool RunWps(Harness &h, int run, Figures &figures, Figures &fromRequestFigures, ShowWatch &success)
{
    TFormMain &w = *h.wizard;
    h.dialogs.shown.clear();
    if (!ToWirelessPage(h, false, w.FrameWPSMethod1)) {
        std::fprintf(stderr, "run %d: WPS did not lead to the WPS page\n", run);
        return false;
    }
    Click(w.FrameWPSMethod1->RBtnPBC);
    return TimeToSuccess(h, w.FrameWPSMethod1->BtnNext, success, run, "WPS Next",
                         Timeouts::WpsConfiguredPause, figures, fromRequestFigures);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode != "search" && mode != "dhcp" && mode != "wlsend" && mode != "wps") {
        std::fprintf(stderr,
                     "usage: bench_pages search|dhcp|wlsend|wps [--runs N] [--devices N] "
                     "[--disc DIR]\n");
        return 2;
    }
    const bool search = mode == "search";
    int runs = 5;
    int devices = 1;
    QString disc = QStringLiteral("disc");
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--devices") == 0)
            devices = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--disc") == 0)
            disc = QString::fromLocal8Bit(argv[i + 1]);
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SetDebugObserver([](const QByteArray &text) {
        std::deque<std::string> &lines = Trace();
        lines.push_back(text.toStdString());
        if (requestClock && requestAt < 0 && text == requestLine)
            requestAt = requestClock->nsecsElapsed();
        if (lines.size() > 200)
            lines.pop_front();
    });

    Harness h;
    bool ok = h.Start(disc);
    Figures figures;
    if (ok && search) {
        for (int run = 1; ok && run <= runs; ++run)
            ok = RunSearch(h, devices, run, figures);
        if (ok) {
            char name[64];
            std::snprintf(name, sizeof name, "search-%d", devices);
            figures.Print(name, Timeouts::Discover);
        }
    } else if (ok && (mode == "wlsend" || mode == "wps")) {
        const bool send = mode == "wlsend";
        requestLine = send ? "TFormUDP::SendWlSetting()" : "TFormUDP::SendWPSPBC()";
        ShowWatch success(h.wizard->FrameSuccess1);
        Figures fromRequest;
        ok = LogIn(h);
        for (int run = 1; ok && run <= runs; ++run)
            ok = send ? RunWlSend(h, run, figures, fromRequest, success)
                      : RunWps(h, run, figures, fromRequest, success);
        if (ok) {
            const int reference = send ? Timeouts::SettingSettle : Timeouts::WpsConfiguredPause;
            figures.Print(send ? "wlsend-click" : "wps-click", reference);
            fromRequest.Print(send ? "wlsend-request" : "wps-request", reference);
        }
    } else if (ok) {
        // One search finds the static devices; each run switches the next one.
        Figures found;
        ok = RunSearch(h, devices, 0, found);
        ShowWatch wireless(h.wizard->FrameSetWlMethod1);
        QStringList used;
        Figures fromRequest;
        for (int run = 1; ok && run <= runs; ++run)
            ok = RunDhcp(h, devices, used, run, figures, fromRequest, wireless);
        if (ok) {
            figures.Print("dhcp-switch", Timeouts::SettingSettle);
            fromRequest.Print("dhcp-request", Timeouts::SettingSettle);
        }
    }
    if (!ok)
        DumpTrace();
    h.Stop();
    SetDebugObserver({});
    return ok ? 0 : 1;
}
