// CSV and TSV written for spreadsheets, Anki and the import here: UTF-8 with the byte order mark, a
// header row, RFC 4180 quoting, CR LF; a large collection is written in parts on all cores.

#include "exchange/Exchange.h"
#include "exchange/TextCodec.h"
#include "model/LessonText.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>

using namespace Exchange;

namespace {

constexpr std::string_view kBom(kUtf8Bom, 3);

} // namespace

namespace {

// The output text, written through a cursor into memory grown ahead: appending millions of short
// fields through std::string's own growth would cost more than the conversion itself.
class TCsvOut {
public:
    TCsvOut(size_t expected, char separator, bool utf8) : utf8(utf8) {
        data.resize(expected + 64);
        for (const char ch : {separator, '"', '\r', '\n'})
            special[static_cast<unsigned char>(ch)] = true;
    }

    void Put(char ch) {
        Room(1);
        data[used++] = ch;
    }
    void Put(std::string_view text) {
        Room(text.size());
        std::memcpy(data.data() + used, text.data(), text.size());
        used += text.size();
    }

    size_t Mark() const { return used; }

    // Appends text in UTF-8, converting it from Windows-1252 unless utf8; notes a character that
    // makes quotes necessary.
    void Text(std::string_view text) {
        Room(text.size() * (utf8 ? 1 : 3));
        char* p = data.data() + used;
        bool found = false;
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            found |= special[byte];
            if (utf8 || byte < 0x80) {
                *p++ = ch;
            } else {
                const TUtf8Bytes& bytes = Win1252Utf8(byte);
                for (int k = 0; k < bytes.length; ++k)
                    *p++ = bytes.bytes[k];
            }
        }
        used = static_cast<size_t>(p - data.data());
        needsQuotes = needsQuotes || found;
    }
    void LineInField() {
        Put('\n');
        needsQuotes = true;
    }

    // Ends the field begun at start, quoting it where it must be: when it holds the separator, a
    // quote or a line break, or, in the first column, begins with "#" (a comment line otherwise).
    void EndField(size_t start, bool first) {
        const bool comment = first && start < used && data[start] == '#';
        if (!needsQuotes && !comment)
            return;
        needsQuotes = false;
        // Quoted in place: the field moves back by its opening quote and one for each quote in it.
        const size_t length = used - start;
        const size_t quotes =
            static_cast<size_t>(std::count(data.begin() + static_cast<std::ptrdiff_t>(start),
                                           data.begin() + static_cast<std::ptrdiff_t>(used), '"'));
        Room(quotes + 2);
        char* const base = data.data() + start;
        if (quotes == 0) {
            std::memmove(base + 1, base, length);
        } else {
            char* to = base + length + quotes + 1;
            for (size_t i = length; i-- > 0;) {
                *--to = base[i];
                if (base[i] == '"')
                    *--to = '"';
            }
        }
        base[0] = '"';
        base[length + quotes + 1] = '"';
        used += quotes + 2;
    }

    std::string Take() {
        data.resize(used);
        return std::move(data);
    }

private:
    void Room(size_t more) {
        if (used + more > data.size())
            data.resize(std::max(data.size() * 2, used + more));
    }

    std::string data;
    size_t used = 0;
    bool utf8;
    bool special[256] = {};
    bool needsQuotes = false;
};

} // namespace

namespace {

// The records of lessons [first, last), without header.
std::string CsvRecords(const TLessons& lessons, size_t first, size_t last, char separator) {
    const bool utf8 = lessons.GetEncoding() == TEncoding::Utf8;
    const auto& all = lessons.GetLessons();
    // A guess from the numbers of entries, without a pass over them (which would cost as much as the
    // writing); the output grows beyond it.
    size_t size = 64;
    for (size_t i = first; i < last; ++i)
        size += (all[i]->GetEntries().size() + 1) * (all[i]->GetName().size() + 56);
    TCsvOut out(size, separator, utf8);
    for (size_t i = first; i < last; ++i) {
        const TVocabulary& lesson = *all[i];
        const std::string& name = lesson.GetName();
        if (lesson.GetEntries().empty()) {
            out.Put(std::string(3, separator));
            const size_t start = out.Mark();
            out.Text(name);
            out.EndField(start, false);
            out.Put("\r\n");
            continue;
        }
        for (const auto& entry : lesson.GetEntries()) {
            size_t start = out.Mark();
            out.Text(entry->GetWord());
            out.EndField(start, true);
            out.Put(separator);
            start = out.Mark();
            bool more = false;
            for (const auto& meaning : entry->GetMeanings()) {
                if (more)
                    out.LineInField();
                out.Text(meaning);
                more = true;
            }
            out.EndField(start, false);
            out.Put(separator);
            start = out.Mark();
            out.Text(entry->GetRemark());
            out.EndField(start, false);
            out.Put(separator);
            start = out.Mark();
            out.Text(name);
            out.EndField(start, false);
            out.Put("\r\n");
        }
    }
    return out.Take();
}

} // namespace

std::string WriteCsv(const TLessons& lessons, char separator) {
    const auto& all = lessons.GetLessons();
    // Entries not yet built are built on all cores first; a large collection is then written in
    // parts side by side, each lesson by one thread, and the parts joined in order.
    std::vector<const TVocabulary*> pointers;
    pointers.reserve(all.size());
    for (const auto& lesson : all)
        pointers.push_back(lesson.get());
    LessonText::BuildEntries(pointers);
    size_t entries = 0;
    for (const auto& lesson : all)
        entries += lesson->GetEntries().size() + 1;
    const size_t parts = std::min<size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, all.size(), entries / 20000 + 1});
    std::vector<size_t> bounds{0};
    for (size_t i = 0, done = 0; i < all.size() && bounds.size() < parts; ++i) {
        done += all[i]->GetEntries().size() + 1;
        if (done * parts >= entries * bounds.size())
            bounds.push_back(i + 1);
    }
    if (bounds.size() == 1 || bounds.back() != all.size())
        bounds.push_back(all.size());
    std::vector<std::string> texts(bounds.size() - 1);
    std::vector<std::exception_ptr> failures(texts.size());
    const auto work = [&](size_t part) {
        try {
            texts[part] = CsvRecords(lessons, bounds[part], bounds[part + 1], separator);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t here = 0; // parts from here on are written by this thread
    for (size_t part = 1; part < texts.size(); ++part) {
        try {
            threads.emplace_back(work, part);
        } catch (const std::system_error&) {
            here = part; // no more threads: the rest here
            break;
        }
    }
    if (here == 0)
        work(0);
    else
        for (size_t part = 0; part < texts.size(); ++part)
            if (part == 0 || part >= here)
                work(part);
    for (auto& thread : threads)
        thread.join();
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    std::string result;
    size_t size = 64;
    for (const auto& text : texts)
        size += text.size();
    result.reserve(size);
    AdviseHugePages(result.data(), result.capacity());
    result.append(kBom);
    const char* const names[] = {"Vokabel", "Bedeutungen", "Bemerkung", "Lektion"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            result += separator;
        result += names[i];
    }
    result += "\r\n";
    for (auto& text : texts) {
        result += text;
        std::string().swap(text);
    }
    return result;
}
