// Times LoadFromFile, SaveToFile and SearchWord on a generated lesson file of 1,000 lessons x 1,000
// entries, and wc -l and grep -F -c on the same file in the same run as the baseline.
//
// Usage: model_timing [lessons [entries per lesson]]

#include "model/Lessons.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

// Best of a few runs, in milliseconds: the baseline tools are as noisy as we are.
double TimeMs(const std::function<void()>& work, int runs = 3) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// Peak resident memory since the last reset, in bytes (Linux).
long long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::string(key).size()) * 1024;
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

// Windows-1252 text with umlauts, about 33 bytes a line.
void Generate(const std::string& fileName, int lessonCount, int entryCount) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        std::perror(fileName.c_str());
        std::exit(1);
    }
    for (int l = 0; l < lessonCount; ++l) {
        if (l > 0)
            std::fputs("\r\n", file);
        std::fprintf(file,
                     "Lektion %d \xDC"
                     "bungen\r\n",
                     l + 1);
        for (int e = 0; e < entryCount; ++e)
            std::fprintf(file, "W\xF6rter%06d^die B\xE4ume%d^gro\xDF^%s\r\n", e, l,
                         e % 10 == 0 ? "Bem." : "");
    }
    if (std::fclose(file) != 0) {
        std::perror(fileName.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int lessonCount = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int entryCount = argc > 2 ? std::atoi(argv[2]) : 1000;

    std::string pattern = (std::filesystem::temp_directory_path() / "model_timing.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    const std::string source = (dir / "gross.lek").string();
    const std::string target = (dir / "kopie.lek").string();
    Generate(source, lessonCount, entryCount);
    const auto size = std::filesystem::file_size(source);
    const std::string needle = "rter000999"; // one entry in every lesson

    std::printf("file: %d lessons x %d entries, %.1f MB\n", lessonCount, entryCount, size / 1e6);

    const double wcMs = TimeMs([&] { Shell("wc -l < '" + source + "' > /dev/null"); });
    const double grepMs = TimeMs([&] { Shell("grep -F -c '" + needle + "' '" + source + "' > /dev/null"); });

    // The first load measures memory on its own; the timed loads follow into fresh collections, whose
    // release is left out of the time.
    long long peak = -1;
    {
        const long long before = StatusKb("VmRSS:");
        const bool canReset = ResetPeak();
        TLessons lessons;
        lessons.LoadFromFile(source);
        if (canReset && before >= 0)
            peak = StatusKb("VmHWM:") - before;
    }
    double loadMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        TLessons lessons;
        const auto start = Clock::now();
        lessons.LoadFromFile(source);
        loadMs = std::min(loadMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    TLessons lessons;
    lessons.LoadFromFile(source);
    const double saveMs = TimeMs([&] { lessons.SaveToFile(target); });
    const double linesMs = TimeMs([&] { lessons.GetLines(); });
    size_t hits = 0;
    const double searchMs = TimeMs([&] { hits = lessons.SearchWord(needle).size(); });
    const double missMs = TimeMs([&] { lessons.SearchWord("nirgends"); });

    std::printf("wc -l:                 %8.1f ms\n", wcMs);
    std::printf("grep -F -c:            %8.1f ms\n", grepMs);
    std::printf("LoadFromFile:          %8.1f ms  (%.1f x wc, %.1f x grep)\n", loadMs, loadMs / wcMs,
                loadMs / grepMs);
    std::printf("SaveToFile (fsync):    %8.1f ms  (%.1f x wc, %.1f x grep)\n", saveMs, saveMs / wcMs,
                saveMs / grepMs);
    std::printf("  of which GetLines:   %8.1f ms\n", linesMs);
    std::printf("SearchWord, %zu hits: %8.1f ms  (%.1f x grep)\n", hits, searchMs, searchMs / grepMs);
    std::printf("SearchWord, no hit:    %8.1f ms  (%.1f x grep)\n", missMs, missMs / grepMs);
    if (peak >= 0)
        std::printf("load peak memory:      %8.1f MB  (%.1f x file size)\n", peak / 1e6,
                    static_cast<double>(peak) / size);

    const bool same = std::filesystem::file_size(target) == size;
    std::filesystem::remove_all(dir);
    if (!same) {
        std::fprintf(stderr, "saved file differs in size from the generated one\n");
        return 1;
    }
    return 0;
}
