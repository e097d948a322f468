// Opening winEquipment on a world of 10,000 miscellaneous items in 40 categories and switching
// its "Show" filter twice, against a baseline that runs the same selects on SQLite directly and
// fills a bare list widget and two bare pop-up menus. Both run in this process, alternately, and
// the ratio of the medians is printed. Goal: at most 1.5.

#include "platform/Database.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/winEquipment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// With 40 categories each category holds 10000 / 40 = 250 items, the count the final check in main
// expects for each filtered list.
constexpr int kItems = 10000;
constexpr int kCategories = 40;
// An odd count, so the median is the fourth of the seven sorted times.
constexpr int kRounds = 7;

// Prints SQLite's message and frees it before returning false, so callers can chain calls with &&.
bool exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// The world: the MiscEquipment and Tables tables as the schema has them, the coin grid, and
// kItems items spread over kCategories categories and 8 units.
bool makeWorld(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    // The coin grid is stored flat with cells separated by '|'; the baseline reads cells 5, 10, 15
    // and 20 of it as coin names. The trailing BEGIN opens the transaction that the item inserts
    // share.
    bool ok = exec(db, "CREATE TABLE MiscEquipment (Name TEXT COLLATE NOCASE, Category TEXT DEFAULT '', "
                       "qty TEXT DEFAULT '', UOM TEXT DEFAULT '', Weight TEXT DEFAULT '', Cost TEXT DEFAULT '', "
                       "coinType TEXT DEFAULT '', dateAdded TEXT DEFAULT '', CreatedBy TEXT DEFAULT '', "
                       "dateModified TEXT DEFAULT '', ModifiedBy TEXT DEFAULT '');"
                       "CREATE TABLE Tables (Name TEXT COLLATE NOCASE, rows TEXT DEFAULT '', columns TEXT DEFAULT '', "
                       "data TEXT DEFAULT '');"
                       "INSERT INTO Tables VALUES ('Coins','5','5','Coin|cp|sp|gp|pp|cp|1|1/10|1/100|1/1000|sp|10|1|"
                       "1/10|1/100|gp|100|10|1|1/10|pp|1000|100|10|1|');"
                       "BEGIN;");
    sqlite3_stmt *insert = nullptr;
    // Only Name, Category, UOM and Cost are bound; every other column takes the fixed value
    // written in the statement.
    ok = ok
         && sqlite3_prepare_v2(db,
                               "INSERT INTO MiscEquipment VALUES (?,?,'1',?,'2',?,'gp','2004-03-05','Maker',"
                               "'2004-06-21','Maker')",
                               -1, &insert, nullptr)
                == SQLITE_OK;
    for (int i = 0; ok && i < kItems; ++i) {
        // Names in an order unrelated to their categories, as a real list would have them.
        const QByteArray name = QStringLiteral("Item %1").arg((i * 7919) % kItems, 5, 10, QLatin1Char('0')).toUtf8();
        // i % 40 padded to two digits, so the sorted category names run from Category 00 to
        // Category 39 with 250 items each.
        const QByteArray category =
            QStringLiteral("Category %1").arg(i % kCategories, 2, 10, QLatin1Char('0')).toUtf8();
        const QByteArray uom = QStringLiteral("unit %1").arg(i % 8).toUtf8();
        const QByteArray cost = QByteArray::number(i % 100);
        sqlite3_bind_text(insert, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, category.constData(), category.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, uom.constData(), uom.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, cost.constData(), cost.size(), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT;");
    sqlite3_close(db);
    return ok;
}

// ---- the baseline: the same selects, straight into bare widgets ------------------------------

struct Baseline
{
    sqlite3 *db = nullptr;
    QListWidget *list = nullptr;
    QComboBox *filter = nullptr;
    QComboBox *coins = nullptr;
    QComboBox *categories = nullptr;
    QComboBox *units = nullptr;
    QWidget *window = nullptr;

    // Returns the first column of every row; a null param means the statement has no parameter to
    // bind.
    QStringList column(const char *sql, const QByteArray &param = QByteArray())
    {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        // isNull rather than isEmpty: only the default-constructed array skips binding.
        if (!param.isNull())
            sqlite3_bind_text(stmt, 1, param.constData(), param.size(), SQLITE_TRANSIENT);
        // A select * reads its Name column, the list's only column.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }

    // Keeps the first spelling of each value compared without case, in input order; the selects
    // feeding it are already sorted.
    static QStringList distinct(const QStringList &values)
    {
        QStringList out;
        QSet<QString> seen;
        for (const QString &v : values) {
            if (!seen.contains(v.toLower())) {
                seen.insert(v.toLower());
                out << v;
            }
        }
        return out;
    }

    void fill()
    {
        // Index 0 is All Categories, which leaves category null and so selects every item.
        const QByteArray category = filter->currentIndex() > 0 ? filter->currentText().toUtf8() : QByteArray();
        list->clear();
        list->addItems(
            category.isNull()
                ? column("select * from MiscEquipment order by name")
                : column("select * from MiscEquipment where Category=? collate nocase order by name", category));
        // value(0) and value() give an empty string when the row or cell is absent, so a missing
        // coin grid leaves empty entries instead of failing.
        const QStringList coinCells =
            column("select data from Tables where Name='Coins'").value(0).split(QLatin1Char('|'));
        coins->clear();
        // Rows 2 to 5 start at cells 5, 10, 15 and 20 of the five-column grid, giving cp, sp, gp
        // and pp.
        for (int row = 2; row <= 5; ++row)
            coins->addItem(coinCells.value((row - 1) * 5));
        const QStringList cats = distinct(column("select category from MiscEquipment order by category"));
        {
            // Blocked so that clearing and refilling the filter emits no index changes while it is
            // rebuilt; the chosen index is then put back.
            const QSignalBlocker block(filter);
            const int at = filter->currentIndex();
            filter->clear();
            filter->addItem("All Categories");
            filter->addItems(cats);
            filter->setCurrentIndex(at);
        }
        categories->clear();
        categories->addItems(cats);
        units->clear();
        units->addItems(distinct(column("select UOM from MiscEquipment order by UOM")));
    }

    // Every widget is a child of window, so deleting window in close frees them all.
    void open(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        window = new QWidget;
        list = new QListWidget(window);
        filter = new QComboBox(window);
        filter->addItem("All Categories");
        coins = new QComboBox(window);
        categories = new QComboBox(window);
        units = new QComboBox(window);
        fill();
        window->show();
    }

    void choose(int index)
    {
        // Setting the index alone triggers no reload here, so fill is called explicitly.
        filter->setCurrentIndex(index);
        fill();
    }

    void close()
    {
        delete window;
        sqlite3_close(db);
    }
};

// Takes the vector by value to sort a copy; with an odd count such as kRounds it picks the true
// middle.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless a platform is already chosen, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString file = dir.filePath("Database.wkdb");
    if (!makeWorld(file)) {
        std::fprintf(stderr, "could not build the world\n");
        return 1;
    }

    QVector<double> editor, baseline;
    int rows = 0;
    // Each round times the baseline and then the editor, so the two sides take turns under the
    // same conditions.
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;

        timer.start();
        {
            Baseline b;
            b.open(file);
            QCoreApplication::processEvents();
            // Indices 5 and 17 of the filter are Category 04 and Category 16, since index 0 is All
            // Categories; the editor below is switched to the same indices.
            b.choose(5);
            QCoreApplication::processEvents();
            b.choose(17);
            QCoreApplication::processEvents();
            // Counts the last filtered list, 250 items per side per round, as a check that the run
            // really filled its list.
            rows += b.list->count();
            b.close();
        }
        baseline << timer.nsecsElapsed() / 1e6;

        timer.start();
        {
            platform::Database db;
            db.Connect(file);
            // Globals::db points at db only while db is alive; it is cleared before db leaves
            // scope.
            Globals::db = &db;
            auto *w = platform::WindowRegistry::get<winEquipment>();
            w->show();
            QCoreApplication::processEvents();
            w->showCategories->setCurrentIndex(5);
            QCoreApplication::processEvents();
            w->showCategories->setCurrentIndex(17);
            QCoreApplication::processEvents();
            rows += w->lstEquipment->ListCount();
            delete w;
            Globals::db = nullptr;
        }
        editor << timer.nsecsElapsed() / 1e6;
    }

    const double e = median(editor);
    const double b = median(baseline);
    std::printf("winEquipment open + 2 filter changes on %d items: %.1f ms (median of %d)\n", kItems, e, kRounds);
    std::printf("baseline (same selects, bare widgets):            %.1f ms\n", b);
    std::printf("ratio editor / baseline: %.2f (goal <= 1.5)\n", e / b);
    // Exits with 2 unless the counts total 2 sides × 7 rounds × 250 = 3500, that is 250 rows in
    // every final filtered list.
    return rows == 2 * kRounds * (kItems / kCategories) ? 0 : 2;
}
