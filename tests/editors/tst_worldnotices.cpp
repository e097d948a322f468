// How the windows hear of the world's changes, one test per way a change travels: a table's own
// change, a rename or removal carried into other records, a restore of the recovery journal,
// notices held back while a window shows its own change, and a refused operation, which sends
// none. The open window is the Languages editor, which lists the races and the classes.

#include "EditorTest.h"

#include "../store/WorldFixture.h"
#include "ui/editors/winLanguages.h"

#include <QMetaMethod>

using namespace editortest;

// Every signal of WorldChanges, by name in the order sent; namesChanging and recordsRewritten
// with what they carry.
class NoticeLog : public QObject
{
    Q_OBJECT
public:
    NoticeLog()
    {
        WorldChanges &changes = WorldChanges::instance();
        const QMetaObject &mo = WorldChanges::staticMetaObject;
        const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("record()"));
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            const QMetaMethod m = mo.method(i);
            if (m.methodType() == QMetaMethod::Signal && m.name() != "namesChanging" && m.name() != "recordsRewritten")
                connect(&changes, m, this, record);
        }
        connect(&changes, &WorldChanges::namesChanging, this,
                [this](const QString &table, const QString &oldName, const QString &newName, bool removing) {
                    entries << QStringLiteral("namesChanging(%1,%2,%3)").arg(table, oldName, removing ? "-" : newName);
                });
        connect(&changes, &WorldChanges::recordsRewritten, this, [this](QStringList tables) {
            tables.sort();
            entries << "recordsRewritten(" + tables.join(',') + ")";
        });
    }
    QStringList entries;

private Q_SLOTS:
    void record() { entries << QString::fromLatin1(WorldChanges::staticMetaObject.method(senderSignalIndex()).name()); }
};

namespace {

// The Languages editor showing the language Elven.
winLanguages *openLanguages(World &world)
{
    auto *w = world.open<winLanguages>();
    Globals::SetListbox(w->recordList(), "Elven");
    return w;
}

// The names of a check-box list's rows (column 1), joined by ",".
QString names(winLanguages *w, const QString &list)
{
    auto *box = child<ListBox>(w, list);
    QStringList out;
    for (int r = 0; box && r < box->ListCount(); ++r)
        out << box->Cell(r, 1);
    return out.join(',');
}

QString races(winLanguages *w)
{
    return names(w, "lstRaces");
}

QString checkedRaces(winLanguages *w)
{
    return checkedRows(child<ListBox>(w, "lstRaces"));
}

} // namespace

class WorldNoticesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void ownTable_data();
    void ownTable();
    void ownTableReachesAWindow();
    void carriedName_data();
    void carriedName();
    void restoredJournal();
    void heldNotices();
    void refused_data();
    void refused();
};

void WorldNoticesTest::ownTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("notice");
    const QStringList tables{"MiscData",  "Abilities",     "Alignments", "Races",   "Classes", "Armor",
                             "Weapons",   "MiscEquipment", "Deities",    "Domains", "Feats",   "Skills",
                             "Languages", "Spells",        "SpellTypes", "Schools", "Tables"};
    const QStringList notices{"settingsChanged",  "abilitiesChanged", "alignmentsChanged", "racesChanged",
                              "classesChanged",   "armorChanged",     "weaponsChanged",    "equipmentChanged",
                              "deitiesChanged",   "domainsChanged",   "featsChanged",      "skillsChanged",
                              "languagesChanged", "spellsChanged",    "spellTypesChanged", "schoolsChanged",
                              "tablesChanged"};
    for (int i = 0; i < tables.size(); ++i)
        QTest::newRow(qPrintable(tables[i])) << tables[i] << notices[i];
}

// A change to a table's rows sends that table's signal, and then the change set, nothing else.
void WorldNoticesTest::ownTable()
{
    QFETCH(QString, table);
    QFETCH(QString, notice);
    World world(worldfixture::cleanWorld());
    NoticeLog log;
    store::Outcome outcome;
    if (table == "MiscData")
        outcome = world.model().storeSettings({{"version", "2"}});
    else if (table == "Tables")
        outcome = world.model().storeTable("Gems", 1, 1, "Gem|");
    else if (table == "Abilities")
        outcome = world.model().addAbility("Wisdom", {});
    else
        outcome = world.model().addRecord(table, {{"Name", "Newcomer"}});
    QVERIFY2(outcome.done, qPrintable(outcome.message));
    QCOMPARE(log.entries, (QStringList{notice, "changed"}));
}

// An open window connected to a table's signal shows a record of that table added through the
// world.
void WorldNoticesTest::ownTableReachesAWindow()
{
    World world(worldfixture::cleanWorld());
    winLanguages *w = openLanguages(world);
    QCOMPARE(races(w), QString("Elf,Half-Elf"));
    QVERIFY(world.model().addRecord("Races", {{"Name", "Dwarf"}}));
    QCOMPARE(races(w), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(checkedRaces(w), QString("Elf"));
}

void WorldNoticesTest::carriedName_data()
{
    QTest::addColumn<bool>("removing");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("races");
    QTest::addColumn<QString>("checked");
    QTest::newRow("rename") << false
                            << QStringList{"namesChanging(Races,Elf,Sylph)", "racesChanged",
                                           "recordsRewritten(Classes,Deities,Languages)", "changed"}
                            << "Half-Elf,Sylph"
                            << "Sylph";
    QTest::newRow("delete and remove") << true
                                       << QStringList{"namesChanging(Races,Elf,-)", "racesChanged",
                                                      "recordsRewritten(Classes,Deities,Languages)", "changed"}
                                       << "Half-Elf" << "";
}

// A rename or a removal carried into other records: the windows hear that names are changing
// before the records are rewritten, then of the table itself, then which tables' records were
// rewritten (not as changes of those tables); the open language shows the carried name.
void WorldNoticesTest::carriedName()
{
    QFETCH(bool, removing);
    QFETCH(QStringList, notices);
    QFETCH(QString, races);
    QFETCH(QString, checked);
    World world(worldfixture::cleanWorld());
    winLanguages *w = openLanguages(world);
    QCOMPARE(checkedRaces(w), QString("Elf"));
    NoticeLog log;
    const store::Outcome outcome = removing
                                       ? world.model().deleteRecord("Races", "Elf", store::World::References::Remove)
                                       : world.model().updateRecord("Races", "Elf", {{"Name", "Sylph"}});
    QVERIFY2(outcome.done, qPrintable(outcome.message));
    QCOMPARE(log.entries, notices);
    QCOMPARE(::races(w), races);
    QCOMPARE(checkedRaces(w), checked);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

// Changes an earlier run left in the recovery journal, restored, reach the open windows.
void WorldNoticesTest::restoredJournal()
{
    World world(worldfixture::cleanWorld());
    const QString file = world.db().file();
    world.db().Close();
    {
        store::World earlier;
        QVERIFY(earlier.database().Connect(file));
        QVERIFY(earlier.addRecord("Races", {{"Name", "Dwarf"}}));
        QVERIFY(earlier.updateRecord("Languages", "Elven", {{"Races", "Elf|Dwarf|"}}));
        earlier.database().Close(); // without a save: the journal keeps the changes
    }
    QVERIFY(world.db().Connect(file));
    QVERIFY(world.db().hasRecoverableChanges());
    winLanguages *w = openLanguages(world);
    QCOMPARE(races(w), QString("Elf,Half-Elf"));
    NoticeLog log;
    const store::Outcome outcome = world.model().restoreRecovered();
    QVERIFY(outcome.done);
    QCOMPARE(log.entries, (QStringList{"racesChanged", "languagesChanged", "changed"}));
    QCOMPARE(races(w), QString("Dwarf,Elf,Half-Elf"));
}

// While a window holds the notices (nested holds too), none is sent; when the last hold ends,
// they are sent in the order of the operations.
void WorldNoticesTest::heldNotices()
{
    World world(worldfixture::cleanWorld());
    winLanguages *w = openLanguages(world);
    NoticeLog log;
    {
        const store::World::NoticeHold outer(&world.model());
        {
            const store::World::NoticeHold inner(&world.model());
            QVERIFY(world.model().addRecord("Races", {{"Name", "Dwarf"}}));
        }
        QVERIFY(world.model().addRecord("Classes", {{"Name", "Bard"}}));
        QCOMPARE(log.entries, QStringList());
        QCOMPARE(races(w), QString("Elf,Half-Elf"));
    }
    QCOMPARE(log.entries, (QStringList{"racesChanged", "changed", "classesChanged", "changed"}));
    QCOMPARE(races(w), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(names(w, "lstClasses"), QString("Bard,Fighter,Wizard"));
}

void WorldNoticesTest::refused_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("refused by the table") << "CREATE TRIGGER refuse BEFORE UPDATE ON Races BEGIN "
                                             "SELECT RAISE(ABORT, 'refused'); END;"
                                          << true << QStringList();
    QTest::newRow("add refused") << "CREATE TRIGGER refuse BEFORE INSERT ON Races BEGIN "
                                    "SELECT RAISE(ABORT, 'refused'); END;"
                                 << false << QStringList();
    // The rename was announced inside the operation; nothing follows it.
    QTest::newRow("the carry refused") << "CREATE TRIGGER refuse BEFORE UPDATE ON Languages BEGIN "
                                          "SELECT RAISE(ABORT, 'refused'); END;"
                                       << true << QStringList{"namesChanging(Races,Elf,Sylph)"};
}

// A refused operation sends no change notice, and the open window shows what it showed.
void WorldNoticesTest::refused()
{
    QFETCH(QString, trigger);
    QFETCH(bool, rename);
    QFETCH(QStringList, notices);
    World world(worldfixture::cleanWorld() + trigger);
    winLanguages *w = openLanguages(world);
    NoticeLog log;
    const store::Outcome outcome = rename ? world.model().updateRecord("Races", "Elf", {{"Name", "Sylph"}})
                                          : world.model().addRecord("Races", {{"Name", "Dwarf"}});
    QVERIFY(!outcome.done);
    QVERIFY(!outcome.message.isEmpty());
    QCOMPARE(log.entries, notices);
    QCOMPARE(races(w), QString("Elf,Half-Elf"));
    QCOMPARE(checkedRaces(w), QString("Elf"));
}

QTEST_MAIN(WorldNoticesTest)
#include "tst_worldnotices.moc"
