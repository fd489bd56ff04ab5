#pragma once

// Shared by the wizard's widget tests (header only, so that it is not linked into the other
// widget tests): fake dialogs and shell, a temporary disc folder with an INI file, the skin
// holder, the fixture that installs them, and clicks on real buttons.

#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "wizard/FormHelpers.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/DesktopPlatform.h"
#include "wizard/desktop/ProductFonts.h"
#include "wizard/pages/UFrameBase.h"
#include "wizard/pages/UFrameWlProfConfirm.h"
#include "wizard/pages/UFrameWlProfPSK.h"
#include "wizard/pages/UFrameWlProfSSID.h"
#include "wizard/pages/UFrameWlProfSecurity.h"
#include "wizard/pages/UFrameWlProfWEP.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
    bool PrintLines(const QString &jobTitle, const QStringList &lines,
                    const QString &qrText) override
    {
        printed.append(lines);
        printedQr.append(qrText);
        return !printPdf.isEmpty() && PrintLinesToPdf(printPdf, jobTitle, lines, qrText);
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
    QStringList printedQr; // the QR code text of each printout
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

// A page that only records the engine's messages it is handed ("8066 2 1": message, first and
// second parameter), put where the wizard or the profile looks for its current page.
class MessageProbe : public TFrameBase {
public:
    using TFrameBase::TFrameBase;
    void HandleMessage(uint32_t msg, intptr_t w, intptr_t l) override
    {
        got << QStringLiteral("%1 %2 %3").arg(msg, 0, 16).arg(w).arg(l);
    }
    QStringList got;
};

// Types at the caret: ASCII as keys, other characters as the text a keyboard layout or input
// method delivers with the key.
inline void TypeMore(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Types over what an edit shows, as a person does once the page gives the edit the focus:
// its text is then selected, and typing replaces it (nothing to type: Backspace empties it).
inline void TypeOver(QLineEdit *edit, const QString &text)
{
    FocusEdit(edit);
    QVERIFY2(edit->selectedText() == edit->text(), qPrintable(edit->objectName()));
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    TypeMore(edit, text);
}

// Picks the item carrying the value with the keyboard, as a person does on a closed list.
inline void Pick(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    QVERIFY2(index >= 0, qPrintable(combo->objectName()));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentData().toInt(), value);
}

// Next on the profile's inner page now shown; waits for the page that follows.
inline void NextInner(TFrameWlProfile *profile, TFrameBase *following)
{
    QVERIFY(profile->CurrentPage);
    auto *next = profile->CurrentPage->findChild<QAbstractButton *>(QStringLiteral("BtnNext"));
    QVERIFY(next);
    ClickButton(next);
    QTRY_COMPARE(profile->CurrentPage, following);
}

// From the profile's network name page to its summary, filling each page as a person does:
// the name typed over, the security picked, then for WEP the key length that the key's size
// implies, the key and shared authentication, for WPA-PSK "WPA2 Only" and the key.
inline void WalkProfileToConfirm(TFrameWlProfile *profile, int security, const QString &ssid,
                                 const QString &key = QString())
{
    QCOMPARE(profile->CurrentPage, profile->FrameWlProfSSID1);
    TypeOver(profile->FrameWlProfSSID1->EdtSSID, ssid);
    NextInner(profile, profile->FrameWlProfSecurity1);
    Pick(profile->FrameWlProfSecurity1->CmbSecurity, security);
    if (security == 1) {
        NextInner(profile, profile->FrameWlProfWEP1);
        TFrameWlProfWEP *wep = profile->FrameWlProfWEP1;
        Pick(wep->CmbWEP, WepLengthOfKey(key));
        TypeOver(wep->EdtKey1, key);
        Pick(wep->CmbAuthen, 1);
    } else if (security == 2) {
        NextInner(profile, profile->FrameWlProfPSK1);
        Pick(profile->FrameWlProfPSK1->CmbWPAMode, 1);
        TypeOver(profile->FrameWlProfPSK1->EdtPassphrase, key);
    }
    NextInner(profile, profile->FrameWlProfConfirm1);
}

// A short licence in the rich-text format.
inline QByteArray SampleRtf()
{
    return QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 "
                             "{\\b LICENSE AGREEMENT}\\par Read this \\i carefully\\i0 .\\par}");
}

} // namespace wiztest
