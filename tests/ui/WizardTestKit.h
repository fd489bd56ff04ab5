#pragma once

// Shared by the wizard's widget tests (header only, so that it is not linked into the other
// widget tests): fake dialogs and shell, a temporary disc folder with an INI file, the skin
// holder, the fixture that installs them, and clicks on real buttons.

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "wizard/Fonts_ui.h"
#include "wizard/Platform_ui.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/UFrameBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace wiztest {

// Answers message boxes from a queue (IDNO when it runs dry) and records what was shown.
class FakeDialogs : public IDialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        MsgKind kind;
    };
    int MessageBox(const QString &text, const QString &caption, MsgKind kind) override
    {
        shown.append({text, caption, kind});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return kind == MsgKind::Question ? IDNO : IDOK;
    }
    // Answers the save dialog with saveAnswer (empty: cancelled) and records its filter.
    QString SaveFileName(const QString &, const QString &, const QString &filter) override
    {
        saveFilters.append(filter);
        return saveAnswer;
    }
    // Records the lines; with printPdf set they are printed into that PDF file with the real
    // print layout, as if the user had chosen it in the print dialog; else cancelled.
    bool PrintLines(const QString &jobTitle, const QStringList &lines) override
    {
        printed.append(lines);
        return !printPdf.isEmpty() && PrintLinesToPdf(printPdf, jobTitle, lines);
    }

    // The texts of the message boxes shown, in order.
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &m : shown)
            texts << m.text;
        return texts;
    }

    QList<int> answers;
    QList<Shown> shown;
    QString saveAnswer;
    QStringList saveFilters;
    QString printPdf;
    QList<QStringList> printed;
};

// Records every shell call; results are set by the test.
class FakeShell : public IShell {
public:
    int Execute(const QString &verb, const QString &target) override
    {
        executed.append(verb + QLatin1Char(' ') + target);
        return executeResult;
    }
    int FindExecutable(const QString &document) override
    {
        lookedUp.append(document);
        return findResult;
    }
    bool FindWindowByTitle(const QString &title) override
    {
        titles.append(title);
        return windowFound;
    }

    int executeResult = SE_OK;
    int findResult = SE_OK;
    bool windowFound = false;
    QStringList executed;
    QStringList lookedUp;
    QStringList titles;
};

// A disc folder of its own: the INI file beside a program path that does not need to exist.
class TempDisc {
public:
    TempDisc() { QDir().mkpath(dir.path()); }

    QString Path(const QString &name) const { return dir.filePath(name); }
    QString ProgramPath() const { return Path(QStringLiteral("qrx-setup")); }
    void Write(const QString &name, const QByteArray &content) const
    {
        QFile file(Path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    // Writes the INI file and loads the settings from it.
    void Load(const QByteArray &ini) const
    {
        Write(QStringLiteral("qrx-setup.ini"), ini);
        GlobalVar.Load(ProgramPath());
    }

private:
    QTemporaryDir dir;
};

// The skin holder with the built-in pictures, once per test program; released by
// ReleaseSkins in cleanupTestCase, while the application object still exists.
inline std::unique_ptr<TFormRes> &SkinHolder()
{
    static std::unique_ptr<TFormRes> holder;
    return holder;
}
inline void EnsureSkins()
{
    RegisterProductFonts();
    QApplication::setFont(ProductFont(8)); // as the program does at start
    if (!FormRes) {
        SkinHolder() = std::make_unique<TFormRes>(TFormRes::BuiltInOnly {});
        FormRes = SkinHolder().get();
    }
}
inline void ReleaseSkins()
{
    FormRes = nullptr;
    SkinHolder().reset();
}

// The fakes of a test program, installed for its whole run: a test class derives from it
// (after QObject) and calls InstallFakes in initTestCase, RemoveFakes in cleanupTestCase and
// ResetFakes in init.
class WizardFixture {
public:
    void InstallFakes()
    {
        EnsureSkins();
        SetDialogs(&dialogs);
        SetShell(&shell);
    }
    void RemoveFakes()
    {
        SetDialogs(nullptr);
        ReleaseSkins();
        SetShell(nullptr);
    }
    // Fresh dialogs (no answers left, nothing shown, saved or printed) and a fresh shell.
    void ResetFakes()
    {
        dialogs = FakeDialogs();
        shell = FakeShell();
    }

    FakeDialogs dialogs;
    FakeShell shell;
    TempDisc disc;
};

// The object name of the wizard's current page, "(none)" before the first.
// Delivers every command already posted, and those they post in turn, so that a test can
// assert that nothing moved without waiting for a fixed time.
inline void DrainPosted()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents();
}

inline QString CurrentPage(const TFormMain &wizard)
{
    return wizard.CurPage ? wizard.CurPage->objectName() : QStringLiteral("(none)");
}

// A click in the middle of a button, which must be visible and enabled.
inline void ClickButton(QAbstractButton *button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// A click on the indicator of a check box or radio button.
inline void ClickIndicator(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// A short licence in the rich-text format.
inline QByteArray SampleRtf()
{
    return QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 "
                             "{\\b LICENSE AGREEMENT}\\par Read this \\i carefully\\i0 .\\par}");
}

} // namespace wiztest
