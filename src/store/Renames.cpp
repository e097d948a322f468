#include "store/Renames.h"

#include "platform/Database.h"
#include "store/Globals.h"

#include <QHash>
#include <QSet>

namespace Globals {

namespace {

using WorldReferences::Reference;

// The rows of ref's table whose column may name name, narrowed by LIKE (which folds letters as
// the element match does; the match itself is made element by element).
std::unique_ptr<platform::RecordSet> candidates(platform::Database &db, const Reference &ref, const QString &name)
{
    const QString col = platform::Database::quoteIdentifier(ref.column);
    return db.SQLSelect("select rowid, Name, " + col + " from " + platform::Database::quoteIdentifier(ref.table)
                            + " where " + col + " like ? escape '\\'",
                        {QString(QLatin1Char('%') + LikeEscape(name) + QLatin1Char('%'))});
}

// Rewrites the column of every candidate row whose text rewrite changes, and reports each row
// written as prefix + the row's Name.
template<class Rewrite>
void rewriteColumn(platform::Database &db, const Reference &ref, const QString &name, Rewrite rewrite,
                   const QString &prefix, Carried &carried)
{
    auto rs = candidates(db, ref, name);
    // Rows that hold the same text get the same new text, so each distinct text is rewritten
    // once; the flag says whether the text changes (the new text may be empty).
    QHash<QString, std::pair<bool, QString>> rewritten;
    QVariantList ids; // rowid and new text of each row to change
    QStringList names;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString stored = rs->value(2);
        auto it = rewritten.constFind(stored);
        if (it == rewritten.constEnd()) {
            int count = 0;
            const QString now = rewrite(stored, &count);
            it = rewritten.insert(stored, {count > 0, now});
        }
        if (!it->first)
            continue;
        ids << rs->value(0).toLongLong() << it->second;
        names << rs->value(1);
    }
    rs->Close();
    if (names.isEmpty())
        return;

    // The rows are written in batches, each one statement that joins the new texts to the rows
    // by rowid; a batch that fails reports none of its rows.
    constexpr int kBatch = 250;
    const QString table = platform::Database::quoteIdentifier(ref.table);
    const QString head = "update " + table + " set " + platform::Database::quoteIdentifier(ref.column)
        + "=v.column2 from (values ";
    const QString tail = ") as v where " + table + ".rowid=v.column1";
    for (int first = 0; first < names.size(); first += kBatch) {
        const int count = qMin(kBatch, int(names.size()) - first);
        QString marks;
        marks.reserve(count * 6);
        for (int i = 0; i < count; ++i)
            marks += i == 0 ? QStringLiteral("(?,?)") : QStringLiteral(",(?,?)");
        if (!db.SQLExecute(head + marks + tail, ids.mid(first * 2, count * 2))) {
            carried.ok = false;
            continue;
        }
        for (int i = first; i < first + count; ++i)
            carried.report << prefix + names[i];
    }
    if (!carried.tables.contains(ref.table, Qt::CaseInsensitive))
        carried.tables << ref.table;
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
    const int n = int(from.size());
    for (const WorldReferences::PositionalList &list : WorldReferences::positionalLists()) {
        if (list.binding != WorldReferences::Binding::AbilitiesByName)
            continue;
        const QString table = platform::Database::quoteIdentifier(list.table);
        const QString column = platform::Database::quoteIdentifier(list.column);
        auto rs = db.SQLSelect("select rowid, Name, " + column + " from " + table + " where " + column + " <> ''");
        QVector<std::pair<qlonglong, QString>> rows;
        QStringList names;
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList pieces = rs->value(2).split(QLatin1Char(','));
            while (pieces.size() < n)
                pieces << QString();
            QStringList reordered;
            for (int i = 0; i < n; ++i)
                reordered << pieces[from[i]];
            reordered += pieces.mid(n);
            const QString now = reordered.join(QLatin1Char(','));
            if (now == rs->value(2))
                continue;
            rows.append({rs->value(0).toLongLong(), now});
            names << rs->value(1);
        }
        rs->Close();
        for (int r = 0; r < rows.size(); ++r) {
            if (!db.SQLExecute("update " + table + " set " + column + "=? where rowid=?", {rows[r].second, rows[r].first})) {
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
    for (const Reference &ref : WorldReferences::referencesTo(table)) {
        rewriteColumn(
            db, ref, oldName,
            [&](const QString &stored, int *count) { return WorldReferences::renamed(ref, stored, oldName, newName, count); },
            "Replaced " + oldName + " with " + newName + " in the " + WorldReferences::where(ref) + " of ", carried);
    }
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
    for (const Reference &ref : WorldReferences::referencesTo(table)) {
        auto rs = candidates(db, ref, name);
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString row = rs->value(1);
            if (ref.table.compare(table, Qt::CaseInsensitive) == 0 && row.compare(name, Qt::CaseInsensitive) == 0)
                continue;
            if (!WorldReferences::names(ref, rs->value(2), name))
                continue;
            const QString key = (ref.table + QLatin1Char('|') + row).toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            out << Referrer{ref.table, row};
        }
        rs->Close();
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
    for (const Reference &ref : WorldReferences::referencesTo(table)) {
        rewriteColumn(
            db, ref, name, [&](const QString &stored, int *count) { return WorldReferences::removed(ref, stored, name, count); },
            "Removed " + name + " from the " + WorldReferences::where(ref) + " of ", carried);
    }
    return carried;
}

} // namespace Globals
