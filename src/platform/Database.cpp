#include "platform/Database.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace platform {

namespace {
const char kRowidColumn[] = "__wendrel_rowid__";
constexpr int kStatementCacheSize = 64;
constexpr int kBusyTimeoutMs = 2000;

QString toQString(const unsigned char *text, int bytes)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), bytes) : QString();
}

// Binds the values to the statement's parameters in order: numbers as numbers, everything
// else as text. Gives SQLITE_RANGE when the counts differ.
int bindValues(sqlite3_stmt *stmt, const QVariantList &params)
{
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        return SQLITE_RANGE;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params[i];
        int rc;
        if (p.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(stmt, i + 1, p.toLongLong());
        } else if (p.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i + 1, p.toDouble());
        } else {
            const QByteArray v = p.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Statements address rows by quoted names ("... where Name='Elf'"), so their text differs from
// call to call and each would be parsed anew. The quoted texts after the top-level WHERE are
// lifted out as bound parameters, so that the statement is parsed once and kept; the result is
// the same, since a bound text compares exactly as the quoted one. Gives false when there is
// nothing to lift.
bool liftWhereLiterals(const QString &sql, QString *out, QVariantList *params)
{
    const int n = sql.size();
    bool afterWhere = false;
    bool lifted = false;
    QString text;
    text.reserve(n);
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') && afterWhere) {
            QString value;
            int j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                value += sql.at(j);
            }
            if (j >= n)
                return false; // unterminated: leave the statement to fail as written
            *params << value;
            text += QLatin1Char('?');
            lifted = true;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = sql.indexOf(close, i + 1);
            while (j >= 0 && close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close)
                j = sql.indexOf(close, j + 2);
            if (j < 0)
                return false;
            text += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-'))
            return false; // comments: leave the statement as written
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*'))
            return false;
        if (!afterWhere && (c == QLatin1Char('w') || c == QLatin1Char('W')) && i + 5 <= n
            && sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0
            && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))
            && (i + 5 == n || !(sql.at(i + 5).isLetterOrNumber() || sql.at(i + 5) == QLatin1Char('_')))) {
            afterWhere = true;
        }
        text += c;
        ++i;
    }
    if (!lifted)
        return false;
    *out = text;
    return true;
}

} // namespace

// The open handle, shared with the record sets so that a record set outliving its connection
// (or a connection that has been replaced) can do no harm: it sees an empty handle.
struct Connection
{
    sqlite3 *db = nullptr;
    QHash<QString, sqlite3_stmt *> cache;
    QStringList cacheOrder;

    ~Connection() { close(); }

    // Prepared statements are kept by their text, so repeated statements are parsed once.
    // Gives null and leaves the engine's error in place when the text does not prepare.
    sqlite3_stmt *cached(const QString &sql, const char **tail = nullptr)
    {
        auto it = cache.find(sql);
        if (it != cache.end())
            return it.value();
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char *end = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), utf8.size(), SQLITE_PREPARE_PERSISTENT, &stmt, &end)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (tail) {
            // the caller checks for a second statement; keep the tail's text alive for it
            tailText = QByteArray(end ? end : "");
            *tail = tailText.constData();
        }
        if (!stmt)
            return nullptr;
        if (cache.size() >= kStatementCacheSize)
            sqlite3_finalize(cache.take(cacheOrder.takeFirst()));
        cache.insert(sql, stmt);
        cacheOrder.append(sql);
        return stmt;
    }
    QByteArray tailText;

    // How each select text was run: the text actually prepared (with the rowid asked for, or
    // as given) and its columns.
    struct KnownSelect
    {
        QString text;
        bool withRowid;
        std::shared_ptr<const RecordShape> shape;
    };
    QHash<QString, KnownSelect> selects;
    void forget()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
        cacheOrder.clear();
        selects.clear();
    }

    void close()
    {
        forget();
        if (db) {
            sqlite3_close_v2(db); // an open transaction is rolled back
            db = nullptr;
        }
    }
};

// ---------------------------------------------------------------------------------------------

void DatabaseRecord::Column(const QString &name, const QString &value)
{
    for (auto &c : m_columns) {
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) {
            c.second = value;
            return;
        }
    }
    m_columns.append({name, value});
}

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

bool RecordSet::Edit()
{
    if (isEOF() || m_shape->table.isEmpty() || m_rowids.size() != m_rows.size() || m_connection.expired())
        return false;
    m_editing = true;
    m_pending.clear();
    return true;
}

bool RecordSet::Update()
{
    if (!m_editing)
        return false;
    m_editing = false;
    auto conn = m_connection.lock();
    if (!conn || !conn->db || isEOF())
        return false;
    if (m_pending.isEmpty())
        return true;

    // Write only the assigned columns of the current row, addressed by its rowid.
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
    const QString sql = "update " + Database::quoteIdentifier(m_shape->table) + " set " + sets.join(',')
        + " where rowid=?";
    params << m_rowids[m_row];

    sqlite3_stmt *stmt = conn->cached(sql);
    if (!stmt)
        return false;
    if (bindValues(stmt, params) != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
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

// ---------------------------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    Close();
}

QString Database::quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

bool Database::Connect(const QString &file)
{
    Close();
    m_lost = false;
    m_lastError.clear();
    m_lastErrorCode = 0;
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile()) {
        m_lastError = "file does not exist";
        m_lastErrorCode = SQLITE_CANTOPEN;
        return false;
    }
    if (info.size() == 0) {
        // SQLite would take an empty file for an empty database; it is not a world.
        m_lastError = "file is not a database";
        m_lastErrorCode = SQLITE_NOTADB;
        return false;
    }
    auto conn = std::make_shared<Connection>();
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    const int rc = sqlite3_open_v2(path.constData(), &conn->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = conn->db ? QString::fromUtf8(sqlite3_errmsg(conn->db)) : QStringLiteral("cannot open");
        m_lastErrorCode = rc;
        return false;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
    char *err = nullptr;
    if (sqlite3_exec(conn->db, "PRAGMA cache_spill=OFF; select count(*) from sqlite_master;", nullptr,
                     nullptr, &err)
        != SQLITE_OK) {
        m_lastError = err ? QString::fromUtf8(err) : QStringLiteral("not a database");
        m_lastErrorCode = sqlite3_errcode(conn->db);
        sqlite3_free(err);
        return false;
    }
    m_conn = conn;
    m_file = info.absoluteFilePath();
    begin();
    if (sqlite3_get_autocommit(m_conn->db)) {
        noteError();
        Close();
        return false;
    }
    return true;
}

bool Database::isConnected() const
{
    return m_conn && m_conn->db;
}

void Database::begin()
{
    if (isConnected() && sqlite3_get_autocommit(m_conn->db))
        sqlite3_exec(m_conn->db, "BEGIN", nullptr, nullptr, nullptr);
}

void Database::noteError()
{
    if (!isConnected())
        return;
    m_lastErrorCode = sqlite3_extended_errcode(m_conn->db);
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_conn->db));
}

// After a failure the engine may have rolled the whole transaction back by itself; remember
// that the pending changes are gone, and begin a new transaction so that one is always open.
void Database::checkTransaction()
{
    if (isConnected() && sqlite3_get_autocommit(m_conn->db)) {
        m_lost = true;
        begin();
    }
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

bool Database::ReadRows(const QString &sql, const std::function<void(const RowCells &)> &visit)
{
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt)
        return false;
    const RowCells row(stmt, sqlite3_column_count(stmt));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        checkTransaction();
    return rc == SQLITE_DONE;
}

sqlite3_stmt *Database::prepare(const QString &sql)
{
    if (!isConnected())
        return nullptr;
    const bool known = m_conn->cache.contains(sql);
    const char *tail = nullptr;
    sqlite3_stmt *stmt = m_conn->cached(sql, known ? nullptr : &tail);
    if (known)
        return stmt;
    if (!stmt) {
        if (sqlite3_errcode(m_conn->db) != SQLITE_OK) {
            noteError();
        } else {
            m_lastError = "empty statement";
            m_lastErrorCode = SQLITE_MISUSE;
        }
        return nullptr;
    }
    // One statement per call: trailing statements are refused rather than silently ignored.
    QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    while (rest.startsWith(';'))
        rest = rest.mid(1).trimmed();
    if (!rest.isEmpty()) {
        sqlite3_finalize(m_conn->cache.take(sql));
        m_conn->cacheOrder.removeAll(sql);
        m_lastError = "only one statement may be given";
        m_lastErrorCode = SQLITE_MISUSE;
        return nullptr;
    }
    return stmt;
}

bool Database::bind(sqlite3_stmt *stmt, const QVariantList &params)
{
    const int rc = bindValues(stmt, params);
    if (rc == SQLITE_RANGE && sqlite3_bind_parameter_count(stmt) != params.size()) {
        m_lastError = "wrong number of parameters";
        m_lastErrorCode = SQLITE_RANGE;
        return false;
    }
    if (rc != SQLITE_OK) {
        noteError();
        return false;
    }
    return true;
}

std::unique_ptr<RecordSet> Database::SQLSelect(const QString &sql, const QVariantList &params)
{
    QString liftedSql;
    QVariantList lifted;
    if (params.isEmpty() && liftWhereLiterals(sql, &liftedSql, &lifted)) {
        bool prepared = false;
        auto set = runSelect(liftedSql, lifted, &prepared);
        if (prepared)
            return set;
    }
    return runSelect(sql, params, nullptr);
}

std::unique_ptr<RecordSet> Database::runSelect(const QString &sql, const QVariantList &params, bool *prepared)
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
                withRowid = true;
                text = rewritten;
            } else {
                stmt = nullptr;
                m_lastError = savedError;
                m_lastErrorCode = savedCode;
            }
        }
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
    if (prepared)
        *prepared = true;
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
        checkTransaction();
    return set;
}

bool Database::SQLExecute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    QString liftedSql;
    QVariantList lifted;
    if (params.isEmpty() && liftWhereLiterals(sql, &liftedSql, &lifted)) {
        const QString savedError = m_lastError;
        const int savedCode = m_lastErrorCode;
        stmt = prepare(liftedSql);
        if (stmt) {
            return runStatement(liftedSql, stmt, lifted);
        }
        m_lastError = savedError;
        m_lastErrorCode = savedCode;
    }
    stmt = prepare(sql);
    if (!stmt)
        return false;
    return runStatement(sql, stmt, params);
}

bool Database::runStatement(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params)
{
    // Transaction control belongs to Commit alone.
    static const QRegularExpression control(QStringLiteral("^\\s*(begin|commit|end|rollback|savepoint|release)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (control.match(sql).hasMatch()) {
        m_lastError = "transaction statements are not allowed";
        m_lastErrorCode = SQLITE_MISUSE;
        return false;
    }
    if (!bind(stmt, params)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        checkTransaction();
        return false;
    }
    // A changed table changes what "select *" means: statements and shapes kept from before
    // are dropped.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        m_conn->forget();
    return true;
}

QStringList Database::columns(const QString &table)
{
    QStringList names;
    auto rs = SQLSelect("select name from pragma_table_info(?) order by cid", {table});
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    return names;
}

bool Database::hasTable(const QString &table)
{
    auto rs = SQLSelect("select name from sqlite_master where type='table' and name=? collate nocase", {table});
    return !rs->isEOF();
}

bool Database::InsertRecord(const QString &table, const DatabaseRecord &record)
{
    // Columns the table does not have are left out, so a record is never lost for want of one.
    const QStringList existing = columns(table);
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const auto &c : record.columns()) {
        bool known = false;
        for (const QString &e : existing)
            known = known || e.compare(c.first, Qt::CaseInsensitive) == 0;
        if (!known)
            continue;
        names << quoteIdentifier(c.first);
        marks << "?";
        params << c.second;
    }
    if (existing.isEmpty()) {
        m_lastError = "no such table: " + table;
        m_lastErrorCode = SQLITE_ERROR;
        return false;
    }
    const QString sql = names.isEmpty()
        ? "insert into " + quoteIdentifier(table) + " default values"
        : "insert into " + quoteIdentifier(table) + " (" + names.join(',') + ") values (" + marks.join(',') + ")";
    return SQLExecute(sql, params);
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

Database::CommitResult Database::Commit()
{
    if (!isConnected())
        return CommitResult::NotConnected;
    if (sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        begin();
        const bool lost = m_lost;
        m_lost = false;
        return lost ? CommitResult::RolledBack : CommitResult::Ok;
    }
    noteError();
    if (sqlite3_get_autocommit(m_conn->db)) {
        // The engine gave up the transaction: the changes are gone.
        m_lost = false;
        begin();
        return CommitResult::RolledBack;
    }
    // Still in the transaction (a reader kept the file busy, the disk is full): nothing was
    // written and the changes remain pending.
    return CommitResult::Failed;
}

void Database::Close()
{
    if (m_conn)
        m_conn->close();
    m_conn.reset();
    m_file.clear();
}

bool Database::BackupTo(const QString &file)
{
    if (!isConnected())
        return false;
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(dest);
        return false;
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", m_conn->db, "main");
    bool ok = false;
    if (b) {
        ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
        sqlite3_backup_finish(b);
    }
    if (!ok) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(dest));
    }
    sqlite3_close(dest);
    return ok;
}

} // namespace platform
