#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileWriteLock::TFileWriteLock(const std::string& path) : path(path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        if (!Open())
            return; // nothing to lock; the write itself reports what fails
        if (!Lock(deadline)) {
            Release();
            return;
        }
        if (HoldsTheNamedFile())
            return;
        Release();
    } while (std::chrono::steady_clock::now() < deadline);
}

void TFileWriteLock::RemoveIfCreated() {
    struct stat st {};
    if (fd >= 0 && created && HoldsTheNamedFile() && ::fstat(fd, &st) == 0 && st.st_size == 0)
        ::unlink(path.c_str());
}

bool TFileWriteLock::Open() {
    created = false;
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // a read-only file can be locked too
    return fd >= 0;
}

bool TFileWriteLock::Lock(std::chrono::steady_clock::time_point deadline) const {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(500);
    }
    return true;
}

bool TFileWriteLock::HoldsTheNamedFile() const {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void TFileWriteLock::Release() {
    if (fd >= 0)
        ::close(fd); // closing drops the lock
    fd = -1;
}
