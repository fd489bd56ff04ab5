#include "app/ThreadIni.h"

#include "app/utility.h"

#include <QByteArrayView>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value is read into a buffer of 2048 bytes: at most 2047 bytes of it are seen.
constexpr qsizetype MaxValueBytes = 2047;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView Trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool SameName(QByteArrayView inFile, const QString &wanted)
{
    return QString::fromUtf8(inFile).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Finds the value of a key, as it stands on its line after the '=' with blanks trimmed.
// Only the first section of a name is searched, and in it the first line of the key.
bool FindValue(const QByteArray &data, const QString &section, const QString &key,
               QByteArrayView &value)
{
    QByteArrayView rest(data);
    if (rest.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte order mark is no part of the first line
        rest = rest.sliced(3);
    bool inSection = false;
    while (!rest.isEmpty()) {
        const qsizetype newline = rest.indexOf('\n');
        const QByteArrayView line = Trimmed(newline < 0 ? rest : rest.first(newline));
        rest = newline < 0 ? QByteArrayView() : rest.sliced(newline + 1);

        if (line.startsWith('[')) {
            const qsizetype close = line.lastIndexOf(']');
            if (close > 0) {
                if (inSection)
                    return false; // the section of that name has ended without the key
                inSection = SameName(Trimmed(line.sliced(1, close - 1)), section);
                continue;
            }
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue; // neither a section nor a value: ignored
        if (SameName(Trimmed(line.first(equals)), key)) {
            value = Trimmed(line.sliced(equals + 1));
            return true;
        }
    }
    return false;
}

QString ValueText(QByteArrayView value)
{
    // One pair of the same quote enclosing the whole value is removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    if (value.size() > MaxValueBytes) {
        // Cut at the byte limit, but never inside a UTF-8 sequence: step back over at most the
        // one sequence that the limit splits. Bytes that form no sequence (a Latin-1 text)
        // are cut at the limit itself.
        qsizetype cut = MaxValueBytes;
        qsizetype lead = cut;
        while (lead > cut - 3 && lead > 0
               && (static_cast<unsigned char>(value[lead]) & 0xC0) == 0x80)
            --lead;
        const auto first = static_cast<unsigned char>(value[lead]);
        const qsizetype length = first >= 0xF0 && first <= 0xF4 ? 4
            : first >= 0xE0 && first <= 0xEF                    ? 3
            : first >= 0xC2 && first <= 0xDF                    ? 2
                                                                : 1;
        if (lead < cut && lead + length > cut)
            cut = lead;
        value = value.first(cut);
    }
    return QString::fromUtf8(value);
}

} // namespace

CIniFile::CIniFile(const QString &fileName) : fileName(fileName) { }

CIniFile::~CIniFile() = default;

QString CIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    // Edits are seen at once (Text reads the file again when it changed); nothing is ever
    // created.
    bool exists = false;
    const QByteArray text = Text(&exists);
    return exists ? ValueIn(text, section, key, def) : def;
}

QByteArray CIniFile::Text(bool *exists) const
{
    *exists = false;
    if (fileName.isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info { };
    std::lock_guard<std::mutex> guard(cacheLock);
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        cacheValid = false;
        return {};
    }
    const FileStamp stamp {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                           static_cast<int64_t>(info.st_size),
                           int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                           int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    if (cacheValid && stamp == cachedStamp) {
        *exists = true;
        return cached;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        cacheValid = false;
        return {};
    }
    cached = file.readAll();
    *exists = true;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    // A file changed within the last second may change again without its time moving on.
    cacheValid = nowNs - std::max(stamp.modifiedNs, stamp.changedNs) > 1000000000;
    cachedStamp = stamp;
    return cached;
}

QString CIniFile::ValueIn(const QByteArray &data, const QString &section, const QString &key,
                          const QString &def)
{
    QByteArrayView value;
    if (!FindValue(data, section, key, value))
        return def;
    return ValueText(value);
}

int CIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const QString text = ReadString(section, key, QString());
    int32_t value = 0;
    return TextToInt(text, value) ? value : def;
}

bool CIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

CThreadIni::CThreadIni(const QString &path, const QString &lockName)
    : fileName(path), lockName(lockName), hasLockName(!lockName.isEmpty()),
      file(std::make_unique<CIniFile>(path))
{
    if (hasLockName) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QStringLiteral("/tmp");
        QString name = lockName;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        const QByteArray lockPath
            = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
        lockFileFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
}

CThreadIni::~CThreadIni()
{
    if (lockFileFd >= 0)
        ::close(lockFileFd);
}

std::unique_ptr<CIniFile> CThreadIni::NewFile(const QString &path)
{
    return std::make_unique<CIniFile>(path);
}

void CThreadIni::SetFileName(const QString &path)
{
    if (path == fileName)
        return;
    IniLock guard(*this);
    file = NewFile(path);
    fileName = path;
}

CIniFile *CThreadIni::Lock()
{
    lock.lock();
    if (lockFileFd >= 0 && lockDepth++ == 0) {
        while (::flock(lockFileFd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    return file.get();
}

void CThreadIni::Unlock()
{
    if (lockFileFd >= 0 && --lockDepth == 0)
        ::flock(lockFileFd, LOCK_UN);
    lock.unlock();
}

QString CThreadIni::ReadString(const QString &section, const QString &key, const QString &def)
{
    IniLock file(*this);
    return file->ReadString(section, key, def);
}

QString CThreadIni::ReadString(const QString &section, const QString &key, const char *def)
{
    return ReadString(section, key, QString::fromUtf8(def));
}

bool CThreadIni::ReadBool(const QString &section, const QString &key, bool def)
{
    IniLock file(*this);
    return file->ReadBool(section, key, def);
}

int CThreadIni::ReadInteger(const QString &section, const QString &key, int def)
{
    IniLock file(*this);
    return file->ReadInteger(section, key, def);
}
