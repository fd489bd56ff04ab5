#pragma once

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

// Reads one INI file in the profile-file format: [Section] lines, Key=Value lines, names
// matched without regard to case, the first occurrence of a key wins, blanks around a value
// trimmed and one pair of enclosing quotes removed, at most 2047 bytes of a value seen. A
// missing file, section or key gives the default; a present but empty value gives "".
// The file is read, never written or created.
class CIniFile {
public:
    explicit CIniFile(const QString &fileName);
    virtual ~CIniFile();

    const QString &FileName() const { return fileName; }
    virtual QString ReadString(const QString &section, const QString &key,
                               const QString &def) const;
    // An integer in decimal or hexadecimal ("0x" or "$" prefix); anything else gives def.
    virtual int ReadInteger(const QString &section, const QString &key, int def) const;
    // ReadInteger != 0.
    virtual bool ReadBool(const QString &section, const QString &key, bool def) const;
    // The value of a key in the text of an INI file, by the rules above.
    static QString ValueIn(const QByteArray &data, const QString &section, const QString &key,
                           const QString &def);

private:
    // The file's text, read again whenever the file may have changed.
    QByteArray Text(bool *exists) const;

    QString fileName;
    // The text last read and what the file looked like then: it is used again while the
    // file's identity, size and modification time stay the same, and only for a file that had
    // not been modified within the second before it was read (a change within the clock's
    // resolution could leave the time as it was).
    mutable std::mutex cacheLock;
    mutable QByteArray cached;
    mutable bool cacheValid = false;
    mutable struct FileStamp {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const FileStamp &) const = default;
    } cachedStamp;
};

// The INI file object behind a lock: every operation takes the lock, calls the file object
// and releases the lock, also when the call throws. A caller that reads several values in a
// row holds the lock itself (Lock/Unlock, or IniLock below) and uses the file object.
class CThreadIni {
public:
    // An empty lock name makes the lock private to this object.
    explicit CThreadIni(const QString &path, const QString &lockName = QString());
    virtual ~CThreadIni();

    virtual void SetFileName(const QString &path);
    virtual CIniFile *Lock();
    virtual void Unlock();
    virtual QString ReadString(const QString &section, const QString &key, const QString &def);
    virtual QString ReadString(const QString &section, const QString &key, const char *def);
    virtual bool ReadBool(const QString &section, const QString &key, bool def);
    virtual int ReadInteger(const QString &section, const QString &key, int def);

    const QString &FileName() const { return fileName; }
    const QString &LockName() const { return lockName; }
    bool HasLockName() const { return hasLockName; }

protected:
    // Makes the file object for a path (used by SetFileName; a subclass may supply its own).
    virtual std::unique_ptr<CIniFile> NewFile(const QString &path);

private:
    QString fileName;
    QString lockName;
    bool hasLockName = false;
    std::unique_ptr<CIniFile> file;
    QRecursiveMutex lock; // the same thread may take it again
    // A named lock is also held across processes: an flock on a file in the runtime folder,
    // taken by the outermost Lock of this process and released by its matching Unlock.
    int lockFileFd = -1;
    int lockDepth = 0;
};

// Holds the reader's lock for one scope and lends its file object.
class IniLock {
public:
    explicit IniLock(CThreadIni &ini) : owner(ini), file(ini.Lock()) { }
    ~IniLock() { owner.Unlock(); }
    IniLock(const IniLock &) = delete;
    IniLock &operator=(const IniLock &) = delete;
    CIniFile *operator->() const { return file; }
    CIniFile *get() const { return file; }

private:
    CThreadIni &owner;
    CIniFile *file;
};
