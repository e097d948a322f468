#pragma once

// The world database: one SQLite file, one connection, one open transaction.
//
// A connection holds a transaction from Connect until Commit, after which the next one begins;
// nothing else commits. The transaction holds the engine's write lock from the start (BEGIN
// IMMEDIATE), so only one editor at a time can hold a world for writing; readers such as the
// character generator keep reading the last committed state. Uncommitted pages are kept in
// memory (cache_spill off) so that such a reader is never locked out, and a busy timeout lets a
// commit wait briefly for it.
//
// Every write is also appended, with its bound values, to the world's pending-changes journal
// beside the database file ("Database.wkdb.pending"). The journal is deleted when a commit
// succeeds. It restores the pending writes when the engine abandons the transaction by itself
// (a full disk), and after a crash the next Connect finds it and offers its writes
// (hasRecoverableChanges, RestoreRecoverable, DiscardRecoverable). Close without Commit keeps
// the journal, as a crash would.
//
// Failed statements change nothing and report nothing to the user at the moment they fail; the
// connection remembers every failed write since the last commit and Commit reports them. A
// failed write that is later made again and succeeds (the same statement on the same row, after
// space was freed) is no longer counted as failed.
//
// Names compare by one rule: the connection's NOCASE collation and LIKE fold every letter's
// case (not only ASCII) and order accented letters beside their base letters.

#include "platform/RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One row the engine changed: its table, its rowid before and after (equal unless the rowid
// itself changed; 0 where the row did not exist), and every column's value before and after,
// with the type the engine stores (integer, real, text, blob or null). An insert has no values
// before, a delete none after.
// A row's values as one run of bytes: per cell its engine type, then for a number its eight
// bytes, for a text or a blob its length and bytes. Two cells of equal bytes hold equal values
// of one engine type (a text "1" is not the integer 1, -0.0 is not 0.0).
namespace RowImage {
QVariantList values(QByteArrayView image);
// The value of one column; an invalid value past the last.
QVariant value(QByteArrayView image, int column);
// The bytes of each cell.
QVector<QByteArrayView> cells(QByteArrayView image);
QVariant cellValue(QByteArrayView cell);
} // namespace RowImage

struct RowChange
{
    enum Kind { Insert, Update, Delete };
    Kind kind = Update;
    QString table;
    qint64 rowidBefore = 0;
    qint64 rowidAfter = 0;
    // The row's values before and after, in schema order with their engine types, as row images
    // (a change set of many rows stays small); empty where there is no row.
    QByteArray beforeImage;
    QByteArray afterImage;
    QVariantList before() const { return RowImage::values(beforeImage); }
    QVariantList after() const { return RowImage::values(afterImage); }
};

// A row the engine is about to change, as the observer hears of it: its table, its kind and
// rowids. Its values before the change are read on request (appendBefore, for an update or a
// delete), and only during the call: an observer that has seen the row already in the same
// operation need not read them again.
class RowEvent
{
public:
    RowChange::Kind kind = RowChange::Update;
    QString table;
    qint64 rowidBefore = 0;
    qint64 rowidAfter = 0;

    // Appends the row's values before the change to image as a row image (see RowImage):
    // plain bytes, so that holding every row an operation changes costs little more than
    // copying them.
    void appendBefore(QByteArray &image) const;

private:
    friend class Database;
    void *m_engine = nullptr;
};
using RowObserver = std::function<void(const RowEvent &)>;

class Database;
struct Connection;

// The case rule for names, as the connection's NOCASE collation applies it: negative, zero or
// positive as a sorts before, equal to or after b. Equal names are equal when case folded.
int nameOrder(const QString &a, const QString &b);

// A row to insert: named columns with text values, in the order they were set.
class DatabaseRecord
{
public:
    void Column(const QString &name, const QString &value);
    const QVector<QPair<QString, QString>> &columns() const { return m_columns; }

private:
    QVector<QPair<QString, QString>> m_columns;
};

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Why Connect failed, or why a connected world cannot be written.
    enum class OpenProblem {
        None,
        Missing,      // no such file, or not a database
        InUse,        // another program holds the world for writing
        Damaged,      // the file is damaged (the quick check found damage, the file was cut
                      // short, or it is not a file): never written
        Unfinished,   // opened for reading only while a save that a stopped program left
                      // unfinished waits to be rolled back (a hot rollback journal)
        ReadOnly,     // connected, but the file or its folder cannot be written
    };

    // Opens an existing world file, checks it (quick check), takes the write lock and begins
    // the first transaction. A missing file, a file that is not a database, a damaged world and
    // a world that another editor holds give false and change nothing. A world that cannot be
    // written connects for reading (isReadOnly).
    bool Connect(const QString &file);
    bool isConnected() const;
    QString file() const { return m_file; }
    OpenProblem openProblem() const { return m_problem; }
    bool isReadOnly() const { return m_problem == OpenProblem::ReadOnly; }

    // Opens a world file for reading only (no lock, no journal); false when it does not open or
    // fails the quick check, with the reason in lastError. Scan is for a reader that goes
    // through the whole file (the quick check, then every row) on the thread that opened it, and
    // closes it soon: the file is mapped into memory rather than copied page by page into the
    // engine's cache, and the connection takes no lock of its own on each call.
    enum class Reading { Cached, Scan };
    bool ConnectReadOnly(const QString &file, Reading reading = Reading::Cached);
    // Copies a world file that is not open through the engine's backup, after it passed the
    // quick check. A failed copy is removed. Gives false with the reason in *error.
    static bool CopyWorld(const QString &source, const QString &target, QString *error);

    // The pending-changes journal of a world file.
    static QString journalFile(const QString &databaseFile);
    // Pending writes from an earlier run found by Connect; they are not in the transaction until
    // RestoreRecoverable replays them. A write made before either call discards them.
    bool hasRecoverableChanges() const { return !m_recovered.isEmpty(); }
    int recoverableCount() const { return int(m_recovered.size()); }
    bool RestoreRecoverable();
    void DiscardRecoverable();
    // Journaling is on by default; off only for measuring what it costs.
    void setJournaling(bool on) { m_journaling = on; }
    // True when the journal beside the world holds every write since the last commit, so that
    // a Close without Commit keeps them for the next Connect. False after the journal could
    // not be written (a full disk) until it could be written again whole.
    bool journalComplete() const;

    // An operation: the writes between beginOperation and endOperation happen together or not
    // at all. They reach the pending-changes journal together when the operation is kept, so
    // that a restore after a crash brings back whole operations. endOperation(false) takes every
    // write of the operation back; so does a transaction the engine abandoned in its middle
    // (endOperation then gives false). Operations nest; the outermost decides.
    bool beginOperation();
    bool endOperation(bool keep);
    bool inOperation() const { return m_opDepth > 0; }
    // Hands every row change the engine makes on this connection to the observer, before the
    // change is made (it is still to be taken back by a failed operation); null stops it.
    void setRowObserver(RowObserver observer);
    // The row at rowid of table as the engine holds it now, as a row image of its values in
    // schema order; false when there is no such row or it cannot be read.
    bool rowImage(const QString &table, qint64 rowid, QByteArray &image);

    std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {});
    bool SQLExecute(const QString &sql, const QVariantList &params = {});
    // A write whose parameters are the values written, then those that name the rows written
    // (a later success of the same write on the same rows supersedes a failure of it); with
    // expectRows >= 0 exactly that many rows must change.
    bool SQLWrite(const QString &sql, const QVariantList &values, const QVariantList &where = {}, int expectRows = -1);
    // Runs a select and hands each row to visit without keeping it: for reading whole tables
    // quickly. Gives false when the select fails (the rows seen until then were visited).
    bool ReadRows(const QString &sql, const std::function<void(const RowCells &)> &visit);
    // Reads the rows of table at the given rowids and hands each row found to visit with its
    // rowid; the row's cell 0 is the rowid, and cell c + 1 the table's column c (schema order).
    // Rowids with no row are not visited. Gives false when the read failed.
    bool ReadRowsAt(const QString &table, const QVector<qint64> &rowids,
                    const std::function<void(qint64, const RowCells &)> &visit);
    bool InsertRecord(const QString &table, const DatabaseRecord &record);

    // One row per table, column "TableName".
    std::unique_ptr<RecordSet> TableSchema();
    // One row per column of the table, column "ColumnName" (schema order), and "FieldType".
    std::unique_ptr<RecordSet> FieldSchema(const QString &table);
    QStringList columns(const QString &table);
    bool hasTable(const QString &table);

    enum class CommitResult { Ok, Failed, RolledBack, NotConnected, Incomplete, ReadOnly };
    // Makes every change since the last commit durable and begins the next transaction.
    // Failed: nothing was written and the changes are still pending (a reader held the file,
    // the disk is full); the caller may try again. RolledBack: the engine abandoned the
    // transaction and not every pending change could be restored; what could be restored (a
    // consistent first part) was committed. Incomplete: committed, but some writes since the
    // last commit had failed (lastCommitFailures names them). ReadOnly: the world cannot be written.
    CommitResult Commit();
    // Ends the connection; changes not committed stay out of the world, and the journal keeps
    // them for the next Connect.
    void Close();

    // True when the engine rolled back the open transaction by itself and the pending writes
    // could not be restored yet: writes are refused until a restore (tried again by each write
    // and by Commit) succeeds.
    bool transactionLost() const { return m_lost; }
    // How many writes failed since the last commit (and were not made again since).
    int failedWriteCount() const { return int(m_failures.size()); }
    // The failed writes that the last Commit reported (Incomplete).
    QStringList lastCommitFailures() const { return m_reported; }

    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }

    // Copies the whole database to another file through the engine (safe while open).
    bool BackupTo(const QString &file);

    static QString quoteIdentifier(const QString &name);

private:
    sqlite3_stmt *prepare(const QString &sql);
    std::unique_ptr<RecordSet> runSelect(const QString &sql, const QVariantList &params);
    // The select asking for the rowid too, for Edit/Update (RecordSet.cpp).
    sqlite3_stmt *prepareWithRowid(const QString &sql, QString *text);
    bool runStatement(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params);
    // Runs one write (not journaled when replaying); expectRows >= 0 requires that many
    // changed rows. The first valueCount parameters are the values written; the others name
    // the rows written (see failureKey).
    bool write(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params, int expectRows, bool replaying,
               int valueCount = 0);
    bool bind(sqlite3_stmt *stmt, const QVariantList &params);
    void noteError();
    // What a write changes: the statement and the parameters that name its rows (all of them
    // unless the first valueCount are the values written). A later write with the same key that
    // succeeds makes the same change, so an earlier failure of it is no longer missing.
    static QString failureKey(const QString &sql, const QVariantList &params, int valueCount);
    void noteFailedWrite(const QString &sql, const QString &key = QString());
    void forgetFailures(const QString &key);
    bool begin();
    bool openFile(const QString &file, bool readOnly, Reading reading = Reading::Cached);
    // openFile and the quick check; sets m_problem when either fails.
    bool openChecked(const QString &file, bool readOnly, Reading reading = Reading::Cached);
    bool quickCheck();
    void installCaseRule();
    // The engine rolled the transaction back by itself: begin anew and replay the journal.
    bool restoreAfterRollback();
    // restoreAfterRollback, keeping the error that led to it.
    void restoreKeepingError();
    void afterReadFailure();
    // Rolls back what the open transaction holds, if anything, and begins a new one.
    bool restartTransaction();
    bool replayJournal();
    // Journal file handling.
    bool journalAppend(const QString &sql, const QVariantList &params, int expectRows);
    bool journalAppendRecords(const QByteArray &records);
    // Writes the journal anew from the pending writes (after an append failed).
    bool rewriteJournal();
    int openJournal(const QString &path);
    void journalClose(bool remove);
    quint32 changeCounter() const;
    void lookForJournal();

    std::shared_ptr<Connection> m_conn;
    QString m_file;
    QString m_lastError;
    int m_lastErrorCode = 0;
    bool m_lost = false;
    OpenProblem m_problem = OpenProblem::None;
    struct FailedWrite
    {
        QString key;   // failureKey of the write ("" for one that cannot be made again)
        QString shown; // the statement and the reason, as reported
    };
    QVector<FailedWrite> m_failures; // the failed writes since the last commit, in order
    bool m_journaling = true;
    int m_journalFd = -1;
    bool m_journalBroken = false;   // an append failed: the journal holds a first part only
    qint64 m_lastSync = 0;
    bool m_discarded = false;       // writes were lost without a journal to restore them
    QStringList m_reported;
    struct PendingWrite
    {
        QString sql;
        QVariantList params;
        int expectRows;
    };
    QVector<PendingWrite> m_entries;   // the writes since the last commit, in order
    QVector<PendingWrite> m_recovered; // found in the journal by Connect, not yet restored
    QVector<PendingWrite> m_opEntries; // the writes of the open operation, journaled at its end
    int m_opDepth = 0;
    int m_opFailures = 0;             // failed writes noted before the open operation began
    quint64 m_transactions = 0;       // how many transactions were begun
    quint64 m_opTransaction = 0;      // the transaction the open operation began in
    // The text of the select of one row by rowid (rowImage), for the table it was last made for.
    QString m_rowSelectTable, m_rowSelect;
    sqlite3_stmt *rowSelect(const QString &table, qint64 rowid);
    struct RowHook
    {
        RowObserver observer;
        QByteArray lastTable; // the table of the last event, as the engine names it
        RowEvent event;       // reused from one event to the next
    };
    RowHook m_rowHook;
    void installRowObserver();
    // The engine's pre-update hook: hands the event to the observer of the RowHook context.
    static void rowChanged(void *context, sqlite3 *db, int op, const char *schema, const char *table, long long before,
                           long long after);
    qint64 m_recoveredLength = 0;
    friend class RecordSet;
};

} // namespace platform
