#pragma once

// The rows of a select on the world database (see Database.h): a record set holds them in full,
// a RowCells visitor sees them one at a time as the engine gives them.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct sqlite3_stmt;

namespace platform {

class Database;
struct Connection;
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
    DatabaseField(RecordSet *set, int column)
        : m_set(set)
        , m_column(column)
    {
    }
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
    // The cell's UTF-8 bytes (empty for NULL).
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    // The type the engine stores the cell as, and its value read as that type; read type first,
    // since reading a cell as another type converts it in place.
    enum class Type { Integer, Real, Text, Blob, Null };
    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView blob(int column) const;
    // Whether the cells from column on hold the values of a row image, each with its type.
    bool holdsImage(int column, QByteArrayView image) const;

private:
    friend class Database;
    explicit RowCells(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    sqlite3_stmt *m_stmt;
};

} // namespace platform
