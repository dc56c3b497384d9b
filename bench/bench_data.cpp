// Writes the benchmarks' lesson files into a directory: bench_data DIR
//   DIR/lessons.lek  1,000 lessons x 1,000 entries (about 33 MB)
//   DIR/million.lek  one lesson of 1,000,000 entries

#include "bench/BenchData.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const long long lessons = BenchData::WriteLessonFile(dir + "/lessons.lek", 1000, 1000);
        const long long million = BenchData::WriteLessonFile(dir + "/million.lek", 1, 1000000);
        std::printf("lessons.lek %.1f MB, million.lek %.1f MB\n", lessons / 1e6, million / 1e6);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
