// Renames and deletes through the reference map: every column of the map renamed, reported by
// the delete question's count and cleared by a removal, on a fixture world that holds one
// record naming "Old Name" in that column alone.

#include "platform/Database.h"
#include "store/Renames.h"
#include "store/World.h"
#include "store/WorldReferences.h"
#include "support/TestSupport.h"

#include <QtTest>

using testsupport::FixtureWorld;
using WorldReferences::Form;
using WorldReferences::Reference;

namespace {

// The stored text naming `name` beside one other name, in the column's form.
QString storedWith(Form form, const QString &name)
{
    switch (form) {
    case Form::Plain:
        return name;
    case Form::BarList:
        return "Other|" + name + "|";
    case Form::PairList:
        return "Other=1|" + name + "=2|";
    case Form::TypeLevel:
        return "Other:1|" + name + ":2|";
    case Form::SecondElement:
        return "Common|" + name + "|";
    }
    return QString();
}

QString quotedSql(const QString &text)
{
    return "'" + QString(text).replace("'", "''") + "'";
}

} // namespace

class TestRenames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyColumnOfTheMap_data();
    void everyColumnOfTheMap();
    void namedByText_data();
    void namedByText();
    void renameTouchingNothing();
    void carryAcrossColumnsAndRows();
    void carryStopsAtATableItCannotRead();
};

void TestRenames::everyColumnOfTheMap_data()
{
    QTest::addColumn<int>("index");
    const QVector<Reference> &map = WorldReferences::references();
    for (int i = 0; i < map.size(); ++i) {
        const Reference &r = map[i];
        if (r.target.isEmpty() || r.target == WorldReferences::coinsTarget())
            continue;
        QTest::newRow(qPrintable(r.table + "." + r.column)) << i;
    }
}

// The holder's column is rewritten by a rename, counted by the delete question and cleared by a
// removal; the other name in it stays, and each change gives one report line.
void TestRenames::everyColumnOfTheMap()
{
    QFETCH(int, index);
    const Reference ref = WorldReferences::references().at(index);
    // A name with a quote, a LIKE wildcard and a space; the new name has a letter beyond ASCII.
    const QString oldName = "O'ld 50%_Name", newName = "Nëw Name";
    const QString holder = ref.table == ref.target ? QStringLiteral("Holder") : QStringLiteral("Holder's");
    FixtureWorld world("INSERT INTO " + ref.table + " (Name, " + ref.column + ") VALUES (" + quotedSql(holder) + ", "
                       + quotedSql(storedWith(ref.form, oldName)) + ");");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    const QString read = "select " + ref.column + " from " + ref.table + " where Name=" + quotedSql(holder);
    auto value = [&] {
        auto rs = db.SQLSelect(read);
        const QString v = rs->isEOF() ? QStringLiteral("<no row>") : rs->value(0);
        rs->Close();
        return v;
    };

    const QVector<Globals::Referrer> referrers = Globals::namedBy(db, ref.target, oldName.toUpper());
    QCOMPARE(referrers.size(), 1);
    QCOMPARE(referrers[0].table, ref.table);
    QCOMPARE(referrers[0].name, holder);
    QVERIFY(Globals::namedBy(db, ref.target, "Old").isEmpty()); // part of a name is no name

    const Globals::Carried renamed = Globals::renameEverywhere(db, ref.target, oldName, newName);
    QVERIFY(renamed.ok);
    QCOMPARE(value(), storedWith(ref.form, newName));
    QCOMPARE(renamed.report, QStringList{"Replaced " + oldName + " with " + newName + " in the "
                                         + WorldReferences::where(ref) + " of " + holder});
    QCOMPARE(renamed.tables, QStringList{ref.table});
    QCOMPARE(Globals::namedBy(db, ref.target, "NËW NAME").size(), 1);

    const Globals::Carried removed = Globals::removeEverywhere(db, ref.target, newName);
    QVERIFY(removed.ok);
    const QString left = ref.form == Form::Plain           ? ref.extras.value(0)
                         : ref.form == Form::SecondElement ? storedWith(ref.form, "")
                                                           : storedWith(ref.form, "").section('|', 0, 0) + "|";
    QCOMPARE(value(), left);
    QCOMPARE(removed.report,
             QStringList{"Removed " + newName + " from the " + WorldReferences::where(ref) + " of " + holder});
    QVERIFY(Globals::namedBy(db, ref.target, newName).isEmpty());
}

void TestRenames::namedByText_data()
{
    QTest::addColumn<QStringList>("tables"); // the table of each referrer
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QStringList{"Classes"} << "Elf is named by R0.";
    QTest::newRow("two tables") << QStringList{"Classes", "Classes", "Deities"} << "Elf is named by R0, R1 and R2.";
    QTest::newRow("five, all named") << QStringList{"Classes", "Deities", "Classes", "Languages", "Classes"}
                                     << "Elf is named by R0, R1, R2, R3 and R4.";
    QTest::newRow("more of a table named, others counted")
        << QStringList{"Classes", "Classes", "Classes", "Classes", "Classes", "Classes", "Classes",
                       "Deities", "Deities", "Deities", "Deities", "Deities", "Deities"}
        << "Elf is named by R0, R1, R2, R3, R4, 2 more classes and 6 deities.";
    QTest::newRow("one more, tables first seen first")
        << QStringList{"Classes", "Deities", "Classes", "Languages", "Classes", "Deities", "Spells", "Classes"}
        << "Elf is named by R0, R1, R2, R3, R4, 1 more deity, 1 spell and 1 more class.";
}

// The delete question names the first five records that name the record, then counts the
// others by table.
void TestRenames::namedByText()
{
    QFETCH(QStringList, tables);
    QVector<Globals::Referrer> referrers;
    for (const QString &t : tables)
        referrers << Globals::Referrer{t, "R" + QString::number(referrers.size())};
    QTEST(Globals::namedByText("Elf", referrers), "text");
}

// A rename that no record names writes nothing and reports nothing; a letter-case rename neither.
void TestRenames::renameTouchingNothing()
{
    FixtureWorld world("INSERT INTO Classes (Name, races) VALUES ('Ranger', 'Half-Elf|Elf|');");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    for (const auto &[from, to] : {std::pair<QString, QString>{"Dwarf", "Duergar"}, {"Elf", "ELF"}}) {
        const Globals::Carried carried = Globals::renameEverywhere(db, "Races", from, to);
        QVERIFY(carried.report.isEmpty());
        QVERIFY(carried.tables.isEmpty());
    }
    auto rs = db.SQLSelect("select races from Classes");
    QCOMPARE(rs->value(0), QString("Half-Elf|Elf|"));
}

// Rows that name the record in some of a table's columns each get those columns rewritten; the
// report lists the rows of each column in row order, the columns in the order of the map.
void TestRenames::carryAcrossColumnsAndRows()
{
    FixtureWorld world("INSERT INTO Classes (Name, races, ageModifier) VALUES "
                       "('Archer', 'Dwarf|Elf|', 'Elf=2|'), ('Bard', 'Dwarf|', 'Dwarf=1|elf=3|'), "
                       "('Cleric', 'Half-Elf|', 'Half-Elf=1|'), ('Druid', 'ELF', '');"
                       "INSERT INTO Deities (Name, Races) VALUES ('Corellon', 'Elf|');");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    const Globals::Carried carried = Globals::renameEverywhere(db, "Races", "Elf", "Sylph");
    QVERIFY(carried.ok);
    const QString in = QStringLiteral("Replaced Elf with Sylph in the ");
    QCOMPARE(carried.report,
             (QStringList{in + "Class of Archer", in + "Class of Druid", in + "age modifiers of the Class of Archer",
                          in + "age modifiers of the Class of Bard", in + "Deity of Corellon"}));
    QCOMPARE(carried.tables, (QStringList{"Classes", "Deities"}));
    auto rs = db.SQLSelect("select races || '/' || ageModifier from Classes order by rowid");
    QStringList values;
    for (; !rs->isEOF(); rs->MoveNext())
        values << rs->value(0);
    QCOMPARE(values,
             (QStringList{"Dwarf|Sylph|/Sylph=2|", "Dwarf|/Dwarf=1|Sylph=3|", "Half-Elf|/Half-Elf=1|", "Sylph/"}));
}

// A table of the map that cannot be read (here one without a Name column) would leave the old
// name in its rows: the rename is refused whole and nothing changes.
void TestRenames::carryStopsAtATableItCannotRead()
{
    FixtureWorld world("CREATE TABLE Races (Name TEXT COLLATE NOCASE);"
                       "CREATE TABLE Classes (Name TEXT COLLATE NOCASE, races TEXT);"
                       "CREATE TABLE Languages (Races TEXT);"
                       "INSERT INTO Races VALUES ('Elf');"
                       "INSERT INTO Classes VALUES ('Ranger', 'Elf|');"
                       "INSERT INTO Languages VALUES ('Elf|');",
                       false);
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    store::World model;
    QVERIFY(model.database().Connect(world.file()));
    const store::Outcome outcome = model.updateRecord("Races", "Elf", {{"Name", "Sylph"}});
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.message, QStringLiteral("The changes to Sylph could not be written to the world."));
    QVERIFY(outcome.changes.isEmpty());
    auto rs = model.database().SQLSelect("select (select Name from Races) || '/' || races from Classes");
    QCOMPARE(rs->value(0), QStringLiteral("Elf/Elf|"));
}

QTEST_GUILESS_MAIN(TestRenames)
#include "test_renames.moc"
