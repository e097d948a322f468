/*
 * Creates an empty world from a fresh copy of the template. emptyWorldFile opens the file in a
 * World and refuses a connection that cannot write. It then runs emptyTables inside the world's
 * perform step and saves, closing the database on every path.
 */
#include "store/WorldCreation.h"

#include "store/World.h"

namespace store {

Outcome World::emptyTables()
{
    return perform(QStringLiteral("Empty World"), QString(), QStringLiteral("The world could not be emptied."),
                   [&](Outcome &) {
                       // All table names are gathered and the schema cursor closed before the
                       // first delete runs. A failed delete gives false at once, so later tables
                       // are left unemptied.
                       QStringList tables;
                       auto schema = m_db->TableSchema();
                       for (; !schema->isEOF(); schema->MoveNext())
                           tables << schema->value(QStringLiteral("TableName"));
                       schema->Close();
                       for (const QString &table : std::as_const(tables)) {
                           if (!m_db->SQLWrite(QStringLiteral("delete from ")
                                                   + platform::Database::quoteIdentifier(table),
                                               {}))
                               return false;
                       }
                       return true;
                   });
}

namespace {

QString because(const QString &reason)
{
    // An empty reason adds nothing, while "locked" gives " (locked)".
    return reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')');
}

} // namespace

bool emptyWorldFile(const QString &file, QString *error)
{
    World world;
    platform::Database &db = world.database();
    // A copy that cannot be written would stay a full copy of the template: it is not the
    // empty world asked for.
    if (!db.Connect(file) || db.isReadOnly()) {
        *error = QStringLiteral("the copied template could not be opened to be emptied") + because(db.lastError());
        db.Close();
        return false;
    }
    // The save runs only after a successful emptying, and either failure reports the database's
    // last error.
    const bool emptied = bool(world.emptyTables());
    if (!emptied || world.save() != platform::Database::CommitResult::Ok) {
        *error = QStringLiteral("the copied template could not be emptied") + because(db.lastError());
        db.Close();
        return false;
    }
    db.Close();
    return true;
}

} // namespace store
