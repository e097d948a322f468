#pragma once

// An insertion-ordered map from keys to values whose keys are matched without
// regard to letter case. Enumeration order is the order in which keys were
// first stored; replacing a value keeps the key's position and first spelling.
// Small maps are searched linearly; larger ones build an open-addressing index
// on demand, keyed by a seeded hash so that crafted keys cannot degrade it.

#include "plist/plistText.h"

#include <QByteArray>
#include <QHashSeed>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template<typename V>
class plistMap
{
public:
    struct Item
    {
        QByteArray key;
        V value;
    };

    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    int count() const { return size(); }

    const Item &at(int i) const { return m_items[size_t(i)]; }
    V &valueAt(int i) { return m_items[size_t(i)].value; }
    const QByteArray &keyAt(int i) const { return m_items[size_t(i)].key; }

    typename std::vector<Item>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<Item>::const_iterator end() const { return m_items.end(); }

    int indexOf(QByteArrayView key) const
    {
        const int n = size();
        if (n <= kLinearLimit) {
            for (int i = 0; i < n; ++i)
                if (plistText::keyEquals(m_items[size_t(i)].key, key))
                    return i;
            return -1;
        }
        if (!m_table)
            buildTable();
        const std::vector<Slot> &table = *m_table;
        const size_t h = plistText::keyHash(key, seed());
        const size_t mask = table.size() - 1;
        for (size_t pos = h & mask;; pos = (pos + 1) & mask) {
            const Slot &s = table[pos];
            if (s.index < 0)
                return -1;
            if (s.hash == uint32_t(h) && plistText::keyEquals(m_items[size_t(s.index)].key, key))
                return s.index;
        }
    }

    bool contains(QByteArrayView key) const { return indexOf(key) >= 0; }

    const V *find(QByteArrayView key) const
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_items[size_t(i)].value;
    }
    V *find(QByteArrayView key)
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : &m_items[size_t(i)].value;
    }

    V value(QByteArrayView key, const V &def = V()) const
    {
        const V *v = find(key);
        return v ? *v : def;
    }

    // Stores the value; returns true when the key was new.
    bool insert(const QByteArray &key, const V &value)
    {
        const int i = indexOf(key);
        if (i >= 0) {
            m_items[size_t(i)].value = value;
            return false;
        }
        append(key, value);
        return true;
    }

    // Adds a key the caller knows to be absent.
    void append(const QByteArray &key, const V &value)
    {
        if (m_items.capacity() == 0)
            m_items.reserve(8); // most nodes are small: one allocation, not four
        m_items.push_back(Item{key, value});
        if (m_table) {
            if (m_items.size() * 2 > m_table->size())
                m_table.reset(); // rebuilt larger on the next lookup
            else
                place(plistText::keyHash(key, seed()), int(m_items.size() - 1));
        }
    }

    bool remove(QByteArrayView key)
    {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        removeAt(i);
        return true;
    }

    void removeAt(int i)
    {
        m_items.erase(m_items.begin() + i);
        m_table.reset();
    }

    // Gives the entry at position i a new key; the caller makes sure the new
    // key is not used by another entry.
    void renameAt(int i, const QByteArray &key)
    {
        m_items[size_t(i)].key = key;
        m_table.reset();
    }

    void clear()
    {
        m_items.clear();
        m_items.shrink_to_fit();
        m_table.reset();
    }

    // Removes every entry for which pred(item) is true, in one pass.
    template<typename Pred>
    int removeIf(Pred pred)
    {
        const auto from = std::remove_if(m_items.begin(), m_items.end(), pred);
        const int removed = int(m_items.end() - from);
        if (removed > 0) {
            m_items.erase(from, m_items.end());
            m_table.reset();
        }
        return removed;
    }

    // Gives back the room kept for further entries when it is more than a
    // little.
    void squeeze()
    {
        const size_t spare = m_items.capacity() - m_items.size();
        if (spare > 2 && spare > m_items.size() / 4)
            m_items.shrink_to_fit();
    }

    QList<QByteArray> keys() const
    {
        QList<QByteArray> out;
        out.reserve(size());
        for (const Item &it : m_items)
            out.append(it.key);
        return out;
    }

private:
    static constexpr int kLinearLimit = 8;

    struct Slot
    {
        uint32_t hash;
        int32_t index;
    };

    static size_t seed()
    {
        static const size_t s = QHashSeed::globalSeed();
        return s;
    }

    void place(size_t h, int index) const
    {
        std::vector<Slot> &table = *m_table;
        const size_t mask = table.size() - 1;
        size_t pos = h & mask;
        while (table[pos].index >= 0)
            pos = (pos + 1) & mask;
        table[pos] = Slot{uint32_t(h), index};
    }

    void buildTable() const
    {
        size_t cap = 16;
        while (cap < m_items.size() * 4)
            cap <<= 1;
        m_table = std::make_unique<std::vector<Slot>>(cap, Slot{0, -1});
        // Later duplicates (which the map never creates) would be shadowed by
        // the first entry, matching linear search.
        for (size_t i = 0; i < m_items.size(); ++i)
            place(plistText::keyHash(m_items[i].key, seed()), int(i));
    }

    std::vector<Item> m_items;
    // The index, present only for larger maps that have been searched.
    mutable std::unique_ptr<std::vector<Slot>> m_table;
};
