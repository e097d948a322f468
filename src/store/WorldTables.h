#pragma once

// Reads of the records of a world table, for the windows that show them: a record by its name,
// the names a table or a select lists, and whether a name is free. Reads only; the open world
// (store/World.h) makes every write.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace platform {
class Database;
class RecordSet;
} // namespace platform

namespace WorldTables {

// Every column of the record of table whose Name equals name, as the table compares its names
// (the world's tables ignore the letter case of ASCII letters); the record set is at its end
// when no record has that name.
std::unique_ptr<platform::RecordSet> record(platform::Database &db, const QString &table, const QString &name);

// True when a record of table has the name, compared as record() compares it.
bool recordExists(platform::Database &db, const QString &table, const QString &name);

// The Name of every record of table, in the order the table holds them.
QStringList names(platform::Database &db, const QString &table);

// The Name column of every row of a select, in its order.
QStringList selectNames(platform::Database &db, const QString &sql, const QVariantList &params = {});

// True when a record of table other than `except` has the name, compared without regard to case
// (in every letter, not only the ASCII ones) and to surrounding blanks. `except` is matched
// ignoring case; an empty `except` excepts nothing.
bool nameTaken(platform::Database &db, const QString &table, const QString &name, const QString &except);

} // namespace WorldTables
