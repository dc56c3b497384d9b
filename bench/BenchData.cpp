#include "bench/BenchData.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace BenchData {

namespace {

// Pieces of German words in Windows-1252; none of them builds the found or missing texts above.
const char* const syllables[] = {
    "Ba",     "ck",     "\xE4r",    "\xF6l",   "\xFC", "ber", "Stra\xDF", "en",    "Haus", "M\xE4l",
    "chen",   "Gr\xFC", "nes",      "K\xF6",   "nig",  "Sch", "ler",      "ung",   "Bl",   "te",
    "F\xE4h", "re",     "Ger\xE4t", "sp\xE4t", "Tor",  "Wa",  "ld",       "\xD6l", "Zug",  "Br\xFC",
    "cke",    "Mo",     "nd",       "Fl\xFC",  "gel",  "Weg", "\xC4pf",   "el",
};
const char* const meanings[] = {
    "der Baum",   "die Br\xFChe", "gro\xDF",   "sch\xF6n",      "das Haus", "laufen",  "m\xFCrrisch",
    "die T\xFCr", "wei\xDF",      "s\xFC\xDF", "der Fl\xFCgel", "sp\xE4t",  "fr\xFCh", "das M\xE4nnchen",
};
const char* const remarks[] = {"Bem.", "umg.", "veraltet", "Pl. -e", "s. o."};

constexpr int syllableCount = sizeof syllables / sizeof syllables[0];
constexpr int meaningCount = sizeof meanings / sizeof meanings[0];
constexpr int remarkCount = sizeof remarks / sizeof remarks[0];

uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string EntryLine(int lesson, int entry) {
    if (entry == 500)
        return foundWord + "^" + foundMeaning + "^der Schatz^";
    uint64_t r = Mix((static_cast<uint64_t>(lesson) << 32) ^ static_cast<uint64_t>(entry));
    auto next = [&r](int n) {
        const int value = static_cast<int>(r % static_cast<uint64_t>(n));
        r = Mix(r + 1);
        return value;
    };
    std::string line;
    const int parts = 3 + next(4);
    for (int i = 0; i < parts; ++i)
        line += syllables[next(syllableCount)];
    line += '^';
    const int meaningsHere = 1 + next(3);
    for (int i = 0; i < meaningsHere; ++i) {
        line += meanings[next(meaningCount)];
        line += '^';
    }
    if (next(2) == 0)
        line += remarks[next(remarkCount)];
    return line;
}

long long WriteLessonFile(const std::string& fileName, int lessonCount, int entryCount) {
    // Built whole and written with one call: a file written in many small pieces lies scattered on
    // the disk and reads slower, which would flatter every ratio against reading it.
    std::string text;
    text.reserve(static_cast<size_t>(lessonCount) * static_cast<size_t>(entryCount) * 36);
    for (int l = 0; l < lessonCount; ++l) {
        if (l > 0)
            text += "\r\n";
        text += "Lektion " + std::to_string(l + 1) +
                " \xDC"
                "bungen\r\n";
        for (int e = 0; e < entryCount; ++e) {
            text += EntryLine(l, e);
            text += "\r\n";
        }
    }
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot create " + fileName);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        throw std::runtime_error("cannot write " + fileName);
    if (std::fclose(file.release()) != 0)
        throw std::runtime_error("cannot write " + fileName);
    return static_cast<long long>(text.size());
}

} // namespace BenchData
