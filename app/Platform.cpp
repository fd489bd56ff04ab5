/*
 * Holds the current dialog and shell implementations behind global accessors. They start as
 * console and null fallbacks that need no desktop, and SetDialogs and SetShell return to these
 * fallbacks when given null.
 */
#include "app/Platform.h"

#include <QStringList>
#include <cstdio>

namespace {

// Without a desktop, messages go to stderr and questions are answered No.
class ConsoleDialogs : public IDialogs {
public:
    int MessageBox(const QString &text, const QString &caption, MsgKind kind) override
    {
        const QByteArray line
            = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.constData());
        // Questions are answered No, so a run without a desktop does not agree to anything by
        // default.
        return kind == MsgKind::Question ? IDNO : IDOK;
    }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool PrintLines(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }
};

// Without a desktop nothing can be opened.
class NullShell : public IShell {
public:
    // Both results are 32 or below, so callers see a failure: a missing file, or no registered
    // program.
    int Execute(const QString &, const QString &) override { return SE_ERR_FNF; }
    int FindExecutable(const QString &) override { return SE_ERR_NOASSOC; }
    bool FindWindowByTitle(const QString &) override { return false; }
};

ConsoleDialogs consoleDialogs;
NullShell nullShell;
IDialogs *currentDialogs = &consoleDialogs;
IShell *currentShell = &nullShell;

} // namespace

IDialogs &Dialogs()
{
    return *currentDialogs;
}
void SetDialogs(IDialogs *dialogs)
{
    currentDialogs = dialogs ? dialogs : &consoleDialogs;
}
IShell &Shell()
{
    return *currentShell;
}
void SetShell(IShell *shell)
{
    currentShell = shell ? shell : &nullShell;
}
