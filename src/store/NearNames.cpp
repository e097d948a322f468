#include "store/NearNames.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// The shortest name and word that are compared at all, and the word length from which two
// letters may differ (and a replaced letter counts).
constexpr int kMinNameLetters = 5;
constexpr int kMinWordLetters = 4;
constexpr int kLongWord = 8;

const QString kNumber = QStringLiteral("#");

// An upper-case Roman numeral of the usual form ("IV", "XII"; not "IIII" or "MILD").
bool isRomanNumeral(QStringView word)
{
    static const struct
    {
        const char16_t *text;
        int value;
    } symbols[] = {{u"M", 1000}, {u"CM", 900}, {u"D", 500}, {u"CD", 400}, {u"C", 100}, {u"XC", 90}, {u"L", 50},
                   {u"XL", 40},  {u"X", 10},   {u"IX", 9},  {u"V", 5},    {u"IV", 4},  {u"I", 1}};
    // Read greedily, then written back: a numeral of the usual form reads back as itself.
    if (word.isEmpty() || word.size() > 15)
        return false;
    for (QChar c : word) {
        switch (c.unicode()) {
        case u'I':
        case u'V':
        case u'X':
        case u'L':
        case u'C':
        case u'D':
        case u'M':
            break;
        default:
            return false;
        }
    }
    int value = 0;
    QStringView rest = word;
    for (const auto &symbol : symbols) {
        const QStringView text(symbol.text);
        while (rest.startsWith(text)) {
            value += symbol.value;
            rest = rest.mid(text.size());
        }
    }
    if (!rest.isEmpty() || value >= 4000)
        return false;
    QString written;
    for (const auto &symbol : symbols) {
        for (; value >= symbol.value; value -= symbol.value)
            written += QStringView(symbol.text);
    }
    return written == word;
}

// 64-bit FNV-1a.
constexpr quint64 kBasis = 1469598103934665603ULL;
inline void mix(quint64 &h, char16_t c)
{
    h ^= c;
    h *= 1099511628211ULL;
}

inline QChar folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    return c.toCaseFolded();
}

// A name taken apart in one pass. key receives its words, case-folded, with every number as
// "#", separated by kSeparator; spelled its letters and digits without the spaces and
// punctuation between them (a sign before a digit kept, so that "+1" and "-1" stay apart),
// case-folded. Both are also given as hashes, with the number of letters.
constexpr char16_t kSeparator = 0x1f;

struct Scan
{
    quint64 keyHash = kBasis;
    quint64 spelledHash = kBasis;
    int letters = 0;
};

Scan scan(QStringView name, QString *key = nullptr, QString *spelled = nullptr)
{
    Scan out;
    if (key)
        key->clear();
    if (spelled)
        spelled->clear();
    const int size = int(name.size());
    // The word being read: where it starts, the hash of its folded letters, whether it holds a
    // digit, and whether it could be a Roman numeral (only upper-case I, V, X, L, C, D, M).
    int start = -1;
    quint64 wordHash = kBasis;
    bool digit = false;
    bool roman = true;
    bool firstWord = true;
    auto endWord = [&](int end) {
        const QStringView text = name.mid(start, end - start);
        const bool number = digit || (roman && isRomanNumeral(text));
        if (!firstWord) {
            mix(out.keyHash, kSeparator);
            if (key)
                key->append(QChar(kSeparator));
        }
        firstWord = false;
        if (number) {
            mix(out.keyHash, u'#');
            if (key)
                key->append(QLatin1Char('#'));
        } else {
            out.keyHash = (out.keyHash ^ wordHash) * 1099511628211ULL;
            if (key) {
                for (QChar c : text)
                    key->append(folded(c));
            }
        }
        start = -1;
    };
    for (int i = 0; i < size; ++i) {
        const QChar c = name.at(i);
        if (c.isLetterOrNumber()) {
            if (start < 0) {
                start = i;
                wordHash = kBasis;
                digit = false;
                roman = true;
            }
            const QChar f = folded(c);
            if (c.isDigit())
                digit = true;
            else if (c.isLetter())
                ++out.letters;
            switch (c.unicode()) {
            case u'I':
            case u'V':
            case u'X':
            case u'L':
            case u'C':
            case u'D':
            case u'M':
                break;
            default:
                roman = false;
            }
            mix(wordHash, f.unicode());
            mix(out.spelledHash, f.unicode());
            if (spelled)
                spelled->append(f);
            continue;
        }
        if (start >= 0)
            endWord(i);
        const bool sign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && i + 1 < size && name.at(i + 1).isDigit()
                          && (i == 0 || !name.at(i - 1).isLetterOrNumber());
        if (sign) {
            mix(out.spelledHash, c.unicode());
            if (spelled)
                spelled->append(c);
        }
    }
    if (start >= 0)
        endWord(size);
    return out;
}

// One letter left out, added, or swapped with its neighbour.
bool oneTypo(QStringView a, QStringView b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    int i = 0;
    while (i < a.size() && a.at(i) == b.at(i))
        ++i;
    if (b.size() == a.size() + 1)
        return a.mid(i) == b.mid(i + 1);
    if (b.size() != a.size() || i + 1 >= a.size())
        return false;
    return a.at(i) == b.at(i + 1) && a.at(i + 1) == b.at(i) && a.mid(i + 2) == b.mid(i + 2);
}

// The edit distance with adjacent swaps (optimal string alignment).
int typoDistance(QStringView a, QStringView b)
{
    const int n = int(a.size()), m = int(b.size());
    std::vector<int> rows(size_t(3 * (m + 1)));
    int *before = rows.data(), *previous = before + m + 1, *current = previous + m + 1;
    for (int j = 0; j <= m; ++j)
        previous[j] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        for (int j = 1; j <= m; ++j) {
            int d = std::min(
                {previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                d = std::min(d, before[j - 2] + 1);
            current[j] = d;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

// How many letters two words differ by as a typo (1 or 2), or 0 when they are not one word
// mistyped.
int wordTypo(const QString &a, const QString &b)
{
    if (a == kNumber || b == kNumber || a.isEmpty() || b.isEmpty() || a.at(0) != b.at(0))
        return 0;
    const int shorter = int(std::min(a.size(), b.size()));
    if (shorter < kMinWordLetters)
        return 0;
    if (shorter < kLongWord)
        return oneTypo(a, b) ? 1 : 0;
    const int d = typoDistance(a, b);
    return d >= 1 && d <= 2 ? d : 0;
}

// The first index stored under each 64-bit hash: open addressing in one array, several times
// quicker than a general hash table for the tens of thousands of names of a large world.
class FirstByHash
{
public:
    explicit FirstByHash(qsizetype count)
    {
        qsizetype capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        m_slots.assign(size_t(capacity), {0, -1});
        m_mask = size_t(capacity - 1);
    }

    // Stores index under hash unless an index is there already; gives the index stored first.
    int insert(quint64 hash, int index)
    {
        const quint64 key = hash | 1; // 0 marks an empty slot
        for (size_t at = size_t(key ^ (key >> 29)) & m_mask;; at = (at + 1) & m_mask) {
            auto &slot = m_slots[at];
            if (slot.first == 0) {
                slot = {key, index};
                return index;
            }
            if (slot.first == key)
                return slot.second;
        }
    }

private:
    std::vector<std::pair<quint64, int>> m_slots;
    size_t m_mask = 0;
};

struct Entry
{
    quint64 hash;
    int key;
    int position;
};

} // namespace

namespace NearNames {

QVector<Pair> find(const QStringList &names)
{
    QVector<Pair> pairs;

    // One pass over every name, by hashes; the texts are made again only for the names whose
    // spellings meet, and for the first name of each word list (names whose word lists have
    // one 64-bit hash are taken to have one word list).
    FirstByHash firstSpelt(names.size()), firstWithWords(names.size());
    QHash<quint64, QVector<int>> sameSpelling;
    QVector<int> firstName;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        const Scan scanned = scan(names.at(i));
        const int spelt = firstSpelt.insert(scanned.spelledHash, i);
        if (spelt != i) {
            QVector<int> &same = sameSpelling[scanned.spelledHash];
            if (same.isEmpty())
                same << spelt;
            same << i;
        }
        if (scanned.letters >= kMinNameLetters && firstWithWords.insert(scanned.keyHash, i) == i)
            firstName << i;
    }

    // Names written with the same letters: each different spelling once (a name repeated in
    // another letter case is not a typo but a repeated name).
    for (const QVector<int> &group : std::as_const(sameSpelling)) {
        QMap<QString, QVector<int>> bySpelt;
        QSet<QString> seen;
        QString spelled;
        for (int i : group) {
            const QString foldedName = names.at(i).toCaseFolded();
            if (seen.contains(foldedName))
                continue;
            seen.insert(foldedName);
            scan(names.at(i), nullptr, &spelled);
            bySpelt[spelled].append(i);
        }
        for (const QVector<int> &same : std::as_const(bySpelt)) {
            for (int a = 0; a < same.size(); ++a) {
                for (int b = a + 1; b < same.size(); ++b)
                    pairs.append({same[a], same[b], 0});
            }
        }
    }

    // Names of the same words: each word list once, stood for by its first name.
    QVector<QStringList> keyWords;
    keyWords.reserve(firstName.size());
    QString key;
    for (int i : std::as_const(firstName)) {
        scan(names.at(i), &key);
        keyWords.append(key.split(QChar(kSeparator)));
    }

    // Two words that are one word mistyped, in the same place among the same other words,
    // become the same text once up to two letters are left out of each (one when the words are
    // short). So every such shortening of every word is entered under the other words, and
    // only names that meet under one entry are compared.
    std::vector<Entry> entries;
    for (int key = 0; key < keyWords.size(); ++key) {
        const QStringList &words = keyWords[key];
        for (int p = 0; p < words.size(); ++p) {
            const QString &word = words.at(p);
            const int size = int(word.size());
            if (word == kNumber || size < kMinWordLetters)
                continue;
            quint64 context = kBasis;
            mix(context, char16_t(words.size()));
            mix(context, char16_t(p));
            for (int w = 0; w < words.size(); ++w) {
                if (w != p) {
                    for (QChar c : words.at(w))
                        mix(context, c.unicode());
                }
                mix(context, 0x1f);
            }
            auto enter = [&](int skip1, int skip2) {
                quint64 h = context;
                for (int i = 0; i < size; ++i) {
                    if (i != skip1 && i != skip2)
                        mix(h, word.at(i).unicode());
                }
                entries.push_back({h, key, p});
            };
            enter(-1, -1);
            for (int i = 0; i < size; ++i) {
                enter(i, -1);
                if (size >= kLongWord) {
                    for (int j = i + 1; j < size; ++j)
                        enter(i, j);
                }
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.hash != b.hash ? a.hash < b.hash : a.key < b.key; });

    QSet<quint64> compared;
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        while (end < entries.size() && entries[end].hash == entries[start].hash)
            ++end;
        for (size_t a = start; a < end; ++a) {
            for (size_t b = a + 1; b < end; ++b) {
                const Entry &x = entries[a], &y = entries[b];
                if (x.key == y.key || x.position != y.position)
                    continue;
                const quint64 id = (quint64(quint32(x.key)) << 32) | quint32(y.key);
                if (compared.contains(id))
                    continue;
                compared.insert(id);
                const QStringList &wx = keyWords[x.key], &wy = keyWords[y.key];
                if (wx.size() != wy.size())
                    continue;
                bool others = true;
                for (int w = 0; w < wx.size() && others; ++w)
                    others = w == x.position || wx.at(w) == wy.at(w);
                if (!others)
                    continue;
                if (const int letters = wordTypo(wx.at(x.position), wy.at(x.position))) {
                    const int i = firstName[x.key], j = firstName[y.key];
                    pairs.append({std::min(i, j), std::max(i, j), letters});
                }
            }
        }
        start = end;
    }

    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return pairs;
}

} // namespace NearNames
