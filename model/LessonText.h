#pragma once
// The text of a lesson file held whole, and what one pass over it finds: the lesson names and the
// byte ranges of the entry lines. Lessons build their entries from these ranges only when asked, so
// that opening a file costs little more than reading it. Also the blocks the built entries live in.

#include "platform/TextEncoding.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TLessons;
class TVocabulary;

namespace LessonText {

// For a program about to end: takes the collection's lessons over and never releases them, so that
// their memory goes back with the process at once instead of a million entries one by one.
void LeaveToExit(TLessons& lessons);

// Builds the entries of the lessons not yet built, several lessons at once on all cores when there are
// many entries: for the windows that take many lessons at a time (a quiz over all lessons).
void BuildEntries(const std::vector<const TVocabulary*>& lessons);

// What into.Merge(*lesson) does for each lesson in turn, with the lessons not yet built built on all
// cores, and each lesson's entries copied into their places by the worker that built them, while they
// are still in its cache. Throws what building throws, with into unchanged.
void MergeEntries(TVocabulary& into, const std::vector<const TVocabulary*>& lessons);

// A file's bytes in one anonymous mapping (huge pages advised), released as a whole.
class TTextBlock {
public:
    // Throws EFOpenError(fileName) when the file cannot be opened or read.
    static std::unique_ptr<TTextBlock> Read(const std::string& fileName);
    static std::unique_ptr<TTextBlock> Copy(std::string_view bytes);
    // A block of size bytes to be written through MutableData.
    static std::unique_ptr<TTextBlock> Allocate(size_t size);
    TTextBlock(const TTextBlock&) = delete;
    TTextBlock& operator=(const TTextBlock&) = delete;
    ~TTextBlock();

    const char* Data() const { return data; }
    char* MutableData() { return data; }
    // For a block written piece by piece: room for at least wanted bytes (those within the size are
    // kept, MutableData may move), and the size within that room.
    void Reserve(size_t wanted);
    size_t Capacity() const { return mapped > 64 ? mapped - 64 : 0; }
    void Resize(size_t newSize) { size = newSize; }
    size_t Size() const { return size; }

private:
    TTextBlock() = default;

    char* data = nullptr;
    size_t size = 0;
    size_t mapped = 0; // bytes mapped from data on
    void* mapping = nullptr;
    size_t mappingSize = 0;
};

// The entry lines of a file: where each begins, how long it is, and whether its entry writes back
// exactly these bytes followed by CR LF; eight bytes a line.
class TLineTable {
public:
    void Reserve(size_t count) { spans.reserve(count); }
    void Add(uint64_t begin, uint64_t size, bool verbatim);
    // For a table filled out of order (by several threads, each its own lines): count lines, each
    // then set once. Set takes lines shorter than kLongLine only.
    static constexpr uint64_t kLongLine = (uint64_t(1) << 23) - 1;
    void Resize(size_t count) { spans.resize(count); }
    void Set(size_t index, uint64_t begin, uint64_t size, bool verbatim) {
        spans[index] = begin << 24 | uint64_t(verbatim) << 23 | size;
    }
    size_t Count() const { return spans.size(); }
    uint64_t Begin(size_t index) const { return spans[index] >> 24; }
    uint64_t Size(size_t index) const {
        const uint64_t size = spans[index] & kSizeMask;
        return size != kSizeMask ? size : LongSize(index);
    }
    bool Verbatim(size_t index) const { return (spans[index] >> 23) & 1; }
    // The line among first..last-1 that holds the byte at offset (which lies in one of them).
    size_t Find(size_t first, size_t last, uint64_t offset) const;

private:
    static constexpr uint64_t kSizeMask = kLongLine;
    uint64_t LongSize(size_t index) const;

    std::vector<uint64_t> spans;
    std::vector<std::pair<size_t, uint64_t>> longSizes; // lines of 8 MiB and more, by index
};

struct TScannedLesson {
    std::string name;
    size_t firstLine = 0; // index into TScan::lines
    size_t lineCount = 0;
    bool verbatim = true; // every entry line verbatim: the block saves as one copy
    uint64_t begin = 0;   // the entry lines with their line ends, when verbatim
    uint64_t end = 0;
};

struct TScan {
    TEncoding encoding = TEncoding::Windows1252;
    TLineTable lines;
    std::vector<TScannedLesson> lessons;
    // The text is exactly what saving these lessons writes (mark, CR LF, one empty line between
    // blocks, every entry line in the form it is written).
    bool verbatim = true;
};

// Splits the text by the reading rules of lesson files (CR LF, LF, CR end a line; NUL ends the text;
// a leading UTF-8 byte order mark sets the encoding) in one vectorised pass. Throws std::length_error
// for a text of 1 TiB or more.
TScan Scan(const char* data, size_t size);

// The text of a lesson file that a program made rather than read, with what a scan of it would find
// (its maker knows that while writing it): a collection is made from it without the scan.
struct TMadeText {
    std::unique_ptr<TTextBlock> text;
    TScan scan;
};

// True when the entry written from this line gives the same bytes (a caret, and no empty meaning).
bool IsVerbatimLine(const char* data, size_t size);

// A block of memory that entries are placed in one after another; it is freed as a whole once the
// last entry in it is gone, so releasing a large collection leaves no scattered chunks behind.
class TEntryBlock {
public:
    static TEntryBlock* Create();
    // Memory for one object, or nullptr when the block is full.
    void* Take(size_t bytes, size_t align);
    bool Owns(const void* p) const { return p >= static_cast<const void*>(this) && p < end; }
    size_t Left() const { return static_cast<size_t>(end - next); }
    void Hold() { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release();

private:
    TEntryBlock() = default;
    std::atomic<size_t> refs{1};
    char* next = nullptr;
    char* end = nullptr;
};

// Allocator for std::allocate_shared that takes memory from an entry block and keeps the block alive.
template <class T> class TBlockAllocator {
public:
    using value_type = T;
    explicit TBlockAllocator(TEntryBlock* block) : block(block) {}
    template <class U> TBlockAllocator(const TBlockAllocator<U>& other) : block(other.block) {}

    T* allocate(size_t n) {
        if (void* p = block->Take(n * sizeof(T), alignof(T))) {
            block->Hold();
            return static_cast<T*>(p);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) {
        if (block->Owns(p))
            block->Release();
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const TBlockAllocator<U>& other) const { return block == other.block; }
    template <class U> bool operator!=(const TBlockAllocator<U>& other) const { return block != other.block; }

    TEntryBlock* block;
};

// The block new entries go into; starts a fresh one when the current has too little room left.
class TEntryArena {
public:
    TEntryArena() = default;
    TEntryArena(const TEntryArena&) = delete;
    TEntryArena& operator=(const TEntryArena&) = delete;
    ~TEntryArena() {
        if (current)
            current->Release();
    }
    TEntryBlock* Current();

private:
    TEntryBlock* current = nullptr;
};

} // namespace LessonText
