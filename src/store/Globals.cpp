/*
 * Holds the open world's connection pointer and database file path, shared across the store code,
 * along with small text helpers: SQL quoting, LIKE escaping, date text, name comparison and the
 * dice field check. None of the helpers shown here uses db.
 */
#include "store/Globals.h"

namespace Globals {

platform::Database *db = nullptr;
QString dbFile;

QString AddSlashes(const QString &text)
{
    QString out = text;
    // Only single quotes are doubled, so O'Brien becomes O''Brien.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString LikeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each "%", "_" and "\" gets a backslash before it, so "5%_off" becomes "5\%\_off".
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString makeDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool sameName(QStringView a, QStringView b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool nameBreaksLists(const QString &name)
{
    return StoredForms::nameBreaks(StoredForms::Form::BarList, name);
}

namespace {
const QString kDieSizes = QStringLiteral("1,2,3,4,6,8,10,12,20,100");
const QString kOperators[] = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
} // namespace

QString DiceCheckMessage(const QString &text)
{
    // p is the position just after the first d: "2d6" gives 2 and "12d6" gives 3, while three or
    // more characters before the d give more than 3. With no d, p is 0 and the whole text is
    // checked as the die.
    const int p = text.indexOf(QLatin1Char('d'), 0, Qt::CaseInsensitive) + 1; // 1-based, 0 for none
    if (p > 3)
        return QStringLiteral("The D seems to be out of position. If must follow a one or two digit number.");
    const QString rest = text.mid(p);
    int b = 0;
    QString modifier;
    // Operators are tried in the order + - * /, and each one found replaces the earlier choice,
    // using its first occurrence. For "1d6+2", rest is "6+2" and b is 2, so the die is "6" and
    // after is "2".
    for (const QString &op : kOperators) {
        const int at = rest.indexOf(op);
        if (at >= 0) {
            modifier = op;
            b = at + 1;
        }
    }
    QString die;
    QString after;
    if (b == 0) {
        die = rest;
    } else {
        die = rest.left(b - 1);
        after = rest.mid(b);
    }
    if (!kDieSizes.contains(die))
        return QStringLiteral("The number after the D is incorrect. It is ") + die
               + QStringLiteral(" while it should be one of these numbers: ") + kDieSizes;
    // An operator with nothing after it, as in "1d6+", is refused with a message naming that
    // operator.
    if (b > 0 && after.isEmpty())
        return QStringLiteral("You are missing a number after your modifier of ") + modifier + QLatin1Char('.');
    return QString();
}

} // namespace Globals
