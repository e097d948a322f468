#pragma once

// What one operation on the world changed: every row, by table and rowid, with its values
// before and after, as the engine wrote them. Windows learn from it which tables and records
// to show again; the history plays it backwards and forwards.

#include "platform/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace store {

using platform::RowChange;

struct ChangeSet
{
    // What the user did, in words ("Update Armor Leather", "Add Alignment Chaotic Good").
    QString label;
    // The table the operation was on ("" for one without a table of its own).
    QString table;
    // The rows, one change per row of the file (table and rowid) with its values before the
    // operation and after it, in the order the rows were first changed (see ChangeFold).
    QVector<RowChange> rows;
    // The column names of every table a row belongs to, in schema order (the values of a row
    // are in this order).
    QHash<QString, QStringList> columns;
    // A rename or a removal of a name ran: other records' lists were rewritten (in
    // carriedTables), or were looked through and needed no change.
    bool namesCarried = false;
    QStringList carriedTables;
    // The change set of an undo or a redo of an earlier one (World::undoStep, redoStep): the
    // history moves along its steps and does not take it as a new one.
    bool replayed = false;

    bool isEmpty() const { return rows.isEmpty() && !namesCarried; }
    // Every table a row was changed in, each once, the operation's own table first.
    QStringList tables() const;
    bool touches(const QString &table) const;
};

// Folds the rows one operation changed, as the engine reports them, into one change per row of
// the file: its values before the first change and after the last, in the order the rows were
// first changed. A row written with the values (and types) it held, or added and deleted again,
// is left out; a row moved to another rowid is a delete at the one and an insert (or an update)
// at the other. So every change names a row that differs, once, and the changes can be applied
// in any order. A row's values before are read when it is first changed, and its values after
// once, when the operation is over.
class ChangeFold
{
public:
    void clear();
    void add(const platform::RowEvent &event);
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Reads a row as the operation left it, as a row image (false: no row).
    using ReadAfter = std::function<bool(const QString &table, qint64 rowid, QByteArray &image)>;
    // The changes.
    QVector<RowChange> take(const ReadAfter &readAfter);

private:
    struct Row
    {
        QString table;
        qint64 rowid = 0;
        bool existed = false; // before the operation
        bool exists = false;  // after it
        QByteArray before; // its values before, as a row image
    };
    Row &rowAt(const platform::RowEvent &event, qint64 rowid, bool asBefore);

    QVector<Row> m_rows;
    QHash<QPair<QString, qint64>, int> m_at;
};

} // namespace store
