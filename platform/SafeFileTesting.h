#pragma once
// Test seam of SafeWriteFile: lets a test make a system call fail at a chosen point, to check that
// the old file survives and no temporary file stays behind. Not for production code.

#include <sys/types.h>

#include <cstddef>

// The system calls SafeWriteFile makes through this table. A null entry means the real call.
// While an open hook is installed, temporary files are always made by name (O_CREAT), so that the
// hook sees and may refuse every new file; the unnamed way (O_TMPFILE) is then passed over.
struct TSafeFileOps {
    int (*open)(const char* path, int flags, mode_t mode) = nullptr;
    ssize_t (*write)(int fd, const void* buffer, size_t count) = nullptr;
    int (*fsync)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};

// Installs the table (a copy is kept); ResetSafeFileOps goes back to the real calls.
void SetSafeFileOps(const TSafeFileOps& ops);
void ResetSafeFileOps();
