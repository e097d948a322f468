/*
 * Helpers for the text form of property lists: case-insensitive search, key comparison and
 * hashing, escaping and resolving of XML character references, and parsing and formatting of
 * numbers. keyEquals and keyHash both fold ASCII bytewise and turn to Qt's Unicode case folding
 * only when bytes of 0x80 or above are involved. escape writes only &amp;, &lt;, &gt; and
 * optionally &#13;, while unescape resolves those, &quot;, &apos; and numeric references, keeping
 * anything else as literal text. realText writes NaN and infinities as words that leadingNumber
 * reads back.
 */
#include "plist/plistText.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace plistText {

namespace {

inline char lower(char c)
{
    return lowerAscii(c);
}

// keyHash uses this to choose bytewise folding for keys longer than its 256-byte stack buffer.
bool isAscii(QByteArrayView v)
{
    for (char c : v)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Takes a code point that readReference has already limited to 1..0x10FFFF without surrogates and
// writes one to four bytes; for example 0xE9 gives 0xC3 0xA9.
void appendUtf8(QByteArray &out, uint cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Reads the reference that starts at text[i] == '&'. On success appends its
// character(s) to out and returns the length of the reference; otherwise 0.
qsizetype readReference(QByteArrayView text, qsizetype i, QByteArray &out)
{
    const qsizetype n = text.size();
    qsizetype semi = -1;
    // The longest reference we accept is "&#x10FFFF;" (10 characters).
    for (qsizetype j = i + 1; j < n && j <= i + 11; ++j) {
        if (text[j] == ';') {
            semi = j;
            break;
        }
    }
    if (semi < 0)
        return 0;
    const QByteArrayView name = text.sliced(i + 1, semi - i - 1);
    struct Named
    {
        const char *name;
        char ch;
    };
    // Names are matched with exact case, so "&AMP;" is refused and stays as text.
    static const Named named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const Named &e : named) {
        if (name == QByteArrayView(e.name)) {
            out.append(e.ch);
            return semi - i + 1;
        }
    }
    // For example "&#x41;": the name "#x41" is hex, digits 4 and 1 give cp 0x41, 'A' is appended
    // and the length 6 is returned.
    if (name.size() >= 2 && name[0] == '#') {
        uint cp = 0;
        bool hex = name[1] == 'x' || name[1] == 'X';
        qsizetype k = hex ? 2 : 1;
        if (k >= name.size())
            return 0;
        for (; k < name.size(); ++k) {
            const char c = name[k];
            uint d;
            if (c >= '0' && c <= '9')
                d = uint(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                d = uint(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                d = uint(c - 'A' + 10);
            else
                return 0;
            cp = cp * (hex ? 16 : 10) + d;
            // Checking after every digit stops long digit strings before cp can overflow.
            if (cp > 0x10FFFF)
                return 0;
        }
        // NUL and UTF-16 surrogate values are refused, leaving the reference as literal text.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        appendUtf8(out, cp);
        return semi - i + 1;
    }
    return 0;
}

} // namespace

// An empty needle matches at from when from lies within the text. When the needle's first
// character is not a letter, memchr jumps to its next exact occurrence, limited to n - m + 1 - i
// bytes so a hit always leaves room for the whole needle; a letter is instead compared
// case-insensitively at each position.
qsizetype indexOfCI(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return from <= n ? from : -1;
    const char first = needle[0];
    const bool firstIsLetter = lower(first) != first || (first >= 'a' && first <= 'z');
    for (qsizetype i = from; i + m <= n; ++i) {
        if (!firstIsLetter) {
            const void *p = std::memchr(text.data() + i, first, size_t(n - m + 1 - i));
            if (!p)
                return -1;
            i = static_cast<const char *>(p) - text.data();
        } else if (lower(text[i]) != lower(first)) {
            continue;
        }
        if (equalsCI(text.sliced(i, m), needle))
            return i;
    }
    return -1;
}

// Bytes are compared pair by pair, and a pair equal after lower() continues: "Name" and "NAME"
// match, while "Name" and "Nome" differ at index 1 without building any string.
bool keyEquals(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        if (x == y || lower(x) == lower(y))
            continue;
        // Two different ASCII characters settle it; anything else needs the
        // Unicode case folding of both keys.
        if (uchar(x) < 0x80 && uchar(y) < 0x80)
            return false;
        // At the first non-ASCII difference, the whole keys are compared with Qt's
        // case-insensitive comparison, so keys of different byte lengths can still match here.
        return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    }
    // One key is the other one's beginning (without regard to case): the
    // longer one has characters more, whatever they are.
    return a.size() == b.size();
}

// A key's length and bytes decide its branch, so one key always hashes the same way under one
// seed. All-ASCII keys of up to 256 bytes are lowered into a stack buffer, and longer all-ASCII
// keys into a heap copy.
size_t keyHash(QByteArrayView key, size_t seed)
{
    char buf[256];
    if (key.size() <= qsizetype(sizeof buf)) {
        bool ascii = true;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char c = key[i];
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
            buf[i] = lower(c);
        }
        if (ascii)
            return qHashBits(buf, size_t(key.size()), seed);
    } else if (isAscii(key)) {
        QByteArray folded(key.data(), key.size());
        for (char &c : folded)
            c = lower(c);
        return qHash(folded, seed);
    }
    // Reached by every key with a byte of 0x80 or above; the partly filled stack buffer is then
    // unused.
    return qHash(QString::fromUtf8(key).toCaseFolded(), seed);
}

// A first pass counts the extra bytes, so out is allocated once: "a<b&c" needs 3 + 4 = 7 more and
// becomes "a&lt;b&amp;c" (12 bytes). Text needing nothing is returned as it is.
QByteArray escape(const QByteArray &text, bool lineEnds)
{
    qsizetype extra = 0;
    for (char c : text) {
        if (c == '&')
            extra += 4;
        else if (c == '<' || c == '>')
            extra += 3;
        else if (c == '\r' && lineEnds)
            extra += 4;
    }
    if (extra == 0)
        return text;
    QByteArray out;
    out.reserve(text.size() + extra);
    for (char c : text) {
        switch (c) {
        case '&':
            out.append("&amp;", 5);
            break;
        case '<':
            out.append("&lt;", 4);
            break;
        case '>':
            out.append("&gt;", 4);
            break;
        case '\r':
            // With lineEnds, a carriage return becomes "&#13;", so a reader that splits lines at
            // CR does not split the value.
            if (lineEnds)
                out.append("&#13;", 5);
            else
                out.append(c);
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

// True for C0 control bytes other than tab, LF and CR, and for the UTF-8 forms of U+FFFE and
// U+FFFF (EF BF BE, EF BF BF), none of which XML 1.0 allows as characters.
bool hasControl(QByteArrayView text)
{
    const uchar *p = reinterpret_cast<const uchar *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = p[i];
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return true;
        } else if (c == 0xEF && i + 2 < n && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) {
            return true;
        }
    }
    return false;
}

// Plain runs between '&'s are copied in one piece each. A reference is resolved only once:
// "&amp;lt;" becomes "&lt;", and a '&' that starts no readable reference is kept, so "a & b" is
// unchanged.
QByteArray unescape(QByteArrayView text)
{
    if (text.isEmpty())
        return QByteArray();
    const void *amp = std::memchr(text.data(), '&', size_t(text.size()));
    if (!amp)
        return text.toByteArray();
    QByteArray out;
    out.reserve(text.size());
    const char *p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Copy up to the next "&" in one piece.
        const void *next = std::memchr(p + i, '&', size_t(n - i));
        const qsizetype amp = next ? static_cast<const char *>(next) - p : n;
        out.append(p + i, amp - i);
        i = amp;
        if (i >= n)
            break;
        const qsizetype used = readReference(text, i, out);
        if (used > 0) {
            i += used;
        } else {
            out.append('&');
            ++i;
        }
    }
    return out;
}

// Reads the number at the start of the text, skipping leading blanks and ignoring whatever follows
// it, and gives 0 when there is none. "&h" introduces hex digits, so "&hFF" gives 255.
double leadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i + 1 < n && text[i] == '&' && (text[i + 1] == 'h' || text[i + 1] == 'H')) {
        i += 2;
        double v = 0;
        for (; i < n; ++i) {
            const char c = lower(text[i]);
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else
                break;
            v = v * 16 + d;
        }
        return v;
    }
    const qsizetype start = i;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // No digits were read (for example "-" or "."), so only the words inf and nan, with an
    // optional sign, can still give a value.
    if (digits == 0) {
        // The words a number's text may be (inf, nan) as written by realText.
        const QByteArrayView rest = text.sliced(start);
        const bool neg = rest.startsWith('-');
        const QByteArrayView word = (neg || rest.startsWith('+')) ? rest.sliced(1) : rest;
        if (startsWithCI(word, "inf"))
            return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (startsWithCI(word, "nan"))
            return std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    // The exponent is taken only when a digit follows it: "12e" gives 12, while "1.5e3x" gives
    // 1500.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            while (j < n && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = text.sliced(start, i - start).toByteArray().toDouble(&ok);
    return ok ? v : 0;
}

// Rounds halves away from zero (2.5 gives "3", -2.5 gives "-3"); non-finite values give "0".
// Results within ±9.2e18 go through qint64, whose limit is about 9.22e18, and larger ones are
// written as fixed-point text without decimals.
QByteArray integerText(double x)
{
    if (!std::isfinite(x))
        return QByteArrayLiteral("0");
    const double r = std::round(x);
    // Also true for -0.0, so -0.4 gives "0" and never "-0".
    if (r == 0)
        return QByteArrayLiteral("0");
    if (r >= -9.2e18 && r <= 9.2e18)
        return QByteArray::number(qint64(r));
    return QByteArray::number(r, 'f', 0);
}

// Shortest text that reads back to the same double, for example 0.1 gives "0.1".
QByteArray realText(double x)
{
    if (std::isnan(x))
        return QByteArrayLiteral("nan");
    if (std::isinf(x))
        return x < 0 ? QByteArrayLiteral("-inf") : QByteArrayLiteral("inf");
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

// Pads the values 0 to 9 with one leading zero: 7 gives "07", while 12 gives "12".
QByteArray MakeTwo(int n)
{
    if (n < 10)
        return "0" + QByteArray::number(n);
    return QByteArray::number(n);
}

} // namespace plistText
