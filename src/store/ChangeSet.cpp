#include "store/ChangeSet.h"

#include <QHash>

#include <cstring>

namespace store {

bool ChangeSet::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        // compared bit for bit: -0.0 is not 0.0
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

bool ChangeSet::sameValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameValue(a[i], b[i]))
            return false;
    }
    return true;
}

QStringList ChangeSet::tables() const
{
    QStringList out;
    const auto add = [&out](const QString &t) {
        if (!t.isEmpty() && !out.contains(t, Qt::CaseInsensitive))
            out << t;
    };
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

QVector<RowChange> ChangeSet::net(const QVector<RowChange> &changes)
{
    // The usual case, one row written once, needs no folding.
    if (changes.size() == 1) {
        const RowChange &only = changes.first();
        const bool unchanged = only.kind == RowChange::Update && only.rowidBefore == only.rowidAfter
                               && sameValues(only.before, only.after);
        return unchanged ? QVector<RowChange>() : changes;
    }
    // Each row of the file the changes touch: whether it existed before them, and whether it
    // exists after them, with its values then.
    struct Row
    {
        QString table;
        qint64 rowid;
        bool existed = false;
        bool exists = false;
        QVariantList before;
        QVariantList after;
    };
    QVector<Row> rows;
    QHash<QPair<QString, qint64>, int> at;
    const auto rowAt = [&](const QString &table, qint64 rowid, const QVariantList &before) -> Row & {
        auto it = at.constFind({table, rowid});
        if (it != at.constEnd())
            return rows[*it];
        // First seen: as a change's "before" the row existed with those values; as its
        // "after" (an insert, or an update into this rowid) it did not exist.
        at.insert({table, rowid}, int(rows.size()));
        Row row;
        row.table = table;
        row.rowid = rowid;
        row.existed = !before.isEmpty();
        row.before = before;
        rows.append(row);
        return rows.last();
    };
    for (const RowChange &c : changes) {
        if (c.kind != RowChange::Insert) {
            Row &row = rowAt(c.table, c.rowidBefore, c.before);
            row.exists = false;
            row.after.clear();
        }
        if (c.kind != RowChange::Delete) {
            Row &row = rowAt(c.table, c.rowidAfter, QVariantList());
            row.exists = true;
            row.after = c.after;
        }
    }
    QVector<RowChange> out;
    out.reserve(rows.size());
    for (const Row &row : std::as_const(rows)) {
        RowChange c;
        c.table = row.table;
        if (row.existed && row.exists) {
            if (sameValues(row.before, row.after))
                continue;
            c.kind = RowChange::Update;
            c.rowidBefore = c.rowidAfter = row.rowid;
            c.before = row.before;
            c.after = row.after;
        } else if (row.existed) {
            c.kind = RowChange::Delete;
            c.rowidBefore = row.rowid;
            c.before = row.before;
        } else if (row.exists) {
            c.kind = RowChange::Insert;
            c.rowidAfter = row.rowid;
            c.after = row.after;
        } else {
            continue;
        }
        out.append(c);
    }
    return out;
}

} // namespace store
