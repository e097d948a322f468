#pragma once

// The map of the world's references: every column in which a record names a record of another
// table (or of its own), the stored form of that column, and the table it names. The world
// check, the search, renames and deletes all read this one map.
//
// Besides the references, the map lists the columns that hold positional lists bound to the
// abilities or to the class levels, the dice columns and the tag script sections, so that the
// world check needs no list of its own.

#include "store/StoredForms.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace WorldReferences {

// How a column stores the names it holds (StoredForms reads and writes each form).
using Form = StoredForms::Form;

// The target of a reference that names no record table: the coin types of the grid "Coins".
inline QString coinsTarget()
{
    return QStringLiteral("Coins");
}

struct Reference
{
    QString table;   // the table holding the column, as the schema spells it
    QString column;  // the column
    Form form = Form::Plain;
    // The record table whose names the column holds, coinsTarget() for the coin types, or ""
    // for a column that names only the fixed values of extras.
    QString target;
    // Values the column may hold besides the target's names (the editors' fixed rows such as
    // "Any", "None", the weapon and armour categories), compared without regard to case.
    QStringList extras;
    // What the column is to its record, for the change report, when the record's table has more
    // than one column naming the same table ("age modifiers"); empty for the main one.
    QString label;
};

// Every reference of the world, in a fixed order (by table, then column).
const QVector<Reference> &references();
// The references whose target is the table (compared without regard to case).
QVector<Reference> referencesTo(const QString &target);

// What a positional comma list is bound to.
enum class Binding {
    AbilitiesByPosition, // one element per ability, in ascending Position
    AbilitiesByName,     // one element per ability, in alphabetical order
    Levels,              // one element per class level: 20
    SpellGrid,           // character level 1..20 by spell level 0..9: 200
};

struct PositionalList
{
    QString table;
    QString column;
    Binding binding = Binding::AbilitiesByPosition;
};

const QVector<PositionalList> &positionalLists();
// The number of elements a list bound to a fixed count holds (20 levels, 200 spell cells), or
// -1 for the lists bound to the abilities.
int fixedLength(Binding binding);

struct Column
{
    QString table;
    QString column;
};

// The columns holding dice expressions (checked like the dice fields that edit them).
const QVector<Column> &diceColumns();
// The columns whose values the equipment editors offer as a list of their own (the categories,
// the weapon types, sizes and units), built from the values the records hold.
const QVector<Column> &valueLists();

// The tag script sections: the column and the caption of the tags window's section menu, in
// menu order. "Powers" is present only in the tables of withPowers.
struct ScriptSection
{
    QString column;
    QString caption;
};
const QVector<ScriptSection> &scriptSections();
// The tables holding tag scripts, and whether each has the section "Powers".
const QStringList &scriptTables();
bool hasPowers(const QString &table);
// The sections a table's records have: none outside scriptTables, "Powers" only with hasPowers.
QVector<ScriptSection> scriptSectionsOf(const QString &table);
// A stored script as the tags window shows it: each "\n" escape starts a line.
QString scriptAsShown(const QString &stored);

// The tables whose records are named by a Name column (every table but MiscData).
const QStringList &recordTables();

// Words for a table's records: "class" / "classes" for Classes, and the capitalised
// singular ("Class") used by the change report.
QString singular(const QString &table);
QString plural(const QString &table);
QString countOf(const QString &table, int count); // "1 class", "4 classes"

// The separators that break a name of the table in the stored forms that name it: "|" for every
// list, "=" for pair lists, ":" for type and level lists. Empty for a table that no list names.
QString breakingSeparators(const QString &table);

// The names a stored value holds for the reference, in stored order (empty elements skipped).
QStringList namesIn(const Reference &ref, const QString &stored);
// The same names handed one by one to visit, without copying the stored value.
void forEachName(const Reference &ref, QStringView stored, const std::function<void(QStringView)> &visit);
// Whether the stored value holds name (without regard to case).
bool names(const Reference &ref, QStringView stored, const QString &name);

// The stored value with every name equal to oldName (without regard to case) replaced by
// newName; count receives the number of names replaced.
QString renamed(const Reference &ref, const QString &stored, const QString &oldName, const QString &newName,
                int *count = nullptr);
// The stored value without the names equal to name (without regard to case): list elements are
// dropped whole, with their values; a plain value becomes the column's first fixed value ("Any",
// "None") or empty. count receives the number of names removed.
QString removed(const Reference &ref, const QString &stored, const QString &name, int *count = nullptr);

// Whether a stored value has the column's stored form. Only SecondElement columns have a form
// to break: an empty value, or the fixed first element (extras' first, letter case ignored), "|",
// one element and "|". Every other value is accepted.
bool wellFormed(const Reference &ref, QStringView stored);
// The stored form of a SecondElement column, for messages: "Common|name|".
QString formText(const Reference &ref);

// How the change report names the column of a record: "Class" for the races of a class, "age
// modifiers of the Class" for its age modifiers ("... in the Class of Cleric").
QString where(const Reference &ref);

} // namespace WorldReferences
