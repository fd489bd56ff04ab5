/*
 * Checks the INI reader and its thread-guarded wrapper. Tables show CIniFile's rules: how sections
 * and keys are found, how blanks and quotes are removed, which texts count as integers and flags,
 * and how long values are cut without splitting a UTF-8 character. CThreadIni is checked for
 * reading without creating files, for seeing edits, replacements and a new file name, for giving
 * up its lock when a read throws, for taking its lock again on the same thread, and for holding a
 * named lock that another open file description cannot take. Each test works in its own temporary
 * directory.
 */
#include "app/ThreadIni.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Replaces the file's whole content. The ASSERTs end only this helper, so after a failed write the
// calling test goes on and fails on the value instead.
void WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// Each test gets a fresh temporary directory and a fixed INI path inside it, where no file exists
// yet.
class IniTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("qrx-setup.ini")); }
    QTemporaryDir dir;
};

} // namespace

// Each case rewrites the file and opens a new reader, so no case sees another's content. Names
// match without regard to case, and the first key or section of a name wins. An inline ";" stays
// part of the value. One matching pair of quotes is removed after trimming. A "[T" line without
// its bracket opens no section, so K stays in S.
TEST_F(IniTest, SyntaxRules)
{
    struct Case {
        const char *what;
        QByteArray file;
        const char *section;
        const char *key;
        const char *expected; // the default is "DEF"
    } cases[] = {
        {"plain value", "[S]\nK=v\n", "S", "K", "v"},
        {"names ignore case", "[sEcTiOn]\nMyKey=v\n", "SECTION", "mykey", "v"},
        {"first occurrence wins", "[S]\nK=first\nk=second\n", "S", "K", "first"},
        {"blanks trimmed", "  [S]  \n \t K \t=  \t v w \t \n", "S", "K", "v w"},
        {"blanks inside brackets", "[ S ]\nK=v\n", "S", "K", "v"},
        {"double quotes removed", "[S]\nK=\"  v  \"\n", "S", "K", "  v  "},
        {"single quotes removed", "[S]\nK='v'\n", "S", "K", "v"},
        {"one pair only", "[S]\nK=\"\"v\"\"\n", "S", "K", "\"v\""},
        {"mixed quotes kept", "[S]\nK=\"v'\n", "S", "K", "\"v'"},
        {"lone quote kept", "[S]\nK=\"\n", "S", "K", "\""},
        {"quote at one end kept", "[S]\nK=\"v\n", "S", "K", "\"v"},
        {"present but empty", "[S]\nK=\n", "S", "K", ""},
        {"empty quotes", "[S]\nK=\"\"\n", "S", "K", ""},
        {"missing key", "[S]\nOther=v\n", "S", "K", "DEF"},
        {"missing section", "[T]\nK=v\n", "S", "K", "DEF"},
        {"key of another section", "[S]\nA=1\n[T]\nK=v\n", "S", "K", "DEF"},
        {"key before any section", "K=v\n[S]\nA=1\n", "S", "K", "DEF"},
        {"line without equals ignored", "[S]\nK\nK=v\n", "S", "K", "v"},
        {"value holds equals", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"comment stays in value", "[S]\nK=1 ; yes\n", "S", "K", "1 ; yes"},
        {"CR LF lines", "[S]\r\nA=1\r\nK=v\r\n", "S", "K", "v"},
        {"last line without newline", "[S]\nK=v", "S", "K", "v"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
        {"UTF-8 text",
         "[S]\nK=Gr\xC3\xBC\xC3\x9F"
         "e\n",
         "S", "K",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"only the first section of a name", "[S]\nA=1\n[T]\n[S]\nK=v\n", "S", "K", "DEF"},
        {"unclosed bracket is no section", "[S]\n[T\nK=v\n", "S", "K", "v"},
    };
    for (const Case &c : cases) {
        WriteFile(Path(), c.file);
        CIniFile ini(Path());
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("DEF")),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

// Decimal numbers and 0x or $ hex, each with an optional sign, are read; anything else gives the
// default 77. $FFFFFFFF gives -1 as its 32-bit pattern, but $100000000 needs 33 bits and
// 2147483648 is above INT32_MAX, so both fall back. Quotes are removed first, so a quoted 7 reads
// as 7.
TEST_F(IniTest, IntegersAndFlags)
{
    struct Case {
        const char *value;
        int expected; // default 77
    } cases[] = {
        {"10", 10},
        {"-5", -5},
        {"+6", 6},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 77},
        {"$100000000", 77},
        {"12abc", 77},
        {"", 77},
        {"yes", 77},
        {"1 ; yes", 77},
        {"0x", 77},
        {"$", 77},
        {"-", 77},
        {"\"7\"", 7},
        {"1.5", 77},
        {"0x1G", 77},
    };
    for (const Case &c : cases) {
        WriteFile(Path(), QByteArray("[S]\nK=") + c.value + "\n");
        CIniFile ini(Path());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 77), c.expected)
            << c.value;
    }
    // A flag is true when its value is a non-zero integer, so 0x1 is true. "yes" and "1 ;c" are
    // not numbers, so each gives back the default passed in.
    WriteFile(Path(), "[S]\nOne=1\nZero=0\nHex=0x1\nWord=yes\nComment=1 ;c\n");
    CIniFile ini(Path());
    const QString s = QStringLiteral("S");
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("One"), false));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("Zero"), true));
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("Hex"), false));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("Word"), false));
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("Word"), true));
    EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("Comment"), false));
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("Missing"), true));
}

// The 2047-byte limit applies after the quotes are removed. A UTF-8 sequence that would end past
// the limit is dropped whole: 2046 a's plus a two-byte é would need 2048 bytes, so only the a's
// remain. 2043 a's plus a four-byte character end exactly at 2047 and are kept.
TEST_F(IniTest, ValuesAreCutAt2047Bytes)
{
    const QByteArray a2047(2047, 'a');
    struct Case {
        const char *what;
        QByteArray value;
        QByteArray expected;
    } cases[] = {
        {"long value", QByteArray(3000, 'a'), a2047},
        {"exactly 2047", a2047, a2047},
        {"quotes removed before the cut", '"' + a2047 + 'b' + '"', a2047},
        // A two-byte character straddling the limit is left out whole.
        {"no broken character", QByteArray(2046, 'a') + "\xC3\xA9xyz", QByteArray(2046, 'a')},
        {"three bytes across the limit", QByteArray(2045, 'a') + "\xE2\x82\xACz",
         QByteArray(2045, 'a')},
        {"four bytes ending at the limit", QByteArray(2043, 'a') + "\xF0\x9F\x98\x80xyz",
         QByteArray(2043, 'a') + "\xF0\x9F\x98\x80"},
        {"four bytes across the limit", QByteArray(2044, 'a') + "\xF0\x9F\x98\x80",
         QByteArray(2044, 'a')},
        // Bytes that form no UTF-8 sequence (a Latin-1 file) are cut at the limit, not
        // walked back over.
        {"Latin-1 text", QByteArray(3000, '\xB0'), QByteArray(2047, '\xB0')},
        {"Latin-1 after a lead byte", QByteArray(2040, 'a') + QByteArray(100, '\xB0'),
         QByteArray(2040, 'a') + QByteArray(7, '\xB0')},
    };
    for (const Case &c : cases) {
        WriteFile(Path(), "[S]\nK=" + c.value + "\n");
        CIniFile ini(Path());
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

// A reader on an absent file answers each read with its default, in both the QString and the char*
// form. It neither creates the file nor leaves anything else in the directory.
TEST_F(IniTest, MissingFileGivesDefaultsAndCreatesNothing)
{
    CThreadIni ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 5), 5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true));
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(IniTest, ReadsSeeEditsAndBothDefaultForms)
{
    WriteFile(Path(), "[S]\nK=one\n");
    CThreadIni ini(Path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"), QStringLiteral("one"));
    WriteFile(Path(), "[S]\nK=two\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"), QStringLiteral("two"));
    // For a present key and for a missing one, a char* default decoded as UTF-8 must give the same
    // result as its QString form.
    for (const char *key : {"K", "Missing"}) {
        EXPECT_EQ(
            ini.ReadString(QStringLiteral("S"), QString::fromUtf8(key), "d\xC3\xA9"),
            ini.ReadString(QStringLiteral("S"), QString::fromUtf8(key), QStringLiteral("d\u00E9")));
    }
    // A file that had long been left alone is read once and kept; an edit of the same size is
    // still seen, and so is a file put in its place.
    WriteFile(Path(), "[S]\nK=old\n");
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"), QStringLiteral("old"));
    WriteFile(Path(), "[S]\nK=new\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"), QStringLiteral("new"));
    QFile::remove(Path());
    // Once the file is removed, the default comes back instead of the last content read.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"), QStringLiteral("x"));
    WriteFile(Path(), "[S]\nK=two\n");
    // Another file name takes effect at once; the same name changes nothing.
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    WriteFile(other, "[S]\nK=other\n");
    ini.SetFileName(other);
    EXPECT_EQ(ini.FileName(), other);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"),
              QStringLiteral("other"));
}

namespace {

// A file object whose string reads all throw, standing for a failed read.
class ThrowingFile : public CIniFile {
public:
    using CIniFile::CIniFile;
    QString ReadString(const QString &, const QString &, const QString &) const override
    {
        throw std::runtime_error("read failed");
    }
};

class ThrowingIni : public CThreadIni {
public:
    using CThreadIni::CThreadIni;

protected:
    // Makes CThreadIni build a throwing file object for each file name it is given.
    std::unique_ptr<CIniFile> NewFile(const QString &path) override
    {
        return std::make_unique<ThrowingFile>(path);
    }
};

// Takes and releases the reader's lock on another thread; true when that finished in time.
bool LockableFromOtherThread(CThreadIni &ini)
{
    // The thread holds ini by reference and is detached, so ini must outlive it. The 20-second
    // wait turns a lock that was never released into a failed check rather than a hung test.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread([&ini, done = std::move(done)]() mutable {
        ini.Lock();
        ini.Unlock();
        done.set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

} // namespace

TEST_F(IniTest, LockIsReleasedWhenAReadThrows)
{
    // A NewFile call made while CThreadIni's constructor runs would reach the base version, not
    // this override, so the reader is built without a name and given one afterwards.
    auto ini = std::make_unique<ThrowingIni>(QString());
    ini->SetFileName(Path()); // now on a throwing file object
    EXPECT_THROW(ini->ReadString(QStringLiteral("S"), QStringLiteral("K"), "d"),
                 std::runtime_error);
    // ReadBool and ReadInteger also end in the throwing ReadString, so all three read paths must
    // release the lock when an exception leaves them.
    EXPECT_THROW(ini->ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), std::runtime_error);
    EXPECT_THROW(ini->ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 1), std::runtime_error);
    const bool released = LockableFromOtherThread(*ini);
    EXPECT_TRUE(released);
    if (!released)
        (void)ini.release(); // the waiting thread still uses it
}

TEST_F(IniTest, LockNestsOnOneThread)
{
    WriteFile(Path(), "[S]\nK=v\n");
    CThreadIni ini(Path());
    {
        // IniLock holds the lock for its scope and reaches the file object through ->.
        IniLock outer(ini);
        IniLock inner(ini); // the same thread takes it again without blocking
        EXPECT_EQ(inner->ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()),
                  QStringLiteral("v"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), "x"),
                  QStringLiteral("v"));
    }
    // Both nested holds have ended, so the lock must now be free for another thread, which shows
    // each take was matched by a release.
    EXPECT_TRUE(LockableFromOtherThread(ini));
}

TEST_F(IniTest, NamedLockHoldsAcrossProcesses)
{
    // The process id in the name keeps test runs that happen at the same time from sharing a lock
    // file.
    const QString name = QStringLiteral("qrx-ini-test-%1").arg(::getpid());
    CThreadIni ini(Path(), name);
    EXPECT_TRUE(ini.HasLockName());
    EXPECT_EQ(ini.LockName(), name);
    // Building the reader with a name must create the lock file in the runtime directory, because
    // it is opened here without O_CREAT.
    const QString lockPath = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + u'/' + name + u".lock"_s;
    // Another open file description stands for another process.
    const int other = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0) << lockPath.toStdString();
    // Taken twice, the lock stays with this reader until both takes are released: a non-blocking
    // flock from the other description still fails after one Unlock and succeeds only after the
    // second.
    ini.Lock();
    ini.Lock();
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ini.Unlock();
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "still held once";
    ini.Unlock();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    QFile::remove(lockPath);
}
