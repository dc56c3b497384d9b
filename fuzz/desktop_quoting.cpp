// Desktop Entry quoting: any program path, quoted into an Exec value and read back as a launcher reads
// it, gives that path and the file; any value at all is read without a crash.
//
// Input: the program path, up to the first NUL; after it, the file name.

#include "FuzzCheck.h"
#include "shell/DesktopEntry.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string program = input.substr(0, nul);
    const std::string file = nul == std::string::npos ? "/tmp/a b.lek" : input.substr(nul + 1);

    const auto arguments = UnquoteExec(ExecValue(program), file);
    FUZZ_CHECK(arguments.has_value());
    FUZZ_CHECK(*arguments == (std::vector<std::string>{program, file}));

    // One quoted argument alone reads back as itself.
    const auto single = UnquoteExec(EscapeStringValue(QuoteExecArgument(program)), file);
    FUZZ_CHECK(single && *single == std::vector<std::string>{program});

    // An Exec value of a desktop file may hold anything; reading it must not crash.
    (void)UnquoteExec(input, file);
    (void)IsDesktopText(input);
    return 0;
}
