// The readers of property-list text.
//
// plistXmlReader reads the text with Qt's XML reader, so that every valid
// file reads as XML means it, whatever its indentation or line layout.
// Content that the node tree cannot hold (a root that is not a dictionary, an
// element inside a value, a key without a value) is reported, and the
// document then refuses to save over the file.
//
// plistReader, the line-oriented reader (plistDict::Load), reads what is not
// well-formed XML, such as the files of earlier versions that wrote "&" raw.
//
// Each line loses its leading control characters (tabs, stray line ends) and
// is cut into fields after every ">" that is directly followed by "<", so that
// elements written on one line are read one after another. Fields are then
// read by a small state machine per open container. Open containers are kept
// on an explicit stack rather than by recursion, so that no input can exhaust
// the call stack; nesting beyond plist::maxDepth is skipped with an error.

#include "plist/plistDict.h"
#include "plist/plistDocument.h"
#include "plist/plistStream.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace plistText;
using namespace plistTypeNames;

namespace {

// Short texts met again and again (key names, array indices, small values)
// share one copy: a direct-mapped cache of the texts seen last.
class TextCache
{
public:
    explicit TextCache(qsizetype maxLength)
        : m_maxLength(maxLength)
        , m_slots(kSlots)
    {
    }

    QByteArray get(QByteArrayView text)
    {
        if (text.isEmpty())
            return QByteArray();
        if (text.size() > m_maxLength)
            return text.toByteArray();
        // FNV-1a: cheap for short texts; a poor spread only costs sharing.
        uint32_t h = 2166136261u;
        for (char c : text)
            h = (h ^ uchar(c)) * 16777619u;
        QByteArray &slot = m_slots[(h ^ (h >> 15)) & (kSlots - 1)];
        if (slot.size() != text.size() || std::memcmp(slot.constData(), text.data(), size_t(text.size())) != 0)
            slot = text.toByteArray();
        return slot;
    }

    // The text with its references resolved; cached when it has none.
    QByteArray resolved(QByteArrayView text)
    {
        if (!text.isEmpty() && std::memchr(text.data(), '&', size_t(text.size())))
            return unescape(text);
        return get(text);
    }

private:
    static constexpr size_t kSlots = 4096;
    qsizetype m_maxLength;
    std::vector<QByteArray> m_slots;
};

// The element name as text, sharing the storage of the usual names.
QByteArray typeName(QByteArrayView tag)
{
    static const QByteArray *const known[] = {&kString, &kInteger, &kReal, &kBoolean,
                                              &kDate,   &kData,    &kDict, &kArray};
    for (const QByteArray *k : known)
        if (tag.size() == k->size() && tag[0] == k->at(0) && std::memcmp(tag.data(), k->constData(), size_t(tag.size())) == 0)
            return *k;
    return tag.toByteArray();
}

// Position of "</" + name in text, ignoring letter case; -1 when absent.
qsizetype closingTagAt(QByteArrayView text, QByteArrayView name)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    for (const char *p = begin; p < end;) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            return -1;
        if (p + 1 < end && p[1] == '/' && startsWithCI(QByteArrayView(p + 2, end - p - 2), name))
            return p - begin;
        ++p;
    }
    return -1;
}

// Position just after the first ">" that is directly followed by "<", at or
// after from; -1 when there is none.
qsizetype fieldEnd(QByteArrayView line, qsizetype from)
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    for (const char *p = begin + from; p < end;) {
        p = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
        if (!p || p + 1 >= end)
            return -1;
        if (p[1] == '<')
            return p + 1 - begin;
        ++p;
    }
    return -1;
}

// Whether the field is exactly "</" + name + ">".
bool isClosingTag(QByteArrayView field, QByteArrayView name)
{
    return field.size() == name.size() + 3 && field.startsWith("</") && field.endsWith('>')
        && equalsCI(field.sliced(2, name.size()), name);
}

} // namespace

class plistReader
{
public:
    plistReader(plistStream *stream, plistDict *base)
        : m_stream(stream)
    {
        m_stack.push_back(Frame{base, {}, {}, {}, false});
    }

    void run()
    {
        QByteArrayView line;
        while (!m_stack.empty() && m_stream->readLine(&line)) {
            qsizetype i = 0;
            while (i < line.size() && uchar(line[i]) < 32)
                ++i;
            line = line.sliced(i);
            // Fields end after each ">" that is directly followed by "<".
            qsizetype start = 0;
            for (;;) {
                const qsizetype cut = line.isEmpty() ? -1 : fieldEnd(line, start);
                examine(cut < 0 ? line.sliced(start) : line.sliced(start, cut - start), cut >= 0);
                if (m_stack.empty() || cut < 0)
                    break;
                start = cut;
            }
        }
        for (Frame &f : m_stack)
            finish(f);
        if (!m_stack.empty()) {
            plistDict *base = m_stack.front().node;
            base->SetError(true, QStringLiteral("Unexpected end of file: the element ") + str(m_stack.back().node->name)
                                     + QStringLiteral(" has no end tag"));
        }
    }

private:
    struct Frame
    {
        plistDict *node;
        QByteArray key;       // current key
        QByteArray type;      // current type
        QByteArray collected; // text of a value that spans lines
        bool inValue;
        bool emptyOpen = false; // the last field opened a value with nothing after its tag
        bool untidy = false;    // a key was given again with a container on either side
    };

    void nextIndex(Frame &f) { f.key = nextIndex(f.node, m_keys); }

public:
    // Gives the key a type; returns true when the key is new. A key given
    // again keeps its place and takes the later type; when a container is
    // involved the node is tidied once it is complete (tidy).
    static bool setType(plistDict *n, bool &untidy, const QByteArray &key, uint8_t code)
    {
        const int i = n->entries.indexOf(key);
        if (i < 0) {
            n->entries.append(key, plistEntry{{}, code, 0});
            return true;
        }
        plistEntry &e = n->entries.valueAt(i);
        if (e.isContainer() || isContainerCode(code))
            untidy = true;
        e.type = code;
        return false;
    }

    // After keys were given again: each container key keeps the child read
    // last, other children go, and container keys hold no value text. One
    // pass over the node, however many keys were repeated.
    static void tidy(plistDict *n)
    {
        for (int i = 0; i < n->entries.size(); ++i) {
            plistEntry &e = n->entries.valueAt(i);
            if (e.isContainer())
                e.clearText();
        }
        plistMap<int> last;
        for (int i = 0; i < n->children.size(); ++i) {
            if (int *at = last.find(n->childrenNames[i]))
                *at = i;
            else
                last.append(n->childrenNames[i], i);
        }
        QList<plistDict *> keep;
        QList<QByteArray> keepNames;
        for (int i = 0; i < n->children.size(); ++i) {
            const QByteArray &name = n->childrenNames[i];
            const plistEntry *e = n->entries.find(name);
            if (e && e->isContainer() && last.value(name, -1) == i) {
                keep.append(n->children[i]);
                keepNames.append(name);
            } else {
                delete n->children[i];
            }
        }
        n->children = keep;
        n->childrenNames = keepNames;
        n->invalidateChildIndex();
    }

    // A node is complete: tidied when keys were given again, and the room its
    // lists kept for growth given back.
    static void finish(plistDict *n, bool untidy)
    {
        if (untidy)
            tidy(n);
        n->entries.squeeze();
        const qsizetype spare = n->children.capacity() - n->children.size();
        if (spare > 2 && spare > n->children.size() / 4) {
            n->children.squeeze();
            n->childrenNames.squeeze();
        }
    }

    // Stores a value for a scalar entry that already has its type.
    static void setValue(plistDict *n, const QByteArray &key, const QByteArray &text, bool isNew)
    {
        plistEntry *e = isNew ? &n->entries.valueAt(n->entries.size() - 1) : n->entries.find(key);
        if (!e || e->isContainer())
            return;
        e->setText(text);
    }

    // The next array index of the node as its key text.
    static QByteArray nextIndex(plistDict *n, TextCache &cache)
    {
        ++n->indexOf;
        char digits[16];
        const int len = std::snprintf(digits, sizeof digits, "%d", n->indexOf);
        return cache.get(QByteArrayView(digits, len));
    }

    static plistDict *newChild(plistDict *n, const QByteArray &key, bool array) { return n->newChild(key, array); }

private:
    bool setType(Frame &f, const QByteArray &key, uint8_t code) { return setType(f.node, f.untidy, key, code); }
    void finish(Frame &f) { finish(f.node, f.untidy); }

    void skip(QByteArrayView field)
    {
        if (equalsCI(field, "</dict>") || equalsCI(field, "</array>")) {
            --m_skipDepth;
            return;
        }
        const qsizetype gt = field.indexOf('>');
        if (gt < 0)
            return;
        QByteArrayView tag = field.first(gt);
        if (tag.startsWith('<'))
            tag = tag.sliced(1);
        if (isContainer(tag))
            ++m_skipDepth;
    }

    // splitAfter: the field was cut from its line before a "<" that follows.
    void examine(QByteArrayView field, bool splitAfter)
    {
        if (m_skipDepth > 0) {
            skip(field);
            return;
        }
        Frame &f = m_stack.back();
        plistDict *n = f.node;
        const bool emptyOpen = f.emptyOpen;
        f.emptyOpen = false;

        if (startsWithCI(field, "<key>")) {
            QByteArrayView k = field.sliced(5);
            if (endsWithCI(k, "</key>"))
                k.chop(6);
            f.key = m_keys.resolved(k);
            return;
        }
        if (equalsCI(field, n->isArray ? QByteArrayView("</array>") : QByteArrayView("</dict>"))) {
            finish(f);
            m_stack.pop_back();
            return;
        }
        if (f.inValue && !isClosingTag(field, f.type)) {
            QByteArrayView piece = field;
            const qsizetype p = indexOfCI(field, QByteArray("</" + f.type + '>'));
            if (p >= 0) {
                piece = field.first(p);
                f.inValue = false;
            }
            f.collected.append(piece);
            if (!equalsCI(f.type, "data"))
                f.collected.append('\r');
            if (!f.inValue) {
                setValue(n, f.key, unescape(f.collected), false);
                f.collected.clear();
            }
            return;
        }
        // Outside a value only fields that begin with a tag are read; a line
        // indented with blanks is not a key or element line.
        const qsizetype gt = field.indexOf('>');
        if (gt < 0 || !field.startsWith('<'))
            return;
        QByteArrayView tag = field.first(gt);
        if (tag.startsWith('<'))
            tag = tag.sliced(1);
        // Comments and processing instructions carry no entries.
        if (tag.startsWith('!') || tag.startsWith('?'))
            return;

        if (equalsCI(tag, "false/") || equalsCI(tag, "true/")) {
            if (n->isArray)
                nextIndex(f);
            const bool isNew = setType(f, f.key, Boolean);
            setValue(n, f.key, equalsCI(tag, "true/") ? kTrue : kFalse, isNew);
            f.type = kBoolean;
            return;
        }
        if ((tag.startsWith('/') && equalsCI(tag.sliced(1), f.type)) || equalsCI(tag, "/key")) {
            // "<string></string>" arrives as two fields: an empty value, not a
            // line end.
            setValue(n, f.key, emptyOpen ? QByteArray() : unescape(f.collected), false);
            f.inValue = false;
            f.collected.clear();
            return;
        }

        // An element opens.
        if (n->isArray)
            nextIndex(f);
        const bool selfClosing = tag.endsWith('/');
        if (selfClosing)
            tag.chop(1);
        f.type = typeName(tag);
        f.inValue = false;
        f.collected.clear();

        if (isContainer(f.type)) {
            const bool array = equalsCI(f.type, "array");
            if (m_stack.size() >= size_t(plist::maxDepth)) {
                // Too deep: leave the entry out and pass over its content.
                n->SetError(true, QStringLiteral("Nesting too deep: containers below level %1 were left out")
                                      .arg(plist::maxDepth));
                if (!selfClosing)
                    m_skipDepth = 1;
                return;
            }
            setType(f, f.key, array ? Array : Dict);
            plistDict *c = newChild(n, f.key, array);
            if (!selfClosing)
                m_stack.push_back(Frame{c, {}, {}, {}, false});
            return;
        }

        const bool isNew = setType(f, f.key, n->typeCode(f.type));
        if (selfClosing) {
            // An empty value written as one self-closing tag.
            setValue(n, f.key, QByteArray(), isNew);
            return;
        }
        const QByteArrayView rest = field.sliced(gt + 1);
        const qsizetype end = closingTagAt(rest, f.type);
        if (end >= 0) {
            setValue(n, f.key, m_values.resolved(rest.first(end)), isNew);
            return;
        }
        // The value goes on over the following lines.
        f.inValue = true;
        f.emptyOpen = rest.isEmpty() && splitAfter;
        if (!rest.contains('>')) {
            f.collected = rest.toByteArray();
            if (!equalsCI(f.type, "data"))
                f.collected.append('\r');
        }
    }

    plistStream *m_stream;
    std::vector<Frame> m_stack;
    TextCache m_keys{64};
    TextCache m_values{32};
    int m_skipDepth = 0;
};

void plistDict::Load(plistStream *stream, const QByteArray &nodeName, bool array, plistDict *parentNode,
                     plist *document, bool read)
{
    entries.clear();
    name = nodeName;
    parent = parentNode;
    rootClass = document;
    isArray = array;
    indexOf = -1;
    if (!read || !stream)
        return;
    plistReader reader(stream, this);
    reader.run();
}

// ---------------------------------------------------------------------------
// The XML reader

class plistXmlReader
{
public:
    plistXmlReader(QIODevice *device, plist *doc)
        : m_r(device)
        , m_doc(doc)
    {
    }

    // False when the text is not well-formed XML.
    bool run()
    {
        QXmlStreamReader &r = m_r;
        // The prolog, up to the first element.
        while (!r.atEnd() && r.readNext() != QXmlStreamReader::StartElement) {
            if (r.tokenType() == QXmlStreamReader::StartDocument) {
                // Texts are kept as the UTF-8 bytes that the file holds.
                const QStringView encoding = r.documentEncoding();
                if (!encoding.isEmpty() && encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0
                    && encoding.compare(QLatin1String("utf8"), Qt::CaseInsensitive) != 0)
                    return false;
            }
        }
        if (r.hasError())
            return false;
        if (!r.isStartElement()) {
            m_problem = QStringLiteral("Not a plist file");
            return true;
        }
        if (r.name().compare(QLatin1String("plist"), Qt::CaseInsensitive) == 0) {
            m_wrapperName = r.qualifiedName().toUtf8();
            if (!nextElement())
                return !r.hasError();
        }
        if (r.name().compare(QLatin1String("dict"), Qt::CaseInsensitive) != 0) {
            m_problem = m_wrapperName.isEmpty()
                ? QStringLiteral("Not a plist file")
                : QStringLiteral("Unsupported property list: its root is a ") + r.name().toString()
                      + QStringLiteral(", not a dictionary");
            return true;
        }
        m_rootName = r.qualifiedName().toUtf8();
        m_headerEnd = r.characterOffset();
        m_stack.push_back(Frame{m_doc->root, {}, false, false});

        while (!m_stack.empty()) {
            switch (r.readNext()) {
            case QXmlStreamReader::Invalid:
                return false;
            case QXmlStreamReader::StartElement:
                element();
                break;
            case QXmlStreamReader::EndElement: {
                Frame &f = m_stack.back();
                if (f.hasKey)
                    problem(QStringLiteral("the key ") + str(f.key) + QStringLiteral(" has no value"));
                plistReader::finish(f.node, f.untidy);
                if (m_stack.size() == 1)
                    m_rootSelfClosing = r.characterOffset() == m_headerEnd;
                m_stack.pop_back();
                break;
            }
            case QXmlStreamReader::Characters:
                if (!r.isWhitespace())
                    problem(QStringLiteral("text outside a value"));
                break;
            case QXmlStreamReader::EntityReference:
                problem(QStringLiteral("an unknown entity"));
                break;
            default: // comments, processing instructions
                break;
            }
        }
        return !r.hasError();
    }

    QString m_problem;        // the first content that the tree cannot hold
    QByteArray m_wrapperName; // the "plist" element's name as written; empty without one
    QByteArray m_rootName;
    qint64 m_headerEnd = -1;  // characters up to the end of the root's start tag
    bool m_rootSelfClosing = false;

private:
    struct Frame
    {
        plistDict *node;
        QByteArray key;
        bool hasKey;
        bool untidy;
    };

    void problem(const QString &what)
    {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("Unsupported property list: ") + what + QStringLiteral(" at line ")
                + QString::number(m_r.lineNumber());
    }

    // Moves to the next element's start inside the current one; false at its end.
    bool nextElement()
    {
        while (!m_r.atEnd()) {
            switch (m_r.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid:
                m_problem = QStringLiteral("Not a plist file");
                return false;
            case QXmlStreamReader::Characters:
                if (!m_r.isWhitespace())
                    problem(QStringLiteral("text outside a value"));
                break;
            default:
                break;
            }
        }
        return false;
    }

    // The text of the element just opened, up to its end tag: character
    // data, CDATA sections and references, without comments.
    QByteArray elementText()
    {
        QByteArray text;
        bool first = true;
        for (;;) {
            switch (m_r.readNext()) {
            case QXmlStreamReader::Characters:
                if (first)
                    text = m_r.text().toUtf8();
                else
                    text.append(m_r.text().toUtf8());
                first = false;
                break;
            case QXmlStreamReader::StartElement:
                problem(QStringLiteral("the element <") + m_r.name().toString() + QStringLiteral("> inside a value"));
                m_r.skipCurrentElement();
                break;
            case QXmlStreamReader::EntityReference:
                problem(QStringLiteral("an unknown entity"));
                break;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid:
                return text;
            default:
                break;
            }
        }
    }

    void element()
    {
        QXmlStreamReader &r = m_r;
        Frame &f = m_stack.back();
        plistDict *n = f.node;
        const QStringView tag = r.name();
        if (tag.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0) {
            if (n->isArray) {
                problem(QStringLiteral("a key inside an array"));
                r.skipCurrentElement();
                return;
            }
            if (f.hasKey)
                problem(QStringLiteral("the key ") + str(f.key) + QStringLiteral(" has no value"));
            f.key = m_keys.get(elementText());
            f.hasKey = true;
            return;
        }
        if (n->isArray) {
            f.key = plistReader::nextIndex(n, m_keys);
        } else if (!f.hasKey) {
            problem(QStringLiteral("a value without a key"));
            r.skipCurrentElement();
            return;
        }
        f.hasKey = false;

        const bool isTrue = tag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (isTrue || tag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            if (!elementText().trimmed().isEmpty())
                problem(QStringLiteral("text inside <") + tag.toString() + QLatin1Char('>'));
            const bool isNew = plistReader::setType(n, f.untidy, f.key, Boolean);
            plistReader::setValue(n, f.key, isTrue ? kTrue : kFalse, isNew);
            return;
        }
        const bool dict = tag.compare(QLatin1String("dict"), Qt::CaseInsensitive) == 0;
        if (dict || tag.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) {
            if (m_stack.size() >= size_t(plist::maxDepth)) {
                // Too deep: leave the entry out and pass over its content.
                if (m_problem.isEmpty())
                    m_problem = QStringLiteral("Nesting too deep: containers below level %1 were left out")
                                    .arg(plist::maxDepth);
                r.skipCurrentElement();
                return;
            }
            const QByteArray key = f.key;
            plistReader::setType(n, f.untidy, key, dict ? Dict : Array);
            plistDict *c = plistReader::newChild(n, key, !dict);
            m_stack.push_back(Frame{c, {}, false, false});
            return;
        }
        const QByteArray type = tag.toUtf8();
        QByteArray text = elementText();
        if (equalsCI(type, "data")) {
            // Base64 text: the line ends and indentation between its lines are not part of it.
            text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        }
        const bool isNew = plistReader::setType(n, f.untidy, f.key, n->typeCode(type));
        plistReader::setValue(n, f.key, m_values.get(text), isNew);
    }

    QXmlStreamReader m_r;
    plist *m_doc;
    std::vector<Frame> m_stack;
    TextCache m_keys{64};
    TextCache m_values{32};
};

namespace {

// The number of bytes of UTF-8 text (after a byte-order mark, which is
// counted in) that make up the given number of UTF-16 code units.
qint64 utf8Length(const QByteArray &text, qint64 units)
{
    const uchar *p = reinterpret_cast<const uchar *>(text.constData());
    const qint64 n = text.size();
    qint64 i = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qint64 counted = 0; counted < units && i < n;) {
        const uchar c = p[i];
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        i += length;
        counted += length == 4 ? 2 : 1;
    }
    return std::min(i, n);
}

} // namespace

bool plist::readXml(QIODevice *device)
{
    plistXmlReader reader(device, this);
    if (!reader.run())
        return false;
    if (reader.m_headerEnd < 0) {
        // Not a property list, or one whose root the tree cannot hold.
        headers = defaultHeaders();
        SetError(true, reader.m_problem);
        return true;
    }
    // The header: the file's text up to the end of the root's start tag, as lines.
    device->seek(0);
    const QByteArray start = device->read(reader.m_headerEnd * 4 + 3);
    const QByteArray head = start.left(utf8Length(start, reader.m_headerEnd));
    headers.clear();
    qsizetype from = 0;
    while (from <= head.size()) {
        qsizetype end = from;
        while (end < head.size() && head[end] != '\r' && head[end] != '\n')
            ++end;
        headers.append(head.mid(from, end - from));
        if (end >= head.size())
            break;
        from = end + ((head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n') ? 2 : 1);
    }
    if (reader.m_rootSelfClosing && !headers.isEmpty()) {
        // "<dict/>" opens the entries that Save writes after it.
        QByteArray &last = headers.last();
        const qsizetype slash = last.lastIndexOf('/');
        if (slash >= 0)
            last.remove(slash, 1);
    }
    m_footer = "</" + reader.m_rootName + ">\n";
    if (!reader.m_wrapperName.isEmpty())
        m_footer += "</" + reader.m_wrapperName + ">\n";
    if (!reader.m_problem.isEmpty())
        SetError(true, reader.m_problem);
    return true;
}

namespace plistTree {

bool setType(plistDict *node, bool &untidy, const QByteArray &key, uint8_t code)
{
    return plistReader::setType(node, untidy, key, code);
}

void setValue(plistDict *node, const QByteArray &key, const QByteArray &text, bool isNew)
{
    plistReader::setValue(node, key, text, isNew);
}

void finish(plistDict *node, bool untidy)
{
    plistReader::finish(node, untidy);
}

} // namespace plistTree
