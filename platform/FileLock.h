#pragma once
// An advisory lock on a file that is changed by reading it, changing it and replacing it whole (the
// settings file, the registry store), so that two programs writing at once lose no change of each
// other. A write puts a new file in place, so a writer that waited for the lock checks that it still
// holds the file the path names, and else locks the new one. Readers need no lock: they always see a
// whole file. A lock that cannot be had within two seconds (a writer that hangs) is given up, so that no
// program freezes; the write then goes ahead unlocked.

#include <chrono>
#include <string>

class TFileWriteLock {
public:
    // Locks the file at path, creating it empty when it does not exist.
    explicit TFileWriteLock(const std::string& path);
    TFileWriteLock(const TFileWriteLock&) = delete;
    TFileWriteLock& operator=(const TFileWriteLock&) = delete;
    ~TFileWriteLock() { Release(); }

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
