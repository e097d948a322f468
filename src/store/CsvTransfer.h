#pragma once

// A world table to and from comma-separated values (store/CsvTable.h).
//
// Export writes a header of the table's columns in schema order and one row per record, the
// records sorted by name under the world's case rule (rowid breaks ties); a NULL is written
// as an empty field. Import first makes a preview: the file read whole and the plan of what it
// would add and change and which rows it refuses (store/RecordImport.h); the world's
// importRecords then writes exactly that, when the preview shows nothing refused.

#include "store/RecordImport.h"

#include <QByteArray>
#include <QString>

namespace platform {
class Database;
}

namespace CsvTransfer {

struct Preview
{
    QString table;
    // Why the file cannot be imported at all (it cannot be read, it is not well formed, the
    // table cannot take it), with the line where there is one; "" otherwise. It does not name
    // the file.
    QString error;
    store::ImportRows rows;
    store::ImportPlan plan;

    bool writable() const { return error.isEmpty() && plan.writable(); }
    bool hasWrites() const { return !plan.added.isEmpty() || !plan.changed.isEmpty(); }
};

// The preview of importing the CSV text into table.
Preview preview(platform::Database &db, const QString &table, const QByteArray &csv);
// The same for a file; a file that cannot be read, or is larger than the importer takes, is
// the preview's error.
Preview previewFile(platform::Database &db, const QString &table, const QString &file);

// The preview as lines of text: counts, the names of the new and changed records, and every
// refused row with its line and reason.
QString previewText(const Preview &preview);
// The one-line count of what the preview would write ("2 new records, 3 changed, 7 unchanged").
QString summary(const Preview &preview);

// The table as CSV text; false with the reason in *error when the table cannot be read.
bool exportTable(platform::Database &db, const QString &table, QByteArray *csv, QString *error);
// Writes the table's CSV text to file, replacing it whole or not at all.
bool exportTableToFile(platform::Database &db, const QString &table, const QString &file, QString *error);

} // namespace CsvTransfer
