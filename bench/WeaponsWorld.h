/*
 * Writes a fresh SQLite file holding only a Weapons table built from kWeaponColumns, then inserts
 * the requested number of rows through one prepared statement inside one transaction. Every row
 * carries the same fixed values except Name, which is bound per row. It returns false only when
 * the file cannot be opened.
 */
#pragma once

// The world file the store benchmarks write to: a Weapons table with the columns of the world's
// own, and rows named "Weapon 0", "Weapon 1", ... (optionally with an index on Name).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace bench {

// Order matters: the insert below lists its values by position, so its 17 values follow these 17
// names.
inline const char *const kWeaponColumns[] = {"Name",         "Category",  "weaponType",     "size",      "attackType",
                                             "damage",       "critical",  "rangeIncrement", "qty",       "featUse",
                                             "Weight",       "Cost",      "coinType",       "dateAdded", "CreatedBy",
                                             "dateModified", "ModifiedBy"};
constexpr int kWeaponColumnCount = int(sizeof kWeaponColumns / sizeof *kWeaponColumns);

inline bool makeWeaponsWorld(const QString &file, int rows, bool index)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = "create table Weapons (Name TEXT COLLATE NOCASE";
    // Starts at 1 because Name is already declared above with its NOCASE collation.
    for (int c = 1; c < kWeaponColumnCount; ++c)
        sql += QByteArray(", \"") + kWeaponColumns[c] + "\" TEXT DEFAULT ''";
    sql += ");";
    if (index)
        sql += "create index WeaponsName on Weapons (Name);";
    // The begin rides in the same batch, so every insert shares one transaction, ended by the
    // commit below.
    sql += "begin;";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Weapons values (?, 'Martial', 'Melee', 'Medium', 'Slashing', '1d8', "
                       "'19-20/x2', '', '1', '', '4', '15', 'gp', '2004-01-01', 'Maker', '', '')",
                       -1, &ins, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = "Weapon " + QByteArray::number(i);
        sqlite3_bind_text(ins, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace bench
