// The world's operations on a small fixture world.
//
// Every operation's change set lists exactly the rows of the file it changed: the test dumps
// every table (rowid and every column, with the type the engine stores) before and after, and
// the change set must hold one change for each row that differs, with the values before and
// after as the dumps have them, and nothing else. The operation's writes are in the recovery
// journal: closed without a save and opened again, the world gives the operation back whole. A
// refused operation changes nothing, says why, sends no notice and leaves the journal as it
// was. A program killed after an operation, or in its middle, leaves whole operations in the
// journal.

#include "WorldFile.h"
#include "platform/Database.h"
#include "store/World.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <functional>

using WorldOperation = std::function<store::Outcome(store::World &)>;
// Registering the std::function type lets it be a QTest column, which both
// addColumn<WorldOperation> and QFETCH need.
Q_DECLARE_METATYPE(WorldOperation)

namespace {

using namespace worldfile;
using store::Outcome;
using store::Values;
using store::World;

QString keyOf(const platform::RowChange &r)
{
    return r.table + QLatin1Char('#')
           + QString::number(r.kind == platform::RowChange::Insert ? r.rowidAfter : r.rowidBefore);
}

// The change set takes the file from before to after, one change per row that differs, each
// with the values the row held before and holds after (types included), and nothing else.
void checkChangeSet(const store::ChangeSet &changes, const Dump &before, const Dump &after)
{
    using platform::RowChange;
    // state starts as a copy of the rows before, and each change is replayed on it. Once every
    // change has been applied, it must equal the rows after.
    QMap<QString, QMap<qint64, QStringList>> state = before.rows;
    QStringList keys;
    for (const RowChange &r : changes.rows) {
        const QString key = keyOf(r);
        // A change to a table that the dump does not know fails here, before its rows are looked
        // up.
        QVERIFY2(before.columns.contains(r.table), qPrintable("no table " + r.table));
        // The change set's columns for a table must be the dump's columns, in the same order,
        // because the images are compared value by value with the dumped rows.
        QCOMPARE(changes.columns.value(r.table), before.columns.value(r.table));
        QMap<qint64, QStringList> &rows = state[r.table];
        switch (r.kind) {
        case RowChange::Insert:
            // An insert has nothing before it: rowid 0 and an empty image.
            QVERIFY2(r.rowidBefore == 0 && r.beforeImage.isEmpty(), qPrintable(key));
            break;
        case RowChange::Delete:
            QVERIFY2(r.rowidAfter == 0 && r.afterImage.isEmpty(), qPrintable(key));
            break;
        case RowChange::Update:
            // one change per row of the file: a row's rowid stays (a move is a delete and an insert)
            QVERIFY2(r.rowidBefore == r.rowidAfter, qPrintable(key));
            break;
        }
        // For an update or a delete, the image before must equal the row as dumped. take() removes
        // that row, so a second change to the same row fails the contains check.
        if (r.kind != RowChange::Insert) {
            QVERIFY2(rows.contains(r.rowidBefore), qPrintable("no row " + key));
            QCOMPARE(typedRow(r.before()), rows.take(r.rowidBefore));
        }
        // The rowid an insert or update writes must be free once the row before has been taken.
        // Two inserts at one rowid fail here, and the row must have as many values as the table
        // has columns.
        if (r.kind != RowChange::Delete) {
            QVERIFY2(!rows.contains(r.rowidAfter), qPrintable("row taken: " + key));
            QCOMPARE(typedRow(r.after()).size(), before.columns.value(r.table).size());
            rows.insert(r.rowidAfter, typedRow(r.after()));
        }
        keys << key;
    }
    // The replayed rows are given after's columns, so any row still differing means a change is
    // missing or wrong.
    QCOMPARE(changedRows(Dump{after.columns, state}, after), QStringList());
    // Sorting lets the change set list its changes in any order. The comparison then shows that
    // each changed row appears exactly once and that no unchanged row appears.
    keys.sort();
    QCOMPARE(keys, changedRows(before, after));
}

// The list is taken by value and sorted ignoring case, so carriedTables can come in any order.
QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

// "NoSuchColumn" is not a column of Armor. The "update" case expects only Category, Weight and
// Cost to change, so the unknown key is not written, and Name equals the stored name.
Values armorValues()
{
    return {{"Name", "Leather"}, {"Category", "Medium"}, {"Cost", "5"}, {"NoSuchColumn", "x"}, {"Weight", "15"}};
}

// The child process of journalHoldsWholeOperations: runs on the world in file and dies as told.
int runChild(const QString &how, const QString &file, const QString &dumpFile)
{
    // Exit codes 2 to 5 tell which step failed. Only the "close" case is expected to return, with
    // 0, while the killed cases must die before they return.
    World world;
    if (!world.database().Connect(file))
        return 2;
    // The added weapon is the first finished operation in every case, so the journal always holds
    // at least that.
    if (!world.addRecord("Weapons", {{"Name", "Axe"}, {"damage", "1d8"}}))
        return 3;
    // The dump is written with QDataStream so that the parent can read it back with operator>> as
    // the rows it expects after a restore. It returns whether the flush succeeded.
    const auto writeDump = [&] {
        QFile f(dumpFile);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QDataStream out(&f);
        out << dump(world.database());
        return f.flush();
    };
    // In the "middle" case the dump is taken before the rename, so it holds the add only; the
    // parent then expects Races row 1 to be named Elf.
    if (how == "middle") {
        // killed after the renamed row was written, before its name was carried
        if (!writeDump())
            return 4;
        // A functor connected with no context object runs directly inside the emitting call, so
        // SIGKILL ends the process inside updateRecord. SIGKILL cannot be caught, so nothing in
        // the process gets to clean up.
        QObject::connect(&world, &World::namesChanging, [] { ::raise(SIGKILL); });
    }
    // In the "after" and "close" cases the rename finishes, and the dump taken next holds both the
    // add and the rename.
    if (!world.updateRecord("Races", "Elf", {{"Name", "Sylph"}}))
        return 5;
    if (!writeDump())
        return 4;
    // "after" dies right after the dump, while "close" closes without a save; in both cases the
    // file is left unsaved.
    if (how == "after")
        ::raise(SIGKILL);
    world.database().Close(); // without a save
    return 0;
}

} // namespace

// readOnlyRefusesEverything runs on the rows of changeSetIsExact_data. journalHoldsWholeOperations
// starts this same program again as a child, and main tells the child apart by its environment.
class TestWorld : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeSetIsExact_data();
    void changeSetIsExact();
    void refusedChangesNothing_data();
    void refusedChangesNothing();
    void readOnlyRefusesEverything_data();
    void readOnlyRefusesEverything();
    void journalHoldsWholeOperations_data();
    void journalHoldsWholeOperations();
};

// In differences, "Table#n:cols" is an update of row n listing the columns that changed,
// "+Table#n" is an insert and "-Table#n" a delete. carried holds the tables a rename or reference
// removal wrote into, sorted ignoring case.
void TestWorld::changeSetIsExact_data()
{
    QTest::addColumn<QString>("setup");         // SQL run on the fixture first
    QTest::addColumn<WorldOperation>("earlier"); // run by an earlier program that stopped without a save
    QTest::addColumn<WorldOperation>("operation");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("refusal");       // the message when the world refuses it
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<QStringList>("carried");

    const WorldOperation none;
    const QString noWrite = QStringLiteral(" could not be written to the world.");

    // The name is asked for as "leather", yet the label reads "Leather", so the lookup ignores
    // case and the label uses the stored name.
    QTest::newRow("update") << QString() << none << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "leather", armorValues());
    }) << "Update Armor Leather"
                            << "The changes to Leather" + noWrite << QStringList{"Armor#1:Category,Weight,Cost"}
                            << QStringList();
    QTest::newRow("update, only the letter case of the name")
        << QString() << none
        << WorldOperation([](World &w) { return w.updateRecord("Races", "Elf", {{"Name", "ELF"}}); })
        << "Update Race ELF"
        << "The changes to ELF" + noWrite << QStringList{"Races#1:Name"} << QStringList();
    QTest::newRow("update writing what is stored") << QString() << none << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "Leather", {{"Name", "Leather"}, {"Category", "Light"}});
    }) << "Update Armor Leather"
                                                   << "The changes to Leather" + noWrite << QStringList()
                                                   << QStringList();
    // A trigger of the file writes rows of every type; they are in the change set.
    QTest::newRow("update, with a trigger's rows")
        << "CREATE TABLE Audit (what TEXT, n INTEGER, r REAL, b BLOB, z);"
           "CREATE TRIGGER audit AFTER UPDATE ON Armor BEGIN "
           "INSERT INTO Audit VALUES (new.Name, 7, 2.5, x'00ff', NULL); END;"
        << none << WorldOperation([](World &w) { return w.updateRecord("Armor", "Leather", armorValues()); })
        << "Update Armor Leather"
        << "The changes to Leather" + noWrite << QStringList{"Armor#1:Category,Weight,Cost", "+Audit#1"}
        << QStringList();
    // The extra favoredClass change goes into the same Races row as the rename, and the name is
    // carried into three other tables.
    QTest::newRow("rename carried") << QString() << none << WorldOperation([](World &w) {
        return w.updateRecord("Races", "Elf", {{"Name", "Sylph"}, {"favoredClass", "Wizard"}});
    }) << "Rename Elf to Sylph"
                                    << "The changes to Sylph" + noWrite
                                    << QStringList{"Classes#1:races,ageModifier", "Deities#1:Races",
                                                   "Languages#1:Races", "Races#1:Name,favoredClass"}
                                    << QStringList{"Classes", "Deities", "Languages"};
    QTest::newRow("rename of an ability that moves it")
        << QString() << none
        << WorldOperation([](World &w) { return w.updateRecord("Abilities", "Dexterity", {{"Name", "Zeal"}}); })
        << "Rename Dexterity to Zeal"
        << "The changes to Zeal" + noWrite << QStringList{"Abilities#2:Name", "Deities#1:abilityMinimums"}
        << QStringList{"Deities"};
    // Feats#1 names Dodge among its prerequisites, so the carry writes into the very table that
    // holds the renamed row.
    QTest::newRow("rename carried into its own table")
        << QString() << none
        << WorldOperation([](World &w) { return w.updateRecord("Feats", "Dodge", {{"Name", "Evade"}}); })
        << "Rename Dodge to Evade"
        << "The changes to Evade" + noWrite << QStringList{"Feats#1:prerequisites", "Feats#2:Name"}
        << QStringList{"Feats"};
    // The key "damage" is given twice and "Bogus" is not a column. A single new row, Weapons#2, is
    // still the only difference.
    QTest::newRow("add") << QString() << none << WorldOperation([](World &w) {
        return w.addRecord("Weapons", {{"Name", "Axe"}, {"damage", "1d8"}, {"damage", "1d10"}, {"Bogus", "1"}});
    }) << "Add Weapon Axe"
                         << "Axe could not be added to the world." << QStringList{"+Weapons#2"} << QStringList();
    // The copy of Fighter, with the given values over it, becomes a new row at rowid 3, and
    // Fighter itself does not change.
    QTest::newRow("duplicate") << QString() << none << WorldOperation([](World &w) {
        return w.duplicateRecord("Classes", "Fighter", {{"Name", "Knight"}, {"coinType", "pp"}});
    }) << "Duplicate Class Fighter"
                               << "Knight could not be added to the world." << QStringList{"+Classes#3"}
                               << QStringList();
    // Leave deletes only the Races row, while Remove (next row) also writes into the three tables
    // that a rename of Elf reaches.
    QTest::newRow("delete, leaving references")
        << QString() << none
        << WorldOperation([](World &w) { return w.deleteRecord("Races", "Elf", World::References::Leave); })
        << "Delete Race Elf"
        << "Elf could not be deleted from the world." << QStringList{"-Races#1"} << QStringList();
    QTest::newRow("delete, removing references")
        << QString() << none
        << WorldOperation([](World &w) { return w.deleteRecord("Races", "Elf", World::References::Remove); })
        << "Delete Elf and remove 4 references"
        << "Elf could not be deleted from the world."
        << QStringList{"Classes#1:races,ageModifier", "Deities#1:Races", "Languages#1:Races", "-Races#1"}
        << QStringList{"Classes", "Deities", "Languages"};
    // A record deleted already (by another program, say) is gone as asked: nothing changes.
    QTest::newRow("delete of a record that is not there")
        << QString() << none
        << WorldOperation([](World &w) { return w.deleteRecord("Races", "Dwarf", World::References::Leave); })
        << "Delete Race Dwarf"
        << "Dwarf could not be deleted from the world." << QStringList() << QStringList();
    // Only abilityBonusLevel's value differs from what is stored, so just MiscData#2 changes
    // although version is passed too.
    QTest::newRow("settings, one changed") << QString() << none << WorldOperation([](World &w) {
        return w.storeSettings({{"version", "1"}, {"abilityBonusLevel", "6"}, {"abilityBonusValue", "1"}},
                               "abilityBonusLevel");
    }) << "Change Settings"
                                           << "The settings could not be written to the world."
                                           << QStringList{"MiscData#2:value"} << QStringList();
    QTest::newRow("settings, the changed one written as stored") << QString() << none << WorldOperation([](World &w) {
        return w.storeSettings({{"version", "1"}, {"abilityBonusLevel", "4"}}, "abilityBonusLevel");
    }) << "Change Settings"
                                                                 << "The settings could not be written to the world."
                                                                 << QStringList() << QStringList();
    // version goes from 1 to 2 in MiscData#1 although only bonusSpells is named as changed, and
    // bonusSpells becomes a new row at rowid 4.
    QTest::newRow("settings, a new key") << QString() << none << WorldOperation([](World &w) {
        return w.storeSettings({{"version", "2"}, {"bonusSpells", "1"}}, "bonusSpells");
    }) << "Change Settings"
                                         << "The settings could not be written to the world."
                                         << QStringList{"MiscData#1:value", "+MiscData#4"} << QStringList();
    // The rows keep their rowids and only their Name values move. Swapping one pair (next row)
    // rewrites just the two rows that changed.
    QTest::newRow("reorder alignments") << QString() << none << WorldOperation([](World &w) {
        return w.reorderAlignments({"Neutral", "Good", "Evil"});
    }) << "Reorder Alignments"
                                        << "The new order of the alignments could not be written to the world."
                                        << QStringList{"Alignments#1:Name", "Alignments#2:Name", "Alignments#3:Name"}
                                        << QStringList();
    QTest::newRow("reorder alignments, one pair swapped")
        << QString() << none
        << WorldOperation([](World &w) { return w.reorderAlignments({"Good", "Neutral", "Evil"}); })
        << "Reorder Alignments"
        << "The new order of the alignments could not be written to the world."
        << QStringList{"Alignments#2:Name", "Alignments#3:Name"} << QStringList();
    QTest::newRow("add ability") << QString() << none << WorldOperation([](World &w) {
        return w.addAbility("Wisdom", {{"Description", "Insight"}});
    }) << "Add Ability Wisdom"
                                 << "Wisdom could not be added to the world." << QStringList{"+Abilities#3"}
                                 << QStringList();
    QTest::newRow("reorder abilities") << QString() << none << WorldOperation([](World &w) {
        return w.reorderAbilities({"Dexterity", "Strength"});
    }) << "Reorder Abilities"
                                       << "The new order of the abilities could not be written to the world."
                                       << QStringList{"Abilities#1:Position", "Abilities#2:Position"} << QStringList();
    // The setup adds Wisdom at Position 3, which the new order keeps, so its row is not rewritten.
    QTest::newRow("reorder abilities, one kept in place")
        << "INSERT INTO Abilities (Name, Position) VALUES ('Wisdom', 3);" << none
        << WorldOperation([](World &w) { return w.reorderAbilities({"Dexterity", "Strength", "Wisdom"}); })
        << "Reorder Abilities"
        << "The new order of the abilities could not be written to the world."
        << QStringList{"Abilities#1:Position", "Abilities#2:Position"} << QStringList();
    // A new table name inserts a row at Tables#2, while an existing one updates only the rows and
    // data columns of Tables#1.
    QTest::newRow("store a new table") << QString() << none << WorldOperation([](World &w) {
        return w.storeTable("Gems", 1, 2, "Gem|Value|");
    }) << "Save Table Gems"
                                       << "The table Gems" + noWrite << QStringList{"+Tables#2"} << QStringList();
    QTest::newRow("store an existing table")
        << QString() << none
        << WorldOperation([](World &w) { return w.storeTable("Coins", 3, 2, "Coin|Value|gp|1|sp|1/10|"); })
        << "Save Table Coins"
        << "The table Coins" + noWrite << QStringList{"Tables#1:rows,data"} << QStringList();
    // An earlier program renames Elf and deletes Leather, then stops without a save. The restore
    // must produce both operations as one exact change set.
    QTest::newRow("restore the recovery journal") << QString() << WorldOperation([](World &w) {
        const Outcome first = w.updateRecord("Races", "Elf", {{"Name", "Sylph"}});
        return first ? w.deleteRecord("Armor", "Leather", World::References::Leave) : first;
    }) << WorldOperation([](World &w) { return w.restoreRecovered(); })
                                                  << "Restore Unsaved Changes"
                                                  << "The changes could not be restored."
                                                  << QStringList{"-Armor#1", "Classes#1:races,ageModifier",
                                                                 "Deities#1:Races", "Languages#1:Races", "Races#1:Name"}
                                                  << QStringList();
}

void TestWorld::changeSetIsExact()
{
    QFETCH(QString, setup);
    QFETCH(WorldOperation, earlier);
    QFETCH(WorldOperation, operation);
    QFETCH(QString, label);
    QFETCH(QStringList, differences);
    QFETCH(QStringList, carried);

    Fixture fixture(setup);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    // The earlier program runs in its own World, closed before this one opens. What it left in the
    // journal is what the restore row brings back.
    if (earlier) {
        World before;
        QVERIFY(before.database().Connect(fixture.file()));
        QVERIFY(earlier(before));
        before.database().Close();
    }
    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    const Dump start = dump(world.database());
    // The spy is made before the operation so that it records any notice the operation sends.
    QSignalSpy notices(&world, &World::changed);
    const Outcome outcome = operation(world);
    // The database's last error is appended to give the failure message the cause.
    QVERIFY2(outcome.done, qPrintable(outcome.message + " / " + world.database().lastError()));
    QVERIFY(outcome.message.isEmpty());
    const Dump end = dump(world.database());

    // The leading :: is needed because QFETCH declared a local variable named differences, which
    // hides the function.
    QCOMPARE(::differences(start, end), differences);
    checkChangeSet(outcome.changes, start, end);
    // The QCOMPARE and QVERIFY calls in checkChangeSet return only from that helper. Stopping here
    // keeps one failure from cascading into others.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(outcome.changes.label, label);
    QCOMPARE(sorted(outcome.changes.carriedTables), carried);
    // namesCarried must be true exactly for a rename, or for a delete that removes references,
    // which are the labels containing "remove".
    QCOMPARE(outcome.changes.namesCarried, label.startsWith("Rename") || label.contains("remove"));
    // The windows hear of the change once, with the same rows; of no change, nothing.
    QCOMPARE(notices.count(), outcome.changes.isEmpty() ? 0 : 1);
    if (!notices.isEmpty())
        QCOMPARE(notices.at(0).at(0).value<store::ChangeSet>().rows.size(), outcome.changes.rows.size());

    // The operation is in the recovery journal, whole: closed without a save and opened again,
    // the world gives it back, and the restore's change set is exact too.
    world.database().Close();
    // A fresh World stands in for a program started again after the first one closed without a
    // save.
    World again;
    QVERIFY(again.database().Connect(fixture.file()));
    // Whenever rows changed, the journal must report something to recover.
    if (!changedRows(start, end).isEmpty())
        QVERIFY(again.database().hasRecoverableChanges());
    // Reopened, the file reads as it did at start, so the unsaved operation lives only in the
    // journal.
    QCOMPARE(changedRows(start, dump(again.database())), QStringList());
    // With nothing to recover (for example when the values written were already stored), there is
    // no restore to check.
    if (!again.database().hasRecoverableChanges())
        return;
    const Outcome restored = again.restoreRecovered();
    QVERIFY(restored.done);
    QCOMPARE(changedRows(end, dump(again.database())), QStringList());
    // The restore's change set is checked against the same start and end as the operation itself.
    checkChangeSet(restored.changes, start, end);
}

void TestWorld::refusedChangesNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<WorldOperation>("operation");
    QTest::addColumn<QString>("message");

    const QString noWrite = QStringLiteral(" could not be written to the world.");
    // The helper builds a trigger that raises an error with RAISE. For example, refuse("BEFORE
    // UPDATE", "Armor") gives "CREATE TRIGGER refuse BEFORE UPDATE ON Armor BEGIN SELECT
    // RAISE(ABORT, 'refused by the file'); END;". The WHEN clause is added only when a condition
    // is given.
    const auto refuse = [](const QString &when, const QString &table, const QString &how = "ABORT",
                           const QString &condition = QString()) {
        return "CREATE TRIGGER refuse " + when + " ON " + table + (condition.isEmpty() ? "" : " WHEN " + condition)
               + " BEGIN SELECT RAISE(" + how + ", 'refused by the file'); END;";
    };

    QTest::newRow("update, refused by the table") << refuse("BEFORE UPDATE", "Armor") << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "Leather", armorValues());
    }) << "The changes to Leather" + noWrite;
    // The AFTER trigger fires once the row is already written, so the world has to undo a write it
    // made.
    QTest::newRow("update, refused after the row was written")
        << refuse("AFTER UPDATE", "Armor")
        << WorldOperation([](World &w) { return w.updateRecord("Armor", "Leather", armorValues()); })
        << "The changes to Leather" + noWrite;
    // No trigger is needed here: a missing record is refused with the same message.
    QTest::newRow("update of a record that does not exist") << QString() << WorldOperation([](World &w) {
        return w.updateRecord("Armor", "Mithral", {{"Category", "Medium"}});
    }) << "The changes to Mithral" + noWrite;
    // In SQLite, ABORT undoes the failing statement, FAIL keeps what that statement already wrote,
    // and ROLLBACK ends the whole transaction. All three must leave the same untouched file and
    // journal.
    for (const QString how : {"ABORT", "FAIL", "ROLLBACK"}) {
        // The carry fails after the renamed row and other referrers were written.
        QTest::newRow(qPrintable("rename, the carry refused (" + how + ")"))
            << refuse("BEFORE UPDATE", "Languages", how)
            << WorldOperation([](World &w) { return w.updateRecord("Races", "Elf", {{"Name", "Sylph"}}); })
            << "The changes to Sylph" + noWrite;
    }
    QTest::newRow("add") << refuse("BEFORE INSERT", "Weapons")
                         << WorldOperation([](World &w) { return w.addRecord("Weapons", {{"Name", "Axe"}}); })
                         << "Axe could not be added to the world.";
    QTest::newRow("duplicate") << refuse("BEFORE INSERT", "Classes") << WorldOperation([](World &w) {
        return w.duplicateRecord("Classes", "Fighter", {{"Name", "Knight"}});
    }) << "Knight could not be added to the world.";
    QTest::newRow("duplicate of a record that does not exist") << QString() << WorldOperation([](World &w) {
        return w.duplicateRecord("Classes", "Bard", {{"Name", "Knight"}});
    }) << "Knight could not be added to the world.";
    QTest::newRow("delete") << refuse("BEFORE DELETE", "Races") << WorldOperation([](World &w) {
        return w.deleteRecord("Races", "Elf", World::References::Leave);
    }) << "Elf could not be deleted from the world.";
    // The trigger on Deities refuses the removal of Elf from a referring row, so the delete itself
    // must not stay either.
    QTest::newRow("delete, the removal refused") << refuse("BEFORE UPDATE", "Deities") << WorldOperation([](World &w) {
        return w.deleteRecord("Races", "Elf", World::References::Remove);
    }) << "Elf could not be deleted from the world.";
    // The change to abilityBonusLevel is written before the insert of bonusSpells is refused, and
    // it must not stay.
    QTest::newRow("settings, the new key refused after a change")
        << refuse("BEFORE INSERT", "MiscData")
        << WorldOperation([](World &w) { return w.storeSettings({{"abilityBonusLevel", "6"}, {"bonusSpells", "1"}}); })
        << "The settings could not be written to the world.";
    QTest::newRow("reorder alignments, refused on the way back")
        << refuse("BEFORE UPDATE", "Alignments", "ABORT", "new.rowid > 0")
        << WorldOperation([](World &w) { return w.reorderAlignments({"Neutral", "Good", "Evil"}); })
        << "The new order of the alignments could not be written to the world.";
    // A name that is not an alignment, or a missing one, is refused even with no trigger in the
    // file.
    QTest::newRow("reorder alignments, a name that is none")
        << QString() << WorldOperation([](World &w) { return w.reorderAlignments({"Neutral", "Good", "Lawful"}); })
        << "The new order of the alignments could not be written to the world.";
    QTest::newRow("reorder alignments, one missing")
        << QString() << WorldOperation([](World &w) { return w.reorderAlignments({"Neutral", "Good"}); })
        << "The new order of the alignments could not be written to the world.";
    QTest::newRow("add ability") << refuse("BEFORE INSERT", "Abilities")
                                 << WorldOperation([](World &w) { return w.addAbility("Wisdom", {}); })
                                 << "Wisdom could not be added to the world.";
    // The WHEN condition lets the first position through and refuses the update that writes
    // position 2, so the first write has to be undone.
    QTest::newRow("reorder abilities, the second refused")
        << refuse("BEFORE UPDATE", "Abilities", "ABORT", "new.Position = 2")
        << WorldOperation([](World &w) { return w.reorderAbilities({"Dexterity", "Strength"}); })
        << "The new order of the abilities could not be written to the world.";
    QTest::newRow("reorder abilities, a name that is none")
        << QString() << WorldOperation([](World &w) { return w.reorderAbilities({"Dexterity", "Charisma"}); })
        << "The new order of the abilities could not be written to the world.";
    QTest::newRow("reorder abilities, one missing")
        << QString() << WorldOperation([](World &w) { return w.reorderAbilities({"Dexterity"}); })
        << "The new order of the abilities could not be written to the world.";
    QTest::newRow("store a new table") << refuse("BEFORE INSERT", "Tables") << WorldOperation([](World &w) {
        return w.storeTable("Gems", 1, 2, "Gem|Value|");
    }) << "The table Gems" + noWrite;
    QTest::newRow("store an existing table") << refuse("BEFORE UPDATE", "Tables") << WorldOperation([](World &w) {
        return w.storeTable("Coins", 1, 2, "Coin|Value|");
    }) << "The table Coins" + noWrite;
    QTest::newRow("restore with no journal")
        << QString() << WorldOperation([](World &w) { return w.restoreRecovered(); })
        << "The changes could not be restored.";
}

// After a first operation that was kept (so that the journal holds something), the refused
// operation leaves the file's rows, the journal and the windows as they were.
void TestWorld::refusedChangesNothing()
{
    QFETCH(QString, setup);
    QFETCH(WorldOperation, operation);
    QFETCH(QString, message);

    Fixture fixture(setup);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    QVERIFY(world.addRecord("Skills", {{"Name", "Swim"}}));
    const QByteArray journal = contents(fixture.journal());
    QVERIFY(journal != "<none>");
    const Dump start = dump(world.database());
    QSignalSpy notices(&world, &World::changed);

    const Outcome outcome = operation(world);
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.message, message);
    // A refusal carries only its message, with an empty report and no rows.
    QVERIFY(outcome.report.isEmpty());
    QVERIFY(outcome.changes.rows.isEmpty());
    QCOMPARE(changedRows(start, dump(world.database())), QStringList());
    QCOMPARE(notices.count(), 0);
    // The journal is compared byte for byte, so even an entry written and then taken back would
    // fail here.
    QCOMPARE(contents(fixture.journal()), journal);

    // The world goes on: the next operation is kept, and a restore brings back both that and
    // the first, nothing of the refused one.
    QVERIFY(world.addRecord("Skills", {{"Name", "Ride"}}));
    const Dump end = dump(world.database());
    world.database().Close();
    World again;
    QVERIFY(again.database().Connect(fixture.file()));
    QVERIFY(again.restoreRecovered());
    QCOMPARE(changedRows(end, dump(again.database())), QStringList());
}

void TestWorld::readOnlyRefusesEverything_data()
{
    // The rows are shared, and the test reads only setup, earlier, operation and refusal from
    // them.
    changeSetIsExact_data();
}

void TestWorld::readOnlyRefusesEverything()
{
    QFETCH(QString, setup);
    QFETCH(WorldOperation, earlier);
    QFETCH(WorldOperation, operation);
    QFETCH(QString, refusal);

    Fixture fixture(setup);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    if (earlier) {
        World before;
        QVERIFY(before.database().Connect(fixture.file()));
        QVERIFY(earlier(before));
        before.database().Close();
    }
    // The raw bytes of the journal and the file are taken before the read-only open, then compared
    // at the end.
    const QByteArray journal = contents(fixture.journal());
    const QByteArray file = contents(fixture.file());
    World world;
    QVERIFY(world.database().ConnectReadOnly(fixture.file()));
    QVERIFY(world.isReadOnly());
    const Dump start = dump(world.database());
    QSignalSpy notices(&world, &World::changed);
    // The spy on namesChanging shows that even a rename does not begin carrying names when the
    // world is read-only.
    QSignalSpy names(&world, &World::namesChanging);

    const Outcome outcome = operation(world);
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.message, refusal);
    QVERIFY(outcome.changes.rows.isEmpty());
    QCOMPARE(changedRows(start, dump(world.database())), QStringList());
    QCOMPARE(notices.count(), 0);
    QCOMPARE(names.count(), 0);
    // The database is closed before the bytes are compared, so nothing can still be written
    // afterwards.
    world.database().Close();
    QCOMPARE(contents(fixture.journal()), journal);
    QCOMPARE(contents(fixture.file()), file);
}

void TestWorld::journalHoldsWholeOperations_data()
{
    QTest::addColumn<QString>("how");
    // killed decides which exit the child must have: a crash, or a normal exit with code 0.
    QTest::addColumn<bool>("killed");
    QTest::newRow("killed after a rename") << "after" << true;
    QTest::newRow("killed in the middle of a rename") << "middle" << true;
    QTest::newRow("closed without a save") << "close" << false;
}

// A program adds a weapon and renames a race carried into three tables, and stops: killed after
// the rename, killed in its middle (the renamed row written, the carry not yet), or closed
// without a save. Opened again, the world offers the whole operations it finished, and nothing
// of one it did not.
void TestWorld::journalHoldsWholeOperations()
{
    QFETCH(QString, how);
    QFETCH(bool, killed);

    Fixture fixture;
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    const QString dumpFile = fixture.path("child.dump");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets how, the world file and the dump file joined with newlines, and main splits
    // them back into three parts.
    env.insert("WENDREL_WORLD_CHILD", how + "\n" + fixture.file() + "\n" + dumpFile);
    child.setProcessEnvironment(env);
    // The child is this same program, which sees the variable in main and runs runChild instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    if (killed) {
        // A process ended by SIGKILL is reported as CrashExit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    Dump expected;
    QFile f(dumpFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDataStream in(&f);
    in >> expected;
    QCOMPARE(in.status(), QDataStream::Ok);

    World world;
    QVERIFY(world.database().Connect(fixture.file()));
    // The add always finished, so there is always something to recover, in every case.
    QVERIFY(world.database().hasRecoverableChanges());
    const Dump start = dump(world.database());
    // Before the restore, the file must differ from the child's dump, or the restore would prove
    // nothing.
    QVERIFY(!changedRows(start, expected).isEmpty());
    const Outcome restored = world.restoreRecovered();
    QVERIFY(restored.done);
    const Dump end = dump(world.database());
    QCOMPARE(changedRows(end, expected), QStringList());
    checkChangeSet(restored.changes, start, end);
    // The weapon is back, and the race has its name as the last finished operation left it.
    QCOMPARE(world.database().SQLSelect("select count(*) from Weapons where Name='Axe'")->value(0), QString("1"));
    QCOMPARE(world.database().SQLSelect("select Name from Races where rowid=1")->value(0),
             QString(how == "middle" ? "Elf" : "Sylph"));
}

// main is written out instead of using QTEST_MAIN so that it can turn into the child process
// before any test runs.
int main(int argc, char *argv[])
{
    const QString child = qEnvironmentVariable("WENDREL_WORLD_CHILD");
    if (!child.isEmpty()) {
        // runChild's World, its signal connection and the file access run under this application
        // object.
        QCoreApplication app(argc, argv);
        const QStringList parts = child.split('\n');
        // A variable that does not split into exactly three parts ends the child with code 1.
        return parts.size() == 3 ? runChild(parts[0], parts[1], parts[2]) : 1;
    }
    QCoreApplication app(argc, argv);
    TestWorld test;
    // QTEST_SET_MAIN_SOURCE_PATH records this source file's directory, which QFINDTESTDATA uses to
    // look for test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_world.moc"
