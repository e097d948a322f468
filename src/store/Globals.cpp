#include "store/Globals.h"

namespace Globals {

platform::Database *db = nullptr;
QString dbFile;

QString AddSlashes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString LikeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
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

QStringList barListItems(const QString &stored)
{
    QStringList items = stored.split(QLatin1Char('|'));
    // the text after the last "|" is not an element when the list is well formed (it is "")
    if (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    return items;
}

QString barList(const QStringList &items)
{
    QString out;
    for (const QString &i : items)
        out += i + QLatin1Char('|');
    return out;
}

bool barListContains(const QString &stored, const QString &name)
{
    const QStringList items = barListItems(stored);
    for (const QString &i : items) {
        if (i.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList commaListItems(const QString &stored)
{
    QStringList items = stored.split(QLatin1Char(','));
    if (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    return items;
}

QString commaList(const QStringList &items)
{
    QString out;
    for (const QString &i : items)
        out += i + QLatin1Char(',');
    return out;
}

bool nameBreaksLists(const QString &name)
{
    return name.contains(QLatin1Char('|'));
}

} // namespace Globals
