#pragma once

#include <QString>
#include <QStringList>

// Installs the desktop implementations of the dialog and shell interfaces (app/Platform.h):
// Qt message boxes, save and print dialogs, xdg-open / gio for the shell, xdg-mime for file
// associations and the X11 client list for the lookup of a window by its title.
void InstallDesktopPlatform();

// Qt's own words (the Yes and No of a question, the save and print dialogs) in the desktop's
// language, from Qt's translations (Debian's qt6-translations-l10n); English where none is
// installed for it. True when a translation was loaded.
bool LoadQtTranslations();

class QObject;
struct CEngineEnv;

// The protocol engine's world in the program: the program's settings and log, the system's
// adapters, its messages in message boxes (through the dialog interface), and the target that
// receives its messages.
CEngineEnv ProgramEngineEnv(QObject *target);

class QPrinter;

// The print layout of IDialogs::PrintLines on a printer that is set up already (the desktop
// dialogs call it with the printer chosen in the print dialog); false when the printer cannot
// be painted on.
bool PrintLinesOn(QPrinter &printer, const QString &jobTitle, const QStringList &lines,
                  const QString &qrText = {});
// The same layout into a PDF file, without a dialog: for tests, which read the text back.
bool PrintLinesToPdf(const QString &path, const QString &jobTitle, const QStringList &lines,
                     const QString &qrText = {});
