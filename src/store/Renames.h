#pragma once

// Carrying a new name into the stored lists of another table. A record's name is stored in
// other tables in one of three forms; renaming the record rewrites every whole occurrence of
// the old name there (letter case ignored) and reports each row it changed.

#include <QString>
#include <QStringList>

namespace platform {
class Database;
}

namespace Globals {

enum class StoredForm {
    BarList,   // Elf|Dwarf|: each element is a name
    PairList,  // Elf=2|Dwarf=3|: the part of each element before "=" is a name
    PlainName, // Elf: the whole value is one name
};

// The stored text with every element naming oldName (letter case ignored, whole elements or
// name parts only) renamed to newName; everything else, separators included, stays as it was.
QString renameInStored(const QString &stored, StoredForm form, const QString &oldName, const QString &newName,
                       bool *changed = nullptr);

// Rewrites column of every row of table that names oldName, in the given stored form, and
// gives one report line per row changed: "Replaced " + oldName + " with " + newName + " in the "
// + where + " of " + the row's Name ("Class" gives "... in the Class of Ranger"). A rename that
// changes only the letter case carries nothing: the stored names already match the record.
// Values are read and written through bound parameters.
QStringList carryRename(platform::Database &db, const QString &table, const QString &column, StoredForm form,
                        const QString &oldName, const QString &newName, const QString &where);

} // namespace Globals
