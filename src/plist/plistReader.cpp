// The line-oriented reader of property-list text (plistDict::Load), for what
// is not well-formed XML, such as the files of earlier versions that wrote
// "&" raw; plist::readXml (plistXmlReader.cpp) reads everything else.
//
// Each line loses its leading control characters (tabs, stray line ends) and
// is cut into fields after every ">" that is directly followed by "<", so that
// elements written on one line are read one after another. Fields are then
// read by a small state machine per open container. Open containers are kept
// on an explicit stack rather than by recursion, so that no input can exhaust
// the call stack; nesting beyond plist::maxDepth is skipped with an error.

#include "plist/plistDict.h"
#include "plist/plistDocument.h"
#include "plist/plistReading.h"
#include "plist/plistStream.h"
#include "plist/plistText.h"
#include "plist/plistTree.h"
#include "plist/plistTypeNames.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace plistText;
using namespace plistTypeNames;
using plistReading::TextCache;

namespace {

// The element name as text, sharing the storage of the usual names.
QByteArray typeName(QByteArrayView tag)
{
    static const QByteArray *const known[] = {&kString, &kInteger, &kReal, &kBoolean, &kDate, &kData, &kDict, &kArray};
    for (const QByteArray *k : known)
        if (tag.size() == k->size() && tag[0] == k->at(0)
            && std::memcmp(tag.data(), k->constData(), size_t(tag.size())) == 0)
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

class plistReader : plistTreeBuilder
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

    using plistTreeBuilder::finish;
    using plistTreeBuilder::nextIndex;
    using plistTreeBuilder::setType;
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

namespace plistTree {

bool setType(plistDict *node, bool &untidy, const QByteArray &key, uint8_t code)
{
    return plistTreeBuilder::setType(node, untidy, key, code);
}

void setValue(plistDict *node, const QByteArray &key, const QByteArray &text, bool isNew)
{
    plistTreeBuilder::setValue(node, key, text, isNew);
}

void finish(plistDict *node, bool untidy)
{
    plistTreeBuilder::finish(node, untidy);
}

} // namespace plistTree
