// The behaviour every record editor shares, shown on the Weapons editor (and on the Armor
// editor where it departs): window states and button enabling, Update, Add, Delete,
// Duplicate, the menu commands, the close question and names that are hard to store.

#include "EditorTest.h"

#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winWeapons.h"

using namespace editortest;
using testsupport::ScriptedDialogs;

// An editor built only from the shared bindings, on the Deities table: a pop-up, check-box
// lists, a check box and a positional comma list, with the departures of an editor that
// always shows on a selection change, never writes the modification columns and sets the
// modified mark directly.
class winBindings : public RecordEditor
{
    Q_OBJECT
public:
    winBindings()
        : RecordEditor("Bindings", "Deities", "deities")
    {
        options.selectionAlwaysShows = true;
        lstDeities = makeRecordList("lstDeities");
        makeNameField("fldName");
        popAlignment = popup("alignment", "popAlignment", "Alignment", {"Good", "Neutral", "Evil"});
        lstRaces = checkList("Races", "lstRaces", "Races");
        lstRaces->col = 1;
        clericOnly = check("clericOnlyCreate", "clericOnly", "Only cleric gets special abilities");
        lstAbilities = commaList("abilityMinimums", "lstAbilities", "Ability Minimums");
        makeButtons("butUpdate", "butAdd", "butDelete");
    }
    ListboxKeypress *lstDeities;
    QComboBox *popAlignment;
    ListboxKeypress *lstRaces;
    QCheckBox *clericOnly;
    ListBox *lstAbilities;

protected:
    void ShowList() override { FillRecordList("select Name from Deities order by Name"); }
    void FillLists() override
    {
        lstRaces->DeleteAllRows();
        for (const QString &race : {"Dwarf", "Elf", "Half-Elf"})
            lstRaces->AddRow(QStringList{QString(), race});
        lstAbilities->DeleteAllRows();
        for (const QString &ability : {"Charisma", "Strength", "Wisdom"})
            lstAbilities->AddRow(ability);
    }
};

class RecordEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void windowStates_data();
    void windowStates();
    void update_data();
    void update();
    void add_data();
    void add();
    void deleteRecord_data();
    void deleteRecord();
    void duplicate();
    void closeQuestion_data();
    void closeQuestion();
    void hardNamesRoundTrip_data();
    void hardNamesRoundTrip();
    void recordDeletedElsewhere_data();
    void recordDeletedElsewhere();
    void storedValueNotInMenu_data();
    void storedValueNotInMenu();
    void writeRefused_data();
    void writeRefused();
    void typeToSelectShowsTheRecord();
    void bindings_data();
    void bindings();
    void departures();
    void returnPushesTheDefaultButton();
};

// ---- window states ---------------------------------------------------------------------------

void RecordEditorTest::windowStates_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("menus");

    QTest::newRow("opened: nothing selected") << "" << "sel= upd=0 add=0 del=0 mod=0" << "FileClose";
    QTest::newRow("new record typed") << "set:fldName=Warhammer" << "sel= upd=0 add=1 del=0 mod=1"
                                      << "FileClose FileAdd";
    QTest::newRow("record shown") << "select:Dagger" << "sel=Dagger upd=1 add=0 del=1 mod=0"
                                  << "FileClose FileSave EditDuplicate";
    QTest::newRow("record edited") << "select:Dagger;set:fldCost=3" << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                   << "FileClose FileSave EditDuplicate";
    QTest::newRow("record edited by a pop-up") << "select:Dagger;set:popAttackType=Melee"
                                               << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                               << "FileClose FileSave EditDuplicate";
    QTest::newRow("record given a new name") << "select:Dagger;set:fldName=Dirk" << "sel=Dagger upd=1 add=1 del=1 mod=1"
                                             << "FileClose FileSave FileAdd EditDuplicate";
    QTest::newRow("record given another's name in other case") << "select:Dagger;set:fldName=LONGSWORD"
                                                               << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                                               << "FileClose FileSave EditDuplicate";
    QTest::newRow("name emptied") << "select:Dagger;set:fldName=" << "sel=Dagger upd=0 add=0 del=1 mod=0"
                                  << "FileClose EditDuplicate";
    QTest::newRow("other record selected drops the edits") << "select:Dagger;set:fldCost=3;select:Club"
                                                           << "sel=Club upd=1 add=0 del=1 mod=0"
                                                           << "FileClose FileSave EditDuplicate";
    QTest::newRow("deselected") << "select:Dagger;deselect" << "sel= upd=0 add=0 del=0 mod=0" << "FileClose";
    QTest::newRow("after delete: the shown values can be added back")
        << "select:Dagger;answer:6;click:butDelete" << "sel= upd=0 add=1 del=0 mod=0" << "FileClose FileAdd";
    QTest::newRow("after update") << "select:Dagger;set:fldCost=3;click:butUpdate"
                                  << "sel=Dagger upd=1 add=0 del=1 mod=0" << "FileClose FileSave EditDuplicate";
    QTest::newRow("after add") << "set:fldName=Warhammer;click:butAdd" << "sel=Warhammer upd=1 add=0 del=1 mod=0"
                               << "FileClose FileSave EditDuplicate";
}

void RecordEditorTest::windowStates()
{
    QFETCH(QString, steps);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QTEST(state(w), "state");
    QTEST(menus(w), "menus");
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(dialogs.unexpected.isEmpty());
}

// ---- Update ----------------------------------------------------------------------------------

void RecordEditorTest::update_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("names");   // the table's names afterwards, by name
    QTest::addColumn<QString>("rows");    // the record list afterwards
    QTest::addColumn<QString>("message"); // "" for none
    QTest::addColumn<QString>("state");

    QTest::newRow("no rename") << "select:Dagger;set:fldCost=3;click:butUpdate" << "Club,Dagger,Longsword"
                               << "Club,Dagger,Longsword" << "" << "sel=Dagger upd=1 add=0 del=1 mod=0";
    QTest::newRow("rename keeps the row in place")
        << "select:Dagger;set:fldName=Stiletto;set:fldCost=3;click:butUpdate" << "Club,Longsword,Stiletto"
        << "Club,Stiletto,Longsword" << "" << "sel=Stiletto upd=1 add=0 del=1 mod=0";
    QTest::newRow("File Save does the same") << "select:Dagger;set:fldName=Stiletto;set:fldCost=3;menu:FileSave"
                                             << "Club,Longsword,Stiletto" << "Club,Stiletto,Longsword" << ""
                                             << "sel=Stiletto upd=1 add=0 del=1 mod=0";
    QTest::newRow("letter case only") << "select:Dagger;set:fldName=DAGGER;click:butUpdate" << "Club,DAGGER,Longsword"
                                      << "Club,DAGGER,Longsword" << "" << "sel=DAGGER upd=1 add=0 del=1 mod=0";
    QTest::newRow("another record's name")
        << "select:Dagger;set:fldName=longsword;set:fldCost=3;click:butUpdate" << "Club,Dagger,Longsword"
        << "Club,Dagger,Longsword" << "Another item called longsword already exists."
        << "sel=Dagger upd=1 add=0 del=1 mod=1";
    QTest::newRow("File Save refuses a duplicate too")
        << "select:Dagger;set:fldName=CLUB;menu:FileSave" << "Club,Dagger,Longsword" << "Club,Dagger,Longsword"
        << "Another item called CLUB already exists." << "sel=Dagger upd=1 add=0 del=1 mod=1";
    QTest::newRow("name of a record the filter hides")
        << "set:showCategories=Simple;select:Dagger;set:fldName=Longsword;click:butUpdate" << "Club,Dagger,Longsword"
        << "Club,Dagger" << "Another item called Longsword already exists." << "sel=Dagger upd=1 add=1 del=1 mod=1";
    QTest::newRow("name holding a bar")
        << "select:Dagger;set:fldName=Dagger|Knife;click:butUpdate" << "Club,Dagger,Longsword"
        << "Club,Dagger,Longsword"
        << "The name Dagger|Knife cannot be used: a name may not contain the character |."
        << "sel=Dagger upd=1 add=1 del=1 mod=1";
}

void RecordEditorTest::update()
{
    QFETCH(QString, steps);
    QFETCH(QString, message);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QTEST(world.values("select Name from Weapons order by Name"), "names");
    QTEST(listRows(w->recordList()), "rows");
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(state(w), "state");
    const QString shown = w->nameField()->text();
    if (message.isEmpty()) {
        // The stored record, read back into the form.
        QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(shown) + "'"),
                 controlValue(w, "fldCost"));
        QCOMPARE(world.value("select dateModified from Weapons where Name='" + shown + "'"), today());
        QCOMPARE(world.value("select ModifiedBy from Weapons where Name='" + shown + "'"), QString("Tester"));
        QCOMPARE(world.value("select damage from Weapons where Name='" + shown + "'"), QString("1d4"));
    } else {
        // Nothing written; the form keeps the edits.
        QCOMPARE(world.value("select ModifiedBy from Weapons where Name='Dagger'"), QString("Maker"));
        QVERIFY(shown != "Dagger");
    }
}

// ---- Add -------------------------------------------------------------------------------------

void RecordEditorTest::add_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("clearName");
    QTest::addColumn<QString>("added");   // the new record's Name, Category, damage, Cost, coinType
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");

    QTest::newRow("typed with nothing selected")
        << "set:fldName=Warhammer;set:popType=Martial;set:fldDamage=1d8;set:fldCost=12;set:popCoinType=sp;click:butAdd"
        << false << "Warhammer,Martial,1d8,12,sp" << "" << "sel=Warhammer upd=1 add=0 del=1 mod=0";
    QTest::newRow("a new category") << "set:fldName=Katana;set:popType=Exotic;click:butAdd" << false
                                    << "Katana,Exotic,,,cp" << "" << "sel=Katana upd=1 add=0 del=1 mod=0";
    QTest::newRow("copy of the selected record's form")
        << "select:Longsword;set:fldName=Longsword2;click:butAdd" << false << "Longsword2,Martial,1d8,15,gp" << ""
        << "sel=Longsword2 upd=1 add=0 del=1 mod=0";
    QTest::newRow("File Add does the same") << "select:Longsword;set:fldName=Longsword2;menu:FileAdd" << false
                                            << "Longsword2,Martial,1d8,15,gp" << ""
                                            << "sel=Longsword2 upd=1 add=0 del=1 mod=0";
    QTest::newRow("clearName empties the form's name")
        << "select:Longsword;set:fldName=Longsword2;click:butAdd" << true << "Longsword2,Martial,1d8,15,gp" << ""
        << "sel= upd=0 add=0 del=0 mod=0";
    QTest::newRow("an existing name in other case") << "set:fldName=dagger;click:butAdd" << false << ""
                                                    << "Another item called dagger already exists."
                                                    << "sel= upd=0 add=1 del=0 mod=1";
    QTest::newRow("a name the filter hides")
        << "set:showCategories=Martial;set:fldName=Club;click:butAdd" << false << ""
        << "Another item called Club already exists." << "sel= upd=0 add=1 del=0 mod=1";
    QTest::newRow("a name holding a bar")
        << "set:fldName=a|b;click:butAdd" << false << ""
        << "The name a|b cannot be used: a name may not contain the character |." << "sel= upd=0 add=1 del=0 mod=1";
}

void RecordEditorTest::add()
{
    QFETCH(QString, steps);
    QFETCH(QString, added);
    QFETCH(QString, message);
    World world(standardWorld());
    QFETCH(bool, clearName);
    world.clearName = clearName;
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(state(w), "state");
    if (added.isEmpty()) {
        QCOMPARE(world.value("select count(*) from Weapons"), QString("3"));
        return;
    }
    const QString name = added.section(',', 0, 0);
    auto rs = world.db().SQLSelect("select * from Weapons where Name=?", {name});
    QVERIFY(!rs->isEOF());
    QCOMPARE(QStringList({rs->value("Name"), rs->value("Category"), rs->value("damage"), rs->value("Cost"),
                          rs->value("coinType")})
                 .join(','),
             added);
    QCOMPARE(rs->value("dateAdded"), today());
    QCOMPARE(rs->value("CreatedBy"), QString("Tester"));
    QCOMPARE(rs->value("dateModified"), today());
    QCOMPARE(rs->value("ModifiedBy"), QString("Tester"));
    QCOMPARE(world.value("select Cost from Weapons where Name='Longsword'"), QString("15"));
    QCOMPARE(world.value("select count(*) from Weapons"), QString("4"));
    QVERIFY(listRows(w->recordList()).contains(name));
}

// ---- Delete ----------------------------------------------------------------------------------

void RecordEditorTest::deleteRecord_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("state");
    QTest::newRow("yes") << int(platform::kYes) << "Club,Longsword" << "sel= upd=0 add=1 del=0 mod=0";
    QTest::newRow("no") << int(platform::kNo) << "Club,Dagger,Longsword" << "sel=Dagger upd=1 add=0 del=1 mod=0";
}

void RecordEditorTest::deleteRecord()
{
    QFETCH(int, answer);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, "select:Dagger;answer:" + QString::number(answer) + ";click:butDelete", dialogs, world);
    QCOMPARE(dialogs.questions, QStringList{"Are you sure you wish to delete Dagger?"});
    QCOMPARE(dialogs.codes, QList<int>{platform::kYesNo});
    QTEST(world.values("select Name from Weapons order by Name"), "names");
    QTEST(listRows(w->recordList()), "names");
    QTEST(state(w), "state");
    QCOMPARE(controlValue(w, "fldDamage"), QString("1d4")); // the form keeps the values
}

// ---- Duplicate -------------------------------------------------------------------------------

// Duplicate copies every column under a free name and selects the copy as the last row, even
// when a copy of the same record already exists.
void RecordEditorTest::duplicate()
{
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    QVERIFY(!menus(w).contains("EditDuplicate"));
    run(w, "select:Dagger;menu:EditDuplicate", dialogs, world);
    QCOMPARE(listRows(w->recordList()), QString("Club,Dagger,Longsword,Dagger copy"));
    QCOMPARE(state(w), QString("sel=Dagger copy upd=1 add=0 del=1 mod=0"));
    QCOMPARE(controlValue(w, "fldName"), QString("Dagger copy"));
    QCOMPARE(controlValue(w, "popSize"), QString("Tiny"));

    run(w, "select:Dagger;menu:EditDuplicate", dialogs, world);
    QCOMPARE(listRows(w->recordList()), QString("Club,Dagger,Longsword,Dagger copy,Dagger copy 2"));
    QCOMPARE(w->recordList()->Text(), QString("Dagger copy 2"));

    auto rs = world.db().SQLSelect("select * from Weapons where Name='Dagger copy 2'");
    QCOMPARE(rs->value("damage"), QString("1d4"));
    QCOMPARE(rs->value("CreatedBy"), QString("Tester"));
    QCOMPARE(rs->value("dateAdded"), today());
    QCOMPARE(rs->value("ModifiedBy"), QString("Maker")); // the source's modification columns
    QVERIFY(dialogs.shown.isEmpty());
}

// ---- the close question ----------------------------------------------------------------------

void RecordEditorTest::closeQuestion_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("names"); // the table's names afterwards
    QTest::addColumn<QString>("cost");  // Dagger's cost afterwards

    const QString edited = "select:Dagger;set:fldCost=9;";
    const QString renamed = "select:Dagger;set:fldName=Dirk;set:fldCost=9;";
    const QString typed = "set:fldName=Warhammer;set:fldCost=9;";
    const QString base = "Club,Dagger,Longsword";

    QTest::newRow("shown, unchanged") << "select:Dagger;close" << false << true << base << "2";
    QTest::newRow("typed name emptied again") << "set:fldName=Axe;set:fldName=;close" << false << true << base << "2";
    QTest::newRow("edited: No") << edited + "answer:7;close" << true << true << base << "2";
    QTest::newRow("edited: Cancel") << edited + "answer:2;close" << true << false << base << "2";
    QTest::newRow("edited: Yes pushes Update") << edited + "answer:6;close" << true << true << base << "9";
    QTest::newRow("typed: Yes pushes Add") << typed + "answer:6;close" << true << true << base + ",Warhammer" << "2";
    QTest::newRow("renamed: Yes, choose Update") << renamed + "answer:6;dialog:butUpdate;close" << true << true
                                                 << "Club,Dirk,Longsword" << "";
    QTest::newRow("renamed: Yes, choose Add") << renamed + "answer:6;dialog:butAdd;close" << true << true
                                              << "Club,Dagger,Dirk,Longsword" << "2";
    QTest::newRow("renamed: Yes, then Cancel") << renamed + "answer:6;dialog:butCancel;close" << true << false << base
                                               << "2";
    QTest::newRow("neither button: Yes, then Cancel")
        << edited + "set:showCategories=Martial;answer:6;dialog:butCancel;close" << true << false << base << "2";
    QTest::newRow("Yes, but the name is taken: stays open")
        << "select:Dagger;set:fldName=Club;answer:6;close" << true << false << base << "2";
    QTest::newRow("File Close asks too") << edited + "answer:2;menu:FileClose" << true << false << base << "2";
}

void RecordEditorTest::closeQuestion()
{
    QFETCH(QString, steps);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    QPointer<winWeapons> w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dialogs.questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(dialogs.questions.first().startsWith("Do you wish to save your changes to "));
    QCOMPARE(w.isNull() || !w->isVisible(), closed);
    QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join('\n')));
    QVERIFY(dialogs.allUsed());
    QTEST(world.values("select Name from Weapons order by Name"), "names");
    QTEST(world.value("select Cost from Weapons where Name='Dagger'"), "cost");
}

// ---- names that are hard to store ------------------------------------------------------------

void RecordEditorTest::hardNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renamed");
    QTest::newRow("apostrophes") << "Giant's Maul" << "O'Brien's 'Axe'";
    QTest::newRow("percent and underscore") << "50% Blade_" << "%_%";
    QTest::newRow("non-ASCII") << "Ærondight" << "Épée à deux mains";
    QTest::newRow("non-ASCII case only") << "Ärmelklinge" << "ÄRMELKLINGE";
}

// Add, select, Update, rename, Duplicate and Delete with one name each, and the check that a
// name differing only in letter case (non-ASCII letters included) counts as the same.
void RecordEditorTest::hardNamesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, renamed);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();

    run(w, "set:fldName=" + name + ";set:fldCost=5;click:butAdd", dialogs, world);
    QCOMPARE(w->recordList()->Text(), name);
    QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(name) + "'"), QString("5"));

    run(w, "deselect;set:fldName=" + name.toLower() + ";click:butAdd", dialogs, world);
    run(w, "deselect;set:fldName=" + name.toUpper() + ";click:butAdd", dialogs, world);
    QCOMPARE(world.value("select count(*) from Weapons"), QString("4"));

    run(w, "select:Club;select:" + name + ";set:fldCost=6;click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(name) + "'"), QString("6"));

    run(w, "set:fldName=" + renamed + ";click:butUpdate", dialogs, world);
    QCOMPARE(w->recordList()->Text(), renamed);
    QCOMPARE(world.values("select Name from Weapons where Cost='6'"), renamed);

    run(w, "menu:EditDuplicate", dialogs, world);
    QCOMPARE(w->recordList()->Text(), renamed + " copy");
    QCOMPARE(world.values("select Name from Weapons where Cost='6' order by Name"), renamed + "," + renamed + " copy");

    run(w, "select:" + renamed + ";answer:6;click:butDelete", dialogs, world);
    QCOMPARE(world.values("select Name from Weapons where Cost='6'"), renamed + " copy");
    QCOMPARE(dialogs.messages,
             QStringList({"Another item called " + name.toLower() + " already exists.",
                          "Another item called " + name.toUpper() + " already exists."}));
}

// ---- a record deleted by another window ------------------------------------------------------

void RecordEditorTest::recordDeletedElsewhere_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("count");

    const QString gone = "select:Dagger;set:fldCost=9;sql:delete from Weapons where Name='Dagger';";
    QTest::newRow("Weapons: shown again") << "Weapons" << "select:Club;sql:delete from Weapons where Name='Dagger';select:Dagger"
                                          << " Could not get the record for Dagger" << "Club,Dagger,Longsword" << "2";
    QTest::newRow("Armor: shown again") << "Armor" << "select:Padded;sql:delete from Armor where Name='Buckler';select:Buckler"
                                        << "Could not get the data for Buckler." << "Breastplate,Buckler,Chain Shirt,Padded"
                                        << "3";
    QTest::newRow("Update") << "Weapons" << gone + "click:butUpdate" << " Could not get the record for Dagger"
                            << "Club,Longsword" << "2";
    QTest::newRow("Update, then Add stores the form") << "Weapons" << gone + "click:butUpdate;click:butAdd"
                                                      << " Could not get the record for Dagger"
                                                      << "Club,Dagger,Longsword" << "3";
    QTest::newRow("Duplicate") << "Weapons" << gone + "menu:EditDuplicate" << " Could not get the record for Dagger"
                               << "Club,Longsword" << "2";
    QTest::newRow("Delete") << "Weapons" << gone + "answer:6;click:butDelete" << "" << "Club,Longsword" << "2";
}

void RecordEditorTest::recordDeletedElsewhere()
{
    QFETCH(QString, window);
    QFETCH(QString, steps);
    QFETCH(QString, messages);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    RecordEditor *w = window == "Armor" ? static_cast<RecordEditor *>(world.open<winArmor>())
                                        : static_cast<RecordEditor *>(world.open<winWeapons>());
    run(w, steps, dialogs, world);
    QCOMPARE(dialogs.messages, messages.isEmpty() ? QStringList() : messages.split('\n'));
    QTEST(listRows(w->recordList()), "rows");
    QTEST(world.value("select count(*) from " + w->table()), "count");
    if (QString(QTest::currentDataTag()).endsWith("shown again")) {
        // The form still shows the record shown before and is not marked.
        QVERIFY(w->nameField()->text() != "Dagger" && w->nameField()->text() != "Buckler");
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
    }
}

// ---- a stored value missing from its menu ----------------------------------------------------

void RecordEditorTest::storedValueNotInMenu_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("kept");

    QTest::newRow("coin") << weapon("Sling", "Simple", "Ranged", "Small", "Ranged", "1d4", "0", "zz") << "Weapons"
                          << "Sling" << "Could not find an entry for zz in popCoinType" << "popCoinType" << "gp";
    QTest::newRow("attack type") << weapon("Net", "Exotic", "Ranged", "Medium", "Thrown", "", "20") << "Weapons"
                                 << "Net" << "Could not find an entry for Thrown in popAttackType" << "popAttackType"
                                 << "Melee/Ranged";
    QTest::newRow("armor category") << armor("Mithral Shirt", "Mithral") << "Armor" << "Mithral Shirt"
                                    << "Could not find an entry for Mithral in popArmorType" << "popArmorType"
                                    << "Light";
}

// The "Could not find an entry" message and nothing else: the pop-up keeps the item it had
// (from the record shown before) and a later Update stores that item.
void RecordEditorTest::storedValueNotInMenu()
{
    QFETCH(QString, sql);
    QFETCH(QString, window);
    QFETCH(QString, record);
    QFETCH(QString, message);
    QFETCH(QString, control);
    QFETCH(QString, kept);
    World world(standardWorld() + sql);
    ScriptedDialogs dialogs;
    RecordEditor *w = window == "Armor" ? static_cast<RecordEditor *>(world.open<winArmor>())
                                        : static_cast<RecordEditor *>(world.open<winWeapons>());
    run(w, QString(window == "Armor" ? "select:Padded" : "select:Dagger") + ";select:" + record, dialogs, world);
    QCOMPARE(dialogs.shown, QStringList{message});
    QCOMPARE(controlValue(w, control), kept);
    QCOMPARE(w->nameField()->text(), record);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

// ---- a write the database refuses ------------------------------------------------------------

void RecordEditorTest::writeRefused_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");

    const QString onUpdate = "CREATE TRIGGER refuse BEFORE UPDATE ON Weapons WHEN NEW.Cost='13' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    const QString onInsert = "CREATE TRIGGER refuse BEFORE INSERT ON Weapons WHEN NEW.Name='Trident' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    QTest::newRow("update") << onUpdate << "select:Dagger;set:fldName=Kris;set:fldCost=13;click:butUpdate"
                            << "The changes to Kris could not be written to the world."
                            << "sel=Dagger upd=1 add=1 del=1 mod=1";
    QTest::newRow("add: the row") << onInsert << "set:fldName=Trident;click:butAdd"
                                  << "Trident could not be added to the world." << "sel= upd=0 add=1 del=0 mod=1";
    QTest::newRow("add: its columns") << onUpdate << "set:fldName=Trident;set:fldCost=13;click:butAdd"
                                      << "The changes to Trident could not be written to the world."
                                      << "sel= upd=0 add=1 del=0 mod=1";
    QTest::newRow("close question: Yes keeps the window open")
        << onUpdate << "select:Dagger;set:fldCost=13;answer:6;close"
        << "The changes to Dagger could not be written to the world." << "sel=Dagger upd=1 add=0 del=1 mod=1";
}

// A write the database refuses is reported; nothing is half written and the form keeps the edits.
void RecordEditorTest::writeRefused()
{
    QFETCH(QString, trigger);
    QFETCH(QString, steps);
    QFETCH(QString, message);
    World world(standardWorld() + trigger);
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QCOMPARE(dialogs.messages, QStringList{message});
    QTEST(state(w), "state");
    QVERIFY(w->isVisible());
    QCOMPARE(world.values("select Name from Weapons order by Name"), QString("Club,Dagger,Longsword"));
    QCOMPARE(world.value("select Cost from Weapons where Name='Dagger'"), QString("2"));
    QCOMPARE(controlValue(w, "fldCost").isEmpty(), !steps.contains("fldCost"));
}

// ---- the record list -------------------------------------------------------------------------

void RecordEditorTest::typeToSelectShowsTheRecord()
{
    World world(standardWorld());
    auto *w = world.open<winWeapons>();
    auto *list = qobject_cast<ListboxKeypress *>(w->recordList());
    QVERIFY(list);
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(list));
    const auto clock = ListboxKeypress::tickSource();
    ListboxKeypress::tickSource() = [] { return 1000; };
    list->KeyDown("l");
    list->KeyDown("o");
    ListboxKeypress::tickSource() = clock;
    QCOMPARE(list->Text(), QString("Longsword"));
    QCOMPARE(w->nameField()->text(), QString("Longsword"));
    QCOMPARE(state(w), QString("sel=Longsword upd=1 add=0 del=1 mod=0"));
}

void RecordEditorTest::returnPushesTheDefaultButton()
{
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, "set:fldName=Warhammer", dialogs, world);
    QTest::keyClick(w->nameField(), Qt::Key_Return);
    QCOMPARE(w->recordList()->Text(), QString("Warhammer"));
    run(w, "set:fldCost=40", dialogs, world);
    QTest::keyClick(child<QLineEdit>(w, "fldCost"), Qt::Key_Return);
    QCOMPARE(world.value("select Cost from Weapons where Name='Warhammer'"), QString("40"));
}

// ---- the shared bindings ---------------------------------------------------------------------

void RecordEditorTest::bindings_data()
{
    QTest::addColumn<QString>("stored");  // Races / abilityMinimums / clericOnlyCreate / alignment
    QTest::addColumn<QString>("shown");   // checked races / minimum cells / check box / pop-up
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("written");

    QTest::newRow("whole entries only") << "Half-Elf|/13,,,/1/Evil" << "Half-Elf/13,,/1/Evil" << ""
                                        << "Half-Elf|/13,,,/1/Evil";
    QTest::newRow("letter case ignored") << "elf|DWARF|/,,,/0/good" << "Dwarf,Elf/,,/0/Good" << ""
                                         << "Dwarf|Elf|/,,,/0/Good";
    QTest::newRow("short and long comma lists") << "/9,/0/" << "/9,,/0/" << "" << "/9,,,/0/";
    QTest::newRow("extra elements dropped") << "/1,2,3,4,5,/0/Good" << "/1,2,3/0/Good" << "" << "/1,2,3,/0/Good";
    QTest::newRow("unknown race not kept") << "Orc|Elf|/,,,/0/Good" << "Elf/,,/0/Good" << "" << "Elf|/,,,/0/Good";
    QTest::newRow("edits") << "Elf|/,,,/0/Good" << "Elf/,,/0/Good"
                           << "check:lstRaces=0;check:lstAbilities=12;set:clericOnly=1;set:popAlignment=Neutral"
                           << "Dwarf|Elf|/12,,,/1/Neutral";
}

void RecordEditorTest::bindings()
{
    QFETCH(QString, stored);
    QFETCH(QString, steps);
    const QStringList parts = stored.split('/');
    World world(QStringLiteral("INSERT INTO Deities (Name, Races, abilityMinimums, clericOnlyCreate, alignment, "
                               "dateModified) VALUES ('Vesh','%1','%2','%3','%4','2001-01-01');"
                               "INSERT INTO Deities (Name) VALUES ('Aron');")
                    .arg(parts[0], parts[1], parts[2], parts[3]));
    ScriptedDialogs dialogs;
    auto *w = world.open<winBindings>();
    run(w, "select:Aron;select:Vesh", dialogs, world);

    auto shownNow = [w] {
        QStringList races, cells;
        for (int r = 0; r < w->lstRaces->ListCount(); ++r) {
            if (w->lstRaces->CellCheck(r, 0))
                races << w->lstRaces->Cell(r, 1);
        }
        for (int r = 0; r < w->lstAbilities->ListCount(); ++r)
            cells << w->lstAbilities->Cell(r, 1);
        return QStringList{races.join(','), cells.join(','), w->clericOnly->isChecked() ? "1" : "0",
                           w->popAlignment->currentText()}
            .join('/');
    };
    QTEST(shownNow(), "shown");
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    // Edits of the lists: a cell's check box or value, as the user would change them.
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        if (step.startsWith("check:lstRaces=")) {
            auto *it = w->lstRaces->item(step.section('=', 1).toInt(), 0);
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (step.startsWith("check:lstAbilities=")) {
            w->lstAbilities->item(0, 1)->setText(step.section('=', 1));
        } else {
            run(w, step, dialogs, world);
        }
        QVERIFY2(CarbonDeclares::GetWindowModified(w), qPrintable(step));
    }
    run(w, "click:butUpdate", dialogs, world);
    auto rs = world.db().SQLSelect("select * from Deities where Name='Vesh'");
    QTEST(QStringList({rs->value("Races"), rs->value("abilityMinimums"), rs->value("clericOnlyCreate"),
                       rs->value("alignment")})
              .join('/'),
          "written");
    QCOMPARE(rs->value("dateModified"), QString("2001-01-01"));
    QVERIFY(dialogs.shown.isEmpty());
}

// A blank typed into a check-box list searched on its names toggles the selected row and
// marks the record changed; an editor that always shows keeps Update enabled after Delete and
// shows empty values for a record that is gone.
void RecordEditorTest::departures()
{
    World world("INSERT INTO Deities (Name, Races) VALUES ('Vesh', 'Elf|'), ('Aron', '');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winBindings>();
    run(w, "select:Vesh", dialogs, world);
    w->lstRaces->setListIndex(0);
    w->lstRaces->KeyDown(" ");
    QVERIFY(w->lstRaces->CellCheck(0, 0));
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    run(w, "select:Aron;answer:6;click:butDelete", dialogs, world);
    QCOMPARE(state(w), QString("sel= upd=1 add=1 del=0 mod=0"));

    run(w, "sql:delete from Deities where Name='Vesh';select:Vesh", dialogs, world);
    QCOMPARE(w->nameField()->text(), QString());
    QVERIFY(!w->lstRaces->CellCheck(1, 0));
    QCOMPARE(dialogs.messages, QStringList());
}

QTEST_MAIN(RecordEditorTest)
#include "tst_recordeditor.moc"
