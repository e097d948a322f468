#include "store/ChangeSet.h"

namespace store {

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

QVariant ChangeSet::value(const RowChange &row, const QString &column, bool after) const
{
    const QStringList names = columns.value(row.table);
    const QVariantList &values = after ? row.after : row.before;
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return values[i];
    }
    return QVariant();
}

QStringList ChangeSet::names(const QString &name) const
{
    QStringList out;
    for (const RowChange &r : rows) {
        if (r.table.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (bool after : {false, true}) {
            const QVariant v = value(r, QStringLiteral("Name"), after);
            if (!v.isNull() && !out.contains(v.toString()))
                out << v.toString();
        }
    }
    return out;
}

void ChangeSet::append(const ChangeSet &other)
{
    if (table.isEmpty())
        table = other.table;
    rows += other.rows;
    for (auto it = other.columns.cbegin(); it != other.columns.cend(); ++it)
        columns.insert(it.key(), it.value());
    namesCarried = namesCarried || other.namesCarried;
    for (const QString &t : other.carriedTables) {
        if (!carriedTables.contains(t, Qt::CaseInsensitive))
            carriedTables << t;
    }
}

} // namespace store
