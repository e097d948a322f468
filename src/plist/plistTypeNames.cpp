/*
 * Maps property-list type names to one-byte codes for the whole process. The eight usual names
 * hold fixed codes and are matched without the lock. Any other name is looked up, and if it is new
 * it is appended under a mutex. The new count is then published with a release store, so nameOf
 * and isContainerCode read the arrays without locking.
 */
#include "plist/plistTypeNames.h"

#include <QMutex>

#include <array>
#include <atomic>
#include <cstring>

namespace plistTypeNames {

namespace {

// Codes are handed out under the lock and never taken back, so a name once
// published is read without it.
struct Table
{
    std::array<QByteArray, 256> names;
    std::array<bool, 256> container{};
    // Codes below used have been given out; it only grows, under the lock.
    std::atomic<int> used{FirstOther};
    QMutex lock;

    Table()
    {
        const QByteArray *usual[] = {&kString, &kInteger, &kReal, &kBoolean, &kDate, &kData, &kDict, &kArray};
        for (int i = 0; i < FirstOther; ++i) {
            names[size_t(i)] = *usual[i];
            container[size_t(i)] = i == Dict || i == Array;
        }
        // Code 255 never names a read type, so nameOf(kNoCode) gives a readable name.
        names[kNoCode] = QByteArrayLiteral("unknown");
    }
};

Table &table()
{
    static Table t;
    return t;
}

// Exact byte comparison: names differing only in letter case get separate codes.
bool same(QByteArrayView a, const QByteArray &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

uint8_t codeOf(QByteArrayView name)
{
    Table &t = table();
    for (int i = 0; i < FirstOther; ++i)
        if (same(name, t.names[size_t(i)]))
            return uint8_t(i);
    QMutexLocker locker(&t.lock);
    // Relaxed is enough here because used only changes while this lock is held.
    const int used = t.used.load(std::memory_order_relaxed);
    for (int i = FirstOther; i < used; ++i)
        if (same(name, t.names[size_t(i)]))
            return uint8_t(i);
    // Codes 8 to 254 go to other names; once they are all taken, every further new name shares
    // kNoCode.
    if (used >= kNoCode)
        return kNoCode;
    t.names[size_t(used)] = name.toByteArray();
    // Computed from the name in any letter case, so "Dict" gets its own code but still counts as a
    // container.
    t.container[size_t(used)] = isContainer(name);
    t.used.store(used + 1, std::memory_order_release);
    return uint8_t(used);
}

const QByteArray &nameOf(uint8_t code)
{
    return table().names[code];
}

bool isContainerCode(uint8_t code)
{
    return table().container[code];
}

} // namespace plistTypeNames
