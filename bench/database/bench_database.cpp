// Row updates through the record set (select by name, Edit, assign, Update) against the same
// work done with raw prepared statements, in one transaction each, side by side in one run;
// and the same record-set updates with the journal of pending writes on against off.
//
// Prints the ratios of the times; the goals are at most 1.5 and at most 1.3.

#include "platform/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "../WeaponsWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 10000;

// Through the record set, as the editors store a record; with or without the journal of
// pending writes.
double throughRecordSet(const QString &file, bool journal = true)
{
    platform::Database db;
    if (!db.Connect(file))
        return -1;
    db.setJournaling(journal);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i) {
        const QString name = "Weapon " + QString::number(i);
        auto rs = db.SQLSelect("select * from Weapons where Name='" + name + "'");
        rs->Edit();
        rs->Field("damage").setStringValue("2d6");
        rs->Field("dateModified").setStringValue("2026-12-13");
        rs->Field("ModifiedBy").setStringValue("Bench");
        rs->Update();
        rs->Close();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    db.Commit();
    return ms;
}

// The same reads and writes with statements prepared once.
double rawStatements(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *sel = nullptr;
    sqlite3_stmt *upd = nullptr;
    sqlite3_prepare_v2(db, "select rowid, * from Weapons where Name=?", -1, &sel, nullptr);
    sqlite3_prepare_v2(db, "update Weapons set damage=?, dateModified=?, ModifiedBy=? where rowid=?", -1, &upd,
                       nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i) {
        const QByteArray name = "Weapon " + QByteArray::number(i);
        sqlite3_bind_text(sel, 1, name.constData(), name.size(), SQLITE_STATIC);
        sqlite3_int64 rowid = -1;
        // every row that matches, as a record set holds them all
        while (sqlite3_step(sel) == SQLITE_ROW) {
            if (rowid < 0)
                rowid = sqlite3_column_int64(sel, 0);
            for (int c = 1; c < sqlite3_column_count(sel); ++c)
                sqlite3_column_text(sel, c);
        }
        sqlite3_reset(sel);
        sqlite3_bind_text(upd, 1, "2d6", -1, SQLITE_STATIC);
        sqlite3_bind_text(upd, 2, "2026-12-13", -1, SQLITE_STATIC);
        sqlite3_bind_text(upd, 3, "Bench", -1, SQLITE_STATIC);
        sqlite3_bind_int64(upd, 4, rowid);
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(sel);
    sqlite3_finalize(upd);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("%d single-row updates in one transaction, best of 3 runs each\n", kRows);
    for (bool index : {false, true}) {
        double ours = 1e18, raw = 1e18;
        for (int run = 0; run < 3; ++run) {
            const QString a = dir.filePath(QString("a%1%2.wkdb").arg(index).arg(run));
            const QString b = dir.filePath(QString("b%1%2.wkdb").arg(index).arg(run));
            bench::makeWeaponsWorld(a, kRows, index);
            bench::makeWeaponsWorld(b, kRows, index);
            ours = std::min(ours, throughRecordSet(a));
            raw = std::min(raw, rawStatements(b));
        }
        std::printf("%-28s record set %9.1f ms   raw statements %9.1f ms   ratio %.2f%s\n",
                    index ? "Name indexed:" : "world layout (no index):", ours, raw, ours / raw,
                    index ? "" : "   (goal <= 1.5)");
    }
    double on = 1e18, off = 1e18;
    for (int run = 0; run < 3; ++run) {
        const QString a = dir.filePath(QString("j%1.wkdb").arg(run));
        const QString b = dir.filePath(QString("n%1.wkdb").arg(run));
        bench::makeWeaponsWorld(a, kRows, false);
        bench::makeWeaponsWorld(b, kRows, false);
        on = std::min(on, throughRecordSet(a, true));
        off = std::min(off, throughRecordSet(b, false));
    }
    std::printf("%-28s journal on %9.1f ms   journal off    %9.1f ms   ratio %.2f   (goal <= 1.3)\n",
                "pending-writes journal:", on, off, on / off);
    return 0;
}
