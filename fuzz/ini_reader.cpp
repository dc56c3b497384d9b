// The settings file reader on arbitrary content with arbitrary section and key names: no crash; where
// nothing parses, each read gives its default; a write that is accepted reads back.
//
// Input: one byte n, n bytes of section name, one byte m, m bytes of key name, then the file content.

#include "FuzzCheck.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& IniPath() {
    static const std::string path = [] {
        const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/fuzz_ini_reader." + std::to_string(::getpid()) + ".ini";
    }();
    static const bool removedAtExit = [] { return std::atexit([] { ::unlink(path.c_str()); }) == 0; }();
    (void)removedAtExit;
    return path;
}

std::string Take(const uint8_t*& data, size_t& size) {
    if (size == 0)
        return {};
    const size_t n = std::min<size_t>(data[0] % 48, size - 1);
    std::string text(reinterpret_cast<const char*>(data + 1), n);
    data += n + 1;
    size -= n + 1;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string section = Take(data, size);
    const std::string key = Take(data, size);
    {
        std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TIniFile ini(IniPath());

    // No value can hold a line break, so this default shows that nothing was found.
    const std::string missing = "\n";
    const std::string value = ini.ReadString(section, key, missing);
    const int a = ini.ReadInteger(section, key, 12345);
    const int b = ini.ReadInteger(section, key, -777);
    if (value == missing) {
        FUZZ_CHECK(a == 12345 && b == -777);
        FUZZ_CHECK(ini.ReadBool(section, key, true) && !ini.ReadBool(section, key, false));
    } else {
        FUZZ_CHECK(value.size() <= 1023);
        // A value that parses gives the same number whatever the default; one that does not gives each
        // default.
        FUZZ_CHECK(a == b ? a == IniStrToIntDef(value, 12345) : (a == 12345 && b == -777));
    }
    FUZZ_CHECK(IniStrToIntDef(value, 1) == IniStrToIntDef(value, 2) ||
               (IniStrToIntDef(value, 1) == 1 && IniStrToIntDef(value, 2) == 2));

    // A write either fails with the settings error or reads back, and a second write of the same key
    // changes only that value.
    bool written = true;
    try {
        ini.WriteInteger(section, key, 42);
    } catch (const EIniFileError&) {
        written = false;
    }
    if (written) {
        FUZZ_CHECK(ini.ReadInteger(section, key, -1) == 42);
        std::ifstream in(IniPath(), std::ios::binary | std::ios::ate);
        const auto sizeBefore = in.tellg();
        ini.WriteInteger(section, key, 43);
        FUZZ_CHECK(ini.ReadInteger(section, key, -1) == 43);
        std::ifstream again(IniPath(), std::ios::binary | std::ios::ate);
        FUZZ_CHECK(again.tellg() == sizeBefore);
    }
    return 0;
}
