#include "wizard/desktop/DesktopPlatform.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "protocol/CEngineEnv.h"
#include "readers/QrPicture.h"
#include "wizard/desktop/ProductFonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

#include <memory>

#ifdef QRX_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

QWidget *DialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return qobject_cast<QWidget *>(MainWindow());
}

class DesktopDialogs : public IDialogs {
public:
    int MessageBox(const QString &text, const QString &caption, MsgKind kind) override
    {
        UseProductFont(); // a box before the first window that writes words
        QMessageBox box(DialogParent());
        box.setWindowTitle(caption);
        box.setText(text);
        if (kind == MsgKind::Question) {
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
        }
        box.setIcon(kind == MsgKind::Plain ? QMessageBox::NoIcon : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }

    QString SaveFileName(const QString &caption, const QString &suggestedName,
                         const QString &filter) override
    {
        QFileDialog dialog(DialogParent(), caption, QString(), QtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QString suffix = DefaultSuffix(filter);
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
        if (!suggestedName.isEmpty())
            dialog.selectFile(suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    bool PrintLines(const QString &jobTitle, const QStringList &lines,
                    const QString &qrText) override
    {
        // A PDF file or a CUPS queue, as the user chooses in the print dialog.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, DialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        return PrintLinesOn(printer, jobTitle, lines, qrText);
    }

private:
    // "Text File(*.txt)|.txt" (description|pattern pairs) becomes Qt's "Text File(*.txt)".
    static QString QtFilter(const QString &filter)
    {
        if (!filter.contains(QLatin1Char('|')))
            return filter;
        const QStringList parts = filter.split(QLatin1Char('|'));
        QStringList out;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            const QString &name = parts.at(i);
            out << (name.contains(QLatin1Char('('))
                        ? name
                        : name + QStringLiteral(" (") + parts.at(i + 1) + QLatin1Char(')'));
        }
        return out.join(QStringLiteral(";;"));
    }

    static QString DefaultSuffix(const QString &filter)
    {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch match = pattern.match(filter);
        return match.hasMatch() ? match.captured(1) : QString();
    }
};

// Runs a helper program with an argument list (never a shell string) and returns its output;
// false when it could not be started, did not end in time or failed.
bool RunTool(const QString &program, const QStringList &arguments, QString *output,
             int timeoutMs = 5000)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A program file the shell runs itself: an ELF binary or a script with "#!".
bool IsProgramFile(const QFileInfo &info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head
        == QByteArray("\x7f"
                      "ELF",
                      4)
        || head.startsWith("#!");
}

// The desktop's default application (a desktop entry id) for a MIME type, or empty.
QString DefaultApplication(const QString &type)
{
    QString app;
    if (RunTool(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type}, &app))
        return app.section(QLatin1Char('\n'), 0, 0).trimmed();
    // Without xdg-mime, gio names the default application the same way.
    QString answer;
    if (RunTool(QStringLiteral("gio"), {QStringLiteral("mime"), type}, &answer)) {
        const QString first = answer.section(QLatin1Char('\n'), 0, 0);
        static const QRegularExpression id(QStringLiteral(":\\s*(\\S+\\.desktop)"));
        const QRegularExpressionMatch match = id.match(first);
        if (first.startsWith(QLatin1String("Default application")) && match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// A way to start a program with one argument (a web address or file URL).
struct Launcher {
    QString program;
    // The target goes into the word that held the entry's field code (in place of TargetMark),
    // or last when there was none.
    QStringList arguments;
    int targetAt = -1;
    bool wantsPath = false; // %f or %F: a local file goes as its path, not as an address
    bool IsValid() const { return !program.isEmpty(); }
    static constexpr QChar TargetMark = QChar(0);
};

// A desktop entry's string value with the entry format's escapes (\s \n \t \r \\) undone.
QString UnescapedValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        static const QString escaped = QStringLiteral("sntr\\"),
                             meant = QStringLiteral(" \n\t\r\\");
        const qsizetype k = escaped.indexOf(next);
        if (k >= 0) {
            out += meant.at(k);
        } else {
            out += c;
            out += next;
        }
    }
    return out;
}

// The command line of a desktop entry: its Exec key with the value escapes undone, split by
// the Exec quoting; %u %U %f %F (a word of their own or inside one) stand for the target, %%
// for a percent sign, the other field codes are left out.
Launcher LauncherOfEntry(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString exec;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            exec = UnescapedValue(line.mid(5));
            break;
        }
    }
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                word += exec.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    Launcher launcher;
    for (const QString &w : words) {
        QString expanded;
        bool holdsTarget = false;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) != QLatin1Char('%') || i + 1 == w.size()) {
                expanded += w.at(i);
                continue;
            }
            const QChar code = w.at(++i);
            if (code == QLatin1Char('%')) {
                expanded += code;
            } else if (QStringLiteral("uUfF").contains(code) && launcher.targetAt < 0
                       && !holdsTarget && !launcher.program.isEmpty()) {
                expanded += Launcher::TargetMark;
                holdsTarget = true;
                launcher.wantsPath = code == QLatin1Char('f') || code == QLatin1Char('F');
            }
            // Other codes (%i %c %k, the deprecated ones, a second target) are left out.
        }
        if (launcher.program.isEmpty()) {
            launcher.program = expanded;
            continue;
        }
        // A word that was only a field code other than the target's is dropped.
        if (expanded.isEmpty() && !w.isEmpty())
            continue;
        if (holdsTarget)
            launcher.targetAt = static_cast<int>(launcher.arguments.size());
        launcher.arguments << expanded;
    }
    if (!launcher.program.isEmpty() && !QFileInfo(launcher.program).isAbsolute())
        launcher.program = QStandardPaths::findExecutable(launcher.program);
    return launcher;
}

// The default web browser: $BROWSER (the first of its programs that exists), else the
// desktop's default browser entry, else the handler of http addresses.
Launcher WebBrowser()
{
    const QString fromEnvironment = qEnvironmentVariable("BROWSER");
    for (const QString &program : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = QStandardPaths::findExecutable(program.trimmed());
        if (!path.isEmpty())
            return {path, {}, -1, false};
    }
    QString id;
    if (!RunTool(QStringLiteral("xdg-settings"),
                 {QStringLiteral("get"), QStringLiteral("default-web-browser")}, &id)
        || !id.endsWith(QLatin1String(".desktop")))
        id = DefaultApplication(QStringLiteral("x-scheme-handler/http"));
    return LauncherOfEntry(id);
}

int Launch(const Launcher &launcher, const QString &target)
{
    QString argument = target;
    const QUrl url(target);
    if (launcher.wantsPath && url.isLocalFile())
        argument = url.toLocalFile();
    QStringList arguments = launcher.arguments;
    if (launcher.targetAt < 0)
        arguments << argument;
    else
        arguments[launcher.targetAt].replace(Launcher::TargetMark, argument);
    return QProcess::startDetached(launcher.program, arguments) ? SE_OK : SE_ERR_NOASSOC;
}

// An address without a scheme that names a host and a page ("www.example.com/reg",
// "example.com/reg") or a "www." host: a web address. A bare "name.ext" stays a file name.
bool LooksLikeHostAddress(const QString &target)
{
    static const QRegularExpression host(
        QStringLiteral("^(www\\.[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(:[0-9]+)?(/\\S*)?"
                       "|[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(:[0-9]+)?/\\S*)$"));
    return host.match(target).hasMatch();
}

class DesktopShell : public IShell {
public:
    int Execute(const QString &verb, const QString &target) override
    {
        if (target.isEmpty())
            return SE_ERR_FNF;
        const QUrl url(target);
        const bool isWebAddress
            = url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(target);
        if (isWebAddress)
            return OpenWebAddress(target);

        const QFileInfo info(target);
        if (!info.exists()) {
            // No such file, but a host name and path: the address of a web page.
            if (verb != QLatin1String("explore") && LooksLikeHostAddress(target))
                return OpenWebAddress(QStringLiteral("http://") + target);
            return SE_ERR_FNF;
        }
        const QString path = info.absoluteFilePath();
        if (verb == QLatin1String("explore")) {
            if (!info.isDir())
                return SE_ERR_FNF;
            return OpenLocal(path, QStringLiteral("inode/directory"));
        }
        if (IsProgramFile(info)) {
            return QProcess::startDetached(path, {}, info.absolutePath()) ? SE_OK : SE_ERR_FNF;
        }
        return OpenLocal(path, {});
    }

    int FindExecutable(const QString &document) override
    {
        const QFileInfo info(document);
        if (!info.isFile())
            return SE_ERR_FNF;
        last = {}; // a lookup always asks afresh; the opening that follows takes its answer
        const Resolution &found = Resolve(info.absoluteFilePath(), {});
        // A web browser shows what the desktop has no program for (PDF documents, folders).
        return found.hasProgram || found.browser.IsValid() ? SE_OK : SE_ERR_NOASSOC;
    }

    bool FindWindowByTitle(const QString &title) override;

private:
    // What the desktop's tools said of a local document or folder: its type, whether the
    // desktop has a program for it, and else the web browser. A document looked up and then
    // opened by one click is asked about once: the lookup's answer serves an opening of the
    // same document within the next second, once.
    struct Resolution {
        QString path;
        QString type;
        bool hasProgram = false;
        Launcher browser;
        QElapsedTimer age;
    };
    static constexpr qint64 ResolutionLifeMs = 1000;
    Resolution last;

    // The resolution of path (with its type when the caller knows it, as for folders).
    const Resolution &Resolve(const QString &path, const QString &knownType)
    {
        if (last.path == path && last.age.isValid() && last.age.elapsed() < ResolutionLifeMs
            && (knownType.isEmpty() || knownType == last.type))
            return last;
        last = {};
        last.path = path;
        last.type = knownType.isEmpty() ? FileType(path) : knownType;
        last.hasProgram = !last.type.isEmpty() && !DefaultApplication(last.type).isEmpty();
        if (!last.hasProgram)
            last.browser = WebBrowser();
        last.age.start();
        return last;
    }

    static QString FileType(const QString &path)
    {
        QString type;
        if (!RunTool(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("filetype"), path}, &type)
            || type.isEmpty())
            type = QMimeDatabase().mimeTypeForFile(path).name();
        return type.section(QLatin1Char(';'), 0, 0).trimmed();
    }

    // A local document or folder: the desktop's program for its type, else the web browser,
    // else whatever the desktop's opener makes of it.
    int OpenLocal(const QString &path, const QString &knownType)
    {
        const Resolution found = Resolve(path, knownType);
        last = {}; // opened: the next click asks again
        if (!found.hasProgram && found.browser.IsValid())
            return Launch(found.browser,
                          QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
        return Open(path);
    }

    // A web address: the desktop's opener, else the web browser itself.
    static int OpenWebAddress(const QString &address)
    {
        const int result = Open(address);
        if (result == SE_OK)
            return result;
        const Launcher browser = WebBrowser();
        return browser.IsValid() ? Launch(browser, address) : result;
    }

    // Hands a document, folder or web address to the desktop's opener.
    static int Open(const QString &target)
    {
        int result = SE_ERR_NOASSOC;
        if (RunOpener(QStringLiteral("xdg-open"), {target}, &result))
            return result;
        if (RunOpener(QStringLiteral("gio"), {QStringLiteral("open"), target}, &result))
            return result;
        return SE_ERR_NOASSOC;
    }

    // The opener usually hands the target on and ends at once; one that keeps running is
    // taken as started and left to run.
    static bool RunOpener(const QString &program, const QStringList &arguments, int *result)
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return false;
        auto *process = new QProcess(qApp);
        process->setProgram(path);
        process->setArguments(arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, [process](auto error) {
            if (error == QProcess::FailedToStart)
                process->deleteLater();
        });
        process->start();
        if (!process->waitForStarted(5000)) {
            *result = SE_ERR_NOASSOC;
            return true;
        }
        if (!process->waitForFinished(3000)) {
            *result = SE_OK;
            return true;
        }
        const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        // xdg-open: 2 the file does not exist, 3 no opener found, 4 the opener failed.
        *result = code == 0 ? SE_OK : code == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;
        return true;
    }
};

#ifdef QRX_HAVE_X11
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

QString WindowTitle(Display *display, Window window, Atom netWmName, Atom utf8String)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        if (type == utf8String && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                      static_cast<qsizetype>(count));
        XFree(data);
        if (!title.isNull())
            return title;
    }
    XTextProperty text {};
    if (XGetWMName(display, window, &text) && text.value) {
        char **list = nullptr;
        int n = 0;
        if (Xutf8TextPropertyToTextList(display, &text, &list, &n) >= Success && list && n > 0)
            title = QString::fromUtf8(list[0]);
        if (list)
            XFreeStringList(list);
        XFree(text.value);
    }
    return title;
}

// The top-level windows: the window manager's client list, or the root's children where no
// window manager keeps one.
QList<Window> TopLevelWindows(Display *display, Window root)
{
    QList<Window> windows;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        if (type == XA_WINDOW && format == 32) {
            const auto *list = reinterpret_cast<const Window *>(data);
            for (unsigned long i = 0; i < count; ++i)
                windows << list[i];
        }
        XFree(data);
    }
    if (!windows.isEmpty())
        return windows;
    Window rootReturn = 0, parentReturn = 0;
    Window *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, root, &rootReturn, &parentReturn, &children, &n) && children) {
        for (unsigned int i = 0; i < n; ++i)
            windows << children[i];
        XFree(children);
    }
    return windows;
}
#endif

bool DesktopShell::FindWindowByTitle(const QString &title)
{
#ifdef QRX_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Windows may vanish while they are looked at; such errors are not ours to report.
    auto *previous = XSetErrorHandler(IgnoreXError);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    bool found = false;
    for (int screen = 0; screen < ScreenCount(display) && !found; ++screen) {
        for (Window window : TopLevelWindows(display, RootWindow(display, screen))) {
            if (WindowTitle(display, window, netWmName, utf8String) == title) {
                found = true;
                break;
            }
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
#else
    Q_UNUSED(title);
    return false;
#endif
}

#ifdef QRX_HAVE_X11
// A window's caption stands on its title bar exactly as the program set it. The X11 platform
// names a window whose title is empty after the program instead; this filter writes the empty
// name over that, through the toolkit's own display connection so that it comes last.
class ExactCaptions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && widget->windowTitle().isEmpty()
                && widget->testAttribute(Qt::WA_WState_Created))
                ClearName(widget->winId());
        }
        return false;
    }

private:
    static void ClearName(WId window)
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display *display = x11 ? x11->display() : nullptr;
        if (!display || !window)
            return;
        const auto id = static_cast<Window>(window);
        const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
        const unsigned char empty[1] = {0};
        XChangeProperty(display, id, XInternAtom(display, "_NET_WM_NAME", False), utf8String, 8,
                        PropModeReplace, empty, 0);
        XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, empty, 0);
        XFlush(display);
    }
};
#endif

DesktopDialogs desktopDialogs;
DesktopShell desktopShell;

} // namespace

bool PrintLinesOn(QPrinter &printer, const QString &jobTitle, const QStringList &lines,
                  const QString &qrText)
{
    printer.setDocName(jobTitle);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font = ProductFont(10);
    // Character for character: no ligatures, so that a key reads (and copies from a PDF)
    // exactly as it was typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    const QFontMetrics metrics(painter.font(), &printer);
    int y = 100;
    for (const QString &line : lines) {
        if (line.isEmpty()) {
            y += 100;
            continue;
        }
        const bool indented = line.startsWith(QLatin1Char('\t'));
        const int x = indented ? 200 : 100;
        // Text is placed by its top edge, as the layout's y values mean.
        painter.drawText(x, y + metrics.ascent(), indented ? line.mid(1) : line);
        y += metrics.height();
    }
    if (!qrText.isEmpty()) {
        // 40 mm across with its quiet zone: a phone reads it from the paper at arm's length.
        const QImage code = QrPicture(EncodeQr(qrText.toUtf8()), 1);
        if (!code.isNull()) {
            const int side = qRound(40.0 / 25.4 * printer.resolution());
            painter.drawImage(QRect(100, y + 100, side, side), code);
        }
    }
    return painter.end();
}

bool PrintLinesToPdf(const QString &path, const QString &jobTitle, const QStringList &lines,
                     const QString &qrText)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return PrintLinesOn(printer, jobTitle, lines, qrText);
}

void InstallDesktopPlatform()
{
    SetDialogs(&desktopDialogs);
    SetShell(&desktopShell);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        DebugPrint("InstallDesktopPlatform() %s: window lookup by title needs X11, finds nothing",
                   qPrintable(QGuiApplication::platformName()));
#ifdef QRX_HAVE_X11
    static bool captionsWatched = false;
    if (!captionsWatched && QGuiApplication::platformName() == QLatin1String("xcb")) {
        qApp->installEventFilter(new ExactCaptions(qApp));
        captionsWatched = true;
    }
#endif
}

CEngineEnv ProgramEngineEnv(QObject *target)
{
    CEngineEnv env;
    env.settings = &GlobalVar;
    env.adapters = &CIPHelp::SystemAdapters;
    env.message = [](const QString &text, const QString &caption) {
        Dialogs().MessageBox(text, caption, MsgKind::Plain);
    };
    env.log = &DebugLog;
    env.target = target;
    return env;
}

bool LoadQtTranslations()
{
    // "qt" is the catalogue that gathers Qt's modules (qtbase for the dialogs' words).
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}
