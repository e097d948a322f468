#pragma once

// Small text functions shared by the property-list reader, writer and accessors.
// All texts are UTF-8 byte strings; nothing here re-encodes them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace plistText {

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// ASCII comparisons without regard to letter case (tags and type names).
inline bool equalsCI(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char *x = a.data();
    const char *y = b.data();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && lowerAscii(x[i]) != lowerAscii(y[i]))
            return false;
    return true;
}
inline bool startsWithCI(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && equalsCI(text.first(prefix.size()), prefix);
}
inline bool endsWithCI(QByteArrayView text, QByteArrayView suffix)
{
    return text.size() >= suffix.size() && equalsCI(text.last(suffix.size()), suffix);
}
// Position of needle in text, ignoring ASCII letter case; -1 when absent.
qsizetype indexOfCI(QByteArrayView text, QByteArrayView needle, qsizetype from = 0);

// Key comparison and hashing without regard to letter case. ASCII keys take a
// fast path; other keys are compared by their Unicode case folding.
bool keyEquals(QByteArrayView a, QByteArrayView b);
size_t keyHash(QByteArrayView key, size_t seed);

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;"; with lineEnds also carriage
// return -> "&#13;", which an XML reader would otherwise turn into a line feed.
QByteArray escape(const QByteArray &text, bool lineEnds = false);
// Whether the text holds a character that XML 1.0 cannot carry: a control
// character other than tab, line feed and carriage return, or U+FFFE / U+FFFF.
bool hasControl(QByteArrayView text);
// The five predefined XML entities and numeric character references
// (decimal and hexadecimal) become their characters; anything that is not a
// well-formed reference is left as it stands.
QByteArray unescape(QByteArrayView text);

// The leading numeric part of a text as a number ("12abc" -> 12, "abc" -> 0).
// Leading blanks are skipped; "&h" introduces a hexadecimal number.
double leadingNumber(QByteArrayView text);

// Decimal text of a whole number rounded from x, "-" when negative, no separators.
QByteArray integerText(double x);
// Shortest decimal text that reads back as the same double.
QByteArray realText(double x);

// "0" + n below 10, otherwise the decimal text of n.
QByteArray MakeTwo(int n);

inline QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}
inline QString str(const QByteArray &b)
{
    return QString::fromUtf8(b);
}

} // namespace plistText
