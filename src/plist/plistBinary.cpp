#include "plist/plistBinary.h"

#include "plist/plistDocument.h"
#include "plist/plistText.h"

#include "plist/plistDict.h"
#include "plist/plistTree.h"
#include "plist/plistTypeNames.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace plistBinary {

namespace {

constexpr uint64_t kTrailer = 32;
constexpr uint64_t kHeader = 8;
// The expanded tree may weigh this much, or 64 times the file if that is more.
constexpr uint64_t kMinWeight = uint64_t(16) << 20;

uint64_t readBE(const uchar *p, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

struct Object
{
    uint64_t firstRef = 0; // position of the first reference (containers)
    uint64_t refCount = 0; // number of references (dict: keys and values)
    uint64_t weight = 0;   // rough size of the object's text
    bool container = false;
};

// Where the parts of a binary property list lie, from its trailer.
struct Layout
{
    const uchar *data;
    uint64_t size;
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    uint64_t count = 0;
    uint64_t root = 0;
    uint64_t table = 0;

    explicit Layout(const QByteArray &bytes)
        : data(reinterpret_cast<const uchar *>(bytes.constData()))
        , size(uint64_t(bytes.size()))
    {
        if (size < kTrailer)
            return;
        const uchar *t = data + size - kTrailer;
        offsetSize = t[6];
        refSize = t[7];
        count = readBE(t + 8, 8);
        root = readBE(t + 16, 8);
        table = readBE(t + 24, 8);
    }

    // The position of object i, and the i-th reference of a list at a position.
    uint64_t objectAt(uint64_t i) const { return readBE(data + table + i * offsetSize, offsetSize); }
    uint64_t ref(uint64_t at, uint64_t i) const { return readBE(data + at + i * refSize, refSize); }
};

class Checker
{
public:
    explicit Checker(const QByteArray &data)
        : m(data)
    {
    }

    bool run()
    {
        if (m.size < kHeader + kTrailer + 1 || std::memcmp(m.data, "bplist00", 8) != 0)
            return false;
        const uint64_t rootObject = m.root;
        const uint64_t tableAt = m.table;
        m_objectsEnd = m.size - kTrailer;
        if (m.offsetSize < 1 || m.offsetSize > 8 || m.refSize < 1 || m.refSize > 8)
            return false;
        if (m.count == 0 || rootObject >= m.count)
            return false;
        if (tableAt < kHeader || tableAt > m_objectsEnd)
            return false;
        if (m.count > (m_objectsEnd - tableAt) / m.offsetSize)
            return false;
        // Every object is checked once here; the walk reads the ones it meets again rather
        // than keep them all, which would cost more memory than the file.
        for (uint64_t i = 0; i < m.count; ++i) {
            const uint64_t at = m.objectAt(i);
            Object o;
            if (at < kHeader || at >= m_objectsEnd || !readObject(at, o))
                return false;
        }
        return walk(rootObject);
    }

private:
    // Reads the length that follows a marker whose low nibble is 15.
    bool readLength(uint64_t &pos, uint64_t &length) const
    {
        if (pos >= m_objectsEnd)
            return false;
        const uchar marker = m.data[pos];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const unsigned n = 1u << (marker & 0x0F);
        if (pos + 1 + n > m_objectsEnd)
            return false;
        length = readBE(m.data + pos + 1, n);
        pos += 1 + n;
        return true;
    }

    bool readObject(uint64_t at, Object &o) const
    {
        const uchar marker = m.data[at];
        const unsigned kind = marker >> 4;
        const unsigned info = marker & 0x0F;
        uint64_t pos = at + 1;
        uint64_t length = info;
        auto fits = [&](uint64_t count, uint64_t unit) {
            return unit == 0 || count <= (m_objectsEnd - pos) / unit;
        };
        switch (kind) {
        case 0x0: // null, false, true, fill
            if (info != 0 && info != 8 && info != 9 && info != 15)
                return false;
            o.weight = 16;
            return true;
        case 0x1: // integer of 2^info bytes
            if (info > 4 || !fits(uint64_t(1) << info, 1))
                return false;
            o.weight = 48;
            return true;
        case 0x2: // real of 4 or 8 bytes
            if (info < 2 || info > 3 || !fits(uint64_t(1) << info, 1))
                return false;
            o.weight = 48;
            return true;
        case 0x3: // date
            if (info != 3 || !fits(8, 1))
                return false;
            o.weight = 48;
            return true;
        case 0x4: // data
        case 0x5: // ASCII string
        case 0x6: // UTF-16 string
        case 0x7: // UTF-8 string
            if (info == 15 && !readLength(pos, length))
                return false;
            if (!fits(length, kind == 0x6 ? 2 : 1))
                return false;
            o.weight = 32 + length * (kind == 0x4 ? 2 : 6);
            return true;
        case 0x8: // UID of info + 1 bytes
            if (!fits(info + 1, 1))
                return false;
            o.weight = 64;
            return true;
        case 0xA: // array
        case 0xB: // ordered set
        case 0xC: // set
        case 0xD: // dictionary: keys, then values
            if (info == 15 && !readLength(pos, length))
                return false;
            if (kind == 0xD) {
                if (length > std::numeric_limits<uint64_t>::max() / 2)
                    return false;
                length *= 2;
            }
            if (!fits(length, m.refSize))
                return false;
            o.container = true;
            o.firstRef = pos;
            o.refCount = length;
            o.weight = 32;
            return true;
        default:
            return false;
        }
    }

    // Depth-first walk from the root without recursion. Each object's depth
    // and expanded weight are worked out once; a reference back to an object
    // still being walked is a cycle.
    bool walk(uint64_t rootObject)
    {
        const uint64_t limit = std::max(kMinWeight, m.size * 64);
        std::vector<uint8_t> state(size_t(m.count), 0); // 0 new, 1 open, 2 done
        std::vector<uint32_t> depth(size_t(m.count), 0);
        std::vector<uint64_t> weight(size_t(m.count), 0);
        struct Frame
        {
            uint64_t object;
            uint64_t next;
        };
        std::vector<Frame> stack;
        stack.push_back(Frame{rootObject, 0});
        state[size_t(rootObject)] = 1;
        while (!stack.empty()) {
            Frame &f = stack.back();
            Object o;
            readObject(m.objectAt(f.object), o);
            if (!o.container || f.next >= o.refCount) {
                uint64_t w = o.weight;
                uint32_t d = 1;
                if (o.container) {
                    for (uint64_t i = 0; i < o.refCount; ++i) {
                        const uint64_t r = m.ref(o.firstRef, i);
                        w += weight[size_t(r)];
                        d = std::max(d, depth[size_t(r)] + 1);
                        if (w > limit)
                            return false;
                    }
                }
                weight[size_t(f.object)] = w;
                depth[size_t(f.object)] = d;
                state[size_t(f.object)] = 2;
                stack.pop_back();
                continue;
            }
            const uint64_t r = m.ref(o.firstRef, f.next);
            ++f.next;
            if (r >= m.count)
                return false;
            if (state[size_t(r)] == 1)
                return false; // cycle
            if (state[size_t(r)] == 2 && stack.size() + depth[size_t(r)] > size_t(plist::maxDepth))
                return false;
            if (state[size_t(r)] == 0) {
                if (stack.size() >= size_t(plist::maxDepth))
                    return false;
                state[size_t(r)] = 1;
                stack.push_back(Frame{r, 0});
            }
        }
        return true;
    }

    Layout m;
    uint64_t m_objectsEnd = 0;
};

} // namespace

bool looksBinary(const QByteArray &data)
{
    return plistText::startsWithCI(data, "bplist");
}

bool check(const QByteArray &data)
{
    return Checker(data).run();
}

} // namespace plistBinary

using namespace plistBinary;

namespace {

constexpr qint64 kDay = 86400;

// Julian day of 1 January 2001, the epoch of binary dates.
qint64 epochDay()
{
    static const qint64 day = QDate(2001, 1, 1).toJulianDay();
    return day;
}

void appendBE(QByteArray &out, uint64_t v, unsigned n)
{
    for (unsigned i = n; i-- > 0;)
        out.append(char((v >> (8 * i)) & 0xFF));
}

unsigned bytesFor(uint64_t v)
{
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFu ? 4 : 8;
}

double readDouble(const uchar *p, unsigned n)
{
    if (n == 4) {
        const uint32_t bits = uint32_t(readBE(p, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    const uint64_t bits = readBE(p, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

} // namespace

// Builds the node tree from a checked binary property list.
class plistBinaryReader
{
public:
    explicit plistBinaryReader(const QByteArray &data)
        : m(data)
        , m_cache(kCacheSlots)
    {
    }

    void run(plistDict *root)
    {
        if (kind(m.root) != 0xD) {
            problem(QStringLiteral("its root is not a dictionary"));
            return;
        }
        struct Frame
        {
            plistDict *node;
            uint64_t object;
            uint64_t next;
            bool untidy; // a key was given again with a container on either side
        };
        std::vector<Frame> stack{Frame{root, m.root, 0, false}};
        while (!stack.empty()) {
            Frame &f = stack.back();
            uint64_t length = 0;
            const uint64_t refs = contents(f.object, &length);
            if (f.next >= length) {
                plistTree::finish(f.node, f.untidy);
                stack.pop_back();
                continue;
            }
            plistDict *n = f.node;
            const uint64_t i = f.next++;
            QByteArray key;
            uint64_t value;
            if (n->isArray) {
                key = QByteArray::number(++n->indexOf);
                value = ref(refs, i);
            } else {
                const uint64_t k = ref(refs, i);
                if (!text(k, &key)) {
                    problem(QStringLiteral("a key that is not a string"));
                    continue;
                }
                value = ref(refs, length + i);
            }
            // Keys compare without regard to letter case. A key given again (in another case)
            // is read as the XML reader reads it: it keeps its first place and takes the later
            // value.
            const unsigned v = kind(value);
            if (v == 0xA || v == 0xD) {
                plistTree::setType(n, f.untidy, key, v == 0xA ? plistTypeNames::Array : plistTypeNames::Dict);
                plistDict *child = n->newChild(key, v == 0xA);
                stack.push_back(Frame{child, value, 0, false});
                continue;
            }
            QByteArray type;
            QByteArray textValue;
            if (!scalar(value, &type, &textValue))
                continue;
            const bool isNew = plistTree::setType(n, f.untidy, key, plistTypeNames::codeOf(type));
            plistTree::setValue(n, key, textValue, isNew);
        }
    }

    QString m_problem;

private:
    static constexpr size_t kCacheSlots = 4096;

    void problem(const QString &what)
    {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("Unsupported property list: ") + what;
    }

    uint64_t offset(uint64_t object) const { return m.objectAt(object); }
    unsigned kind(uint64_t object) const { return m.data[offset(object)] >> 4; }
    uint64_t ref(uint64_t at, uint64_t i) const { return m.ref(at, i); }

    // The position of an object's contents; *length is its count (pairs for a dictionary).
    uint64_t contents(uint64_t object, uint64_t *length) const
    {
        uint64_t pos = offset(object);
        const uchar info = m.data[pos] & 0x0F;
        ++pos;
        *length = info;
        if (info == 0x0F) {
            const unsigned n = 1u << (m.data[pos] & 0x0F);
            *length = readBE(m.data + pos + 1, n);
            pos += 1 + n;
        }
        return pos;
    }

    // A string object's text as UTF-8; false for any other object.
    bool text(uint64_t object, QByteArray *out)
    {
        const unsigned k = kind(object);
        if (k != 0x5 && k != 0x6 && k != 0x7)
            return false;
        QByteArray type;
        return scalar(object, &type, out);
    }

    bool scalar(uint64_t object, QByteArray *type, QByteArray *out)
    {
        using namespace plistTypeNames;
        Slot &slot = m_cache[object & (kCacheSlots - 1)];
        if (slot.object == object + 1) {
            *type = slot.type;
            *out = slot.text;
            return true;
        }
        const uint64_t at = offset(object);
        const unsigned k = m.data[at] >> 4;
        const unsigned info = m.data[at] & 0x0F;
        const uchar *p = m.data + at + 1;
        switch (k) {
        case 0x0:
            if (info == 0x8 || info == 0x9) {
                *type = kBoolean;
                *out = info == 0x9 ? kTrue : kFalse;
                return true;
            }
            problem(QStringLiteral("a null value"));
            return false;
        case 0x1: {
            const unsigned n = 1u << info;
            *type = kInteger;
            if (n == 16)
                *out = QByteArray::number(qulonglong(readBE(p + 8, 8)));
            else if (n == 8)
                *out = QByteArray::number(qlonglong(readBE(p, 8)));
            else
                *out = QByteArray::number(qulonglong(readBE(p, n)));
            break;
        }
        case 0x2:
            *type = kReal;
            *out = plistText::realText(readDouble(p, 1u << info));
            break;
        case 0x3: {
            const double seconds = std::floor(readDouble(p, 8));
            if (!(std::fabs(seconds) < 1e15)) {
                problem(QStringLiteral("a date out of range"));
                return false;
            }
            const qint64 whole = qint64(seconds);
            qint64 days = whole / kDay;
            qint64 rest = whole % kDay;
            if (rest < 0) {
                rest += kDay;
                --days;
            }
            const QDate day = QDate::fromJulianDay(epochDay() + days);
            *type = kDate;
            *out = QByteArray::number(day.year()) + '-' + plistText::MakeTwo(day.month()) + '-'
                + plistText::MakeTwo(day.day()) + 'T' + plistText::MakeTwo(int(rest / 3600)) + ':'
                + plistText::MakeTwo(int(rest / 60 % 60)) + ':' + plistText::MakeTwo(int(rest % 60)) + 'Z';
            break;
        }
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7: {
            uint64_t length = 0;
            const uint64_t from = contents(object, &length);
            const char *bytes = reinterpret_cast<const char *>(m.data + from);
            if (k == 0x4) {
                *type = kData;
                *out = QByteArray::fromRawData(bytes, qsizetype(length)).toBase64();
            } else if (k == 0x6) {
                QString s(qsizetype(length), Qt::Uninitialized);
                for (uint64_t i = 0; i < length; ++i)
                    s[qsizetype(i)] = QChar(ushort(readBE(m.data + from + 2 * i, 2)));
                *type = kString;
                *out = s.toUtf8();
            } else {
                *type = kString;
                *out = QByteArray(bytes, qsizetype(length));
            }
            break;
        }
        case 0x8:
            problem(QStringLiteral("a UID value"));
            return false;
        default:
            problem(QStringLiteral("a set"));
            return false;
        }
        if (out->size() <= 64) {
            slot.object = object + 1;
            slot.type = *type;
            slot.text = *out;
        }
        return true;
    }

    struct Slot
    {
        uint64_t object = 0; // the object's number + 1; 0 for an empty slot
        QByteArray type;
        QByteArray text;
    };

    Layout m;
    std::vector<Slot> m_cache;
};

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
        std::vector<Item> work{Item{root, newId(), 1}};
        std::vector<uint64_t> refs;
        while (!work.empty()) {
            const Item item = work.back();
            work.pop_back();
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
                    const plistDict *c = n->childInOrder(entry.key, &childPos);
                    if (!c || item.depth >= plist::maxDepth)
                        return fail(entry.key);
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
            appendMarker(n->isArray ? 0xA0 : 0xD0, uint64_t(count));
            for (uint64_t r : refs)
                appendBE(m_out, r, m_refSize);
            for (uint64_t r : valueRefs)
                appendBE(m_out, r, m_refSize);
            // Children are written in the order of their entries.
            std::reverse(work.begin() + qsizetype(pushedFrom), work.end());
        }

        const uint64_t table = uint64_t(m_out.size());
        const unsigned offsetSize = bytesFor(table);
        for (uint64_t o : m_offsets)
            appendBE(m_out, o, offsetSize);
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
        if (m_problem)
            *m_problem = QString::fromUtf8(key);
        return false;
    }

    uint64_t newId()
    {
        m_offsets.push_back(0);
        return m_offsets.size() - 1;
    }

    void appendMarker(uchar marker, uint64_t length)
    {
        appendMarker(m_out, marker, length);
    }

    static void appendMarker(QByteArray &out, uchar marker, uint64_t length)
    {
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
        if (equalsCI(type, "string")) {
            *object = stringObject(text);
            return true;
        }
        if (equalsCI(type, "boolean")) {
            object->append(equalsCI(text, "true") ? char(0x09) : char(0x08));
            return true;
        }
        const QByteArray trimmed = text.trimmed();
        if (equalsCI(type, "integer")) {
            bool ok = false;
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
            object->append(char(0x14));
            appendBE(*object, 0, 8);
            appendBE(*object, u, 8);
            return true;
        }
        if (equalsCI(type, "real")) {
            bool ok = false;
            double v = trimmed.toDouble(&ok);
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
            if ((got != 3 && got != 6 && !(got == 7 && tail == 'Z')) || !day.isValid() || h < 0 || h > 23 || mi < 0
                || mi > 59 || sec < 0 || sec > 60)
                return false;
            const double seconds = double((day.toJulianDay() - epochDay()) * kDay + h * 3600 + mi * 60 + sec);
            uint64_t bits;
            std::memcpy(&bits, &seconds, 8);
            object->append(char(0x33));
            appendBE(*object, bits, 8);
            return true;
        }
        if (equalsCI(type, "data")) {
            QByteArray base64 = text;
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            appendMarker(*object, 0x40, uint64_t(decoded.decoded.size()));
            object->append(decoded.decoded);
            return true;
        }
        return false;
    }

    QString *m_problem = nullptr;
    unsigned m_refSize = 1;
    QByteArray m_out;
    std::vector<uint64_t> m_offsets;
    QHash<QByteArray, uint64_t> m_shared;
};

namespace plistBinary {

bool read(const QByteArray &data, plistDict *root, QString *problem)
{
    problem->clear();
    if (!check(data))
        return false;
    plistBinaryReader reader(data);
    reader.run(root);
    *problem = reader.m_problem;
    return problem->isEmpty();
}

bool write(const plistDict *root, QByteArray *binary, QString *problem)
{
    return plistBinaryWriter().run(root, binary, problem);
}

bool toXml(const QByteArray &binary, QByteArray *xml)
{
    xml->clear();
    plist doc;
    if (!doc.LoadData(binary) || !doc.isBinary)
        return false;
    *xml = doc.Text();
    return !xml->isEmpty();
}

bool toBinary(const QByteArray &data, QByteArray *binary)
{
    binary->clear();
    plist doc;
    if (!doc.LoadData(data))
        return false;
    QString problem;
    return write(doc.root, binary, &problem);
}

} // namespace plistBinary
