#pragma once

// What a rename or a delete does to the records that name the record. A record's name is
// stored in the lists of other records (the map in WorldReferences.h says where and how);
// renaming the record rewrites every whole occurrence of the old name there (letter case
// ignored), and deleting it can remove them. Each changed row gives one line of the change
// report. Values are read and written through bound parameters.

#include "store/WorldReferences.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class Database;
}

namespace Globals {

// What a rename or a removal changed: one report line per row, and the tables written.
struct Carried
{
    QStringList report;
    QStringList tables;
    // False when a write failed (the world remembers it and says so at Save).
    bool ok = true;
};

// Rewrites every column of the map that names records of table, in every row that names oldName,
// and reports each row: "Replaced " + oldName + " with " + newName + " in the " + where(ref) +
// " of " + the row's Name. A rename that changes only the letter case carries nothing: the
// stored names already match.
Carried renameEverywhere(platform::Database &db, const QString &table, const QString &oldName, const QString &newName);

// A record that names another: its table and its Name.
struct Referrer
{
    QString table;
    QString name;
};
// The records naming the record name of table, each once, in the order of the map; the record
// itself is left out.
QVector<Referrer> namedBy(platform::Database &db, const QString &table, const QString &name);
// The first five records by name, then the others counted by table: "Elf is named by Ranger
// and Wizard.", "Gnome is named by Bard, Fighter, Ranger, Rogue, Wizard, 2 more classes and 6
// deities."
QString namedByText(const QString &name, const QVector<Referrer> &referrers);
// Removes the name from every column of the map that names records of table:
// "Removed " + name + " from the " + where(ref) + " of " + the row's Name.
Carried removeEverywhere(platform::Database &db, const QString &table, const QString &name);

} // namespace Globals
