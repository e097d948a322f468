#pragma once

// What the two readers of property-list text (plistReader.cpp, plistXmlReader.cpp)
// share: a cache of short texts and the rules by which both build the node
// tree. Private to them.

#include "plist/plistDict.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plistReading {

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
            return plistText::unescape(text);
        return get(text);
    }

private:
    static constexpr size_t kSlots = 4096;
    qsizetype m_maxLength;
    std::vector<QByteArray> m_slots;
};

} // namespace plistReading

// Building the tree while reading (plistTree gives these to the binary reader).
class plistTreeBuilder
{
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
        if (e.isContainer() || plistTypeNames::isContainerCode(code))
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
    static QByteArray nextIndex(plistDict *n, plistReading::TextCache &cache)
    {
        ++n->indexOf;
        char digits[16];
        const int len = std::snprintf(digits, sizeof digits, "%d", n->indexOf);
        return cache.get(QByteArrayView(digits, len));
    }

    static plistDict *newChild(plistDict *n, const QByteArray &key, bool array) { return n->newChild(key, array); }
};
