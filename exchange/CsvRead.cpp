// CSV and TSV as spreadsheets and Anki's "Notes in Plain Text" write them. Qt has no CSV reader, so
// the RFC 4180 quoting, the separator detection and Anki's header lines are read here by hand, on
// the file's bytes in one pass (a large file never becomes a QString; only UTF-16 is decoded by Qt).

#include "exchange/Exchange.h"
#include "exchange/ImportBuilder.h"
#include "exchange/TextCodec.h"
#include "model/LessonText.h"

#include <QByteArrayView>
#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

using namespace Exchange;

namespace {

constexpr std::string_view kBom(kUtf8Bom, 3);
constexpr std::array<const char*, 4> kHeaderNames = {"vokabel", "bedeutungen", "bemerkung", "lektion"};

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
    // Unquoted fields are views of the text; quoted ones, which the reading changes, of buffers
    // reused from record to record.
    std::vector<std::string_view> fields;
    std::vector<std::string> buffers;
    std::vector<char> inBuffer;
    // The field may hold what a lesson file cannot ("^", NUL, a line break): quoted fields always count.
    std::vector<char> unfit;
    int line = 0;        // where it starts, 1-based
    bool quoted = false; // its first field was quoted (so it is no comment line)
};

class TRecordReader {
public:
    // lenient: a quote that is never closed takes the rest of the text instead of failing.
    TRecordReader(std::string_view text, size_t at, int line, char separator, bool lenient = false)
        : text(text), at(at), line(line), separator(separator), lenient(lenient) {
        // 2 ends an unquoted field, 1 marks a byte a lesson file cannot hold in one.
        stops['^'] = stops[0] = 1;
        stops[static_cast<unsigned char>(separator)] = stops['\r'] = stops['\n'] = 2;
    }

    bool AtEnd() const { return at >= text.size(); }

    // Reads the next record; throws EExchangeError for a quote that is never closed.
    void Next(TRecord& record) {
        record.line = line;
        record.quoted = at < text.size() && text[at] == '"';
        size_t count = 0;
        while (true) {
            if (count == record.fields.size()) {
                record.fields.emplace_back();
                record.buffers.emplace_back();
                record.inBuffer.push_back(false);
                record.unfit.push_back(false);
            }
            const size_t index = count++;
            record.inBuffer[index] = at < text.size() && text[at] == '"';
            record.unfit[index] = record.inBuffer[index];
            std::string& field = record.buffers[index];
            field.clear();
            if (record.inBuffer[index]) {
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
            bool unfit = false;
            const size_t end = FieldEnd(at, unfit);
            record.unfit[index] = record.unfit[index] || unfit;
            if (record.inBuffer[index])
                field.append(text.substr(at, end - at));
            else
                record.fields[index] = text.substr(at, end - at);
            at = end;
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
            record.fields.resize(count);
            for (size_t i = 0; i < count; ++i)
                if (record.inBuffer[i])
                    record.fields[i] = record.buffers[i];
            return;
        }
    }

private:
    // Where the unquoted text from at ends (separator, CR, LF or the end), and whether it holds a byte
    // a lesson file cannot hold in a field. Sixteen bytes at a time where the text goes on that far.
    size_t FieldEnd(size_t end, bool& unfit) const {
        const char* const data = text.data();
        const size_t size = text.size();
#if defined(__SSE2__)
        const __m128i sep = _mm_set1_epi8(separator), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                      caret = _mm_set1_epi8('^'), zero = _mm_setzero_si128();
        for (; end + 16 <= size; end += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
            const auto stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(v, sep), _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
            const auto bad = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, caret), _mm_cmpeq_epi8(v, zero))));
            if (stop) {
                const unsigned first = static_cast<unsigned>(__builtin_ctz(stop));
                unfit = unfit || (bad & ((1u << first) - 1)) != 0;
                return end + first;
            }
            unfit = unfit || bad != 0;
        }
#endif
        for (; end < size; ++end) {
            const unsigned char stop = stops[static_cast<unsigned char>(data[end])];
            if (stop == 2)
                break;
            unfit = unfit || stop == 1;
        }
        return end;
    }

    // Appends quoted text, counting its line ends; inside a field every line end becomes LF.
    void AppendCounting(std::string& field, std::string_view part) {
        size_t from = 0;
        while (true) {
            const size_t end = FindLineBreak(part, from);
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
    unsigned char stops[256] = {};
};

std::string Utf16ToUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringConverter::Utf16);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

bool IsEmpty(const TRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](std::string_view f) { return f.empty(); });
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
        size_t end = FindLineBreak(text, at);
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

bool IsHeaderRow(const std::vector<std::string_view>& fields) {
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
TColumns Arrange(const TLayout& layout, const std::vector<std::string_view>& names) {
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

std::string_view FieldAt(const std::vector<std::string_view>& fields, int index) {
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[index] : std::string_view();
}

// Anki names a deck below another "Ober::Unter".
std::string DeckName(std::string name) {
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 3))
        name.replace(at, 2, " / ");
    return name;
}

// The lessons read, written as the text of a Unicode lesson file: the collection is then made from it
// as from a file that is opened, without a million entries built one by one. Entries of a lesson
// that the file has in several places are gathered under the lesson's first place.
class TLessonFileText {
public:
    TLessonFileText(const std::string& defaultLesson, size_t expected) : defaultLesson(defaultLesson) {
        text.reserve(expected + expected / 8 + 64);
        AdviseHugePages(text.data(), text.capacity());
        text.append(kBom);
    }

    // Entries go into the lesson of this name from now on; made at the end when it is new. An empty
    // name is the default lesson.
    void Lesson(std::string_view name) {
        const std::string_view key = name.empty() ? std::string_view(defaultLesson) : name;
        // Entries of one lesson mostly follow each other.
        if (current != kNone && lessons[current].name == key)
            return;
        EndRun();
        const auto found = byName.find(std::string(key));
        if (found != byName.end()) {
            current = found->second;
            scattered = true;
        } else {
            current = lessons.size();
            byName.emplace(key, current);
            if (!lessons.empty())
                text += "\r\n";
            lessons.push_back({std::string(key), {}});
            text += key;
            text += "\r\n";
        }
        runStart = text.size();
    }

    // meanings: each followed by its caret.
    void Entry(std::string_view word, std::string_view meanings, std::string_view remark) {
        text.append(word);
        text += '^';
        text.append(meanings);
        text.append(remark);
        text += "\r\n";
        ++entries;
    }

    bool Empty() const { return lessons.empty(); }
    size_t Entries() const { return entries; }

    std::string Finish() {
        EndRun();
        if (!scattered)
            return std::move(text);
        std::string gathered;
        gathered.reserve(text.size());
        gathered.append(kBom);
        for (size_t i = 0; i < lessons.size(); ++i) {
            if (i > 0)
                gathered += "\r\n";
            gathered += lessons[i].name;
            gathered += "\r\n";
            for (const auto& [begin, end] : lessons[i].runs)
                gathered.append(text, begin, end - begin);
        }
        return gathered;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void EndRun() {
        if (current != kNone && text.size() > runStart)
            lessons[current].runs.emplace_back(runStart, text.size());
    }

    struct TLesson {
        std::string name;
        std::vector<std::pair<size_t, size_t>> runs; // its entry lines in text
    };
    const std::string& defaultLesson;
    std::string text;
    std::vector<TLesson> lessons;
    std::unordered_map<std::string, size_t> byName;
    size_t current = kNone;
    size_t runStart = 0;
    size_t entries = 0;
    bool scattered = false;
};

} // namespace

std::unique_ptr<TLessons> ReadCsv(std::string_view bytes, const std::string& defaultLesson,
                                  TImportReport& report) {
    report = TImportReport();
    // The text as UTF-8: a file with the byte order mark is UTF-8, one without is UTF-8 when it is
    // valid UTF-8 and Windows-1252 otherwise.
    std::string converted;
    std::string_view text = bytes;
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (utf16) {
        // Excel's "Unicode text" is UTF-16 with its byte order mark.
        converted = Utf16ToUtf8(bytes);
        text = converted;
    } else if (text.substr(0, kBom.size()) == kBom) {
        text.remove_prefix(kBom.size());
    }
    if (!utf16 && !IsValidUtf8(text)) {
        if (text.size() != bytes.size()) {
            converted.reserve(text.size());
            AppendValidUtf8(converted, text);
        } else {
            converted.reserve(text.size() + text.size() / 8);
            AppendWin1252AsUtf8(converted, text);
        }
        text = converted;
    }

    TImportBuilder builder(report, defaultLesson);
    TLayout layout;
    int line = 1;
    size_t begin = 0;
    // Excel's separator line "sep=;".
    if (text.size() >= 5 && Lower(text.substr(0, 4)) == "sep=" && text[4] != '\r' && text[4] != '\n' &&
        (text.size() == 5 || text[5] == '\r' || text[5] == '\n')) {
        layout.separator = text[4];
        begin = 5;
        if (begin < text.size() && text[begin] == '\r')
            ++begin;
        if (begin < text.size() && text[begin] == '\n')
            ++begin;
        ++line;
    }
    const size_t start = ReadHeaders(text, begin, line, layout, builder);
    const char separator = layout.separator ? *layout.separator : DetectSeparator(text, start, line);

    TRecord namesRecord;
    if (!layout.columnNames.empty()) {
        TRecordReader reader(layout.columnNames[0], 0, 0, separator, true);
        reader.Next(namesRecord);
    }
    const std::vector<std::string_view>& names = namesRecord.fields;

    TRecordReader reader(text, start, line, separator);
    TRecord record;
    bool first = true;
    TColumns columns = Arrange(layout, names);
    // Buffers reused from record to record: a large file makes no garbage per field.
    std::string html[4];
    std::string wordBuffer, meanings, remarkBuffer, lessonBuffer;
    TLessonFileText out(builder.DefaultLesson(), text.size());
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
        auto text = [&](int column, int slot) -> std::string_view {
            const std::string_view field = FieldAt(record.fields, column);
            if (!layout.html)
                return field;
            html[slot] = PlainText(field);
            return html[slot];
        };
        // Fields that hold nothing a lesson file cannot are taken as they are, without a second look.
        const auto fit = [&](int column) {
            return !layout.html && (column < 0 || static_cast<size_t>(column) >= record.fields.size() ||
                                    !record.unfit[static_cast<size_t>(column)]);
        };
        // A fitting field is taken as a view of the text; others are made fit in a buffer.
        const auto field = [&](int column, int slot, std::string& buffer,
                               bool caretAllowed = false) -> std::string_view {
            if (fit(column))
                return FieldAt(record.fields, column);
            builder.FieldInto(text(column, slot), buffer, caretAllowed);
            return buffer;
        };
        const std::string_view word = field(columns.word, 0, wordBuffer);
        const std::string_view remark = field(columns.remark, 2, remarkBuffer);
        std::string_view lessonName = field(columns.lesson, 3, lessonBuffer, true);
        if (layout.deckColumn >= 0) {
            lessonBuffer = DeckName(std::string(lessonName));
            lessonName = lessonBuffer;
        }
        // The meanings as they stand in the entry line, each followed by its caret.
        meanings.clear();
        if (fit(columns.meanings)) {
            const std::string_view single = FieldAt(record.fields, columns.meanings);
            if (!single.empty()) {
                meanings.append(single);
                meanings += '^';
            }
        } else {
            const std::string_view all = text(columns.meanings, 1);
            for (size_t from = 0; from <= all.size();) {
                size_t to = FindLineBreak(all, from);
                if (to == std::string_view::npos)
                    to = all.size();
                std::string_view piece = all.substr(from, to - from);
                if (layout.html) {
                    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
                        piece.remove_prefix(1);
                    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
                        piece.remove_suffix(1);
                }
                const size_t before = meanings.size();
                builder.FieldAppend(piece, meanings);
                if (meanings.size() > before)
                    meanings += '^';
                if (to < all.size() && all[to] == '\r' && to + 1 < all.size() && all[to + 1] == '\n')
                    ++to;
                from = to + 1;
            }
        }
        if (word.empty() && meanings.empty()) {
            // A record naming only its lesson carries a lesson without entries.
            if (remark.empty() && !lessonName.empty())
                out.Lesson(lessonName);
            else
                builder.Skip(record.line, remark.empty()
                                              ? "weder Vokabel noch Bedeutung"
                                              : "nur eine Bemerkung, weder Vokabel noch Bedeutung");
            builder.EndEntry(record.line);
            continue;
        }
        out.Lesson(lessonName);
        out.Entry(word, meanings, remark);
        builder.EndEntry(record.line);
    }
    if (out.Empty())
        throw EExchangeError("Die Datei enth\xC3\xA4lt keine Vokabeln");
    // The entries are built when first asked, as for a lesson file that is opened; the text begins
    // with the byte order mark, so the collection is a Unicode one.
    auto lessons = std::make_unique<TLessons>();
    lessons->LoadFromText(out.Finish());
    for (const auto& lesson : lessons->GetLessons())
        lesson->SetEncoding(TEncoding::Utf8);
    report.lessons = static_cast<int>(lessons->GetLessons().size());
    report.entries = static_cast<int>(out.Entries());
    return lessons;
}
