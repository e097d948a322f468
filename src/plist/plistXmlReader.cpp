// The reader of property-list text as XML (plist::readXml).
//
// plistXmlReader reads the text with Qt's XML reader, so that every valid
// file reads as XML means it, whatever its indentation or line layout.
// Content that the node tree cannot hold (a root that is not a dictionary, an
// element inside a value, a key without a value) is reported, and the
// document then refuses to save over the file.
//

#include "plist/plistDict.h"
#include "plist/plistDocument.h"
#include "plist/plistReading.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>

using namespace plistText;
using namespace plistTypeNames;
using plistReading::TextCache;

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
            m_problem = m_wrapperName.isEmpty() ? QStringLiteral("Not a plist file")
                                                : QStringLiteral("Unsupported property list: its root is a ")
                                                      + r.name().toString() + QStringLiteral(", not a dictionary");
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
                plistTreeBuilder::finish(f.node, f.untidy);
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
            f.key = plistTreeBuilder::nextIndex(n, m_keys);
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
            const bool isNew = plistTreeBuilder::setType(n, f.untidy, f.key, Boolean);
            plistTreeBuilder::setValue(n, f.key, isTrue ? kTrue : kFalse, isNew);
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
            plistTreeBuilder::setType(n, f.untidy, key, dict ? Dict : Array);
            plistDict *c = plistTreeBuilder::newChild(n, key, !dict);
            m_stack.push_back(Frame{c, {}, false, false});
            return;
        }
        const QByteArray type = tag.toUtf8();
        QByteArray text = elementText();
        if (equalsCI(type, "data")) {
            // Base64 text: the line ends and indentation between its lines are not part of it.
            text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        }
        const bool isNew = plistTreeBuilder::setType(n, f.untidy, f.key, n->typeCode(type));
        plistTreeBuilder::setValue(n, f.key, m_values.get(text), isNew);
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
