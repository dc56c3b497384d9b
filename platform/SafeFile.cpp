#include "platform/SafeFile.h"

#include "platform/SafeFileTesting.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <random>
#include <span>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// What made the content's maker fail during this thread's save, passed on in place of the error.
thread_local std::exception_ptr pieceFailure;

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    if (pieceFailure)
        std::rethrow_exception(std::exchange(pieceFailure, nullptr));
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

// The kernel's fs.protected_symlinks rule, applied whatever the setting: in a sticky world-writable
// directory (/tmp) another user may plant a link to a file of ours; such a link is followed only when
// it belongs to the saver or to the directory's owner.
void RefuseForeignLink(const std::string& link, const struct stat& linkStat) {
    struct stat dirStat;
    if (::stat(DirectoryOf(link).c_str(), &dirStat) != 0)
        Fail("cannot examine", DirectoryOf(link), errno);
    const bool shared = (dirStat.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != dirStat.st_uid)
        Fail("not following another user's link", link, EACCES);
}

// Follows a chain of symlinks to the file they finally name, which need not exist yet (a dangling
// link gets its target created). Directory links along the way need no resolving: the kernel follows
// them, by its own rule, when the file is opened and renamed through them.
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        RefuseForeignLink(target, st);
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

using TPieces = TSafeFilePieces&;

// Pieces that are all there from the start.
class TFixedPieces : public TSafeFilePieces {
public:
    explicit TFixedPieces(std::span<const std::string_view> pieces) : pieces(pieces) {}
    size_t Count() const override { return pieces.size(); }
    std::string_view Piece(size_t index) override { return pieces[index]; }

private:
    std::span<const std::string_view> pieces;
};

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

// A piece that cannot be made fails the write; its exception is kept for Fail.
int WriteAll(int fd, TPieces pieces, size_t* size = nullptr) {
    for (size_t i = 0; i < pieces.Count(); ++i) {
        std::string_view piece;
        try {
            piece = pieces.Piece(i);
        } catch (...) {
            pieceFailure = std::current_exception();
            return ECANCELED;
        }
        if (const int error = WriteAll(fd, piece))
            return error;
        if (size)
            *size += piece.size();
    }
    return 0;
}

std::string RandomName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Keep the name below NAME_MAX even for a long target name.
    std::string name = DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, 200) + ".";
    for (int i = 0; i < 8; ++i)
        name += digits[random() % (sizeof digits - 1)];
    return name + ".tmp";
}

// The file the new content is written to before it replaces the target.
struct TTemporary {
    int fd = -1;
    std::string name; // empty while the file has no name
};

// Creates the temporary file: unnamed where the file system allows it, so that a save killed before
// the rename leaves nothing behind; else under a unique hidden name beside the target.
bool CreateTemporary(const std::string& target, mode_t mode, TTemporary& temp, int& error) {
    if (!testOps.open) {
        temp.fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (temp.fd >= 0)
            return true;
    }
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temp.name = RandomName(target);
        temp.fd = DoOpen(temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temp.fd >= 0)
            return true;
        error = errno;
    }
    temp.name.clear();
    return false;
}

// Gives an unnamed temporary file a name, just before it is renamed over the target.
int NameTemporary(const std::string& target, TTemporary& temp) {
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temp.name = RandomName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(temp.fd, "", AT_FDCWD, temp.name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        error = errno;
    }
    temp.name.clear();
    return error;
}

void Discard(TTemporary& temp) {
    if (temp.fd >= 0)
        ::close(temp.fd);
    temp.fd = -1;
    if (!temp.name.empty())
        ::unlink(temp.name.c_str());
    temp.name.clear();
}

struct TAttribute {
    std::string name;
    std::string value;
};

// The names of a file's extended attributes (the ACL among them), read through a path or an fd.
template <class List> bool AttributeNames(List list, std::vector<std::string>& names) {
    names.clear();
    std::string buffer;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP; // a file system without attributes: there are none to keep
        buffer.resize(static_cast<size_t>(size));
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0)
            return false;
        buffer.resize(static_cast<size_t>(got));
        for (size_t at = 0; at < buffer.size();) {
            const size_t end = buffer.find('\0', at);
            names.push_back(buffer.substr(at, end - at));
            at = end == std::string::npos ? buffer.size() : end + 1;
        }
        return true;
    }
    return false;
}

// Every extended attribute of the target; false when they cannot all be read.
bool ReadAttributes(const std::string& path, std::vector<TAttribute>& attributes) {
    attributes.clear();
    std::vector<std::string> names;
    if (!AttributeNames([&](char* list, size_t size) { return ::listxattr(path.c_str(), list, size); },
                        names))
        return false;
    for (const auto& name : names) {
        TAttribute attribute{name, {}};
        bool done = false;
        for (int attempt = 0; attempt < 10 && !done; ++attempt) {
            const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA)
                break; // removed meanwhile
            if (size < 0)
                return false;
            attribute.value.resize(static_cast<size_t>(size));
            const ssize_t got =
                ::getxattr(path.c_str(), name.c_str(), attribute.value.data(), attribute.value.size());
            if (got < 0 && errno == ERANGE)
                continue;
            if (got < 0)
                return false;
            attribute.value.resize(static_cast<size_t>(got));
            attributes.push_back(std::move(attribute));
            done = true;
        }
        if (!done && errno != ENODATA)
            return false;
    }
    return true;
}

// Gives the temporary file exactly the target's attributes: those it inherited (a default ACL of the
// directory) and the target lacks go, the target's are copied. False when one cannot be set.
bool CopyAttributes(int fd, const std::vector<TAttribute>& attributes) {
    std::vector<std::string> present;
    if (!AttributeNames([fd](char* list, size_t size) { return ::flistxattr(fd, list, size); }, present))
        return false;
    for (const auto& name : present) {
        bool kept = false;
        for (const auto& attribute : attributes)
            kept = kept || attribute.name == name;
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    }
    for (const auto& attribute : attributes) {
        if (::fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Makes the temporary file what the target is: owner and group, attributes, mode. False when something
// cannot be kept this way (the caller then writes in place); an error that must end the save throws.
bool TakeOverWhatTheFileIs(TTemporary& temp, const std::string& target, const struct stat& targetStat) {
    struct stat tempStat;
    if (::fstat(temp.fd, &tempStat) != 0)
        return false;
    // The group alone first: a member of the file's group may give it, where only root may give the
    // owner. Changing either clears set-id bits, which the fchmod below restores.
    if (tempStat.st_gid != targetStat.st_gid &&
        ::fchown(temp.fd, static_cast<uid_t>(-1), targetStat.st_gid) != 0)
        return false;
    if (tempStat.st_uid != targetStat.st_uid &&
        ::fchown(temp.fd, targetStat.st_uid, static_cast<gid_t>(-1)) != 0)
        return false;
    std::vector<TAttribute> attributes;
    if (!ReadAttributes(target, attributes) || !CopyAttributes(temp.fd, attributes))
        return false;
    const mode_t wanted = targetStat.st_mode & 07777;
    if (::fchmod(temp.fd, wanted) != 0) {
        // Some file systems (FAT) fix the mode; that is fine unless it would widen access.
        if (::fstat(temp.fd, &tempStat) != 0 || ((tempStat.st_mode & 07777) & ~wanted) != 0)
            return false;
    }
    return true;
}

// Overwrites the target itself. Its old content is kept in memory and written back if the new
// content cannot be written completely.
void WriteInPlace(const std::string& target, TPieces data) {
    const int fd = DoOpen(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        Fail("cannot open", target, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail("not a regular file:", target, EINVAL);
    }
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
    auto writeFromStart = [fd](TPieces bytes) {
        if (::lseek(fd, 0, SEEK_SET) < 0)
            return errno;
        size_t size = 0;
        if (const int error = WriteAll(fd, bytes, &size))
            return error;
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
            return errno;
        return DoFsync(fd) != 0 ? errno : 0;
    };
    if (const int error = writeFromStart(data)) {
        const std::string_view oldPiece(old);
        TFixedPieces oldContent({&oldPiece, 1});
        const std::exception_ptr failure = std::exchange(pieceFailure, nullptr);
        writeFromStart(oldContent);
        pieceFailure = failure;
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

enum class TReplaced { Done, InPlace };

// Writes a temporary file and renames it over the target. InPlace: the rename could not keep what the
// target is or was refused; nothing was changed and no temporary file is left.
TReplaced ReplaceByRename(const std::string& target, const struct stat* targetStat, TPieces data) {
    TTemporary temp;
    int error = 0;
    // A new file gets the mode every new file of the user gets (umask, default ACL); a replacement
    // starts private and is widened to the target's mode once it is the target's in every other way.
    if (!CreateTemporary(target, targetStat ? 0600 : 0666, temp, error)) {
        if (targetStat)
            return TReplaced::InPlace;
        Fail("cannot create a file beside", target, error);
    }
    auto failAndDiscard = [&](const char* what, int failure) {
        const std::string name = temp.name.empty() ? target : temp.name;
        Discard(temp);
        Fail(what, name, failure);
    };
    if (const int failure = WriteAll(temp.fd, data))
        failAndDiscard("cannot write", failure);
    if (targetStat && !TakeOverWhatTheFileIs(temp, target, *targetStat)) {
        Discard(temp);
        return TReplaced::InPlace;
    }
    if (DoFsync(temp.fd) != 0)
        failAndDiscard("cannot sync", errno);
    if (temp.name.empty()) {
        if (const int failure = NameTemporary(target, temp)) {
            Discard(temp);
            if (targetStat)
                return TReplaced::InPlace;
            Fail("cannot create a file beside", target, failure);
        }
    }
    // The rename follows the naming at once: only between the two can a killed save leave a file.
    if (DoRename(temp.name.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        Discard(temp);
        // A sticky directory lets a user write another user's file but not rename over it.
        if (targetStat && (failure == EPERM || failure == EACCES))
            return TReplaced::InPlace;
        Fail("cannot replace", target, failure);
    }
    // Written and synced already; a failing close cannot lose the content any more.
    ::close(temp.fd);
    temp.fd = -1;
    SyncDirectory(DirectoryOf(target));
    return TReplaced::Done;
}

} // namespace

void SetSafeFileOps(const TSafeFileOps& ops) {
    testOps = ops;
}
void ResetSafeFileOps() {
    testOps = TSafeFileOps{};
}

void SafeWriteFile(const std::string& path, std::string_view data) {
    TFixedPieces pieces({&data, 1});
    SafeWriteFile(path, pieces);
}

void SafeWriteFile(const std::string& path, TSafeFilePieces& data) {
    pieceFailure = nullptr;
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
    if (exists && ::access(target.c_str(), W_OK) != 0)
        Fail("no permission to write", target, errno);

    // Every name of a file with several links must see the new content.
    if (exists && targetStat.st_nlink > 1) {
        WriteInPlace(target, data);
        return;
    }
    if (ReplaceByRename(target, exists ? &targetStat : nullptr, data) == TReplaced::InPlace)
        WriteInPlace(target, data);
}
