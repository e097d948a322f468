/*
 * Turns CSV text or a file into an import preview, and a world table into CSV text or a file. On
 * import, previewFile checks the path, size and read, then hands the bytes to preview. preview
 * parses them with CsvTable::read and, only after a clean parse, copies the header, rows, start
 * lines and header line into the preview and asks store::planImport for the plan, whose error
 * becomes the preview's. summary and previewText only read a finished preview. On export,
 * exportTable builds the whole text in memory and exportTableToFile writes it in one step.
 */
#include "store/CsvTransfer.h"

#include "platform/Database.h"
#include "store/CsvTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace CsvTransfer {

namespace {

// Larger files are refused before they are read: a table of the world is far smaller.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

// The count, a space, then one word or the other: plural(1, "new record", "new records") gives "1
// new record", and a count of 0 takes the plural word.
QString plural(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace

Preview preview(platform::Database &db, const QString &table, const QByteArray &csv)
{
    Preview p;
    p.table = table;
    // A failed parse returns with rows and plan left default, so the preview carries only the
    // parse error with its line.
    const CsvTable::Read read = CsvTable::read(csv);
    if (!read.ok()) {
        p.error = read.error;
        return p;
    }
    p.rows.columns = read.header;
    p.rows.rows = read.rows;
    p.rows.lines = read.lines;
    p.rows.headerLine = read.headerLine;
    // Reached only after a clean parse, so p.error ends up holding either the parse error or the
    // plan's error, never both.
    p.plan = store::planImport(db, table, p.rows);
    p.error = p.plan.error;
    return p;
}

Preview previewFile(platform::Database &db, const QString &table, const QString &file)
{
    Preview p;
    p.table = table;
    QFile f(file);
    // A folder is reported as such before any attempt to open it.
    if (QFileInfo(file).isDir()) {
        p.error = QStringLiteral("The file is a folder.");
        return p;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        p.error = QStringLiteral("The file could not be read: %1").arg(f.errorString());
        return p;
    }
    // The limit is checked after open and before readAll, so a file over 256 MB is never read into
    // memory; the message gives the limit as 256.
    if (f.size() > kMaxFileBytes) {
        p.error = QStringLiteral("The file is larger than %1 MB, more than a table of a world holds.")
                      .arg(kMaxFileBytes / (1024 * 1024));
        return p;
    }
    const QByteArray bytes = f.readAll();
    // The returned bytes alone do not show a failed read, so the device's error state decides
    // whether they are used.
    if (f.error() != QFileDevice::NoError) {
        p.error = QStringLiteral("The file could not be read: %1").arg(f.errorString());
        return p;
    }
    return preview(db, table, bytes);
}

// Counts of 2, 3, 7 and 0 give "2 new records, 3 changed, 7 unchanged, 0 refused rows"; all four
// parts appear even when a count is zero.
QString summary(const Preview &p)
{
    return plural(p.plan.added.size(), "new record", "new records") + QStringLiteral(", ")
           + plural(p.plan.changed.size(), "changed", "changed") + QStringLiteral(", ")
           + plural(p.plan.unchanged, "unchanged", "unchanged") + QStringLiteral(", ")
           + plural(p.plan.refused.size(), "refused row", "refused rows");
}

QString previewText(const Preview &p)
{
    // A preview with an error shows only that error, without the table name or any counts.
    if (!p.error.isEmpty())
        return p.error + QLatin1Char('\n');
    QString out = p.table + QStringLiteral(": ") + summary(p) + QLatin1Char('\n');
    if (!p.plan.added.isEmpty()) {
        out += QStringLiteral("New records (%1):\n").arg(p.plan.added.size());
        for (const store::ImportPlan::Write &w : p.plan.added)
            out += QStringLiteral("  ") + w.name + QLatin1Char('\n');
    }
    if (!p.plan.changed.isEmpty()) {
        out += QStringLiteral("Changed records (%1):\n").arg(p.plan.changed.size());
        // Each changed record is listed with the first member of each of its value pairs, for
        // example "  Dagger (Cost, Weight)".
        for (const store::ImportPlan::Write &w : p.plan.changed) {
            QStringList columns;
            for (const auto &v : w.values)
                columns << v.first;
            out += QStringLiteral("  ") + w.name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                   + QStringLiteral(")\n");
        }
    }
    if (!p.plan.refused.isEmpty()) {
        out += QStringLiteral("Refused rows (%1):\n").arg(p.plan.refused.size());
        for (const store::ImportPlan::Refusal &r : p.plan.refused)
            out += QStringLiteral("  line %1: %2\n").arg(r.line).arg(r.reason);
    }
    return out;
}

bool exportTable(platform::Database &db, const QString &table, QByteArray *csv, QString *error)
{
    // An empty column list is taken to mean the world has no such table.
    const QStringList columns = db.columns(table);
    if (columns.isEmpty()) {
        *error = QStringLiteral("The world has no table \"%1\".").arg(table);
        return false;
    }
    QStringList selected;
    bool hasName = false;
    // Every column is quoted for the select, and hasName notes a Name column in any letter case,
    // which picks the sort order below.
    for (const QString &c : columns) {
        selected << platform::Database::quoteIdentifier(c);
        hasName = hasName || c.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    }
    // The header row comes first and lists the columns in the order db.columns gives them.
    QByteArray out = CsvTable::record(columns);
    // With a Name column, rows sort by name under SQLite's NOCASE collation, with rowid breaking
    // ties; otherwise they sort by rowid alone.
    const QString sql = QStringLiteral("select ") + selected.join(QLatin1Char(',')) + QStringLiteral(" from ")
                        + platform::Database::quoteIdentifier(table)
                        + (hasName ? QStringLiteral(" order by Name collate nocase, rowid")
                                   : QStringLiteral(" order by rowid"));
    QStringList fields;
    // One list is reused and cleared for each row, and its fields are read by position, so each
    // record has exactly as many fields as the header.
    const bool ok = db.ReadRows(sql, [&](const platform::RowCells &cells) {
        fields.clear();
        for (int i = 0; i < columns.size(); ++i)
            fields << cells.text(i);
        out += CsvTable::record(fields);
    });
    // On failure *csv is left as it was, so a caller never receives a partial export.
    if (!ok) {
        *error = QStringLiteral("The records of %1 could not be read: %2").arg(table, db.lastError());
        return false;
    }
    *csv = out;
    return true;
}

bool exportTableToFile(platform::Database &db, const QString &table, const QString &file, QString *error)
{
    QByteArray csv;
    if (!exportTable(db, table, &csv, error))
        return false;
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old file untouched.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size() || !f.commit()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    return true;
}

} // namespace CsvTransfer
