// A race rename carried into 10,000 classes (their races bar list and ageModifier pairs, through
// Globals::renameEverywhere, which also looks in the deities and languages) against one SQL
// UPDATE per column with replace() doing the same rewrite, each on a fresh copy of the same
// world, in one transaction, side by side in one run.
//
// Prints the ratio of the two times (best of five runs each); the goal is at most 3.

#include "platform/Database.h"
#include "store/Renames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kClasses = 10000;

bool makeWorld(const QString &file, bool distinct)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "create table Classes (Name text collate nocase, races text, ageModifier text, classSkills text);"
                 "begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "insert into Classes values (?, ?, ?, 'Climb|Jump|Swim|')", -1, &ins, nullptr);
    for (int i = 0; i < kClasses; ++i) {
        const QByteArray name = "Class " + QByteArray::number(i);
        // Most classes allow the Elf; every class names the Half-Elf, which must stay. With
        // `distinct` every row's lists differ from every other's (no two rows share a text).
        const QByteArray own = distinct ? "|Race " + QByteArray::number(i) : "|Race " + QByteArray::number(i % 40);
        const QByteArray races = (i % 4 == 3 ? "Dwarf|Half-Elf" : "Dwarf|Elf|Half-Elf") + own + "|";
        const QByteArray ages = (i % 4 == 3 ? "Dwarf=3|Half-Elf=1" : "Dwarf=3|Elf=" + QByteArray::number(i % 7)
                                                  + "|Half-Elf=1") + own + "=" + QByteArray::number(i % 5) + "|";
        sqlite3_bind_text(ins, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, races.constData(), races.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, ages.constData(), ages.size(), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

double throughCarryRename(const QString &file, int *lines)
{
    platform::Database db;
    if (!db.Connect(file))
        return -1;
    QElapsedTimer timer;
    timer.start();
    const QStringList report = Globals::renameEverywhere(db, "Races", "Elf", "Sylph").report;
    const double ms = timer.nsecsElapsed() / 1e6;
    *lines = int(report.size());
    db.Close();
    return ms;
}

// The same rewrite in SQL alone: a leading "|" makes every element start after a bar, so that
// "|Elf|" and "|Elf=" find whole names only (in the letter case stored).
double throughSqlReplace(const QString &file, int *changed)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db,
                 "update Classes set races = substr(replace('|' || races, '|Elf|', '|Sylph|'), 2) "
                 "where ('|' || races) like '%|Elf|%';",
                 nullptr, nullptr, nullptr);
    *changed = sqlite3_changes(db);
    sqlite3_exec(db,
                 "update Classes set ageModifier = substr(replace('|' || ageModifier, '|Elf=', '|Sylph='), 2) "
                 "where ('|' || ageModifier) like '%|Elf=%';",
                 nullptr, nullptr, nullptr);
    *changed += sqlite3_changes(db);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ms;
}

struct Result
{
    double ours = 1e18, baseline = 1e18;
    int lines = 0, changed = 0;
};

Result measure(QTemporaryDir &dir, bool distinct)
{
    const QString master = dir.filePath(distinct ? "distinct.wkdb" : "shared.wkdb");
    Result r;
    if (!makeWorld(master, distinct))
        return r;
    for (int run = 0; run < 5; ++run) {
        const QString copy = dir.filePath(QStringLiteral("run%1.wkdb").arg(run));
        QFile::remove(copy);
        QFile::copy(master, copy);
        r.ours = std::min(r.ours, throughCarryRename(copy, &r.lines));
        r.baseline = std::min(r.baseline, throughSqlReplace(master, &r.changed));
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
        std::printf("race rename into %d classes (%s): carryRename %.1f ms (%d report lines), SQL replace() %.1f ms "
                    "(%d rows)\n  ratio %.2f (goal at most 3)\n",
                    kClasses, distinct ? "no two lists alike" : "lists shared by several classes", r.ours, r.lines,
                    r.baseline, r.changed, r.ours / r.baseline);
        ok = ok && r.lines == r.changed;
    }
    return ok ? 0 : 1;
}
