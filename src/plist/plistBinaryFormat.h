#pragma once

// The layout of a binary property list as the checker, the reader and the
// writer (plistBinary.cpp, plistBinaryReader.cpp, plistBinaryWriter.cpp) see
// it. Private to them.

#include <QByteArray>
#include <QDate>

#include <cstdint>

namespace plistBinary {

constexpr uint64_t kTrailer = 32;
constexpr uint64_t kHeader = 8;

inline uint64_t readBE(const uchar *p, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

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

constexpr qint64 kDay = 86400;

// Julian day of 1 January 2001, the epoch of binary dates.
inline qint64 epochDay()
{
    static const qint64 day = QDate(2001, 1, 1).toJulianDay();
    return day;
}

} // namespace plistBinary
