// Reads of a world table's records: a record by its name, as the table compares names, and the
// check that a name is free, which also ignores letter case beyond ASCII and surrounding blanks.

#include "platform/Database.h"
#include "store/WorldTables.h"
#include "support/TestSupport.h"

#include <QtTest>

using testsupport::FixtureWorld;

namespace {
// Checks how one world table's records are looked up by name, against a fixture with three races
// and a Dwarf that sits in Classes, so a name from another table must never match. A record lookup
// ignores ASCII letter case but not a trailing blank. The name-taken check also folds case beyond
// ASCII, trims blanks and can exempt one record. init builds a fresh world and connects to its
// file before each test, and cleanup undoes both.
const char *const kRaces = "INSERT INTO Races (Name) VALUES ('Elf');"
                           "INSERT INTO Races (Name) VALUES ('Half-Elf');"
                           "INSERT INTO Races (Name) VALUES ('Ärger');"
                           "INSERT INTO Classes (Name) VALUES ('Dwarf');";
} // namespace

class TestWorldTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void recordByName_data();
    void recordByName();
    void nameTaken_data();
    void nameTaken();
    void names();

private:
    std::unique_ptr<FixtureWorld> m_world;
    std::unique_ptr<platform::Database> m_db;
};

// A failed check here stops the current test function before its body runs, so no test ever sees
// an unconnected database.
void TestWorldTables::init()
{
    m_world = std::make_unique<FixtureWorld>(QString::fromUtf8(kRaces));
    QVERIFY2(m_world->isValid(), qPrintable(m_world->error()));
    m_db = std::make_unique<platform::Database>();
    QVERIFY(m_db->Connect(m_world->file()));
}

// The connection is dropped first, while the fixture world whose file it has open still exists.
void TestWorldTables::cleanup()
{
    m_db.reset();
    m_world.reset();
}

// The row 'Elf ' shows that a trailing blank is not ignored here, unlike in nameTaken. The quote
// row must match nothing, not every row.
void TestWorldTables::recordByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("stored name") << "Half-Elf" << true;
    QTest::newRow("beyond ASCII") << "Ärger" << true;
    QTest::newRow("ASCII letter case") << "hALF-eLF" << true;
    QTest::newRow("blank after it") << "Elf " << false;
    QTest::newRow("another table's") << "Dwarf" << false;
    QTest::newRow("quote") << "Elf' or '1'='1" << false;
}

// The yes/no check and the returned record set must agree with the row. A found Name is compared
// case-folded because the query may differ in ASCII case, e.g. 'hALF-eLF' finds 'Half-Elf'.
void TestWorldTables::recordByName()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QCOMPARE(WorldTables::recordExists(*m_db, "Races", name), exists);
    auto rs = WorldTables::record(*m_db, "Races", name);
    QCOMPARE(!rs->isEOF(), exists);
    if (exists)
        QCOMPARE(rs->value("Name").toCaseFolded(), name.toCaseFolded());
}

// except names the record being renamed: its own name in any case is not taken ('ELF' with except
// 'elf'), while another record's name still is.
void TestWorldTables::nameTaken_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("except");
    QTest::addColumn<bool>("taken");
    QTest::newRow("same") << "Elf" << "" << true;
    QTest::newRow("letter case") << "hALF-eLF" << "" << true;
    QTest::newRow("letter case beyond ASCII") << "ÄRGER" << "" << true;
    QTest::newRow("blanks around") << "  Elf " << "" << true;
    QTest::newRow("part of a name") << "Half" << "" << false;
    QTest::newRow("another table's") << "Dwarf" << "" << false;
    QTest::newRow("the record itself") << "ELF" << "elf" << false;
    QTest::newRow("another record") << "Elf" << "Half-Elf" << true;
}

void TestWorldTables::nameTaken()
{
    QFETCH(QString, name);
    QFETCH(QString, except);
    QFETCH(bool, taken);
    QCOMPARE(WorldTables::nameTaken(*m_db, "Races", name, except), taken);
}

// The names are sorted before comparing, so the test does not rely on the order names() returns.
void TestWorldTables::names()
{
    QStringList all = WorldTables::names(*m_db, "Races");
    all.sort();
    QCOMPARE(all, (QStringList{"Elf", "Half-Elf", "Ärger"}));
    // '%Elf' is bound to the placeholder, so LIKE picks the names ending in Elf and leaves out
    // Ärger.
    QCOMPARE(WorldTables::selectNames(*m_db, "select Name from Races where Name like ? order by Name", {"%Elf"}),
             (QStringList{"Elf", "Half-Elf"}));
}

QTEST_GUILESS_MAIN(TestWorldTables)
#include "test_worldtables.moc"
