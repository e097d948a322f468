// Undo and redo: a done operation's change set played backwards or forwards on the file.
//
// Every row the step changed is first read and compared with what the step left (for an undo)
// or found (for a redo), with the engine's types; only when every row matches is anything
// written, so that a row changed since by something outside the history is never overwritten.
// The writes go by rowid, in batches of one statement each, inside one operation of the world:
// they reach the recovery journal together, and a failure takes all of them back.

#include "store/World.h"

#include <QHash>
#include <QMap>

namespace store {

namespace {

QString quoted(const QString &identifier)
{
    return platform::Database::quoteIdentifier(identifier);
}

// At most this many parameters in one statement (the engine allows 32766).
constexpr int kParameters = 10000;
// At most this many rows in one statement: the engine compiles a statement's rows one by one.
constexpr int kRows = 500;

// A row of the step as the replay moves it: the values it must hold now (none: it must not
// exist) and those it is to hold afterwards (none: it is deleted).
struct Move
{
    qint64 rowid = 0;
    const QByteArray *from = nullptr; // row images
    const QByteArray *to = nullptr;
};

// The record a row is, for a message: its kind and name ("Race Sylph"), or its place.
QString recordOf(const QString &table, const QStringList &columns, const QVariantList &values, qint64 rowid)
{
    for (const QString &key : {QStringLiteral("Name"), QStringLiteral("key")}) {
        for (int c = 0; c < columns.size() && c < values.size(); ++c) {
            if (columns[c].compare(key, Qt::CaseInsensitive) == 0 && !values[c].toString().isEmpty())
                return World::kindOf(table) + QLatin1Char(' ') + values[c].toString();
        }
    }
    return QStringLiteral("row ") + QString::number(rowid) + QStringLiteral(" of ") + table;
}

} // namespace

Outcome World::undoStep(const ChangeSet &step)
{
    return replay(step, true);
}

Outcome World::redoStep(const ChangeSet &step)
{
    return replay(step, false);
}

Outcome World::replay(const ChangeSet &step, bool backwards)
{
    const QString label = (backwards ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + step.label;
    const QString refusal = step.label
                            + (backwards ? QStringLiteral(" could not be undone")
                                         : QStringLiteral(" could not be redone"));
    return perform(label, step.table, refusal + QLatin1Char('.'), [&](Outcome &out) {
        // The moves of each table, the tables in the order the step first changed them.
        QStringList tables;
        QHash<QString, QVector<Move>> moves;
        for (const RowChange &r : step.rows) {
            Move m;
            m.rowid = r.kind == RowChange::Insert ? r.rowidAfter : r.rowidBefore;
            const bool before = r.kind != RowChange::Insert, after = r.kind != RowChange::Delete;
            if (backwards) {
                m.from = after ? &r.afterImage : nullptr;
                m.to = before ? &r.beforeImage : nullptr;
            } else {
                m.from = before ? &r.beforeImage : nullptr;
                m.to = after ? &r.afterImage : nullptr;
            }
            if (!moves.contains(r.table))
                tables << r.table;
            moves[r.table].append(m);
        }

        // Every row is as the step left it, or nothing is written.
        for (const QString &table : std::as_const(tables)) {
            const QVector<Move> &list = moves[table];
            const QStringList columns = step.columns.value(table);
            if (columns != columnsOf(table))
                return false; // the table is not the one the step changed
            QVector<qint64> rowids;
            rowids.reserve(list.size());
            for (const Move &m : list)
                rowids << m.rowid;
            // Each row read is compared, cell by cell, with what the step left there.
            QHash<qint64, int> at;
            at.reserve(list.size());
            for (int i = 0; i < list.size(); ++i)
                at.insert(list[i].rowid, i);
            QVector<bool> seen(list.size(), false);
            int differs = -1;
            QString found; // the record that is there but should not be
            if (!m_db->ReadRowsAt(table, rowids, [&](qint64 rowid, const platform::RowCells &row) {
                    const int i = at.value(rowid, -1);
                    if (i < 0 || differs >= 0)
                        return;
                    seen[i] = true;
                    const Move &m = list[i];
                    if (!m.from || !row.holdsImage(1, *m.from)) {
                        differs = i;
                        if (!m.from) {
                            QVariantList values;
                            for (int c = 0; c < columns.size(); ++c)
                                values << row.text(c + 1);
                            found = recordOf(table, columns, values, rowid);
                        }
                    }
                }))
                return false;
            for (int i = 0; differs < 0 && i < list.size(); ++i) {
                if (list[i].from && !seen[i])
                    differs = i;
            }
            if (differs >= 0) {
                const Move &m = list[differs];
                out.message = refusal + QStringLiteral(": ")
                              + (m.from ? recordOf(table, columns, platform::RowImage::values(*m.from), m.rowid)
                                        : found)
                              + QStringLiteral(" was changed since.");
                return false;
            }
        }

        // Deletes first, then updates, then inserts, so that a rowid is free before it is taken.
        for (const QString &table : std::as_const(tables)) {
            const QVector<Move> &list = moves[table];
            QVariantList gone;
            for (const Move &m : list) {
                if (!m.to)
                    gone << m.rowid;
            }
            for (qsizetype first = 0; first < gone.size(); first += kParameters) {
                const QVariantList batch = gone.mid(first, kParameters);
                const QString sql = "delete from " + quoted(table) + " where rowid in ("
                                    + QStringLiteral("?,").repeated(batch.size()).chopped(1) + ")";
                if (!m_db->SQLWrite(sql, batch, {}, int(batch.size())))
                    return false;
            }
        }
        for (const QString &table : std::as_const(tables)) {
            const QVector<Move> &list = moves[table];
            const QStringList columns = step.columns.value(table);
            // Rows that change in the same columns are written by one statement that joins the
            // values to the rows by rowid.
            QMap<QVector<int>, QVector<int>> groups; // changed columns -> moves
            QHash<int, QVector<QByteArrayView>> cellsTo; // move -> the cells it writes
            for (int i = 0; i < list.size(); ++i) {
                const Move &m = list[i];
                if (!m.from || !m.to)
                    continue;
                const QVector<QByteArrayView> from = platform::RowImage::cells(*m.from);
                QVector<QByteArrayView> to = platform::RowImage::cells(*m.to);
                QVector<int> changed;
                for (int c = 0; c < columns.size(); ++c) {
                    if (c >= to.size() || c >= from.size() || from[c] != to[c])
                        changed << c;
                }
                if (!changed.isEmpty()) {
                    groups[changed] << i;
                    cellsTo.insert(i, std::move(to));
                }
            }
            for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
                const QVector<int> &changed = g.key();
                const int width = int(changed.size()) + 1;
                QString sets;
                for (int k = 0; k < changed.size(); ++k) {
                    sets += (k ? QStringLiteral(",") : QString()) + quoted(columns[changed[k]])
                            + QStringLiteral("=v.column") + QString::number(k + 2);
                }
                const QString mark = QStringLiteral("(") + QStringLiteral("?,").repeated(width).chopped(1) + ")";
                const int perStatement = qBound(1, kParameters / width, kRows);
                for (int first = 0; first < g->size(); first += perStatement) {
                    const int count = qMin(perStatement, int(g->size()) - first);
                    QVariantList params;
                    params.reserve(count * width);
                    for (int i = first; i < first + count; ++i) {
                        const Move &m = list[g->at(i)];
                        const QVector<QByteArrayView> &to = cellsTo[g->at(i)];
                        params << m.rowid;
                        for (int c : changed)
                            params << (c < to.size() ? platform::RowImage::cellValue(to[c]) : QVariant());
                    }
                    const QString sql = "update " + quoted(table) + " set " + sets + " from (values "
                                        + (mark + QLatin1Char(',')).repeated(count).chopped(1) + ") as v where "
                                        + quoted(table) + ".rowid=v.column1";
                    if (!m_db->SQLWrite(sql, params, {}, count))
                        return false;
                }
            }
        }
        for (const QString &table : std::as_const(tables)) {
            const QVector<Move> &list = moves[table];
            const QStringList columns = step.columns.value(table);
            QVector<const Move *> added;
            for (const Move &m : list) {
                if (!m.from && m.to)
                    added << &m;
            }
            const int width = int(columns.size()) + 1;
            QString names = QStringLiteral("rowid");
            for (const QString &column : columns)
                names += QLatin1Char(',') + quoted(column);
            const QString mark = QStringLiteral("(") + QStringLiteral("?,").repeated(width).chopped(1) + ")";
            const int perStatement = qBound(1, kParameters / width, kRows);
            for (int first = 0; first < added.size(); first += perStatement) {
                const int count = qMin(perStatement, int(added.size()) - first);
                QVariantList params;
                params.reserve(count * width);
                for (int i = first; i < first + count; ++i) {
                    params << added[i]->rowid;
                    const QVariantList values = added[i]->to->isEmpty() ? QVariantList()
                                                                        : platform::RowImage::values(*added[i]->to);
                    for (int c = 0; c < columns.size(); ++c)
                        params << values.value(c);
                }
                const QString sql = "insert into " + quoted(table) + " (" + names + ") values "
                                    + (mark + QLatin1Char(',')).repeated(count).chopped(1);
                if (!m_db->SQLWrite(sql, params, {}, count))
                    return false;
            }
        }
        out.changes.namesCarried = step.namesCarried;
        out.changes.carriedTables = step.carriedTables;
        out.changes.replayed = true;
        return true;
    });
}

} // namespace store
