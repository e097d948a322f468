// The behaviour every record editor shares, shown on the Weapons editor (and on the Armor
// editor where it departs): window states and button enabling, Update, Add, Delete,
// Duplicate, the menu commands, the close question and names that are hard to store.

#include "EditorTest.h"

#include "store/Renames.h"
#include "tags/winTags.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winClasses.h"
#include "ui/editors/winRaces.h"
#include "ui/editors/winUpdatesMade.h"
#include "ui/editors/winWeapons.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTabWidget>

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
    // Each helper creates one control and binds it to a Deities column: the column comes first,
    // then the object name that test steps such as "set:popAlignment=Neutral" address, then the
    // label, so the tests reach each control by the middle string.
    winBindings()
        : RecordEditor("Bindings", "Deities", "deities")
    {
        // With this on, departures() expects Update to stay enabled after Delete with nothing
        // selected ("sel= upd=1 add=1 del=0 mod=0"), and a record gone from the table to show
        // empty fields without any message.
        options.selectionAlwaysShows = true;
        // The record list that every "select:NAME" step and recordList() work on; ShowList fills
        // it from the Deities table.
        lstDeities = makeRecordList("lstDeities");
        makeNameField("fldName");
        popAlignment = popup("alignment", "popAlignment", "Alignment", {"Good", "Neutral", "Evil"});
        // A check-box list for the Races column; FillLists gives it the three fixed races, so a
        // stored race outside them, such as Orc in bindings(), has no row to check and is dropped
        // on the next write.
        lstRaces = checkList("Races", "lstRaces", "Races");
        // FillLists puts an empty cell before each race name, so the names sit in column 1 while
        // column 0 holds the check box that CellCheck(r, 0) reads in the tests.
        lstRaces->col = 1;
        clericOnly = check("clericOnlyCreate", "clericOnly", "Only cleric gets special abilities");
        // Positional: the Nth element of the stored comma list goes with the Nth ability row. In
        // bindings(), "9," shows as 9 and two blank cells and is written back as "9,,,", and
        // "1,2,3,4,5," keeps only "1,2,3,".
        lstAbilities = commaList("abilityMinimums", "lstAbilities", "Ability Minimums");
        // The three names are the ones "click:butUpdate", "click:butAdd" and "click:butDelete"
        // steps press.
        makeButtons("butUpdate", "butAdd", "butDelete");
    }
    // Public so the tests can read checks, cells and texts straight from the controls.
    ListboxKeypress *lstDeities;
    QComboBox *popAlignment;
    ListboxKeypress *lstRaces;
    QCheckBox *clericOnly;
    ListBox *lstAbilities;

protected:
    // Sorting by Name is why a fresh list reads "Aron,Vesh" and why the Add variants that refill
    // show "Aron,Carn,Vesh".
    void ShowList() override { FillRecordList("select Name from Deities order by Name"); }
    // Fills the lists from fixed values rather than from a table, so their rows are the same in
    // every world the tests build.
    void FillLists() override
    {
        // Both lists are emptied first, so a second call replaces the rows instead of adding the
        // three entries again.
        lstRaces->DeleteAllRows();
        // Each row gets an empty first cell for the check box and the race name in the column that
        // col points at.
        for (const char *race : {"Dwarf", "Elf", "Half-Elf"})
            lstRaces->AddRow(QStringList{QString(), race});
        lstAbilities->DeleteAllRows();
        for (const char *ability : {"Charisma", "Strength", "Wisdom"})
            lstAbilities->AddRow(ability);
    }
};

// The grown pattern, on the Deities table: the save question on a change of selection, an Add
// variant, the rename hook, a check list with values and one refilled from a table, a combo box
// that reports nothing, controls on a tab page and in a group box, a Tags button and the
// announcement of every change.
class winGrown : public winBindings
{
    Q_OBJECT
public:
    // The Add mode defaults to selecting the added record; addVariants() builds the editor
    // directly with each mode instead of through world.open.
    explicit winGrown(RecordEditor::Options::AfterAdd afterAdd = RecordEditor::Options::AfterAdd::SelectAdded)
    {
        // Switches off what winBindings turned on, so this editor follows the save question below
        // instead of always showing a new selection.
        options.selectionAlwaysShows = false;
        // With WhenNamed, saveQuestionOnSelectionChange() shows that an edited record whose name
        // field has been emptied changes selection without asking, while any named record with
        // edits asks.
        options.selectionQuestion = Options::SelectionQuestion::WhenNamed;
        options.recordKind = "deity";
        options.afterAdd = afterAdd;
        // Both characters are refused in a name; addVariants() expects "Elf=2" to be refused with
        // a message that names the =, and nothing to be added.
        options.forbiddenNameCharacters = "|=";
        // The ticked class names go to the Classes column and the Name=value pairs to alignments;
        // in checkValueList(), ticking Fighter and typing 3 writes "Fighter|Half-Fighter|" and
        // "Fighter=3|Half-Fighter=2|". The third header, "Lvl", labels the value column.
        lstPairs = checkValueList("Classes", "alignments", "lstPairs", "Classes", {"", "Class", "Lvl"});
        // Controls made between beginPage and endGroup land on the tab page;
        // controlsOnPagesAndGroups() checks that pgMagic holds fldDomains and grpFavoured.
        auto *tabs = makeTabs("tabPanel");
        pgMagic = beginPage(tabs, "pgMagic", "Magic");
        fldDomains = field("Domains", "fldDomains", "Domains");
        // Opens a group box inside the page; cmbWeapon, made next, ends up inside it, as the
        // ancestry checks confirm.
        grpFavoured = beginGroup("grpFavoured", "Favoured");
        // A combo box bound to buySection that reports nothing: comboWithoutMessage() shows a
        // stored "Sling" that it does not list as "Sling (missing)" with no message, and finds
        // "bow" as Bow.
        cmbWeapon = listCombo("buySection", "cmbWeapon", "Weapon");
        // The items are added after the control is made, so they are what a stored value is
        // matched against when a record is shown.
        cmbWeapon->addItems({"Axe", "Bow"});
        // Each endGroup closes the innermost open container: this one closes grpFavoured and the
        // next one closes the page.
        endGroup();
        endGroup();
        // tagsButton() expects the button to be disabled until a record is selected and the tags
        // window to hold either a Powers section or eight sections; the Races editor's button in
        // tst_races_app gives seven sections without Powers.
        butTags = makeTagsButton("butTags", true);
    }
    ListBox *lstPairs;
    QWidget *pgMagic;
    FilterField *fldDomains;
    QGroupBox *grpFavoured;
    QComboBox *cmbWeapon;
    QPushButton *butTags;
    // Filled by Renamed as "old>new", one entry per rename the editor reports.
    QStringList renames;
    // Filled by StoreFields with the value of justAdded each time a record is stored.
    QList<bool> justAddedSeen;

    // Rebuilds lstRaces from the Races table with "Any" as the first row;
    // checkListRefillKeepsChecks() calls it again after new races arrive and expects the checks to
    // follow the names.
    void refillRaces() { fillCheckList(lstRaces, "select Name from Races order by Name", {"Any"}); }

protected:
    // Calls the base first so lstRaces and lstAbilities still get their fixed rows, then gives
    // lstPairs three rows with an empty check cell, the class name and an empty value cell.
    void FillLists() override
    {
        winBindings::FillLists();
        lstPairs->DeleteAllRows();
        for (const char *c : {"Cleric", "Fighter", "Half-Fighter"})
            lstPairs->AddRow(QStringList{QString(), c, QString()});
    }
    // Ignores the values and records only whether the store belongs to an Add; addVariants()
    // expects exactly one true after a successful Add and justAdded to be false again afterwards.
    void StoreFields(store::Values &) override { justAddedSeen << justAdded; }
    // renameHook() expects an entry only for a real rename: a change of letter case only, an Add
    // under a new name and a refused rename leave the list empty.
    void Renamed(const QString &oldName, const QString &newName) override { renames << oldName + ">" + newName; }
};

// Controls in side-by-side columns, one of them holding a group box, and a field below them.
class winColumns : public winBindings
{
    Q_OBJECT
public:
    // controlsInColumns() checks the layout: fldRight starts right of fldLeft's middle at the same
    // top, fldInner lies below fldLeft, and fldBelow lies below fldInner.
    winColumns()
    {
        // The controls that follow fill the first column until nextColumn is called.
        beginColumns();
        fldLeft = field("Domains", "fldLeft", "Left");
        grpInner = beginGroup("grpInner", "Inner");
        fldInner = field("buySection", "fldInner", "Inner");
        // Closes only grpInner; the first column stays open, which is why fldRight still shares
        // fldLeft's top.
        endGroup();
        // Starts the second column beside the first.
        nextColumn();
        fldRight = field("featsSection", "fldRight", "Right");
        // Paired with beginColumns, not with a beginGroup, so fldBelow goes under both columns.
        endGroup();
        // Each of the four fields is bound to its own column; controlsInColumns() stores 'a' to
        // 'd' and reads them back as "abcd".
        fldBelow = field("skillsSection", "fldBelow", "Below");
    }
    FilterField *fldLeft;
    QGroupBox *grpInner;
    FilterField *fldInner;
    FilterField *fldRight;
    FilterField *fldBelow;
    using RecordEditor::fillPopup;
};

class RecordEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt calls cleanup after every test function and after each data row, so no window of one row
    // stays open into the next.
    void cleanup() { World::closeAll(); }

    // Each _data function adds the columns that its test reads with QFETCH or QTEST; a steps
    // column holds a semicolon-separated script for run().
    void windowStates_data();
    void windowStates();
    void update_data();
    void update();
    void add_data();
    void add();
    void deleteRecord_data();
    void deleteRecord();
    void duplicate();
    void duplicateWithUnsavedEdits_data();
    void duplicateWithUnsavedEdits();
    void duplicateRefusedByTheWorld();
    void closeQuestion_data();
    void closeQuestion();
    void hardNamesRoundTrip_data();
    void hardNamesRoundTrip();
    void blankPaddedNames_data();
    void blankPaddedNames();
    void recordDeletedElsewhere_data();
    void recordDeletedElsewhere();
    void storedValueNotInMenu_data();
    void storedValueNotInMenu();
    void writeRefused_data();
    void writeRefused();
    void diceRefused_data();
    void diceRefused();
    void diceCheckedOnceOnClick();
    void typeToSelectShowsTheRecord();
    void bindings_data();
    void bindings();
    void departures();
    void returnPushesTheDefaultButton();

    // the grown pattern
    void saveQuestionOnSelectionChange_data();
    void saveQuestionOnSelectionChange();
    void addVariants_data();
    void addVariants();
    void renameHook_data();
    void renameHook();
    void renameInStored_data();
    void renameInStored();
    void carryRename_data();
    void carryRename();
    void checkListRefillKeepsChecks();
    void checkValueList_data();
    void checkValueList();
    void comboWithoutMessage();
    void controlsOnPagesAndGroups();
    void controlsInColumns();
    void popupRefillKeepsTheChoice_data();
    void popupRefillKeepsTheChoice();
    void changesAnnounced();
    void tagsButton();
    void updatesMadeWindow();
    void refillLeavesNothingSelected();
    void firstDownArrowSelectsFirstRecord();
    void closeQuestionSaysWhy();
    void blankAreaClickKeepsTheSelection_data();
    void blankAreaClickKeepsTheSelection();
    void arrowKeyThenCancelAsksOnce_data();
    void arrowKeyThenCancelAsksOnce();
};

// ---- window states ---------------------------------------------------------------------------

void RecordEditorTest::windowStates_data()
{
    // A script for run(): steps such as select:NAME, set:CONTROL=VALUE, click:BUTTON,
    // menu:COMMAND, answer:N, deselect and close are run in order.
    QTest::addColumn<QString>("steps");
    // The string that state() gives: the selected name followed by 0/1 flags named upd, add, del
    // and mod.
    QTest::addColumn<QString>("state");
    // The menu command names that menus() lists for the window, separated by blanks.
    QTest::addColumn<QString>("menus");

    // A fresh window: no selection, all three flags off and only FileClose offered.
    QTest::newRow("opened: nothing selected") << "" << "sel= upd=0 add=0 del=0 mod=0" << "FileClose";
    // A typed name with nothing selected is a new record: Add is on and the window is marked.
    QTest::newRow("new record typed") << "set:fldName=Warhammer" << "sel= upd=0 add=1 del=0 mod=1"
                                      << "FileClose FileAdd";
    QTest::newRow("record shown") << "select:Dagger" << "sel=Dagger upd=1 add=0 del=1 mod=0"
                                  << "FileClose FileSave EditDuplicate";
    QTest::newRow("record edited") << "select:Dagger;set:fldCost=3" << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                   << "FileClose FileSave EditDuplicate";
    QTest::newRow("record edited by a pop-up") << "select:Dagger;set:popAttackType=Melee"
                                               << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                               << "FileClose FileSave EditDuplicate";
    // A free new name on a shown record offers both Update (rename) and Add (a new record), so
    // both FileSave and FileAdd are listed.
    QTest::newRow("record given a new name") << "select:Dagger;set:fldName=Dirk" << "sel=Dagger upd=1 add=1 del=1 mod=1"
                                             << "FileClose FileSave FileAdd EditDuplicate";
    // LONGSWORD counts as the name of Longsword because letter case is ignored, so Add stays off
    // although the text differs from every stored name.
    QTest::newRow("record given another's name in other case") << "select:Dagger;set:fldName=LONGSWORD"
                                                               << "sel=Dagger upd=1 add=0 del=1 mod=1"
                                                               << "FileClose FileSave EditDuplicate";
    // An emptied name turns Update and the mark off while Delete and EditDuplicate stay, since the
    // selection is still Dagger.
    QTest::newRow("name emptied") << "select:Dagger;set:fldName=" << "sel=Dagger upd=0 add=0 del=1 mod=0"
                                  << "FileClose EditDuplicate";
    // The Weapons editor asks nothing on a change of selection: Club is shown unmarked and
    // Dagger's edit is gone; windowStates also checks that no message or unexpected dialog came.
    QTest::newRow("other record selected drops the edits") << "select:Dagger;set:fldCost=3;select:Club"
                                                           << "sel=Club upd=1 add=0 del=1 mod=0"
                                                           << "FileClose FileSave EditDuplicate";
    QTest::newRow("deselected") << "select:Dagger;deselect" << "sel= upd=0 add=0 del=0 mod=0" << "FileClose";
    // answer:6 is queued before the click so the delete question is answered by the script;
    // afterwards nothing is selected but Add is on, because the form still holds Dagger's values
    // and the name is free again.
    QTest::newRow("after delete: the shown values can be added back")
        << "select:Dagger;answer:6;click:butDelete" << "sel= upd=0 add=1 del=0 mod=0" << "FileClose FileAdd";
    QTest::newRow("after update") << "select:Dagger;set:fldCost=3;click:butUpdate"
                                  << "sel=Dagger upd=1 add=0 del=1 mod=0" << "FileClose FileSave EditDuplicate";
    // After Add the new record is selected and shown unmarked, exactly like a record picked from
    // the list.
    QTest::newRow("after add") << "set:fldName=Warhammer;click:butAdd" << "sel=Warhammer upd=1 add=0 del=1 mod=0"
                               << "FileClose FileSave EditDuplicate";
}

// Each row starts from a new standard world, so rows cannot see each other's writes.
void RecordEditorTest::windowStates()
{
    QFETCH(QString, steps);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QTEST(state(w), "state");
    QTEST(menus(w), "menus");
    // None of the rows may produce a message, and every dialog must have been one the script
    // expected.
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

    // Names and rows are compared as comma-joined lists; here nothing is renamed, so both read
    // "Club,Dagger,Longsword".
    QTest::newRow("no rename") << "select:Dagger;set:fldCost=3;click:butUpdate" << "Club,Dagger,Longsword"
                               << "Club,Dagger,Longsword" << "" << "sel=Dagger upd=1 add=0 del=1 mod=0";
    // The table, read by name, becomes "Club,Longsword,Stiletto", while the list keeps the renamed
    // row in Dagger's place: "Club,Stiletto,Longsword".
    QTest::newRow("rename keeps the row in place")
        << "select:Dagger;set:fldName=Stiletto;set:fldCost=3;click:butUpdate" << "Club,Longsword,Stiletto"
        << "Club,Stiletto,Longsword" << "" << "sel=Stiletto upd=1 add=0 del=1 mod=0";
    QTest::newRow("File Save does the same") << "select:Dagger;set:fldName=Stiletto;set:fldCost=3;menu:FileSave"
                                             << "Club,Longsword,Stiletto" << "Club,Stiletto,Longsword" << ""
                                             << "sel=Stiletto upd=1 add=0 del=1 mod=0";
    // A change of letter case only is not a clash with the record itself, so DAGGER is stored.
    QTest::newRow("letter case only") << "select:Dagger;set:fldName=DAGGER;click:butUpdate" << "Club,DAGGER,Longsword"
                                      << "Club,DAGGER,Longsword" << "" << "sel=DAGGER upd=1 add=0 del=1 mod=0";
    // Refused because Longsword exists in another case; the message quotes the name as typed, and
    // the window stays marked with the edits.
    QTest::newRow("another record's name")
        << "select:Dagger;set:fldName=longsword;set:fldCost=3;click:butUpdate" << "Club,Dagger,Longsword"
        << "Club,Dagger,Longsword" << "Another item called longsword already exists."
        << "sel=Dagger upd=1 add=0 del=1 mod=1";
    QTest::newRow("File Save refuses a duplicate too")
        << "select:Dagger;set:fldName=CLUB;menu:FileSave" << "Club,Dagger,Longsword" << "Club,Dagger,Longsword"
        << "Another item called CLUB already exists." << "sel=Dagger upd=1 add=0 del=1 mod=1";
    // The Simple filter leaves only Club and Dagger in the list, yet Longsword is still refused,
    // so the clash check covers the whole table and not only the rows shown.
    QTest::newRow("name of a record the filter hides")
        << "set:showCategories=Simple;select:Dagger;set:fldName=Longsword;click:butUpdate" << "Club,Dagger,Longsword"
        << "Club,Dagger" << "Another item called Longsword already exists." << "sel=Dagger upd=1 add=1 del=1 mod=1";
    // A bar in a name is refused with a message that names the character; nothing is written.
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
    // The messages must be exactly the one expected, or none when the column is empty.
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(state(w), "state");
    // The name field afterwards, used below to find the stored row.
    const QString shown = w->nameField()->text();
    if (message.isEmpty()) {
        // The stored record, read back into the form.
        QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(shown) + "'"),
                 controlValue(w, "fldCost"));
        // A successful Update sets dateModified to today and ModifiedBy to the tester.
        QCOMPARE(world.value("select dateModified from Weapons where Name='" + shown + "'"), today());
        QCOMPARE(world.value("select ModifiedBy from Weapons where Name='" + shown + "'"), QString("Tester"));
        // Damage was never edited and stays 1d4, so Update writes the form's other fields back
        // unchanged.
        QCOMPARE(world.value("select damage from Weapons where Name='" + shown + "'"), QString("1d4"));
    } else {
        // Nothing written; the form keeps the edits.
        QCOMPARE(world.value("select ModifiedBy from Weapons where Name='Dagger'"), QString("Maker"));
        // Every refused row typed a new name, and the field must still hold it.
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

    // With nothing selected, every typed or chosen value goes into the new row, including the coin
    // type chosen as sp.
    QTest::newRow("typed with nothing selected")
        << "set:fldName=Warhammer;set:popType=Martial;set:fldDamage=1d8;set:fldCost=12;set:popCoinType=sp;click:butAdd"
        << false << "Warhammer,Martial,1d8,12,sp" << "" << "sel=Warhammer upd=1 add=0 del=1 mod=0";
    // Exotic is a category that no other weapon has; untouched fields store empty damage and cost
    // and the coin pop-up's cp.
    QTest::newRow("a new category") << "set:fldName=Katana;set:popType=Exotic;click:butAdd" << false
                                    << "Katana,Exotic,,,cp" << "" << "sel=Katana upd=1 add=0 del=1 mod=0";
    // Add with a record selected stores the whole form under the new name, so Longsword2 takes
    // Longsword's damage, cost and coin; the source keeps its cost, as checked further down.
    QTest::newRow("copy of the selected record's form")
        << "select:Longsword;set:fldName=Longsword2;click:butAdd" << false << "Longsword2,Martial,1d8,15,gp" << ""
        << "sel=Longsword2 upd=1 add=0 del=1 mod=0";
    QTest::newRow("File Add does the same")
        << "select:Longsword;set:fldName=Longsword2;menu:FileAdd" << false << "Longsword2,Martial,1d8,15,gp" << ""
        << "sel=Longsword2 upd=1 add=0 del=1 mod=0";
    // With clearName set on the world, the record is still added but the form's name is emptied,
    // leaving nothing selected and nothing marked.
    QTest::newRow("clearName empties the form's name")
        << "select:Longsword;set:fldName=Longsword2;click:butAdd" << true << "Longsword2,Martial,1d8,15,gp" << ""
        << "sel= upd=0 add=0 del=0 mod=0";
    // dagger clashes with Dagger, so the count stays at three and the typed record stays marked.
    QTest::newRow("an existing name in other case") << "set:fldName=dagger;click:butAdd" << false << ""
                                                    << "Another item called dagger already exists."
                                                    << "sel= upd=0 add=1 del=0 mod=1";
    // The Martial filter hides Club from the list, but Add still refuses the name.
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
    // Read after the world is built and set on it before the editor opens.
    QFETCH(bool, clearName);
    world.clearName = clearName;
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(state(w), "state");
    if (added.isEmpty()) {
        // The standard world holds three weapons, so a refused Add leaves exactly three.
        QCOMPARE(world.value("select count(*) from Weapons"), QString("3"));
        return;
    }
    // The first comma-separated field of the expected row is the new record's name.
    const QString name = added.section(',', 0, 0);
    // The name is passed as a bound parameter, so names with quotes need no escaping here.
    auto rs = world.db().SQLSelect("select * from Weapons where Name=?", {name});
    QVERIFY(!rs->isEOF());
    QCOMPARE(QStringList({rs->value("Name"), rs->value("Category"), rs->value("damage"), rs->value("Cost"),
                          rs->value("coinType")})
                 .join(','),
             added);
    // An Add fills both the creation and the modification columns with today and the tester.
    QCOMPARE(rs->value("dateAdded"), today());
    QCOMPARE(rs->value("CreatedBy"), QString("Tester"));
    QCOMPARE(rs->value("dateModified"), today());
    QCOMPARE(rs->value("ModifiedBy"), QString("Tester"));
    // The copied source is not changed by an Add made from its form.
    QCOMPARE(world.value("select Cost from Weapons where Name='Longsword'"), QString("15"));
    // Exactly one row is added.
    QCOMPARE(world.value("select count(*) from Weapons"), QString("4"));
    QVERIFY(listRows(w->recordList()).contains(name));
}

// ---- Delete ----------------------------------------------------------------------------------

void RecordEditorTest::deleteRecord_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("state");
    // Yes removes Dagger from table and list; nothing is selected, but Add is on because the form
    // keeps Dagger's values and that name is now free.
    QTest::newRow("yes") << int(platform::kYes) << "Club,Longsword" << "sel= upd=0 add=1 del=0 mod=0";
    // No leaves the table and the selection as they were.
    QTest::newRow("no") << int(platform::kNo) << "Club,Dagger,Longsword" << "sel=Dagger upd=1 add=0 del=1 mod=0";
}

void RecordEditorTest::deleteRecord()
{
    QFETCH(int, answer);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, "select:Dagger;answer:" + QString::number(answer) + ";click:butDelete", dialogs, world);
    // The question names the record and is asked once.
    QCOMPARE(dialogs.questions, QStringList{"Are you sure you wish to delete Dagger?"});
    // The buttons offered are Yes and No, with no Cancel.
    QCOMPARE(dialogs.codes, QList<int>{platform::kYesNo});
    QTEST(world.values("select Name from Weapons order by Name"), "names");
    // The same expected names serve for the list, which after a delete holds the same rows in the
    // same order as the table read by name.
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
    // EditDuplicate is not offered while nothing is selected.
    QVERIFY(!menus(w).contains("EditDuplicate"));
    // The copy is named "Dagger copy" and added as the last row rather than in sorted order, then
    // shown and selected.
    run(w, "select:Dagger;menu:EditDuplicate", dialogs, world);
    QCOMPARE(listRows(w->recordList()), QString("Club,Dagger,Longsword,Dagger copy"));
    QCOMPARE(state(w), QString("sel=Dagger copy upd=1 add=0 del=1 mod=0"));
    QCOMPARE(controlValue(w, "fldName"), QString("Dagger copy"));
    // The copy shows the source's other columns too, such as its Size.
    QCOMPARE(controlValue(w, "popSize"), QString("Tiny"));

    // Duplicating Dagger again finds "Dagger copy" taken and adds " 2", giving "Dagger copy 2".
    run(w, "select:Dagger;menu:EditDuplicate", dialogs, world);
    QCOMPARE(listRows(w->recordList()), QString("Club,Dagger,Longsword,Dagger copy,Dagger copy 2"));
    QCOMPARE(w->recordList()->Text(), QString("Dagger copy 2"));

    auto rs = world.db().SQLSelect("select * from Weapons where Name='Dagger copy 2'");
    QCOMPARE(rs->value("damage"), QString("1d4"));
    // The creation columns of the copy are set for the tester and today.
    QCOMPARE(rs->value("CreatedBy"), QString("Tester"));
    QCOMPARE(rs->value("dateAdded"), today());
    QCOMPARE(rs->value("ModifiedBy"), QString("Maker")); // the source's modification columns
    QVERIFY(dialogs.shown.isEmpty());
}

void RecordEditorTest::duplicateWithUnsavedEdits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("stored"); // Name=Cost of the source and the copy, by name
    QTest::addColumn<QString>("state");

    const QString cost = "set:fldCost=13";
    // Cancel creates nothing and stores nothing; Dagger keeps cost 2 and the window stays marked
    // with the edit.
    QTest::newRow("cancel makes nothing") << "Weapons" << cost << int(platform::kCancel)
                                          << "Do you wish to save your changes to Dagger?" << "Club,Dagger,Longsword"
                                          << "Dagger=2" << "sel=Dagger upd=1 add=0 del=1 mod=1";
    // No leaves Dagger at 2 and creates the copy from the form, so the copy has cost 13.
    QTest::newRow("no: the copy holds the form")
        << "Weapons" << cost << int(platform::kNo) << "Do you wish to save your changes to Dagger?"
        << "Club,Dagger,Longsword,Dagger copy" << "Dagger=2,Dagger copy=13"
        << "sel=Dagger copy upd=1 add=0 del=1 mod=0";
    // Yes first stores 13 into Dagger, then copies it, so both rows hold 13.
    QTest::newRow("yes: saved, then copied")
        << "Weapons" << cost << int(platform::kYes) << "Do you wish to save your changes to Dagger?"
        << "Club,Dagger,Longsword,Dagger copy" << "Dagger=13,Dagger copy=13"
        << "sel=Dagger copy upd=1 add=0 del=1 mod=0";
    // With a new name typed and No, Dagger keeps its name and the copy is named after the typed
    // Kris.
    QTest::newRow("no, a new name typed: the copy is named after it")
        << "Weapons" << cost + ";set:fldName=Kris" << int(platform::kNo) << "Do you wish to save your changes to Kris?"
        << "Club,Dagger,Longsword,Kris copy" << "Dagger=2,Kris copy=13" << "sel=Kris copy upd=1 add=0 del=1 mod=0";
    // Yes with a new name renames Dagger to Kris, stores 13, then copies it as "Kris copy".
    QTest::newRow("yes, a new name typed: renamed, then copied")
        << "Weapons" << cost + ";set:fldName=Kris" << int(platform::kYes) << "Do you wish to save your changes to Kris?"
        << "Club,Kris,Longsword,Kris copy" << "Kris=13,Kris copy=13" << "sel=Kris copy upd=1 add=0 del=1 mod=0";
    // Yes stores under Club, which is taken, so the store fails and no copy is made; the window
    // stays marked.
    QTest::newRow("yes, the name refused: nothing copied")
        << "Weapons" << cost + ";set:fldName=Club" << int(platform::kYes) << "Do you wish to save your changes to Club?"
        << "Club,Dagger,Longsword" << "Dagger=2" << "sel=Dagger upd=1 add=0 del=1 mod=1";
    // An editor that asks on a change of selection asks only once.
    QTest::newRow("selection question: no") << "Grown" << "set:fldDomains=Moon|" << int(platform::kNo)
                                            << "Do you wish to save your changes to Aron?" << "Aron,Vesh,Aron copy"
                                            << "Aron=,Aron copy=Moon|" << "sel=Aron copy upd=1 add=0 del=1 mod=0";
    // Cancel in the Grown editor keeps Aron selected, marked and with the Domains edit unsaved.
    QTest::newRow("selection question: cancel") << "Grown" << "set:fldDomains=Moon|" << int(platform::kCancel)
                                                << "Do you wish to save your changes to Aron?" << "Aron,Vesh"
                                                << "Aron=" << "sel=Aron upd=1 add=0 del=1 mod=1";
}

// Duplicate of a record with unsaved edits asks first: Cancel makes nothing and keeps the edits;
// otherwise the copy holds what the form shows, the edits saved into the record first on Yes.
void RecordEditorTest::duplicateWithUnsavedEdits()
{
    QFETCH(QString, window);
    QFETCH(QString, edits);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, rows);
    QFETCH(QString, stored);
    // The two Deities rows are added for the Grown rows; the Weapons rows ignore them.
    World world(
        standardWorld()
        + "INSERT INTO Deities (Name, alignment, Races) VALUES ('Aron', 'Good', ''), ('Vesh', 'Evil', 'Elf|');");
    ScriptedDialogs dialogs;
    const bool weapons = window == "Weapons";
    // Both editors are handled through the common RecordEditor base from here on.
    RecordEditor *w = weapons ? static_cast<RecordEditor *>(world.open<winWeapons>())
                              : static_cast<RecordEditor *>(world.open<winGrown>());
    // The edits, the queued answer and the duplicate command run as one script after the record is
    // selected.
    run(w,
        QString(weapons ? "select:Dagger;" : "select:Aron;") + edits + ";answer:" + QString::number(answer)
            + ";menu:EditDuplicate",
        dialogs, world);
    QCOMPARE(dialogs.questions, QStringList{question});
    // The duplicate question is a plain question, not a modal dialog.
    QCOMPARE(dialogs.modalsShown, QStringList());
    QCOMPARE(listRows(w->recordList()), rows);
    // The column that each editor's edit changed.
    const QString value = weapons ? "Cost" : "Domains";
    // The other seeded names are left out and rows come in rowid order, so the source precedes its
    // copy; ifnull makes an empty Domains read as "Aron=".
    QCOMPARE(world.values("select Name || '=' || ifnull(" + value + ", '') from " + w->table()
                          + " where Name not in ('Club', 'Longsword', 'Vesh') order by rowid"),
             stored);
    QTEST(state(w), "state");
    // In every row, whatever the answer, the form ends up still holding the edited value.
    if (weapons)
        QCOMPARE(controlValue(w, "fldCost"), QString("13"));
    else
        QCOMPARE(controlValue(w, "fldDomains"), QString("Moon|"));
}

// A copy that the world refuses to take the form into (here a trigger of the world's own) is
// removed again: the user is told, the list and the table are as before, and the form keeps the
// edits of the record.
void RecordEditorTest::duplicateRefusedByTheWorld()
{
    // The trigger lets the copy's row be inserted but aborts any update of a row whose name
    // contains " copy", so the copy cannot take the form's values.
    World world(standardWorld()
                + "CREATE TRIGGER refuseCopies BEFORE UPDATE ON Weapons WHEN NEW.Name LIKE '% copy%' "
                  "BEGIN SELECT RAISE(ABORT, 'copies are refused'); END;");
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    // No asks for a copy made from the form, which is the write the trigger refuses.
    run(w, "select:Dagger;set:fldCost=13;answer:" + QString::number(platform::kNo) + ";menu:EditDuplicate", dialogs,
        world);
    // The message names the copy, since its write is the one refused.
    QCOMPARE(dialogs.messages, QStringList{"The changes to Dagger copy could not be written to the world."});
    QCOMPARE(listRows(w->recordList()), QString("Club,Dagger,Longsword"));
    // In rowid order the table holds only the three seeded rows, so the inserted copy was removed
    // again and Dagger still costs 2.
    QCOMPARE(world.values("select Name || '=' || Cost from Weapons order by rowid"),
             QString("Dagger=2,Longsword=15,Club=0"));
    QCOMPARE(controlValue(w, "fldName"), QString("Dagger"));
    QCOMPARE(controlValue(w, "fldCost"), QString("13"));
    // The selection stays on Dagger and the window stays marked with the unsaved 13.
    QCOMPARE(state(w), QString("sel=Dagger upd=1 add=0 del=1 mod=1"));
}

// ---- the close question ----------------------------------------------------------------------

void RecordEditorTest::closeQuestion_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("names"); // the table's names afterwards
    QTest::addColumn<QString>("cost");  // Dagger's cost afterwards

    // Step prefixes shared by the rows below; each leaves the window marked.
    const QString edited = "select:Dagger;set:fldCost=9;";
    const QString renamed = "select:Dagger;set:fldName=Dirk;set:fldCost=9;";
    const QString typed = "set:fldName=Warhammer;set:fldCost=9;";
    const QString base = "Club,Dagger,Longsword";

    // A record shown and not changed closes with no question.
    QTest::newRow("shown, unchanged") << "select:Dagger;close" << false << true << base << "2";
    // A name typed and then emptied leaves nothing to store, so no question is asked.
    QTest::newRow("typed name emptied again") << "set:fldName=Axe;set:fldName=;close" << false << true << base << "2";
    // The row names pair 7 with No: the window closes and Dagger keeps cost 2.
    QTest::newRow("edited: No") << edited + "answer:7;close" << true << true << base << "2";
    // 2 is Cancel here: the window stays open and nothing is stored.
    QTest::newRow("edited: Cancel") << edited + "answer:2;close" << true << false << base << "2";
    // Yes on an edited record with its name kept stores the edit, so Dagger's cost becomes 9.
    QTest::newRow("edited: Yes pushes Update") << edited + "answer:6;close" << true << true << base << "9";
    // Yes on a typed record adds Warhammer and leaves Dagger at 2.
    QTest::newRow("typed: Yes pushes Add") << typed + "answer:6;close" << true << true << base + ",Warhammer" << "2";
    // A renamed record makes Yes open a second dialog to pick Update or Add; Update renames Dagger
    // to Dirk, so the Dagger cost query finds no row and gives an empty string.
    QTest::newRow("renamed: Yes, choose Update")
        << renamed + "answer:6;dialog:butUpdate;close" << true << true << "Club,Dirk,Longsword" << "";
    // Add keeps Dagger unchanged at 2 and stores Dirk beside it.
    QTest::newRow("renamed: Yes, choose Add")
        << renamed + "answer:6;dialog:butAdd;close" << true << true << "Club,Dagger,Dirk,Longsword" << "2";
    // Cancel in the second dialog keeps the window open and stores nothing.
    QTest::newRow("renamed: Yes, then Cancel")
        << renamed + "answer:6;dialog:butCancel;close" << true << false << base << "2";
    // The Martial filter leaves nothing selected, so close has nothing to ask about.
    QTest::newRow("a filter refill leaves nothing to save")
        << edited + "set:showCategories=Martial;close" << false << true << base << "2";
    // The store under Club fails, so the window stays open and nothing changes.
    QTest::newRow("Yes, but the name is taken: stays open")
        << "select:Dagger;set:fldName=Club;answer:6;close" << true << false << base << "2";
    // The File Close command asks the same question as closing the window.
    QTest::newRow("File Close asks too") << edited + "answer:2;menu:FileClose" << true << false << base << "2";
}

void RecordEditorTest::closeQuestion()
{
    QFETCH(QString, steps);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    // A QPointer because closing may delete the window; isNull then tells a deleted window from a
    // hidden one.
    QPointer<winWeapons> w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    // Runs pending deleteLater calls so a window that closes by deletion is gone before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dialogs.questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(dialogs.questions.first().startsWith("Do you wish to save your changes to "));
    // A window counts as closed when it was deleted or is no longer visible.
    QCOMPARE(w.isNull() || !w->isVisible(), closed);
    QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join('\n')));
    // Every scripted answer and dialog button was used, so no row left a question unasked.
    QVERIFY(dialogs.allUsed());
    QTEST(world.values("select Name from Weapons order by Name"), "names");
    // An empty expected cost means Dagger no longer exists under that name.
    QTEST(world.value("select Cost from Weapons where Name='Dagger'"), "cost");
}

// ---- names that are hard to store ------------------------------------------------------------

void RecordEditorTest::hardNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renamed");
    // Apostrophes must be escaped inside SQL quotes.
    QTest::newRow("apostrophes") << "Giant's Maul" << "O'Brien's 'Axe'";
    // % and _ are LIKE wildcards, so they must match only themselves.
    QTest::newRow("percent and underscore") << "50% Blade_" << "%_%";
    QTest::newRow("non-ASCII") << "Ærondight" << "Épée à deux mains";
    // Differs only in non-ASCII letter case, so the upper-case form must count as the same name.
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

    // Adds the record with cost 5; Add then selects it, which the next check reads.
    run(w, "set:fldName=" + name + ";set:fldCost=5;click:butAdd", dialogs, world);
    QCOMPARE(w->recordList()->Text(), name);
    QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(name) + "'"), QString("5"));

    // Deselect first so the field starts a new record; the lower-case and upper-case forms are
    // then both refused.
    run(w, "deselect;set:fldName=" + name.toLower() + ";click:butAdd", dialogs, world);
    run(w, "deselect;set:fldName=" + name.toUpper() + ";click:butAdd", dialogs, world);
    // The standard three plus the one added.
    QCOMPARE(world.value("select count(*) from Weapons"), QString("4"));

    // Club is selected first so the record is read back from the table when its name is selected
    // again, and then updated to cost 6.
    run(w, "select:Club;select:" + name + ";set:fldCost=6;click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Cost from Weapons where Name='" + Globals::AddSlashes(name) + "'"), QString("6"));

    // Renames through Update; only the renamed row holds cost 6 afterwards.
    run(w, "set:fldName=" + renamed + ";click:butUpdate", dialogs, world);
    QCOMPARE(w->recordList()->Text(), renamed);
    QCOMPARE(world.values("select Name from Weapons where Cost='6'"), renamed);

    // The copy keeps cost 6, so both rows come back ordered by name.
    run(w, "menu:EditDuplicate", dialogs, world);
    QCOMPARE(w->recordList()->Text(), renamed + " copy");
    QCOMPARE(world.values("select Name from Weapons where Cost='6' order by Name"), renamed + "," + renamed + " copy");

    // answer:6 accepts the delete question; the copy survives the deletion of its source.
    run(w, "select:" + renamed + ";answer:6;click:butDelete", dialogs, world);
    QCOMPARE(world.values("select Name from Weapons where Cost='6'"), renamed + " copy");
    // The two refused Adds are the only messages of the whole run, in order.
    QCOMPARE(dialogs.messages, QStringList({"Another item called " + name.toLower() + " already exists.",
                                            "Another item called " + name.toUpper() + " already exists."}));
}

void RecordEditorTest::blankPaddedNames_data()
{
    QTest::addColumn<QString>("sql");   // more records
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("names"); // the stored names, in brackets
    QTest::addColumn<QString>("shown"); // the name field afterwards

    const QString all = "[Club],[Dagger],[Longsword]";
    // Leading blanks, a trailing blank and a tab are all dropped, so the stored name and the field
    // read "Kris".
    QTest::newRow("add: stored without the blanks") << "" << "set:fldName=  Kris \t;click:butAdd" << ""
                                                    << "[Club],[Dagger],[Kris],[Longsword]" << "Kris";
    // "Dagger " is refused as Dagger; the message and the field show the name without the blank.
    QTest::newRow("add: a name that only differs in blanks")
        << "" << "set:fldName=Dagger ;click:butAdd"
        << "Another item called Dagger already exists." << all << "Dagger";
    // Blanks and letter case together still clash with Club; the field shows "CLUB".
    QTest::newRow("add: blanks and letter case") << "" << "set:fldName= CLUB;click:butAdd"
                                                 << "Another item called CLUB already exists." << all << "CLUB";
    // A name of blanks only adds nothing and shows no message; the field ends up empty.
    QTest::newRow("add: blanks only") << "" << "set:fldName=   ;click:butAdd" << "" << all << "";
    // The update stores no blanks, so the table still reads as before and the field shows
    // "Dagger".
    QTest::newRow("update: blanks dropped")
        << "" << "select:Dagger;set:fldName= Dagger ;click:butUpdate" << "" << all << "Dagger";
    // Trailing blanks do not turn Club into a free name, so the rename is refused.
    QTest::newRow("rename: onto another name with blanks")
        << "" << "select:Dagger;set:fldName=Club  ;click:butUpdate"
        << "Another item called Club already exists." << all << "Club";
    // Blanks only: no rename and no message; the table keeps Dagger while the field ends up empty.
    QTest::newRow("rename: blanks only") << "" << "select:Dagger;set:fldName=  ;click:butUpdate" << "" << all << "";
    // A world that holds a name with blanks already: the same name is refused beside it, and an
    // update of it stores the name without them.
    const QString padded = weapon("Mace ", "Simple", "One-Handed", "Medium", "Melee", "1d8", "5");
    // mace clashes with the stored "Mace " and the stored name keeps its blank, as the brackets
    // show.
    QTest::newRow("stored with blanks: add beside it") << padded << "set:fldName=mace;click:butAdd"
                                                       << "Another item called mace already exists."
                                                       << "[Club],[Dagger],[Longsword],[Mace ]" << "mace";
    // Updating the padded record stores its name without the blank.
    QTest::newRow("stored with blanks: updated") << padded << "select:Mace ;set:fldCost=6;click:butUpdate" << ""
                                                 << "[Club],[Dagger],[Longsword],[Mace]" << "Mace";
    // The source keeps its blank and the copy's name is built from the name without it.
    QTest::newRow("stored with blanks: duplicated") << padded << "select:Mace ;menu:EditDuplicate" << ""
                                                    << "[Club],[Dagger],[Longsword],[Mace ],[Mace copy]" << "Mace copy";
}

// Names are stored without blanks before or after them, and a name that differs from another
// only in those blanks (and letter case) is the same name.
void RecordEditorTest::blankPaddedNames()
{
    QFETCH(QString, sql);
    QFETCH(QString, steps);
    QFETCH(QString, message);
    World world(standardWorld() + sql);
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The brackets make stored leading and trailing blanks visible in the comparison.
    QTEST(world.values("select '[' || Name || ']' from Weapons order by Name"), "names");
    QTEST(w->nameField()->text(), "shown");
}

// ---- a record deleted by another window ------------------------------------------------------

void RecordEditorTest::recordDeletedElsewhere_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("count");

    // Edits Dagger, then deletes its row behind the editor's back through SQL.
    const QString gone = "select:Dagger;set:fldCost=9;sql:delete from Weapons where Name='Dagger';";
    // The list is not refilled, so Dagger is still listed; selecting it reports that the record
    // could not be read and leaves two rows in the table.
    QTest::newRow("Weapons: shown again")
        << "Weapons" << "select:Club;sql:delete from Weapons where Name='Dagger';select:Dagger"
        << " Could not get the record for Dagger" << "Club,Dagger,Longsword" << "2";
    // The Armor editor reports a gone record in its own words.
    QTest::newRow("Armor: shown again") << "Armor"
                                        << "select:Padded;sql:delete from Armor where Name='Buckler';select:Buckler"
                                        << "Could not get the data for Buckler."
                                        << "Breastplate,Buckler,Chain Shirt,Padded"
                                        << "3";
    // Update of the gone record reports it and drops Dagger from the list.
    QTest::newRow("Update") << "Weapons" << gone + "click:butUpdate" << " Could not get the record for Dagger"
                            << "Club,Longsword" << "2";
    // After that report the form still holds Dagger's values, so Add stores them as a new row and
    // the count returns to 3.
    QTest::newRow("Update, then Add stores the form")
        << "Weapons" << gone + "click:butUpdate;click:butAdd" << " Could not get the record for Dagger"
        << "Club,Dagger,Longsword" << "3";
    // Duplicate of the gone record behaves like Update: a message and Dagger dropped from the
    // list.
    QTest::newRow("Duplicate") << "Weapons" << gone + "menu:EditDuplicate" << " Could not get the record for Dagger"
                               << "Club,Longsword" << "2";
    // Delete of a row already gone shows no message; the list simply loses Dagger.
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
    // Several expected messages are joined with newlines in the data column.
    QCOMPARE(dialogs.messages, messages.isEmpty() ? QStringList() : messages.split('\n'));
    QTEST(listRows(w->recordList()), "rows");
    QTEST(world.value("select count(*) from " + w->table()), "count");
    // Applies to the first two rows, whose tags end in "shown again".
    if (QString(QTest::currentDataTag()).endsWith("shown again")) {
        // The form still shows the record shown before and is not marked.
        QVERIFY(w->nameField()->text() != "Dagger" && w->nameField()->text() != "Buckler");
        // Reporting the gone record does not mark the window.
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
    }
}

// ---- a stored value missing from its menu ----------------------------------------------------

void RecordEditorTest::storedValueNotInMenu_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");

    // A coin type that the coin pop-up does not list.
    QTest::newRow("coin") << weapon("Sling", "Simple", "Ranged", "Small", "Ranged", "1d4", "0", "zz") << "Weapons"
                          << "Sling" << "coinType" << "zz" << "popCoinType";
    // An attack type that the attack pop-up does not list.
    QTest::newRow("attack type") << weapon("Net", "Exotic", "Ranged", "Medium", "Thrown", "", "20") << "Weapons"
                                 << "Net" << "attackType" << "Thrown" << "popAttackType";
    // An armor category that the Armor editor's pop-up does not list.
    QTest::newRow("armor category") << armor("Mithral Shirt", "Mithral") << "Armor" << "Mithral Shirt" << "Category"
                                    << "Mithral" << "popArmorType";
}

// Records the form as it was when each message came.
class FormAtMessage : public ScriptedDialogs
{
public:
    // Set by the test to describe the form at the moment it is called.
    std::function<QString()> look;
    QStringList seen;
    // Takes the snapshot before the base class handles the message, so it shows the form as it was
    // when the message arrived.
    void message(const QString &text) override
    {
        seen << look();
        ScriptedDialogs::message(text);
    }
};

// A stored value the pop-up does not list is shown as missing, never as the item of the record
// shown before; the message comes once the whole record is on show; an Update that leaves the
// pop-up alone stores the value unchanged, and one that chooses an item stores the item.
void RecordEditorTest::storedValueNotInMenu()
{
    QFETCH(QString, sql);
    QFETCH(QString, window);
    QFETCH(QString, record);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, control);
    World world(standardWorld() + sql);
    // The subclass replaces ScriptedDialogs here so each message also records a snapshot of the
    // form.
    FormAtMessage dialogs;
    RecordEditor *w = window == "Armor" ? static_cast<RecordEditor *>(world.open<winArmor>())
                                        : static_cast<RecordEditor *>(world.open<winWeapons>());
    // The weight field has a different object name in the two editors.
    const QString weight = window == "Armor" ? "fldArmorWeight" : "fldWeight";
    // The snapshot joins the name field, the weight field and state() with slashes.
    dialogs.look = [w, weight] { return w->nameField()->text() + "/" + controlValue(w, weight) + "/" + state(w); };
    // Another record is shown first, so a pop-up still showing that record's item would be
    // visible.
    run(w, QString(window == "Armor" ? "select:Padded" : "select:Dagger") + ";select:" + record, dialogs, world);
    QCOMPARE(dialogs.shown, QStringList{"Could not find an entry for " + value + " in " + control});
    // At message time the name, the stored weight and an unmarked state already match the new
    // record, so the message came after the whole record was shown.
    QCOMPARE(dialogs.seen,
             QStringList{record + "/"
                         + world.value("select Weight from " + w->table() + " where Name='" + q(record) + "'")
                         + "/sel=" + record + " upd=1 add=0 del=1 mod=0"});
    // The pop-up shows the stored value with " (missing)" instead of any listed item.
    QCOMPARE(controlValue(w, control), value + " (missing)");
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    const QString read = "select " + column + " from " + w->table() + " where Name='" + q(record) + "'";
    // Changes only the weight and presses the editor's own Update button, leaving the pop-up
    // alone.
    run(w, "set:" + weight + "=9;click:" + w->updateButton()->objectName(), dialogs, world);
    // The unknown value is written back unchanged.
    QCOMPARE(world.value(read), value);
    QCOMPARE(controlValue(w, control), value + " (missing)");
    // Another record's value is never left on show, and the missing item goes with the record.
    run(w, QString(window == "Armor" ? "select:Padded" : "select:Dagger") + ";select:" + record, dialogs, world);
    auto *popup = child<QComboBox>(w, control);
    // Shown again, the missing entry is the last item of the pop-up.
    QCOMPARE(itemIndex(popup, value + " (missing)"), popup->count() - 1);
    run(w, QString(window == "Armor" ? "select:Padded" : "select:Dagger"), dialogs, world);
    // Showing a record whose value is listed removes the missing entry.
    QCOMPARE(itemIndex(popup, value + " (missing)"), -1);
    // Choosing the first listed item and updating stores that item instead of the unknown value.
    run(w,
        "select:" + record + ";set:" + control + "=" + popup->itemText(0) + ";click:" + w->updateButton()->objectName(),
        dialogs, world);
    QCOMPARE(world.value(read), popup->itemText(0));
}

// ---- a write the database refuses ------------------------------------------------------------

void RecordEditorTest::writeRefused_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");

    // Aborts any update that would set Cost to 13.
    const QString onUpdate = "CREATE TRIGGER refuse BEFORE UPDATE ON Weapons WHEN NEW.Cost='13' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // Aborts the insert of a row named Trident.
    const QString onInsert = "CREATE TRIGGER refuse BEFORE INSERT ON Weapons WHEN NEW.Name='Trident' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // The rename to Kris with cost 13 is refused as a whole; Dagger stays selected and marked, and
    // Add is on since Kris is free.
    QTest::newRow("update") << onUpdate << "select:Dagger;set:fldName=Kris;set:fldCost=13;click:butUpdate"
                            << "The changes to Kris could not be written to the world."
                            << "sel=Dagger upd=1 add=1 del=1 mod=1";
    // The insert itself is refused, so the message says the record could not be added.
    QTest::newRow("add: the row") << onInsert << "set:fldName=Trident;click:butAdd"
                                  << "Trident could not be added to the world." << "sel= upd=0 add=1 del=0 mod=1";
    // The insert of Trident passes, but writing cost 13 into it is refused; the table checks below
    // show no Trident left behind.
    QTest::newRow("add: its columns") << onUpdate << "set:fldName=Trident;set:fldCost=13;click:butAdd"
                                      << "The changes to Trident could not be written to the world."
                                      << "sel= upd=0 add=1 del=0 mod=1";
    // Yes in the close question fails on the same trigger, so the window stays open.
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
    // In every row the table ends with the three seeded names.
    QCOMPARE(world.values("select Name from Weapons order by Name"), QString("Club,Dagger,Longsword"));
    // Dagger keeps its seeded cost 2 in every row.
    QCOMPARE(world.value("select Cost from Weapons where Name='Dagger'"), QString("2"));
    // The cost field is empty exactly in the row that never typed a cost, since nothing is
    // selected there.
    QCOMPARE(controlValue(w, "fldCost").isEmpty(), !steps.contains("fldCost"));
}

void RecordEditorTest::diceRefused_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("state");

    // 3d5 has a die size that the dice check refuses.
    QTest::newRow("Update") << "select:Dagger;set:fldDamage=3d5;click:butUpdate"
                            << "sel=Dagger upd=1 add=0 del=1 mod=1";
    QTest::newRow("File Save") << "select:Dagger;set:fldDamage=3d5;menu:FileSave"
                               << "sel=Dagger upd=1 add=0 del=1 mod=1";
    // With a row selected and a new name, the refused dice stop Add too; Dagger stays selected.
    QTest::newRow("Add with a row selected")
        << "select:Dagger;set:fldName=Dirk;set:fldDamage=3d5;click:butAdd" << "sel=Dagger upd=1 add=1 del=1 mod=1";
    QTest::newRow("Add of a typed record")
        << "set:fldName=Dirk;set:fldDamage=3d5;click:butAdd" << "sel= upd=0 add=1 del=0 mod=1";
    // Yes in the close question runs the same check and leaves the window open.
    QTest::newRow("Yes in the close question")
        << "select:Dagger;set:fldDamage=3d5;answer:6;close" << "sel=Dagger upd=1 add=0 del=1 mod=1";
}

// A dice text that the dice check refuses is not stored: Update, Add and the close question's
// Yes show the check's message once, keep the edits and put the focus in the field.
void RecordEditorTest::diceRefused()
{
    QFETCH(QString, steps);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    // The window is made active so the focus checked at the end can move at all.
    w->activateWindow();
    run(w, steps, dialogs, world);
    // Lets pending events run, so a focus change made after the message has landed before it is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.messages,
             QStringList{"The number after the D is incorrect. It is 5 while it should be one of these "
                         "numbers: 1,2,3,4,6,8,10,12,20,100"});
    QTEST(state(w), "state");
    QVERIFY(w->isVisible());
    QCOMPARE(controlValue(w, "fldDamage"), QString("3d5"));
    // The focus goes to the dice field the message is about.
    QCOMPARE(w->focusWidget(), w->findChild<QWidget *>("fldDamage"));
    // No weapon's damage was changed in any row.
    QCOMPARE(world.values("select Name || '=' || damage from Weapons order by Name"),
             QString("Club=1d6,Dagger=1d4,Longsword=1d8"));
}

// A click on Update while the dice field has the focus checks the field once: the check of its
// lost focus does not run after the store's.
void RecordEditorTest::diceCheckedOnceOnClick()
{
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    w->activateWindow();
    // Waits until the window is really active, so the focus and the mouse click below act as for a
    // user.
    QVERIFY(QTest::qWaitForWindowActive(w));
    run(w, "select:Dagger", dialogs, world);
    auto *damage = child<FilterField>(w, "fldDamage");
    damage->setFocus();
    damage->selectAll();
    QTest::keyClicks(damage, "3d5");
    // A real mouse click moves the focus off the field, which would run the lost-focus check as
    // well as the store's.
    QTest::mouseClick(w->updateButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Only one message: the field is checked once.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(world.value("select damage from Weapons where Name='Dagger'"), QString("1d4"));
    // The focus ends back in the dice field.
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(damage));
}

// ---- the record list -------------------------------------------------------------------------

void RecordEditorTest::typeToSelectShowsTheRecord()
{
    World world(standardWorld());
    auto *w = world.open<winWeapons>();
    // The record list must support typing to select.
    auto *list = qobject_cast<ListboxKeypress *>(w->recordList());
    QVERIFY(list);
    // The record list has the focus as soon as the window opens.
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(list));
    // The list's clock is saved so it can be put back after the typed keys.
    const auto clock = ListboxKeypress::tickSource();
    // Pins the clock to a fixed value so the time between the two keys cannot vary with the
    // machine.
    ListboxKeypress::tickSource() = [] { return 1000; };
    list->KeyDown("l");
    list->KeyDown("o");
    ListboxKeypress::tickSource() = clock;
    // Typing selects Longsword, and the selection shows its record without a click, unmarked.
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
    // With nothing selected, Return in the name field adds Warhammer, which then becomes the
    // selection.
    QTest::keyClick(w->nameField(), Qt::Key_Return);
    QCOMPARE(w->recordList()->Text(), QString("Warhammer"));
    run(w, "set:fldCost=40", dialogs, world);
    // With Warhammer selected, Return in the cost field stores the cost through Update.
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

    // Half-Elf checks only Half-Elf, not Elf, and every column is written back exactly as stored.
    QTest::newRow("whole entries only") << "Half-Elf|/13,,,/1/Evil" << "Half-Elf/13,,/1/Evil" << ""
                                        << "Half-Elf|/13,,,/1/Evil";
    // Stored names in other case check the listed rows; they are written in the list's case and in
    // the list's row order.
    QTest::newRow("letter case ignored") << "elf|DWARF|/,,,/0/good" << "Dwarf,Elf/,,/0/Good" << ""
                                         << "Dwarf|Elf|/,,,/0/Good";
    // A short comma list fills the rest with blanks and a long one is cut; both are written with
    // one element per ability and a trailing comma.
    QTest::newRow("short and long comma lists") << "/9,/0/" << "/9,,/0/" << "" << "/9,,,/0/";
    QTest::newRow("extra elements dropped") << "/1,2,3,4,5,/0/Good" << "/1,2,3/0/Good" << "" << "/1,2,3,/0/Good";
    QTest::newRow("unknown race not kept") << "Orc|Elf|/,,,/0/Good" << "Elf/,,/0/Good" << "" << "Elf|/,,,/0/Good";
    // The four steps toggle row 0 (Dwarf), type 12 into the first ability cell, tick the check box
    // and choose Neutral, each of which must mark the window.
    QTest::newRow("edits") << "Elf|/,,,/0/Good" << "Elf/,,/0/Good"
                           << "check:lstRaces=0;check:lstAbilities=12;set:clericOnly=1;set:popAlignment=Neutral"
                           << "Dwarf|Elf|/12,,,/1/Neutral";
}

void RecordEditorTest::bindings()
{
    QFETCH(QString, stored);
    QFETCH(QString, steps);
    // The four stored parts, split on the slash.
    const QStringList parts = stored.split('/');
    // Vesh holds the stored values and a dateModified of 2001-01-01; Aron has only a name.
    World world(QStringLiteral("INSERT INTO Deities (Name, Races, abilityMinimums, clericOnlyCreate, alignment, "
                               "dateModified) VALUES ('Vesh','%1','%2','%3','%4','2001-01-01');"
                               "INSERT INTO Deities (Name) VALUES ('Aron');")
                    .arg(parts[0], parts[1], parts[2], parts[3]));
    ScriptedDialogs dialogs;
    auto *w = world.open<winBindings>();
    // Aron is shown first, so Vesh's values must replace another record's rather than fill an
    // empty form.
    run(w, "select:Aron;select:Vesh", dialogs, world);

    // Builds the shown-value string: checked race names, the ability cells from column 1, the
    // check box as 1 or 0 and the pop-up text, joined with slashes.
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
    // Showing a record does not mark the window.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    // Edits of the lists: a cell's check box or value, as the user would change them.
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        // Flips the check box of the numbered row, as a click would.
        if (step.startsWith("check:lstRaces=")) {
            auto *it = w->lstRaces->item(step.section('=', 1).toInt(), 0);
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (step.startsWith("check:lstAbilities=")) {
            // Despite the "check" prefix, this step types its value into the first ability cell.
            w->lstAbilities->item(0, 1)->setText(step.section('=', 1));
        } else {
            run(w, step, dialogs, world);
        }
        // Every edit, whichever control it touched, must mark the window.
        QVERIFY2(CarbonDeclares::GetWindowModified(w), qPrintable(step));
    }
    run(w, "click:butUpdate", dialogs, world);
    auto rs = world.db().SQLSelect("select * from Deities where Name='Vesh'");
    QTEST(QStringList(
              {rs->value("Races"), rs->value("abilityMinimums"), rs->value("clericOnlyCreate"), rs->value("alignment")})
              .join('/'),
          "written");
    // After Update the modification date stays at the seeded value.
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
    // A blank typed into the races list toggles row 0, Dwarf, on.
    w->lstRaces->KeyDown(" ");
    QVERIFY(w->lstRaces->CellCheck(0, 0));
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    // Deleting Aron leaves nothing selected, yet Update stays enabled.
    run(w, "select:Aron;answer:6;click:butDelete", dialogs, world);
    QCOMPARE(state(w), QString("sel= upd=1 add=1 del=0 mod=0"));

    // Vesh is deleted behind the editor and then selected: its name field is empty, Elf (row 1)
    // stays unchecked and no message comes.
    run(w, "sql:delete from Deities where Name='Vesh';select:Vesh", dialogs, world);
    QCOMPARE(w->nameField()->text(), QString());
    QVERIFY(!w->lstRaces->CellCheck(1, 0));
    QCOMPARE(dialogs.messages, QStringList());
}

// ---- the grown pattern -----------------------------------------------------------------------

namespace {
// Aron is Good with no races; Vesh is Evil with Elf checked.
const char *kDeities =
    "INSERT INTO Deities (Name, alignment, Races) VALUES ('Aron', 'Good', ''), ('Vesh', 'Evil', 'Elf|');";
}

void RecordEditorTest::saveQuestionOnSelectionChange_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");  // name field / pop-up
    QTest::addColumn<QString>("stored"); // every deity and its alignment

    // Aron edited by choosing Neutral; each row then answers the question in its own way.
    const QString edited = "select:Aron;set:popAlignment=Neutral;";
    // No edit, so moving to Vesh asks nothing.
    QTest::newRow("unchanged: no question") << "select:Aron;select:Vesh" << 0 << "sel=Vesh upd=1 add=0 del=1 mod=0"
                                            << "Vesh/Evil" << "Aron=Good,Vesh=Evil";
    // Cancel keeps Aron selected with Neutral on show, and nothing is stored.
    QTest::newRow("Cancel keeps the selection and the edits")
        << edited + "dialog:butCancel;select:Vesh" << 1 << "sel=Aron upd=1 add=0 del=1 mod=1" << "Aron/Neutral"
        << "Aron=Good,Vesh=Evil";
    // Save stores Neutral into Aron, then shows Vesh unmarked.
    QTest::newRow("Save stores the record left")
        << edited + "dialog:butSave;select:Vesh" << 1 << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil"
        << "Aron=Neutral,Vesh=Evil";
    // Save stores the rename too: Aron becomes Brin with Neutral.
    QTest::newRow("Save carries a rename") << edited + "set:fldName=Brin;dialog:butSave;select:Vesh" << 1
                                           << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil"
                                           << "Brin=Neutral,Vesh=Evil";
    // Saving under VESH clashes with Vesh, so the move is stopped and the form keeps VESH and
    // Neutral.
    QTest::newRow("Save refused keeps everything") << edited + "set:fldName=VESH;dialog:butSave;select:Vesh" << 1
                                                   << "sel=Aron upd=1 add=0 del=1 mod=1" << "VESH/Neutral"
                                                   << "Aron=Good,Vesh=Evil";
    // Don't Save drops the edit and moves on.
    QTest::newRow("Don't Save drops the edits")
        << edited + "dialog:butDontSave;select:Vesh" << 1 << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil"
        << "Aron=Good,Vesh=Evil";
    // Add stores the form as Carn with Neutral and leaves Aron as it was.
    QTest::newRow("Add stores a new record") << edited + "set:fldName=Carn;dialog:butAdd;select:Vesh" << 1
                                             << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil"
                                             << "Aron=Good,Carn=Neutral,Vesh=Evil";
    QTest::newRow("a typed new record: Add") << "set:fldName=Carn;set:popAlignment=Good;dialog:butAdd;select:Vesh" << 1
                                             << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil"
                                             << "Aron=Good,Carn=Good,Vesh=Evil";
    // Cancel for a typed record keeps it unselected and marked, with Carn in the name field.
    QTest::newRow("a typed new record: Cancel")
        << "set:fldName=Carn;dialog:butCancel;select:Vesh" << 1 << "sel= upd=0 add=1 del=0 mod=1" << "Carn/Good"
        << "Aron=Good,Vesh=Evil";
    // The emptied name makes WhenNamed skip the question even though the record was edited.
    QTest::newRow("no name: no question") << edited + "set:fldName=;select:Vesh" << 0
                                          << "sel=Vesh upd=1 add=0 del=1 mod=0" << "Vesh/Evil" << "Aron=Good,Vesh=Evil";
}

void RecordEditorTest::saveQuestionOnSelectionChange()
{
    QFETCH(QString, steps);
    World world(kDeities);
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    // The question is a modal dialog; selecting a row by name checks that the selection moved,
    // so the last step selects the row directly.
    const QString last = steps.section(';', -1);
    // Runs every step but the last: section(';', 0, -2) ends one step before the final one.
    run(w, steps.section(';', 0, -2), dialogs, world);
    // mid(7) drops the seven characters of "select:", leaving the name that SetListbox selects
    // directly.
    Globals::SetListbox(w->recordList(), last.mid(7));
    QTEST(int(dialogs.modalsShown.size()), "asked");
    QTEST(state(w), "state");
    QTEST(w->nameField()->text() + "/" + w->popAlignment->currentText(), "shown");
    QTEST(world.values("select Name || '=' || alignment from Deities order by Name"), "stored");
    // The queued dialog button was pressed in every row that asked.
    QVERIFY(dialogs.allUsed());
    // Whether the move went ahead or was undone, previousIndex ends equal to the list's current
    // index.
    QCOMPARE(w->previousIndex, w->recordList()->ListIndex());
}

void RecordEditorTest::addVariants_data()
{
    QTest::addColumn<int>("afterAdd");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("messages");

    using A = RecordEditor::Options::AfterAdd;
    // Refilled in sorted order with Carn selected.
    QTest::newRow("select the added record") << int(A::SelectAdded) << "Carn" << "Aron,Carn,Vesh"
                                             << "sel=Carn upd=1 add=0 del=1 mod=0" << QStringList();
    // Refilled in sorted order but with nothing selected, so only Add is on.
    QTest::newRow("refill, select nothing") << int(A::RefillUnselected) << "Carn" << "Aron,Carn,Vesh"
                                            << "sel= upd=0 add=1 del=0 mod=0" << QStringList();
    // Carn is appended after Vesh without sorting, and nothing is selected.
    QTest::newRow("append unsorted, select nothing") << int(A::AppendUnselected) << "Carn" << "Aron,Vesh,Carn"
                                                     << "sel= upd=0 add=1 del=0 mod=0" << QStringList();
    // One row per mode, the mode's number in the tag: vESH clashes with Vesh in every mode and
    // adds nothing.
    for (const A mode : {A::SelectAdded, A::RefillUnselected, A::AppendUnselected})
        QTest::addRow("name taken, mode %d", int(mode))
            << int(mode) << "vESH" << "Aron,Vesh" << "sel= upd=0 add=1 del=0 mod=1"
            << QStringList{"Another item called vESH already exists."};
    QTest::newRow("an = in the name") << int(A::SelectAdded) << "Elf=2" << "Aron,Vesh"
                                      << "sel= upd=0 add=1 del=0 mod=1"
                                      << QStringList{
                                             "The name Elf=2 cannot be used: a name may not contain the character =."};
}

void RecordEditorTest::addVariants()
{
    QFETCH(int, afterAdd);
    QFETCH(QString, name);
    World world(kDeities);
    ScriptedDialogs dialogs;
    // Built here with new so each mode can be passed to the constructor, and deleted at the end of
    // the test.
    auto *w = new winGrown(RecordEditor::Options::AfterAdd(afterAdd));
    w->show();
    run(w, "set:fldName=" + name + ";click:butAdd", dialogs, world);
    QTEST(listRows(w->recordList()), "rows");
    QTEST(state(w), "state");
    QTEST(dialogs.messages, "messages");
    // Only when the Add went through: StoreFields ran once, with justAdded set.
    if (dialogs.messages.isEmpty())
        QCOMPARE(w->justAddedSeen, QList<bool>{true});
    // justAdded is clear again once the Add is over, whether it succeeded or not.
    QVERIFY(!w->justAdded);
    delete w;
}

void RecordEditorTest::renameHook_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("renames");

    // Only a real rename calls the hook, reported as "Aron>Brin".
    QTest::newRow("rename") << "select:Aron;set:fldName=Brin;click:butUpdate" << QStringList{"Aron>Brin"};
    QTest::newRow("letter case only") << "select:Aron;set:fldName=ARON;click:butUpdate" << QStringList();
    QTest::newRow("no rename") << "select:Aron;set:popAlignment=Evil;click:butUpdate" << QStringList();
    QTest::newRow("add") << "select:Aron;set:fldName=Brin;click:butAdd" << QStringList();
    // A rename onto an existing name is refused, so the hook is not called.
    QTest::newRow("refused") << "select:Aron;set:fldName=Vesh;click:butUpdate" << QStringList();
}

void RecordEditorTest::renameHook()
{
    QFETCH(QString, steps);
    World world(kDeities);
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    run(w, steps, dialogs, world);
    QTEST(w->renames, "renames");
}

void RecordEditorTest::renameInStored_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("result");

    // The three stored forms: bar-ended lists, lists of Name=value pairs, and a single plain
    // value.
    const int bar = int(WorldReferences::Form::BarList), pairs = int(WorldReferences::Form::PairList),
              plain = int(WorldReferences::Form::Plain);
    // Only the whole element Elf is replaced; Half-Elf is left alone.
    QTest::newRow("whole elements only") << bar << "Half-Elf|Elf|Human|" << "Elf" << "Sylph" << "Half-Elf|Sylph|Human|";
    // Both elements match Elf regardless of case and both become Sylph.
    QTest::newRow("letter case ignored") << bar << "elf|ELF|" << "Elf" << "Sylph" << "Sylph|Sylph|";
    // Case is ignored for non-ASCII letters as well.
    QTest::newRow("non-ASCII case") << bar << "ÉLAN|" << "élan" << "Ève" << "Ève|";
    // A list without its closing bar is still matched, and no bar is added.
    QTest::newRow("no closing bar") << bar << "Fighter" << "fighter" << "Warrior" << "Warrior";
    QTest::newRow("not there") << bar << "Half-Elf|" << "Elf" << "Sylph" << "Half-Elf|";
    QTest::newRow("empty") << bar << "" << "Elf" << "Sylph" << "";
    // In a pair only the part before = is compared, and the value is kept.
    QTest::newRow("pairs: the name part") << pairs << "Half-Elf=1|Elf=2|" << "elf" << "Sylph" << "Half-Elf=1|Sylph=2|";
    // A value that equals the old name is not a name and stays.
    QTest::newRow("pairs: a value equal to the name stays")
        << pairs << "Dwarf=Elf|" << "Elf" << "Sylph" << "Dwarf=Elf|";
    QTest::newRow("pairs: no value") << pairs << "Elf|" << "Elf" << "Sylph" << "Sylph|";
    QTest::newRow("plain") << plain << "Fighter" << "FIGHTER" << "Warrior" << "Warrior";
    // A plain value is replaced only when all of it matches.
    QTest::newRow("plain: part of a name") << plain << "Fighter2" << "Fighter" << "Warrior" << "Fighter2";
    // The quote, % and _ are matched literally, so only the whole element 50%_off changes.
    QTest::newRow("quote, %, _") << bar << "O'Neil|50%_off|" << "50%_off" << "Half" << "O'Neil|Half|";
}

void RecordEditorTest::renameInStored()
{
    QFETCH(int, form);
    QFETCH(QString, stored);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, result);
    WorldReferences::Reference ref;
    ref.form = WorldReferences::Form(form);
    int count = 0;
    // count receives the number of replacements made.
    QCOMPARE(WorldReferences::renamed(ref, stored, oldName, newName, &count), result);
    // count is positive exactly when the text changed.
    QCOMPARE(count > 0, result != stored);
}

void RecordEditorTest::carryRename_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("races");       // each class's races afterwards
    QTest::addColumn<QString>("ageModifier"); // each class's ageModifier afterwards
    QTest::addColumn<QStringList>("report");

    // Only Cleric holds Elf; Rogue's Half-Elf is untouched, and the report has one line for the
    // races column and one for the age modifiers.
    QTest::newRow("Elf to Sylph") << "Elf" << "Sylph" << "Half-Elf|Sylph|Human|;Half-Elf|;O'Neil|50%_x|Élan|"
                                  << "Sylph=2|Half-Elf=1|;Half-Elf=1|;O'Neil=3|"
                                  << QStringList{"Replaced Elf with Sylph in the Class of Cleric",
                                                 "Replaced Elf with Sylph in the age modifiers of the Class of Cleric"};
    // A change of letter case alone carries nothing and reports nothing.
    QTest::newRow("letter case only carries nothing") << "Elf" << "ELF"
                                                      << "Half-Elf|Elf|Human|;Half-Elf|;O'Neil|50%_x|Élan|"
                                                      << "Elf=2|Half-Elf=1|;Half-Elf=1|;O'Neil=3|" << QStringList();
    // o'neil matches Wizard's O'Neil in both columns despite the quote and the case.
    QTest::newRow("a quote") << "o'neil" << "Oona" << "Half-Elf|Elf|Human|;Half-Elf|;Oona|50%_x|Élan|"
                             << "Elf=2|Half-Elf=1|;Half-Elf=1|;Oona=3|"
                             << QStringList{"Replaced o'neil with Oona in the Class of Wizard",
                                            "Replaced o'neil with Oona in the age modifiers of the Class of Wizard"};
    // 50%_x is matched literally in races; Wizard's age modifiers do not hold it, so there is one
    // report line.
    QTest::newRow("% and _ are no wildcards")
        << "50%_x" << "Fifty" << "Half-Elf|Elf|Human|;Half-Elf|;O'Neil|Fifty|Élan|"
        << "Elf=2|Half-Elf=1|;Half-Elf=1|;O'Neil=3|" << QStringList{"Replaced 50%_x with Fifty in the Class of Wizard"};
    // A name of "%" matches no stored element.
    QTest::newRow("a wildcard name matches nothing else") << "%" << "Pct"
                                                          << "Half-Elf|Elf|Human|;Half-Elf|;O'Neil|50%_x|Élan|"
                                                          << "Elf=2|Half-Elf=1|;Half-Elf=1|;O'Neil=3|" << QStringList();
    // ÉLAN matches Élan in Wizard's races; the age modifiers do not hold it.
    QTest::newRow("non-ASCII letters in another case")
        << "ÉLAN" << "Eve"
        << "Half-Elf|Elf|Human|;Half-Elf|;O'Neil|50%_x|Eve|"
        << "Elf=2|Half-Elf=1|;Half-Elf=1|;O'Neil=3|" << QStringList{"Replaced ÉLAN with Eve in the Class of Wizard"};
}

void RecordEditorTest::carryRename()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    World world("INSERT INTO Classes (Name, races, ageModifier) VALUES "
                "('Cleric', 'Half-Elf|Elf|Human|', 'Elf=2|Half-Elf=1|'), ('Rogue', 'Half-Elf|', 'Half-Elf=1|'), "
                "('Wizard', 'O''Neil|50%_x|Élan|', 'O''Neil=3|');");
    // Carries the rename of a Races name into the columns of other tables that hold it and returns
    // the report lines.
    const QStringList report = Globals::renameEverywhere(world.db(), "Races", oldName, newName).report;
    // values() joins rows with commas; the stored values hold none, so changing them to ';' keeps
    // the classes apart as in the data.
    QTEST(world.values("select races from Classes order by Name").replace(',', ';'), "races");
    QTEST(world.values("select ageModifier from Classes order by Name").replace(',', ';'), "ageModifier");
    QTEST(report, "report");
}

// Another window's refill keeps what the record on display has checked, and marks nothing.
void RecordEditorTest::checkListRefillKeepsChecks()
{
    World world(QString(kDeities) + "INSERT INTO Races (Name) VALUES ('Dwarf'), ('Elf');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    // Filled before the selection, so the list reads Any, Dwarf, Elf.
    w->refillRaces();
    run(w, "select:Vesh", dialogs, world);
    // Row 2 is Elf, checked from Vesh's stored "Elf|".
    QCOMPARE(w->lstRaces->CellCheck(2, 0), true); // Any, Dwarf, Elf
    // Ticking Dwarf, row 1, is an edit and marks the window.
    w->lstRaces->item(1, 0)->setCheckState(Qt::Checked);
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    // Two races are added behind the editor, one sorting before Dwarf and one after Elf.
    run(w, "sql:INSERT INTO Races (Name) VALUES ('Gnome'), ('Aasimar')", dialogs, world);
    // The refill rebuilds the rows from the table while Vesh is on show.
    w->refillRaces();
    // Five rows now, each empty in the column that listRows reads.
    QCOMPARE(listRows(w->lstRaces), QString(",,,,"));
    QStringList shown;
    for (int r = 0; r < w->lstRaces->ListCount(); ++r)
        shown << w->lstRaces->Cell(r, 1) + "=" + (w->lstRaces->CellCheck(r, 0) ? "1" : "0");
    // The checks followed the names to their new rows: both Vesh's Elf and the unsaved Dwarf are
    // still ticked.
    QCOMPARE(shown.join(','), QString("Any=0,Aasimar=0,Dwarf=1,Elf=1,Gnome=0"));
    // The refill neither clears nor adds to the mark, which the Dwarf tick had set.
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    run(w, "click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Races from Deities where Name='Vesh'"), QString("Dwarf|Elf|"));
}

void RecordEditorTest::checkValueList_data()
{
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edit"); // row=value: ticks the row and types its value; row=- unticks it
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("written");

    // Half-Fighter=2 ticks only Half-Fighter, not Fighter.
    QTest::newRow("whole names") << "Half-Fighter=2|" << "Half-Fighter=2" << "" << "Half-Fighter|"
                                 << "Half-Fighter=2|";
    // Row 1, Fighter, is ticked with value 3; the written lists follow the row order.
    QTest::newRow("tick and type") << "Half-Fighter=2|" << "Half-Fighter=2" << "1=3" << "Fighter|Half-Fighter|"
                                   << "Fighter=3|Half-Fighter=2|";
    // cleric=1 matches Cleric; unticking row 0 drops it, and Fighter with an empty value is
    // written as "Fighter=|".
    QTest::newRow("untick") << "cleric=1|Fighter=|" << "Cleric=1,Fighter=" << "0=-" << "Fighter|" << "Fighter=|";
    // Bard has no row, so it is not shown and is dropped on the next write.
    QTest::newRow("unknown names dropped") << "Bard=9|Cleric=1|" << "Cleric=1" << "" << "Cleric|" << "Cleric=1|";
    QTest::newRow("nothing ticked") << "" << "" << "" << "" << "";
}

void RecordEditorTest::checkValueList()
{
    QFETCH(QString, pairs);
    QFETCH(QString, edit);
    // The stale Classes value must be replaced by the ticked names when the record is written.
    World world("INSERT INTO Deities (Name, Classes, alignments) VALUES ('Vesh', 'stale|', '" + q(pairs) + "');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    run(w, "select:Vesh", dialogs, world);
    QStringList shown;
    for (int r = 0; r < w->lstPairs->ListCount(); ++r) {
        if (w->lstPairs->CellCheck(r, 0))
            shown << w->lstPairs->Cell(r, 1) + "=" + w->lstPairs->Cell(r, 2);
    }
    QTEST(shown.join(','), "shown");
    if (!edit.isEmpty()) {
        const int row = edit.section('=', 0, 0).toInt();
        const QString value = edit.section('=', 1);
        // A "-" value unticks the row; any other value ticks it and types into the value column.
        w->lstPairs->item(row, 0)->setCheckState(value == "-" ? Qt::Unchecked : Qt::Checked);
        if (value != "-")
            w->lstPairs->item(row, 2)->setText(value);
    }
    run(w, "set:fldName=Vesh;click:butUpdate", dialogs, world);
    // The world holds only Vesh, so these single-row reads return its columns.
    QTEST(world.value("select Classes from Deities"), "names");
    QTEST(world.value("select alignments from Deities"), "written");
    QCOMPARE(w->lstPairs->horizontalHeaderItem(2)->text(), QString("Lvl"));
}

// A value missing from the combo box's list shows no item and no message; one in another
// letter case is found.
void RecordEditorTest::comboWithoutMessage()
{
    World world("INSERT INTO Deities (Name, buySection) VALUES ('Aron', 'bow'), ('Vesh', 'Sling');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    run(w, "select:Aron", dialogs, world);
    // The stored "bow" is found in the list despite its case and shown as Bow.
    QCOMPARE(w->cmbWeapon->currentText(), QString("Bow"));
    run(w, "select:Vesh", dialogs, world);
    // Sling is not listed, so the combo shows it as missing.
    QCOMPARE(w->cmbWeapon->currentText(), QString("Sling (missing)"));
    QVERIFY(dialogs.shown.isEmpty());
    // Stored back as it was.
    run(w, "set:fldDomains=Moon|;click:butUpdate", dialogs, world);
    // The unknown value goes back as it was, without the " (missing)" suffix.
    QCOMPARE(world.value("select buySection from Deities where Name='Vesh'"), QString("Sling"));
    QVERIFY(dialogs.shown.isEmpty());
}

void RecordEditorTest::controlsOnPagesAndGroups()
{
    World world("INSERT INTO Deities (Name, Domains, buySection) VALUES ('Vesh', 'Sun|', 'Axe');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    QVERIFY(w->pgMagic->isAncestorOf(w->fldDomains));
    QVERIFY(w->pgMagic->isAncestorOf(w->grpFavoured));
    QVERIFY(w->grpFavoured->isAncestorOf(w->cmbWeapon));
    run(w, "select:Vesh", dialogs, world);
    QCOMPARE(w->fldDomains->text(), QString("Sun|"));
    // Controls on the page and in the group box are stored by Update like any other.
    run(w, "set:fldDomains=Moon|;set:cmbWeapon=Bow;click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Domains || buySection from Deities"), QString("Moon|Bow"));
}

// Columns stand side by side; a group box inside a column does not end it, and endGroup returns
// to the form below the columns. The controls are bound as anywhere else.
void RecordEditorTest::controlsInColumns()
{
    World world("INSERT INTO Deities (Name, Domains, buySection, featsSection, skillsSection) VALUES "
                "('Vesh', 'a', 'b', 'c', 'd');");
    ScriptedDialogs dialogs;
    auto *w = world.open<winColumns>();
    // Maps a control's top-left corner into the window's coordinates, so controls in different
    // containers can be compared.
    const auto at = [w](QWidget *c) { return c->mapTo(w, QPoint(0, 0)); };
    QVERIFY(w->grpInner->isAncestorOf(w->fldInner));
    // The right column starts past the middle of the left field.
    QVERIFY(at(w->fldRight).x() > at(w->fldLeft).x() + w->fldLeft->width() / 2);
    QCOMPARE(at(w->fldRight).y(), at(w->fldLeft).y());
    QVERIFY(at(w->fldInner).y() > at(w->fldLeft).y());
    QVERIFY(at(w->fldBelow).y() > at(w->fldInner).y());
    run(w, "select:Vesh", dialogs, world);
    QCOMPARE(w->fldLeft->text() + w->fldInner->text() + w->fldRight->text() + w->fldBelow->text(), QString("abcd"));
    run(w, "set:fldRight=C;click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select featsSection from Deities"), QString("C"));
}

void RecordEditorTest::popupRefillKeepsTheChoice_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("chosen");

    QTest::addColumn<QString>("listed");

    // The choice is still listed, so it stays chosen.
    QTest::newRow("still there") << QStringList{"Lawful", "Good", "Evil"} << "Evil" << "Lawful,Good,Evil";
    // EVIL matches Evil regardless of case, and the item as now listed is chosen.
    QTest::newRow("in another case") << QStringList{"Lawful", "EVIL"} << "EVIL" << "Lawful,EVIL";
    // Evil is gone, so a missing entry is added after the new items.
    QTest::newRow("gone") << QStringList{"Lawful", "Good"} << "Evil (missing)" << "Lawful,Good,Evil (missing)";
    // With no items at all the missing entry is the only one.
    QTest::newRow("empty") << QStringList{} << "Evil (missing)" << "Evil (missing)";
}

// A pop-up refilled while a record is shown keeps its choice when it can, shows it as missing
// when it cannot (a refill never puts another value on show), and marks nothing. A missing
// value listed again by a later refill is chosen again; the record stores it either way.
void RecordEditorTest::popupRefillKeepsTheChoice()
{
    QFETCH(QStringList, items);
    QFETCH(QString, chosen);
    QFETCH(QString, listed);

    World world(kDeities);
    ScriptedDialogs dialogs;
    auto *w = world.open<winColumns>();
    // Aron with Evil chosen in its pop-up.
    run(w, "select:Aron;set:popAlignment=Evil", dialogs, world);
    // The mark is cleared so any mark found afterwards comes from the refill.
    CarbonDeclares::SetWindowModified(w, false);
    winColumns::fillPopup(w->popAlignment, items);
    QCOMPARE(w->popAlignment->currentText(), chosen);
    QCOMPARE(comboItems(w->popAlignment), listed);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    // Evil is listed again, so it is chosen again and the missing entry disappears.
    winColumns::fillPopup(w->popAlignment, {"Good", "Evil"});
    QCOMPARE(w->popAlignment->currentText(), QString("Evil"));
    QCOMPARE(comboItems(w->popAlignment), QString("Good,Evil"));
    // Refilled once more with the row's items before the store.
    winColumns::fillPopup(w->popAlignment, items);
    run(w, "click:butUpdate", dialogs, world);
    // The matched item in another case is stored as listed (EVIL); otherwise the store keeps Evil.
    QCOMPARE(world.value("select alignment from Deities where Name='Aron'"),
             chosen == "EVIL" ? chosen : QString("Evil"));
    // Shown again after the store, a missing value is said.
    QCOMPARE(dialogs.shown, chosen.endsWith("(missing)")
                                ? QStringList{"Could not find an entry for Evil in popAlignment"}
                                : QStringList());
}

// Every change of the table is announced, whichever way it was made; a refused one is not.
void RecordEditorTest::changesAnnounced()
{
    World world(kDeities);
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    int announced = 0;
    // Counts every announcement of a change to the Deities table.
    auto counter = connect(&WorldChanges::instance(), &WorldChanges::deitiesChanged, w, [&] { ++announced; });
    // Each case runs after the one before, and its count is the running total expected.
    const struct
    {
        const char *steps;
        int count;
    } cases[] = {{"select:Aron;set:popAlignment=Evil;click:butUpdate", 1},
                 {"set:fldName=Carn;click:butAdd", 2},
                 {"select:Carn;menu:EditDuplicate", 3},
                 {"answer:6;click:butDelete", 4},
                 {"select:Aron;set:fldName=Vesh;click:butUpdate", 4},
                 {"dialog:butDontSave;select:Vesh;answer:7;click:butDelete", 4}};
    for (const auto &c : cases) {
        run(w, c.steps, dialogs, world);
        QCOMPARE(announced, c.count);
    }
    // The lambda captures locals by reference, so the connection is removed before they go.
    disconnect(counter);
}

// The Tags button hands the selected record to the tags window, with the Powers section when
// the editor asks for it.
void RecordEditorTest::tagsButton()
{
    World world(kDeities);
    ScriptedDialogs dialogs;
    auto *w = world.open<winGrown>();
    // Off while nothing is selected.
    QVERIFY(!w->butTags->isEnabled());
    run(w, "select:Vesh", dialogs, world);
    QVERIFY(w->butTags->isEnabled());
    QStringList sections;
    // The modal handler records the sections and the record name, then rejects the dialog to close
    // it.
    dialogs.modal([&](QDialog *d) {
        auto *tags = qobject_cast<winTags *>(d);
        QVERIFY(tags);
        sections = tags->fields;
        QCOMPARE(tags->currentRecord->value("Name"), QString("Vesh"));
        d->reject();
    });
    w->butTags->click();
    QVERIFY(dialogs.allUsed());
    QVERIFY(sections.contains("Powers", Qt::CaseInsensitive) || sections.size() == 8);
}

void RecordEditorTest::updatesMadeWindow()
{
    ScriptedDialogs dialogs;
    // An empty list of lines opens no window.
    winUpdatesMade::showLines({});
    QVERIFY(!platform::WindowRegistry::find<winUpdatesMade>());
    winUpdatesMade::showLines({"Replaced Elf with Sylph in the Class of Cleric"});
    // The registry finds the window opened by the call above.
    auto *w = platform::WindowRegistry::find<winUpdatesMade>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(platform::windowTitle(w), QString("Updates Made"));
    QCOMPARE(w->EditField1->toPlainText(), QString("Replaced Elf with Sylph in the Class of Cleric\n"));
    // A second report replaces the text of the open window.
    winUpdatesMade::init("one\rtwo\r");
    // The open window is reused, not a second one created.
    QCOMPARE(platform::WindowRegistry::find<winUpdatesMade>(), w);
    QCOMPARE(w->EditField1->toPlainText(), QString("one\ntwo\n"));
    w->PushButton2->click(); // the scripted print dialog is cancelled
    QVERIFY(w->isVisible());
    // PushButton1 closes the window.
    w->PushButton1->click();
    QVERIFY(!w->isVisible());
}

// A refill of the record list that leaves nothing selected (here the "Show" filter) leaves the
// window with nothing to save: Update off, the mark clear, and closing asks nothing.
void RecordEditorTest::refillLeavesNothingSelected()
{
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    // The Martial filter leaves only Longsword in the list, and Dagger's edit is dropped without a
    // question.
    run(w, "select:Dagger;set:fldCost=9;set:showCategories=Martial", dialogs, world);
    QCOMPARE(state(w), QString("sel= upd=0 add=1 del=0 mod=0"));
    QCOMPARE(listRows(w->recordList()), QString("Longsword"));
    // Going back to all types refills again but still selects nothing.
    run(w, "set:showCategories=All Types", dialogs, world);
    QCOMPARE(state(w), QString("sel= upd=0 add=1 del=0 mod=0"));
    // close() succeeds at once because there is nothing to ask about.
    QVERIFY(w->close());
    QVERIFY(dialogs.shown.isEmpty());
}

void RecordEditorTest::firstDownArrowSelectsFirstRecord()
{
    World world(standardWorld());
    auto *w = world.open<winWeapons>();
    w->activateWindow();
    w->recordList()->setFocus();
    // With nothing selected, the first Down selects the first row.
    QTest::keyClick(w->recordList(), Qt::Key_Down);
    QCOMPARE(w->recordList()->Text(), QString("Club"));
    // The next Down moves on by one row.
    QTest::keyClick(w->recordList(), Qt::Key_Down);
    QCOMPARE(w->recordList()->Text(), QString("Dagger"));
}

// When the button chosen in the close question cannot store, the window stays open and says why.
void RecordEditorTest::closeQuestionSaysWhy()
{
    ScriptedDialogs dialogs;
    QWidget window;
    // The "[*]" in the title lets the window carry a modified mark.
    window.setWindowTitle("Probe[*]");
    QPushButton update, add;
    // Both buttons are disabled, so neither Update nor Add can store.
    update.setEnabled(false);
    add.setEnabled(false);
    CarbonDeclares::SetWindowModified(&window, true);
    // Yes answers the close question, then the handler makes the dialog's Update button clickable
    // and clicks it.
    dialogs.answer(6).modal([&](QDialog *d) {
        // Neither button can store, so the choice offered cannot either.
        d->findChild<QPushButton *>("butUpdate")->setEnabled(true);
        d->findChild<QPushButton *>("butUpdate")->click();
    });
    // checkChanges returns true in this case, and the message gives the reason.
    QVERIFY(Globals::checkChanges(&window, &add, &update, "Vesh"));
    QCOMPARE(dialogs.messages,
             QStringList{"There is no record selected to update. Use Add to store Vesh as a new record."});
}

namespace {
// An edited record in an editor that asks before leaving it, in a record list with
// type-to-select and in the plain lists of the Races and Classes editors.
void editedRecordRows()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("world");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("first");  // the record edited
    QTest::addColumn<QString>("second"); // the record below it

    // "pattern" matches neither branch of openEditor, so it opens winGrown.
    QTest::newRow("type-to-select list") << "pattern" << kDeities << "select:Aron;set:popAlignment=Neutral"
                                         << "Aron" << "Vesh";
    QTest::newRow("Races") << "Races" << "INSERT INTO Races (Name) VALUES ('Dwarf'), ('Elf');"
                           << "select:Dwarf;set:baseAge=99" << "Dwarf" << "Elf";
    // fldBaseAttack_0 is the Classes editor field that this row edits.
    QTest::newRow("Classes") << "Classes" << "INSERT INTO Classes (Name) VALUES ('Fighter'), ('Wizard');"
                             << "select:Fighter;set:fldBaseAttack_0=+2" << "Fighter" << "Wizard";
}

// Opens the Races or Classes editor by name, and winGrown for any other string.
RecordEditor *openEditor(World &world, const QString &editor)
{
    if (editor == "Races")
        return world.open<winRaces>();
    if (editor == "Classes")
        return world.open<winClasses>();
    return world.open<winGrown>();
}
} // namespace

// Uses the same three rows as arrowKeyThenCancelAsksOnce.
void RecordEditorTest::blankAreaClickKeepsTheSelection_data()
{
    editedRecordRows();
}

// A click on the blank area below the last record leaves the edited record selected: nothing
// is asked, and Update, Add and Delete stay as they were.
void RecordEditorTest::blankAreaClickKeepsTheSelection()
{
    QFETCH(QString, world);
    QFETCH(QString, edit);
    QFETCH(QString, first);
    // Called fixture because world is the name of the fetched SQL string.
    World fixture(world);
    ScriptedDialogs dialogs;
    QFETCH(QString, editor);
    RecordEditor *w = openEditor(fixture, editor);
    run(w, edit, dialogs, fixture);
    // Before the click: the first record selected, edited and marked.
    QCOMPARE(state(w), "sel=" + first + " upd=1 add=0 del=1 mod=1");
    ListBox *list = w->recordList();
    // The rectangle of the last row, to aim below it.
    const QRect last = list->visualRect(list->model()->index(list->ListCount() - 1, 0));
    // There must be at least 20 pixels of blank below the last row, so the click lands outside
    // every row.
    QVERIFY(last.bottom() + 20 < list->viewport()->height());
    // Clicks 10 pixels below the last row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 10));
    QCOMPARE(state(w), "sel=" + first + " upd=1 add=0 del=1 mod=1");
    // The edited record is row 0, and the list still remembers it as the previous index.
    QCOMPARE(w->previousIndex, 0);
    // A Ctrl-click on the selected row leaves it selected too.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // A Ctrl-click on row 0 could clear its selection; the state must stay the same.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QCOMPARE(state(w), "sel=" + first + " upd=1 add=0 del=1 mod=1");
    QVERIFY(dialogs.modalsShown.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

void RecordEditorTest::arrowKeyThenCancelAsksOnce_data()
{
    editedRecordRows();
}

// Moving away from an edited record with an arrow key asks once; Cancel leaves the record
// selected with its edits, and the next arrow key asks again, once.
void RecordEditorTest::arrowKeyThenCancelAsksOnce()
{
    QFETCH(QString, world);
    QFETCH(QString, edit);
    QFETCH(QString, first);
    QFETCH(QString, second);
    World fixture(world);
    ScriptedDialogs dialogs;
    QFETCH(QString, editor);
    RecordEditor *w = openEditor(fixture, editor);
    run(w, edit, dialogs, fixture);
    // The window is made active and the list given the focus so the key clicks go to the list.
    w->activateWindow();
    w->recordList()->setFocus();
    for (int tries = 1; tries <= 2; ++tries) {
        // A Cancel is queued before each key, so each question is answered by the script.
        dialogs.click("butCancel");
        QTest::keyClick(w->recordList(), Qt::Key_Down);
        // One more question for each key press, never two.
        QCOMPARE(dialogs.modalsShown.size(), tries);
        QVERIFY(dialogs.allUsed());
        // After each Cancel the edited record stays selected and marked.
        QCOMPARE(state(w), "sel=" + first + " upd=1 add=0 del=1 mod=1");
    }
    // Don't Save lets the next key move on and drops the edits.
    dialogs.click("butDontSave");
    QTest::keyClick(w->recordList(), Qt::Key_Down);
    QCOMPARE(dialogs.modalsShown.size(), 3);
    // The record below is now shown, unmarked.
    QCOMPARE(state(w), "sel=" + second + " upd=1 add=0 del=1 mod=0");
    QVERIFY(dialogs.unexpected.isEmpty());
}

QTEST_MAIN(RecordEditorTest)
#include "tst_recordeditor.moc"
