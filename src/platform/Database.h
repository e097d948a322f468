#pragma once

// The world database: one SQLite file, one connection, one open transaction.
//
// A connection holds a transaction from Connect until Commit, after which the next one begins;
// nothing else commits, and Close without Commit discards. Uncommitted pages are kept in memory
// (cache_spill off) so that another program reading the world is never locked out, and a busy
// timeout lets a commit wait briefly for such a reader.
//
// Failed statements change nothing and report nothing to the user; the connection keeps the
// last error for callers that want it.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Database;
struct Connection;

// A row to insert: named columns with text values, in the order they were set.
class DatabaseRecord
{
public:
    void Column(const QString &name, const QString &value);
    const QVector<QPair<QString, QString>> &columns() const { return m_columns; }

private:
    QVector<QPair<QString, QString>> m_columns;
};

class RecordSet;

// The columns of a select, shared by every record set the same statement gives.
struct RecordShape
{
    QStringList names;         // result column names, as the select gives them
    QStringList origins;       // the table columns they come from ("" for expressions)
    QHash<QString, int> index; // lower-cased name -> column (the first of equal names)
    QString table;             // the one table every column comes from, or ""

    void add(const QString &name, const QString &origin);
};

// One column of the current row of a record set.
class DatabaseField
{
public:
    QString StringValue() const;
    // Assigns a new value; takes effect only between Edit and Update.
    void setStringValue(const QString &value);

private:
    friend class RecordSet;
    DatabaseField(RecordSet *set, int column) : m_set(set), m_column(column) {}
    RecordSet *m_set;
    int m_column;
};

// The rows of one select, read in full when the select runs. Rows come in the order the
// engine returns them; fields are found by column name without regard to letter case.
class RecordSet
{
public:
    ~RecordSet();

    bool isEOF() const { return m_row >= m_rows.size(); }
    void MoveNext();
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_shape->names.size()); }
    QString columnName(int i) const { return m_shape->names.value(i); }
    const QStringList &columnNames() const { return m_shape->names; }

    // The named column of the current row; with no current row or no such column it reads "".
    DatabaseField Field(const QString &name);
    QString value(const QString &name) const;
    QString value(int column) const;
    // A cell of any row, without moving the cursor; "" outside the rows or columns.
    QString valueAt(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size())
            return QString();
        return m_rows.at(row).value(column);
    }

    // Row update: Edit, assign fields, Update writes exactly the current row.
    bool Edit();
    bool Update();
    void Close();

private:
    friend class Database;
    friend class DatabaseField;
    RecordSet();

    int columnIndex(const QString &name) const;

    std::weak_ptr<Connection> m_connection;
    std::shared_ptr<const RecordShape> m_shape;
    QVector<QStringList> m_rows;
    QVector<qint64> m_rowids;            // rowid of each row, when the select has one table
    int m_row = 0;
    bool m_editing = false;
    QHash<int, QString> m_pending;       // column -> new value while editing
};

// One row of a streamed select (Database::ReadRows): the cells as the engine holds them, valid
// only while the visitor runs.
class RowCells
{
public:
    int count() const { return m_count; }
    // The cell's UTF-8 bytes (empty for NULL).
    QByteArrayView utf8(int column) const;
    QString text(int column) const;

private:
    friend class Database;
    RowCells(sqlite3_stmt *stmt, int count) : m_stmt(stmt), m_count(count) {}
    sqlite3_stmt *m_stmt;
    int m_count;
};

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing world file and begins the first transaction. A missing file or a file
    // that is not a database gives false and creates nothing.
    bool Connect(const QString &file);
    bool isConnected() const;
    QString file() const { return m_file; }

    std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {});
    bool SQLExecute(const QString &sql, const QVariantList &params = {});
    // Runs a select and hands each row to visit without keeping it: for reading whole tables
    // quickly. Gives false when the select fails (the rows seen until then were visited).
    bool ReadRows(const QString &sql, const std::function<void(const RowCells &)> &visit);
    bool InsertRecord(const QString &table, const DatabaseRecord &record);

    // One row per table, column "TableName".
    std::unique_ptr<RecordSet> TableSchema();
    // One row per column of the table, column "ColumnName" (schema order), and "FieldType".
    std::unique_ptr<RecordSet> FieldSchema(const QString &table);
    QStringList columns(const QString &table);
    bool hasTable(const QString &table);

    enum class CommitResult { Ok, Failed, RolledBack, NotConnected };
    // Makes every change since the last commit durable and begins the next transaction.
    // Failed: nothing was written and the changes are still pending (a reader held the file,
    // the disk is full); the caller may try again. RolledBack: the engine abandoned the
    // transaction by itself and the changes since the last commit are lost.
    CommitResult Commit();
    // Ends the connection; changes not committed are discarded.
    void Close();

    // True when the engine has rolled back the open transaction by itself since the last
    // commit (after an I/O error, a full disk, ...): pending changes are gone.
    bool transactionLost() const { return m_lost; }

    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }

    // Copies the whole database to another file through the engine (safe while open).
    bool BackupTo(const QString &file);

    static QString quoteIdentifier(const QString &name);

private:
    sqlite3_stmt *prepare(const QString &sql);
    std::unique_ptr<RecordSet> runSelect(const QString &sql, const QVariantList &params, bool *prepared);
    bool runStatement(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params);
    bool bind(sqlite3_stmt *stmt, const QVariantList &params);
    void noteError();
    void checkTransaction();
    void begin();

    std::shared_ptr<Connection> m_conn;
    QString m_file;
    QString m_lastError;
    int m_lastErrorCode = 0;
    bool m_lost = false;
    friend class RecordSet;
};

} // namespace platform
