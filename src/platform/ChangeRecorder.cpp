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

namespace platform {

bool Database::ReadRowsAt(const QString &table, const QVector<qint64> &rowids,
                          const std::function<void(qint64, const RowCells &)> &visit)
{
    // In batches of rowids, each one statement; the statement of a full batch is reused.
    constexpr int kBatch = 500;
    for (int first = 0; first < rowids.size(); first += kBatch) {
        const int count = qMin(kBatch, int(rowids.size()) - first);
        const QString sql = "select rowid, * from " + quoteIdentifier(table) + " where rowid in ("
                            + QStringLiteral("?,").repeated(count).chopped(1) + ")";
        sqlite3_stmt *stmt = prepare(sql);
        if (!stmt)
            return false;
        for (int i = 0; i < count; ++i)
            sqlite3_bind_int64(stmt, i + 1, rowids[first + i]);
        const RowCells row(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            visit(sqlite3_column_int64(stmt, 0), row);
        if (rc != SQLITE_DONE)
            noteError();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            afterReadFailure();
            return false;
        }
    }
    return true;
}

bool RowCells::holds(int column, const QVariant &value) const
{
    sqlite3_value *cell = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return value.typeId() == QMetaType::LongLong && sqlite3_value_int64(cell) == value.toLongLong();
    case SQLITE_FLOAT: {
        if (value.typeId() != QMetaType::Double)
            return false;
        const double x = sqlite3_value_double(cell), y = value.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case SQLITE_TEXT: {
        if (value.typeId() != QMetaType::QString)
            return false;
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
        const QUtf8StringView stored(text, sqlite3_value_bytes(cell));
        return QAnyStringView::compare(stored, *static_cast<const QString *>(value.constData())) == 0;
    }
    case SQLITE_BLOB: {
        if (value.typeId() != QMetaType::QByteArray)
            return false;
        const QByteArray &held = *static_cast<const QByteArray *>(value.constData());
        const int n = sqlite3_value_bytes(cell);
        return n == held.size() && (n == 0 || std::memcmp(sqlite3_value_blob(cell), held.constData(), size_t(n)) == 0);
    }
    default:
        return !value.isValid();
    }
}

} // namespace platform
