#include "app/InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder for the lock: $XDG_RUNTIME_DIR, else a private folder of this user under /tmp,
// which must be a real folder owned by this user and closed to others.
QString RuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QFile::decodeName(runtime);
    const QByteArray folder = "/tmp/qrx-" + QByteArray::number(static_cast<qulonglong>(::getuid()));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 077) != 0)
        return QString();
    return QFile::decodeName(folder);
}

} // namespace

CInstanceLock::~CInstanceLock()
{
    Release();
}

QString CInstanceLock::LockPath(const QString &mutexName)
{
    const QString folder = RuntimeFolder();
    if (folder.isEmpty())
        return QString();
    QString name = mutexName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

CInstanceLock::Result CInstanceLock::Acquire(const QString &mutexName)
{
    Release();
    const QString path = LockPath(mutexName);
    if (path.isEmpty())
        return CreateFailed;
    // O_NOFOLLOW: a link planted under the lock's name is not followed.
    const int handle = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        return CreateFailed;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        return error == EWOULDBLOCK ? AlreadyRunning : CreateFailed;
    }
    fd = handle;
    return Acquired;
}

void CInstanceLock::Release()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
