// KVTML 2, the XML format of KWordQuiz and Parley, through Qt's XML stream reader and writer.
//
//   <kvtml version="2.0">
//     <information><title>..</title></information>
//     <identifiers><identifier id="0"><name>..</name></identifier> ...</identifiers>
//     <entries><entry id="7"><translation id="0"><text>..</text><comment>..</comment></translation>
//                            <translation
//                            id="1"><text>..</text><synonym>..</synonym></translation></entry></entries>
//     <lessons><container><name>..</name><entry id="7"/><container>..</container></container></lessons>
//   </kvtml>
//
// The first identifier is the word's language, the second the meanings'.

#include "exchange/Exchange.h"
#include "exchange/ImportBuilder.h"
#include "exchange/TextCodec.h"
#include "platform/Win1252.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <unordered_map>

using namespace Exchange;

namespace {

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string Utf8(QStringView text) {
    return Utf8(text.toString());
}

// One <entry> as parsed, before any text is fitted to the lesson file. ReadEntries fills it, and
// the make lambda in ReadKvtml turns it into a TVocabel, once for each lesson that refers to it.
struct TKvtmlEntry {
    int line = 0;
    std::vector<std::string> words; // the word translation's texts
    std::vector<std::string> meanings;
    std::string remark;
    // Set by make, also when the entry had no text. What is still false after the lessons are
    // built was named by no lesson and goes into the lesson for loose entries.
    bool used = false;
};

// One <container>, with its entries as ids. They are looked up after the whole document is read,
// so a lesson may refer to entries that stand further down.
struct TKvtmlLesson {
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, int>> entries; // entry id, line of the reference
};

// Walks the document once and collects it in the public members, which are complete when Read()
// returns. The Read... methods share one contract: they are called with the stream on the start
// tag of their element and consume everything up to its end tag, children they do not know
// included. The readNextStartElement loops of their callers depend on that to recognise the end of
// the parent.
class TKvtmlReader {
public:
    // fromRawData does not copy, so the memory behind bytes must outlive the reader. The builder
    // is held by reference and takes the reports of repeated entries while reading is still going
    // on.
    TKvtmlReader(std::string_view bytes, TImportBuilder& builder)
        : xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))), builder(builder) {
    }

    void Read() {
        if (!xml.readNextStartElement())
            Fail("Die Datei ist keine KVTML-Datei");
        if (xml.name() != u"kvtml")
            throw EExchangeError("Die Datei ist keine KVTML-Datei: sie beginnt mit <" + Utf8(xml.name()) +
                                 "> statt <kvtml>");
        // A missing version is accepted. One that is given must begin with 2, so "2.0" passes and
        // "1.0" is refused.
        const QString version = xml.attributes().value(QStringLiteral("version")).toString();
        if (!version.isEmpty() && !version.startsWith(u'2'))
            throw EExchangeError("KVTML-Version " + Utf8(version) +
                                 " wird nicht unterst\xC3\xBCtzt, nur KVTML 2 (KWordQuiz, Parley)");
        // The sections are handled in the order in which they stand. ReadEntries compares
        // translation ids with those ReadIdentifiers has set by then, so <identifiers> takes
        // effect for the entries that follow it.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"information")
                ReadInformation();
            else if (xml.name() == u"identifiers")
                ReadIdentifiers();
            else if (xml.name() == u"entries")
                ReadEntries();
            else if (xml.name() == u"lessons")
                ReadContainers(std::string());
            else
                xml.skipCurrentElement();
        }
        // The loops here and in the methods called simply end on an XML error, as at a normal end
        // tag. The error stays set in the stream, so this one check catches damage at any depth
        // and half-read data is never used.
        if (xml.hasError())
            Fail("Die KVTML-Datei ist besch\xC3\xA4"
                 "digt");
    }

    std::string title;
    // The ids in document order, one for each key of entries. The hash map has no order of its
    // own, and loose entries should keep theirs.
    std::vector<std::string> entryOrder;
    std::unordered_map<std::string, TKvtmlEntry> entries;
    std::vector<TKvtmlLesson> lessons;

private:
    [[noreturn]] void Fail(const std::string& what) {
        // Line and column are added when the XML parser itself reports an error; otherwise the
        // text stands alone.
        if (!xml.hasError())
            throw EExchangeError(what);
        throw EExchangeError(what + " (Zeile " + std::to_string(xml.lineNumber()) + ", Spalte " +
                             std::to_string(xml.columnNumber()) + ": " + Utf8(xml.errorString()) + ")");
    }

    // The position the stream has reached now, so a method that reports an element's line must ask
    // before it reads the children.
    int Line() const { return static_cast<int>(xml.lineNumber()); }

    void ReadInformation() {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"title")
                title = Utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else
                xml.skipCurrentElement();
        }
    }

    void ReadIdentifiers() {
        int count = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"identifier") {
                const QString id = xml.attributes().value(QStringLiteral("id")).toString();
                // Position decides the role, not the value: with the ids "3" and "5" in this
                // order, translation 3 is the word and 5 the meanings. Further identifiers are
                // ignored, and without any the defaults "0" and "1" remain.
                if (count == 0)
                    wordId = id;
                else if (count == 1)
                    meaningId = id;
                ++count;
            }
            // The id has to be taken before this, because skipping moves the stream past the
            // element, its <name> included.
            xml.skipCurrentElement();
        }
    }

    void ReadEntries() {
        while (xml.readNextStartElement()) {
            if (xml.name() != u"entry") {
                xml.skipCurrentElement();
                continue;
            }
            // Taken at the start tag; after the loop over the translations the stream would be at
            // the entry's end tag.
            const int line = Line();
            const std::string id = Utf8(xml.attributes().value(QStringLiteral("id")));
            TKvtmlEntry entry;
            entry.line = line;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"translation") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString translation = xml.attributes().value(QStringLiteral("id")).toString();
                // The word's comment takes precedence in either order. If it comes first, the
                // meanings get no place for theirs; if it comes second, it overwrites the one
                // already stored.
                if (translation == wordId)
                    ReadTranslation(entry.words, &entry.remark);
                else if (translation == meaningId)
                    ReadTranslation(entry.meanings, entry.remark.empty() ? &entry.remark : nullptr);
                else
                    xml.skipCurrentElement();
            }
            // The first entry with an id stays, a later one is reported and dropped. The check
            // comes after the children are read, so the stream is already past the repeated entry
            // when the loop goes on.
            if (entries.count(id)) {
                builder.Skip(line, "Eintrag " + id + " steht schon weiter oben");
                continue;
            }
            entryOrder.push_back(id);
            entries.emplace(id, std::move(entry));
        }
    }

    // The texts of one translation: its <text> elements, then its synonyms (as plain text or with
    // <text> elements of their own).
    void ReadTranslation(std::vector<std::string>& texts, std::string* remark) {
        // With several <comment> elements the last one counts. It is read even when remark is
        // null, since the stream has to move past it.
        std::string comment;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"text") {
                // IncludeChildElements takes in the text of nested markup; the default behaviour
                // of readElementText would raise an error there. Texts and synonyms are appended
                // in document order, so the first meaning stays first.
                texts.push_back(Utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements)));
            } else if (xml.name() == u"comment") {
                comment = Utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            } else if (xml.name() == u"synonym") {
                ReadSynonym(texts);
            } else {
                xml.skipCurrentElement();
            }
        }
        if (remark && !comment.empty())
            *remark = comment;
    }

    // A synonym is its own text, or the <text> elements in it; the blanks that only lay out its
    // child elements are no text.
    void ReadSynonym(std::vector<std::string>& texts) {
        std::string direct;
        bool children = false;
        // Not a readNextStartElement loop, because that would pass over the characters of a plain
        // synonym. Child elements are consumed whole by their branches, so the first end tag seen
        // here is the synonym's own. atEnd() is also true after an error, which ends the loop on
        // damaged input.
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                direct += Utf8(xml.text());
            } else if (token == QXmlStreamReader::StartElement) {
                children = true;
                if (xml.name() == u"text")
                    texts.push_back(Utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements)));
                else if (xml.name() == u"translation")
                    ReadSynonym(texts);
                else
                    xml.skipCurrentElement();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            }
        }
        // <synonym>Heim</synonym> gives "Heim" from direct. With child elements, direct holds the
        // line breaks and indentation between them and is dropped.
        if (!children && !direct.empty())
            texts.push_back(direct);
    }

    void ReadContainers(const std::string& parent) {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"container")
                ReadContainer(parent);
            else
                xml.skipCurrentElement();
        }
    }

    // A container with entries of its own is a lesson; one that only holds others just names them
    // (line -1). Nested names are flattened "Oberlektion / Unterlektion".
    void ReadContainer(std::string parent) {
        // An index, not a reference: nested containers append to the same vector, and its growth
        // would invalidate references. Reserving the place before the children also puts a parent
        // ahead of its sub-lessons.
        const size_t index = lessons.size();
        lessons.push_back({});
        lessons[index].line = Line();
        bool hasChildren = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"name") {
                const std::string name = Utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                // The name reaches the nested containers that follow it. "Tiere" holding "Vögel"
                // gives "Tiere / Vögel", and a container inside that one puts its name behind
                // both.
                lessons[index].name = parent.empty() ? name : parent + " / " + name;
            } else if (xml.name() == u"entry" || xml.name() == u"containerentry") {
                lessons[index].entries.emplace_back(Utf8(xml.attributes().value(QStringLiteral("id"))),
                                                    Line());
                xml.skipCurrentElement();
            } else if (xml.name() == u"container") {
                hasChildren = true;
                // The parameter is taken by value because this name lies in the vector that the
                // call enlarges.
                ReadContainer(lessons[index].name.empty() ? parent : lessons[index].name);
            } else {
                xml.skipCurrentElement();
            }
        }
        // A container with neither entries nor children keeps its line and still counts as a
        // lesson.
        if (hasChildren && lessons[index].entries.empty())
            lessons[index].line = -1;
    }

    QXmlStreamReader xml;
    TImportBuilder& builder;
    QString wordId = QStringLiteral("0");
    QString meaningId = QStringLiteral("1");
};

} // namespace

std::unique_ptr<TLessons> ReadKvtml(std::string_view bytes, const std::string& defaultLesson,
                                    TImportReport& report) {
    // Clears what an earlier import left, since the builder writes into the caller's report.
    report = TImportReport();
    TImportBuilder builder(report, defaultLesson);
    TKvtmlReader reader(bytes, builder);
    reader.Read();

    // Builds an entry of the lesson file from one of the document; false when it has no text.
    const auto make = [&](TKvtmlEntry& from, const std::string& id) -> std::shared_ptr<TVocabel> {
        // A new object on each call, so two lessons that name the same id get separate copies and
        // later changes to one do not touch the other.
        auto entry = std::make_shared<TVocabel>();
        std::string word;
        for (const auto& text : from.words) {
            // Empty texts are passed over so that no stray separator appears: "Haus", "" and
            // "Heim" become "Haus, Heim".
            if (text.empty())
                continue;
            if (!word.empty())
                word += ", ";
            word += text;
        }
        entry->SetWord(builder.Field(word));
        for (const auto& meaning : from.meanings)
            builder.AddMeanings(*entry, meaning);
        entry->SetRemark(builder.Field(from.remark));
        // Must follow the Field and AddMeanings calls of this entry, so that a changed text is
        // noted under its line.
        builder.EndEntry(from.line);
        // A remark alone does not make an entry. The test looks at the finished texts, so a word
        // that consisted of "^" alone counts as empty too. used keeps the report to one line when
        // several lessons name the same empty entry.
        if (entry->GetWord().empty() && entry->GetMeanings().empty()) {
            if (!from.used)
                builder.Skip(from.line, "Eintrag " + id + " ohne Vokabel und Bedeutung");
            from.used = true;
            return nullptr;
        }
        from.used = true;
        return entry;
    };

    // Stands in for the name of unnamed containers and names the lesson of loose entries: the
    // document's title, or else the name passed in.
    const std::string untitled = reader.title.empty() ? defaultLesson : reader.title;
    for (const auto& lesson : reader.lessons) {
        // Containers that only group others gave their name to the children and become no lesson
        // themselves.
        if (lesson.line < 0)
            continue;
        TVocabulary& into =
            builder.NewLesson(builder.Field(lesson.name.empty() ? untitled : lesson.name, true));
        for (const auto& [id, line] : lesson.entries) {
            const auto found = reader.entries.find(id);
            if (found == reader.entries.end()) {
                builder.Skip(line, "Die Lektion nennt den unbekannten Eintrag " + id);
                continue;
            }
            if (auto entry = make(found->second, id))
                into.AddEntry(std::move(entry));
        }
    }
    bool anyLoose = false;
    // The ids come from entryOrder, so operator[] finds an existing entry here and in the loop
    // below and never inserts one.
    for (const auto& id : reader.entryOrder)
        anyLoose = anyLoose || !reader.entries[id].used;
    if (anyLoose) {
        // Created with the first loose entry that has text, so a rest of empty entries leaves no
        // empty lesson behind. A document without <lessons> arrives here with all its entries.
        TVocabulary* loose = nullptr;
        for (const auto& id : reader.entryOrder) {
            TKvtmlEntry& entry = reader.entries[id];
            if (entry.used)
                continue;
            if (auto made = make(entry, id)) {
                if (!loose)
                    loose = &builder.NewLesson(builder.Field(untitled, true));
                loose->AddEntry(std::move(made));
            }
        }
    }
    auto lessons = builder.Finish();
    if (lessons->GetLessons().empty())
        throw EExchangeError("Die KVTML-Datei enth\xC3\xA4lt keine Vokabeln");
    return lessons;
}

namespace {

// XML 1.0 cannot hold most control characters; they are left out.
QString XmlText(const std::string& text, bool utf8) {
    QString out;
    // The byte count is enough: a four-byte UTF-8 character becomes two UTF-16 units, and shorter
    // ones become one.
    out.reserve(static_cast<qsizetype>(text.size()));
    const auto put = [&](char32_t c) {
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            return;
        if (c >= 0x10000) {
            // Characters beyond U+FFFF need a surrogate pair. For U+1F600, v is 0xF600, its upper
            // bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            const char32_t v = c - 0x10000;
            out += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
            out += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out += QChar(static_cast<char16_t>(c));
        }
    };
    if (utf8) {
        // NextCodePoint moves at forward, which is why the loop has no step of its own.
        for (size_t at = 0; at < text.size();)
            put(NextCodePoint(text, at));
    } else {
        for (const char ch : text)
            put(Win1252ToUnicode(static_cast<unsigned char>(ch)));
    }
    return out;
}

} // namespace

std::string WriteKvtml(const TLessons& lessons, const std::string& title) {
    // Holds for the words, meanings, remarks and lesson names of the collection. The title is
    // UTF-8 in either case and is converted separately.
    const bool utf8 = lessons.GetEncoding() == TEncoding::Utf8;
    QByteArray bytes;
    // The writer appends to bytes, which therefore has to be declared first and outlive it.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));

    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("paukomat"));
    xml.writeTextElement(QStringLiteral("title"),
                         QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    xml.writeEndElement();

    // The collection does not know its languages.
    xml.writeStartElement(QStringLiteral("identifiers"));
    const QString languages[] = {QStringLiteral("Vokabel"), QStringLiteral("Bedeutung")};
    // The ids 0 and 1 must match those of the translations below, and the word must come first,
    // because ReadIdentifiers assigns the roles by position.
    for (int i = 0; i < 2; ++i) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        xml.writeTextElement(QStringLiteral("name"), languages[i]);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // Every entry of every lesson is an entry of its own, numbered in file order.
    xml.writeStartElement(QStringLiteral("entries"));
    // Counts on across lessons: with two entries in the first lesson and one in the second, the
    // ids are 0, 1 and 2. An entry held by two lessons is written twice under different ids.
    int id = 0;
    for (const auto& lesson : lessons.GetLessons()) {
        for (const auto& entry : lesson->GetEntries()) {
            xml.writeStartElement(QStringLiteral("entry"));
            xml.writeAttribute(QStringLiteral("id"), QString::number(id++));
            xml.writeStartElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
            xml.writeTextElement(QStringLiteral("text"), XmlText(entry->GetWord(), utf8));
            // The remark goes with the word's translation, whose comment ReadEntries prefers.
            if (!entry->GetRemark().empty())
                xml.writeTextElement(QStringLiteral("comment"), XmlText(entry->GetRemark(), utf8));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
            const auto& meanings = entry->GetMeanings();
            // The first meaning is the translation's text, as those programs show it; the others are
            // its synonyms.
            xml.writeTextElement(QStringLiteral("text"),
                                 meanings.empty() ? QString() : XmlText(meanings[0], utf8));
            // "Haus", "Gebäude", "Heim" become one text and two synonyms, which ReadTranslation
            // puts back in the same order. With one meaning or none the loop does not run.
            for (size_t m = 1; m < meanings.size(); ++m)
                xml.writeTextElement(QStringLiteral("synonym"), XmlText(meanings[m], utf8));
            xml.writeEndElement();
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("lessons"));
    // Starts again from 0 and walks the same lists in the same order as above; the references fit
    // the entries only as long as both loops count alike.
    id = 0;
    for (const auto& lesson : lessons.GetLessons()) {
        xml.writeStartElement(QStringLiteral("container"));
        // Lessons are written side by side: a name like "Tiere / Vögel" stays one name and is not
        // split into nested containers again.
        xml.writeTextElement(QStringLiteral("name"), XmlText(lesson->GetName(), utf8));
        xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
        for (size_t e = 0; e < lesson->GetEntries().size(); ++e) {
            // The tag stays open for attributes until the next element is written, so the id must
            // follow directly.
            xml.writeEmptyElement(QStringLiteral("entry"));
            xml.writeAttribute(QStringLiteral("id"), QString::number(id++));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
