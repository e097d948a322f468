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
// and, as warnings apart from these errors, what is probably a mistake but may be meant:
//
// - a name that is probably another name of the same table mistyped, and the same among the
//   values of a category column (store/NearNames.h);
// - a spell with no spell type, which no class can cast.
//
// The check only reads: it works on a world that can only be read.

#include <QString>
#include <QVector>

namespace platform {
class Database;
}

struct WorldProblem
{
    enum class Kind {
        MissingName,
        ListLength,
        Dice,
        Script,
        RepeatedName,
        BreakingName,
        StoredForm,
        LikelyTypo,
        NoSpellType
    };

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

    // Warnings are listed apart from the errors and do not make a world fail the check.
    bool isWarning() const { return kind == Kind::LikelyTypo || kind == Kind::NoSpellType; }

    bool operator==(const WorldProblem &o) const
    {
        return kind == o.kind && table == o.table && record == o.record && column == o.column
               && description == o.description && position == o.position;
    }
};

namespace WorldCheck {

// Every problem of the open world behind db: the errors, then the warnings, each grouped by
// table in the order of the reference map's record tables, then by record and column.
QVector<WorldProblem> Run(platform::Database *db);

// The errors, or the warnings, of a list of problems.
QVector<WorldProblem> Errors(const QVector<WorldProblem> &problems);
QVector<WorldProblem> Warnings(const QVector<WorldProblem> &problems);

// One line per problem: table, record, column and description separated by tabs.
QString ReportLine(const WorldProblem &problem);
// A line per error, then, when there are warnings, the line "Warnings:" and a line per warning.
QString ReportText(const QVector<WorldProblem> &problems);
// "No problems found." or "1 problem found." / "12 problems found."
QString Summary(int count);
// The same, followed by " 1 warning." / " 3 warnings." when there are warnings.
QString Summary(int errors, int warnings);
QString Summary(const QVector<WorldProblem> &problems);

} // namespace WorldCheck
