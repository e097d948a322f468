#include "platform/DatabaseInternal.h"

namespace platform {

namespace {
QVariant fromEngine(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void rowChanged(void *context, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 before,
                sqlite3_int64 after)
{
    auto *observer = static_cast<RowObserver *>(context);
    if (!observer || !*observer || qstrcmp(schema, "main") != 0)
        return;
    RowChange change;
    change.table = QString::fromUtf8(table);
    const int count = sqlite3_preupdate_count(db);
    sqlite3_value *value = nullptr;
    if (op != SQLITE_INSERT) {
        change.rowidBefore = before;
        change.before.reserve(count);
        for (int i = 0; i < count; ++i)
            change.before << (sqlite3_preupdate_old(db, i, &value) == SQLITE_OK ? fromEngine(value) : QVariant());
    }
    if (op != SQLITE_DELETE) {
        change.rowidAfter = after;
        change.after.reserve(count);
        for (int i = 0; i < count; ++i)
            change.after << (sqlite3_preupdate_new(db, i, &value) == SQLITE_OK ? fromEngine(value) : QVariant());
    }
    change.kind = op == SQLITE_INSERT ? RowChange::Insert : op == SQLITE_DELETE ? RowChange::Delete : RowChange::Update;
    (*observer)(change);
}
} // namespace

void Database::setRowObserver(RowObserver observer)
{
    m_rowObserver = std::move(observer);
    installRowObserver();
}

void Database::installRowObserver()
{
    if (!isConnected())
        return;
    if (m_rowObserver)
        sqlite3_preupdate_hook(m_conn->db, rowChanged, &m_rowObserver);
    else
        sqlite3_preupdate_hook(m_conn->db, nullptr, nullptr);
}

} // namespace platform
