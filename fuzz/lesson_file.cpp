// Reading a lesson file from arbitrary bytes: the collection parsed from the lines, written out with
// GetLines and parsed again, gives the same lines (writing is a fixed point after one normalisation),
// those lines survive the file's line rules, and a save writes exactly their bytes. The searches run
// over whatever was read.

#include "FuzzCheck.h"
#include "model/Lessons.h"
#include "platform/SafeFileTesting.h"
#include "platform/TextFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

int NoSync(int) {
    return 0;
}

// One file per fuzzing process, on a memory file system where there is one.
const std::string& SaveTarget() {
    static const std::string path = [] {
        const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/fuzz_lesson_file." + std::to_string(::getpid()) + ".lek";
    }();
    static const bool removedAtExit = [] { return std::atexit([] { ::unlink(path.c_str()); }) == 0; }();
    (void)removedAtExit;
    return path;
}

std::string ReadAll(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TLessons lessons;
    lessons.ParseLines(SplitLines(bytes));
    const std::vector<std::string> lines = lessons.GetLines();

    TLessons again;
    again.ParseLines(lines);
    FUZZ_CHECK(again.GetLines() == lines);
    FUZZ_CHECK(again.GetLessons().size() == lessons.GetLessons().size());
    FUZZ_CHECK(SplitLines(JoinLines(lines)) == lines);

    TSafeFileOps ops;
    ops.fsync = NoSync;
    SetSafeFileOps(ops);
    lessons.SaveToFile(SaveTarget());
    ResetSafeFileOps();
    FUZZ_CHECK(ReadAll(SaveTarget()) == JoinLines(lines));

    // A lesson on its own writes its block the same way.
    for (const auto& lesson : lessons.GetLessons()) {
        const auto& own = lesson->GetLines();
        FUZZ_CHECK(!own.empty() && own.front() == lesson->GetName());
    }

    // The searches, with a piece of the input as the text.
    const std::string text(bytes.substr(0, std::min<size_t>(bytes.size(), 1 + (size % 7))));
    FUZZ_CHECK(!lessons.SearchWord(text).empty());
    FUZZ_CHECK(!lessons.SearchMeaning(text).empty());
    return 0;
}
