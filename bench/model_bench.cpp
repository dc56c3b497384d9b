// The lesson model on large files, beside wc -l and grep -F -c on the same files in the same run.
//
//   model_bench --pauk_data=DIR [--pauk_repetitions=N] [Google Benchmark flags]
//
// DIR holds lessons.lek (1,000 lessons x 1,000 entries) and million.lek (one lesson of 1,000,000
// entries), written by bench_data. bench/run does all of it.

#include "bench/BenchData.h"
#include "bench/BenchSupport.h"
#include "model/Lessons.h"
#include "platform/Registry.h"
#include "platform/SafeFileTesting.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The peak and current resident size of this process's memory, in KiB. The kernel's ru_maxrss would
// not do: it carries the parent's peak over exec.
long StatusKb(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0)
            value = std::atol(line + length);
    std::fclose(status);
    return value;
}

// Child mode: loads one file in this fresh process and prints the peak resident memory before and
// after, and the time of this first load (which pays for every page it touches).
int PeakLoad(const std::string& fileName) {
    const long before = StatusKb("VmHWM:");
    const auto start = std::chrono::steady_clock::now();
    TLessons lessons;
    lessons.LoadFromFile(fileName);
    const auto stop = std::chrono::steady_clock::now();
    const long after = StatusKb("VmHWM:");
    std::printf("%ld %ld %.3f %zu\n", before, after,
                std::chrono::duration<double, std::milli>(stop - start).count(), lessons.GetLessons().size());
    return 0;
}

struct TPeak {
    double beforeMb = -1, afterMb = -1, loadMs = -1;
};

TPeak MeasurePeak(const std::string& self, const std::string& fileName, int runs) {
    TPeak best;
    for (int i = 0; i < runs; ++i) {
        std::istringstream out(Bench::RunAndCapture({self, "--pauk_peak_load=" + fileName}));
        double before = 0, after = 0, ms = 0;
        out >> before >> after >> ms;
        if (best.loadMs < 0 || ms < best.loadMs)
            best.loadMs = ms;
        if (best.afterMb < 0 || after / 1024 < best.afterMb) {
            best.afterMb = after / 1024;
            best.beforeMb = before / 1024;
        }
    }
    return best;
}

int NoSync(int) {
    return 0;
}

// One collection loaded once for the benchmarks that read or write it.
TLessons& Loaded(const std::string& fileName) {
    static std::string loadedName;
    static std::unique_ptr<TLessons> lessons;
    if (!lessons || loadedName != fileName) {
        lessons.reset();
        lessons = std::make_unique<TLessons>();
        lessons->LoadFromFile(fileName);
        loadedName = fileName;
    }
    return *lessons;
}

size_t EntryCount(const TLessons& lessons) {
    size_t count = 0;
    for (const auto& lesson : lessons.GetLessons())
        count += lesson->GetEntries().size();
    return count;
}

} // namespace

// A registry store of `keys` keys (each with one value) under dataHome/paukomat/registry.ini.
void WriteRegistryStore(const std::filesystem::path& dataHome, int keys) {
    std::filesystem::create_directories(dataHome / "paukomat");
    std::ofstream out(dataHome / "paukomat" / "registry.ini", std::ios::binary);
    out << "; store\n";
    for (int i = 0; i < keys; ++i)
        out << "\n[HKEY_CLASSES_ROOT\\Typ" << i << "]\n@=\"Wert " << i << "\"\n";
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]).rfind("--pauk_peak_load=", 0) == 0)
        return PeakLoad(argv[1] + 17);

    const Bench::TOptions options = Bench::TakeOptions(argc, argv);
    if (options.dataDir.empty()) {
        std::fprintf(stderr,
                     "usage: %s --pauk_data=DIR [--pauk_repetitions=N] [benchmark flags]\n"
                     "(bench/run makes the data and calls this)\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path dir = options.dataDir;
    const std::string lessonsFile = (dir / "lessons.lek").string();
    const std::string millionFile = (dir / "million.lek").string();
    const std::string savedFile = (dir / "saved.lek").string();
    for (const auto& f : {lessonsFile, millionFile})
        if (!std::filesystem::exists(f)) {
            std::fprintf(stderr, "missing %s (run bench/run, or bench_data %s)\n", f.c_str(), dir.c_str());
            return 2;
        }
    const int reps = options.repetitions;
    using Bench::Register;
    using Bench::RegisterTool;

    // Baselines: the whole command as a shell would time it, and the same tool on an empty input to
    // show how much of that is starting the process.
    RegisterTool("wc -l /dev/null", {"wc", "-l", "/dev/null"}, reps);
    RegisterTool("wc -l lessons.lek", {"wc", "-l", lessonsFile}, reps);
    RegisterTool("wc -l million.lek", {"wc", "-l", millionFile}, reps);
    RegisterTool("grep -F -c /dev/null", {"grep", "-F", "-c", "x", "/dev/null"}, reps, 1);
    const std::vector<std::pair<std::string, std::string>> needles = {
        {"found word", BenchData::foundWord},           {"missing word", BenchData::missingWord},
        {"common word", BenchData::commonWord},         {"found meaning", BenchData::foundMeaning},
        {"missing meaning", BenchData::missingMeaning},
    };
    for (const auto& [label, text] : needles)
        RegisterTool("grep -F -c " + label, {"grep", "-F", "-c", text, lessonsFile}, reps, 1);

    for (const auto& [label, file] :
         {std::pair{"lessons.lek", lessonsFile}, std::pair{"million.lek", millionFile}}) {
        Register(
            std::string("LoadFromFile ") + label,
            [file = file](benchmark::State& state) {
                for (auto _ : state) {
                    auto lessons = std::make_unique<TLessons>();
                    lessons->LoadFromFile(file);
                    state.PauseTiming();
                    lessons.reset(); // releasing is not part of a load
                    state.ResumeTiming();
                }
            },
            reps);
    }

    // The part of a load that builds the entries, without reading and splitting the file.
    Register(
        "ParseLines of the file's lines",
        [&](benchmark::State& state) {
            const std::vector<std::string> lines = ReadTextFile(lessonsFile);
            for (auto _ : state) {
                auto lessons = std::make_unique<TLessons>();
                lessons->ParseLines(lines);
                state.PauseTiming();
                lessons.reset();
                state.ResumeTiming();
            }
        },
        reps);

    Register(
        "SaveToFile with fsync",
        [&](benchmark::State& state) {
            TLessons& lessons = Loaded(lessonsFile);
            for (auto _ : state)
                lessons.SaveToFile(savedFile);
        },
        reps);
    Register(
        "SaveToFile without fsync",
        [&](benchmark::State& state) {
            TLessons& lessons = Loaded(lessonsFile);
            TSafeFileOps ops;
            ops.fsync = NoSync;
            SetSafeFileOps(ops);
            for (auto _ : state)
                lessons.SaveToFile(savedFile);
            ResetSafeFileOps();
        },
        reps);
    Register(
        "GetLines",
        [&](benchmark::State& state) {
            TLessons& lessons = Loaded(lessonsFile);
            for (auto _ : state)
                benchmark::DoNotOptimize(lessons.GetLines().data());
        },
        reps);

    for (const auto& [label, text] : needles) {
        const bool byWord = label.find("word") != std::string::npos;
        Register((byWord ? "SearchWord " : "SearchMeaning ") + label,
                 [&, text = text, byWord](benchmark::State& state) {
                     TLessons& lessons = Loaded(lessonsFile);
                     size_t found = 0;
                     for (auto _ : state) {
                         const auto result = byWord ? lessons.SearchWord(text) : lessons.SearchMeaning(text);
                         found = result.size();
                     }
                     state.counters["lines"] = static_cast<double>(found);
                 },
                 reps);
    }

    Register(
        "Merge of all lessons",
        [&](benchmark::State& state) {
            TLessons& lessons = Loaded(lessonsFile);
            for (auto _ : state) {
                auto quiz = std::make_unique<TVocabulary>();
                for (const auto& lesson : lessons.GetLessons())
                    quiz->Merge(*lesson);
                benchmark::DoNotOptimize(quiz->GetEntries().data());
                state.PauseTiming();
                quiz.reset();
                state.ResumeTiming();
            }
        },
        reps);

    // The registry store is read whole by every operation, at every program start.
    for (const int keys : {1000, 100000}) {
        const std::filesystem::path home = dir / ("registry-" + std::to_string(keys));
        WriteRegistryStore(home, keys);
        Register(
            "registry store loads " + std::to_string(keys) + " keys",
            [home, keys](benchmark::State& state) {
                ::setenv("XDG_DATA_HOME", home.c_str(), 1);
                TRegistry registry;
                for (auto _ : state) {
                    const auto all = registry.AllKeys();
                    if (all.size() != static_cast<size_t>(keys))
                        state.SkipWithError("the store did not load whole");
                }
                ::unsetenv("XDG_DATA_HOME");
            },
            reps);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    Bench::TCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto fileSize = static_cast<double>(std::filesystem::file_size(lessonsFile));
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const TPeak peak = MeasurePeak(self, lessonsFile, 3);
    const TPeak millionPeak = MeasurePeak(self, millionFile, 3);

    auto ms = [&](const std::string& name) { return collector.Milliseconds(name); };
    const double wc = ms("wc -l lessons.lek");
    const double wcMillion = ms("wc -l million.lek");
    const double wcStart = ms("wc -l /dev/null");
    const double grepStart = ms("grep -F -c /dev/null");
    const size_t entries = EntryCount(Loaded(lessonsFile));

    char sizeText[160];
    std::snprintf(sizeText, sizeof sizeText,
                  "lessons.lek: %zu lessons, %zu entries, %.1f MB; starting wc takes %.2f ms, grep %.2f ms",
                  Loaded(lessonsFile).GetLessons().size(), entries, fileSize / 1e6, wcStart, grepStart);

    std::vector<Bench::TFigure> figures;
    figures.push_back({"LoadFromFile lessons.lek", ms("LoadFromFile lessons.lek"), "ms", "wc -l", wc, 10});
    figures.push_back({"LoadFromFile million.lek (one lesson)", ms("LoadFromFile million.lek"), "ms", "wc -l",
                       wcMillion, 10});
    figures.push_back({"  ParseLines of the lines read (no reading)", ms("ParseLines of the file's lines"),
                       "ms", "wc -l", wc, 0, "building the entries alone: the floor of this data model"});
    figures.push_back({"LoadFromFile lessons.lek, fresh process", peak.loadMs, "ms", "wc -l", wc, 0,
                       "the first load of a process, paying for every new page of memory"});
    figures.push_back({"SaveToFile with fsync", ms("SaveToFile with fsync"), "ms", "wc -l", wc, 10});
    figures.push_back({"SaveToFile without fsync", ms("SaveToFile without fsync"), "ms", "wc -l", wc, 10});
    const double withSync = ms("SaveToFile with fsync");
    const double withoutSync = ms("SaveToFile without fsync");
    figures.push_back({"  fsync (difference)",
                       withSync >= 0 && withoutSync >= 0 ? withSync - withoutSync : -1, "ms", "", -1, 0});
    figures.push_back({"GetLines (a repeated call)", ms("GetLines"), "ms", "wc -l", wc, 0});
    for (const auto& [label, text] : needles) {
        const bool byWord = label.find("word") != std::string::npos;
        const std::string name = (byWord ? "SearchWord " : "SearchMeaning ") + label;
        const double lines = collector.Counter(name, "lines");
        char note[96];
        std::snprintf(note, sizeof note, "%.0f result lines", lines);
        // The goal holds for every search; the common text is there to show the cost of many results.
        figures.push_back({name, ms(name), "ms", "grep -F -c", ms("grep -F -c " + label), 1, note});
    }
    figures.push_back({"Merge of all lessons into one", ms("Merge of all lessons"), "ms", "wc -l", wc, 0});
    {
        const double small = ms("registry store loads 1000 keys");
        const double large = ms("registry store loads 100000 keys");
        figures.push_back({"registry store of 100,000 keys loads", large, "ms", "a second", 1000, 1});
        // Linear: the time per key at 100,000 at most twice that at 1,000 (microseconds per key).
        figures.push_back({"  per key, 100,000 vs 1,000", large >= 0 ? large * 1000 / 100000 : -1, "us",
                           "at 1,000", small >= 0 ? small * 1000 / 1000 : -1, 2,
                           "linear when the ratio stays near 1"});
    }

    std::vector<Bench::TFigure> memory;
    memory.push_back({"load peak memory lessons.lek", peak.afterMb - peak.beforeMb, "MiB", "file size",
                      fileSize / (1 << 20), 8,
                      "peak resident size " + std::to_string(static_cast<int>(peak.afterMb)) +
                          " MiB of which " + std::to_string(static_cast<int>(peak.beforeMb)) +
                          " MiB before the load"});
    memory.push_back({"load peak memory million.lek", millionPeak.afterMb - millionPeak.beforeMb, "MiB",
                      "file size", static_cast<double>(std::filesystem::file_size(millionFile)) / (1 << 20),
                      8});

    std::printf("\n%s\n", sizeText);
    int missed =
        Bench::PrintTable("Lesson model (fastest of " + std::to_string(reps) + " repetitions)", figures);
    missed += Bench::PrintTable("Memory", memory);
    std::printf("\n%d goal(s) missed\n", missed);
    std::filesystem::remove(savedFile);
    benchmark::Shutdown();
    return 0;
}
