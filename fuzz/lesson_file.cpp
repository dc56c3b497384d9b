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

// The file the bytes are written to for reading them back as a lesson file.
const std::string& ReadTarget() {
    static const std::string path = SaveTarget() + ".in";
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

    // The same bytes read as a file, whose lessons build their entries only when asked, answer as the
    // lines parsed at once: before any lesson is built, with one built, and with all built.
    {
        std::ofstream out(ReadTarget(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        FUZZ_CHECK(out.good());
    }
    const bool marked = bytes.substr(0, 3) == kUtf8Bom;
    TLessons eager;
    eager.ParseLines(SplitLines(marked ? bytes.substr(3) : bytes));
    eager.SetEncoding(marked ? TEncoding::Utf8 : TEncoding::Windows1252);
    const std::vector<std::string> eagerLines = eager.GetLines();
    const std::string eagerSaved = (marked ? std::string(kUtf8Bom) : std::string()) + JoinLines(eagerLines);
    TLessons lazy;
    lazy.LoadFromFile(ReadTarget());
    FUZZ_CHECK(lazy.GetEncoding() == eager.GetEncoding());
    SetSafeFileOps(ops);
    for (int round = 0; round < 3; ++round) {
        FUZZ_CHECK(lazy.GetNames() == eager.GetNames());
        FUZZ_CHECK(lazy.SearchWord(text) == eager.SearchWord(text));
        FUZZ_CHECK(lazy.SearchMeaning(text) == eager.SearchMeaning(text));
        for (size_t i = 0; i < lazy.GetLessons().size(); ++i) {
            FUZZ_CHECK(lazy.GetLessons()[i]->GetWords() == eager.GetLessons()[i]->GetWords());
            FUZZ_CHECK(lazy.GetLessons()[i]->GetLines() == eager.GetLessons()[i]->GetLines());
        }
        FUZZ_CHECK(lazy.GetLines() == eagerLines);
        lazy.SaveToFile(SaveTarget());
        FUZZ_CHECK(ReadAll(SaveTarget()) == eagerSaved);
        if (lazy.GetLessons().empty())
            break;
        if (round == 0)
            lazy.GetLessons()[lazy.GetLessons().size() / 2]->GetEntries();
        else
            for (const auto& lesson : lazy.GetLessons())
                lesson->GetEntries();
    }
    ResetSafeFileOps();
    return 0;
}
