/*
 * Encodes a plistDict tree as a "bplist00" binary property list. write() uses a fresh
 * plistBinaryWriter for each call. run() first sizes object references from an upper bound on the
 * object count. It then walks the containers with a work stack, numbering each one before its
 * contents, and records every object's position in m_offsets by number. Keys and scalar values are
 * encoded by stringObject and scalarObject and appended by scalarId, which reuses the number of an
 * equal object of at most 64 bytes. The offset table and the 32-byte trailer follow, with object 0
 * as the root. On failure only the problem receives the offending key.
 */
#include "plist/plistBinary.h"
#include "plist/plistBinaryFormat.h"

#include "plist/plistDocument.h"
#include "plist/plistText.h"

#include "plist/plistDict.h"
#include "plist/plistTree.h"
#include "plist/plistTypeNames.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace plistBinary;

namespace {

void appendBE(QByteArray &out, uint64_t v, unsigned n)
{
    // Most significant byte first, n bytes. Example: v = 0x1234, n = 2 appends 0x12 0x34.
    for (unsigned i = n; i-- > 0;)
        out.append(char((v >> (8 * i)) & 0xFF));
}

unsigned bytesFor(uint64_t v)
{
    // The smallest of 1, 2, 4 or 8 bytes that holds v. Example: 300 needs 2.
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFu ? 4 : 8;
}

} // namespace

// Writes the node tree as a binary property list in one pass: each object is
// numbered when first met and written at once; a container's elements are
// numbered (and the scalars among them written) before the container itself.
// Equal short scalars share one object.
class plistBinaryWriter
{
public:
    bool run(const plistDict *root, QByteArray *result, QString *problem)
    {
        m_problem = problem;
        // An upper bound of the number of objects gives the size of a reference.
        uint64_t bound = 1;
        std::vector<const plistDict *> pending{root};
        while (!pending.empty()) {
            const plistDict *n = pending.back();
            pending.pop_back();
            // One for the root, plus one object per array element and two per dictionary entry
            // (key and value). Sharing only lowers the real count, so m_refSize fits every number
            // handed out.
            bound += uint64_t(n->entries.size()) * (n->isArray ? 1 : 2);
            for (const plistDict *c : n->children)
                pending.push_back(c);
        }
        m_refSize = bytesFor(bound);

        m_out = QByteArrayLiteral("bplist00");
        struct Item
        {
            const plistDict *node;
            uint64_t id;
            int depth;
        };
        // The root gets number 0, which the trailer names as the root object.
        std::vector<Item> work{Item{root, newId(), 1}};
        std::vector<uint64_t> refs;
        while (!work.empty()) {
            const Item item = work.back();
            work.pop_back();
            // Marks where this container's child items begin on the work stack.
            const size_t pushedFrom = work.size();
            const plistDict *n = item.node;
            refs.clear();
            const int count = n->entries.size();
            std::vector<uint64_t> valueRefs;
            valueRefs.reserve(size_t(count));
            int childPos = 0;
            for (int i = 0; i < count; ++i) {
                const auto &entry = n->entries.at(i);
                if (!n->isArray)
                    refs.push_back(scalarId(stringObject(entry.key)));
                if (entry.value.isContainer()) {
                    // childPos lets children be matched in entry order cheaply, with a name lookup
                    // when the order differs.
                    const plistDict *c = n->childInOrder(entry.key, &childPos);
                    // Fails on a container entry with no child node, or beyond plist::maxDepth
                    // levels, counting the root as depth 1.
                    if (!c || item.depth >= plist::maxDepth)
                        return fail(entry.key);
                    // The child is numbered now but written only when popped. Its offset stays 0
                    // until then.
                    const uint64_t id = newId();
                    valueRefs.push_back(id);
                    work.push_back(Item{c, id, item.depth + 1});
                    continue;
                }
                QByteArray object;
                if (!scalarObject(entry.value.typeName(), entry.value.text, &object))
                    return fail(entry.key);
                valueRefs.push_back(scalarId(object));
            }
            // The container's own object, at the number it was given.
            m_offsets[item.id] = uint64_t(m_out.size());
            // For a dictionary the count is the number of pairs, followed by all key references
            // and then all value references.
            appendMarker(n->isArray ? 0xA0 : 0xD0, uint64_t(count));
            for (uint64_t r : refs)
                appendBE(m_out, r, m_refSize);
            for (uint64_t r : valueRefs)
                appendBE(m_out, r, m_refSize);
            // Children are written in the order of their entries.
            std::reverse(work.begin() + qsizetype(pushedFrom), work.end());
        }

        const uint64_t table = uint64_t(m_out.size());
        // The table starts after every object, so its start is at least as large as any offset,
        // and bytesFor(table) is wide enough for all of them.
        const unsigned offsetSize = bytesFor(table);
        for (uint64_t o : m_offsets)
            appendBE(m_out, o, offsetSize);
        // The 32-byte trailer: six zero bytes, the offset width, the reference width, the object
        // count, the root number 0, and the table start.
        m_out.append(6, '\0');
        m_out.append(char(offsetSize));
        m_out.append(char(m_refSize));
        appendBE(m_out, m_offsets.size(), 8);
        appendBE(m_out, 0, 8);
        appendBE(m_out, table, 8);
        *result = std::move(m_out);
        return true;
    }

private:
    bool fail(const QByteArray &key)
    {
        // Only the key's text is stored. The caller builds any message around it.
        if (m_problem)
            *m_problem = QString::fromUtf8(key);
        return false;
    }

    uint64_t newId()
    {
        // Reserves a number with a placeholder offset that is filled in when the object is
        // written.
        m_offsets.push_back(0);
        return m_offsets.size() - 1;
    }

    void appendMarker(uchar marker, uint64_t length) { appendMarker(m_out, marker, length); }

    static void appendMarker(QByteArray &out, uchar marker, uint64_t length)
    {
        // Lengths below 15 fit in the marker's low nibble. Otherwise the nibble is 0xF and an
        // integer object follows. Example: length 20 with 0x50 gives 0x5F 0x10 0x14.
        if (length < 15) {
            out.append(char(marker | length));
            return;
        }
        out.append(char(marker | 0x0F));
        const unsigned n = bytesFor(length);
        out.append(char(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3)));
        appendBE(out, length, n);
    }

    // The number of the object with these bytes, writing it when it is new.
    uint64_t scalarId(const QByteArray &object)
    {
        // Only objects of at most 64 bytes are looked up and remembered. Longer ones get a new
        // number each time.
        const bool shared = object.size() <= 64;
        if (shared) {
            if (const auto it = m_shared.constFind(object); it != m_shared.constEnd())
                return it.value();
        }
        const uint64_t id = newId();
        m_offsets[id] = uint64_t(m_out.size());
        m_out.append(object);
        if (shared)
            m_shared.insert(object, id);
        return id;
    }

    static QByteArray stringObject(const QByteArray &utf8)
    {
        QByteArray object;
        bool ascii = true;
        for (char c : utf8)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            appendMarker(object, 0x50, uint64_t(utf8.size()));
            object.append(utf8);
            return object;
        }
        const QString s = QString::fromUtf8(utf8);
        appendMarker(object, 0x60, uint64_t(s.size()));
        object.reserve(object.size() + 2 * s.size());
        for (QChar c : s)
            appendBE(object, c.unicode(), 2);
        return object;
    }

    static bool scalarObject(const QByteArray &type, const QByteArray &text, QByteArray *object)
    {
        using plistText::equalsCI;
        object->clear();
        // Type names match regardless of letter case.
        if (equalsCI(type, "string")) {
            *object = stringObject(text);
            return true;
        }
        if (equalsCI(type, "boolean")) {
            // Any text other than "true" (in any case) writes false.
            object->append(equalsCI(text, "true") ? char(0x09) : char(0x08));
            return true;
        }
        const QByteArray trimmed = text.trimmed();
        if (equalsCI(type, "integer")) {
            bool ok = false;
            // A value that fits qlonglong is written at the smallest width, except that negatives
            // always take 8 bytes. Example: 300 gives 0x11 0x01 0x2C.
            const qlonglong v = trimmed.toLongLong(&ok);
            if (ok) {
                const unsigned n = v < 0 ? 8 : bytesFor(uint64_t(v));
                object->append(char(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3)));
                appendBE(*object, uint64_t(v), n);
                return true;
            }
            const qulonglong u = trimmed.toULongLong(&ok);
            if (!ok)
                return false;
            // Values above the qlonglong range are written as a 16-byte integer with the high 8
            // bytes zero, whose low 8 bytes the reader takes as unsigned.
            object->append(char(0x14));
            appendBE(*object, 0, 8);
            appendBE(*object, u, 8);
            return true;
        }
        if (equalsCI(type, "real")) {
            bool ok = false;
            double v = trimmed.toDouble(&ok);
            // The words nan, inf and infinity, with an optional sign, are given to leadingNumber.
            // Any other unparsable text fails. Every real is written with 8 bytes (0x23).
            if (!ok) {
                const QByteArray word = trimmed.startsWith('-') || trimmed.startsWith('+') ? trimmed.mid(1) : trimmed;
                if (!equalsCI(word, "nan") && !equalsCI(word, "inf") && !equalsCI(word, "infinity"))
                    return false;
                v = plistText::leadingNumber(trimmed);
            }
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            object->append(char(0x23));
            appendBE(*object, bits, 8);
            return true;
        }
        if (equalsCI(type, "date")) {
            int y, mo, d, h = 0, mi = 0, sec = 0;
            char tail = 0;
            const int got = std::sscanf(trimmed.constData(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail);
            const QDate day(y, mo, d);
            // Three forms are accepted: a date alone, a date with a time, or a date with a time
            // and 'Z'. Seconds may reach 60.
            if ((got != 3 && got != 6 && !(got == 7 && tail == 'Z')) || !day.isValid() || h < 0 || h > 23 || mi < 0
                || mi > 59 || sec < 0 || sec > 60)
                return false;
            // Whole seconds from 2001-01-01, with no time-zone shift applied. Example: 2001-01-02
            // gives 86400.
            const double seconds = double((day.toJulianDay() - epochDay()) * kDay + h * 3600 + mi * 60 + sec);
            uint64_t bits;
            std::memcpy(&bits, &seconds, 8);
            object->append(char(0x33));
            appendBE(*object, bits, 8);
            return true;
        }
        if (equalsCI(type, "data")) {
            QByteArray base64 = text;
            // Whitespace is removed so line-wrapped base64 decodes, and decoding is strict
            // otherwise.
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            appendMarker(*object, 0x40, uint64_t(decoded.decoded.size()));
            object->append(decoded.decoded);
            return true;
        }
        // An unknown type name fails, and the entry's key becomes the problem.
        return false;
    }

    QString *m_problem = nullptr;
    unsigned m_refSize = 1;
    QByteArray m_out;
    std::vector<uint64_t> m_offsets;
    QHash<QByteArray, uint64_t> m_shared;
};

namespace plistBinary {

bool write(const plistDict *root, QByteArray *binary, QString *problem)
{
    // A new writer for each call, since ids, offsets and shared objects build up inside one.
    return plistBinaryWriter().run(root, binary, problem);
}

} // namespace plistBinary
