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

namespace plistBinary {

namespace {

// The expanded tree may weigh this much, or 64 times the file if that is more.
constexpr uint64_t kMinWeight = uint64_t(16) << 20;

struct Object
{
    uint64_t firstRef = 0; // position of the first reference (containers)
    uint64_t refCount = 0; // number of references (dict: keys and values)
    uint64_t weight = 0;   // rough size of the object's text
    bool container = false;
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
        auto fits = [&](uint64_t count, uint64_t unit) { return unit == 0 || count <= (m_objectsEnd - pos) / unit; };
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
