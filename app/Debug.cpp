#include "app/Debug.h"

#include "app/ProgramPath.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CDebug DebugLog;

namespace {

// Set while the global log object is alive. DebugPrint may be reached from other static
// objects' constructors or destructors; before DebugLog is built or after it is gone the
// text only goes to the observer. A plain pointer is constant-initialised, so this holds
// even before any dynamic initialisation ran.
CDebug *liveGlobalLog = nullptr;

struct Observer {
    std::mutex lock;
    std::function<void(const QByteArray &)> function;
};
// Whether an observer is set: read without the lock on every line.
std::atomic<bool> observed {false};

Observer &observer()
{
    // Built on first use and never destroyed: static objects may still log while others are
    // torn down, whatever the order.
    static Observer *instance = new Observer;
    return *instance;
}

void Notify(const QByteArray &text)
{
    std::function<void(const QByteArray &)> function;
    {
        Observer &o = observer();
        std::lock_guard<std::mutex> guard(o.lock);
        function = o.function;
    }
    if (function)
        function(text);
}

// Opens an existing file for reading and writing and takes the exclusive lock that stands
// for "shared for reading only": a file another process holds counts as not openable.
int OpenHeld(const QByteArray &path, int extraFlags)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CDebug::CDebug()
{
    Open(OwnProgramPath());
    if (this == &DebugLog)
        liveGlobalLog = this;
}

CDebug::CDebug(const QString &programPath)
{
    Open(programPath);
}

CDebug::~CDebug()
{
    if (liveGlobalLog == this)
        liveGlobalLog = nullptr;
    Close();
}

void CDebug::Reopen(const QString &programPath)
{
    Close();
    Open(programPath);
}

void CDebug::Open(const QString &programPath)
{
    if (programPath.isEmpty())
        return;
    const QString stem = LogStem(programPath);
    prefix = QStringLiteral("<%1> ").arg(FileBaseName(programPath));
    logFileName = stem + QStringLiteral(".Log");

    // The log is off unless the user put the file there.
    struct stat st;
    if (::stat(QFile::encodeName(logFileName).constData(), &st) != 0)
        return;

    int handle = OpenHeld(QFile::encodeName(logFileName), 0);
    for (int i = 0; handle < 0 && i < 100; ++i) {
        logFileName = stem + QString::asprintf("_%03d.Log", i);
        handle = OpenHeld(QFile::encodeName(logFileName), O_CREAT | O_EXCL);
    }
    if (handle < 0)
        return;
    if (::lseek(handle, 0, SEEK_END) < 0) {
        ::close(handle);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(writeLock);
        fd = handle;
    }
    Write("\r\n", 2); // each run begins after an empty line
    Print("== START LOG ==");
}

QString CDebug::LogStem(const QString &programPath)
{
    // access() tells what this process may do, read-only mounts included: root may write
    // beside an installed program and so keeps the log there, as on a writable disc.
    const QString folder = FileFolder(programPath);
    const QString name = FileBaseName(programPath);
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return folder + name;
    return UserStateFolder() + name + QLatin1Char('/') + name;
}

void CDebug::Close()
{
    std::lock_guard<std::mutex> guard(writeLock);
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void CDebug::Write(const void *data, size_t length)
{
    std::lock_guard<std::mutex> guard(writeLock);
    if (fd < 0)
        return;
    // One write per line keeps lines of different threads apart; a failed or short write
    // is ignored, the log must never stop the program.
    ssize_t written;
    do
        written = ::write(fd, data, length);
    while (written < 0 && errno == EINTR);
}

void CDebug::Print(const QByteArray &text)
{
    if (this == liveGlobalLog)
        Notify(text);
    if (fd < 0)
        return;
    const QByteArray stamp = Stamp();
    QByteArray line;
    line.reserve(stamp.size() + text.size() + 2);
    line.append(stamp);
    line.append(text);
    line.append("\r\n", 2);
    Write(line.constData(), static_cast<size_t>(line.size()));
}

void CDebug::PrintBlock(const QByteArray &lines)
{
    if (this == liveGlobalLog && observed.load(std::memory_order_relaxed)) {
        for (const QByteArray &text : lines.split('\n'))
            Notify(text);
    }
    if (fd < 0)
        return;
    const QByteArray stamp = Stamp();
    QByteArray block;
    block.reserve(lines.size() + (lines.count('\n') + 1) * (stamp.size() + 2));
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = lines.indexOf('\n', start);
        block.append(stamp);
        block.append(lines.constData() + start, (end < 0 ? lines.size() : end) - start);
        block.append("\r\n", 2);
        if (end < 0)
            break;
        start = end + 1;
    }
    Write(block.constData(), static_cast<size_t>(block.size()));
}

QByteArray CDebug::Stamp()
{
    const unsigned long tid = static_cast<unsigned long>(::gettid());
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    ::localtime_r(&now.tv_sec, &local);
    char stamp[64];
    const int n
        = std::snprintf(stamp, sizeof stamp, "(%02d:%02d:%02d:%03d 0x%lX) ", local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000), tid);
    return QByteArray(stamp, n > 0 ? std::min<int>(n, sizeof stamp - 1) : 0);
}

void CDebug::DebugOut(const QByteArray &text)
{
    QByteArray line = prefix.toLocal8Bit() + text;
    if (!line.endsWith('\n'))
        line.append('\n');
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

bool DebugWanted()
{
    const CDebug *log = liveGlobalLog;
    return (log && log->IsOn()) || observed.load(std::memory_order_relaxed);
}

void DebugPrintBlock(const QByteArray &lines)
{
    if (!DebugWanted())
        return;
    if (CDebug *log = liveGlobalLog) {
        log->PrintBlock(lines);
    } else {
        for (const QByteArray &text : lines.split('\n'))
            Notify(text);
    }
}

QByteArray DebugFormat(const char *format, va_list args)
{
    QByteArray text;
    if (!format)
        return text;
    char small[256];
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        text = QByteArray(small, needed);
    } else if (needed > 0) {
        // No length limit: format again into a buffer of the size asked for.
        text.resize(needed);
        std::vsnprintf(text.data(), static_cast<size_t>(needed) + 1, format, again);
    }
    va_end(again);
    return text;
}

bool CDebug::Wanted() const
{
    return IsOn() || (this == liveGlobalLog && observed.load(std::memory_order_relaxed));
}

void LogPrint(CDebug *log, const char *format, ...)
{
    if (!log || !log->Wanted())
        return;
    va_list args;
    va_start(args, format);
    const QByteArray text = DebugFormat(format, args);
    va_end(args);
    log->Print(text);
}

void DebugPrint(const char *format, ...)
{
    if (!DebugWanted())
        return; // nobody would read the line: it is not even formatted
    va_list args;
    va_start(args, format);
    const QByteArray text = DebugFormat(format, args);
    va_end(args);
    if (CDebug *log = liveGlobalLog)
        log->Print(text);
    else
        Notify(text);
}

void SetDebugObserver(std::function<void(const QByteArray &text)> function)
{
    Observer &o = observer();
    std::lock_guard<std::mutex> guard(o.lock);
    o.function = std::move(function);
    observed.store(static_cast<bool>(o.function), std::memory_order_relaxed);
}
