#pragma once

// The spell-type and level list of a spell (column Types of Spells): one entry per spell type
// that can cast the spell, the type's name, ":", the level and "|", as in Cleric:1|Wizard:0|.
// The editor shows it as rows of spell types with an editable level cell each.

#include <QString>
#include <QStringList>
#include <QVector>

namespace Globals {

// One row of the list: the spell type's name and the text of its level cell.
struct TypeLevel
{
    QString type;
    QString level;
};

// The level a level cell holds: a whole number from 0 up, written in digits (blanks around it
// are ignored). Gives -1 for an empty cell and for anything else (a word, "3rd", "-1", "1.5"),
// which the list does not store.
int cellLevel(const QString &cell);

// The stored text of the rows: "Type:level|" for every row whose cell holds a level, in row
// order, the level written without leading zeros. Level 0 (a cantrip) is stored as "Type:0|".
QString typeLevelList(const QVector<TypeLevel> &rows);

// The level cell of each row named in types, read from a stored text. An entry belongs to the
// row whose name, followed by ":", begins it (letter case ignored; the longest such name, so
// that a name holding ":" still finds its row); its level is the text after that up to the
// next ":". An entry without ":" names a row with an empty level. When a type occurs twice the
// later entry wins; empty entries and entries for no row are ignored.
QStringList typeLevelCells(const QString &stored, const QStringList &types);

// A spell-type name that the list cannot carry (it holds ":" or "|").
bool nameBreaksTypeLevels(const QString &name);

} // namespace Globals
