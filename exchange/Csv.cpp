// CSV and TSV as spreadsheets and Anki's "Notes in Plain Text" write them. Qt has no CSV reader, so
// the RFC 4180 quoting, the separator detection and Anki's header lines are read here by hand, on
// the file's bytes in one pass (a large file never becomes a QString).

#include "exchange/Exchange.h"
#include "exchange/ImportBuilder.h"
#include "exchange/TextCodec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

using namespace Exchange;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::array<const char*, 4> kHeaderNames = {"vokabel", "bedeutungen", "bemerkung", "lektion"};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// One record of fields. Quoted fields may hold separators, doubled quotes and line breaks; a record
// ends at CR LF, LF or CR outside quotes.
struct TRecord {
    std::vector<std::string> fields;
    int line = 0;        // where it starts, 1-based
    bool quoted = false; // its first field was quoted (so it is no comment line)
};

class TRecordReader {
public:
    // lenient: a quote that is never closed takes the rest of the text instead of failing.
    TRecordReader(std::string_view text, size_t at, int line, char separator, bool lenient = false)
        : text(text), at(at), line(line), separator(separator), lenient(lenient) {}

    bool AtEnd() const { return at >= text.size(); }

    // Reads the next record; throws EExchangeError for a quote that is never closed.
    void Next(TRecord& record) {
        record.fields.clear();
        record.line = line;
        record.quoted = at < text.size() && text[at] == '"';
        std::string field;
        while (true) {
            field.clear();
            if (at < text.size() && text[at] == '"') {
                const int opened = line;
                ++at;
                while (true) {
                    const size_t quote = text.find('"', at);
                    if (quote == std::string_view::npos && lenient) {
                        AppendCounting(field, text.substr(at));
                        at = text.size();
                        break;
                    }
                    if (quote == std::string_view::npos)
                        throw EExchangeError(
                            "Zeile " + std::to_string(opened) +
                            ": Das Anf\xC3\xBChrungszeichen am Anfang eines Feldes wird nicht "
                            "geschlossen");
                    AppendCounting(field, text.substr(at, quote - at));
                    at = quote + 1;
                    if (at < text.size() && text[at] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
            }
            // Unquoted text, or what follows a closing quote up to the separator, as it stands.
            size_t end = at;
            while (end < text.size() && text[end] != separator && text[end] != '\r' && text[end] != '\n')
                ++end;
            field.append(text.substr(at, end - at));
            at = end;
            record.fields.push_back(field);
            if (at < text.size() && text[at] == separator) {
                ++at;
                continue;
            }
            // Record end (or end of text).
            if (at < text.size()) {
                if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                    ++at;
                ++at;
                ++line;
            }
            return;
        }
    }

private:
    // Appends quoted text, counting its line ends; inside a field every line end becomes LF.
    void AppendCounting(std::string& field, std::string_view part) {
        size_t from = 0;
        while (true) {
            const size_t end = part.find_first_of("\r\n", from);
            if (end == std::string_view::npos) {
                field.append(part.substr(from));
                return;
            }
            field.append(part.substr(from, end - from));
            field += '\n';
            ++line;
            from = end + 1;
            if (part[end] == '\r' && from < part.size() && part[from] == '\n')
                ++from;
        }
    }

    std::string_view text;
    size_t at;
    int line;
    char separator;
    bool lenient;
};

bool IsEmpty(const TRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return f.empty(); });
}

bool IsComment(const TRecord& record) {
    return !record.quoted && !record.fields.empty() && !record.fields[0].empty() &&
           record.fields[0][0] == '#';
}

// The separator a file uses when its header does not say: the first of Tab, ";" and "," that splits
// the first records into the same number (above one) of fields, else the first that splits the first
// record at all, else Tab (one column of words).
char DetectSeparator(std::string_view text, size_t at, int line) {
    const char candidates[] = {'\t', ';', ','};
    char splitting = 0;
    for (const char separator : candidates) {
        // Lenient, so that a broken quote is reported by the real reading with the separator it uses.
        TRecordReader reader(text, at, line, separator, true);
        TRecord record;
        size_t fields = 0;
        bool same = true;
        int seen = 0;
        while (!reader.AtEnd() && seen < 20) {
            reader.Next(record);
            if (IsEmpty(record) || IsComment(record))
                continue;
            if (seen == 0)
                fields = record.fields.size();
            else if (record.fields.size() != fields)
                same = false;
            ++seen;
        }
        if (fields > 1 && same)
            return separator;
        if (fields > 1 && !splitting)
            splitting = separator;
    }
    return splitting ? splitting : '\t';
}

std::optional<char> SeparatorByName(std::string_view value) {
    const std::string name = Lower(Trim(value));
    if (name == "tab" || value == "\t")
        return '\t';
    if (name == "semicolon")
        return ';';
    if (name == "comma")
        return ',';
    if (name == "space")
        return ' ';
    if (name == "pipe")
        return '|';
    if (name == "colon")
        return ':';
    if (name.size() == 1 && name[0] != '"' && name[0] != '\r' && name[0] != '\n')
        return name[0];
    return std::nullopt;
}

// What Anki's header lines and a header row say about the columns.
struct TLayout {
    std::optional<char> separator;
    bool html = false;
    int deckColumn = -1;           // 0-based; -1 none
    std::vector<int> otherColumns; // notetype, tags and guid columns: never entry text
    std::vector<std::string> columnNames;
};

// Reads the header lines at the top ("#key:value"); returns where the records begin.
size_t ReadHeaders(std::string_view text, size_t at, int& line, TLayout& layout, TImportBuilder& builder) {
    while (at < text.size() && text[at] == '#') {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view header = text.substr(at + 1, end - at - 1);
        const size_t colon = header.find(':');
        const std::string key = colon == std::string_view::npos ? "" : Lower(Trim(header.substr(0, colon)));
        const std::string_view value = colon == std::string_view::npos ? "" : header.substr(colon + 1);
        const auto column = [&](int& into) {
            const std::string number(Trim(value));
            int n = 0;
            const bool digits =
                !number.empty() && number.size() < 6 &&
                std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
            if (digits)
                n = std::stoi(number);
            if (n >= 1)
                into = n - 1;
            else
                builder.Skip(line, "Spaltennummer \xE2\x80\x9E" + number + "\xE2\x80\x9C nicht verstanden");
        };
        if (key == "separator") {
            layout.separator = SeparatorByName(value);
            if (!layout.separator)
                builder.Skip(line, "Trennzeichen \xE2\x80\x9E" + std::string(Trim(value)) +
                                       "\xE2\x80\x9C nicht verstanden");
        } else if (key == "html") {
            layout.html = Lower(Trim(value)) == "true";
        } else if (key == "deck column") {
            column(layout.deckColumn);
        } else if (key == "notetype column" || key == "tags column" || key == "guid column") {
            int other = -1;
            column(other);
            if (other >= 0)
                layout.otherColumns.push_back(other);
        } else if (key == "columns") {
            layout.columnNames.clear();
            layout.columnNames.emplace_back(value);
        } else if (key == "tags" || key == "deck" || key == "notetype" || key == "if matches") {
            // Understood, and nothing for a lesson file to keep.
        } else {
            builder.Skip(line, "Kopfzeile \xE2\x80\x9E#" + std::string(header.substr(0, 40)) +
                                   "\xE2\x80\x9C nicht verstanden");
        }
        at = end;
        if (at < text.size()) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            ++at;
        }
        ++line;
    }
    return at;
}

// Which column holds what.
struct TColumns {
    int word = 0, meanings = 1, remark = 2, lesson = 3;
};

bool IsHeaderRow(const std::vector<std::string>& fields) {
    if (fields.size() < 2)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string name = Lower(Trim(fields[i]));
        if (i >= kHeaderNames.size())
            return name.empty();
        if (name != kHeaderNames[i] && !(i == 1 && name == "bedeutung"))
            return false;
    }
    return true;
}

// Columns by the names of Anki's "#columns" header where they are ours; else the first columns that
// are no notetype, tags, guid or deck column, in order.
TColumns Arrange(const TLayout& layout, const std::vector<std::string>& names) {
    TColumns columns;
    if (!names.empty()) {
        columns = {-1, -1, -1, -1};
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string name = Lower(Trim(names[i]));
            if (name == "vokabel" || name == "wort")
                columns.word = static_cast<int>(i);
            else if (name == "bedeutungen" || name == "bedeutung")
                columns.meanings = static_cast<int>(i);
            else if (name == "bemerkung")
                columns.remark = static_cast<int>(i);
            else if (name == "lektion")
                columns.lesson = static_cast<int>(i);
        }
        if (columns.word >= 0 && columns.meanings >= 0) {
            if (layout.deckColumn >= 0)
                columns.lesson = layout.deckColumn;
            return columns;
        }
        columns = TColumns();
    }
    std::vector<int> free;
    for (int i = 0; static_cast<int>(free.size()) < 4 && i < 64; ++i)
        if (i != layout.deckColumn &&
            std::find(layout.otherColumns.begin(), layout.otherColumns.end(), i) == layout.otherColumns.end())
            free.push_back(i);
    columns.word = free[0];
    columns.meanings = free[1];
    columns.remark = free[2];
    columns.lesson = layout.deckColumn >= 0 ? layout.deckColumn : free[3];
    return columns;
}

// Anki's HTML fields as plain text: <br> (and block ends) become line breaks, other tags go, the
// common entities are decoded.
std::string PlainText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    for (size_t i = 0; i < html.size();) {
        const char ch = html[i];
        if (ch == '<') {
            const size_t close = html.find('>', i);
            if (close == std::string_view::npos) {
                out.append(html.substr(i));
                break;
            }
            std::string tag = Lower(Trim(html.substr(i + 1, close - i - 1)));
            const size_t space = tag.find_first_of(" \t\r\n/");
            const std::string name = tag.substr(0, space == 0 ? tag.find_first_not_of(" /") : space);
            if (name == "br" || tag == "/div" || tag == "/p" || tag == "/li")
                out += '\n';
            i = close + 1;
        } else if (ch == '&') {
            const size_t semi = html.find(';', i);
            if (semi == std::string_view::npos || semi - i > 10) {
                out += ch;
                ++i;
                continue;
            }
            const std::string entity(html.substr(i + 1, semi - i - 1));
            char32_t code = 0;
            if (entity == "amp")
                code = '&';
            else if (entity == "lt")
                code = '<';
            else if (entity == "gt")
                code = '>';
            else if (entity == "quot")
                code = '"';
            else if (entity == "apos")
                code = '\'';
            else if (entity == "nbsp")
                code = 0xA0;
            else if (entity == "auml" || entity == "ouml" || entity == "uuml")
                code = entity[0] == 'a' ? 0xE4 : entity[0] == 'o' ? 0xF6 : 0xFC;
            else if (entity == "Auml" || entity == "Ouml" || entity == "Uuml")
                code = entity[0] == 'A' ? 0xC4 : entity[0] == 'O' ? 0xD6 : 0xDC;
            else if (entity == "szlig")
                code = 0xDF;
            else if (entity == "euro")
                code = 0x20AC;
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const std::string digits = entity.substr(hex ? 2 : 1);
                const bool ok =
                    !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](unsigned char c) {
                        return hex ? std::isxdigit(c) : std::isdigit(c);
                    });
                if (ok) {
                    const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);
                    if (value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                        code = static_cast<char32_t>(value);
                }
            }
            if (code == 0) {
                out += ch;
                ++i;
                continue;
            }
            AppendUtf8(out, code);
            i = semi + 1;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

const std::string& FieldAt(const std::vector<std::string>& fields, int index) {
    static const std::string empty;
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[index] : empty;
}

// Anki names a deck below another "Ober::Unter".
std::string DeckName(std::string name) {
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 3))
        name.replace(at, 2, " / ");
    return name;
}

} // namespace

std::unique_ptr<TLessons> ReadCsv(std::string_view bytes, const std::string& defaultLesson,
                                  TImportReport& report) {
    report = TImportReport();
    // The text as UTF-8: a file with the byte order mark is UTF-8, one without is UTF-8 when it is
    // valid UTF-8 and Windows-1252 otherwise.
    std::string text;
    if (bytes.substr(0, kBom.size()) == kBom) {
        text.reserve(bytes.size());
        AppendValidUtf8(text, bytes.substr(kBom.size()));
    } else if (IsValidUtf8(bytes)) {
        text.assign(bytes);
    } else {
        text.reserve(bytes.size() + bytes.size() / 8);
        AppendWin1252AsUtf8(text, bytes);
    }

    TImportBuilder builder(report, defaultLesson);
    TLayout layout;
    int line = 1;
    const size_t start = ReadHeaders(text, 0, line, layout, builder);
    const char separator = layout.separator ? *layout.separator : DetectSeparator(text, start, line);

    std::vector<std::string> names;
    if (!layout.columnNames.empty()) {
        TRecordReader reader(layout.columnNames[0], 0, 0, separator);
        TRecord record;
        reader.Next(record);
        names = record.fields;
    }

    TRecordReader reader(text, start, line, separator);
    TRecord record;
    bool first = true;
    TColumns columns = Arrange(layout, names);
    while (!reader.AtEnd()) {
        reader.Next(record);
        if (IsEmpty(record))
            continue;
        if (IsComment(record)) {
            builder.Skip(record.line, "Kommentarzeile");
            continue;
        }
        if (first) {
            first = false;
            if (IsHeaderRow(record.fields)) {
                columns = Arrange(layout, record.fields);
                continue;
            }
        }
        auto text = [&](int column) -> std::string {
            const std::string& field = FieldAt(record.fields, column);
            return layout.html ? PlainText(field) : field;
        };
        const std::string word = builder.Field(text(columns.word));
        const std::string meanings = text(columns.meanings);
        const std::string remark = builder.Field(text(columns.remark));
        std::string lessonName = builder.Field(text(columns.lesson), true);
        if (layout.deckColumn >= 0)
            lessonName = DeckName(lessonName);
        auto entry = std::make_shared<TVocabel>();
        entry->SetWord(word);
        builder.AddMeanings(*entry, meanings, layout.html);
        entry->SetRemark(remark);
        if (word.empty() && entry->GetMeanings().empty()) {
            // A record naming only its lesson carries a lesson without entries.
            if (remark.empty() && !lessonName.empty()) {
                builder.Lesson(lessonName);
                builder.EndEntry(record.line);
            } else {
                builder.Skip(record.line, remark.empty()
                                              ? "weder Vokabel noch Bedeutung"
                                              : "nur eine Bemerkung, weder Vokabel noch Bedeutung");
                builder.EndEntry(record.line);
            }
            continue;
        }
        builder.Lesson(lessonName).AddEntry(std::move(entry));
        builder.EndEntry(record.line);
    }
    auto lessons = builder.Finish();
    if (lessons->GetLessons().empty())
        throw EExchangeError("Die Datei enth\xC3\xA4lt keine Vokabeln");
    return lessons;
}

namespace {

// Appends text as one CSV field, quoted where it must be: when it holds the separator, a quote or a
// line break, or, in the first column, begins with "#" (a comment line otherwise) or is empty in a
// record that would else read as an empty line.
void AppendField(std::string& out, std::string_view text, char separator, bool first) {
    const bool quote =
        text.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
        (first && !text.empty() && text[0] == '#');
    if (!quote) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

} // namespace

std::string WriteCsv(const TLessons& lessons, char separator) {
    const bool utf8 = lessons.GetEncoding() == TEncoding::Utf8;
    std::string out;
    size_t size = 64;
    for (const auto& lesson : lessons.GetLessons())
        for (const auto& entry : lesson->GetEntries())
            size += entry->GetWord().size() + entry->GetRemark().size() + lesson->GetName().size() + 8 +
                    entry->GetMeanings().size() * 8;
    out.reserve(size + size / 4);
    out += kBom;
    const char* const names[] = {"Vokabel", "Bedeutungen", "Bemerkung", "Lektion"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            out += separator;
        out += names[i];
    }
    out += "\r\n";

    std::string field;
    const auto put = [&](std::string_view text, bool first) {
        if (utf8) {
            AppendField(out, text, separator, first);
        } else {
            field.clear();
            AppendWin1252AsUtf8(field, text);
            AppendField(out, field, separator, first);
        }
    };
    std::string meanings;
    for (const auto& lesson : lessons.GetLessons()) {
        const std::string& name = lesson->GetName();
        if (lesson->GetEntries().empty()) {
            out += separator;
            out += separator;
            out += separator;
            put(name, false);
            out += "\r\n";
            continue;
        }
        for (const auto& entry : lesson->GetEntries()) {
            put(entry->GetWord(), true);
            out += separator;
            meanings.clear();
            for (const auto& meaning : entry->GetMeanings()) {
                if (!meanings.empty())
                    meanings += '\n';
                meanings += meaning;
            }
            put(meanings, false);
            out += separator;
            put(entry->GetRemark(), false);
            out += separator;
            put(name, false);
            out += "\r\n";
        }
    }
    return out;
}
