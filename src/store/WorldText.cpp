#include "store/WorldText.h"

#include "platform/Database.h"
#include "store/WorldReferences.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace WorldText {

namespace {

const QString kName = QStringLiteral("Name");

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c & 0x80)
            return false;
    }
    return true;
}

// Appends the bytes as a JSON string: quotes, backslashes and control characters escaped,
// everything else (non-ASCII included) as it is.
void putString(QByteArray &out, QByteArrayView bytes)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    qsizetype plain = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(bytes.data() + plain, i - plain);
        plain = i + 1;
        out += '\\';
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(bytes.data() + plain, bytes.size() - plain);
    out += '"';
}

void putText(QByteArray &out, const QString &text, bool script, const QByteArray &indent)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray separator = script ? QByteArrayLiteral("\\n") : QByteArrayLiteral("\n");
    if (!bytes.contains(separator)) {
        putString(out, bytes);
        return;
    }
    // One line of the array per line of the text, so that a changed line is one changed line.
    out += "[\n";
    qsizetype from = 0;
    while (true) {
        const qsizetype at = bytes.indexOf(separator, from);
        out += indent;
        out += "  ";
        putString(out, QByteArrayView(bytes).sliced(from, (at < 0 ? bytes.size() : at) - from));
        if (at < 0)
            break;
        out += ",\n";
        from = at + separator.size();
    }
    out += '\n';
    out += indent;
    out += ']';
}

void putValue(QByteArray &out, const QVariant &value, bool script, const QByteArray &indent)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isinf(d)) {
            out += d > 0 ? "{\"real\": \"inf\"}" : "{\"real\": \"-inf\"}";
            return;
        }
        // The shortest text that reads back as the same double, always with a fraction or an
        // exponent so that it reads back as a real.
        QByteArray n = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        if (!n.contains('.') && !n.contains('e'))
            n += ".0";
        out += n;
        return;
    }
    case QMetaType::QByteArray:
        out += "{\"blob\": \"";
        out += value.toByteArray().toHex();
        out += "\"}";
        return;
    case QMetaType::QString:
        putText(out, value.toString(), script, indent);
        return;
    default:
        out += "null";
    }
}

bool isSettingsOrder(const QString &table, int nameColumn)
{
    return nameColumn < 0 || table.compare(QLatin1String("Alignments"), Qt::CaseInsensitive) == 0;
}

} // namespace

const Table *Contents::table(const QString &name) const
{
    for (const Table &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString worldFile(const QString &path)
{
    return QFileInfo(path).isDir() ? QDir(path).filePath(QStringLiteral("Database.wkdb")) : path;
}

bool openForReading(const QString &path, platform::Database &db, QString *error)
{
    const QString file = worldFile(path);
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("%1 is not a world: it holds no Database.wkdb").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!db.ConnectReadOnly(file)) {
        *error = QStringLiteral("the world database %1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(file), db.lastError());
        return false;
    }
    return true;
}

QString fileName(const QString &table)
{
    return table + QStringLiteral(".json");
}

bool isScriptColumn(const QString &table, const QString &column)
{
    for (const auto &section : WorldReferences::scriptSectionsOf(table)) {
        if (section.column.compare(column, Qt::CaseInsensitive) == 0)
            return WorldReferences::scriptTables().contains(table, Qt::CaseInsensitive);
    }
    return false;
}

bool read(platform::Database &db, Contents *contents, QString *error)
{
    contents->tables.clear();
    QStringList names;
    auto schema = db.TableSchema();
    for (; !schema->isEOF(); schema->MoveNext())
        names << schema->value(QStringLiteral("TableName"));
    schema->Close();
    for (const QString &name : std::as_const(names)) {
        Table table;
        table.name = name;
        table.columns = db.columns(name);
        for (int i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].compare(kName, Qt::CaseInsensitive) == 0)
                table.nameColumn = i;
        }
        table.ordered = isSettingsOrder(name, table.nameColumn);
        QStringList quoted;
        for (const QString &c : std::as_const(table.columns))
            quoted << platform::Database::quoteIdentifier(c);
        QString sql = QStringLiteral("select ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                      + platform::Database::quoteIdentifier(name) + QStringLiteral(" order by ");
        if (!table.ordered)
            sql += quoted[table.nameColumn] + QStringLiteral(" collate nocase, ");
        sql += QStringLiteral("rowid");
        const int count = int(table.columns.size());
        QString bad;
        const bool ok = db.ReadRows(sql, [&](const platform::RowCells &cells) {
            QVariantList row;
            row.reserve(count);
            for (int c = 0; c < count; ++c) {
                switch (cells.type(c)) {
                case platform::RowCells::Type::Integer:
                    row << QVariant(cells.integer(c));
                    break;
                case platform::RowCells::Type::Real:
                    row << QVariant(cells.real(c));
                    break;
                case platform::RowCells::Type::Blob:
                    row << QVariant(cells.blob(c).toByteArray());
                    break;
                case platform::RowCells::Type::Text: {
                    const QByteArrayView bytes = cells.utf8(c);
                    QString text = QString::fromUtf8(bytes);
                    if (!isAscii(bytes) && text.toUtf8() != bytes && bad.isEmpty())
                        bad = QStringLiteral("the column %1 of a record of %2 holds text that is not UTF-8 and "
                                             "cannot be written as text")
                                  .arg(table.columns[c], name);
                    row << QVariant(text);
                    break;
                }
                default:
                    row << QVariant();
                }
            }
            table.rows << row;
        });
        if (!ok) {
            *error = QStringLiteral("the table %1 could not be read: %2").arg(name, db.lastError());
            return false;
        }
        if (!bad.isEmpty()) {
            *error = bad;
            return false;
        }
        contents->tables << table;
    }
    return true;
}

QByteArray tableText(const Table &table)
{
    QVector<bool> script(table.columns.size());
    QVector<QByteArray> keys(table.columns.size());
    for (int c = 0; c < table.columns.size(); ++c) {
        script[c] = isScriptColumn(table.name, table.columns[c]);
        keys[c] = QByteArrayLiteral("      ");
        putString(keys[c], table.columns[c].toUtf8());
        keys[c] += ": ";
    }
    QByteArray out;
    out += "{\n  \"table\": ";
    putString(out, table.name.toUtf8());
    out += ",\n  \"records\": [";
    static const QByteArray indent = QByteArrayLiteral("      ");
    for (int r = 0; r < table.rows.size(); ++r) {
        out += r == 0 ? "\n    {\n" : ",\n    {\n";
        const QVariantList &row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            out += keys[c];
            putValue(out, row[c], script[c], indent);
            out += c + 1 < row.size() ? ",\n" : "\n";
        }
        out += "    }";
    }
    out += table.rows.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool exportWorld(const QString &path, const QString &folder, QString *error)
{
    platform::Database db;
    if (!openForReading(path, db, error))
        return false;
    Contents contents;
    const bool ok = read(db, &contents, error);
    db.Close();
    if (!ok)
        return false;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    for (const Table &table : std::as_const(contents.tables)) {
        // Each file is replaced whole or not at all.
        QSaveFile file(QDir(folder).filePath(fileName(table.name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(tableText(table)) < 0 || !file.commit()) {
            *error = QStringLiteral("%1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
            return false;
        }
    }
    return true;
}

bool dumpWorld(const QString &path, QByteArray *text, QString *error)
{
    platform::Database db;
    if (!openForReading(path, db, error))
        return false;
    Contents contents;
    const bool ok = read(db, &contents, error);
    db.Close();
    if (!ok)
        return false;
    text->clear();
    for (const Table &table : std::as_const(contents.tables))
        *text += tableText(table);
    return true;
}

} // namespace WorldText
