#include "model/Lessons.h"

#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <functional>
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
    const std::string_view text(line);
    const size_t first = text.find('^');
    if (first == std::string_view::npos) {
        word.clear();
        remark = line;
        return;
    }
    word.assign(text.substr(0, first));
    const size_t last = text.rfind('^');

    // Count the meanings first so that the list is allocated once.
    size_t count = 0;
    for (size_t from = first + 1; from <= last;) {
        const size_t to = text.find('^', from);
        count += to > from;
        from = to + 1;
    }
    meanings.reserve(meanings.size() + count);
    for (size_t from = first + 1; from <= last;) {
        const size_t to = text.find('^', from);
        if (to > from)
            meanings.emplace_back(text.substr(from, to - from));
        from = to + 1;
    }
    remark.assign(text.substr(last + 1));
}

std::string TVocabel::GetLine() const {
    size_t size = word.size() + 1 + remark.size();
    for (const auto& meaning : meanings)
        size += meaning.size() + 1;
    std::string line;
    line.reserve(size);
    line += word;
    line += '^';
    for (const auto& meaning : meanings) {
        line += meaning;
        line += '^';
    }
    line += remark;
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
    entries.reserve(entries.size() + count);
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
    std::vector<std::string> built;
    built.reserve(entries.size() + 1);
    built.push_back(name);
    for (const auto& entry : entries)
        built.push_back(entry->GetLine());
    lines = std::move(built);
    return lines;
}

void TVocabulary::LoadFromFile(const std::string& fileName) {
    // Parsed aside, so that a file that cannot be read leaves the lesson as it was.
    std::string readName;
    std::vector<std::shared_ptr<TVocabel>> readEntries;
    bool first = true;
    ReadTextFileLines(fileName, [&](const std::string& line) {
        if (first) {
            readName = line;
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
}

void TVocabulary::SaveToFile(const std::string& fileName) {
    WriteTextFile(fileName, GetLines());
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
    std::vector<std::string> built;
    built.reserve(count);
    for (const auto& lesson : lessons) {
        built.push_back(lesson->GetName());
        for (const auto& entry : lesson->GetEntries())
            built.push_back(entry->GetLine());
        built.emplace_back();
    }
    if (!built.empty())
        built.pop_back();
    lines = std::move(built);
    return lines;
}

void TLessons::LoadFromFile(const std::string& fileName) {
    // Read into a list of its own and swapped in at the end, so that a file that cannot be opened or
    // read leaves the collection unchanged. The file is parsed while it is read, never held whole.
    std::vector<std::unique_ptr<TVocabulary>> read;
    TLessonReader reader(read);
    ReadTextFileLines(fileName, [&reader](const std::string& line) { reader.Line(line); });
    lessons.swap(read);
}

void TLessons::SaveToFile(const std::string& fileName) {
    WriteTextFile(fileName, GetLines());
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
