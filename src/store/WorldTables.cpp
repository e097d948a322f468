/*
 * Read helpers for a world table. Each builds a select with the table name quoted by the database
 * and binds the record name as a parameter. names and nameTaken go through selectNames, which
 * locates the Name column once and copies it out row by row.
 */
#include "store/WorldTables.h"

#include "platform/Database.h"
#include "store/Globals.h"

namespace {
QString quoted(const QString &table)
{
    return platform::Database::quoteIdentifier(table);
}
} // namespace

namespace WorldTables {

std::unique_ptr<platform::RecordSet> record(platform::Database &db, const QString &table, const QString &name)
{
    // The name is bound to the placeholder, never pasted into the SQL.
    return db.SQLSelect("select * from " + quoted(table) + " where Name=?", {name});
}

bool recordExists(platform::Database &db, const QString &table, const QString &name)
{
    // Only the end-of-set state of the result is used; fetching Name alone keeps the row small.
    return !db.SQLSelect("select Name from " + quoted(table) + " where Name=?", {name})->isEOF();
}

QStringList names(platform::Database &db, const QString &table)
{
    return selectNames(db, "select Name from " + quoted(table));
}

QStringList selectNames(platform::Database &db, const QString &sql, const QVariantList &params)
{
    auto rs = db.SQLSelect(sql, params);
    // The column is found once (the first named Name, in any case, as value(name) finds it),
    // not by its name in every row of a long list.
    const QStringList &columns = rs->columnNames();
    // The scan stops at the first match, so a select with two Name-like columns yields the first
    // one.
    int column = -1;
    for (int c = 0; c < columns.size() && column < 0; ++c) {
        if (columns[c].compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            column = c;
    }
    QStringList out;
    // One allocation sized by the row count before the copy.
    out.reserve(rs->rowCount());
    for (; !rs->isEOF(); rs->MoveNext())
        out << rs->value(column);
    rs->Close();
    return out;
}

bool nameTaken(platform::Database &db, const QString &table, const QString &name, const QString &except)
{
    for (const QString &other : names(db, table)) {
        // sameName decides the clash. With only "Orc" stored and except "ORC", checking "orc"
        // finds no clash, because the one match is the record being renamed.
        if (Globals::sameName(other, name) && (except.isEmpty() || other.compare(except, Qt::CaseInsensitive) != 0))
            return true;
    }
    return false;
}

} // namespace WorldTables
