// Record stores through the world (World::updateRecord, no rename: a row found by its name and
// every column of the form written, its change set captured and the operation appended to the
// recovery journal) against a raw prepared statement doing the same UPDATEs, on the same
// connection, in the same transaction, side by side in one run.
//
// Both runs follow an untimed pass over every row, so that each meets the same pages already
// read and journaled by the engine; the raw run has the connection's change capture switched
// off. Prints the ratio of the times (best of three runs). The goal, at most 1.3, is for the
// world's own layout (no index on Name, as every world file has); with an index the engine's own
// work per store is so small that the figure shows what the change set and the journal cost.

#include "store/World.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "../WeaponsWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

// How many stores, and runs of each layout. For profiling, a count may be given on the command
// line, and "plain" or "indexed" after it runs that layout alone.
int kRows = 10000;
int kRuns = 3;

// The form of weapon i as an editor stores it: every column, three of them changed (damage
// differs from pass to pass so that every store changes the row).
store::Values form(int i, const QString &damage)
{
    const QString values[] = {"Weapon " + QString::number(i),
                              "Martial",
                              "Melee",
                              "Medium",
                              "Slashing",
                              damage,
                              "19-20/x2",
                              "",
                              "1",
                              "",
                              "4",
                              "15",
                              "gp",
                              "2004-01-01",
                              "Maker",
                              "2026-12-13",
                              "Bench"};
    store::Values out;
    out.reserve(bench::kWeaponColumnCount);
    for (int c = 0; c < bench::kWeaponColumnCount; ++c)
        out.append({QString::fromLatin1(bench::kWeaponColumns[c]), values[c]});
    return out;
}

// The connection the world opens, caught as the engine opens it.
sqlite3 *g_opened = nullptr;
int catchConnection(sqlite3 *db, char **, const void *)
{
    g_opened = db;
    return SQLITE_OK;
}

// The same stores with a statement prepared once: the record found by its name and every column
// written, in one UPDATE.
double rawStores(sqlite3 *db, const QByteArray &damage)
{
    sqlite3_stmt *upd = nullptr;
    QByteArray update = "update Weapons set ";
    for (int c = 0; c < bench::kWeaponColumnCount; ++c)
        update += QByteArray(c ? ", \"" : "\"") + bench::kWeaponColumns[c] + "\"=?";
    update += " where rowid=(select rowid from Weapons where Name=? limit 1)";
    sqlite3_prepare_v2(db, update.constData(), -1, &upd, nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i) {
        const QByteArray name = "Weapon " + QByteArray::number(i);
        const QByteArray values[] = {name,       "Martial",    "Melee", "Medium",     "Slashing", damage,
                                     "19-20/x2", "",           "1",     "",           "4",        "15",
                                     "gp",       "2004-01-01", "Maker", "2026-12-13", "Bench"};
        for (int c = 0; c < bench::kWeaponColumnCount; ++c)
            sqlite3_bind_text(upd, c + 1, values[c].constData(), values[c].size(), SQLITE_STATIC);
        sqlite3_bind_text(upd, bench::kWeaponColumnCount + 1, name.constData(), name.size(), SQLITE_STATIC);
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(upd);
    return ms;
}

struct Times
{
    double world = -1;
    double raw = -1;
    int changed = 0; // rows in the change sets of the world's stores
};

Times run(const QString &file)
{
    Times t;
    store::World world;
    g_opened = nullptr;
    if (!world.database().Connect(file) || !g_opened)
        return t;
    sqlite3 *db = g_opened;
    rawStores(db, "1d4"); // untimed: every page read and journaled once
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i) {
        const store::Outcome out = world.updateRecord("Weapons", "Weapon " + QString::number(i), form(i, "2d6"));
        t.changed += int(out.changes.rows.size());
    }
    t.world = timer.nsecsElapsed() / 1e6;
    sqlite3_preupdate_hook(db, nullptr, nullptr);
    t.raw = rawStores(db, "3d6");
    world.database().Close(); // without a save
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        kRows = qMax(1, QByteArray(argv[1]).toInt());
        kRuns = 1;
    }
    const bool indexedOnly = argc > 2 && QByteArray(argv[2]) == "indexed";
    const bool plainOnly = argc > 2 && QByteArray(argv[2]) == "plain";
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(catchConnection));
    QTemporaryDir dir;
    std::printf("%d record stores (every column of a 17-column record), best of %d runs each\n", kRows, kRuns);
    for (bool index : {false, true}) {
        if ((indexedOnly && !index) || (plainOnly && index))
            continue;
        double world = 1e18, raw = 1e18;
        int changed = 0;
        for (int r = 0; r < kRuns; ++r) {
            const QString file = dir.filePath(QString("w%1%2.wkdb").arg(index).arg(r));
            if (!bench::makeWeaponsWorld(file, kRows, index)) {
                std::fprintf(stderr, "cannot make %s\n", qPrintable(file));
                return 1;
            }
            const Times t = run(file);
            if (t.world < 0) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
                return 1;
            }
            world = std::min(world, t.world);
            raw = std::min(raw, t.raw);
            changed = t.changed;
        }
        if (changed != kRows) {
            std::fprintf(stderr, "the change sets held %d rows, not %d\n", changed, kRows);
            return 1;
        }
        std::printf("%-26s World::updateRecord %8.1f ms   raw statement %8.1f ms   ratio %.2f%s\n",
                    index ? "Name indexed:" : "world layout (no index):", world, raw, world / raw,
                    index ? "" : "   (goal <= 1.3)");
    }
    return 0;
}
