#pragma once
// Safe replacement of a file: the new content goes into a temporary file in the target's directory,
// is flushed and fsynced, and is renamed over the target, so the target is at every moment either the
// complete old file or the complete new one. The target's permissions are kept and a symlink is
// followed to its target. Where no temporary file can be made but the target itself is writable, the
// target is written in place. After a failure that is reported, no temporary file is left behind.

#include <stdexcept>
#include <string>
#include <string_view>

// Raised by SafeWriteFile; callers translate it into the error text of their own operation.
class ESafeWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void SafeWriteFile(const std::string& path, std::string_view data);
