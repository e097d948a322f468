#pragma once

// A fixture world in a file, and a dump of every row of a file, for the tests of the world's
// operations and of its history: the clean fixture world with settings rows, written into a
// world folder in a temporary directory, and every table's rows by rowid with their values and
// the types the engine stores them as, so that two states of the file compare row for row (or,
// in a world of many rows, a digest of each row).

#include "WorldFixture.h"
#include "platform/Database.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace worldfile {

// The clean fixture world, with settings rows, a third alignment and a deity whose ability
// minimums follow the abilities by name.
inline QString fixtureRows()
{
    return worldfixture::cleanWorld() + QStringLiteral(R"SQL(
INSERT INTO MiscData ("key", "value") VALUES ('version', '1');
INSERT INTO MiscData ("key", "value") VALUES ('abilityBonusLevel', '4');
INSERT INTO MiscData ("key", "value") VALUES ('abilityBonusValue', '1');
INSERT INTO Alignments (Name) VALUES ('Neutral');
UPDATE Deities SET abilityMinimums = '10,12,' WHERE Name = 'Sun';
)SQL");
}

// A world folder in a temporary directory: the world schema, the fixture rows and extra.
class Fixture
{
public:
    explicit Fixture(const QString &extra = QString())
    {
        QFile schema(QStringLiteral(WENDREL_SOURCE_DIR "/data/schema.sql"));
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("Worlds/Fixture"))
            || !schema.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("no fixture folder or schema");
            return;
        }
        const QByteArray sql = "BEGIN;\n" + schema.readAll() + fixtureRows().toUtf8() + extra.toUtf8() + "\nCOMMIT;";
        sqlite3 *db = nullptr;
        char *err = nullptr;
        m_ok = sqlite3_open(QFile::encodeName(file()).constData(), &db) == SQLITE_OK
               && sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK;
        if (!m_ok)
            m_error = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        sqlite3_close(db);
    }
    bool isValid() const { return m_ok; }
    QString error() const { return m_error; }
    QString file() const { return m_dir.path() + QStringLiteral("/Worlds/Fixture/Database.wkdb"); }
    QString journal() const { return platform::Database::journalFile(file()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};

// A value with the type the engine stores it as: "integer:3", "text:Elf", "null:" ...
inline QString typed(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("null:");
    case QMetaType::LongLong:
        return QStringLiteral("integer:") + QString::number(v.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("real:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QStringLiteral("text:") + v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("blob:") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return QStringLiteral("unexpected ") + QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
    }
}

inline QStringList typedRow(const QVariantList &values)
{
    QStringList out;
    for (const QVariant &v : values)
        out << typed(v);
    return out;
}

// Every table of the file: its columns, and every row by rowid with its typed values.
struct Dump
{
    QMap<QString, QStringList> columns;
    QMap<QString, QMap<qint64, QStringList>> rows;

    bool operator==(const Dump &o) const { return columns == o.columns && rows == o.rows; }
};

inline QDataStream &operator<<(QDataStream &s, const Dump &d)
{
    return s << d.columns << d.rows;
}
inline QDataStream &operator>>(QDataStream &s, Dump &d)
{
    return s >> d.columns >> d.rows;
}

// The world's tables, by name.
inline QStringList tableNames(platform::Database &db)
{
    QStringList tables;
    for (auto rs = db.SQLSelect(QStringLiteral("select name from sqlite_master where type='table' "
                                               "and substr(name, 1, 7) <> 'sqlite_' order by name"));
         !rs->isEOF(); rs->MoveNext())
        tables << rs->value(0);
    return tables;
}

// Read through the world's own connection, which holds the changes not yet saved.
inline Dump dump(platform::Database &db)
{
    Dump d;
    for (const QString &table : tableNames(db)) {
        const QStringList columns = db.columns(table);
        d.columns.insert(table, columns);
        QString sql = QStringLiteral("select rowid");
        for (const QString &column : columns) {
            const QString c = platform::Database::quoteIdentifier(column);
            sql += QStringLiteral(", typeof(%1) || ':' || case typeof(%1) when 'real' then printf('%.17g', %1) "
                                  "when 'blob' then hex(%1) when 'null' then '' else %1 end")
                       .arg(c);
        }
        QMap<qint64, QStringList> &rows = d.rows[table];
        for (auto rs = db.SQLSelect(sql + QStringLiteral(" from ") + platform::Database::quoteIdentifier(table));
             !rs->isEOF(); rs->MoveNext()) {
            QStringList row;
            for (int c = 1; c < rs->columnCount(); ++c)
                row << rs->value(c);
            rows.insert(rs->value(0).toLongLong(), row);
        }
    }
    return d;
}

// A dump of a world of many rows: each row is one cell, a digest of its values and their engine
// types, so that two states of the file compare row for row (changedRows) in little memory.
inline Dump digests(platform::Database &db)
{
    using Type = platform::RowCells::Type;
    Dump d;
    for (const QString &table : tableNames(db)) {
        const QStringList columns = db.columns(table);
        d.columns.insert(table, columns);
        QMap<qint64, QStringList> &rows = d.rows[table];
        QCryptographicHash hash(QCryptographicHash::Sha1);
        db.ReadRows("select rowid, * from " + platform::Database::quoteIdentifier(table),
                    [&](const platform::RowCells &row) {
                        hash.reset();
                        for (int c = 1; c <= columns.size(); ++c) {
                            // each value with its type and length, read as the type it is stored as
                            const Type type = row.type(c);
                            QByteArray bytes;
                            if (type == Type::Integer)
                                bytes = QByteArray::number(row.integer(c));
                            else if (type == Type::Real)
                                bytes = QByteArray::number(row.real(c), 'g', 17);
                            else if (type != Type::Null)
                                bytes = (type == Type::Blob ? row.blob(c) : row.utf8(c)).toByteArray();
                            hash.addData(QByteArray::number(int(type)) + ':' + QByteArray::number(bytes.size()) + ':');
                            hash.addData(bytes);
                        }
                        rows.insert(row.integer(0), {QString::fromLatin1(hash.result().toHex())});
                    });
    }
    return d;
}

// The rows that differ between two dumps, as "Table#rowid".
inline QStringList changedRows(const Dump &before, const Dump &after)
{
    QStringList keys;
    QStringList tables = before.rows.keys() + after.rows.keys();
    tables.removeDuplicates();
    for (const QString &table : std::as_const(tables)) {
        if (before.columns.value(table) != after.columns.value(table))
            keys << "the columns of " + table;
        const auto &a = before.rows.value(table);
        const auto &b = after.rows.value(table);
        QSet<qint64> rowids;
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            rowids.insert(it.key());
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            rowids.insert(it.key());
        for (qint64 rowid : rowids) {
            if (a.value(rowid) != b.value(rowid) || a.contains(rowid) != b.contains(rowid))
                keys << table + QLatin1Char('#') + QString::number(rowid);
        }
    }
    keys.sort();
    return keys;
}

// What differs, for reading: "+Table#rowid" added, "-Table#rowid" deleted, "Table#rowid:col,col"
// changed in those columns.
inline QStringList differences(const Dump &before, const Dump &after)
{
    QStringList out;
    for (const QString &key : changedRows(before, after)) {
        const QString table = key.section(QLatin1Char('#'), 0, 0);
        const qint64 rowid = key.section(QLatin1Char('#'), 1).toLongLong();
        const auto &a = before.rows.value(table);
        const auto &b = after.rows.value(table);
        if (!a.contains(rowid)) {
            out << QLatin1Char('+') + key;
        } else if (!b.contains(rowid)) {
            out << QLatin1Char('-') + key;
        } else {
            QStringList columns;
            for (int c = 0; c < after.columns.value(table).size(); ++c) {
                if (a.value(rowid).value(c) != b.value(rowid).value(c))
                    columns << after.columns.value(table).at(c);
            }
            out << key + QLatin1Char(':') + columns.join(QLatin1Char(','));
        }
    }
    return out;
}

inline QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace worldfile
