#pragma once

// What one operation on the world changed: every row, by table and rowid, with its values
// before and after, as the engine wrote them. Windows learn from it which tables and records
// to show again; the history plays it backwards and forwards.

#include "platform/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace store {

using platform::RowChange;

struct ChangeSet
{
    // What the user did, in words ("Update Armor Leather", "Add Alignment Chaotic Good").
    QString label;
    // The table the operation was on ("" for one without a table of its own).
    QString table;
    // The rows, in the order they were changed.
    QVector<RowChange> rows;
    // The column names of every table a row belongs to, in schema order (the values of a row
    // are in this order).
    QHash<QString, QStringList> columns;
    // A rename or a removal of a name ran: other records' lists were rewritten (in
    // carriedTables), or were looked through and needed no change.
    bool namesCarried = false;
    QStringList carriedTables;

    bool isEmpty() const { return rows.isEmpty() && !namesCarried; }
    // Every table a row was changed in, each once, the operation's own table first.
    QStringList tables() const;
    bool touches(const QString &table) const;
    // The value of column in the row before or after the change ("" when absent).
    QVariant value(const RowChange &row, const QString &column, bool after) const;
    // The names (column Name) of the records of table changed, before and after, each once.
    QStringList names(const QString &table) const;
    // Appends another set's rows and tables (for a notice that merges several operations).
    void append(const ChangeSet &other);
};

} // namespace store
