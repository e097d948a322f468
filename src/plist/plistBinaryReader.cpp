/*
 * Turns a binary property list that check() has accepted into a plistDict tree. read() clears the
 * problem text, runs check(), then lets plistBinaryReader::run walk the containers with an
 * explicit stack of frames, one per open array or dictionary, so deep nesting never deepens the
 * call stack. Scalars become the type names and text forms the tree stores, through scalar(),
 * which caches short results by object number. The first problem noticed is kept in m_problem and
 * makes read() return false. Except for a root that is not a dictionary, the walk goes on past a
 * problem and the tree keeps what was read.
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

// Takes the big-endian bits as an IEEE value. Only n == 4 reads a float, which is widened to
// double; any other n reads 8 bytes.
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
    // Layout keeps a pointer into data, so the bytes must outlive the reader. The cache starts
    // with kCacheSlots empty slots.
    explicit plistBinaryReader(const QByteArray &data)
        : m(data)
        , m_cache(kCacheSlots)
    {
    }

    void run(plistDict *root)
    {
        // kind() is the high nibble of the object's marker byte. 0xD is a dictionary and 0xA an
        // array.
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
            // The frame is taken afresh each turn because push_back below may move the vector's
            // storage. f is not touched after a push.
            Frame &f = stack.back();
            uint64_t length = 0;
            // The container's length is re-read from its marker each turn rather than stored in
            // the frame.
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
                // A dictionary lists all its key references first, then all value references. With
                // 3 pairs, the value of key i is reference 3 + i.
                const uint64_t k = ref(refs, i);
                if (!text(k, &key)) {
                    problem(QStringLiteral("a key that is not a string"));
                    // The pair is skipped and its value is never read.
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
                // Depth first: the parent frame resumes at its next entry only after the child
                // frame has finished and been popped.
                stack.push_back(Frame{child, value, 0, false});
                continue;
            }
            QByteArray type;
            QByteArray textValue;
            // A scalar that cannot be read (null, UID, set, out-of-range date) is skipped once its
            // problem is noted.
            if (!scalar(value, &type, &textValue))
                continue;
            // setType reports whether the key is new to the node, and setValue needs that to place
            // the text.
            const bool isNew = plistTree::setType(n, f.untidy, key, plistTypeNames::codeOf(type));
            plistTree::setValue(n, key, textValue, isNew);
        }
    }

    QString m_problem;

private:
    static constexpr size_t kCacheSlots = 4096;

    void problem(const QString &what)
    {
        // Only the first problem is kept. Later ones are dropped.
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("Unsupported property list: ") + what;
    }

    uint64_t offset(uint64_t object) const { return m.objectAt(object); }
    unsigned kind(uint64_t object) const { return m.data[offset(object)] >> 4; }
    uint64_t ref(uint64_t at, uint64_t i) const { return m.ref(at, i); }

    // The position of an object's contents; *length is its count (pairs for a dictionary).
    uint64_t contents(uint64_t object, uint64_t *length) const
    {
        // The low nibble of the marker is the count. 0xF means an integer object follows whose
        // byte width is 2^(its low nibble). Example: 0x5F 0x10 0x14 gives length 20, and the
        // contents start two bytes after the marker.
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
        // Kind 5 and kind 7 are both copied as bytes in scalar(). Kind 6 is UTF-16.
        if (k != 0x5 && k != 0x6 && k != 0x7)
            return false;
        QByteArray type;
        return scalar(object, &type, out);
    }

    bool scalar(uint64_t object, QByteArray *type, QByteArray *out)
    {
        using namespace plistTypeNames;
        // A direct-mapped cache on the low 12 bits of the object number. Storing object + 1 lets 0
        // mark an empty slot, and an object that maps to a used slot replaces it.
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
            // Marker 0x09 is true and 0x08 is false. Every other kind-0 marker is reported as a
            // null.
            if (info == 0x8 || info == 0x9) {
                *type = kBoolean;
                *out = info == 0x9 ? kTrue : kFalse;
                return true;
            }
            problem(QStringLiteral("a null value"));
            return false;
        case 0x1: {
            // The integer takes 2^info bytes. Only the low 8 bytes of a 16-byte integer are read,
            // as unsigned. An 8-byte integer is signed, and smaller ones are unsigned. Example:
            // 0x11 0x01 0x2C gives 300.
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
            // Dates are seconds from 2001-01-01 00:00 UTC, floored so fractions drop. The negated
            // comparison also rejects NaN, and the 1e15 limit keeps the value inside qint64.
            const double seconds = std::floor(readDouble(p, 8));
            if (!(std::fabs(seconds) < 1e15)) {
                problem(QStringLiteral("a date out of range"));
                return false;
            }
            const qint64 whole = qint64(seconds);
            qint64 days = whole / kDay;
            qint64 rest = whole % kDay;
            // This makes the division floor instead of truncate. Example: whole = -1 gives days 0
            // and rest -1, which becomes days -1 and rest 86399, i.e. 2000-12-31T23:59:59Z.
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
                // The length counts UTF-16 code units, read big-endian. Surrogate halves stay as
                // separate QChars, and toUtf8 joins them.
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
        // Only results of at most 64 bytes are cached, so long strings and data are not held
        // twice.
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

namespace plistBinary {

bool read(const QByteArray &data, plistDict *root, QString *problem)
{
    problem->clear();
    // The reader indexes the bytes directly without limits of its own, so it runs only on data
    // that check() accepted.
    if (!check(data))
        return false;
    plistBinaryReader reader(data);
    reader.run(root);
    *problem = reader.m_problem;
    // Success means no problem was noted, even though the tree may already hold entries.
    return problem->isEmpty();
}

} // namespace plistBinary
