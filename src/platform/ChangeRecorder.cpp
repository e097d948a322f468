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
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

} // namespace

void Database::rowChanged(void *context, sqlite3 *db, int op, const char *schema, const char *table, long long before,
                          long long after)
{
    auto *hook = static_cast<RowHook *>(context);
    if (!hook || !hook->observer || qstrcmp(schema, "main") != 0)
        return;
    RowEvent &event = hook->event;
    // Most events of an operation are on one table: its name is made once.
    if (hook->lastTable != table) {
        hook->lastTable = table;
        event.table = QString::fromUtf8(table);
    }
    event.kind = op == SQLITE_INSERT ? RowChange::Insert : op == SQLITE_DELETE ? RowChange::Delete : RowChange::Update;
    event.rowidBefore = op == SQLITE_INSERT ? 0 : before;
    event.rowidAfter = op == SQLITE_DELETE ? 0 : after;
    event.m_engine = db;
    hook->observer(event);
    event.m_engine = nullptr;
}

QVariantList RowEvent::before() const
{
    QVariantList values;
    auto *db = static_cast<sqlite3 *>(m_engine);
    if (!db || kind == RowChange::Insert)
        return values;
    const int count = sqlite3_preupdate_count(db);
    values.reserve(count);
    sqlite3_value *value = nullptr;
    for (int i = 0; i < count; ++i)
        values << (sqlite3_preupdate_old(db, i, &value) == SQLITE_OK ? fromEngine(value) : QVariant());
    return values;
}

void Database::setRowObserver(RowObserver observer)
{
    m_rowHook.observer = std::move(observer);
    m_rowHook.lastTable.clear();
    m_rowHook.event.table.clear();
    installRowObserver();
}

bool Database::rowValues(const QString &table, qint64 rowid, QVariantList &values)
{
    values.clear();
    if (!isConnected())
        return false;
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    sqlite3_stmt *stmt = m_conn->cached(QStringLiteral("SELECT * FROM \"%1\" WHERE rowid=?").arg(quoted));
    if (!stmt)
        return false;
    sqlite3_bind_int64(stmt, 1, rowid);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        const int count = sqlite3_column_count(stmt);
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values << fromEngine(sqlite3_column_value(stmt, i));
    }
    sqlite3_reset(stmt);
    return found;
}

void Database::installRowObserver()
{
    if (!isConnected())
        return;
    if (m_rowHook.observer)
        sqlite3_preupdate_hook(m_conn->db, rowChanged, &m_rowHook);
    else
        sqlite3_preupdate_hook(m_conn->db, nullptr, nullptr);
}

} // namespace platform
