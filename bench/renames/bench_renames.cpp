// A race rename carried into 10,000 classes (their races bar list and ageModifier pairs; the
// deities and languages are looked at too) against one SQL UPDATE per column with replace()
// doing the same rewrite, each on a copy of the same world made with the world schema, side by
// side in one run:
//
// - through the world: store::World::updateRecord renaming the race, which writes the race,
//   carries the name (Globals::renameEverywhere), and records the change set and the journal;
// - the carry alone: Globals::renameEverywhere on a bare connection.
//
// Prints each ratio against the SQL (best of seven runs each); the goal is at most 3 through
// the world. Every run's result is checked against the SQL's, row by row.

#include "platform/Database.h"
#include "store/Renames.h"
#include "store/World.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "../ClassesWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kClasses = 10000;
constexpr int kRuns = 7;
const char kDump[] = "select races || '/' || ageModifier from Classes order by rowid";

bool makeWorld(const QString &file, bool distinct)
{
    return bench::makeClassesWorld(file, kClasses, "Climb|Jump|Swim|", [distinct](int i) {
        // Most classes allow the Elf; every class names the Half-Elf, which must stay. With
        // `distinct` every row's lists differ from every other's (no two rows share a text).
        const QByteArray own = distinct ? "|Race " + QByteArray::number(i) : "|Race " + QByteArray::number(i % 40);
        const QByteArray races = (i % 4 == 3 ? "Dwarf|Half-Elf" : "Dwarf|Elf|Half-Elf") + own + "|";
        const QByteArray ages = (i % 4 == 3 ? "Dwarf=3|Half-Elf=1"
                                            : "Dwarf=3|Elf=" + QByteArray::number(i % 7) + "|Half-Elf=1")
                                + own + "=" + QByteArray::number(i % 5) + "|";
        return bench::ClassLists{races, ages};
    });
}

// A digest of every class's two lists, in row order.
QByteArray digest(platform::Database &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    db.ReadRows(QString::fromLatin1(kDump), [&hash](const platform::RowCells &row) {
        hash.addData(row.utf8(0));
        hash.addData("\n");
    });
    return hash.result();
}

QByteArray digest(sqlite3 *db)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kDump, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                    sqlite3_column_bytes(stmt, 0)));
        hash.addData("\n");
    }
    sqlite3_finalize(stmt);
    return hash.result();
}

struct Run
{
    double ms = -1;
    int lines = 0;
    QByteArray result;
};

Run throughWorld(const QString &file)
{
    Run run;
    store::World world;
    if (!world.database().Connect(file))
        return run;
    QElapsedTimer timer;
    timer.start();
    const store::Outcome outcome = world.updateRecord(QStringLiteral("Races"), QStringLiteral("Elf"),
                                                      {{QStringLiteral("Name"), QStringLiteral("Sylph")}});
    run.ms = timer.nsecsElapsed() / 1e6;
    run.lines = outcome.done ? int(outcome.report.size()) : -1;
    run.result = digest(world.database());
    world.database().Close();
    return run;
}

Run throughCarry(const QString &file)
{
    Run run;
    platform::Database db;
    if (!db.Connect(file))
        return run;
    QElapsedTimer timer;
    timer.start();
    const Globals::Carried carried = Globals::renameEverywhere(db, "Races", "Elf", "Sylph");
    run.ms = timer.nsecsElapsed() / 1e6;
    run.lines = carried.ok ? int(carried.report.size()) : -1;
    run.result = digest(db);
    db.Close();
    return run;
}

// The same rewrite in SQL alone: a leading "|" makes every element start after a bar, so that
// "|Elf|" and "|Elf=" find whole names only (in the letter case stored). The languages' list
// is rewritten too, and the race itself renamed.
Run throughSqlReplace(const QString &file)
{
    Run run;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    const char *statements[] = {
        "update Races set Name = 'Sylph' where Name = 'Elf'",
        "update Classes set races = substr(replace('|' || races, '|Elf|', '|Sylph|'), 2) "
        "where ('|' || races) like '%|Elf|%'",
        "update Classes set ageModifier = substr(replace('|' || ageModifier, '|Elf=', '|Sylph='), 2) "
        "where ('|' || ageModifier) like '%|Elf=%'",
        "update Deities set Races = substr(replace('|' || Races, '|Elf|', '|Sylph|'), 2) "
        "where ('|' || Races) like '%|Elf|%'",
        "update Languages set Races = substr(replace('|' || Races, '|Elf|', '|Sylph|'), 2) "
        "where ('|' || Races) like '%|Elf|%'",
    };
    for (int i = 0; i < int(std::size(statements)); ++i) {
        sqlite3_exec(db, statements[i], nullptr, nullptr, nullptr);
        if (i > 0)
            run.lines += sqlite3_changes(db);
    }
    run.ms = timer.nsecsElapsed() / 1e6;
    run.result = digest(db);
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return run;
}

struct Result
{
    double world = 1e18, carry = 1e18, baseline = 1e18;
    bool same = true;
    int lines = 0, rows = 0;
};

Result measure(QTemporaryDir &dir, bool distinct)
{
    const QString master = dir.filePath(distinct ? "distinct.wkdb" : "shared.wkdb");
    Result r;
    if (!makeWorld(master, distinct)) {
        r.same = false;
        return r;
    }
    auto fresh = [&](int run) {
        const QString copy = dir.filePath(QStringLiteral("run%1.wkdb").arg(run));
        QFile::remove(copy);
        QFile::remove(platform::Database::journalFile(copy));
        QFile::copy(master, copy);
        return copy;
    };
    for (int run = 0; run < kRuns; ++run) {
        const Run sql = throughSqlReplace(master);
        const Run world = throughWorld(fresh(run));
        const Run carry = throughCarry(fresh(run));
        r.baseline = std::min(r.baseline, sql.ms);
        r.world = std::min(r.world, world.ms);
        r.carry = std::min(r.carry, carry.ms);
        r.rows = sql.lines;
        r.lines = world.lines;
        r.same = r.same && world.result == sql.result && carry.result == sql.result && world.lines == sql.lines
                 && carry.lines == sql.lines;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool ok = true;
    for (const bool distinct : {false, true}) {
        const Result r = measure(dir, distinct);
        std::printf("race rename into %d classes (%s), %d rows rewritten (%d report lines)%s\n"
                    "  through the world %.1f ms  carry alone %.1f ms  SQL replace() %.1f ms\n"
                    "  ratio through the world %.2f (goal at most 3)  carry alone %.2f\n",
                    kClasses, distinct ? "no two lists alike" : "lists shared by several classes", r.rows, r.lines,
                    r.same ? "" : "  RESULTS DIFFER", r.world, r.carry, r.baseline, r.world / r.baseline,
                    r.carry / r.baseline);
        ok = ok && r.same;
    }
    return ok ? 0 : 1;
}
