#pragma once
// An advisory lock on a file that is changed by reading it, changing it and replacing it whole (the
// settings file, the registry store), so that two programs writing at once lose no change of each
// other. A write puts a new file in place, so a writer that waited for the lock checks that it still
// holds the file the path names, and else locks the new one. Readers need no lock: they always see a
// whole file. The lock is waited for in the kernel's queue (a blocking flock), so no writer starves
// while others keep taking it; only a lock that cannot be had within a generous time (a writer that
// hangs) is given up, and then the caller must not write: Locked() says so.

#include <chrono>
#include <string>

class TFileWriteLock {
public:
    // Locks the file at path, creating it empty when it does not exist, waiting at most Timeout().
    // Only a regular file is locked: a pipe or a device in its place is never waited for nor written.
    explicit TFileWriteLock(const std::string& path);
    TFileWriteLock(const std::string& path, std::chrono::milliseconds timeout);
    TFileWriteLock(const TFileWriteLock&) = delete;
    TFileWriteLock& operator=(const TFileWriteLock&) = delete;
    ~TFileWriteLock() { Release(); }

    // True when the lock is held on the file the path names.
    bool Locked() const { return fd >= 0; }

    // How long a writer waits for the lock: 30 s; a test may shorten it (zero or less: the default).
    static std::chrono::milliseconds Timeout();
    static void SetTimeout(std::chrono::milliseconds timeout);

    // After a failed write: a file that only the lock created goes again.
    void RemoveIfCreated();

private:
    bool Open();
    bool Lock(std::chrono::steady_clock::time_point deadline) const;
    bool HoldsTheNamedFile() const;
    void Release();

    std::string path;
    int fd = -1;
    bool created = false;
};
