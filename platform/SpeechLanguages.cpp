#include "platform/SpeechLanguages.h"

#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
const char kWords[] = "Vokabeln";
const char kMeanings[] = "Bedeutungen";

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']';
}

struct TSection {
    std::string name; // escaped
    std::vector<std::string> lines;
};

// The store as sections; lines before the first section are kept in a section without a name.
std::vector<TSection> Parse(const std::string& bytes) {
    std::vector<TSection> sections(1);
    for (const std::string& line : SplitLines(bytes)) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            sections.push_back({line.substr(1, line.size() - 2), {}});
        else
            sections.back().lines.push_back(line);
    }
    return sections;
}

std::string ValueOf(const TSection& section, const char* key) {
    const std::string prefix = std::string(key) + "=";
    for (const std::string& line : section.lines)
        if (line.size() >= prefix.size() && IniSameName(line.substr(0, prefix.size() - 1), key) &&
            line[prefix.size() - 1] == '=')
            return line.substr(prefix.size());
    return std::string();
}
} // namespace

std::string EscapeSectionName(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            name += '%';
            name += hex[c >> 4];
            name += hex[c & 15];
        } else {
            name += ch;
        }
    }
    return name;
}

std::string CanonicalFilePath(const std::string& file) {
    if (file.empty())
        return file;
    if (char* resolved = ::realpath(file.c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    if (file.front() == '/')
        return file;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return file;
    return std::string(cwd) + "/" + file;
}

TLanguageStore::TLanguageStore(std::string storePath) : path(std::move(storePath)) {
    if (path.empty())
        path = DefaultPath();
}

std::string TLanguageStore::DefaultPath() {
    const std::string dir = PaukomatDataDirectory();
    return dir.empty() ? std::string() : dir + "/sprachen.ini";
}

std::optional<TLessonLanguages> TLanguageStore::Read(const std::string& lessonFile) const {
    std::string bytes;
    if (path.empty() || lessonFile.empty() || ReadFileBytes(path, bytes) != TFileRead::Ok)
        return std::nullopt;
    const std::string wanted = EscapeSectionName(CanonicalFilePath(lessonFile));
    const auto sections = Parse(bytes);
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i].name == wanted)
            return TLessonLanguages{ValueOf(sections[i], kWords), ValueOf(sections[i], kMeanings)};
    return std::nullopt;
}

void TLanguageStore::Write(const std::string& lessonFile, const TLessonLanguages& languages) {
    if (path.empty())
        throw EFCreateError(path);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash), 0700))
        throw EFCreateError(path);
    TFileWriteLock lock(path);
    std::string bytes;
    if (ReadFileBytes(path, bytes) == TFileRead::Failed)
        throw EFCreateError(path);
    auto sections = Parse(bytes);
    const std::string name = EscapeSectionName(CanonicalFilePath(lessonFile));
    const std::vector<std::string> lines{std::string(kWords) + "=" + languages.words,
                                         std::string(kMeanings) + "=" + languages.meanings};
    bool found = false;
    for (size_t i = 1; i < sections.size(); ++i) {
        if (sections[i].name == name) {
            sections[i].lines = lines;
            found = true;
        }
    }
    if (!found)
        sections.push_back({name, lines});
    std::vector<std::string> outLines;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0)
            outLines.push_back("[" + sections[i].name + "]");
        outLines.insert(outLines.end(), sections[i].lines.begin(), sections[i].lines.end());
    }
    const std::string out = JoinLines(outLines);
    try {
        SafeWriteFile(path, out);
    } catch (const ESafeWriteError&) {
        lock.RemoveIfCreated();
        throw EFCreateError(path);
    }
}
