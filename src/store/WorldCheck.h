#pragma once

// The world check: every problem of a world that the editors would not show until a character
// came out wrong. It reads the world once, table by table, and works from the reference map
// (store/WorldReferences.h):
//
// - a name that points at nothing (a reference to a record, coin type or fixed item that the
//   world does not have);
// - a positional list whose length does not match the abilities or the class levels;
// - a dice text that the dice check refuses;
// - a tag script that the tag checker refuses, with its section and position;
// - a name used twice in one table without regard to case or to the blanks around it, a
//   record without a name;
// - a value that is not of its column's stored form (automaticLanguage: "Common|name|");
// - a name holding a separator ("|", "=", ":") that breaks a stored list naming it.
//
// The check only reads: it works on a world that can only be read.

#include <QString>
#include <QVector>

namespace platform {
class Database;
}

struct WorldProblem
{
    enum class Kind { MissingName, ListLength, Dice, Script, RepeatedName, BreakingName, StoredForm };

    Kind kind = Kind::MissingName;
    QString table;       // the table holding the problem
    QString record;      // the record's name
    QString column;      // the column (for a script, its section column)
    QString description; // what is wrong, in a short sentence
    // Scripts: the section's caption and the position of the error in the script as the tags
    // window shows it (0-based), with the length of the text in error. -1 otherwise.
    QString section;
    int position = -1;
    int length = 0;

    bool operator==(const WorldProblem &o) const
    {
        return kind == o.kind && table == o.table && record == o.record && column == o.column
            && description == o.description && position == o.position;
    }
};

namespace WorldCheck {

// Every problem of the open world behind db, grouped by table in the order of the reference
// map's record tables, then by record and column.
QVector<WorldProblem> Run(platform::Database *db);

// One line per problem: table, record, column and description separated by tabs.
QString ReportLine(const WorldProblem &problem);
QString ReportText(const QVector<WorldProblem> &problems);
// "No problems found." or "1 problem found." / "12 problems found."
QString Summary(int count);

} // namespace WorldCheck
