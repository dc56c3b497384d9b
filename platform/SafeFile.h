#pragma once
// Safe replacement of a file: the new content goes into a temporary file in the target's directory
// (unnamed where the file system allows, so that a killed save leaves nothing behind; created 0600, so
// that nobody else can read it while it is written), is flushed and fsynced, takes the target's mode,
// owner, group, ACL and extended attributes, and is renamed over the target. The target is so at every
// moment either the complete old file or the complete new one.
// A symlink is followed to its target as the kernel follows links (fs.protected_symlinks): a link in a
// sticky world-writable directory that belongs neither to the saver nor to the directory's owner is
// not followed, and the save fails.
// Where a rename cannot keep what the file is (another owner or a group the saver may not give, an
// attribute that cannot be copied, several hard links), where the directory refuses the rename (sticky
// directory) or takes no new file, the target is written in place instead, and its old content is put
// back when that write fails. After a failure that is reported, no temporary file is left behind.

#include <stdexcept>
#include <string>
#include <string_view>

// Raised by SafeWriteFile; callers translate it into the error text of their own operation.
class ESafeWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void SafeWriteFile(const std::string& path, std::string_view data);
// Content that is made while it is written: Piece(i) is asked for i = 0 .. Count() - 1 in order and may
// wait until that piece is made. A piece stays valid until the save has ended and may be asked for
// again (a save that has to write in place writes the content a second time). An exception from Piece
// ends the save as a failed write does (the old file stays, no temporary file is left) and is passed
// on instead of ESafeWriteError.
class TSafeFilePieces {
public:
    virtual ~TSafeFilePieces() = default;
    virtual size_t Count() const = 0;
    virtual std::string_view Piece(size_t index) = 0;
};
void SafeWriteFile(const std::string& path, TSafeFilePieces& pieces);
