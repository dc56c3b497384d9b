// Reading CSV/TSV from arbitrary bytes: either a German error, or lessons that fit a lesson file and
// come back the same through CSV and TSV export.

#include "ExchangeFuzz.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TImportReport report;
    std::unique_ptr<TLessons> lessons;
    try {
        lessons = ReadCsv(bytes, "Import", report);
    } catch (const EExchangeError& error) {
        FUZZ_CHECK(*error.what() != '\0');
        return 0;
    }
    ExchangeFuzz::CheckImported(*lessons);
    FUZZ_CHECK(report.lessons == static_cast<int>(lessons->GetLessons().size()));
    FUZZ_CHECK(static_cast<int>(report.skipped.size()) <= kReportedSkips);
    FUZZ_CHECK(!ImportReportText(report).empty());

    for (const char separator : {';', '\t'}) {
        TImportReport again;
        const auto back = ReadCsv(WriteCsv(*lessons, separator), "Anders", again);
        FUZZ_CHECK(ExchangeFuzz::Flat(*back) == ExchangeFuzz::Flat(*lessons));
        FUZZ_CHECK(again.skippedLines == 0 && again.changedEntries == 0);
    }
    return 0;
}
