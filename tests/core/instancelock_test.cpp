// The single-instance lock: one holder per mutex name, the lock gone with its process, and
// lock files that cannot be made.

#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Points XDG_RUNTIME_DIR at a fresh temporary folder for each test, so lock files land there and
// LockPath results can be compared with runtime.path(); TearDown puts the variable back exactly as
// it was.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops here, before the environment
        // is touched.
        ASSERT_TRUE(runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        // Kept apart from saved because qgetenv gives an empty array both for an unset and for an
        // empty variable, and TearDown must tell the two apart to restore either one.
        hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override
    {
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QTemporaryDir runtime;
    QByteArray saved;
    bool hadRuntime = false;
};

TEST_F(InstanceLockTest, OneHolderPerName)
{
    CInstanceLock first;
    // The lock file is expected directly in the runtime folder, named after the mutex name plus
    // ".lock".
    ASSERT_EQ(first.Acquire(u"QRX-502WB_Mutex"_s), CInstanceLock::Acquired);
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath(u"QRX-502WB_Mutex.lock"_s)));

    CInstanceLock second;
    // The refusal holds even inside one process, so a second object cannot take a name that
    // another object already holds.
    EXPECT_EQ(second.Acquire(u"QRX-502WB_Mutex"_s), CInstanceLock::AlreadyRunning);
    EXPECT_FALSE(second.Held());
    // Another ShortName gives another name: both may run.
    CInstanceLock other;
    EXPECT_EQ(other.Acquire(u"QRX-600_Mutex"_s), CInstanceLock::Acquired);

    // A refused Acquire leaves the object usable, and once the holder releases, the same object
    // can take the name.
    first.Release();
    EXPECT_EQ(second.Acquire(u"QRX-502WB_Mutex"_s), CInstanceLock::Acquired);
}

// The lock vanishes with the process that held it, however it ended.
TEST_F(InstanceLockTest, LockEndsWithProcess)
{
    // The two pipes order the processes: the child reports on ready once it has tried the lock,
    // then blocks on finish until the parent has checked that it is refused.
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstanceLock lock;
        // The child sends its result as one byte rather than asserting, so that the check runs in
        // the parent where the test records it.
        const char state = lock.Acquire(u"Shared_Mutex"_s) == CInstanceLock::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        char c;
        (void)!::read(finish[0], &c, 1);
        ::_exit(0); // no destructor runs
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    CInstanceLock mine;
    EXPECT_EQ(mine.Acquire(u"Shared_Mutex"_s), CInstanceLock::AlreadyRunning);
    (void)!::write(finish[1], "x", 1);
    int status = 0;
    // Reaping the child guarantees it has ended before the retry; since _exit skipped every
    // destructor, only the end of the process can have freed the lock.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(mine.Acquire(u"Shared_Mutex"_s), CInstanceLock::Acquired);
    for (int fd : {ready[0], ready[1], finish[0], finish[1]})
        ::close(fd);
}

TEST_F(InstanceLockTest, NameCannotLeaveTheFolder)
{
    // Each slash becomes an underscore, so even a name that climbs upward stays one file name
    // inside the runtime folder; dots are kept as they are.
    const QString path = CInstanceLock::LockPath(u"../../etc/x_Mutex"_s);
    EXPECT_EQ(path, runtime.path() + u"/.._.._etc_x_Mutex.lock"_s);
    // An empty name and ".." gain a leading underscore, giving "_" and "_..", so neither names the
    // folder itself or its parent.
    EXPECT_EQ(CInstanceLock::LockPath(u""_s), runtime.path() + u"/_.lock"_s);
    EXPECT_EQ(CInstanceLock::LockPath(u".."_s), runtime.path() + u"/_...lock"_s);
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire(u"a/b_Mutex"_s), CInstanceLock::Acquired);
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath(u"a_b_Mutex.lock"_s)));
}

TEST_F(InstanceLockTest, CannotCreate)
{
    // A link planted under the lock's name is not followed.
    ASSERT_TRUE(
        QFile::link(runtime.filePath(u"target"_s), runtime.filePath(u"Linked_Mutex.lock"_s)));
    CInstanceLock linked;
    EXPECT_EQ(linked.Acquire(u"Linked_Mutex"_s), CInstanceLock::CreateFailed);
    // The link's target must still not exist, showing that Acquire refused the link instead of
    // creating a file through it.
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(u"target"_s)));

    // A runtime folder that does not exist.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.filePath(u"missing"_s)));
    CInstanceLock missing;
    EXPECT_EQ(missing.Acquire(u"QRX-502WB_Mutex"_s), CInstanceLock::CreateFailed);
    EXPECT_FALSE(missing.Held());
}

// Without XDG_RUNTIME_DIR the lock lives in a private folder of the user under /tmp.
TEST_F(InstanceLockTest, FallbackFolder)
{
    qunsetenv("XDG_RUNTIME_DIR");
    // With no XDG_RUNTIME_DIR the folder is /tmp/qrx- followed by the numeric user id in decimal.
    const QString folder = QStringLiteral("/tmp/qrx-%1").arg(::getuid());
    EXPECT_EQ(CInstanceLock::LockPath(u"X_Mutex"_s), folder + u"/X_Mutex.lock"_s);
    struct stat st;
    // lstat, not stat, so a link planted in place of the folder would not pass as a directory.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    CInstanceLock lock;
    EXPECT_EQ(lock.Acquire(u"qrx-test-fallback_Mutex"_s), CInstanceLock::Acquired);
    lock.Release();
    // The fallback folder lies outside the temporary folder and survives the test, so the lock
    // file is removed by hand.
    QFile::remove(folder + u"/qrx-test-fallback_Mutex.lock"_s);
}

} // namespace
