// bench_pages search|dhcp [--runs N] [--devices N] [--disc DIR]: times the device pages of
// the real wizard against access points on the LAN (qrx-apsim), offscreen. Run it inside
// scripts/vlan (bench/pages/run.sh does, and starts the simulators).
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
//
// Prints one line per run and a summary line "RESULT name runs min median max reference".
// Exit code 0 when every run worked, 1 otherwise (a run that failed has no figure).

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/Fonts_ui.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "controls/UListView.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/UFrameDevList.h"
#include "wizard/UFramePassword.h"
#include "wizard/UFrameSetWlMethod.h"
#include "wizard/UFrameSetupMethod.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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
    bool PrintLines(const QString &, const QStringList &) override { return false; }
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
        engine = std::make_unique<TFormUDP>();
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2 || (std::strcmp(argv[1], "search") != 0 && std::strcmp(argv[1], "dhcp") != 0)) {
        std::fprintf(stderr,
                     "usage: bench_pages search|dhcp [--runs N] [--devices N] [--disc DIR]\n");
        return 2;
    }
    const bool search = std::strcmp(argv[1], "search") == 0;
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
        if (requestClock && requestAt < 0 && text == "TFormUDP::SendIPSetting()")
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
