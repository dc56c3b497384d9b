// CSV and TSV as spreadsheets and Anki's "Notes in Plain Text" write them. Qt has no CSV reader, so
// the RFC 4180 quoting, the separator detection and Anki's header lines are read here by hand, on
// the file's bytes in one pass (a large file never becomes a QString; only UTF-16 is decoded by Qt).

#include "exchange/CsvTesting.h"
#include "exchange/Exchange.h"
#include "exchange/ImportBuilder.h"
#include "exchange/TextCodec.h"
#include "model/LessonText.h"
#include "platform/Cores.h"

#include <QByteArrayView>
#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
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

// A quote that begins a field and is never closed.
class EOpenQuote : public EExchangeError {
public:
    explicit EOpenQuote(int line)
        : EExchangeError("Zeile " + std::to_string(line) +
                         ": Das Anf\xC3\xBChrungszeichen am Anfang eines Feldes wird nicht geschlossen"),
          line(line) {}
    int line;
};

// One field of a record as it stands in the text. Quoted fields may hold separators, doubled quotes
// and line breaks; a record ends at CR LF, LF or CR outside quotes.
struct TField {
    size_t begin = 0, end = 0;         // the text, inside the quotes of a quoted field
    size_t tailBegin = 0, tailEnd = 0; // what follows a closing quote up to the separator
    bool quoted = false;
    bool doubled = false; // a doubled quote inside the quotes
    bool breaks = false;  // a line break inside the quotes
    bool unfit = false;   // a byte no lesson-file field holds: "^" or NUL
    bool HasTail() const { return tailEnd > tailBegin; }
    // The field is a view of the text as it stands.
    bool Plain() const { return !doubled && !HasTail(); }
    bool Empty() const { return end == begin && !HasTail(); }
};

// A byte repeated sixteen times, for comparing sixteen bytes at once (just the byte without SSE2).
#if defined(__SSE2__)
using TBytes = __m128i;
inline TBytes Bytes(char ch) {
    return _mm_set1_epi8(ch);
}
#else
using TBytes = char;
inline TBytes Bytes(char ch) {
    return ch;
}
#endif

// Splits the text into records of fields without copying them.
class TTokenizer {
public:
    // lenient: a quote that is never closed takes the rest of the text instead of failing.
    TTokenizer(std::string_view text, size_t at, int line, char separator, bool lenient = false)
        : text(text), at(at), line(line), separator(separator), lenient(lenient), quotes(Bytes('"')),
          separators(Bytes(separator)) {}

    bool AtEnd() const { return at >= text.size(); }
    size_t At() const { return at; }
    int Line() const { return line; }
    // Goes on from a record start another reader found.
    void MoveTo(size_t recordStart, int recordLine) {
        at = recordStart;
        line = recordLine;
    }

    // Reads the next record into fields (their number is count afterwards); throws EExchangeError for
    // a quote that is never closed.
    void Next(std::vector<TField>& fields, size_t& count) {
        const size_t size = text.size();
        const char* const data = text.data();
        count = 0;
        while (true) {
            if (count == fields.size())
                fields.emplace_back();
            TField& field = fields[count++];
            field = TField();
            if (at < size && data[at] == '"') {
                field.quoted = true;
                const int opened = line;
                field.begin = ++at;
                while (true) {
                    const size_t stop = NextStop(at, '"', quotes);
                    if (stop >= size) {
                        if (!lenient)
                            throw EOpenQuote(opened);
                        field.end = at = size;
                        break;
                    }
                    const char ch = data[stop];
                    at = stop + 1;
                    if (ch == '"') {
                        if (at < size && data[at] == '"') {
                            field.doubled = true;
                            ++at;
                            continue;
                        }
                        field.end = stop;
                        break;
                    }
                    if (ch == '\r' || ch == '\n') {
                        field.breaks = true;
                        ++line;
                        if (ch == '\r' && at < size && data[at] == '\n')
                            ++at;
                    } else {
                        field.unfit = true;
                    }
                }
                // What follows the closing quote up to the separator, as it stands.
                field.tailBegin = at;
                at = FieldEnd(at, field.unfit);
                field.tailEnd = at;
            } else {
                field.begin = at;
                at = FieldEnd(at, field.unfit);
                field.end = at;
            }
            if (at < size && data[at] == separator) {
                ++at;
                continue;
            }
            // Record end (or end of text).
            if (at < size) {
                if (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n')
                    ++at;
                ++at;
                ++line;
            }
            return;
        }
    }

    // The field's text: a view of the text where it stands there as it reads, else made in buffer
    // (doubled quotes single, every line end inside the quotes LF, the text after the closing quote
    // appended).
    std::string_view Text(const TField& field, std::string& buffer) const {
        if (field.Plain())
            return text.substr(field.begin, field.end - field.begin);
        buffer.clear();
        for (size_t i = field.begin; i < field.end; ++i) {
            const char ch = text[i];
            if (ch == '"') {
                buffer += '"';
                ++i; // its double
            } else if (ch == '\r' || ch == '\n') {
                buffer += '\n';
                if (ch == '\r' && i + 1 < field.end && text[i + 1] == '\n')
                    ++i;
            } else {
                buffer += ch;
            }
        }
        buffer.append(text.substr(field.tailBegin, field.tailEnd - field.tailBegin));
        return buffer;
    }

private:
    // The first byte at or after from that is the given one, CR, LF, "^" or NUL; the text's size when
    // there is none. Sixteen bytes at a time where the text goes on that far.
    size_t NextStop(size_t from, char stopAlso, [[maybe_unused]] const TBytes& also) const {
        const char* const data = text.data();
        const size_t size = text.size();
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), caret = _mm_set1_epi8('^'),
                      zero = _mm_setzero_si128();
        for (; from + 16 <= size; from += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, also), _mm_cmpeq_epi8(v, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, caret), _mm_cmpeq_epi8(v, zero))));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)))
                return from + static_cast<unsigned>(__builtin_ctz(mask));
        }
#endif
        for (; from < size; ++from) {
            const char ch = data[from];
            if (ch == stopAlso || ch == '\r' || ch == '\n' || ch == '^' || ch == '\0')
                return from;
        }
        return size;
    }

    // Where the unquoted text from at ends (separator, CR, LF or the end); notes a "^" or NUL in it.
    size_t FieldEnd(size_t from, bool& unfit) const {
        const size_t size = text.size();
        while (true) {
            from = NextStop(from, separator, separators);
            if (from >= size)
                return size;
            const char ch = text[from];
            if (ch == separator || (ch != '^' && ch != '\0'))
                return from;
            unfit = true;
            ++from;
        }
    }

    std::string_view text;
    size_t at;
    int line;
    char separator;
    bool lenient;
    TBytes quotes, separators;
};

// One record with the texts of its fields, for the few records read for their meaning (header rows,
// column names, the separator guess).
struct TRecord {
    // Fields that had to be made (doubled quotes, text after the closing quote) are views of buffers
    // the record owns, so they live as long as it.
    std::vector<std::string_view> fields;
    std::vector<std::string> buffers;
    int line = 0;        // where it starts, 1-based
    bool quoted = false; // its first field was quoted (so it is no comment line)
};

class TRecordReader {
public:
    TRecordReader(std::string_view text, size_t at, int line, char separator, bool lenient = false)
        : text(text), tokens(text, at, line, separator, lenient) {}

    bool AtEnd() const { return tokens.AtEnd(); }

    void Next(TRecord& record) {
        record.line = tokens.Line();
        record.quoted = !tokens.AtEnd() && text[tokens.At()] == '"';
        size_t count = 0;
        tokens.Next(fields, count);
        if (record.buffers.size() < count)
            record.buffers.resize(count);
        record.fields.resize(count);
        for (size_t i = 0; i < count; ++i)
            record.fields[i] = tokens.Text(fields[i], record.buffers[i]);
    }

private:
    std::string_view text;
    TTokenizer tokens;
    std::vector<TField> fields;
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

// Anki names a deck below another "Ober::Unter".
std::string DeckName(std::string name) {
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 3))
        name.replace(at, 2, " / ");
    return name;
}

// Below this many bytes of records a file is read in one part.
size_t splitBytes = size_t(4) << 20;
std::atomic<size_t> readsInTwoParts{0};
bool waitForSecond = false; // set by the test seam

// Copies bytes to p (an empty view may have no data at all); returns the end of the copy.
char* Append(char* p, std::string_view bytes) {
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p + bytes.size();
}

// What one reading of records found, written as the text of a Unicode lesson file: a name line when a
// lesson is first named (after an empty line), then the entry lines as they come. The first part's
// text begins with the byte order mark and is, where no lesson comes back after another one, the text
// the collection is made from; MakeText joins the parts.
class TPartText {
public:
    TPartText(const std::string& defaultLesson, bool first) : defaultLesson(defaultLesson), first(first) {}
    TPartText(const TPartText&) = delete;
    TPartText& operator=(const TPartText&) = delete;

    void Reserve(size_t bytes, size_t lines) {
        Grow(bytes + 64);
        lineBegins.reserve(lines);
    }

    // Entries go into the lesson of this name from now on. An empty name is the default lesson.
    void Lesson(std::string_view name) {
        const std::string_view key = name.empty() ? std::string_view(defaultLesson) : name;
        // Entries of one lesson mostly follow each other.
        if (current != kNone && names[current] == key)
            return;
        EndRun();
        const auto found = byName.find(std::string(key));
        if (found != byName.end()) {
            current = found->second;
            reopened = true;
        } else {
            current = names.size();
            reopened = false;
            char* p = Room(key.size() + 4);
            if (!names.empty()) {
                *p++ = '\r';
                *p++ = '\n';
            }
            headerAt.push_back(static_cast<size_t>(p - data));
            p = Append(p, key);
            *p++ = '\r';
            *p++ = '\n';
            used = static_cast<size_t>(p - data);
            byName.emplace(key, current);
            names.emplace_back(key);
            firstLineOf.push_back(lineBegins.size());
        }
        runStart = lineBegins.size();
        runFrom = used;
    }

    // meanings: each followed by its caret.
    void Entry(std::string_view word, std::string_view meanings, std::string_view remark) {
        char* p = Append(Room(word.size() + 1 + meanings.size() + remark.size() + 2), word);
        *p++ = '^';
        p = Append(Append(p, meanings), remark);
        *p++ = '\r';
        *p++ = '\n';
        AddLine(p);
    }

    // Memory for an entry line of at most room bytes, written from the pointer returned; AddLine ends it.
    char* Room(size_t room) {
        if (used + room > capacity)
            Grow(std::max(capacity * 2, used + room + 64));
        return data + used;
    }
    void AddLine(const char* end) {
        // Lines of a lesson named again after another one: the text must be gathered.
        scattered = scattered || reopened;
        lineBegins.push_back(used);
        const auto now = static_cast<size_t>(end - data);
        longest = std::max(longest, now - used);
        used = now;
    }
    // The length of the longest entry line with its line end.
    size_t Longest() const { return longest; }

    size_t Entries() const { return lineBegins.size(); }

    void Finish() { EndRun(); }

    struct TRun {
        size_t lesson;    // index into names
        size_t firstLine; // index into lineBegins
        size_t lines;
        size_t from, to; // the bytes of its entry lines
    };
    const char* Data() const { return data; }
    size_t Used() const { return used; }
    size_t LineBegin(size_t i) const { return lineBegins[i]; }
    // The length of line i of run, without its line end.
    size_t LineLength(const TRun& run, size_t i) const {
        const size_t end = i + 1 < run.firstLine + run.lines ? lineBegins[i + 1] : run.to;
        return end - lineBegins[i] - 2;
    }
    const std::vector<std::string>& Names() const { return names; }
    const std::vector<TRun>& Runs() const { return runs; }
    bool Has(const std::string& name) const { return byName.count(name) > 0; }
    // A lesson's name line, and the number of entry lines before it.
    size_t HeaderAt(size_t lesson) const { return headerAt[lesson]; }
    size_t FirstLineOf(size_t lesson) const { return firstLineOf[lesson]; }
    // Each lesson's lines follow its name line without another lesson's between them.
    bool InPlace() const { return !scattered; }
    size_t Capacity() const { return capacity; }
    // The text, for the collection; the part is done with then.
    std::unique_ptr<LessonText::TTextBlock> TakeText() {
        block->Resize(used);
        data = nullptr;
        used = capacity = 0;
        return std::move(block);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void EndRun() {
        // A lesson named without entries still makes a run, so that it is made where it was named.
        if (current != kNone &&
            (lineBegins.size() > runStart || runs.empty() || runs.back().lesson != current))
            runs.push_back({current, runStart, lineBegins.size() - runStart, runFrom, used});
        current = kNone;
    }
    void Grow(size_t wanted) {
        if (!block) {
            block = LessonText::TTextBlock::Allocate(0);
            if (first) {
                block->Reserve(wanted + kBom.size());
                std::memcpy(block->MutableData(), kBom.data(), kBom.size());
                used = kBom.size();
            }
        }
        block->Resize(used);
        block->Reserve(wanted);
        data = block->MutableData();
        capacity = block->Capacity();
    }

    const std::string& defaultLesson;
    const bool first;
    std::unique_ptr<LessonText::TTextBlock> block;
    char* data = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    std::vector<size_t> lineBegins;
    std::vector<std::string> names;
    std::vector<size_t> headerAt, firstLineOf;
    std::unordered_map<std::string, size_t> byName;
    std::vector<TRun> runs;
    size_t current = kNone;
    size_t runStart = 0;
    size_t runFrom = 0;
    size_t longest = 0;
    bool reopened = false;
    bool scattered = false;
};

// Runs job(0) here and job(1) on a second thread where one can be had (else here too, after it).
template <class TJob> void OnTwo(const TJob& job) {
    std::exception_ptr otherFailure;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                job(1);
            } catch (...) {
                otherFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No second thread: both here.
    }
    std::exception_ptr failure;
    try {
        job(0);
        if (!other.joinable())
            job(1);
    } catch (...) {
        failure = std::current_exception();
    }
    if (other.joinable())
        other.join();
    if (failure)
        std::rethrow_exception(failure);
    if (otherFailure)
        std::rethrow_exception(otherFailure);
}

// The lesson table entries of a part whose lessons are in place, its lines moved by delta in the text
// and by lineDelta in the table; with continued, its first lesson goes on the last one there.
void AddScanned(LessonText::TScan& scan, const TPartText& part, size_t delta, size_t lineDelta,
                bool continued) {
    // Each lesson has its lines in one run at most.
    std::vector<const TPartText::TRun*> withLines(part.Names().size(), nullptr);
    for (const auto& run : part.Runs())
        if (run.lines > 0)
            withLines[run.lesson] = &run;
    for (size_t lesson = 0; lesson < part.Names().size(); ++lesson) {
        if (lesson > 0 || !continued) {
            LessonText::TScannedLesson scanned;
            scanned.name = part.Names()[lesson];
            scanned.firstLine = part.FirstLineOf(lesson) + lineDelta;
            scan.lessons.push_back(std::move(scanned));
        }
        const TPartText::TRun* run = withLines[lesson];
        if (!run)
            continue;
        LessonText::TScannedLesson& scanned = scan.lessons.back();
        if (scanned.lineCount == 0) {
            scanned.firstLine = run->firstLine + lineDelta;
            scanned.begin = run->from + delta;
        }
        scanned.lineCount += run->lines;
        scanned.end = run->to + delta;
    }
}

// The parts' entries as the text of a Unicode lesson file with what a scan of it finds: the lessons in
// the order they were first named, the entries of each in the order they came, gathered from all
// places and parts. Where the first part's text is already that text up to where the second's
// begins, the second's is appended to it; else all is gathered into a new text.
LessonText::TMadeText MakeText(const std::vector<TPartText*>& parts) {
    TPartText& head = *parts[0];
    TPartText* const tail = parts.size() > 1 ? parts[1] : nullptr;
    bool inPlace = head.InPlace() && (!tail || tail->InPlace());
    bool continued = false; // the tail begins with more entries of the head's last lesson
    for (size_t i = 0; inPlace && tail && i < tail->Names().size(); ++i) {
        if (!head.Has(tail->Names()[i]))
            continue;
        if (i == 0 && !head.Names().empty() && tail->Names()[0] == head.Names().back())
            continued = true;
        else
            inPlace = false;
    }
    // An empty line goes between the head's last lesson and the tail's first, unless it is the same.
    const bool gap = !continued && !head.Names().empty();
    const size_t tailFrom = tail && continued ? tail->HeaderAt(0) + tail->Names()[0].size() + 2 : 0;
    const size_t tailBytes = tail ? tail->Used() - tailFrom + (gap ? 2 : 0) : 0;
    const bool shortLines = std::all_of(parts.begin(), parts.end(), [](const TPartText* part) {
        return part->Longest() < LessonText::TLineTable::kLongLine;
    });
    if (inPlace && shortLines && head.Used() + tailBytes <= head.Capacity()) {
        const size_t headLines = head.Entries();
        const size_t headUsed = head.Used();
        LessonText::TMadeText made;
        made.text = head.TakeText();
        made.scan.encoding = TEncoding::Utf8;
        made.scan.verbatim = true;
        made.scan.lines.Resize(headLines + (tail ? tail->Entries() : 0));
        // Every entry line written is one a save writes the same (a caret after the word, no empty
        // meaning, no CR or LF in it).
        const auto setLines = [&](const TPartText& part, size_t delta, size_t lineDelta) {
            for (const auto& run : part.Runs())
                for (size_t line = run.firstLine; line < run.firstLine + run.lines; ++line)
                    made.scan.lines.Set(line + lineDelta, part.LineBegin(line) + delta,
                                        part.LineLength(run, line), true);
        };
        char* const out = made.text->MutableData();
        const size_t delta = tail ? headUsed + (gap ? 2 : 0) - tailFrom : 0;
        // The tail's bytes are copied in two halves, one beside each half of the line table.
        const size_t copied = tail ? tail->Used() - tailFrom : 0;
        char* const to = out + headUsed + (gap ? 2 : 0);
        const char* const from = tail ? tail->Data() + tailFrom : nullptr;
        const size_t firstHalf = copied / 2;
        if (gap) {
            out[headUsed] = '\r';
            out[headUsed + 1] = '\n';
        }
        OnTwo([&](int job) {
            if (job == 0) {
                setLines(head, 0, 0);
                if (firstHalf > 0)
                    std::memcpy(to, from, firstHalf);
            } else if (tail) {
                if (copied > firstHalf)
                    std::memcpy(to + firstHalf, from + firstHalf, copied - firstHalf);
                setLines(*tail, delta, headLines);
            }
        });
        made.text->Resize(headUsed + tailBytes);
        AddScanned(made.scan, head, 0, 0, false);
        if (tail)
            AddScanned(made.scan, *tail, delta, headLines, continued);
        return made;
    }

    struct TPiece {
        const TPartText* part;
        const TPartText::TRun* run;
    };
    struct TLesson {
        const std::string* name;
        std::vector<TPiece> pieces;
        size_t at = 0;        // where its name line begins in the text
        size_t firstLine = 0; // its first entry line in the table
    };
    std::vector<TLesson> lessons;
    std::unordered_map<std::string_view, size_t> byName;
    for (const TPartText* part : parts) {
        for (const auto& run : part->Runs()) {
            const std::string& name = part->Names()[run.lesson];
            auto [found, made] = byName.emplace(name, lessons.size());
            if (made)
                lessons.push_back({&name, {}});
            lessons[found->second].pieces.push_back({part, &run});
        }
    }
    // Where each lesson goes, so that the lessons can be written side by side.
    size_t size = kBom.size();
    size_t lines = 0;
    for (size_t i = 0; i < lessons.size(); ++i) {
        TLesson& lesson = lessons[i];
        lesson.at = size + (i > 0 ? 2 : 0);
        lesson.firstLine = lines;
        size = lesson.at + lesson.name->size() + 2;
        for (const auto& [part, run] : lesson.pieces) {
            size += run->to - run->from;
            lines += run->lines;
        }
    }
    LessonText::TMadeText made;
    made.text = LessonText::TTextBlock::Allocate(size);
    made.scan.encoding = TEncoding::Utf8;
    made.scan.verbatim = true;
    made.scan.lessons.resize(lessons.size());
    if (shortLines)
        made.scan.lines.Resize(lines);
    else
        made.scan.lines.Reserve(lines);
    char* const out = made.text->MutableData();
    Append(out, kBom);
    // Lessons [first, last): their lines, and the entries of the line table that are theirs.
    const auto write = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const TLesson& lesson = lessons[i];
            char* p = out + lesson.at;
            if (i > 0) {
                p[-2] = '\r';
                p[-1] = '\n';
            }
            p = Append(p, *lesson.name);
            *p++ = '\r';
            *p++ = '\n';
            LessonText::TScannedLesson& scanned = made.scan.lessons[i];
            scanned.name = *lesson.name;
            scanned.firstLine = lesson.firstLine;
            size_t index = lesson.firstLine;
            for (const auto& [part, run] : lesson.pieces) {
                const auto at = static_cast<size_t>(p - out);
                if (run->lines > 0 && scanned.lineCount == 0)
                    scanned.begin = at;
                for (size_t line = run->firstLine; line < run->firstLine + run->lines; ++line, ++index) {
                    const size_t begin = at + (part->LineBegin(line) - run->from);
                    if (shortLines)
                        made.scan.lines.Set(index, begin, part->LineLength(*run, line), true);
                    else
                        made.scan.lines.Add(begin, part->LineLength(*run, line), true);
                }
                p = Append(p, std::string_view(part->Data() + run->from, run->to - run->from));
                scanned.lineCount += run->lines;
            }
            if (scanned.lineCount > 0)
                scanned.end = static_cast<size_t>(p - out);
        }
    };
    // Two halves by size on two threads where the text is large and the table can be filled so.
    size_t half = lessons.size();
    if (shortLines && size >= splitBytes && lessons.size() > 1)
        for (half = 1; half + 1 < lessons.size() && lessons[half].at < size / 2;)
            ++half;
    if (half < lessons.size())
        OnTwo([&](int job) { job == 0 ? write(0, half) : write(half, lessons.size()); });
    else
        write(0, lessons.size());
    return made;
}

// The common records, read straight into entry lines: word, meanings, remark and lesson in the first
// columns, none of them quoted but the meanings (without doubled quotes), no byte a lesson-file field
// cannot hold, the lesson that of the record before. Such a record is most of what this program and
// spreadsheets write, and is read here without being split into fields first.
class TFastRecords {
public:
    TFastRecords(std::string_view text, char separator)
        : text(text), separator(separator), separators(Bytes(separator)), quotes(Bytes('"')), cr(Bytes('\r')),
          lf(Bytes('\n')), caret(Bytes('^')) {}

    // The lesson field (as it stands) that leads to the lesson entries now go into; none when unknown.
    void SetLesson(std::optional<std::string_view> field) {
        known = field.has_value();
        if (field)
            lesson.assign(*field);
    }

    // Reads the record at at into an entry line of out and moves at and line past it; false, having
    // changed nothing, when the record is not of the common kind.
    bool Read(size_t& at, int& line, TPartText& out) const {
        if (!known)
            return false;
        const char* p = text.data() + at;
        const char* const end = text.data() + text.size();
        const char* const limit = end - p > kLimit ? p + kLimit : end;
        char* const start = out.Room(kLimit + 64);
        char* o = start;
        int breaks = 0;
        // The word; one beginning with "#" would make a comment line.
        if (p < limit && (*p == '"' || *p == '#'))
            return false;
        p = CopyUntil(p, limit, o, separators, separator);
        if (p >= limit || *p != separator)
            return false;
        ++p;
        const bool noWord = o == start;
        *o++ = '^';
        char* const meanings = o;
        if (p < limit && *p == '"') {
            // One meaning a line; empty lines are none.
            ++p;
            char* piece = o;
            while (true) {
                p = CopyUntil(p, limit, o, quotes, '"');
                if (p >= limit)
                    return false;
                if (*p == '"') {
                    if (p + 1 < end && p[1] == '"')
                        return false;
                    ++p;
                    if (o > piece)
                        *o++ = '^';
                    break;
                }
                if (*p != '\r' && *p != '\n')
                    return false;
                if (o > piece)
                    *o++ = '^';
                piece = o;
                ++breaks;
                p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
            }
        } else {
            p = CopyUntil(p, limit, o, separators, separator);
            if (p < limit && (*p == '^' || *p == '\0'))
                return false;
            if (o > meanings)
                *o++ = '^';
        }
        // No entry: the general reading says why.
        if (noWord && o == meanings)
            return false;
        std::string_view lessonField;
        if (p < limit && *p == separator) {
            ++p;
            if (p < limit && *p == '"')
                return false;
            p = CopyUntil(p, limit, o, separators, separator);
            if (p < limit && *p == separator) {
                ++p;
                const char* const lessonStart = p;
                char* scratch = o; // the lesson is not part of the line: written and left behind
                if (p < limit && *p == '"')
                    return false;
                p = CopyUntil(p, limit, scratch, separators, separator);
                lessonField = std::string_view(lessonStart, static_cast<size_t>(p - lessonStart));
            }
        }
        if (p >= limit ? limit != end : (*p != '\r' && *p != '\n'))
            return false;
        if (lessonField != lesson)
            return false;
        if (p < end) {
            p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
            ++breaks;
        }
        *o++ = '\r';
        *o++ = '\n';
        out.AddLine(o);
        at = static_cast<size_t>(p - text.data());
        line += breaks;
        return true;
    }

private:
    // Longer records go the general way.
    static constexpr ptrdiff_t kLimit = 4096;

    // Copies bytes from p to o up to the first that is stop, CR, LF, "^" or NUL, or up to limit;
    // returns where it stopped. Sixteen bytes at a time, written whole: o has room beyond the copy.
    const char* CopyUntil(const char* p, const char* limit, char*& o, [[maybe_unused]] const TBytes& stops,
                          char stop) const {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; limit - p >= 16; p += 16, o += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, stops), _mm_cmpeq_epi8(v, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, caret), _mm_cmpeq_epi8(v, zero))));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
                const unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
                o += k;
                return p + k;
            }
        }
#endif
        for (; p < limit; ++p) {
            const char ch = *p;
            if (ch == stop || ch == '\r' || ch == '\n' || ch == '^' || ch == '\0')
                return p;
            *o++ = ch;
        }
        return p;
    }

    std::string_view text;
    char separator;
    bool known = false;
    std::string lesson;
    TBytes separators, quotes, cr, lf, caret;
};

// What the records of a text mean, read from one record start to the end or to where another
// reading takes over.
struct TReading {
    std::string_view text;
    const TLayout& layout;
    char separator;
    TColumns columns;
    bool headerPossible; // the first record that is neither empty nor a comment may be a header row
};

// Reads the records from at (a record start, on line) into out. When stopAt is given, stops at the
// first record that begins at or beyond the offset it holds once set: returns true when that record
// begins exactly there (the rest is another reading's), false when the reading had to go on to the end.
bool ReadRecords(const TReading& reading, size_t at, int line, TImportBuilder& builder, TPartText& out,
                 const std::atomic<size_t>* stopAt, int* stopLine = nullptr) {
    const TLayout& layout = reading.layout;
    TTokenizer tokens(reading.text, at, line, reading.separator);
    std::vector<TField> fields;
    size_t count = 0;
    bool first = reading.headerPossible;
    TColumns columns = reading.columns;
    // Buffers reused from record to record: a large file makes no garbage per field.
    std::string raw[4], html[4], fitted[4], meanings;
    std::vector<std::string> header;
    TFastRecords fast(reading.text, reading.separator);
    // The common records are read the short way where the columns are the first four.
    const auto fastColumns = [&] {
        return !layout.html && layout.deckColumn < 0 && columns.word == 0 && columns.meanings == 1 &&
               columns.remark == 2 && columns.lesson == 3;
    };
    bool fastPossible = fastColumns();
    const auto fieldAt = [&](int column) -> const TField* {
        return column >= 0 && static_cast<size_t>(column) < count ? &fields[static_cast<size_t>(column)]
                                                                  : nullptr;
    };
    while (!tokens.AtEnd()) {
        if (stopAt) {
            const size_t stop = stopAt->load(std::memory_order_acquire);
            if (tokens.At() >= stop) {
                if (tokens.At() == stop && !first) {
                    if (stopLine)
                        *stopLine = tokens.Line();
                    return true;
                }
                stopAt = nullptr; // the other reading began inside a record: this one goes on
            }
        }
        if (fastPossible && !first) {
            size_t next = tokens.At();
            int nextLine = tokens.Line();
            if (fast.Read(next, nextLine, out)) {
                tokens.MoveTo(next, nextLine);
                continue;
            }
        }
        const int recordLine = tokens.Line();
        const bool quoted = reading.text[tokens.At()] == '"';
        tokens.Next(fields, count);
        if (std::all_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count),
                        [](const TField& f) { return f.Empty(); }))
            continue;
        if (!quoted && !fields[0].Empty() && reading.text[fields[0].begin] == '#') {
            builder.Skip(recordLine, "Kommentarzeile");
            continue;
        }
        if (first) {
            first = false;
            if (header.size() < count)
                header.resize(count);
            std::vector<std::string_view> names(count);
            for (size_t i = 0; i < count; ++i)
                names[i] = tokens.Text(fields[i], header[i]);
            if (IsHeaderRow(names)) {
                columns = Arrange(layout, names);
                fastPossible = fastColumns();
                continue;
            }
        }
        // The field's text as read (HTML made plain where the file says so), or nothing when the
        // record has no such column.
        const auto read = [&](int column, int slot) -> std::string_view {
            const TField* field = fieldAt(column);
            if (!field)
                return {};
            const std::string_view text = tokens.Text(*field, raw[slot]);
            if (!layout.html)
                return text;
            html[slot] = PlainText(text);
            return html[slot];
        };
        // A field holding nothing a lesson file cannot is taken as it is, without a second look.
        const auto fits = [&](int column) {
            const TField* field = fieldAt(column);
            return !layout.html && (!field || (!field->unfit && !field->breaks));
        };
        const auto take = [&](int column, int slot, bool caretAllowed = false) -> std::string_view {
            const std::string_view text = read(column, slot);
            if (fits(column))
                return text;
            builder.FieldInto(text, fitted[slot], caretAllowed);
            return fitted[slot];
        };
        const std::string_view word = take(columns.word, 0);
        const std::string_view remark = take(columns.remark, 2);
        std::string_view lessonName = take(columns.lesson, 3, true);
        if (layout.deckColumn >= 0 && lessonName.find("::") != std::string_view::npos) {
            fitted[3] = DeckName(std::string(lessonName));
            lessonName = fitted[3];
        }
        // The meanings as they stand in the entry line, each followed by its caret.
        meanings.clear();
        const std::string_view all = read(columns.meanings, 1);
        const TField* const meaningsField = fieldAt(columns.meanings);
        // Pieces of a field without "^" or NUL need no second look.
        const bool clean = !layout.html && (!meaningsField || !meaningsField->unfit);
        if (clean && !(meaningsField && meaningsField->breaks)) {
            if (!all.empty()) {
                meanings.append(all);
                meanings += '^';
            }
        } else {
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
                if (clean)
                    meanings.append(piece);
                else
                    builder.FieldAppend(piece, meanings);
                if (meanings.size() > before)
                    meanings += '^';
                if (to < all.size() && all[to] == '\r' && to + 1 < all.size() && all[to + 1] == '\n')
                    ++to;
                from = to + 1;
            }
        }
        // The lesson field as it stands, where the next records can be compared with it.
        const auto lessonField = [&]() -> std::optional<std::string_view> {
            const TField* field = fieldAt(columns.lesson);
            if (!field)
                return std::string_view();
            if (field->quoted || field->unfit)
                return std::nullopt;
            return reading.text.substr(field->begin, field->end - field->begin);
        };
        if (word.empty() && meanings.empty()) {
            // A record naming only its lesson carries a lesson without entries.
            if (remark.empty() && !lessonName.empty()) {
                out.Lesson(lessonName);
                fast.SetLesson(lessonField());
            } else {
                builder.Skip(recordLine, remark.empty() ? "weder Vokabel noch Bedeutung"
                                                        : "nur eine Bemerkung, weder Vokabel noch Bedeutung");
            }
            builder.EndEntry(recordLine);
            continue;
        }
        out.Lesson(lessonName);
        fast.SetLesson(lessonField());
        out.Entry(word, meanings, remark);
        builder.EndEntry(recordLine);
    }
    return false;
}

// Where a second reading may begin: the first record start after the middle of [begin, end), by the
// quotes before it (a text quoted as RFC 4180 has it has an even number of them before every record
// start); the line there; npos when there is none. The reading before it checks the guess.
size_t SecondStart(std::string_view text, size_t begin) {
    const char* const data = text.data();
    const size_t size = text.size();
    // A little after the middle: the second reading begins later, by the time this search takes.
    const size_t middle = begin + (size - begin) / 100 * 54;
    size_t quotes = 0;
    size_t i = begin;
#if defined(__SSE2__)
    // Counted in byte lanes (a quote is -1, subtracted), summed up before a lane can overflow.
    const __m128i quote = _mm_set1_epi8('"'), zero = _mm_setzero_si128();
    while (i + 16 <= middle) {
        __m128i lanes = zero;
        for (int round = 0; round < 255 && i + 16 <= middle; ++round, i += 16)
            lanes = _mm_sub_epi8(
                lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), quote));
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        quotes += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                  static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < middle; ++i)
        quotes += data[i] == '"';
    bool inQuotes = quotes % 2 == 1;
    for (; i < size; ++i) {
        if (data[i] == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (data[i] == '\n' || data[i] == '\r')) {
            // After the whole line end.
            const size_t next = data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' ? i + 2 : i + 1;
            return next < size ? next : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// Adds what a later part reported after what an earlier one did.
void AddReport(TImportReport& into, const TImportReport& later) {
    into.skippedLines += later.skippedLines;
    for (const auto& line : later.skipped)
        if (static_cast<int>(into.skipped.size()) < kReportedSkips)
            into.skipped.push_back(line);
    into.changedEntries += later.changedEntries;
    for (const auto& line : later.changed)
        if (static_cast<int>(into.changed.size()) < kReportedSkips)
            into.changed.push_back(line);
}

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
    const TReading reading{text, layout, separator, Arrange(layout, namesRecord.fields), true};
    // The columns after a header row, for a second part that begins after it.
    const auto columnsAfterHeader = [&]() -> std::optional<TColumns> {
        try {
            TRecordReader reader(text, start, line, separator);
            TRecord record;
            while (!reader.AtEnd()) {
                reader.Next(record);
                if (IsEmpty(record) || IsComment(record))
                    continue;
                return IsHeaderRow(record.fields) ? Arrange(layout, record.fields) : reading.columns;
            }
        } catch (const EExchangeError&) {
            // The reading in order reports it.
        }
        return std::nullopt;
    };

    // A large text is read in two parts side by side; the first checks where the second began, and
    // reads on itself when the guess was wrong.
    TPartText first(builder.DefaultLesson(), true), second(builder.DefaultLesson(), false);
    first.Reserve(text.size() - start + 64, (text.size() - start) / 24 + 16);
    TImportReport secondReport;
    TImportBuilder secondBuilder(secondReport, defaultLesson);
    // The second part counts its lines from 1 where it begins; the first tells the line there.
    secondBuilder.DeferLines();
    std::exception_ptr secondFailure;
    int openQuoteLine = 0; // the second part's quote never closed, on this line of it
    std::atomic<size_t> secondStart{std::string_view::npos};
    std::atomic<bool> searched{false}; // the second part's start has been looked for
    std::thread helper;
    std::optional<TColumns> laterColumns;
    if (text.size() - start >= splitBytes && UsableCores() > 1)
        laterColumns = columnsAfterHeader();
    if (laterColumns) {
        try {
            helper = std::thread([&] {
                try {
                    size_t at = std::string_view::npos;
                    try {
                        at = SecondStart(text, start);
                    } catch (...) {
                        searched = true;
                        throw;
                    }
                    searched = true;
                    if (at == std::string_view::npos)
                        return;
                    // Told first, so that the first reading does not pass it while memory is found.
                    secondStart.store(at, std::memory_order_release);
                    second.Reserve((text.size() - at) + 64, (text.size() - at) / 24 + 16);
                    TReading rest = reading;
                    rest.headerPossible = false;
                    rest.columns = *laterColumns;
                    ReadRecords(rest, at, 1, secondBuilder, second, nullptr);
                } catch (const EOpenQuote& error) {
                    openQuoteLine = error.line;
                } catch (...) {
                    secondFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No second thread: all in this one.
        }
    }
    bool split = false;
    int secondLine = 0; // the line the second part began on
    std::exception_ptr firstFailure;
    // Tests have small texts read in two parts whatever the timing: the first waits for the second.
    while (waitForSecond && helper.joinable() && !searched)
        std::this_thread::yield();
    try {
        split = ReadRecords(reading, start, line, builder, first, helper.joinable() ? &secondStart : nullptr,
                            &secondLine);
    } catch (...) {
        firstFailure = std::current_exception();
    }
    if (helper.joinable())
        helper.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (split) {
        secondBuilder.FormatLines(secondLine - 1);
        AddReport(report, secondReport);
        ++readsInTwoParts;
        if (openQuoteLine > 0)
            throw EOpenQuote(openQuoteLine + secondLine - 1);
        if (secondFailure)
            std::rethrow_exception(secondFailure);
    }
    first.Finish();
    second.Finish();
    std::vector<TPartText*> parts{&first};
    size_t entries = first.Entries();
    if (split) {
        parts.push_back(&second);
        entries += second.Entries();
    }
    if (std::all_of(parts.begin(), parts.end(), [](const TPartText* part) { return part->Runs().empty(); }))
        throw EExchangeError("Die Datei enth\xC3\xA4lt keine Vokabeln");
    // The entries are built when first asked, as for a lesson file that is opened; the text begins
    // with the byte order mark, so the collection is a Unicode one.
    auto lessons = std::make_unique<TLessons>();
    lessons->LoadFromMade(MakeText(parts));
    for (const auto& lesson : lessons->GetLessons())
        lesson->SetEncoding(TEncoding::Utf8);
    report.lessons = static_cast<int>(lessons->GetLessons().size());
    report.entries = static_cast<int>(entries);
    return lessons;
}

void Exchange::SetCsvSplitBytesForTesting(size_t bytes) {
    splitBytes = bytes;
    waitForSecond = true;
}

size_t Exchange::CsvReadsInTwoPartsForTesting() {
    return readsInTwoParts.load();
}
