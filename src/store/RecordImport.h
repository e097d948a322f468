#pragma once

// Bringing rows of values into a world table, matched to its records by name: what an import
// would add, what it would change and which rows it refuses, worked out before anything is
// written. World::importRecords writes what a plan gives; the CSV preview shows it.
//
// A row's Name is matched to a record by the world's case rule (letter case of every letter
// folded; blanks around the name ignored); the first record of a name is the one matched. A
// matched record changes only in the columns the rows give whose text differs from the stored
// one (a NULL reads as empty text), and keeps its stored name. A new record takes every column
// the rows give; the others keep the table's defaults.

#include "store/World.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class Database;
}

namespace store {

// Rows to bring into a table: the columns they give (Name among them), one text per column in
// every row, and the line each row came from (for the messages).
struct ImportRows
{
    QStringList columns;
    QVector<QStringList> rows;
    QVector<int> lines; // empty: rows are numbered from 1
    int headerLine = 0; // the line of the column names, for a refused column
};

struct ImportPlan
{
    // Why nothing at all can be brought in (no such table, no Name column); "" otherwise.
    QString error;
    struct Refusal
    {
        int line;
        QString reason;
    };
    // Every column the table does not have (on the header's line) and every row that cannot
    // be brought in, in the order of the rows.
    QVector<Refusal> refused;
    struct Write
    {
        qint64 rowid = 0; // the record changed; 0 for a new record
        QString name;     // the stored name of a changed record, the given name of a new one
        Values values;    // the columns written, under the table's own column names
    };
    QVector<Write> added;
    QVector<Write> changed;
    int unchanged = 0;

    // True when the rows can be brought in whole.
    bool writable() const { return error.isEmpty() && refused.isEmpty(); }
    // The first reason nothing can be written, as one line.
    QString refusal() const;
};

ImportPlan planImport(platform::Database &db, const QString &table, const ImportRows &rows);

} // namespace store
