#pragma once

// The shared state and text helpers of the world store: the open connection and the helpers
// that build SQL text and the stored value encodings.

#include "platform/Database.h"
#include "store/StoredForms.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Globals {

// The open world's connection (owned by the main window), or nullptr when no world is open.
extern platform::Database *db;
// The open world's database file.
extern QString dbFile;

// The text with every single quote doubled, for a value placed between single quotes in SQL.
QString AddSlashes(const QString &text);
// Escapes "%", "_" and "\" for a LIKE pattern written with ESCAPE '\'.
QString LikeEscape(const QString &text);
// Year, month and day joined by "-", month and day as two digits: 2004-03-05.
QString makeDate(const QDate &date);

// The bar and positional lists, as StoredForms reads and writes them (StoredForms::barItems,
// barList, barContains, commaItems, commaList).
inline QStringList barListItems(const QString &stored)
{
    return StoredForms::barItems(stored);
}
inline QString barList(const QStringList &items)
{
    return StoredForms::barList(items);
}
inline bool barListContains(const QString &stored, const QString &name)
{
    return StoredForms::barContains(stored, name);
}
inline QStringList commaListItems(const QString &stored)
{
    return StoredForms::commaItems(stored);
}
inline QString commaList(const QStringList &items)
{
    return StoredForms::commaList(items);
}

// Whether two record names are the same name: compared without regard to case and without
// the blanks before and after them, as every check for a name used twice compares them.
// Names are stored without those blanks.
bool sameName(QStringView a, QStringView b);

// A name that would break the bar lists naming it (it holds "|").
bool nameBreaksLists(const QString &name);

// The dice check of the dice fields: the message for a dice expression that fails it, or ""
// when it passes (the empty text passes).
QString DiceCheckMessage(const QString &text);

} // namespace Globals
