/*
 * Lists the tables a change set touched and folds the engine's row events into one net change per
 * row. ChangeFold::add records each event against a (table, rowid) entry and captures the row's
 * values before on first sight. take then reads each row still present once through the caller's
 * reader, classifies it as insert, update or delete, and drops rows left unchanged or gone again.
 * It then clears the fold for the next operation.
 */
#include "store/ChangeSet.h"

#include <QHash>

namespace store {

QStringList ChangeSet::tables() const
{
    QStringList out;
    // Duplicates are dropped without regard to case, and empty table names are skipped.
    const auto add = [&out](const QString &t) {
        if (!t.isEmpty() && !out.contains(t, Qt::CaseInsensitive))
            out << t;
    };
    // The operation's own table is listed first, but only when some row actually belongs to it.
    if (touches(table))
        add(table);
    for (const RowChange &r : rows)
        add(r.table);
    return out;
}

bool ChangeSet::touches(const QString &name) const
{
    if (name.isEmpty())
        return false;
    for (const RowChange &r : rows) {
        if (r.table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void ChangeFold::clear()
{
    m_rows.clear();
    m_at.clear();
}

ChangeFold::Row &ChangeFold::rowAt(const platform::RowEvent &event, qint64 rowid, bool asBefore)
{
    auto it = m_at.constFind({event.table, rowid});
    if (it != m_at.constEnd())
        return m_rows[*it];
    // First seen: as a change's "before" the row existed, with the values it holds now; as its
    // "after" (an insert, or an update into this rowid) it did not exist.
    m_at.insert({event.table, rowid}, int(m_rows.size()));
    Row row;
    row.table = event.table;
    row.rowid = rowid;
    row.existed = asBefore;
    if (asBefore)
        event.appendBefore(row.before);
    m_rows.append(std::move(row));
    return m_rows.last();
}

void ChangeFold::add(const platform::RowEvent &event)
{
    // For an update that keeps rowid 5, the first call creates the entry with existed true and its
    // values before, and sets exists false; the second call finds the same entry and sets exists
    // true, so take sees an update. An update from 5 to 9 leaves a delete at 5 and an insert at 9.
    if (event.kind != RowChange::Insert)
        rowAt(event, event.rowidBefore, true).exists = false;
    if (event.kind != RowChange::Delete)
        rowAt(event, event.rowidAfter, false).exists = true;
}

QVector<RowChange> ChangeFold::take(const ReadAfter &readAfter)
{
    QVector<RowChange> out;
    out.reserve(m_rows.size());
    for (Row &row : m_rows) {
        RowChange c;
        c.table = row.table;
        // A row the reader cannot find counts as gone, whatever the events said.
        if (row.exists && !readAfter(row.table, row.rowid, c.afterImage))
            row.exists = false;
        if (row.existed && row.exists) {
            // Writing back identical values is no change and is left out.
            if (row.before == c.afterImage)
                continue;
            c.kind = RowChange::Update;
            c.rowidBefore = c.rowidAfter = row.rowid;
            c.beforeImage = std::move(row.before);
        } else if (row.existed) {
            c.kind = RowChange::Delete;
            c.rowidBefore = row.rowid;
            c.beforeImage = std::move(row.before);
        } else if (row.exists) {
            c.kind = RowChange::Insert;
            c.rowidAfter = row.rowid;
        } else {
            // Added and deleted again within the operation: nothing to report.
            continue;
        }
        out.append(std::move(c));
    }
    clear();
    return out;
}

} // namespace store
