#include "platform/Database.h"

#include "platform/DatabaseInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {
// Binds the values to the statement's parameters in order: numbers as numbers, byte arrays as
// blobs, everything else as text. Gives SQLITE_RANGE when the counts differ.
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
        } else if (p.typeId() == QMetaType::QByteArray) {
            // an empty blob is a blob of no bytes, not a null
            const QByteArray v = p.toByteArray();
            rc = v.isEmpty() ? sqlite3_bind_zeroblob(stmt, i + 1, 0)
                             : sqlite3_bind_blob(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray v = p.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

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

bool Database::openFile(const QString &file, bool readOnly, Reading reading)
{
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
    // A scan runs on the one thread that opened it: its calls need no lock of the engine's own.
    const bool scan = readOnly && reading == Reading::Scan;
    const int rc = sqlite3_open_v2(path.constData(), &conn->db,
                                   (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                                       | (scan ? SQLITE_OPEN_NOMUTEX : 0),
                                   nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = conn->db ? QString::fromUtf8(sqlite3_errmsg(conn->db)) : QStringLiteral("cannot open");
        m_lastErrorCode = rc;
        return false;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
    char *err = nullptr;
    if (sqlite3_exec(conn->db, "PRAGMA cache_spill=OFF; select count(*) from sqlite_master;", nullptr, nullptr, &err)
        != SQLITE_OK) {
        m_lastError = err ? QString::fromUtf8(err) : QStringLiteral("not a database");
        m_lastErrorCode = sqlite3_extended_errcode(conn->db);
        sqlite3_free(err);
        return false;
    }
    // A scan maps the file rather than copying every page it reads into the cache. The engine
    // maps no more than the file holds and reads anything past it as usual.
    if (scan)
        sqlite3_exec(conn->db, ("PRAGMA mmap_size=" + QByteArray::number(info.size())).constData(), nullptr, nullptr,
                     nullptr);
    conn->owner = this;
    m_conn = conn;
    m_file = info.absoluteFilePath();
    installCaseRule();
    installRowObserver();
    return true;
}

// The engine's quick check: false (with the first problem in lastError) for a damaged file.
bool Database::quickCheck()
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_conn->db, "PRAGMA quick_check(5)", -1, &stmt, nullptr) != SQLITE_OK) {
        noteError();
        return false;
    }
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        problems << toQString(sqlite3_column_text(stmt, 0), sqlite3_column_bytes(stmt, 0));
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")})
        return true;
    if (rc == SQLITE_DONE) {
        m_lastError = problems.join(QStringLiteral("; "));
        m_lastErrorCode = SQLITE_CORRUPT;
    }
    return false;
}

bool Database::openChecked(const QString &file, bool readOnly, Reading reading)
{
    if (!openFile(file, readOnly, reading)) {
        if (m_lastErrorCode == SQLITE_READONLY_ROLLBACK) {
            // A program stopped in the middle of a save: its rollback journal is waiting beside
            // the file, and only a connection that may write can put the file back.
            m_problem = OpenProblem::Unfinished;
            m_lastError = QStringLiteral("a save was left unfinished by a program that stopped, and reading it "
                                         "needs the file put back first");
        } else if ((m_lastErrorCode & 0xff) == SQLITE_CORRUPT) {
            // A file cut short reads as damaged as soon as it is opened.
            m_problem = OpenProblem::Damaged;
        } else {
            m_problem = OpenProblem::Missing;
        }
        return false;
    }
    if (quickCheck())
        return true;
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    Close();
    m_lastError = error;
    m_lastErrorCode = code;
    m_problem = (code & 0xff) == SQLITE_NOTADB ? OpenProblem::Missing : OpenProblem::Damaged;
    return false;
}

bool Database::Connect(const QString &file)
{
    Close();
    m_lost = false;
    m_discarded = false;
    m_failures.clear();
    m_reported.clear();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_problem = OpenProblem::None;
    if (!openChecked(file, false))
        return false;
    // The engine falls back to reading when the file cannot be written; its rollback journal
    // (and the pending-changes journal) need a folder that can be written to.
    const QString folder = QFileInfo(m_file).absolutePath();
    if (sqlite3_db_readonly(m_conn->db, "main") == 1) {
        m_problem = OpenProblem::ReadOnly;
        m_lastError = QStringLiteral("the file cannot be written");
        m_lastErrorCode = SQLITE_READONLY;
        return true;
    }
    if (!QFileInfo(folder).isWritable()) {
        m_problem = OpenProblem::ReadOnly;
        m_lastError = QStringLiteral("its folder cannot be written");
        m_lastErrorCode = SQLITE_READONLY;
        return true;
    }
    if (!begin()) {
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        Close();
        m_lastError = error;
        m_lastErrorCode = code;
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            m_problem = OpenProblem::InUse;
        } else if (primary == SQLITE_READONLY) {
            // a read-only mount or the like: open again for reading
            if (openFile(file, true))
                m_problem = OpenProblem::ReadOnly;
            else
                m_problem = OpenProblem::Missing;
            return m_problem == OpenProblem::ReadOnly;
        } else {
            m_problem = OpenProblem::Missing;
        }
        return false;
    }
    lookForJournal();
    return true;
}

bool Database::ConnectReadOnly(const QString &file, Reading reading)
{
    Close();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_problem = OpenProblem::None;
    if (!openChecked(file, true, reading))
        return false;
    m_problem = OpenProblem::ReadOnly;
    return true;
}

bool Database::isConnected() const
{
    return m_conn && m_conn->db;
}

// Begins the next transaction with the write lock taken at once, so that a second editor is
// refused at its start rather than at its first write; readers go on reading.
bool Database::begin()
{
    if (!isConnected())
        return false;
    if (!sqlite3_get_autocommit(m_conn->db))
        return true;
    if (sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteError();
        return false;
    }
    ++m_transactions;
    return true;
}

void Database::noteError()
{
    if (!isConnected())
        return;
    m_lastErrorCode = sqlite3_extended_errcode(m_conn->db);
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_conn->db));
}

QString Database::failureKey(const QString &sql, const QVariantList &params, int valueCount)
{
    QString key = sql;
    for (int i = valueCount; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        // The kind of value is part of it: NULL, a number and a text never read alike.
        key += QLatin1Char('\x1f') + (p.isNull() ? QStringLiteral("N") : QString::number(p.typeId()) + QLatin1Char(':'))
               + p.toString();
    }
    return key;
}

void Database::noteFailedWrite(const QString &sql, const QString &key)
{
    QString shown = sql.simplified();
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("...");
    m_failures.append({key, shown + QStringLiteral(" (") + m_lastError + QLatin1Char(')')});
}

void Database::forgetFailures(const QString &key)
{
    if (!key.isEmpty())
        m_failures.removeIf([&key](const FailedWrite &f) { return f.key == key; });
}

sqlite3_stmt *Database::prepare(const QString &sql)
{
    if (!isConnected())
        return nullptr;
    const auto known = m_conn->cache.constFind(sql);
    if (known != m_conn->cache.constEnd())
        return *known;
    const char *tail = nullptr;
    sqlite3_stmt *stmt = m_conn->cached(sql, &tail);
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

bool Database::SQLExecute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt) {
        noteFailedWrite(sql, failureKey(sql, params, 0));
        return false;
    }
    return runStatement(sql, stmt, params);
}

bool Database::SQLWrite(const QString &sql, const QVariantList &values, const QVariantList &where, int expectRows)
{
    const QVariantList params = values + where;
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt) {
        noteFailedWrite(sql, failureKey(sql, params, int(values.size())));
        return false;
    }
    return write(sql, stmt, params, expectRows, false, int(values.size()));
}

bool Database::runStatement(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params)
{
    // Transaction control belongs to Commit alone.
    static const QRegularExpression control(QStringLiteral("^\\s*(begin|commit|end|rollback|savepoint|release)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (control.match(sql).hasMatch()) {
        m_lastError = "transaction statements are not allowed";
        m_lastErrorCode = SQLITE_MISUSE;
        noteFailedWrite(sql);
        return false;
    }
    if (sqlite3_stmt_readonly(stmt)) {
        // A select (or a reading pragma) given as a statement: it writes nothing.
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
        return rc == SQLITE_DONE;
    }
    return write(sql, stmt, params, -1, false);
}

bool Database::write(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params, int expectRows, bool replaying,
                     int valueCount)
{
    // Worked out only when needed: on a failure, or on a success while failures are kept.
    const auto key = [&] { return failureKey(sql, params, valueCount); };
    if (!replaying) {
        if (m_problem == OpenProblem::ReadOnly) {
            m_lastError = QStringLiteral("the world can only be read");
            m_lastErrorCode = SQLITE_READONLY;
            noteFailedWrite(sql, key());
            return false;
        }
        // Changes from an earlier run not restored before this write are given up.
        if (!m_recovered.isEmpty())
            DiscardRecoverable();
        // After the engine abandoned the transaction, nothing is written on top of an incomplete
        // state: the pending writes are restored first, or this one is refused.
        if (m_lost && !restoreAfterRollback()) {
            m_lastError = QStringLiteral("the changes since the last save could not be restored (") + m_lastError
                          + QLatin1Char(')');
            noteFailedWrite(sql, key());
            return false;
        }
        // Never write outside a transaction: each statement would be committed on its own.
        if (sqlite3_get_autocommit(m_conn->db) && !begin()) {
            noteFailedWrite(sql, key());
            return false;
        }
    }
    if (!bind(stmt, params)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!replaying)
            noteFailedWrite(sql, key());
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        noteError();
    const int changed = sqlite3_changes(m_conn->db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    bool ok = rc == SQLITE_DONE;
    if (ok && expectRows >= 0 && changed != expectRows) {
        ok = false;
        m_lastError = changed == 0 ? QStringLiteral("the row was changed or removed since it was read")
                                   : QStringLiteral("more than one row would change");
        m_lastErrorCode = SQLITE_CONSTRAINT;
    }
    if (!ok) {
        if (replaying)
            return false;
        noteFailedWrite(sql, key());
        // The engine may have abandoned the whole transaction (a full disk, an I/O error, a
        // statement's ROLLBACK clause): then the pending writes are put back at once.
        afterReadFailure();
        return false;
    }
    if (!replaying && m_opDepth > 0) {
        m_opEntries.append({sql, params, expectRows});
    } else if (!replaying && m_journaling) {
        m_entries.append({sql, params, expectRows});
        journalAppend(sql, params, expectRows);
    }
    // The same change made again, now stored: an earlier failure of it is not missing.
    if (!replaying && !m_failures.isEmpty())
        forgetFailures(key());
    // A changed table changes what "select *" means: statements and shapes kept from before
    // are dropped. Row updates (expectRows >= 0) never change a table.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (expectRows < 0 && ddl.match(sql).hasMatch())
        m_conn->forget();
    return true;
}

// ---- operations ------------------------------------------------------------------------------

namespace {
const char kSavepoint[] = "SAVEPOINT wendrel_operation";
const char kRelease[] = "RELEASE wendrel_operation";
const char kRollbackTo[] = "ROLLBACK TO wendrel_operation";

// Runs the savepoint or its release, kept prepared: every operation runs both.
int runKept(Connection &conn, const char *sql)
{
    sqlite3_stmt *stmt = conn.cached(QLatin1String(sql));
    if (!stmt)
        return sqlite3_errcode(conn.db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(conn.db);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
} // namespace

bool Database::beginOperation()
{
    if (m_opDepth > 0) {
        ++m_opDepth;
        return true;
    }
    if (!isConnected())
        return false;
    if (m_problem == OpenProblem::ReadOnly) {
        m_lastError = QStringLiteral("the world can only be read");
        m_lastErrorCode = SQLITE_READONLY;
        return false;
    }
    if (!m_recovered.isEmpty())
        DiscardRecoverable();
    if (m_lost && !restoreAfterRollback())
        return false;
    if (sqlite3_get_autocommit(m_conn->db) && !begin())
        return false;
    if (runKept(*m_conn, kSavepoint) != SQLITE_OK) {
        noteError();
        return false;
    }
    m_opDepth = 1;
    m_opEntries.clear();
    m_opTransaction = m_transactions;
    m_opFailures = int(m_failures.size());
    return true;
}

bool Database::endOperation(bool keep)
{
    if (m_opDepth == 0)
        return false;
    if (--m_opDepth > 0)
        return true;
    // A transaction begun since the savepoint (the engine abandoned the one it was in, and the
    // writes before the operation were put back) holds none of the operation's writes.
    const bool intact = isConnected() && m_opTransaction == m_transactions && !sqlite3_get_autocommit(m_conn->db);
    QVector<PendingWrite> writes = std::exchange(m_opEntries, {});
    if (keep && intact) {
        if (runKept(*m_conn, kRelease) == SQLITE_OK) {
            if (m_journaling && !writes.isEmpty()) {
                QByteArray records = writes.size() > 1 ? encodeOperationMark(int(writes.size())) : QByteArray();
                for (const PendingWrite &w : std::as_const(writes))
                    records += encodeWrite(w.sql, w.params, w.expectRows);
                m_entries += writes;
                journalAppendRecords(records);
            }
            return true;
        }
        noteError();
    }
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    // The operation is taken back whole and its caller says so: its failed writes are not
    // missing changes for the next save to report.
    if (m_failures.size() > m_opFailures)
        m_failures.resize(m_opFailures);
    if (intact) {
        sqlite3_exec(m_conn->db, kRollbackTo, nullptr, nullptr, nullptr);
        sqlite3_exec(m_conn->db, kRelease, nullptr, nullptr, nullptr);
    } else if (isConnected())
        restoreAfterRollback(); // back to the writes before the operation, whatever came since
    if (keep) {
        m_lastError = error;
        m_lastErrorCode = code;
    }
    return false;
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
    const QString sql = names.isEmpty() ? "insert into " + quoteIdentifier(table) + " default values"
                                        : "insert into " + quoteIdentifier(table) + " (" + names.join(',')
                                              + ") values (" + marks.join(',') + ")";
    return SQLExecute(sql, params);
}

Database::CommitResult Database::Commit()
{
    if (!isConnected())
        return CommitResult::NotConnected;
    if (m_problem == OpenProblem::ReadOnly)
        return CommitResult::ReadOnly;
    // Nothing is committed on top of a transaction the engine abandoned: its writes come back
    // first, or the commit waits until they can.
    if (m_lost && !restoreAfterRollback())
        return CommitResult::Failed;
    if (sqlite3_get_autocommit(m_conn->db) && !begin())
        return CommitResult::Failed;
    if (sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        const bool discarded = m_discarded;
        m_discarded = false;
        m_entries.clear();
        // A journal from an earlier run that was neither restored nor given up stays.
        if (m_recovered.isEmpty())
            journalClose(true);
        m_reported.clear();
        for (int i = 0; i < m_failures.size() && i < 50; ++i)
            m_reported << m_failures.at(i).shown;
        const int failures = int(m_failures.size());
        m_failures.clear();
        begin();
        if (discarded)
            return CommitResult::RolledBack;
        return failures > 0 ? CommitResult::Incomplete : CommitResult::Ok;
    }
    noteError();
    if (!sqlite3_get_autocommit(m_conn->db)) {
        // Still in the transaction (a reader kept the file busy): nothing was written and the
        // changes remain pending.
        return CommitResult::Failed;
    }
    // The engine gave the transaction up (a full disk): the journal puts the writes back, so
    // that they are still pending and a later commit can store them.
    restoreKeepingError();
    if (m_discarded) {
        m_discarded = false;
        m_failures.clear();
        return CommitResult::RolledBack;
    }
    return CommitResult::Failed;
}

void Database::Close()
{
    journalClose(false);
    if (m_conn) {
        m_conn->owner = nullptr;
        m_conn->close();
    }
    m_conn.reset();
    m_file.clear();
    m_entries.clear();
    m_recovered.clear();
    m_opEntries.clear();
    m_opDepth = 0;
    m_lost = false;
}

} // namespace platform
