/*
 * Finds the program's own path through /proc and splits paths into folder, base name and extension
 * by the last '/' and the last '.'. It also gives the per-user state folder.
 */
#include "app/ProgramPath.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

QString OwnProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator, so a length equal to the buffer size may mean a cut-off path
    // and is rejected.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return QString();
    return QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)));
}

QString FileFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("./") : path.left(slash + 1);
}

QString FileBaseName(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ChangeFileExt(const QString &path, const QString &ext)
{
    // Example: "/a/b.c/run" has no dot in its name, so ".ini" gives "/a/b.c/run.ini".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + FileBaseName(path) + ext;
}

QString UserStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    if (!state.endsWith(QLatin1Char('/')))
        state += QLatin1Char('/');
    return state;
}
