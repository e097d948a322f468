// The world check and a search across the world on a world 100 times the size of VeDoriz,
// against a baseline that only reads every row of every table with raw SQLite, in the same run.
//
// The big world is generated here: VeDoriz, then 99 copies of every record whose names (and
// every reference to them, found through the reference map) carry the copy's number, so the
// copies are as clean as the original. Prints the two ratios; the goals are at most 3 for the
// check and at most 2 for the search.

#include "platform/Database.h"
#include "store/WorldCheck.h"
#include "store/WorldReferences.h"
#include "store/WorldSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kCopies = 100;
constexpr int kRuns = 5;

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool exec(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", err ? err : "error");
    sqlite3_free(err);
    return ok;
}

// The value of a reference column in copy suffix: every name it holds, except the fixed items,
// carries the suffix.
QString suffixed(const WorldReferences::Reference &ref, QString value, const QString &suffix)
{
    if (ref.target.isEmpty() || ref.target == WorldReferences::coinsTarget())
        return value;
    QSet<QString> done;
    for (const QString &name : WorldReferences::namesIn(ref, value)) {
        if (ref.extras.contains(name, Qt::CaseInsensitive) || done.contains(name.toCaseFolded()))
            continue;
        done.insert(name.toCaseFolded());
        value = WorldReferences::renamed(ref, value, name, name + suffix);
    }
    return value;
}

bool makeBigWorld(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, readText(WENDREL_SOURCE_DIR "/data/schema.sql")) && exec(db, "begin")
              && exec(db, readText(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql"));
    for (const QString &table : WorldReferences::recordTables()) {
        if (!ok)
            break;
        // Abilities and the coin grid stay single: the positional lists and coin types need them so.
        if (table == "Abilities" || table == "Tables")
            continue;
        sqlite3_stmt *sel = nullptr;
        sqlite3_prepare_v2(db, ("select * from \"" + table + "\"").toUtf8().constData(), -1, &sel, nullptr);
        const int columns = sqlite3_column_count(sel);
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(sel, c));
        QVector<QStringList> rows;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(sel, c)));
            rows << row;
        }
        sqlite3_finalize(sel);
        QVector<const WorldReferences::Reference *> refs(columns, nullptr);
        for (const WorldReferences::Reference &r : WorldReferences::references()) {
            if (r.table == table && r.target != "Abilities")
                refs[names.indexOf(r.column)] = &r;
        }
        QString placeholders;
        for (int c = 0; c < columns; ++c)
            placeholders += c ? ",?" : "?";
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db, ("insert into \"" + table + "\" values (" + placeholders + ")").toUtf8().constData(), -1,
                           &ins, nullptr);
        for (int k = 1; k < kCopies; ++k) {
            const QString suffix = " #" + QString::number(k);
            for (const QStringList &row : rows) {
                for (int c = 0; c < columns; ++c) {
                    QString v = row.at(c);
                    if (names.at(c).compare("Name", Qt::CaseInsensitive) == 0)
                        v += suffix;
                    else if (refs.at(c))
                        v = suffixed(*refs.at(c), v, suffix);
                    const QByteArray bytes = v.toUtf8();
                    sqlite3_bind_text(ins, c + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                }
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
    }
    ok = ok && exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

// The baseline: every row of every table read with raw SQLite, each cell's text fetched.
double rawRead(const QString &file, qint64 *cells)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer timer;
    timer.start();
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    qint64 n = 0;
    size_t bytes = 0;
    for (const QString &t : tables) {
        sqlite3_prepare_v2(db, ("select * from \"" + t + "\"").toUtf8().constData(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(st, c);
                bytes += text ? size_t(sqlite3_column_bytes(st, c)) : 0;
                ++n;
            }
        }
        sqlite3_finalize(st);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    *cells = n + qint64(bytes & 1); // keeps the reads from being optimised away
    return ms;
}

double timed(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("Database.wkdb");
    std::printf("Generating a world %d times VeDoriz...\n", kCopies);
    if (!makeBigWorld(file)) {
        std::fprintf(stderr, "could not build the world\n");
        return 1;
    }
    std::printf("World file: %.1f MB\n", QFile(file).size() / 1048576.0);

    {
        // The generated world is as clean as VeDoriz; show what is not, if anything.
        platform::Database db;
        db.Connect(file);
        const QVector<WorldProblem> found = WorldCheck::Run(&db);
        for (int i = 0; i < std::min<int>(5, found.size()); ++i)
            std::printf("  %s\n", qPrintable(WorldCheck::ReportLine(found.at(i))));
    }
    double best[3] = {1e300, 1e300, 1e300};
    int problems = -1, hits = -1;
    qint64 cells = 0;
    for (int run = 0; run < kRuns; ++run) {
        best[0] = std::min(best[0], rawRead(file, &cells));
        platform::Database db;
        db.Connect(file);
        best[1] = std::min(best[1], timed([&] { problems = int(WorldCheck::Run(&db).size()); }));
        best[2] = std::min(best[2], timed([&] { hits = int(WorldSearch::Find(&db, "Grace").size()); }));
        db.Close();
    }
    std::printf("Raw read of every row (%lld cells): %.1f ms (best of %d)\n", static_cast<long long>(cells), best[0],
                kRuns);
    std::printf("World check (%d problems):          %.1f ms  ratio %.2f (goal at most 3)\n", problems, best[1],
                best[1] / best[0]);
    std::printf("Search for \"Grace\" (%d hits):      %.1f ms  ratio %.2f (goal at most 2)\n", hits, best[2],
                best[2] / best[0]);
    return 0;
}
