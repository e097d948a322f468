#include "platform/RecordSet.h"

#include "platform/DatabaseInternal.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform {

QString DatabaseField::StringValue() const
{
    if (!m_set || m_column < 0)
        return QString();
    if (m_set->m_editing && m_set->m_pending.contains(m_column))
        return m_set->m_pending.value(m_column);
    return m_set->value(m_column);
}

void DatabaseField::setStringValue(const QString &value)
{
    if (m_set && m_column >= 0 && m_set->m_editing)
        m_set->m_pending.insert(m_column, value);
}

void RecordShape::add(const QString &name, const QString &origin)
{
    const QString key = name.toLower();
    if (!index.contains(key))
        index.insert(key, int(names.size()));
    names << name;
    origins << origin;
}

RecordSet::RecordSet()
{
    static const auto empty = std::make_shared<const RecordShape>();
    m_shape = empty;
}

RecordSet::~RecordSet() = default;

void RecordSet::MoveNext()
{
    if (m_row < m_rows.size())
        ++m_row;
    m_editing = false;
    m_pending.clear();
}

int RecordSet::columnIndex(const QString &name) const
{
    return m_shape->index.value(name.toLower(), -1);
}

DatabaseField RecordSet::Field(const QString &name)
{
    return DatabaseField(this, columnIndex(name));
}

QString RecordSet::value(const QString &name) const
{
    return value(columnIndex(name));
}

QString RecordSet::value(int column) const
{
    if (isEOF() || column < 0 || column >= m_shape->names.size())
        return QString();
    return m_rows[m_row].value(column);
}

bool RecordSet::Update()
{
    if (!m_editing)
        return false;
    m_editing = false;
    auto conn = m_connection.lock();
    if (!conn || !conn->db || !conn->owner || isEOF())
        return false;
    if (m_pending.isEmpty())
        return true;

    // Write only the assigned columns of the current row, addressed by its rowid and by the
    // name it was read with: a row deleted since, whose rowid a new record took, is never
    // overwritten. Exactly one row must change.
    QStringList sets;
    QVariantList params;
    QList<int> cols = m_pending.keys();
    std::sort(cols.begin(), cols.end());
    for (int c : cols) {
        const QString origin = m_shape->origins.value(c);
        if (origin.isEmpty())
            continue; // an expression, not a column of the table
        sets << Database::quoteIdentifier(origin) + "=?";
        params << m_pending.value(c);
    }
    if (sets.isEmpty())
        return true;
    QString sql = "update " + Database::quoteIdentifier(m_shape->table) + " set " + sets.join(',') + " where rowid=?";
    params << m_rowids[m_row];
    for (int c = 0; c < m_shape->origins.size(); ++c) {
        if (m_shape->origins[c].compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
            sql += " and coalesce(" + Database::quoteIdentifier(m_shape->origins[c]) + ",'')=?";
            params << m_rows[m_row].value(c);
            break;
        }
    }

    Database *db = conn->owner;
    sqlite3_stmt *stmt = db->prepare(sql);
    if (!stmt) {
        db->noteFailedWrite(sql, Database::failureKey(sql, params, int(sets.size())));
        return false;
    }
    // The values come first; the rowid and the name that follow name the row written.
    if (!db->write(sql, stmt, params, 1, false, int(sets.size())))
        return false;
    for (int c : cols)
        m_rows[m_row][c] = m_pending.value(c);
    m_pending.clear();
    return true;
}

void RecordSet::Close()
{
    m_rows.clear();
    m_rowids.clear();
    m_row = 0;
    m_editing = false;
    m_pending.clear();
    m_connection.reset();
}

QByteArrayView RowCells::utf8(int column) const
{
    const unsigned char *text = sqlite3_column_text(m_stmt, column);
    return text ? QByteArrayView(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, column))
                : QByteArrayView();
}

QString RowCells::text(int column) const
{
    return toQString(sqlite3_column_text(m_stmt, column), sqlite3_column_bytes(m_stmt, column));
}

RowCells::Type RowCells::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 RowCells::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double RowCells::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView RowCells::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    return data ? QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column))
                : QByteArrayView();
}

bool Database::ReadRows(const QString &sql, const std::function<void(const RowCells &)> &visit)
{
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt)
        return false;
    const RowCells row(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        afterReadFailure();
    return rc == SQLITE_DONE;
}

std::unique_ptr<RecordSet> Database::SQLSelect(const QString &sql, const QVariantList &params)
{
    return runSelect(sql, params);
}

std::unique_ptr<RecordSet> Database::runSelect(const QString &sql, const QVariantList &params)
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    if (!isConnected()) {
        m_lastError = "not connected";
        m_lastErrorCode = SQLITE_MISUSE;
        return set;
    }
    set->m_connection = m_conn;

    // A statement seen before runs in the form found for it then, with its column shape.
    sqlite3_stmt *stmt = nullptr;
    bool withRowid = false;
    std::shared_ptr<const RecordShape> shape;
    auto known = m_conn->selects.constFind(sql);
    if (known != m_conn->selects.constEnd()) {
        stmt = prepare(known->text);
        withRowid = known->withRowid;
        shape = known->shape;
        // the table may have changed since (a column added): work the shape out again
        if (stmt && sqlite3_column_count(stmt) != shape->names.size() + (withRowid ? 1 : 0))
            stmt = nullptr;
        if (!stmt) {
            m_conn->selects.remove(sql);
            withRowid = false;
        }
    }
    if (!stmt) {
        QString text = sql;
        stmt = prepareWithRowid(sql, &text);
        withRowid = stmt != nullptr;
        if (!stmt)
            stmt = prepare(sql);
        if (!stmt)
            return set;
        auto made = std::make_shared<RecordShape>();
        const int first = withRowid ? 1 : 0;
        for (int c = first; c < sqlite3_column_count(stmt); ++c) {
            const char *origin = sqlite3_column_origin_name(stmt, c);
            made->add(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                      withRowid && origin ? QString::fromUtf8(origin) : QString());
        }
        if (withRowid)
            made->table = QString::fromUtf8(sqlite3_column_table_name(stmt, 0));
        shape = made;
        if (m_conn->selects.size() >= 4 * kStatementCacheSize)
            m_conn->selects.clear();
        m_conn->selects.insert(sql, {text, withRowid, shape});
    }
    set->m_shape = shape;
    if (!bind(stmt, params)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return set;
    }

    const int first = withRowid ? 1 : 0;
    const int n = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        row.reserve(n - first);
        for (int c = first; c < n; ++c)
            row << toQString(sqlite3_column_text(stmt, c), sqlite3_column_bytes(stmt, c));
        set->m_rows.append(row);
        if (withRowid)
            set->m_rowids.append(sqlite3_column_int64(stmt, 0));
    }
    if (rc != SQLITE_DONE) {
        noteError();
        set->m_rows.clear();
        set->m_rowids.clear();
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        afterReadFailure();
    return set;
}

std::unique_ptr<RecordSet> Database::TableSchema()
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    static const auto shape = [] {
        auto s = std::make_shared<RecordShape>();
        s->add("TableName", QString());
        return s;
    }();
    set->m_shape = shape;
    auto rs = SQLSelect("select name from sqlite_master where type='table' and name not like 'sqlite\\_%' "
                        "escape '\\' order by rowid");
    for (; !rs->isEOF(); rs->MoveNext())
        set->m_rows.append({rs->value(0)});
    return set;
}

std::unique_ptr<RecordSet> Database::FieldSchema(const QString &table)
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    static const auto shape = [] {
        auto s = std::make_shared<RecordShape>();
        s->add("ColumnName", QString());
        s->add("FieldType", QString());
        return s;
    }();
    set->m_shape = shape;
    auto rs = SQLSelect("select name, type from pragma_table_info(?) order by cid", {table});
    for (; !rs->isEOF(); rs->MoveNext())
        set->m_rows.append({rs->value(0), rs->value(1)});
    return set;
}

// ---- row editing through a record set ---------------------------------------------------------
//
// A select of one table is run asking for the rowid too, so that Edit/Update write exactly the
// row that was read.

namespace {
const char kRowidColumn[] = "__wendrel_rowid__";
} // namespace

// The select as given, asking for the rowid too (in *text), prepared; null when the select has no
// single rowid, with the error as it was before.
sqlite3_stmt *Database::prepareWithRowid(const QString &sql, QString *text)
{
    sqlite3_stmt *stmt = nullptr;
    // Ask for the rowid too, so that Edit/Update can address exactly the current row.
    // Selects that have no single rowid (joins, compounds, views, distinct) fail to prepare
    // this way and run as written; their rows cannot be edited.
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(?!distinct\\b|all\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (m.hasMatch()) {
        const QString rewritten = sql.left(m.capturedEnd()) + "rowid as " + kRowidColumn + ", "
                                  + sql.mid(m.capturedEnd());
        const QString savedError = m_lastError;
        const int savedCode = m_lastErrorCode;
        stmt = prepare(rewritten);
        // Editable only when every column comes straight from the rowid's table (not an
        // aggregate or an expression).
        bool plain = stmt && sqlite3_column_table_name(stmt, 0);
        for (int c = 1; plain && c < sqlite3_column_count(stmt); ++c) {
            const char *table = sqlite3_column_table_name(stmt, c);
            plain = table && sqlite3_column_origin_name(stmt, c)
                    && qstricmp(table, sqlite3_column_table_name(stmt, 0)) == 0;
        }
        if (plain) {
            *text = rewritten;
        } else {
            stmt = nullptr;
            m_lastError = savedError;
            m_lastErrorCode = savedCode;
        }
    }
    return stmt;
}

bool RecordSet::Edit()
{
    if (isEOF() || m_shape->table.isEmpty() || m_rowids.size() != m_rows.size() || m_connection.expired())
        return false;
    m_editing = true;
    m_pending.clear();
    return true;
}

} // namespace platform
