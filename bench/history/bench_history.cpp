// The cost of the world's history, side by side in one run:
//
// - undo: a race rename carried into 10,000 classes whose lists all differ (World::updateRecord)
//   against its undo (World::undoStep of the rename's change set: every row read and compared
//   with what the rename left, then put back by rowid, the change set and the journal), on a
//   fresh copy of the same world each run; the undo's result is checked against the world
//   before the rename. Goal: at most 1.5.
// - recording: 10,000 record stores through the world with the history recording every one as
//   a step against the same stores with the recording switched off. Goal: at most 1.15.
//
// Each figure is the best of several runs, the two sides alternating.

#include "store/World.h"
#include "ui/world/WorldHistory.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "../ClassesWorld.h"
#include "../WeaponsWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kClasses = 10000;
constexpr int kStores = 10000;
constexpr int kRuns = 5;

// Every class allows the Elf and a race of its own, and no two classes' lists are alike.
bool makeClassesWorld(const QString &file)
{
    return bench::makeClassesWorld(file, kClasses, "Climb|", [](int i) {
        const QByteArray own = "|Race " + QByteArray::number(i);
        return bench::ClassLists{"Dwarf|Elf|Half-Elf" + own + "|",
                                 "Dwarf=3|Elf=" + QByteArray::number(i % 7) + "|Half-Elf=1" + own + "=1|"};
    });
}

QByteArray digest(platform::Database &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char *sql : {"select rowid || '/' || Name || '/' || races || '/' || ageModifier from Classes",
                            "select rowid || '/' || Name from Races", "select rowid || '/' || Races from Languages"}) {
        db.ReadRows(QString::fromLatin1(sql), [&hash](const platform::RowCells &row) {
            hash.addData(row.utf8(0));
            hash.addData("\n");
        });
    }
    return hash.result();
}

// The rename and its undo on a fresh world: their times, or -1 when either failed or the undo
// did not give back the world as it was.
std::pair<double, double> renameAndUndo(const QString &file)
{
    store::World world;
    if (!world.database().Connect(file))
        return {-1, -1};
    const QByteArray before = digest(world.database());
    QElapsedTimer timer;
    timer.start();
    const store::Outcome renamed = world.updateRecord("Races", "Elf", {{"Name", "Sylph"}});
    const double rename = timer.nsecsElapsed() / 1e6;
    if (!renamed || renamed.changes.rows.size() < kClasses)
        return {-1, -1};
    timer.restart();
    const store::Outcome undone = world.undoStep(renamed.changes);
    const double undo = timer.nsecsElapsed() / 1e6;
    if (!undone || digest(world.database()) != before)
        return {-1, -1};
    world.database().Close();
    return {rename, undo};
}

store::Values form(int i, const QString &damage)
{
    return {{"Name", "Weapon " + QString::number(i)},
            {"Category", "Martial"},
            {"damage", damage},
            {"Cost", QString::number(i % 50)},
            {"ModifiedBy", "Bench"}};
}

// The stores on a fresh world, with the history recording or not; -1 when a store failed.
double stores(const QString &file, bool recording, int *steps)
{
    store::World world;
    if (!world.database().Connect(file))
        return -1;
    WorldHistory history(&world);
    history.setRecording(recording);
    for (int i = 0; i < kStores; ++i) // untimed: every page read and journaled once
        world.updateRecord("Weapons", "Weapon " + QString::number(i), form(i, "1d4"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kStores; ++i) {
        if (!world.updateRecord("Weapons", "Weapon " + QString::number(i), form(i, "2d6")))
            return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    *steps = history.stack()->count();
    world.database().Close();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // For profiling, "undo" or "stores" on the command line runs that part alone.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();

    double rename = 1e18, undo = 1e18;
    for (int r = 0; only != "stores" && r < kRuns; ++r) {
        const QString file = dir.filePath(QString("classes%1.wkdb").arg(r));
        if (!makeClassesWorld(file)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(file));
            return 1;
        }
        const auto [doMs, undoMs] = renameAndUndo(file);
        if (doMs < 0) {
            std::fprintf(stderr, "the rename or its undo failed, or the undo did not restore the world\n");
            return 1;
        }
        rename = std::min(rename, doMs);
        undo = std::min(undo, undoMs);
    }
    if (only != "stores")
        std::printf("race rename carried into %d classes, best of %d: rename %8.1f ms   undo %8.1f ms   ratio %.2f   "
                    "(goal <= 1.5)\n",
                    kClasses, kRuns, rename, undo, undo / rename);

    double on = 1e18, off = 1e18;
    for (int r = 0; only != "undo" && r < kRuns; ++r) {
        // The two sides take turns at going first.
        for (const bool recording : {r % 2 == 0, r % 2 != 0}) {
            const QString file = dir.filePath(QString("weapons%1%2.wkdb").arg(r).arg(recording));
            if (!bench::makeWeaponsWorld(file, kStores, false)) {
                std::fprintf(stderr, "cannot make %s\n", qPrintable(file));
                return 1;
            }
            int steps = 0;
            const double ms = stores(file, recording, &steps);
            if (ms < 0 || steps != (recording ? 2 * kStores : 0)) {
                std::fprintf(stderr, "a store failed, or the history held %d steps\n", steps);
                return 1;
            }
            (recording ? on : off) = std::min(recording ? on : off, ms);
        }
    }
    if (only != "undo")
        std::printf("%d record stores, best of %d: history recording %8.1f ms   recording off %8.1f ms   ratio %.2f   "
                    "(goal <= 1.15)\n",
                    kStores, kRuns, on, off, on / off);
    return 0;
}
