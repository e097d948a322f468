/*
 * Records row changes in the main schema. A preupdate hook passes each insert, update or delete to
 * the observer as one reused RowEvent, and the observer can append the row's old values to a row
 * image. rowImage builds the same kind of image from a row read by its rowid. RowImage decodes an
 * image into values, one value or per-cell byte views, and RowCells::holdsImage checks a
 * statement's current row against an image. setRowObserver stores the observer, installRowObserver
 * attaches or removes the hook only while connected, and ReadRowsAt reads many rows by rowid in
 * batches.
 */
#include "platform/DatabaseInternal.h"

#include <cstring>
#include <string>

namespace platform {

namespace {

// Most cells of a world are empty texts: they share one value.
const QVariant &emptyText()
{
    // cellValue returns this for every zero-length text cell.
    static const QVariant empty(QString::fromUtf8("", 0));
    return empty;
}

// Row images: a cell is its engine type in one byte, then an integer's or a real's eight bytes,
// or a text's or a blob's length in four bytes and its bytes. A row is written into a buffer
// of the hook's own, then appended to the image at once.
void appendCell(std::string &row, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    // The type byte comes first. For example, the integer 5 takes 1 + 8 = 9 bytes, stored in
    // native byte order.
    row.push_back(char(type));
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        row.append(reinterpret_cast<const char *>(&n), sizeof n);
        break;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(v);
        row.append(reinterpret_cast<const char *>(&x), sizeof x);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char *bytes = type == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(v))
                                                : static_cast<const char *>(sqlite3_value_blob(v));
        // A text "abc" takes 1 + 4 + 3 = 8 bytes. An empty text or blob has only its type byte and
        // a zero length, and its pointer is never read.
        const quint32 n = quint32(sqlite3_value_bytes(v));
        row.append(reinterpret_cast<const char *>(&n), sizeof n);
        if (n > 0)
            row.append(bytes, n);
        break;
    }
    // A NULL cell is its type byte alone.
    default:
        break;
    }
}

struct ImageCell
{
    int type = SQLITE_NULL;
    const char *bytes = nullptr;
    qsizetype size = 0;
};

// The cell at p, which moves past it; a cut image ends as a NULL.
ImageCell nextCell(const char *&p, const char *end)
{
    ImageCell cell;
    // Past the end, a NULL cell is returned and p is left where it was.
    if (p >= end)
        return cell;
    cell.type = *p++;
    qsizetype size = 0;
    if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT) {
        size = 8;
    } else if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
        quint32 n = 0;
        // If fewer than four length bytes remain, n stays zero and p moves past end, so the check
        // below sets p to end and returns NULL.
        if (end - p >= qsizetype(sizeof n))
            std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        size = qsizetype(n);
    }
    // A cell whose bytes run past the end moves p to end, which stops every caller's loop, and
    // reads as NULL.
    if (p + size > end) {
        p = end;
        return ImageCell{};
    }
    cell.bytes = p;
    cell.size = size;
    p += size;
    return cell;
}

QVariant cellValue(const ImageCell &cell)
{
    switch (cell.type) {
    case SQLITE_INTEGER: {
        // The bytes are copied out because a cell inside an image need not be aligned.
        qint64 n;
        std::memcpy(&n, cell.bytes, sizeof n);
        return QVariant(qlonglong(n));
    }
    case SQLITE_FLOAT: {
        double x;
        std::memcpy(&x, cell.bytes, sizeof x);
        return QVariant(x);
    }
    case SQLITE_TEXT:
        return cell.size == 0 ? emptyText() : QVariant(QString::fromUtf8(cell.bytes, cell.size));
    case SQLITE_BLOB:
        return QVariant(QByteArray(cell.bytes, cell.size));
    default:
        return QVariant();
    }
}

// Whether the engine's value is the image's cell: the same type and the same bytes (so -0.0
// is not 0.0, and a text "1" is not the integer 1).
bool sameCell(const ImageCell &cell, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    if (type != cell.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        return std::memcmp(&n, cell.bytes, sizeof n) == 0;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(v);
        return std::memcmp(&x, cell.bytes, sizeof x) == 0;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v))
                                                : sqlite3_value_blob(v);
        const qsizetype n = sqlite3_value_bytes(v);
        return n == cell.size && (n == 0 || std::memcmp(bytes, cell.bytes, size_t(n)) == 0);
    }
    // A NULL matches a NULL, since the types were already found equal.
    default:
        return true;
    }
}

} // namespace

QVariantList RowImage::values(QByteArrayView image)
{
    QVariantList out;
    const char *p = image.data(), *end = p + image.size();
    // A cut trailing cell gives a final invalid QVariant.
    while (p < end)
        out << cellValue(nextCell(p, end));
    return out;
}

QVariant RowImage::value(QByteArrayView image, int column)
{
    const char *p = image.data(), *end = p + image.size();
    // Columns count from zero; asking for a column beyond the image gives an invalid QVariant.
    for (int c = 0; p < end; ++c) {
        const ImageCell cell = nextCell(p, end);
        if (c == column)
            return cellValue(cell);
    }
    return QVariant();
}

QVector<QByteArrayView> RowImage::cells(QByteArrayView image)
{
    QVector<QByteArrayView> out;
    const char *p = image.data(), *end = p + image.size();
    while (p < end) {
        const char *start = p;
        nextCell(p, end);
        // Each view covers the type byte and the payload, so RowImage::cellValue can decode a view
        // on its own.
        out << QByteArrayView(start, p - start);
    }
    return out;
}

QVariant RowImage::cellValue(QByteArrayView cell)
{
    const char *p = cell.data();
    return platform::cellValue(nextCell(p, p + cell.size()));
}

void Database::rowChanged(void *context, sqlite3 *db, int op, const char *schema, const char *table, long long before,
                          long long after)
{
    // The context is the RowHook that installRowObserver registered; changes in other schemas,
    // such as temp, are ignored.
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
    // An insert has no old rowid and a delete has no new one, so the missing side is 0; an update
    // carries both.
    event.rowidBefore = op == SQLITE_INSERT ? 0 : before;
    event.rowidAfter = op == SQLITE_DELETE ? 0 : after;
    // The engine is set only for the duration of the observer call, so appendBefore adds nothing
    // once the callback has returned.
    event.m_engine = db;
    hook->observer(event);
    event.m_engine = nullptr;
}

void RowEvent::appendBefore(QByteArray &image) const
{
    auto *db = static_cast<sqlite3 *>(m_engine);
    if (!db || kind == RowChange::Insert)
        return;
    // The buffer is per thread and is reused across calls, so the image is appended in one step
    // instead of cell by cell.
    thread_local std::string row;
    row.clear();
    const int count = sqlite3_preupdate_count(db);
    sqlite3_value *value = nullptr;
    for (int i = 0; i < count; ++i) {
        // A column whose old value cannot be read is written as NULL, so later cells keep their
        // column positions.
        if (sqlite3_preupdate_old(db, i, &value) == SQLITE_OK)
            appendCell(row, value);
        else
            row.push_back(char(SQLITE_NULL));
    }
    image.append(row.data(), qsizetype(row.size()));
}

void Database::setRowObserver(RowObserver observer)
{
    m_rowHook.observer = std::move(observer);
    // Clearing the cached table name makes the next event set its table text afresh.
    m_rowHook.lastTable.clear();
    m_rowHook.event.table.clear();
    installRowObserver();
}

sqlite3_stmt *Database::rowSelect(const QString &table, qint64 rowid)
{
    if (!isConnected())
        return nullptr;
    // The query text is rebuilt only when the table changes.
    if (m_rowSelectTable != table || m_rowSelect.isEmpty()) {
        m_rowSelectTable = table;
        m_rowSelect = QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteIdentifier(table));
    }
    sqlite3_stmt *stmt = m_conn->cached(m_rowSelect);
    if (stmt)
        sqlite3_bind_int64(stmt, 1, rowid);
    return stmt;
}

bool Database::rowImage(const QString &table, qint64 rowid, QByteArray &image)
{
    image.clear();
    sqlite3_stmt *stmt = rowSelect(table, rowid);
    if (!stmt)
        return false;
    // Only one step is taken, since a rowid picks at most one row.
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        thread_local std::string row;
        row.clear();
        const int count = sqlite3_column_count(stmt);
        for (int i = 0; i < count; ++i)
            appendCell(row, sqlite3_column_value(stmt, i));
        image = QByteArray(row.data(), qsizetype(row.size()));
    }
    // The statement is reset so that the next call can bind and step it again.
    sqlite3_reset(stmt);
    return found;
}

bool RowCells::holdsImage(int column, QByteArrayView image) const
{
    const char *p = image.data(), *end = p + image.size();
    const int count = sqlite3_column_count(m_stmt);
    // Columns from the given one to the last are compared with successive cells. For example, a
    // "select rowid, *" statement starts at column 1. The result is true only if every cell
    // matches and the image has no cells left over.
    for (; column < count; ++column) {
        if (p >= end || !sameCell(nextCell(p, end), sqlite3_column_value(m_stmt, column)))
            return false;
    }
    return p == end;
}

void Database::installRowObserver()
{
    if (!isConnected())
        return;
    // A null observer removes the hook.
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
        // For example, 1200 rowids are read in batches of 500, 500 and 200.
        const int count = qMin(kBatch, int(rowids.size()) - first);
        // With count 3, this gives "?,?,?".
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
        // The statement is reset and its bindings cleared even after a failure, before
        // afterReadFailure runs.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            afterReadFailure();
            return false;
        }
    }
    return true;
}

} // namespace platform
