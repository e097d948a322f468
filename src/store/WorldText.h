#pragma once

// The world as text: one JSON file per table ("Races.json"), written so that version control
// shows a changed field as one changed line, and read back into a new world.
//
// A file holds {"table": NAME, "records": [...]}; each record is an object with one member per
// column, in schema order, one member per line. Records are sorted by name under the world's
// case rule, rowid breaking ties; the tables whose row order is their content (the settings
// without a Name column, and the alignments, listed in their order) keep their rowid order.
//
// A value keeps its bytes and its storage type:
//   text      a string, or, when it holds line breaks, an array of its lines (a tag script's
//             lines are broken at the "\n" escape the scripts store, other text at line feeds)
//   integer   a number without a fraction or exponent
//   real      a number with a fraction or exponent; {"real": "inf"} or "-inf" for the infinities
//   blob      {"blob": HEX}
//   NULL      null
// Reading refuses anything else: unknown tables and columns, a malformed file, a name holding
// "|" or given twice (under the case rule), each with its file and line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstring>

namespace platform {
class Database;
}

namespace WorldText {

// One record's cells, packed in one buffer in column order: each cell's type, then an integer's
// or a real's 8 bytes, or a text's (UTF-8) or a blob's length and bytes. Two records with the
// same cells are equal byte for byte.
class Record
{
public:
    enum Type : char { Null, Integer, Real, Text, Blob, Missing }; // Missing: left out of a record read from text

    void addNull() { m_data += char(Null); }
    void addMissing() { m_data += char(Missing); }
    void addInteger(qint64 value);
    void addReal(double value);
    void addText(QByteArrayView utf8) { addBytes(Text, utf8); }
    void addBlob(QByteArrayView bytes) { addBytes(Blob, bytes); }

    // A record made from all its cells at once, in one allocation: records are read by the
    // hundred thousand. An integer's or real's bytes are its 8 bytes in memory order.
    struct Cell
    {
        Type type;
        QByteArrayView bytes;
    };
    static Record fromCells(const Cell *cells, qsizetype count);

    // Hands each cell to visit(type, bytes) in column order; an integer's or real's bytes are its
    // 8 bytes in memory order.
    template<class Visit>
    void forEach(Visit visit) const
    {
        const char *p = m_data.constData(), *end = p + m_data.size();
        Type type;
        QByteArrayView bytes;
        while (p < end) {
            p = next(p, &type, &bytes);
            visit(type, bytes);
        }
    }
    // One cell's type and bytes, as forEach hands them; Missing and no bytes past the last cell.
    QByteArrayView cell(int column, Type *type) const;
    // A cell as a QVariant of the type the engine stores: null, qint64, double, QString or
    // QByteArray (a blob); a missing cell is a QVariant holding nullptr.
    QVariant value(int column) const;
    QVariantList values() const;
    bool operator==(const Record &other) const { return m_data == other.m_data; }
    bool operator!=(const Record &other) const { return m_data != other.m_data; }

private:
    // The cell at p: its type and bytes; gives where the next cell starts.
    static const char *next(const char *p, Type *type, QByteArrayView *bytes)
    {
        *type = Type(*p++);
        qsizetype n = 0;
        if (*type == Integer || *type == Real) {
            n = 8;
        } else if (*type == Text || *type == Blob) {
            quint32 length;
            std::memcpy(&length, p, 4);
            p += 4;
            n = length;
        }
        *bytes = QByteArrayView(p, n);
        return p + n;
    }
    void addBytes(Type type, QByteArrayView bytes);
    QByteArray m_data;
};

// One table of a world in text-form order.
struct Table
{
    QString name;
    QStringList columns;        // schema order
    int nameColumn = -1;        // the Name column, -1 for a table of settings
    bool ordered = false;       // the row order is content: rowid order, not sorted by name
    QVector<Record> rows;       // text-form order
    QVector<int> lines;         // read from text: the line each record starts on
};

struct Contents
{
    QVector<Table> tables; // schema order
    const Table *table(const QString &name) const;
};

// The world file of a path: the Database.wkdb of a world folder, or the path itself.
QString worldFile(const QString &path);
// Opens a world file for reading only: no lock, no journal, nothing written beside it.
bool openForReading(const QString &path, platform::Database &db, QString *error);

// Every table of an open world, in text-form order, or with sorted false in rowid order (for
// a comparison, which matches records by name and needs no order). False with the reason (a
// text that is not UTF-8 cannot be written as text).
bool read(platform::Database &db, Contents *contents, QString *error, bool sorted = true);
// openForReading and read of the world at path (folder or file), closed again before it returns.
bool readWorld(const QString &path, Contents *contents, QString *error, bool sorted = true);

// The file holding a table's text.
QString fileName(const QString &table);
// The text of a table.
QByteArray tableText(const Table &table);
// Whether the table's column holds tag scripts, whose lines are broken at the "\n" escape.
bool isScriptColumn(const QString &table, const QString &column);

// Reads one table's text, checking it against the table's columns (schema order); file names
// the file in messages. False with "FILE:LINE: reason".
bool parseTable(const QByteArray &text, const QString &file, const QString &tableName, const QStringList &columns,
                Table *table, QString *error);

// Writes the world at path (folder or file) into folder, one file per table, replacing the
// files of an earlier export. False with the reason.
bool exportWorld(const QString &path, const QString &folder, QString *error);
// The text form of the world at path as one text: every table's text in schema order.
bool dumpWorld(const QString &path, QByteArray *text, QString *error);

// Builds the new world folder newWorld from the text form in folder, on a copy of the template
// world (emptied), whose tables and columns the text must name. Refuses a newWorld that exists
// and is not an empty folder; on any failure nothing is left behind. False with the reason.
bool importWorld(const QString &folder, const QString &newWorld, const QString &templateFile, QString *error);

} // namespace WorldText
