#include "model/Lessons.h"

#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

const std::string nothingFound = "Nichts gefunden!";

// Indexes are the callers' to check; a wrong one still must not touch memory outside the list.
void CheckIndex(int index, size_t count) {
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw EListError(index);
}

// Builds lessons from the lines of a lesson file one line at a time, so that a file can be parsed
// while it is read: a non-empty line after a separator names a new lesson, further non-empty lines are
// its entries, and empty lines only separate.
class TLessonReader {
public:
    explicit TLessonReader(std::vector<std::unique_ptr<TVocabulary>>& lessons) : lessons(lessons) {}

    void Line(const std::string& line) {
        if (line.empty()) {
            current = nullptr;
            return;
        }
        if (!current) {
            lessons.push_back(std::make_unique<TVocabulary>());
            current = lessons.back().get();
            current->SetName(line);
            return;
        }
        auto entry = std::make_shared<TVocabel>();
        entry->ParseLine(line);
        current->AddEntry(std::move(entry));
    }

private:
    std::vector<std::unique_ptr<TVocabulary>>& lessons;
    TVocabulary* current = nullptr;
};

// Removes the UTF-8 byte order mark from the front of a file's first line; true when it was there.
bool StripMark(std::string& line) {
    if (line.compare(0, 3, kUtf8Bom, 3) != 0)
        return false;
    line.erase(0, 3);
    return true;
}

// Substring test by byte codes. Short texts use the library's find (bounded work per position); long
// ones a Boyer-Moore searcher, so that no search is quadratic in the length of a word.
class TMatcher {
public:
    explicit TMatcher(const std::string& text)
        : text(text),
          searcher(text.size() > 16 ? std::make_optional(Searcher(text.begin(), text.end())) : std::nullopt) {
    }

    bool Matches(const std::string& subject) const {
        if (text.empty() || subject.size() < text.size())
            return false;
        if (!searcher)
            return subject.find(text) != std::string::npos;
        return std::search(subject.begin(), subject.end(), *searcher) != subject.end();
    }

private:
    using Searcher = std::boyer_moore_searcher<std::string::const_iterator>;
    const std::string& text;
    std::optional<Searcher> searcher;
};

// The entry line of an entry, written into line so that a string kept from an earlier build is reused.
void PutEntryLine(const TVocabel& entry, std::string& line) {
    const auto& meanings = entry.GetMeanings();
    size_t size = entry.GetWord().size() + 1 + entry.GetRemark().size();
    for (const auto& meaning : meanings)
        size += meaning.size() + 1;
    // A string that once held a far longer line gives its memory back.
    if (line.capacity() > 2 * size + 64)
        std::string().swap(line);
    line.clear();
    line.reserve(size);
    line += entry.GetWord();
    line += '^';
    for (const auto& meaning : meanings) {
        line += meaning;
        line += '^';
    }
    line += entry.GetRemark();
}

// Rebuilds a list of lines in place: overwriting the strings of the previous build, instead of
// allocating a million new ones and releasing the old, makes GetLines of a large collection, called
// again, several times faster. Callers see the same list they always did.
class TLineListBuilder {
public:
    TLineListBuilder(std::vector<std::string>& lines, size_t expected) : lines(lines) {
        if (lines.capacity() < expected)
            lines.reserve(expected);
    }
    std::string& Next() {
        if (used == lines.size())
            lines.emplace_back();
        return lines[used++];
    }
    void DropLast() {
        if (used > 0)
            --used;
    }
    void Finish() {
        lines.resize(used);
        if (lines.capacity() > 2 * used + 64)
            lines.shrink_to_fit();
    }

private:
    std::vector<std::string>& lines;
    size_t used = 0;
};

// The text of a lesson file, written straight from the entries: the same bytes as the lines of
// GetLines, each followed by CR LF, without a million intermediate strings and in one pass over the
// entries. That halves the time of a save and leaves no second copy of the file in memory after it.
using TEntries = std::vector<std::shared_ptr<TVocabel>>;

class TFileText {
public:
    TFileText() = default;
    TFileText(const TFileText&) = delete;
    TFileText& operator=(const TFileText&) = delete;
    ~TFileText() { std::free(buffer); }

    // The byte order mark of a Unicode lesson file; written first.
    void Mark(TEncoding encoding) {
        if (encoding != TEncoding::Utf8)
            return;
        Room(3);
        Put(kUtf8Bom, 3);
    }
    void LineEnd() {
        Room(2);
        Put("\r\n", 2);
    }
    // Name line and entry lines of one lesson.
    void Block(const std::string& name, const TEntries& entries) {
        Room(name.size() + 2);
        Put(name);
        Put("\r\n", 2);
        for (const auto& entry : entries) {
            const auto& meanings = entry->GetMeanings();
            size_t size = entry->GetWord().size() + 1 + entry->GetRemark().size() + 2;
            for (const auto& meaning : meanings)
                size += meaning.size() + 1;
            Room(size);
            Put(entry->GetWord());
            Put("^", 1);
            for (const auto& meaning : meanings) {
                Put(meaning);
                Put("^", 1);
            }
            Put(entry->GetRemark());
            Put("\r\n", 2);
        }
    }
    void Write(const std::string& fileName) const {
        try {
            SafeWriteFile(fileName, std::string_view(buffer, used));
        } catch (const ESafeWriteError&) {
            throw EFCreateError(fileName);
        }
    }

private:
    // Grows by doubling with realloc, which moves a large buffer by remapping its pages, not copying.
    void Room(size_t size) {
        if (capacity - used >= size)
            return;
        const size_t wanted = std::max({capacity * 2, used + size, size_t(1) << 16});
        char* grown = static_cast<char*>(std::realloc(buffer, wanted));
        if (!grown)
            throw std::bad_alloc();
        buffer = grown;
        capacity = wanted;
    }
    void Put(const char* bytes, size_t size) {
        std::memcpy(buffer + used, bytes, size);
        used += size;
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }

    char* buffer = nullptr;
    size_t used = 0;
    size_t capacity = 0;
};

std::string ResultLine(const std::string& lessonName, const TVocabel& entry) {
    const auto& meanings = entry.GetMeanings();
    size_t size = lessonName.size() + 2 + entry.GetWord().size() + 3;
    for (const auto& meaning : meanings)
        size += meaning.size() + 3;
    std::string line;
    line.reserve(size);
    line += lessonName;
    line += ": ";
    line += entry.GetWord();
    for (size_t i = 0; i < meanings.size(); ++i) {
        line += i == 0 ? " - " : " | ";
        line += meanings[i];
    }
    return line;
}

} // namespace

// ---- TVocabel

void TVocabel::ParseLine(const std::string& line) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* const first = static_cast<const char*>(std::memchr(begin, '^', line.size()));
    if (!first) {
        word.clear();
        remark = line;
        return;
    }
    // The meanings are counted first so that their list is allocated once; memchr keeps both passes
    // fast for long fields too.
    auto nextCaret = [end](const char* from) {
        return static_cast<const char*>(std::memchr(from, '^', static_cast<size_t>(end - from)));
    };
    const char* last = first;
    size_t count = 0;
    for (const char* p = nextCaret(first + 1); p; p = nextCaret(p + 1)) {
        count += p > last + 1;
        last = p;
    }
    word = std::string(begin, first);
    meanings.reserve(meanings.size() + count);
    for (const char* from = first + 1; from <= last;) {
        const char* const to = nextCaret(from);
        if (to > from)
            meanings.emplace_back(from, to);
        from = to + 1;
    }
    remark = std::string(last + 1, end);
}

std::string TVocabel::GetLine() const {
    std::string line;
    PutEntryLine(*this, line);
    return line;
}

void TVocabel::SetMeanings(const std::vector<std::string>& lines) {
    meanings.clear();
    for (const auto& line : lines)
        AddMeaning(line);
}

void TVocabel::AddMeaning(const std::string& text) {
    if (!text.empty())
        meanings.push_back(text);
}

// ---- TVocabulary

TVocabulary::TVocabulary() : lines{std::string()} {}

void TVocabulary::AddEntry(std::shared_ptr<TVocabel> entry) {
    if (!entry)
        throw std::invalid_argument("TVocabulary::AddEntry: no entry");
    entries.push_back(std::move(entry));
}

void TVocabulary::InsertEntry(int index, std::shared_ptr<TVocabel> entry) {
    if (!entry)
        throw std::invalid_argument("TVocabulary::InsertEntry: no entry");
    CheckIndex(index, entries.size() + 1);
    entries.insert(entries.begin() + index, std::move(entry));
}

void TVocabulary::DeleteEntry(int index) {
    CheckIndex(index, entries.size());
    entries.erase(entries.begin() + index);
}

void TVocabulary::ExchangeEntries(int index1, int index2) {
    CheckIndex(index1, entries.size());
    CheckIndex(index2, entries.size());
    std::swap(entries[index1], entries[index2]);
}

void TVocabulary::Merge(const TVocabulary& other) {
    // Taken before anything changes, so that merging a lesson into itself doubles it once.
    const size_t count = other.entries.size();
    const std::string otherName = other.name;
    // Grown geometrically: reserving the exact size would copy the whole list on every merge, which
    // makes merging many lessons quadratic.
    if (entries.capacity() < entries.size() + count)
        entries.reserve(std::max(entries.size() + count, 2 * entries.size()));
    for (size_t i = 0; i < count; ++i)
        entries.push_back(other.entries[i]);
    if (!name.empty())
        name += ", ";
    name += otherName;
}

void TVocabulary::ParseLines(const std::vector<std::string>& lines) {
    entries.clear();
    if (lines.empty())
        throw EListError(0);
    name = lines.front();
    entries.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        auto entry = std::make_shared<TVocabel>();
        entry->ParseLine(lines[i]);
        entries.push_back(std::move(entry));
    }
}

const std::vector<std::string>& TVocabulary::GetLines() {
    TLineListBuilder built(lines, entries.size() + 1);
    built.Next() = name;
    for (const auto& entry : entries)
        PutEntryLine(*entry, built.Next());
    built.Finish();
    return lines;
}

void TVocabulary::LoadFromFile(const std::string& fileName) {
    // Parsed aside, so that a file that cannot be read leaves the lesson as it was.
    std::string readName;
    std::vector<std::shared_ptr<TVocabel>> readEntries;
    bool first = true;
    TEncoding readEncoding = TEncoding::Windows1252;
    ReadTextFileLines(fileName, [&](const std::string& line) {
        if (first) {
            readName = line;
            if (StripMark(readName))
                readEncoding = TEncoding::Utf8;
            first = false;
            return;
        }
        auto entry = std::make_shared<TVocabel>();
        entry->ParseLine(line);
        readEntries.push_back(std::move(entry));
    });
    entries.clear();
    if (first)
        throw EListError(0);
    entries = std::move(readEntries);
    name = std::move(readName);
    encoding = readEncoding;
}

void TVocabulary::SaveToFile(const std::string& fileName) {
    TFileText text;
    text.Mark(encoding);
    text.Block(name, entries);
    text.Write(fileName);
}

std::vector<std::string> TVocabulary::GetWords() const {
    std::vector<std::string> words;
    words.reserve(entries.size());
    for (const auto& entry : entries)
        words.push_back(entry->GetWord());
    return words;
}

// ---- TLessons

TLessons::TLessons() = default;

void TLessons::AddLesson(std::unique_ptr<TVocabulary> lesson) {
    if (!lesson)
        throw std::invalid_argument("TLessons::AddLesson: no lesson");
    lessons.push_back(std::move(lesson));
}

void TLessons::DeleteLesson(int index) {
    CheckIndex(index, lessons.size());
    lessons.erase(lessons.begin() + index);
}

std::unique_ptr<TVocabulary> TLessons::TakeLesson(int index) {
    CheckIndex(index, lessons.size());
    std::unique_ptr<TVocabulary> lesson = std::move(lessons[static_cast<size_t>(index)]);
    lessons.erase(lessons.begin() + index);
    return lesson;
}

void TLessons::InsertLesson(int index, std::unique_ptr<TVocabulary> lesson) {
    if (!lesson)
        throw std::invalid_argument("TLessons::InsertLesson: no lesson");
    CheckIndex(index, lessons.size() + 1);
    lessons.insert(lessons.begin() + index, std::move(lesson));
}

void TLessons::ExchangeLessons(int index1, int index2) {
    CheckIndex(index1, lessons.size());
    CheckIndex(index2, lessons.size());
    std::swap(lessons[index1], lessons[index2]);
}

std::vector<std::string> TLessons::GetNames() const {
    std::vector<std::string> names;
    names.reserve(lessons.size());
    for (const auto& lesson : lessons)
        names.push_back(lesson->GetName());
    return names;
}

void TLessons::ParseLines(const std::vector<std::string>& lines) {
    lessons.clear();
    TLessonReader reader(lessons);
    for (const auto& line : lines)
        reader.Line(line);
}

const std::vector<std::string>& TLessons::GetLines() {
    // Built from the entries directly rather than through each lesson's GetLines, which would keep a
    // second copy of every line in the lessons.
    size_t count = 0;
    for (const auto& lesson : lessons)
        count += lesson->GetEntries().size() + 2;
    TLineListBuilder built(lines, count);
    for (const auto& lesson : lessons) {
        built.Next() = lesson->GetName();
        for (const auto& entry : lesson->GetEntries())
            PutEntryLine(*entry, built.Next());
        built.Next().clear();
    }
    built.DropLast();
    built.Finish();
    return lines;
}

void TLessons::LoadFromFile(const std::string& fileName) {
    // Read into a list of its own and swapped in at the end, so that a file that cannot be opened or
    // read leaves the collection unchanged. The file is parsed while it is read, never held whole.
    std::vector<std::unique_ptr<TVocabulary>> read;
    TLessonReader reader(read);
    bool first = true;
    TEncoding readEncoding = TEncoding::Windows1252;
    ReadTextFileLines(fileName, [&](const std::string& line) {
        if (first) {
            first = false;
            std::string name = line;
            if (StripMark(name)) {
                readEncoding = TEncoding::Utf8;
                reader.Line(name);
                return;
            }
        }
        reader.Line(line);
    });
    lessons.swap(read);
    encoding = readEncoding;
}

void TLessons::SaveToFile(const std::string& fileName) {
    TFileText text;
    text.Mark(encoding);
    for (size_t i = 0; i < lessons.size(); ++i) {
        if (i > 0)
            text.LineEnd(); // the empty line between two blocks
        text.Block(lessons[i]->GetName(), lessons[i]->GetEntries());
    }
    text.Write(fileName);
}

std::vector<std::string> TLessons::SearchWord(const std::string& text) const {
    const TMatcher matcher(text);
    std::vector<std::string> result;
    for (const auto& lesson : lessons)
        for (const auto& entry : lesson->GetEntries())
            if (matcher.Matches(entry->GetWord()))
                result.push_back(ResultLine(lesson->GetName(), *entry));
    if (result.empty())
        result.push_back(nothingFound);
    return result;
}

std::vector<std::string> TLessons::SearchMeaning(const std::string& text) const {
    const TMatcher matcher(text);
    std::vector<std::string> result;
    for (const auto& lesson : lessons)
        for (const auto& entry : lesson->GetEntries()) {
            const auto& meanings = entry->GetMeanings();
            if (std::any_of(meanings.begin(), meanings.end(),
                            [&matcher](const std::string& meaning) { return matcher.Matches(meaning); }))
                result.push_back(ResultLine(lesson->GetName(), *entry));
        }
    if (result.empty())
        result.push_back(nothingFound);
    return result;
}
