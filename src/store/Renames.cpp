#include "store/Renames.h"

#include "platform/Database.h"
#include "store/Globals.h"
#include "store/StoredForms.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVarLengthArray>

namespace Globals {

namespace {

using WorldReferences::Reference;

QString quoted(const QString &identifier)
{
    return platform::Database::quoteIdentifier(identifier);
}

// The rowid of a row, from the digits the engine gives for it.
qint64 rowidFrom(QByteArrayView digits)
{
    qint64 value = 0;
    const bool negative = digits.startsWith('-');
    for (qsizetype i = negative ? 1 : 0; i < digits.size(); ++i)
        value = value * 10 + (digits[i] - '0');
    return negative ? -value : value;
}

// One column of a table that the carry rewrites, and the words its report lines begin with.
struct CarriedColumn
{
    const Reference *ref;
    QString prefix;
    QByteArray emptied; // what a removal leaves in a value that was only the name
};

// Rewrites the columns of one table: one read of the table, in which each value is looked at as
// the engine holds it (UTF-8) and only the values that change are made texts; then every row
// that changes is written once, all its changed columns together, in batches of rows that
// change the same columns. Each row written gives a report line for each column it changed: the
// lines of a column in the order of the rows, the columns in the order of the map.
template<class Rewrite>
void rewriteTable(platform::Database &db, const QString &table, const QVector<CarriedColumn> &columns, Rewrite rewrite,
                  Carried &carried)
{
    QString select = QStringLiteral("select rowid, Name");
    for (const CarriedColumn &c : columns)
        select += QStringLiteral(", ") + quoted(c.ref->column);
    select += QStringLiteral(" from ") + quoted(table);

    struct Row
    {
        QString name;
        quint32 changed = 0; // bit c: column c changes
        bool written = false;
    };
    QVector<Row> rows;
    // The rows of each set of changed columns: their indexes in rows, and the parameters of
    // their writes (rowid, then the new values).
    struct Group
    {
        QVector<int> rows;
        QVariantList params;
    };
    QMap<quint32, Group> groups;
    QByteArray out;
    QVarLengthArray<QString, 8> now(columns.size());
    const bool read = db.ReadRows(select, [&](const platform::RowCells &row) {
        quint32 changed = 0;
        for (int c = 0; c < int(columns.size()); ++c) {
            const QByteArrayView stored = row.utf8(2 + c);
            if (!stored.isEmpty() && rewrite(columns[c], stored, out) > 0) {
                changed |= 1u << c;
                now[c] = QString::fromUtf8(out);
            }
        }
        if (changed == 0)
            return;
        Group &group = groups[changed];
        group.rows << int(rows.size());
        group.params << rowidFrom(row.utf8(0));
        for (int c = 0; c < int(columns.size()); ++c) {
            if (changed & (1u << c))
                group.params << now[c];
        }
        rows.append({row.text(1), changed, false});
    });
    if (!read) {
        // A table that could not be read whole would keep the old name in rows not seen: the
        // carry fails rather than leave them.
        carried.ok = false;
        return;
    }
    if (rows.isEmpty())
        return;

    // Each batch is one statement that joins the new values to the rows by rowid; a batch that
    // fails reports none of its rows.
    constexpr int kBatch = 500;
    const QString quotedTable = quoted(table);
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        QString sets;
        int width = 1;
        for (int c = 0; c < int(columns.size()); ++c) {
            if (!(g.key() & (1u << c)))
                continue;
            ++width;
            sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + quoted(columns[c].ref->column)
                    + QStringLiteral("=v.column") + QString::number(width);
        }
        QString mark = QStringLiteral("(?");
        for (int i = 1; i < width; ++i)
            mark += QStringLiteral(",?");
        mark += QLatin1Char(')');
        const QString head = "update " + quotedTable + " set " + sets + " from (values ";
        const QString tail = ") as v where " + quotedTable + ".rowid=v.column1";
        const QVector<int> &members = g->rows;
        for (int first = 0; first < members.size(); first += kBatch) {
            const int count = qMin(kBatch, int(members.size()) - first);
            QString marks;
            marks.reserve(count * (mark.size() + 1));
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    marks += QLatin1Char(',');
                marks += mark;
            }
            if (!db.SQLExecute(head + marks + tail,
                               g->params.mid(qsizetype(first) * width, qsizetype(count) * width))) {
                carried.ok = false;
                continue;
            }
            for (int i = first; i < first + count; ++i)
                rows[members[i]].written = true;
        }
    }
    for (int c = 0; c < int(columns.size()); ++c) {
        for (const Row &row : std::as_const(rows)) {
            if (row.written && (row.changed & (1u << c)))
                carried.report << columns[c].prefix + row.name;
        }
    }
    if (!carried.tables.contains(table, Qt::CaseInsensitive))
        carried.tables << table;
}

// Carries a rename or a removal into every column of the map that names records of target,
// table by table in the order of the map. prefix gives the report words of a column.
template<class Prefix, class Rewrite>
void carry(platform::Database &db, const QString &target, Prefix prefix, Rewrite rewrite, Carried &carried)
{
    const QVector<Reference> refs = WorldReferences::referencesTo(target);
    QVector<bool> done(refs.size(), false);
    for (int i = 0; i < refs.size(); ++i) {
        if (done[i])
            continue;
        const QString &table = refs[i].table;
        // The columns the table has (a world made by an older version may lack some).
        const QStringList present = db.columns(table);
        QVector<CarriedColumn> columns;
        for (int j = i; j < refs.size(); ++j) {
            if (done[j] || refs[j].table.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            done[j] = true;
            if (present.contains(refs[j].column, Qt::CaseInsensitive) && columns.size() < 32)
                columns.append({&refs[j], prefix(refs[j]), refs[j].extras.value(0).toUtf8()});
        }
        if (!columns.isEmpty())
            rewriteTable(db, table, columns, rewrite, carried);
    }
}

// The names of the abilities in the order of the lists bound to them by name, with the record
// renamed to newName (already stored) read as oldName when before is true.
QStringList abilitiesByName(platform::Database &db, const QString &oldName, const QString &newName, bool before)
{
    QStringList names;
    auto rs = before ? db.SQLSelect("select case when Name=? then ? else Name end as n from Abilities "
                                    "order by n collate nocase",
                                    {newName, oldName})
                     : db.SQLSelect("select Name from Abilities order by Name collate nocase");
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    rs->Close();
    return names;
}

// A rename that moves an ability in alphabetical order moves its value in every list bound to
// the abilities by name, so that each value stays with its ability.
void reorderByName(platform::Database &db, const QString &oldName, const QString &newName, Carried &carried)
{
    const QStringList before = abilitiesByName(db, oldName, newName, true);
    const QStringList after = abilitiesByName(db, oldName, newName, false);
    if (before.size() != after.size())
        return;
    QVector<int> from; // position in the stored list of the value each position takes
    bool moved = false;
    for (int i = 0; i < after.size(); ++i) {
        const QString name = after[i].compare(newName, Qt::CaseInsensitive) == 0 ? oldName : after[i];
        int j = -1;
        for (int k = 0; k < before.size() && j < 0; ++k) {
            if (before[k].compare(name, Qt::CaseInsensitive) == 0)
                j = k;
        }
        if (j < 0)
            return;
        from << j;
        moved = moved || j != i;
    }
    if (!moved)
        return;
    for (const WorldReferences::PositionalList &list : WorldReferences::positionalLists()) {
        if (list.binding != WorldReferences::Binding::AbilitiesByName)
            continue;
        const QString table = platform::Database::quoteIdentifier(list.table);
        const QString column = platform::Database::quoteIdentifier(list.column);
        auto rs = db.SQLSelect("select rowid, Name, " + column + " from " + table + " where " + column + " <> ''");
        QVector<std::pair<qlonglong, QString>> rows;
        QStringList names;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString now = StoredForms::commaReordered(rs->value(2), from);
            if (now == rs->value(2))
                continue;
            rows.append({rs->value(0).toLongLong(), now});
            names << rs->value(1);
        }
        rs->Close();
        for (int r = 0; r < rows.size(); ++r) {
            if (!db.SQLExecute("update " + table + " set " + column + "=? where rowid=?",
                               {rows[r].second, rows[r].first})) {
                carried.ok = false;
                continue;
            }
            Reference ref;
            ref.table = list.table;
            carried.report << "Moved the ability minimum of " + newName + " (was " + oldName
                                  + ") to its new place in the " + WorldReferences::where(ref) + " of " + names[r];
            if (!carried.tables.contains(list.table, Qt::CaseInsensitive))
                carried.tables << list.table;
        }
    }
}

} // namespace

Carried renameEverywhere(platform::Database &db, const QString &table, const QString &oldName, const QString &newName)
{
    Carried carried;
    // A rename that changes only the letter case carries nothing: the stored names already match.
    if (oldName.isEmpty() || oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return carried;
    const StoredForms::NameMatch match(oldName);
    const QByteArray replacement = newName.toUtf8();
    carry(
        db, table,
        [&](const Reference &ref) {
            return "Replaced " + oldName + " with " + newName + " in the " + WorldReferences::where(ref) + " of ";
        },
        [&](const CarriedColumn &column, QByteArrayView stored, QByteArray &out) {
            return StoredForms::renamedUtf8(column.ref->form, stored, match, replacement, out);
        },
        carried);
    if (table.compare(QLatin1String("Abilities"), Qt::CaseInsensitive) == 0)
        reorderByName(db, oldName, newName, carried);
    return carried;
}

QVector<Referrer> namedBy(platform::Database &db, const QString &table, const QString &name)
{
    QVector<Referrer> out;
    QSet<QString> seen; // table + "|" + Name, folded
    if (name.isEmpty())
        return out;
    const StoredForms::NameMatch match(name);
    for (const Reference &ref : WorldReferences::referencesTo(table)) {
        const bool ownTable = ref.table.compare(table, Qt::CaseInsensitive) == 0;
        db.ReadRows("select Name, " + quoted(ref.column) + " from " + quoted(ref.table),
                    [&](const platform::RowCells &row) {
                        if (!StoredForms::holdsNameUtf8(ref.form, row.utf8(1), match))
                            return;
                        const QString name = row.text(0);
                        if (ownTable && StoredForms::sameElement(name, match.name()))
                            return;
                        const QString key = (ref.table + QLatin1Char('|') + name).toCaseFolded();
                        if (seen.contains(key))
                            return;
                        seen.insert(key);
                        out << Referrer{ref.table, name};
                    });
    }
    return out;
}

QString namedByText(const QString &name, const QVector<Referrer> &referrers)
{
    // The first records by name, then the others counted by table, in the order the tables
    // first appear; "more" when some of a table's records were named.
    constexpr int kNamed = 5;
    QStringList parts;
    QSet<QString> namedTables;
    for (int i = 0; i < referrers.size() && i < kNamed; ++i) {
        parts << referrers[i].name;
        namedTables.insert(referrers[i].table);
    }
    QStringList tables;
    QHash<QString, int> counts;
    for (int i = kNamed; i < referrers.size(); ++i) {
        const Referrer &r = referrers[i];
        if (!counts.contains(r.table))
            tables << r.table;
        ++counts[r.table];
    }
    for (const QString &t : tables) {
        const int n = counts.value(t);
        parts << (namedTables.contains(t) ? QString::number(n) + QStringLiteral(" more ")
                                                + (n == 1 ? WorldReferences::singular(t) : WorldReferences::plural(t))
                                          : WorldReferences::countOf(t, n));
    }
    QString list = parts.value(0);
    for (int i = 1; i < parts.size(); ++i)
        list += (i == parts.size() - 1 ? QStringLiteral(" and ") : QStringLiteral(", ")) + parts[i];
    return name + " is named by " + list + ".";
}

Carried removeEverywhere(platform::Database &db, const QString &table, const QString &name)
{
    Carried carried;
    if (name.isEmpty())
        return carried;
    const StoredForms::NameMatch match(name);
    carry(
        db, table,
        [&](const Reference &ref) { return "Removed " + name + " from the " + WorldReferences::where(ref) + " of "; },
        [&](const CarriedColumn &column, QByteArrayView stored, QByteArray &out) {
            return StoredForms::removedUtf8(column.ref->form, stored, match, column.emptied, out);
        },
        carried);
    return carried;
}

} // namespace Globals
