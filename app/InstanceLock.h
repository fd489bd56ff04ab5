#pragma once

#include <QString>

// The program's single-instance check: an exclusive, non-blocking flock on a file named after
// the mutex name in the user's runtime folder ($XDG_RUNTIME_DIR, or /tmp/qrx-<uid> when that
// is unset). The lock vanishes with the process, however it ends; the file stays behind.
class CInstanceLock {
public:
    enum Result {
        Acquired, // this process is the only one
        AlreadyRunning, // another process holds the lock
        CreateFailed, // the lock file could not be created or opened
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock &) = delete;
    CInstanceLock &operator=(const CInstanceLock &) = delete;

    Result Acquire(const QString &mutexName);
    // Lets the lock go (the file stays).
    void Release();
    bool Held() const { return fd >= 0; }

    // The lock file of a mutex name; characters that cannot be part of a file name ('/' and
    // NUL) become '_', and an empty name is "_".
    static QString LockPath(const QString &mutexName);

private:
    int fd = -1;
};
