#pragma once

#include <QString>
#include <QStringList>

// The small interfaces that stand between the program and the desktop: message boxes, the
// save and print dialogs, the shell (open a document, a folder, a web address or a program;
// find the program registered for a document) and the lookup of a window by its title.
// The wizard installs desktop implementations at start (InstallDesktopPlatform, qrx_ui); the
// command-line tool keeps the console ones; tests install their own to answer them.

enum class MsgKind {
    Error, // information icon, OK button
    Question, // Yes and No buttons, no icon
    Plain, // OK button, no icon
};

// Answers of a message box.
enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Shows a modal message box; returns IDOK, IDYES or IDNO.
    virtual int MessageBox(const QString &text, const QString &caption, MsgKind kind) = 0;
    // The common save dialog; returns the chosen path, empty when the user cancelled.
    virtual QString SaveFileName(const QString &caption, const QString &suggestedName,
                                 const QString &filter)
        = 0;
    // The common print dialog, then prints the lines on the chosen printer; false when the
    // user cancelled or printing failed. Layout in the printer's device units, Tahoma 10 pt,
    // from y 100: a line that begins with a tab is drawn at x 200 (without the tab), any other
    // line at x 100; each line moves y down by its text height, an empty line by 100. A
    // qrText that is not empty follows the lines as a QR code, 40 mm wide, at x 100.
    virtual bool PrintLines(const QString &jobTitle, const QStringList &lines,
                            const QString &qrText)
        = 0;
};

// Results of IShell follow the shell's convention: above 32 is success.
enum : int { SE_ERR_FNF = 2, SE_ERR_NOASSOC = 31, SE_OK = 42 };

class IShell {
public:
    virtual ~IShell() = default;
    // verb "open" (document, web address, program) or "explore" (folder).
    virtual int Execute(const QString &verb, const QString &target) = 0;
    // The program registered to open the document: SE_OK when there is one, SE_ERR_NOASSOC
    // when the file type has none, SE_ERR_FNF when the document is missing.
    virtual int FindExecutable(const QString &document) = 0;
    // A top-level window whose title is exactly this text exists.
    virtual bool FindWindowByTitle(const QString &title) = 0;
};

IDialogs &Dialogs();
void SetDialogs(IDialogs *dialogs); // not owned; null restores the console implementation
IShell &Shell();
void SetShell(IShell *shell); // not owned; null restores the default implementation
