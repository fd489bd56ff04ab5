#include "app/Debug.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

QStringList Files(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

// "(hh:mm:ss:mmm 0xTID) text" and CR LF; the thread id has no leading zeros.
const QRegularExpression stampedLine(QStringLiteral(
    "^\\(([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d:\\d{3} 0x([1-9A-F][0-9A-F]*)\\) (.*)\\r$"));

// Splits a log into its physical lines (each still ending in CR).
QList<QByteArray> Lines(const QByteArray &log)
{
    QList<QByteArray> lines = log.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the log ends in a line break";
    lines.removeLast();
    return lines;
}

// Holds a file the way another process would: its own open file description with an flock.
class Holder {
public:
    explicit Holder(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~Holder() { ::close(fd); }

private:
    int fd;
};

class LogTest : public ::testing::Test {
protected:
    QString Program() const { return dir.filePath(QStringLiteral("qrx-setup")); }
    QString LogPath(const char *name = "qrx-setup.Log") const
    {
        return dir.filePath(QString::fromUtf8(name));
    }
    void TearDown() override
    {
        SetDebugObserver({});
        DebugLog.Reopen(QString()); // the global log off again
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LogTest, WithoutLogFileNothingIsWritten)
{
    DebugLog.Reopen(Program());
    DebugPrint("nothing %d", 1);
    EXPECT_FALSE(DebugLog.IsOn());
    EXPECT_TRUE(Files(dir).isEmpty());
    EXPECT_EQ(DebugLog.Prefix(), QStringLiteral("<qrx-setup> "));
}

TEST_F(LogTest, EmptyLogFileGetsStartLineAndOneLinePerPrint)
{
    Touch(LogPath());
    DebugLog.Reopen(Program());
    ASSERT_TRUE(DebugLog.IsOn());
    EXPECT_EQ(DebugLog.LogFileName(), LogPath());

    const std::string longText(5000, 'x');
    DebugPrint("FAIL another instance is running");
    DebugPrint("  LAN_IP=%X", 0xC0A80001u);
    DebugPrint("%s|%d", longText.c_str(), 7);
    DebugPrint("two\r\nlines");

    const QByteArray log = ReadAll(LogPath());
    ASSERT_TRUE(log.startsWith("\r\n")) << log.left(80).toStdString();
    const QList<QByteArray> lines = Lines(log.mid(2));
    const QStringList texts
        = {QStringLiteral("== START LOG =="), QStringLiteral("FAIL another instance is running"),
           QStringLiteral("  LAN_IP=C0A80001"),
           QString::fromStdString(longText) + QStringLiteral("|7"), QStringLiteral("two")};
    ASSERT_EQ(lines.size(), texts.size() + 1);
    const QString tid = QString::number(::gettid(), 16).toUpper();
    for (int i = 0; i < texts.size(); ++i) {
        const QRegularExpressionMatch m = stampedLine.match(QString::fromUtf8(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i].left(80).toStdString();
        EXPECT_EQ(m.captured(2), tid);
        EXPECT_EQ(m.captured(3), texts[i]);
    }
    // Only the first physical line of a text with a line break carries the stamp.
    EXPECT_EQ(lines.last(), QByteArray("lines\r"));
}

TEST_F(LogTest, EachRunAppends)
{
    Touch(LogPath());
    DebugLog.Reopen(Program());
    DebugPrint("first run");
    DebugLog.Reopen(Program());
    DebugPrint("second run");
    const QList<QByteArray> lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QByteArray("\r"));
    EXPECT_TRUE(lines[2].endsWith(") first run\r"));
    EXPECT_EQ(lines[3], QByteArray("\r"));
    EXPECT_TRUE(lines[4].endsWith(") == START LOG ==\r"));
    EXPECT_TRUE(lines[5].endsWith(") second run\r"));
}

TEST_F(LogTest, HeldLogGoesToFirstFreeNumberedFile)
{
    Touch(LogPath());
    Touch(LogPath("qrx-setup_000.Log")); // left from an earlier run
    const QByteArray before = "earlier\r\n";
    {
        QFile earlier(LogPath("qrx-setup_000.Log"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(before);
    }
    Holder other(LogPath());
    DebugLog.Reopen(Program());
    ASSERT_TRUE(DebugLog.IsOn());
    EXPECT_EQ(DebugLog.LogFileName(), LogPath("qrx-setup_001.Log"));
    DebugPrint("FAIL another instance is running");
    const QList<QByteArray> lines = Lines(ReadAll(LogPath("qrx-setup_001.Log")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(") == START LOG ==\r"));
    EXPECT_TRUE(lines[2].endsWith(") FAIL another instance is running\r"));
    EXPECT_EQ(ReadAll(LogPath()), QByteArray());
    EXPECT_EQ(ReadAll(LogPath("qrx-setup_000.Log")), before);

    // A log file with an extension in the program's name follows the same rule.
    CDebug withExtension(dir.filePath(QStringLiteral("qrx-setup.bin")));
    EXPECT_EQ(withExtension.LogFileName(), LogPath("qrx-setup_002.Log"));
}

TEST_F(LogTest, AllNumberedFilesTakenLeavesLogOff)
{
    Touch(LogPath());
    for (int i = 0; i < 100; ++i)
        Touch(dir.filePath(QString::asprintf("qrx-setup_%03d.Log", i)));
    Holder other(LogPath());
    DebugLog.Reopen(Program());
    EXPECT_FALSE(DebugLog.IsOn());
    DebugPrint("lost");
    EXPECT_EQ(Files(dir).size(), 101);
    EXPECT_EQ(ReadAll(LogPath()), QByteArray());
}

TEST_F(LogTest, UnwritableLogDoesNotStopTheProgram)
{
    // A log on a full device accepts nothing; every write fails and is ignored.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), LogPath()));
    DebugLog.Reopen(Program());
    EXPECT_TRUE(DebugLog.IsOn());
    for (int i = 0; i < 10; ++i)
        DebugPrint("line %d", i);
    // A log that cannot be positioned at its end (a pipe) leaves logging off.
    QFile::remove(LogPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(LogPath()).constData(), 0600), 0);
    DebugLog.Reopen(Program());
    EXPECT_FALSE(DebugLog.IsOn());
    DebugPrint("still running");
}

TEST_F(LogTest, ObserverSeesTextsWhetherOrNotLogging)
{
    QList<QByteArray> seen;
    SetDebugObserver([&seen](const QByteArray &text) { seen.append(text); });
    DebugLog.Reopen(Program());
    DebugPrint("off %s", "a");
    Touch(LogPath());
    DebugLog.Reopen(Program());
    DebugPrint("on %d", 2);
    SetDebugObserver({});
    DebugPrint("after");
    EXPECT_EQ(seen, (QList<QByteArray> {"off a", "== START LOG ==", "on 2"}));
}

TEST_F(LogTest, LinesOfThreadsDoNotInterleave)
{
    Touch(LogPath());
    DebugLog.Reopen(Program());
    constexpr int threads = 4;
    constexpr int perThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                DebugPrint("thread %d line %d %s", t, i, "padding-padding-padding-padding");
        });
    }
    for (std::thread &w : workers)
        w.join();
    const QList<QByteArray> lines = Lines(ReadAll(LogPath()).mid(2));
    ASSERT_EQ(lines.size(), 1 + threads * perThread);
    QSet<QString> tids;
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch m = stampedLine.match(QString::fromUtf8(line));
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        tids.insert(m.captured(2));
    }
    EXPECT_EQ(tids.size(), threads + 1);
}

namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class EnvGuard {
public:
    EnvGuard(const char *name, const QByteArray &value)
        : name(name), had(qEnvironmentVariableIsSet(name)), saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (had)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool had;
    QByteArray saved;
};

// A folder this process really cannot write. Root may write through any mode, so for root it
// becomes a read-only bind mount of itself in a mount namespace of this test's own; anyone
// else gets mode 0555. Why() says why it could not be made so (empty when it is).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : path(QFile::encodeName(folder))
    {
        if (::geteuid() != 0) {
            ::chmod(path.constData(), 0555);
        } else if (::unshare(CLONE_NEWNS) != 0
                   || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                   || ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            why = std::string("no private read-only mount: ") + std::strerror(errno);
            return;
        } else {
            mounted = true;
            if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                        nullptr)
                != 0) {
                why = std::string("remount read-only: ") + std::strerror(errno);
                return;
            }
        }
        if (::access(path.constData(), W_OK) == 0)
            why = "the folder is still writable";
    }
    ~ReadOnlyFolder()
    {
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
        else
            ::chmod(path.constData(), 0755);
    }
    const std::string &Why() const { return why; }

private:
    QByteArray path;
    bool mounted = false;
    std::string why;
};

class InstalledLogTest : public LogTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lib/qrx-setup")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("state/qrx-setup")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home")));
    }
    QString Installed() const { return dir.filePath(QStringLiteral("lib/qrx-setup/qrx-setup")); }
    QString State(const char *name = "qrx-setup.Log") const
    {
        return dir.filePath(QStringLiteral("state/qrx-setup/")) + QString::fromUtf8(name);
    }
    EnvGuard stateHome {"XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state")))};
    EnvGuard home {"HOME", QFile::encodeName(dir.filePath(QStringLiteral("home")))};
};

} // namespace

// A program that can write its folder (the disc) keeps switch and log beside it; a switch in
// the state folder means nothing to it.
TEST_F(InstalledLogTest, WritableFolderKeepsTheLogBesideTheProgram)
{
    Touch(State());
    DebugLog.Reopen(Installed());
    EXPECT_FALSE(DebugLog.IsOn());

    Touch(dir.filePath(QStringLiteral("lib/qrx-setup/qrx-setup.Log")));
    DebugLog.Reopen(Installed());
    ASSERT_TRUE(DebugLog.IsOn());
    EXPECT_EQ(DebugLog.LogFileName(), dir.filePath(QStringLiteral("lib/qrx-setup/qrx-setup.Log")));
    EXPECT_EQ(ReadAll(State()), QByteArray());
}

// A program whose folder cannot be written (installed by the package) takes the switch and
// writes the log in $XDG_STATE_HOME/qrx-setup, else in ~/.local/state/qrx-setup.
TEST_F(InstalledLogTest, ReadOnlyFolderKeepsSwitchAndLogInTheStateFolder)
{
    const QString beside = dir.filePath(QStringLiteral("lib/qrx-setup/qrx-setup.Log"));
    Touch(beside); // put there by root: not this user's switch any more
    ReadOnlyFolder readOnly(dir.filePath(QStringLiteral("lib/qrx-setup")));
    if (!readOnly.Why().empty())
        GTEST_SKIP() << readOnly.Why();

    // No switch in the state folder: off, and nothing is made there.
    DebugLog.Reopen(Installed());
    EXPECT_FALSE(DebugLog.IsOn());
    EXPECT_TRUE(
        QDir(dir.filePath(QStringLiteral("state/qrx-setup"))).entryList(QDir::Files).isEmpty());

    Touch(State());
    DebugLog.Reopen(Installed());
    ASSERT_TRUE(DebugLog.IsOn());
    EXPECT_EQ(DebugLog.LogFileName(), State());
    DebugPrint("installed run");
    const QList<QByteArray> lines = Lines(ReadAll(State()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(") == START LOG ==\r"));
    EXPECT_TRUE(lines[2].endsWith(") installed run\r"));
    EXPECT_EQ(ReadAll(beside), QByteArray());

    // A second copy while the first holds the log: the numbered file is in the state folder.
    {
        CDebug second(Installed());
        EXPECT_EQ(second.LogFileName(), State("qrx-setup_000.Log"));
        EXPECT_TRUE(second.IsOn());
    }

    // Without $XDG_STATE_HOME (or with a relative one, which does not count) the state folder
    // is ~/.local/state.
    for (const QByteArray &stateHome : {QByteArray(), QByteArray("relative/state")}) {
        EnvGuard unset("XDG_STATE_HOME", stateHome);
        if (stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        const QString inHome
            = dir.filePath(QStringLiteral("home/.local/state/qrx-setup/qrx-setup.Log"));
        DebugLog.Reopen(Installed());
        EXPECT_FALSE(DebugLog.IsOn()) << stateHome.constData();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home/.local/state/qrx-setup")));
        Touch(inHome);
        DebugLog.Reopen(Installed());
        EXPECT_EQ(DebugLog.LogFileName(), inHome) << stateHome.constData();
        EXPECT_TRUE(DebugLog.IsOn());
        DebugLog.Reopen(QString());
        QFile::remove(inHome);
    }
}
