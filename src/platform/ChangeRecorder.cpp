#include "platform/DatabaseInternal.h"

#include <cstring>

#include <QVarLengthArray>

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

// Whether two values are the same engine type and bytes.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    if (!b || sqlite3_value_type(a) != sqlite3_value_type(b))
        return false;
    switch (sqlite3_value_type(a)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return std::memcmp(&x, &y, sizeof x) == 0; // -0.0 is not 0.0
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void *x = sqlite3_value_type(a) == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(a))
                                                             : sqlite3_value_blob(a);
        const void *y = sqlite3_value_type(b) == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(b))
                                                             : sqlite3_value_blob(b);
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && (n == 0 || (x && y && std::memcmp(x, y, size_t(n)) == 0));
    }
    default:
        return true; // both null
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
    QVarLengthArray<sqlite3_value *, 64> old(op == SQLITE_UPDATE ? count : 0);
    if (op != SQLITE_INSERT) {
        change.rowidBefore = before;
        change.before.reserve(count);
        for (int i = 0; i < count; ++i) {
            const bool read = sqlite3_preupdate_old(db, i, &value) == SQLITE_OK;
            change.before << (read ? fromEngine(value) : QVariant());
            if (op == SQLITE_UPDATE)
                old[i] = read ? value : nullptr;
        }
    }
    if (op != SQLITE_DELETE) {
        change.rowidAfter = after;
        change.after.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (sqlite3_preupdate_new(db, i, &value) != SQLITE_OK)
                change.after << QVariant();
            else if (op == SQLITE_UPDATE && sameValue(value, old[i]))
                change.after << change.before.at(i); // a column left as it was shares the value read before
            else
                change.after << fromEngine(value);
        }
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
