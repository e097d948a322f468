// The world as text on a world 100 times the size of VeDoriz, against SQLite's own tools, side
// by side in one run:
//
// - export to text and import into a new world, against the sqlite3 shell's ".dump" and reading
//   that dump into a new file with the shell (goal: ratio at most 1.5);
// - comparing the world with a copy in which some records changed, against reading every row
//   of both with raw SQLite (goal: ratio at most 2).
//
// Prints the best of a few runs of each. The sqlite3 shell must be installed.

#include "platform/Database.h"
#include "store/WorldDiff.h"
#include "store/WorldText.h"

#include "../BigWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 3;

double timed(const std::function<bool()> &f, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = f() && *ok;
    return timer.nsecsElapsed() / 1e6;
}

// The baseline of the text form: the shell's dump, and the dump read into a new file.
bool shellDumpAndRead(const QString &shell, const QString &file, const QString &dump, const QString &target)
{
    QProcess out;
    out.setStandardOutputFile(dump);
    out.start(shell, {file, ".dump"});
    if (!out.waitForFinished(-1) || out.exitCode() != 0)
        return false;
    QProcess in;
    in.setStandardInputFile(dump);
    in.start(shell, {target});
    return in.waitForFinished(-1) && in.exitCode() == 0;
}

// The baseline of the comparison: every row of every table of the file read, each cell's
// bytes fetched as the engine stores them.
bool rawRead(const QString &file, qint64 *cells)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &t : tables) {
        sqlite3_prepare_v2(db, ("select * from \"" + t + "\"").toUtf8().constData(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(st, c) != SQLITE_NULL && sqlite3_column_blob(st, c))
                    *cells += 1 + (sqlite3_column_bytes(st, c) & 1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString world = dir.filePath("World/Database.wkdb");
    const QString changed = dir.filePath("Changed/Database.wkdb");
    const QString empty = dir.filePath("Template/Database.wkdb");
    QDir(dir.path()).mkpath("World");
    QDir(dir.path()).mkpath("Changed");
    QDir(dir.path()).mkpath("Template");
    std::printf("Generating a world %d times VeDoriz...\n", bench::kBigWorldCopies);
    if (!bench::makeBigWorld(world) || !QFile::copy(world, changed)) {
        std::fprintf(stderr, "could not build the world\n");
        return 1;
    }
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(empty).constData(), &db);
        const bool made = bench::exec(db, bench::readText(WENDREL_SOURCE_DIR "/data/schema.sql"));
        sqlite3_close(db);
        sqlite3_open(QFile::encodeName(changed).constData(), &db);
        // Every tenth race and spell changed, every hundredth feat gone, a few records new.
        const bool edited =
            bench::exec(db, "update Races set favoredClass = 'Wizard' where rowid % 10 = 0;"
                            "update Spells set Range = Range || ' (doubled)' where rowid % 10 = 0;"
                            "delete from Feats where rowid % 100 = 0;"
                            "insert into Skills (Name, keyAbility) values ('Juggling', 'None'), ('Knitting', 'None');");
        sqlite3_close(db);
        if (!made || !edited) {
            std::fprintf(stderr, "could not prepare the worlds\n");
            return 1;
        }
    }
    std::printf("World file: %.1f MB\n", QFile(world).size() / 1048576.0);

    double best[4] = {1e300, 1e300, 1e300, 1e300};
    double parts[2] = {0, 0}; // export and import of the best run
    double openBoth = 1e300;  // of which opening both, each with the engine's quick check
    double readBoth = 1e300;  // for information: opening and reading both worlds, as the comparison does
    bool ok = true;
    qint64 cells = 0;
    int differences = 0;
    qint64 textBytes = 0;
    for (int run = 0; run < kRuns && ok; ++run) {
        const QString n = QString::number(run);
        QString error;
        best[0] = std::min(best[0], timed(
                                        [&] {
                                            return shellDumpAndRead(shell, world, dir.filePath("dump" + n + ".sql"),
                                                                    dir.filePath("restored" + n + ".db"));
                                        },
                                        &ok));
        const double exporting = timed([&] { return WorldText::exportWorld(world, dir.filePath("text" + n), &error); },
                                       &ok);
        const double importing = timed(
            [&] {
                return WorldText::importWorld(dir.filePath("text" + n), dir.filePath("Imported" + n), empty, &error);
            },
            &ok);
        if (exporting + importing < best[1]) {
            best[1] = exporting + importing;
            parts[0] = exporting;
            parts[1] = importing;
        }
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        best[2] = std::min(best[2], timed([&] { return rawRead(world, &cells) && rawRead(changed, &cells); }, &ok));
        best[3] = std::min(best[3], timed(
                                        [&] {
                                            QVector<WorldDiff::RecordChange> changes;
                                            const bool compared = WorldDiff::compareWorlds(world, changed, &changes,
                                                                                           &error);
                                            differences = int(changes.size());
                                            return compared;
                                        },
                                        &ok));
        readBoth = std::min(readBoth, timed(
                                          [&] {
                                              WorldText::Contents contents;
                                              platform::Database db;
                                              return WorldText::openForReading(world, db, &error)
                                                     && WorldText::read(db, &contents, &error, false)
                                                     && WorldText::openForReading(changed, db, &error)
                                                     && WorldText::read(db, &contents, &error, false);
                                          },
                                          &ok));
        openBoth = std::min(openBoth, timed(
                                          [&] {
                                              platform::Database a, b;
                                              return a.ConnectReadOnly(world, platform::Database::Reading::Scan)
                                                     && b.ConnectReadOnly(changed, platform::Database::Reading::Scan);
                                          },
                                          &ok));
        if (run == 0) {
            for (const QString &f : QDir(dir.filePath("text0")).entryList(QDir::Files))
                textBytes += QFile(dir.filePath("text0/" + f)).size();
        }
    }
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("Text form: %.1f MB in 17 files\n", textBytes / 1048576.0);
    std::printf("sqlite3 .dump and reading it back:    %8.1f ms (best of %d)\n", best[0], kRuns);
    std::printf("Export to text and import:            %8.1f ms  ratio %.2f (goal at most 1.5)\n", best[1],
                best[1] / best[0]);
    std::printf("  of which export %.1f ms, import %.1f ms\n", parts[0], parts[1]);
    std::printf("Raw read of every row of both worlds: %8.1f ms (%lld cells)\n", best[2],
                static_cast<long long>(cells));
    std::printf("Comparing the worlds (%d differences): %7.1f ms  ratio %.2f (goal at most 2)\n", differences, best[3],
                best[3] / best[2]);
    std::printf("  of which opening and reading both worlds %.1f ms (opening with the quick check %.1f ms)\n", readBoth,
                openBoth);
    return 0;
}
