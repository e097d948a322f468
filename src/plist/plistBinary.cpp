#include "plist/plistBinary.h"

#include "plist/plistDocument.h"
#include "plist/plistText.h"

#include <plist/plist.h>

#include <algorithm>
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

class Checker
{
public:
    explicit Checker(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(uint64_t(data.size()))
    {
    }

    bool run()
    {
        if (m_size < kHeader + kTrailer + 1 || std::memcmp(m_data, "bplist00", 8) != 0)
            return false;
        const uchar *t = m_data + m_size - kTrailer;
        m_offsetSize = t[6];
        m_refSize = t[7];
        m_count = readBE(t + 8, 8);
        const uint64_t rootObject = readBE(t + 16, 8);
        const uint64_t tableAt = readBE(t + 24, 8);
        m_objectsEnd = m_size - kTrailer;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        if (m_count == 0 || rootObject >= m_count)
            return false;
        if (tableAt < kHeader || tableAt > m_objectsEnd)
            return false;
        if (m_count > (m_objectsEnd - tableAt) / m_offsetSize)
            return false;
        m_objects.resize(size_t(m_count));
        for (uint64_t i = 0; i < m_count; ++i) {
            const uint64_t at = readBE(m_data + tableAt + i * m_offsetSize, m_offsetSize);
            if (at < kHeader || at >= m_objectsEnd || !readObject(at, m_objects[size_t(i)]))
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
        const uchar marker = m_data[pos];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const unsigned n = 1u << (marker & 0x0F);
        if (pos + 1 + n > m_objectsEnd)
            return false;
        length = readBE(m_data + pos + 1, n);
        pos += 1 + n;
        return true;
    }

    bool readObject(uint64_t at, Object &o) const
    {
        const uchar marker = m_data[at];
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
            if (!fits(length, m_refSize))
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
        const uint64_t limit = std::max(kMinWeight, m_size * 64);
        std::vector<uint8_t> state(size_t(m_count), 0); // 0 new, 1 open, 2 done
        std::vector<uint32_t> depth(size_t(m_count), 0);
        std::vector<uint64_t> weight(size_t(m_count), 0);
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
            const Object &o = m_objects[size_t(f.object)];
            if (!o.container || f.next >= o.refCount) {
                uint64_t w = o.weight;
                uint32_t d = 1;
                if (o.container) {
                    for (uint64_t i = 0; i < o.refCount; ++i) {
                        const uint64_t r = readBE(m_data + o.firstRef + i * m_refSize, m_refSize);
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
            const uint64_t r = readBE(m_data + o.firstRef + f.next * m_refSize, m_refSize);
            ++f.next;
            if (r >= m_count)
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

    const uchar *m_data;
    uint64_t m_size;
    uint64_t m_objectsEnd = 0;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_count = 0;
    std::vector<Object> m_objects;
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
    if (binary.size() > std::numeric_limits<uint32_t>::max() || !check(binary))
        return false;
    plist_t node = nullptr;
    plist_from_bin(binary.constData(), uint32_t(binary.size()), &node);
    if (!node)
        return false;
    char *text = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &text, &length);
    plist_free(node);
    if (!text)
        return false;
    *xml = QByteArray(text, qsizetype(length));
    plist_to_xml_free(text);
    return true;
}

bool toBinary(const QByteArray &data, QByteArray *binary)
{
    binary->clear();
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return false;
    plist_t node = nullptr;
    if (std::memcmp(data.constData(), "bplist", std::min<size_t>(6, size_t(data.size()))) == 0) {
        if (!check(data))
            return false;
        plist_from_bin(data.constData(), uint32_t(data.size()), &node);
    } else {
        plist_from_xml(data.constData(), uint32_t(data.size()), &node);
    }
    if (!node)
        return false;
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    if (!bytes)
        return false;
    *binary = QByteArray(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return true;
}

} // namespace plistBinary
