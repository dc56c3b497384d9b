#include "platform/SafeFile.h"

#include "platform/SafeFileTesting.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TSafeFileOps testOps;

ssize_t DoWrite(int fd, const void* buffer, size_t count) {
    return testOps.write ? testOps.write(fd, buffer, count) : ::write(fd, buffer, count);
}
int DoFsync(int fd) {
    return testOps.fsync ? testOps.fsync(fd) : ::fsync(fd);
}
int DoRename(const char* from, const char* to) {
    return testOps.rename ? testOps.rename(from, to) : ::rename(from, to);
}
int DoOpen(const char* path, int flags, mode_t mode) {
    return testOps.open ? testOps.open(path, flags, mode) : ::open(path, flags, mode);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw ESafeWriteError(what + " " + path + ": " + std::strerror(error));
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symlinks to the file they finally name, which need not exist yet (a dangling
// link gets its target created). Directory links along the way need no resolving: renaming inside
// the link's directory through them works.
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            Fail("cannot read link", target, errno);
        link.resize(static_cast<size_t>(length));
        if (link.empty() || link[0] != '/')
            link = DirectoryOf(target) + "/" + link;
        target = link;
    }
    Fail("too many links at", path, ELOOP);
}

// Writes all of data, resuming after short writes and interrupts.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = DoWrite(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Creates a new file with a unique name beside the target; 0666 lets the umask (and a default ACL)
// decide the mode of a new file, as for any file the user creates.
int CreateTemporary(const std::string& target, std::string& tempName) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Keep the name below NAME_MAX even for a long target name.
    const std::string prefix = DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, 200) + ".";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        tempName = prefix;
        for (int i = 0; i < 8; ++i)
            tempName += digits[random() % (sizeof digits - 1)];
        tempName += ".tmp";
        const int fd = DoOpen(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        error = errno;
    }
    errno = error;
    return -1;
}

// Fallback when the directory takes no new file: overwrite the target itself. Its old content is
// kept in memory and written back if the new content cannot be written completely.
void WriteInPlace(const std::string& target, std::string_view data) {
    const int fd = DoOpen(target.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        Fail("cannot open", target, errno);
    std::string old;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            Fail("cannot read", target, error);
        }
        if (got == 0)
            break;
        old.append(buffer, static_cast<size_t>(got));
    }
    auto writeFromStart = [fd](std::string_view bytes) {
        if (::lseek(fd, 0, SEEK_SET) < 0)
            return errno;
        if (const int error = WriteAll(fd, bytes))
            return error;
        if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            return errno;
        return DoFsync(fd) != 0 ? errno : 0;
    };
    if (const int error = writeFromStart(data)) {
        writeFromStart(old);
        ::close(fd);
        Fail("cannot write", target, error);
    }
    if (::close(fd) != 0)
        Fail("cannot close", target, errno);
}

// Makes the rename durable. File systems that cannot sync a directory say EINVAL; that is no failure.
void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // a directory we may write but not read; the rename itself has been done
    const int result = DoFsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS)
        Fail("cannot sync directory", directory, error);
}

} // namespace

void SetSafeFileOps(const TSafeFileOps& ops) {
    testOps = ops;
}
void ResetSafeFileOps() {
    testOps = TSafeFileOps{};
}

void SafeWriteFile(const std::string& path, std::string_view data) {
    if (path.empty())
        Fail("cannot write", "''", ENOENT);
    const std::string target = FinalTarget(path);

    struct stat targetStat;
    const bool exists = ::stat(target.c_str(), &targetStat) == 0;
    if (!exists && errno != ENOENT)
        Fail("cannot examine", target, errno);
    // Renaming over a directory, a device or a pipe would replace the node, not write to it.
    if (exists && !S_ISREG(targetStat.st_mode))
        Fail("not a regular file:", target, EINVAL);

    // The rename would replace a file we may not write; it stays protected as it would be in place.
    const bool writable = exists && ::access(target.c_str(), W_OK) == 0;
    if (exists && !writable)
        Fail("no permission to write", target, errno);

    std::string tempName;
    const int fd = CreateTemporary(target, tempName);
    if (fd < 0) {
        const int error = errno;
        if (writable) {
            WriteInPlace(target, data);
            return;
        }
        Fail("cannot create a file beside", target, error);
    }

    auto failAndRemove = [&](const char* what, int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        Fail(what, tempName, error);
    };

    if (exists) {
        const mode_t wanted = targetStat.st_mode & 07777;
        // Owner first: changing it clears set-id bits that fchmod then restores. Only root may, and
        // a file that keeps our ownership is still the user's file, so a refusal is no failure.
        if (::fchown(fd, targetStat.st_uid, targetStat.st_gid) != 0 && errno != EPERM)
            failAndRemove("cannot set owner of", errno);
        if (::fchmod(fd, wanted) != 0) {
            // Some file systems (FAT) fix the mode; that is fine unless it would widen access.
            const int error = errno;
            struct stat tempStat;
            if (::fstat(fd, &tempStat) != 0 || ((tempStat.st_mode & 07777) & ~wanted) != 0)
                failAndRemove("cannot set mode of", error);
        }
    }
    if (const int error = WriteAll(fd, data))
        failAndRemove("cannot write", error);
    if (DoFsync(fd) != 0)
        failAndRemove("cannot sync", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        Fail("cannot close", tempName, error);
    }
    if (DoRename(tempName.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        Fail("cannot replace", target, error);
    }
    SyncDirectory(DirectoryOf(target));
}
