#pragma once

#include <QString>

// The program file and its companions beside it (the INI file, the log, the default title).
// A file's extension is what follows the last dot of its name; a name without a dot has
// none, so its companions get the new extension appended.

// Full path of this process's executable; empty when the system does not tell it.
QString OwnProgramPath();
// The folder of a file path, ending in '/'.
QString FileFolder(const QString &path);
// The file name without folder and extension ("/disc/qrx-setup.bin" -> "qrx-setup").
QString FileBaseName(const QString &path);
// The path with its extension replaced by ext, which starts with a dot (".ini").
QString ChangeFileExt(const QString &path, const QString &ext);

// The user's folder for state that programs keep between runs: $XDG_STATE_HOME when it is an
// absolute path, else ~/.local/state. Ends in '/'.
QString UserStateFolder();
