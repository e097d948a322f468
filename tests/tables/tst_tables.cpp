// The grid table record: loading, shape changes, the stored form and the coin list.

#include "platform/Database.h"
#include "store/Globals.h"
#include "store/World.h"
#include "support/TestSupport.h"
#include "tables/Tables.h"

#include <QtTest>

namespace {

// A grid written as rows separated by ";" and cells by ",": "1,2;3,4".
QString gridText(const Tables &t)
{
    // Walks only the current shape, 1-based and by column then row as data(c, r) expects. For
    // example, 2 rows of 3 columns give "1,2,3;4,5,", where an empty last cell leaves nothing
    // after the final comma, and a 1x1 empty grid gives "".
    QStringList lines;
    for (int r = 1; r <= t.rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= t.columns; ++c)
            cells << t.data(c, r);
        lines << cells.join(',');
    }
    return lines.join(';');
}

void setGrid(Tables &t, const QString &text)
{
    // Rows come from the number of ";" parts and columns from the first line alone, so every line
    // in a test grid holds the same number of cells. An empty text becomes one row with one empty
    // cell, because splitting "" yields one empty part.
    const QStringList lines = text.split(';');
    t.rows = lines.size();
    t.columns = lines.first().split(',').size();
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(',');
        for (int c = 0; c < cells.size(); ++c)
            t.setData(c + 1, r + 1, cells[c]);
    }
}

QString insertTable(const QString &name, const QString &rows, const QString &columns, const QString &data)
{
    // Only the name is escaped by doubling apostrophes, e.g. Dragon's Hoard becomes 'Dragon''s
    // Hoard'. Rows, columns and data are inserted verbatim as quoted text, which is what lets a
    // non-numeric shape such as "x" be stored.
    return QStringLiteral("INSERT INTO Tables (Name, rows, columns, data) VALUES ('%1','%2','%3','%4');")
        .arg(QString(name).replace("'", "''"), rows, columns, data);
}

} // namespace

class TablesTest : public QObject
{
    Q_OBJECT

private:
    // The fixture owns the temporary folder that holds the database file, so it is released after
    // the model.
    std::unique_ptr<testsupport::FixtureWorld> m_world;
    // The open world, which Save writes through, and its connection.
    std::unique_ptr<store::World> m_model;
    platform::Database *m_db = nullptr;

    void openWorld(const QString &sql)
    {
        // The old model and its connection are released before the old fixture is replaced, so its
        // temporary folder is deleted after the connection is gone. The new model and connection
        // are then placed in Globals so that code using Globals works on this world.
        m_db = nullptr;
        m_model.reset();
        m_world = std::make_unique<testsupport::FixtureWorld>(sql);
        // A failing QVERIFY2 inside a helper returns only from openWorld; the test is still marked
        // as failed.
        QVERIFY2(m_world->isValid(), qPrintable(m_world->error()));
        m_model = std::make_unique<store::World>();
        m_db = &m_model->database();
        QVERIFY(m_db->Connect(m_world->file()));
        Globals::world = m_model.get();
        Globals::db = m_db;
    }

private Q_SLOTS:
    void cleanup()
    {
        // Runs after each test function. Globals are cleared first so they never point at a
        // destroyed model, and the model goes before the fixture so the connection closes before
        // its folder is deleted.
        Globals::db = nullptr;
        Globals::world = nullptr;
        m_db = nullptr;
        m_model.reset();
        m_world.reset();
    }

    void loading_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("grid");

        // An empty name gives a new table of 1x1 with one empty cell; an unknown name gives a 0x0
        // table that does not exist.
        QTest::newRow("empty name makes 1x1") << QString() << QString() << false << 1 << 1 << QString("");
        QTest::newRow("unknown name") << QString() << "Nothing" << false << 0 << 0 << QString();
        // Each cell is stored followed by "|", row by row, so "1|2|3|4|5||" holds six cells whose
        // last one is empty, read back as "1,2,3;4,5,".
        QTest::newRow("2x3 with empty cell")
            << insertTable("Loot", "2", "3", "1|2|3|4|5||") << "Loot" << true << 2 << 3 << "1,2,3;4,5,";
        QTest::newRow("name in other case")
            << insertTable("Loot", "1", "2", "a|b|") << "LOOT" << true << 1 << 2 << "a,b";
        QTest::newRow("apostrophe in name")
            << insertTable("Dragon's Hoard", "1", "1", "gold|") << "Dragon's Hoard" << true << 1 << 1 << "gold";
        QTest::newRow("short data reads empty cells")
            << insertTable("Short", "2", "2", "a|b|") << "Short" << true << 2 << 2 << "a,b;,";
        // The row exists but its shape is not numeric, so it loads as 0x0 with no cells.
        QTest::newRow("non-numeric shape") << insertTable("Odd", "x", "", "a|") << "Odd" << true << 0 << 0 << QString();
        // Of 22 stored columns, only the first 20 are kept; c21 and c22 are not shown.
        QTest::newRow("shape beyond 20 is cut, cells keep their place")
            << insertTable("Wide", "1", "22",
                           "c1|c2|c3|c4|c5|c6|c7|c8|c9|c10|c11|c12|c13|c14|c15|c16|c17|c18|c19|c20|c21|c22|")
            << "Wide" << true << 1 << 20 << "c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16,c17,c18,c19,c20";
    }

    void loading()
    {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        openWorld(sql);
        // The table is loaded when it is constructed from a name. The names are compared in lower
        // case because "LOOT" finds the row stored as "Loot".
        const Tables t(name);
        QTEST(t.exists, "exists");
        QTEST(t.rows, "rows");
        QTEST(t.columns, "columns");
        QTEST(gridText(t), "grid");
        if (t.exists)
            QCOMPARE(t.name.toLower(), name.toLower());
    }

    // A stored row that does not fit its shape is described for the user; a sound one is not.
    void loadProblem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("problem"); // a part of the description, "" for none

        // Cells are counted by their closing "|": "a|b|c|" holds 3 cells and "a||" holds 2. "a|b"
        // with the last bar missing still counts as sound, and "" holds 0 cells.
        QTest::newRow("sound") << insertTable("Loot", "2", "2", "a|b|c|d|") << QString();
        QTest::newRow("sound with empty last cell") << insertTable("Loot", "1", "2", "a||") << QString();
        QTest::newRow("fewer cells")
            << insertTable("Loot", "2", "2", "a|b|c|")
            << "The table Loot holds 3 cells, but its 2 rows and 2 columns need 4. The missing cells are shown empty.";
        QTest::newRow("last bar missing") << insertTable("Loot", "1", "2", "a|b") << QString();
        QTest::newRow("more cells")
            << insertTable("Loot", "1", "2", "a|b|c|")
            << "holds 3 cells, but its 1 rows and 2 columns need 2. The cells beyond the last row are not shown";
        QTest::newRow("no cells at all") << insertTable("Loot", "1", "1", "") << "holds 0 cells";
        QTest::newRow("zero rows") << insertTable("Loot", "0", "3", "")
                                   << "The table Loot is stored without rows or columns.";
        QTest::newRow("no shape") << insertTable("Loot", "", "", "a|") << "stored without rows or columns";
        // "x|" repeated 21 times gives 21 cells, exactly what 21 rows of 1 column need, so the
        // only problem is the size limit.
        QTest::newRow("21 rows") << insertTable("Loot", "21", "1", QString("x|").repeated(21))
                                 << "stored with 21 rows and 1 columns, more than the 20 rows and 20 columns a table "
                                    "can have. Only the first 20 rows and 1 columns are shown";
        QTest::newRow("quotes and non-ASCII name") << insertTable("Ærø's \"Hoard\"", "1", "1", "x|") << QString();
    }

    void loadProblem()
    {
        QFETCH(QString, sql);
        QFETCH(QString, problem);
        openWorld(sql);
        // The name is read back from the database, so the name with quotes and non-ASCII letters
        // is looked up exactly as stored.
        const QString name = m_db->SQLSelect("select Name from Tables")->value(0);
        const Tables t(name);
        QVERIFY(t.exists);
        if (problem.isEmpty())
            QCOMPARE(t.loadProblem(), QString());
        else
            QVERIFY2(t.loadProblem().contains(problem), qPrintable(t.loadProblem()));
    }

    void shapeOperations_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("result");

        // Positions are 1-based. Inserting at rows+1 appends, while rows+2 is refused; deleting
        // refuses position 0, positions past the end and the last remaining row or column. A
        // refused operation leaves the grid unchanged.
        QTest::newRow("insert row 1 of 3") << "a;b;c" << "InsertRow" << 1 << true << ";a;b;c";
        // The inserted row holds one empty cell for each column, hence ",".
        QTest::newRow("insert row in the middle") << "a,1;b,2" << "InsertRow" << 2 << true << "a,1;,;b,2";
        QTest::newRow("append row") << "a;b" << "InsertRow" << 3 << true << "a;b;";
        QTest::newRow("insert row past the end") << "a;b" << "InsertRow" << 4 << false << "a;b";
        QTest::newRow("delete row 1") << "a,1;b,2;c,3" << "DeleteRow" << 1 << true << "b,2;c,3";
        QTest::newRow("delete last row") << "a;b" << "DeleteRow" << 2 << true << "a";
        QTest::newRow("delete the only row") << "a,b" << "DeleteRow" << 1 << false << "a,b";
        QTest::newRow("delete row 0") << "a;b" << "DeleteRow" << 0 << false << "a;b";
        QTest::newRow("insert column 1") << "a,b;c,d" << "InsertColumn" << 1 << true << ",a,b;,c,d";
        QTest::newRow("append column") << "a,b" << "InsertColumn" << 3 << true << "a,b,";
        QTest::newRow("delete column 2 of 3") << "a,b,c;d,e,f" << "DeleteColumn" << 2 << true << "a,c;d,f";
        QTest::newRow("delete the only column") << "a;b" << "DeleteColumn" << 1 << false << "a;b";
        QTest::newRow("delete column past the end") << "a,b" << "DeleteColumn" << 3 << false << "a,b";
    }

    void shapeOperations()
    {
        QFETCH(QString, start);
        QFETCH(QString, op);
        QFETCH(int, position);
        Tables t;
        setGrid(t, start);
        bool done = false;
        if (op == "InsertRow")
            done = t.InsertRow(position);
        else if (op == "DeleteRow")
            done = t.DeleteRow(position);
        else if (op == "InsertColumn")
            done = t.InsertColumn(position);
        else
            done = t.DeleteColumn(position);
        QTEST(done, "done");
        QTEST(gridText(t), "result");
    }

    void insertingStopsAtTwentyRowsAndColumns()
    {
        Tables t;
        // At the 20x20 limit both inserts are refused and the corner cell survives; data(21, 1) is
        // outside the limit and reads empty, and setData at column 0 is refused.
        t.rows = 20;
        t.columns = 20;
        t.setData(20, 20, "corner");
        QVERIFY(!t.InsertRow(1));
        QVERIFY(!t.InsertColumn(1));
        QCOMPARE(t.rows, 20);
        QCOMPARE(t.columns, 20);
        QCOMPARE(t.data(20, 20), QString("corner"));
        QCOMPARE(t.data(21, 1), QString());
        QVERIFY(!t.setData(0, 1, "x"));
    }

    // A row deleted and then inserted again comes back empty, not with the text it held.
    void insertedRowIsEmptyAfterDelete()
    {
        Tables t;
        setGrid(t, "a,b;c,d");
        // Row 2 of 2 is deleted, so InsertRow(2) then appends at rows+1.
        QVERIFY(t.DeleteRow(2));
        QVERIFY(t.InsertRow(2));
        QCOMPARE(gridText(t), QString("a,b;,"));
    }

    void storedForm_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("stored");
        // Every cell, including the last, is followed by "|", so a 1x1 empty grid is stored as
        // "|".
        QTest::newRow("2x2") << "1,2;3,4" << "1|2|3|4|";
        QTest::newRow("2x3 with empty last cell") << "1,2,3;4,5," << "1|2|3|4|5||";
        QTest::newRow("1x1 empty") << "" << "|";
        QTest::newRow("non-ASCII and quotes") << "Ærø,O'Brien;50%,a_b" << "Ærø|O'Brien|50%|a_b|";
    }

    // Saving writes rows, columns and every cell followed by "|", creating the row the first
    // time, and the table loads back into the same cells.
    void storedForm()
    {
        QFETCH(QString, grid);
        QFETCH(QString, stored);
        openWorld(QString());
        // A new table starts from an empty name and is then renamed with an apostrophe, so saving
        // has to quote the name.
        Tables t("");
        t.name = "Tavern's Prices";
        setGrid(t, grid);
        QVERIFY(t.Save());
        QVERIFY(t.exists);
        // queryValue opens its own read-only connection, so it sees no rows, while m_db sees the
        // uncommitted write made through its own connection.
        QCOMPARE(testsupport::queryValue(m_world->file(), "select count(*) from Tables"),
                 QString("0")); // not committed
        QCOMPARE(m_db->SQLSelect("select data from Tables where Name='Tavern''s Prices'")->value(0), stored);
        QCOMPARE(m_db->SQLSelect("select rows from Tables")->value(0), QString::number(t.rows));
        QCOMPARE(m_db->SQLSelect("select columns from Tables")->value(0), QString::number(t.columns));
        // Reloads through the editor's connection, which sees the uncommitted row.
        const Tables again("Tavern's Prices");
        QCOMPARE(gridText(again), grid);

        // Saving again rewrites the same row.
        QVERIFY(t.DeleteColumn(1) || t.columns == 1);
        QVERIFY(t.Save());
        QCOMPARE(m_db->SQLSelect("select count(*) from Tables")->value(0), QString("1"));
        QCOMPARE(m_db->SQLSelect("select data from Tables")->value(0), t.storedData());
    }

    void saveOnlyWritesTheCurrentShape()
    {
        // Starting from 1..9 in a 3x3 grid, deleting column 2 leaves 1,3;4,6;7,9 and deleting row
        // 1 leaves 4,6;7,9, which is stored as "4|6|7|9|" with shape 2x2.
        openWorld(insertTable("Loot", "3", "3", "1|2|3|4|5|6|7|8|9|"));
        Tables t("Loot");
        QVERIFY(t.DeleteColumn(2));
        QVERIFY(t.DeleteRow(1));
        QVERIFY(t.Save());
        // Reads the data column by name from a row that holds several columns.
        QCOMPARE(m_db->SQLSelect("select rows, columns, data from Tables")->value("data"), QString("4|6|7|9|"));
        QCOMPARE(m_db->SQLSelect("select rows from Tables")->value(0), QString("2"));
        QCOMPARE(m_db->SQLSelect("select columns from Tables")->value(0), QString("2"));
    }

    void saveRefusesWhatCannotBeStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("error");
        // Since "|" ends each stored cell, a cell containing it would be split on loading, so Save
        // refuses it. The error names the row before the column.
        QTest::newRow("bar in a cell")
            << "Loot" << "a|b" << "The cell in row 1, column 1 contains the character |, which a table cannot store.";
        QTest::newRow("no name") << "" << "a" << "The table has no name.";
    }

    void saveRefusesWhatCannotBeStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        openWorld(QString());
        Tables t("");
        t.name = name;
        t.setData(1, 1, cell);
        QVERIFY(!t.Save());
        QTEST(t.error(), "error");
        // A refused Save writes nothing, so the table remains empty.
        QCOMPARE(m_db->SQLSelect("select count(*) from Tables")->value(0), QString("0"));
    }

    void coinTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("coins");
        // In each case below the number of coin names is min(rows, columns) minus 1: 5x5 gives 4,
        // 5x3 and 3x5 give 2, and 4x1 gives none.
        const QString five =
            "Coin|cp|sp|gp|pp|cp|1|1/10|1/100|1/1000|sp|10|1|1/10|1/100|gp|100|10|1|1/10|pp|1000|100|10|1|";
        QTest::newRow("5x5") << insertTable("Coins", "5", "5", five) << QStringList{"cp", "sp", "gp", "pp"};
        QTest::newRow("5 rows, 3 columns")
            << insertTable("Coins", "5", "3", "Coin|cp|sp|cp|1|1/10|sp|10|1|gp|100|10|pp|1000|100|")
            << QStringList{"cp", "sp"};
        QTest::newRow("3 rows, 5 columns stops at the last row")
            << insertTable("Coins", "3", "5", "Coin|cp|sp|gp|pp|cp|1|1/10|1/100|1/1000|sp|10|1|1/10|1/100|")
            << QStringList{"cp", "sp"};
        QTest::newRow("one column") << insertTable("Coins", "4", "1", "Coin|cp|sp|gp|") << QStringList{};
        // Only a table named Coins is read; another table gives an empty list.
        QTest::newRow("no Coins grid") << insertTable("Prices", "2", "2", "a|b|c|d|") << QStringList{};
    }

    void coinTypes()
    {
        QFETCH(QString, sql);
        openWorld(sql);
        // CoinTypes is static and is given the connection directly, without a Tables instance.
        QTEST(Tables::CoinTypes(m_db), "coins");
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TablesTest)
#include "tst_tables.moc"
