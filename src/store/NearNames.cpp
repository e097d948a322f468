#include "store/NearNames.h"

#include <QHash>
#include <QRegularExpression>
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

bool isRomanNumeral(QStringView word)
{
    for (QChar c : word) {
        if (!QStringView(u"IVXLCDM").contains(c))
            return false;
    }
    static const QRegularExpression numeral(
        QStringLiteral("^M{0,3}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$"));
    return numeral.match(word.toString()).hasMatch();
}

// A name taken apart: its words, case-folded, with every number as "#"; its letters and
// digits without the spaces and punctuation between them (a sign before a digit kept, so
// that "+1" and "-1" stay apart); and the number of its letters.
struct Parsed
{
    QStringList words;
    QString spelled;
    int letters = 0;
};

Parsed parse(const QString &name)
{
    Parsed p;
    const int size = int(name.size());
    int start = -1;
    auto endWord = [&](int end) {
        if (start < 0)
            return;
        const QStringView word = QStringView(name).mid(start, end - start);
        bool digit = false;
        for (QChar c : word)
            digit = digit || c.isDigit();
        p.words << (digit || isRomanNumeral(word) ? kNumber : word.toString().toCaseFolded());
        start = -1;
    };
    for (int i = 0; i < size; ++i) {
        const QChar c = name.at(i);
        if (c.isLetterOrNumber()) {
            if (start < 0)
                start = i;
            if (c.isLetter())
                ++p.letters;
            p.spelled += c;
            continue;
        }
        endWord(i);
        const bool sign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && i + 1 < size && name.at(i + 1).isDigit()
            && (i == 0 || !name.at(i - 1).isLetterOrNumber());
        if (sign)
            p.spelled += c;
    }
    endWord(size);
    p.spelled = p.spelled.toCaseFolded();
    return p;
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
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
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

// 64-bit FNV-1a.
constexpr quint64 kBasis = 1469598103934665603ULL;
inline void mix(quint64 &h, char16_t c)
{
    h ^= c;
    h *= 1099511628211ULL;
}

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

    // Names written with the same letters: each different spelling once (a name repeated in
    // another letter case is not a typo but a repeated name).
    QVector<Parsed> parsed(names.size());
    QHash<QString, QVector<int>> bySpelling;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        parsed[i] = parse(names.at(i));
        bySpelling[parsed[i].spelled].append(i);
    }
    for (const QVector<int> &group : std::as_const(bySpelling)) {
        if (group.size() < 2)
            continue;
        QVector<int> distinct;
        QSet<QString> seen;
        for (int i : group) {
            const QString folded = names.at(i).toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                distinct.append(i);
            }
        }
        for (int a = 0; a < distinct.size(); ++a) {
            for (int b = a + 1; b < distinct.size(); ++b)
                pairs.append({std::min(distinct[a], distinct[b]), std::max(distinct[a], distinct[b]), 0});
        }
    }

    // Names of the same words: each word list once, stood for by its first name.
    QHash<QString, int> keyOf;
    QVector<int> firstName;
    QVector<const QStringList *> keyWords;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty() || parsed[i].letters < kMinNameLetters)
            continue;
        const QString joined = parsed[i].words.join(QChar(0x1f));
        if (keyOf.contains(joined))
            continue;
        keyOf.insert(joined, int(firstName.size()));
        firstName.append(i);
        keyWords.append(&parsed[i].words);
    }

    // Two words that are one word mistyped, in the same place among the same other words,
    // become the same text once up to two letters are left out of each (one when the words are
    // short). So every such shortening of every word is entered under the other words, and
    // only names that meet under one entry are compared.
    std::vector<Entry> entries;
    for (int key = 0; key < keyWords.size(); ++key) {
        const QStringList &words = *keyWords[key];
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
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
    });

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
                const QStringList &wx = *keyWords[x.key], &wy = *keyWords[y.key];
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
