/*
 * Runs the --import-csv and --export-csv modes. run checks the argument shape, worldFile and
 * openProblem turn a world path into a connection or a message, and storedTable finds the table's
 * exact stored name. Export opens the world read-only and writes the table to a file. Import
 * always prints a preview of what the file would do, and writes only when --yes is given, the
 * world is writable, holds no recoverable changes and no row is refused; the write goes through
 * the world as one import and is saved at once. Failures are reported on err with the code Failed.
 */
#include "app/CsvCommand.h"

#include "platform/Database.h"
#include "store/CsvTransfer.h"
#include "store/World.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace CsvCommand {

namespace {

// Matched as whole arguments, so a value joined with '=' is not recognised.
const QString kImport = QStringLiteral("--import-csv");
const QString kExport = QStringLiteral("--export-csv");
const QString kYes = QStringLiteral("--yes");

void write(FILE *f, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
}

// err is flushed here because every caller returns Failed straight after.
int fail(FILE *err, const QString &message)
{
    write(err, QStringLiteral("wendrel-d20: ") + message + QLatin1Char('\n'));
    std::fflush(err);
    return Failed;
}

// What was printed must have reached its destination; a report that could not be written is
// a failure, not a result.
int finish(FILE *out, FILE *err, int code)
{
    // A failed flush, or a write error recorded on out, replaces the code with Failed.
    if (std::fflush(out) == 0 && !std::ferror(out))
        return code;
    return fail(err, QStringLiteral("the output could not be written: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

QString usage()
{
    return QStringLiteral("Usage: wendrel-d20 --import-csv WORLD TABLE FILE [--yes]\n"
                          "       wendrel-d20 --export-csv WORLD TABLE FILE\n");
}

// The database file of a world folder, or the path itself when it names a file; "" with the
// reason in *error when there is none.
QString worldFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // Unlike the world check, a Database.wkdb that is itself a folder is reported as a missing
    // database.
    const QString file = info.isDir() ? QDir(path).filePath(QStringLiteral("Database.wkdb")) : path;
    if (!QFileInfo(file).isFile()) {
        *error =
            QStringLiteral("%1 is not a world folder: it holds no Database.wkdb.").arg(QDir::toNativeSeparators(path));
        return QString();
    }
    return file;
}

QString openProblem(const platform::Database &db, const QString &file)
{
    const QString shown = QDir::toNativeSeparators(file);
    // Each open problem gets its own wording; fail adds the program prefix and the newline.
    switch (db.openProblem()) {
    case platform::Database::OpenProblem::InUse:
        return QStringLiteral("the world %1 is open in another editor. Close it there first.").arg(shown);
    case platform::Database::OpenProblem::Damaged:
        return QStringLiteral("the world database %1 is damaged: %2").arg(shown, db.lastError());
    case platform::Database::OpenProblem::Unfinished:
        return QStringLiteral("the world database %1 was left in the middle of a save by a program that stopped. Open "
                              "the world in Wendrel d20 once, which puts back what was last saved.")
            .arg(shown);
    default:
        return QStringLiteral("could not open the world database %1: %2").arg(shown, db.lastError());
    }
}

// The table as the world names it, matched without regard to case; "" when there is none.
QString storedTable(platform::Database &db, const QString &table)
{
    // lower() on both sides makes "spells" find a table stored as "Spells"; the stored spelling is
    // returned so later statements quote the exact name.
    auto rs = db.SQLSelect(QStringLiteral("select name from sqlite_master where type='table' and lower(name)=lower(?)"),
                           {table});
    // No matching row gives an empty string, which the callers take as no such table.
    return rs->isEOF() ? QString() : rs->value(0);
}

int exportCsv(const QString &path, const QString &table, const QString &file, FILE *out, FILE *err)
{
    QString error;
    const QString dbFile = worldFile(path, &error);
    if (dbFile.isEmpty())
        return fail(err, error);
    // Read only: a world open in the editor is exported as last saved.
    platform::Database db;
    if (!db.ConnectReadOnly(dbFile))
        return fail(err, openProblem(db, dbFile));
    const QString stored = storedTable(db, table);
    if (stored.isEmpty())
        return fail(err, QStringLiteral("the world has no table \"%1\".").arg(table));
    if (!CsvTransfer::exportTableToFile(db, stored, file, &error))
        return fail(err, error);
    // The count is read after the file is written, on the same read-only connection.
    auto rs = db.SQLSelect(QStringLiteral("select count(*) from ") + platform::Database::quoteIdentifier(stored));
    const QString count = rs->value(0);
    // Only a count of exactly "1" is singular, as in "Spells: 1 record written to ..."; 0 or 2
    // take "records".
    write(out,
          QStringLiteral("%1: %2 %3 written to %4\n")
              .arg(stored, count, count == QLatin1String("1") ? QStringLiteral("record") : QStringLiteral("records"),
                   QDir::toNativeSeparators(file)));
    return finish(out, err, Done);
}

int importCsv(const QString &path, const QString &table, const QString &file, bool yes, FILE *out, FILE *err)
{
    QString error;
    const QString dbFile = worldFile(path, &error);
    if (dbFile.isEmpty())
        return fail(err, error);
    // Without --yes nothing is written: the world is read as last saved, without its lock.
    // With --yes the world is held for writing, as the editor holds it.
    store::World world;
    platform::Database &db = world.database();
    // With --yes the writable connection takes the world's lock, as the editor does; without it
    // the read-only connection leaves an editor's lock and journal alone.
    if (!(yes ? db.Connect(dbFile) : db.ConnectReadOnly(dbFile)))
        return fail(err, openProblem(db, dbFile));
    // The world's fitness for writing is checked before the file is read, so a world that cannot
    // take the import is refused without a preview.
    if (yes && world.isReadOnly())
        return fail(err, QStringLiteral("the world %1 cannot be written.").arg(QDir::toNativeSeparators(dbFile)));
    // Recoverable changes left by a stopped editor must be restored or discarded in the editor
    // first; the import does not go ahead over them.
    if (yes && db.hasRecoverableChanges())
        return fail(err, QStringLiteral("the world %1 has unsaved changes that an editor left when it stopped. Open "
                                        "the world in Wendrel d20 to restore or discard them first.")
                             .arg(QDir::toNativeSeparators(dbFile)));
    const QString stored = storedTable(db, table);
    if (stored.isEmpty())
        return fail(err, QStringLiteral("the world has no table \"%1\".").arg(table));
    const CsvTransfer::Preview preview = CsvTransfer::previewFile(db, stored, file);
    if (!preview.error.isEmpty())
        return fail(err, QDir::toNativeSeparators(file) + QStringLiteral(": ") + preview.error);
    // The preview is printed in every case, so a run without --yes shows what --yes would write.
    write(out, CsvTransfer::previewText(preview));
    // Any refused row blocks the whole file, with or without --yes.
    if (!preview.writable()) {
        write(out, QStringLiteral("Nothing written: mend the refused rows and import the file again.\n"));
        return finish(out, err, RowsRefused);
    }
    // Without --yes the code is Done whether or not there is something to write.
    if (!yes) {
        write(out, preview.hasWrites() ? QStringLiteral("Nothing written: run again with --yes to import.\n")
                                       : QStringLiteral("Nothing to write: the table already holds these records.\n"));
        return finish(out, err, Done);
    }
    // With --yes and nothing new or changed, the world is left untouched and not saved.
    if (!preview.hasWrites()) {
        write(out, QStringLiteral("Nothing to write: the table already holds these records.\n"));
        return finish(out, err, Done);
    }
    // All rows go in through one importRecords call; the save follows only when it succeeds.
    const store::Outcome outcome = world.importRecords(stored, preview.rows);
    if (!outcome)
        return fail(err, outcome.message);
    // A failed save is reported with the connection's last error.
    if (world.save() != platform::Database::CommitResult::Ok)
        return fail(err, QStringLiteral("the import could not be saved: %1").arg(db.lastError()));
    write(out, QStringLiteral("Written and saved.\n"));
    return finish(out, err, Done);
}

} // namespace

bool isCsvMode(const QStringList &arguments)
{
    // Either option anywhere in the list selects this mode; the other arguments are judged by run.
    return arguments.contains(kImport) || arguments.contains(kExport);
}

int run(const QStringList &arguments, FILE *out, FILE *err)
{
    // When both options appear, importing is chosen and the leftover --export-csv makes the shape
    // check below fail.
    const bool importing = arguments.contains(kImport);
    QStringList rest = arguments;
    // Every --yes is removed; ["--import-csv", "W", "Spells", "s.csv", "--yes"] leaves rest as
    // ["W", "Spells", "s.csv"] with yes true.
    const bool yes = rest.removeAll(kYes) > 0;
    rest.removeOne(importing ? kImport : kExport);
    // Exactly three arguments must remain, and --yes is refused for export.
    if (rest.size() != 3 || (yes && !importing) || rest.contains(kImport) || rest.contains(kExport)) {
        write(err, QStringLiteral("wendrel-d20: %1 needs a world folder, a table and a file.\n\n")
                           .arg(importing ? kImport : kExport)
                       + usage());
        return Failed;
    }
    for (const QString &a : std::as_const(rest)) {
        // Any other double-dash word among the three is refused as an unknown option rather than
        // taken as a path.
        if (a.startsWith(QLatin1String("--"))) {
            write(err, QStringLiteral("wendrel-d20: unknown option %1\n\n").arg(a) + usage());
            return Failed;
        }
    }
    return importing ? importCsv(rest[0], rest[1], rest[2], yes, out, err)
                     : exportCsv(rest[0], rest[1], rest[2], out, err);
}

} // namespace CsvCommand
