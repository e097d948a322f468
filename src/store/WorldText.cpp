/*
 * Turns a world database into its JSON text form. read walks the schema's tables, selects every
 * column ordered by name without case then rowid (or by rowid alone where order is content), and
 * packs each row into a Record, one byte buffer of typed cells. tableText walks each Record with
 * forEach and writes one member per line, splitting text with line breaks into arrays. readWorld,
 * exportWorld and dumpWorld chain openForReading, read and tableText, and export writes each table
 * through a QSaveFile.
 */
#include "store/WorldText.h"

#include "platform/Database.h"
#include "store/WorldReferences.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace WorldText {

namespace {

const QString kName = QStringLiteral("Name");

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: every text of a world passes here when it is read.
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    // The mask holds the top bit of each of the 8 bytes, so any nonzero result means some byte is
    // 0x80 or above. For 13 bytes, one word is tested and then 5 single bytes.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p) {
        if (*p & 0x80)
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
    // Start of the run of ordinary bytes not yet copied; each run goes out in one append.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Quotes, backslashes and bytes below 0x20 are escaped; everything else, including UTF-8
        // bytes of 0x80 and above and 0x7f, passes through unchanged.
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

void putText(QByteArray &out, QByteArrayView bytes, bool script, const QByteArray &indent)
{
    // Scripts store their breaks as a backslash and n, while other text holds real line feeds.
    const QByteArrayView separator = script ? QByteArrayLiteral("\\n") : QByteArrayLiteral("\n");
    if (!bytes.contains(separator)) {
        putString(out, bytes);
        return;
    }
    // One line of the array per line of the text, so that a changed line is one changed line.
    out += "[\n";
    qsizetype from = 0;
    // For the script a\nb the array is "a" then "b", each on its own line indented two past the
    // member. A trailing break yields a final "" element, so the text reads back whole.
    while (true) {
        const qsizetype at = bytes.indexOf(separator, from);
        out += indent;
        out += "  ";
        putString(out, bytes.sliced(from, (at < 0 ? bytes.size() : at) - from));
        if (at < 0)
            break;
        out += ",\n";
        from = at + separator.size();
    }
    out += '\n';
    out += indent;
    out += ']';
}

void putCell(QByteArray &out, Record::Type type, QByteArrayView bytes, bool script, const QByteArray &indent)
{
    switch (type) {
    case Record::Integer: {
        qint64 n;
        std::memcpy(&n, bytes.data(), 8);
        out += QByteArray::number(n);
        return;
    }
    case Record::Real: {
        double d;
        std::memcpy(&d, bytes.data(), 8);
        // Infinities have no JSON number form, so they are written as objects.
        if (std::isinf(d)) {
            out += d > 0 ? "{\"real\": \"inf\"}" : "{\"real\": \"-inf\"}";
            return;
        }
        // The shortest text that reads back as the same double, always with a fraction or an
        // exponent so that it reads back as a real.
        QByteArray n = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        // For example, 3.0 prints as "3" and becomes "3.0", while "1e+20" already holds an
        // exponent and is kept.
        if (!n.contains('.') && !n.contains('e'))
            n += ".0";
        out += n;
        return;
    }
    case Record::Blob:
        out += "{\"blob\": \"";
        out += bytes.toByteArray().toHex();
        out += "\"}";
        return;
    case Record::Text:
        putText(out, bytes, script, indent);
        return;
    // Null and Missing cells are both written as null.
    default:
        out += "null";
    }
}

// Whether the bytes are UTF-8: the text form writes text as it is, so text that is not cannot
// be written.
bool isUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int follow;
        unsigned int code;
        // The lead byte gives the number of continuation bytes and the high bits of the code
        // point; a stray continuation byte or a byte from 0xf8 up is rejected.
        if ((c & 0xe0) == 0xc0) {
            follow = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            follow = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The follow bytes must fit before end, e.g. a two-byte lead as the last byte has end - p
        // equal to 1 and is refused.
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // The smallest code point each length may encode rejects overlong forms, e.g. C0 80
        // decodes to 0, below 0x80.
        static const unsigned int least[] = {0, 0x80, 0x800, 0x10000};
        // Code points past 0x10ffff and the surrogates D800 to DFFF are not valid UTF-8.
        if (code < least[follow] || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;
        p += follow + 1;
    }
    return true;
}

bool isSettingsOrder(const QString &table, int nameColumn)
{
    // Tables without a Name column and Alignments keep rowid order, since their row order is their
    // content.
    return nameColumn < 0 || table.compare(QLatin1String("Alignments"), Qt::CaseInsensitive) == 0;
}

} // namespace

const Table *Contents::table(const QString &name) const
{
    // A linear case-insensitive scan; null when no table has the name.
    for (const Table &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

void Record::addInteger(qint64 value)
{
    // A type byte, then the 8 raw bytes with no length, as next expects for fixed-size cells.
    m_data += char(Integer);
    m_data.append(reinterpret_cast<const char *>(&value), 8);
}

void Record::addReal(double value)
{
    m_data += char(Real);
    m_data.append(reinterpret_cast<const char *>(&value), 8);
}

void Record::addBytes(Type type, QByteArrayView bytes)
{
    // One growth of the buffer per cell: records are read by the hundred thousand.
    const qsizetype at = m_data.size();
    // Grows by doubling with 64 bytes to spare. With capacity 100, a size of 90 and a 20-byte
    // cell, 115 is needed, so 200 is reserved.
    if (m_data.capacity() < at + 5 + bytes.size())
        m_data.reserve(std::max(2 * m_data.capacity(), at + 5 + bytes.size() + 64));
    m_data.resize(at + 5 + bytes.size());
    char *p = m_data.data() + at;
    *p = char(type);
    // A 4-byte length between the type and the bytes, read back by next with memcpy.
    const quint32 length = quint32(bytes.size());
    std::memcpy(p + 1, &length, 4);
    if (!bytes.isEmpty())
        std::memcpy(p + 5, bytes.data(), size_t(bytes.size()));
}

// Two passes: sizes first, then one copy into a buffer of exactly that size, laid out as addBytes
// and next expect.
Record Record::fromCells(const Cell *cells, qsizetype count)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const Type type = cells[i].type;
        // An integer takes 1 + 8 bytes and the text "abc" takes 1 + 4 + 3. A Null cell takes one
        // byte, as its bytes are empty.
        size += 1 + (type == Text || type == Blob ? 4 : 0) + cells[i].bytes.size();
    }
    Record record;
    // Left uninitialized because the second pass writes every byte.
    record.m_data = QByteArray(size, Qt::Uninitialized);
    char *p = record.m_data.data();
    for (qsizetype i = 0; i < count; ++i) {
        const Cell &cell = cells[i];
        *p++ = char(cell.type);
        if (cell.type == Text || cell.type == Blob) {
            const quint32 length = quint32(cell.bytes.size());
            std::memcpy(p, &length, 4);
            p += 4;
        }
        if (!cell.bytes.isEmpty())
            std::memcpy(p, cell.bytes.data(), size_t(cell.bytes.size()));
        p += cell.bytes.size();
    }
    return record;
}

QByteArrayView Record::cell(int column, Type *type) const
{
    const char *p = m_data.constData(), *end = p + m_data.size();
    QByteArrayView bytes;
    // Walks from the first cell each time, so reaching a column costs every cell before it.
    for (int c = 0; p < end; ++c) {
        p = next(p, type, &bytes);
        if (c == column)
            return bytes;
    }
    *type = Missing;
    return QByteArrayView();
}

namespace {

QVariant cellValue(Record::Type type, QByteArrayView bytes)
{
    switch (type) {
    case Record::Integer: {
        qint64 n;
        std::memcpy(&n, bytes.data(), 8);
        return QVariant(n);
    }
    case Record::Real: {
        double d;
        std::memcpy(&d, bytes.data(), 8);
        return QVariant(d);
    }
    case Record::Text:
        return QVariant(QString::fromUtf8(bytes));
    case Record::Blob:
        return QVariant(bytes.toByteArray());
    case Record::Missing:
        return QVariant::fromValue(nullptr);
    default:
        return QVariant();
    }
}

} // namespace

QVariant Record::value(int column) const
{
    QVariant out;
    int c = 0;
    // Every cell is visited even after the match. A column past the last cell leaves out as an
    // invalid QVariant, not the nullptr form of a Missing cell.
    forEach([&](Type type, QByteArrayView bytes) {
        if (c++ == column)
            out = cellValue(type, bytes);
    });
    return out;
}

QVariantList Record::values() const
{
    QVariantList out;
    forEach([&](Type type, QByteArrayView bytes) { out << cellValue(type, bytes); });
    return out;
}

QString worldFile(const QString &path)
{
    // Anything that is not a directory is returned unchanged, existing or not.
    return QFileInfo(path).isDir() ? QDir(path).filePath(QStringLiteral("Database.wkdb")) : path;
}

bool openForReading(const QString &path, platform::Database &db, QString *error)
{
    const QString file = worldFile(path);
    // Checked first so a folder without a world gets its own message instead of a database error.
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("%1 is not a world: it holds no Database.wkdb").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Read through once (the quick check, then every row) and closed.
    if (!db.ConnectReadOnly(file, platform::Database::Reading::Scan)) {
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
        // Both rules must hold: the column is a script section and the table is among the script
        // tables.
        if (section.column.compare(column, Qt::CaseInsensitive) == 0)
            return WorldReferences::scriptTables().contains(table, Qt::CaseInsensitive);
    }
    return false;
}

bool read(platform::Database &db, Contents *contents, QString *error, bool sorted)
{
    // Cleared first, so a failure leaves contents holding the tables read before it.
    contents->tables.clear();
    QStringList names;
    auto schema = db.TableSchema();
    for (; !schema->isEOF(); schema->MoveNext())
        names << schema->value(QStringLiteral("TableName"));
    // The schema set is closed before the per-table selects run.
    schema->Close();
    for (const QString &name : std::as_const(names)) {
        Table table;
        table.name = name;
        table.columns = db.columns(name);
        for (int i = 0; i < table.columns.size(); ++i) {
            // If two columns match Name in different case, the last one wins.
            if (table.columns[i].compare(kName, Qt::CaseInsensitive) == 0)
                table.nameColumn = i;
        }
        table.ordered = isSettingsOrder(name, table.nameColumn);
        QStringList quoted;
        for (const QString &c : std::as_const(table.columns))
            quoted << platform::Database::quoteIdentifier(c);
        QString sql = QStringLiteral("select ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                      + platform::Database::quoteIdentifier(name) + QStringLiteral(" order by ");
        // Only taken when not ordered, which means a Name column exists, so nameColumn is a valid
        // index. The query ends "order by <Name> collate nocase, rowid", or just "order by rowid".
        if (!table.ordered && sorted)
            sql += quoted[table.nameColumn] + QStringLiteral(" collate nocase, ");
        sql += QStringLiteral("rowid");
        const int count = int(table.columns.size());
        QString bad;
        // The cells of a row are gathered first (the engine's bytes stay valid until the next
        // row), then the record is made at once.
        std::vector<Record::Cell> row(size_t(count), Record::Cell{Record::Null, {}});
        // An 8-byte slot per column gives integer and real cells bytes to point at until fromCells
        // copies them.
        std::vector<char> numbers(size_t(count) * 8);
        const bool ok = db.ReadRows(sql, [&](const platform::RowCells &cells) {
            for (int c = 0; c < count; ++c) {
                Record::Cell &cell = row[size_t(c)];
                char *number = numbers.data() + 8 * c;
                switch (cells.type(c)) {
                case platform::RowCells::Type::Integer: {
                    const qint64 n = cells.integer(c);
                    std::memcpy(number, &n, 8);
                    cell = {Record::Integer, QByteArrayView(number, 8)};
                    break;
                }
                case platform::RowCells::Type::Real: {
                    const double d = cells.real(c);
                    std::memcpy(number, &d, 8);
                    cell = {Record::Real, QByteArrayView(number, 8)};
                    break;
                }
                case platform::RowCells::Type::Blob:
                    cell = {Record::Blob, cells.blob(c)};
                    break;
                case platform::RowCells::Type::Text: {
                    const QByteArrayView bytes = cells.utf8(c);
                    // isAscii is the fast path; only the first bad cell is reported, and reading
                    // goes on to the table's end.
                    if (!isAscii(bytes) && !isUtf8(bytes) && bad.isEmpty())
                        bad = QStringLiteral("the column %1 of a record of %2 holds text that is not UTF-8 and "
                                             "cannot be written as text")
                                  .arg(table.columns[c], name);
                    cell = {Record::Text, bytes};
                    break;
                }
                default:
                    cell = {Record::Null, {}};
                }
            }
            // fromCells copies every cell's bytes, so the engine may reuse its buffers for the
            // next row.
            table.rows.append(Record::fromCells(row.data(), count));
        });
        // The half-read table is not added to contents.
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
    // Each column's key, six-space indent, quoted name and ": " is built once instead of once per
    // record.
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
        // The first record has no leading comma.
        out += r == 0 ? "\n    {\n" : ",\n    {\n";
        int c = 0;
        const int count = int(keys.size());
        table.rows[r].forEach([&](Record::Type type, QByteArrayView bytes) {
            out += keys[c];
            putCell(out, type, bytes, script[c], indent);
            // c counts cells, so the last cell of a record ends without a comma.
            out += ++c < count ? ",\n" : "\n";
        });
        out += "    }";
    }
    // An empty table comes out as "records": [] closed on the same line.
    out += table.rows.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool readWorld(const QString &path, Contents *contents, QString *error, bool sorted)
{
    // db is local to this call, so the world is not held open after it.
    platform::Database db;
    return openForReading(path, db, error) && read(db, contents, error, sorted);
}

bool exportWorld(const QString &path, const QString &folder, QString *error)
{
    Contents contents;
    if (!readWorld(path, &contents, error))
        return false;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    for (const Table &table : std::as_const(contents.tables)) {
        // Each file is replaced whole or not at all.
        QSaveFile file(QDir(folder).filePath(fileName(table.name)));
        // An uncommitted QSaveFile leaves the old file in place. Tables written before a failure
        // keep their new files.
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
    Contents contents;
    if (!readWorld(path, &contents, error))
        return false;
    // Cleared only once the read has succeeded, so a failed read leaves text unchanged.
    text->clear();
    for (const Table &table : std::as_const(contents.tables))
        *text += tableText(table);
    return true;
}

} // namespace WorldText
