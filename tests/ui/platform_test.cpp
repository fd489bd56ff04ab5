/*
 * Exercises the desktop implementations of message boxes, print dialogs and shell helpers that
 * InstallDesktopPlatform puts behind Dialogs() and Shell(). initTestCase puts shell scripts named
 * after the desktop's mime, opener and settings tools first on PATH. The scripts read environment
 * variables that each test sets: a default-program answer file, a browser entry id and a failure
 * switch. They append what they were called with to log files, which the tests read back through
 * ReadAll. Modal dialogs are answered from zero-delay timers that fire inside the dialog's own
 * event loop. Browser tests write an executable and desktop entries into that tool folder, which
 * XDG_DATA_HOME and XDG_DATA_DIRS point at.
 */
#include "app/Platform.h"
#include "wizard/desktop/DesktopPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#ifdef QRX_HAVE_X11
#include <X11/Xlib.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Writes a /bin/sh script and makes it readable, writable and executable by its owner, so the
// desktop code can run it by name from PATH. A failing QVERIFY here returns from this helper only,
// not from the calling test.
void WriteScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A missing or unreadable file reads as an empty array, so a log that no script wrote compares
// equal to an empty expectation.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What AnswerNextBox found in the box it answered. The button texts are kept sorted, so
// comparisons do not depend on the order in which the box lays them out.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList buttonTexts;
};

// Answers the next message box with the given button and records what it showed.
void AnswerNextBox(BoxSeen *seen, QMessageBox::StandardButton answer)
{
    // The zero-delay timer fires only once the caller's modal box runs its own event loop, which
    // is why this is armed before the blocking MessageBox call. The lambda copies the pointer, so
    // seen must outlive the box.
    QTimer::singleShot(0, [=] {
        // If anything other than a message box is the active modal widget, nothing is answered and
        // seen stays as it was.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->buttonTexts.clear();
        for (QAbstractButton *button : box->buttons())
            seen->buttonTexts << button->text();
        seen->buttonTexts.sort();
        box->button(answer)->click();
    });
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void messageBoxes();
    void qtWordsFollowTheLanguage();
    void findExecutable_data();
    void findExecutable();
    void openPassesTheTargetAsOneArgument();
    void lookupThenOpenAsksTheDesktopOnce();
    void exploreNeedsAFolder();
    void programFilesRunThemselves();
    void webBrowserStandsIn();
    void browserEntryCommandLines_data();
    void browserEntryCommandLines();
    void noWindowLookupWithoutX11();
    void noWindowLookupOnWayland();
    void printDialogCancelled();
    void printDialogToPdf();

private:
    QTemporaryDir tools;
    // PATH as it was before initTestCase, put back in cleanupTestCase.
    QByteArray savedPath;
};

void PlatformTest::initTestCase()
{
    // Every test below drives the Dialogs() or Shell() installed here; cleanupTestCase clears both
    // again.
    InstallDesktopPlatform();
    // Stand-ins for the desktop's helper programs, first on the search path.
    savedPath = qgetenv("PATH");
    // Prepending rather than replacing keeps tools such as cat, printf and dirname reachable for
    // the scripts.
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + savedPath);
    WriteScript(tools.filePath(QStringLiteral("xdg-mime")),
                "[ -n \"$QRX_MIME_CALLS\" ] && echo \"$2\" >> \"$QRX_MIME_CALLS\"\n"
                "if [ \"$2\" = filetype ]; then echo 'application/x-qrx-test; charset=binary';\n"
                "elif [ \"$3\" = application/x-qrx-test ]; then cat \"$QRX_DEFAULT_APP\"; fi\n");
    WriteScript(tools.filePath(QStringLiteral("xdg-open")),
                "[ -n \"$QRX_OPEN_FAILS\" ] && exit 3\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$QRX_OPENED\"; done\n");
    // The desktop's default browser, as named in $QRX_BROWSER_ID (none unless a test sets it),
    // and only our own desktop entries.
    WriteScript(tools.filePath(QStringLiteral("xdg-settings")),
                "[ -n \"$QRX_BROWSER_ID\" ] && echo \"$QRX_BROWSER_ID\"\n");
    // Cleared so the environment running the tests cannot name a browser of its own.
    qunsetenv("BROWSER");
    QDir(tools.path()).mkpath(QStringLiteral("data/applications"));
    // Both data variables point at the one folder, so desktop entries are found only in
    // tools/data/applications, where the browser tests write theirs.
    qputenv("XDG_DATA_HOME", tools.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", tools.filePath(QStringLiteral("data")).toLocal8Bit());
}

void PlatformTest::cleanupTestCase()
{
    // Restores PATH and clears the dialogs and shell that InstallDesktopPlatform set up.
    qputenv("PATH", savedPath);
    SetDialogs(nullptr);
    SetShell(nullptr);
}

void PlatformTest::messageBoxes()
{
    BoxSeen seen;
    AnswerNextBox(&seen, QMessageBox::No);
    QCOMPARE(
        Dialogs().MessageBox(QStringLiteral("Exit?"), QStringLiteral("QRX"), MsgKind::Question),
        int(IDNO));
    QCOMPARE(seen.title, QStringLiteral("QRX"));
    QCOMPARE(seen.text, QStringLiteral("Exit?"));
    // A question shows no icon and exactly the Yes and No buttons; answering No returns IDNO.
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);

    // seen is reused here; only the return value is checked for the Yes answer.
    AnswerNextBox(&seen, QMessageBox::Yes);
    QCOMPARE(
        Dialogs().MessageBox(QStringLiteral("Exit?"), QStringLiteral("QRX"), MsgKind::Question),
        int(IDYES));

    AnswerNextBox(&seen, QMessageBox::Ok);
    QCOMPARE(Dialogs().MessageBox(QStringLiteral("Failed."), QStringLiteral("T"), MsgKind::Error),
             int(IDOK));
    // The Error kind shows the Information icon and a lone Ok button, answered as IDOK.
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The exit question's buttons in the desktop's language once Qt's translations are loaded;
// English where Qt has none for the language.
void PlatformTest::qtWordsFollowTheLanguage()
{
    // Asks the exit question, answers No and returns the sorted button texts, which is why German
    // lists Ja before Nein.
    const auto ask = [] {
        BoxSeen seen;
        AnswerNextBox(&seen, QMessageBox::No);
        Dialogs().MessageBox(u"Exit?"_s, u"QRX"_s, MsgKind::Question);
        return seen.buttonTexts;
    };
    // Removes and deletes every translator parented to the application, so the next language
    // starts from untranslated texts.
    const auto unload = [] {
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    };
    QCOMPARE(ask(), QStringList({u"&No"_s, u"&Yes"_s}));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(LoadQtTranslations());
    QCOMPARE(ask(), QStringList({u"&Ja"_s, u"&Nein"_s}));
    unload();
    QLocale::setDefault(QLocale(QLocale::Zulu, QLocale::SouthAfrica));
    // LoadQtTranslations reports false when it finds nothing for the language, and the buttons
    // keep their English texts.
    QVERIFY(!LoadQtTranslations());
    QCOMPARE(ask(), QStringList({u"&No"_s, u"&Yes"_s}));
    unload();
    // The C locale is restored so that later tests see untranslated texts.
    QLocale::setDefault(QLocale::c());
}

void PlatformTest::findExecutable_data()
{
    QTest::addColumn<bool>("documentExists");
    QTest::addColumn<QByteArray>("defaultApp");
    QTest::addColumn<int>("result");
    QTest::newRow("registered") << true << QByteArray("reader.desktop\n") << int(SE_OK);
    QTest::newRow("no program") << true << QByteArray() << int(SE_ERR_NOASSOC);
    // A missing document yields SE_ERR_FNF even though a program is registered for its type.
    QTest::newRow("missing document") << false << QByteArray("reader.desktop\n") << int(SE_ERR_FNF);
}

void PlatformTest::findExecutable()
{
    QFETCH(bool, documentExists);
    QFETCH(QByteArray, defaultApp);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString answer = dir.filePath(QStringLiteral("default"));
    {
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(defaultApp);
    }
    qputenv("QRX_DEFAULT_APP", answer.toLocal8Bit());
    const QString document = dir.filePath(QStringLiteral("guide.qrx"));
    // The document is created, empty, only for the rows that want it.
    if (documentExists) {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Shell().FindExecutable(document), result);
}

void PlatformTest::openPassesTheTargetAsOneArgument()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("opened"));
    qputenv("QRX_OPENED", log.toLocal8Bit());
    // A name a shell would split and run: it must reach the opener as it stands.
    const QString document = dir.filePath(QStringLiteral("a b; touch pwned.pdf"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The log must hold exactly one line, the whole path: the name reached the opener as one
    // argument. The missing file checked next shows that the command after the semicolon never
    // ran.
    QCOMPARE(Shell().Execute(QStringLiteral("open"), document), int(SE_OK));
    QCOMPARE(ReadAll(log), document.toLocal8Bit() + '\n');
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned.pdf"))));

    // A web address goes to the opener too; a missing document does not.
    QCOMPARE(Shell().Execute(QStringLiteral("open"), QStringLiteral("https://example.invalid/reg")),
             int(SE_OK));
    // A missing document is refused before the opener runs. The log below holds only the first two
    // targets.
    QCOMPARE(Shell().Execute(QStringLiteral("open"), dir.filePath(QStringLiteral("absent.pdf"))),
             int(SE_ERR_FNF));
    QCOMPARE(ReadAll(log), document.toLocal8Bit() + "\nhttps://example.invalid/reg\n");
}

void PlatformTest::lookupThenOpenAsksTheDesktopOnce()
{
    QTemporaryDir dir;
    const QString answer = dir.filePath(QStringLiteral("default"));
    const QString calls = dir.filePath(QStringLiteral("calls"));
    const QString opened = dir.filePath(QStringLiteral("opened"));
    {
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("reader.desktop\n");
    }
    qputenv("QRX_DEFAULT_APP", answer.toLocal8Bit());
    // Turns on logging of each xdg-mime call's kind, one line per call.
    qputenv("QRX_MIME_CALLS", calls.toLocal8Bit());
    qputenv("QRX_OPENED", opened.toLocal8Bit());
    const QString guide = dir.filePath(QStringLiteral("guide.qrx"));
    const QString other = dir.filePath(QStringLiteral("other.qrx"));
    for (const QString &path : {guide, other}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The guide button: a lookup, then the opening of the same document.
    QCOMPARE(Shell().FindExecutable(guide), int(SE_OK));
    QCOMPARE(Shell().Execute(QStringLiteral("open"), guide), int(SE_OK));
    // One filetype query and one default query in all: the open reused the lookup made just before
    // it for the same document.
    QCOMPARE(ReadAll(calls), QByteArray("filetype\ndefault\n"));
    // The next click asks again, and so does the opening of another document.
    QCOMPARE(Shell().Execute(QStringLiteral("open"), guide), int(SE_OK));
    QCOMPARE(Shell().FindExecutable(guide), int(SE_OK));
    QCOMPARE(Shell().Execute(QStringLiteral("open"), other), int(SE_OK));
    // Five calls give four pairs of queries. Only the first open after a lookup of the same
    // document is spared; a repeated open, a new lookup and another document each query again.
    QCOMPARE(ReadAll(calls), QByteArray("filetype\ndefault\n").repeated(4));
    QCOMPARE(ReadAll(opened), (guide + u'\n' + guide + u'\n' + other + u'\n').toLocal8Bit());
    // Logging is turned off so that later tests' mime calls are not written into a removed folder.
    qunsetenv("QRX_MIME_CALLS");
}

void PlatformTest::exploreNeedsAFolder()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("opened"));
    qputenv("QRX_OPENED", log.toLocal8Bit());
    // A missing folder returns SE_ERR_FNF without reaching the opener. After mkdir, the opener's
    // log ends up holding only the folder's path.
    QCOMPARE(Shell().Execute(QStringLiteral("explore"), dir.filePath(QStringLiteral("QIG"))),
             int(SE_ERR_FNF));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("QIG")));
    QCOMPARE(Shell().Execute(QStringLiteral("explore"), dir.filePath(QStringLiteral("QIG"))),
             int(SE_OK));
    QCOMPARE(ReadAll(log), dir.filePath(QStringLiteral("QIG")).toLocal8Bit() + '\n');
}

void PlatformTest::programFilesRunThemselves()
{
    QTemporaryDir dir;
    const QString setup = dir.filePath(QStringLiteral("setup.sh"));
    WriteScript(setup, "echo ran > \"$(dirname \"$0\")/marker\"\n");
    QCOMPARE(Shell().Execute(QStringLiteral("open"), setup), int(SE_OK));
    // QTRY_VERIFY polls, because the program may finish after Execute has returned.
    QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("marker"))));
}

void PlatformTest::webBrowserStandsIn()
{
    // A browser whose desktop entry puts the address after an option of its own.
    QTemporaryDir dir;
    const QString browsed = dir.filePath(QStringLiteral("browsed"));
    const QString opened = dir.filePath(QStringLiteral("opened"));
    qputenv("QRX_OPENED", opened.toLocal8Bit());
    WriteScript(tools.filePath(QStringLiteral("qrx-browser")),
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + browsed.toLocal8Bit()
                    + "\"; done\n");
    {
        QFile entry(tools.filePath(QStringLiteral("data/applications/qrx-browser.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The main Exec line puts --new-window before %u. The expected logs show only
        // --new-window, so the private action's line is not the one used.
        entry.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=qrx-browser "
                    "--new-window %u\n[Desktop Action private]\nExec=qrx-browser --private %u\n");
    }
    // This file does not exist, so cat prints nothing and no program is registered for the
    // document's type.
    qputenv("QRX_DEFAULT_APP", dir.filePath(QStringLiteral("no-default")).toLocal8Bit());
    const QString guide = dir.filePath(QStringLiteral("guide.pdf"));
    {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath(QStringLiteral("QIG"));
    QVERIFY(QDir().mkpath(folder));

    // Without a browser nothing opens a document that no program is registered for.
    qunsetenv("QRX_BROWSER_ID");
    QCOMPARE(Shell().FindExecutable(guide), int(SE_ERR_NOASSOC));

    // With one, the document and the folder open in it, as file addresses.
    qputenv("QRX_BROWSER_ID", "qrx-browser.desktop");
    QCOMPARE(Shell().FindExecutable(guide), int(SE_OK));
    QCOMPARE(Shell().Execute(QStringLiteral("open"), guide), int(SE_OK));
    // The browser gets the option from its entry, then the document as a file URL. The log is
    // removed after each check so the next check sees only new arguments.
    QTRY_COMPARE(ReadAll(browsed),
                 "--new-window\n" + QUrl::fromLocalFile(guide).toEncoded() + '\n');
    QFile::remove(browsed);
    QCOMPARE(Shell().Execute(QStringLiteral("explore"), folder), int(SE_OK));
    QTRY_COMPARE(ReadAll(browsed),
                 "--new-window\n" + QUrl::fromLocalFile(folder).toEncoded() + '\n');
    QFile::remove(browsed);

    // A registration address without a scheme is a web address, for the desktop's opener...
    QCOMPARE(Shell().Execute(QStringLiteral("open"), QStringLiteral("www.example.com/reg")),
             int(SE_OK));
    // The opener's log holds just this line. So the document and folder above went straight to the
    // browser, and the address without a scheme was given the http scheme.
    QCOMPARE(ReadAll(opened), QByteArray("http://www.example.com/reg\n"));
    // ...and for the browser itself when the opener fails.
    qputenv("QRX_OPEN_FAILS", "1");
    // With the opener exiting with status 3, the address still succeeds by going to the browser.
    QCOMPARE(Shell().Execute(QStringLiteral("open"), QStringLiteral("https://example.com/reg")),
             int(SE_OK));
    QTRY_COMPARE(ReadAll(browsed), QByteArray("--new-window\nhttps://example.com/reg\n"));
    qunsetenv("QRX_OPEN_FAILS");
    qunsetenv("QRX_BROWSER_ID");
    // A name that is no web address stays a missing file.
    for (const char *name : {"missing guide.pdf", "register.html"})
        QCOMPARE(Shell().Execute(QStringLiteral("open"), QString::fromLatin1(name)),
                 int(SE_ERR_FNF));
}

void PlatformTest::browserEntryCommandLines_data()
{
    // The Exec line as the entry file holds it, and the arguments the browser gets for the
    // guide; GUIDE stands for its path, URL for its file address.
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QByteArray>("arguments");
    QTest::newRow("address alone") << QByteArray("qrx-browser %u") << QByteArray("URL\n");
    // %f passes the local path, not the file URL.
    QTest::newRow("file code takes the path")
        << QByteArray("qrx-browser --new-tab %f") << QByteArray("--new-tab\nGUIDE\n");
    // The code expands inside the word it is part of, and %U gives the one address.
    QTest::newRow("code inside a word")
        << QByteArray("qrx-browser --url=%U --x") << QByteArray("--url=URL\n--x\n");
    // %% yields one percent sign. %i and %c add nothing, and the second %u adds no second address.
    QTest::newRow("percent sign and other codes")
        << QByteArray("qrx-browser \"--title=100%%\" %i %c %u %u")
        << QByteArray("--title=100%\nURL\n");
    QTest::newRow("both escape layers") << QByteArray("qrx-browser \"a\\\\\\\\b \\\\\"c\\\\\"\" %u")
                                        << QByteArray("a\\b \"c\"\nURL\n");
    // \s in the value becomes a space, which then splits the unquoted line into a and b.
    QTest::newRow("value escapes")
        << QByteArray("qrx-browser a\\sb %u") << QByteArray("a\nb\nURL\n");
    // With no field code, the address is appended as the last argument.
    QTest::newRow("no code: the address last")
        << QByteArray("qrx-browser --new-window") << QByteArray("--new-window\nURL\n");
}

void PlatformTest::browserEntryCommandLines()
{
    QFETCH(QByteArray, exec);
    QFETCH(QByteArray, arguments);
    QTemporaryDir dir;
    const QString browsed = dir.filePath(QStringLiteral("browsed"));
    // Rewritten for each row, so the log lands in this row's temporary folder.
    WriteScript(tools.filePath(QStringLiteral("qrx-browser")),
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + browsed.toLocal8Bit()
                    + "\"; done\n");
    {
        QFile entry(tools.filePath(QStringLiteral("data/applications/qrx-lines.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The entry file is overwritten for each row and holds only a main Exec line.
        entry.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec + '\n');
    }
    qputenv("QRX_DEFAULT_APP", dir.filePath(QStringLiteral("no-default")).toLocal8Bit());
    qputenv("QRX_BROWSER_ID", "qrx-lines.desktop");
    // The space in the name checks that %f keeps the path as one argument and that the file URL is
    // percent-encoded.
    const QString guide = dir.filePath(QStringLiteral("user guide.pdf"));
    {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(Shell().Execute(QStringLiteral("open"), guide), int(SE_OK));
    // GUIDE and URL are replaced only now that the path is known. The case-sensitive replacement
    // leaves the lowercase url in --url= untouched.
    arguments.replace("GUIDE", guide.toLocal8Bit());
    arguments.replace("URL", QUrl::fromLocalFile(guide).toEncoded());
    QTRY_COMPARE(ReadAll(browsed), arguments);
    qunsetenv("QRX_BROWSER_ID");
}

void PlatformTest::noWindowLookupWithoutX11()
{
    // The lookup is checked only on the offscreen platform, where it finds no window.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY(!Shell().FindWindowByTitle(QStringLiteral("Adobe Reader 7.0.5 - Setup")));
}

// On Wayland the lookup finds nothing, neither the program's own window nor a window of that
// title on an X server the environment names. Runs under a Wayland compositor with an X
// server on DISPLAY (the test ui_platform_wayland); skipped elsewhere.
void PlatformTest::noWindowLookupOnWayland()
{
    if (QGuiApplication::platformName() != QStringLiteral("wayland"))
        QSKIP("needs the wayland platform (ui_platform_wayland)");
    const QString title = QStringLiteral("Adobe Reader 7.0.5 - Setup");
    QWidget own;
    own.setWindowTitle(title);
    own.resize(200, 100);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
#ifdef QRX_HAVE_X11
    // An X window with the same title as the program's own window, on the server that DISPLAY
    // names.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY2(display, "an X server on DISPLAY is needed");
    const Window window
        = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XStoreName(display, window, "Adobe Reader 7.0.5 - Setup");
    XMapWindow(display, window);
    // XSync waits until the server has handled the creation, naming and mapping, so the window
    // exists when the lookup runs.
    XSync(display, False);
#endif
    const bool found = Shell().FindWindowByTitle(title);
#ifdef QRX_HAVE_X11
    // The X window is removed before the verdict, so a failing check does not leave it on the
    // server.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
#endif
    QVERIFY(!found);
}

// The print dialog, cancelled: nothing is printed.
void PlatformTest::printDialogCancelled()
{
    bool seen = false;
    // seen is captured by reference. PrintLines blocks in the dialog's loop until the timer has
    // run, so seen is still alive then.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            seen = true;
            dialog->reject();
        }
    });
    // Rejecting the dialog makes PrintLines return false; seen proves the dialog was actually
    // shown.
    QVERIFY(!Dialogs().PrintLines(QStringLiteral("QRX"), {QStringLiteral("Heading")}, QString()));
    QVERIFY(seen);
}

// The print dialog with "Print to File (PDF)" chosen: the lines land in that file, headings at
// x 100 and tabbed lines at x 200 (device units), each line below the one before.
void PlatformTest::printDialogToPdf()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
    QString chosen;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The dialog's own controls: the printer list and the output file name. Only the
        // file printer is ever chosen here, so that no test reaches a real printer.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !file) {
            dialog->reject();
            return;
        }
        // Picks the first printer whose name contains PDF. A missing control or no such entry
        // rejects the dialog, which makes the PrintLines check below fail.
        const int index = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
        if (index < 0) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(index);
        // chosen records the printer's name; it stays empty if the timer never reached the dialog.
        chosen = printers->currentText();
        file->setText(pdf);
        dialog->accept();
    });
    // The empty entry prints as a blank line, which the reading below skips, leaving four lines to
    // compare.
    const QStringList lines
        = {QStringLiteral("Network Settings"), QStringLiteral("\tIP Address: 192.168.0.10"),
           QString(), QStringLiteral("Wireless Settings"), QStringLiteral("\tKey: office ffi")};
    QVERIFY(Dialogs().PrintLines(QStringLiteral("QRX"), lines, QString()));
    QVERIFY2(!chosen.isEmpty(), "no file printer in the print dialog");
    QVERIFY(ReadAll(pdf).startsWith("%PDF"));
    QProcess process;
    // -layout keeps each line's horizontal position as leading spaces, and - sends the text to
    // standard output.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Allows pdftotext up to 20000 ms.
    QVERIFY(process.waitForFinished(20000));
    QStringList read;
    QList<int> indents;
    for (const QString &raw : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        // simplified collapses the runs of spaces that -layout inserts. The indent is the offset
        // of the first non-space character.
        read << raw.simplified();
        indents << int(raw.indexOf(raw.trimmed()));
    }
    // Character for character: no ligature stands in for "ffi".
    QCOMPARE(read,
             QStringList({u"Network Settings"_s, u"IP Address: 192.168.0.10"_s,
                          u"Wireless Settings"_s, u"Key: office ffi"_s}));
    // Tabbed lines start further right than headings. Both headings share one column, and both
    // tabbed lines share another.
    QVERIFY(indents[1] > indents[0]);
    QCOMPARE(indents[2], indents[0]);
    QCOMPARE(indents[3], indents[1]);
}

// QTEST_MAIN builds the application object that the dialogs need and runs the private slots in
// order.
QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
