// qrx-setup: the setup wizard of the QRX-502WB. Loads the settings, refuses a second copy,
// creates the skin holder, the launcher, the wizard window and the protocol engine in this
// order (the product font and the last two once the launcher is painted), and runs until the
// launcher closes. The exit code is always 0.

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/InstanceLock.h"
#include "app/Version.h"
#include "protocol/CEngineEnv.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/DesktopPlatform.h"
#include "wizard/desktop/ProductFonts.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Ends every event loop when an exception escapes an event handler, keeping its text for the
// exception box that main shows once the loop has returned.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            Escaped(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Escaped(QString());
        }
        return false;
    }

    std::optional<QString> escaped;

private:
    void Escaped(const QString &text)
    {
        if (!escaped)
            escaped = text;
        QCoreApplication::exit(0);
    }
};

// Runs work once, in the first idle turn after the window's first paint: the window system's
// first expose of the window is painted while it is delivered, so the work is queued behind
// it. Should no expose come (a window system that sends none), the work runs after a second.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWindow *window, std::function<void()> work)
        : QObject(window), window(window), work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run()
    {
        if (!work)
            return;
        const std::function<void()> once = std::exchange(work, {});
        deleteLater();
        once();
    }

    QWindow *window;
    std::function<void()> work;
};

void AfterFirstPaint(QWidget *widget, std::function<void()> work)
{
    if (QWindow *window = widget->windowHandle())
        new FirstPaintWatch(window, std::move(work));
    else
        QTimer::singleShot(0, widget, std::move(work));
}

// Work that needs no window, done on a second thread: the launcher's pictures are decoded
// while the toolkit starts; the font configuration is read once the launcher is painted (the
// launcher draws no words, so before its first paint it would only add to the start's time and
// memory). Whatever it did not finish when waited for is done again on first use.
class CEarlyWork {
public:
    CEarlyWork()
    {
        std::promise<void> pictures;
        picturesDone = pictures.get_future();
        std::future<bool> fontsWanted = fontsGo.get_future();
        try {
            thread = std::thread(
                [pictures = std::move(pictures), fontsWanted = std::move(fontsWanted)]() mutable {
                    try {
                        TFormAutorun::PrefetchPictures();
                        pictures.set_value();
                        if (fontsWanted.get())
                            PrepareFontConfiguration();
                    } catch (...) {
                        // Left to be done on first use.
                    }
                });
        } catch (...) {
            // No thread: the work is done where it is first needed.
        }
    }
    ~CEarlyWork() { End(); }
    void WaitForPictures()
    {
        if (thread.joinable() && picturesDone.valid())
            picturesDone.wait();
    }
    // Reads the font configuration now, if not done yet, and waits until it is read.
    void WaitForFonts() { Finish(true); }
    // Ends the thread; the font configuration is left to first use unless it was asked for.
    void End() { Finish(false); }

private:
    void Finish(bool fonts)
    {
        if (!fontsDecided) {
            fontsDecided = true;
            fontsGo.set_value(fonts);
        }
        if (thread.joinable())
            thread.join();
    }

    std::future<void> picturesDone;
    std::promise<bool> fontsGo;
    bool fontsDecided = false;
    std::thread thread;
};

// The session bus connection, made on a thread of its own while the launcher is built: the
// accessibility bridge, which the launcher's first accessible name brings up, opens it and
// waits for it otherwise (and, with no session bus, for the attempt to start one).
class CSessionBusConnect {
public:
    CSessionBusConnect()
    {
        try {
            thread = std::thread([] { QDBusConnection::sessionBus(); });
        } catch (...) {
            // No thread: the bridge connects itself.
        }
    }
    ~CSessionBusConnect()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};

// Lines stay within 72 columns: the manual page is rendered from this text.
const char Help[] = "usage: qrx-setup [--help | --version]\n"
                    "\n"
                    "The setup wizard of the QRX-502WB wireless access point. It opens a\n"
                    "launcher that offers the setup wizard, the user guide and the product\n"
                    "registration. The wizard finds the access points on the local network\n"
                    "by broadcast, logs in with the device password, sets the device's IP\n"
                    "address (DHCP or static) and its wireless profile (network name; no\n"
                    "security, WEP or WPA-PSK) or runs Wi-Fi Protected Setup, and saves or\n"
                    "prints a summary of the settings.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help      show this help\n"
                    "  --version       show the version\n"
                    "Qt's own options, such as -platform NAME, are taken as well.\n"
                    "\n"
                    "Files beside the program (installed: in /usr/lib/qrx-setup):\n"
                    "  qrx-setup.ini   the product values, switches and every caption\n"
                    "  qrx-setup.Log   an empty file of this name turns the log on, which\n"
                    "                  is then written to it. When this user cannot write\n"
                    "                  the program's folder, the file belongs in the folder\n"
                    "                  $XDG_STATE_HOME/qrx-setup instead (by default\n"
                    "                  ~/.local/state/qrx-setup).\n"
                    "\n"
                    "Only one copy runs per product: a second one ends at once. The exit\n"
                    "status is always 0.\n";

// --help, -h and --version are answered before anything needs a display or the lock.
bool AnswerInfoOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qrx-setup %s\n", ProgramVersion());
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Help, stdout);
            return true;
        }
    }
    return false;
}

void ShowException(CEarlyWork &early, const QString &text)
{
    early.WaitForFonts();
    UseProductFont();
    QMessageBox::critical(nullptr, GlobalVar.AppTitle, text);
}

} // namespace

int main(int argc, char *argv[])
{
    if (AnswerInfoOption(argc, argv))
        return 0;

    // 1. Settings.
    if (!GlobalVar.Load())
        return 0;

    // 2. One copy per mutex name.
    CInstanceLock mutex;
    switch (mutex.Acquire(GlobalVar.MutexName)) {
    case CInstanceLock::CreateFailed:
        DebugPrint("FAIL CreateMutex()");
        return 0;
    case CInstanceLock::AlreadyRunning:
        DebugPrint("FAIL another instance is running");
        return 0;
    case CInstanceLock::Acquired:
        break;
    }

    // The toolkit takes the first thread that asks for its thread data as the main one: this
    // one, before the second thread below makes any toolkit object.
    QThread::currentThread();
    CEarlyWork early;

    // 3. The toolkit and the application title.
    TApplication app(argc, argv);
    CSessionBusConnect sessionBus;
    // The launcher alone decides when the program ends (a message box closing while the
    // launcher is hidden must not end it).
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<TFormRes> skins;
    std::unique_ptr<TFormAutorun> autorun;
    std::unique_ptr<TFormMain> wizard;
    std::unique_ptr<TFormUDP> engine;
    try {
        // No display name: the toolkit would add it to every window's caption.
        QApplication::setApplicationName(GlobalVar.AppTitle);
        // The desktop matches the windows to the installed menu entry and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("io.qrx.Setup"));
        InstallDesktopPlatform();

        // 4. The skin holder, before every window that takes its pictures.
        skins = std::make_unique<TFormRes>();
        FormRes = skins.get();

        // 5. The launcher (the main window), the wizard window, the protocol engine. The
        // launcher is shown first; the wizard and the engine are built in the first idle turn
        // after the launcher's first paint (or at once, should Setup Wizard be pressed sooner).
        early.WaitForPictures();
        autorun = std::make_unique<TFormAutorun>();
        QObject::connect(autorun.get(), &TFormAutorun::Closed, &app,
                         [] { QCoreApplication::exit(0); });
        bool loopEnded = false;
        const auto buildWizard = [&wizard, &engine, &loopEnded, &early, &autorun] {
            // Once the message loop has ended (the launcher closed, or an error is about to
            // be shown) nothing more is built.
            if (wizard || loopEnded)
                return;
            // The launcher draws no words: the product font is registered once it is painted,
            // before the first window that writes with it.
            early.WaitForFonts();
            UseProductFont();
            // Qt's own words in the desktop's language, before the first of them is shown.
            LoadQtTranslations();
            wizard = std::make_unique<TFormMain>();
            // The launcher hands the engine's messages to the wizard.
            engine = std::make_unique<TFormUDP>(ProgramEngineEnv(autorun.get()));
            FormUDP = engine.get();
            DebugPrint("main() started");
        };
        autorun->SetWizardBuilder(buildWizard);
        autorun->show();
        AfterFirstPaint(autorun.get(), buildWizard);

        // 6. The message loop, until the launcher closes.
        QApplication::exec();
        loopEnded = true;
        autorun->SetWizardBuilder({});
        if (app.escaped)
            ShowException(early, *app.escaped);
    } catch (const std::exception &e) {
        ShowException(early, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(early, QString());
    }
    // The second thread ends while the toolkit is still there.
    early.End();

    // 8. The skin holder; 9. the mutex; then the windows go in reverse order of creation.
    FormRes = nullptr;
    skins.reset();
    mutex.Release();
    engine.reset();
    wizard.reset();
    autorun.reset();
    DebugPrint("main() ended");
    return 0;
}
