// The Armor, Weapons and Equipment editors: their controls, the coin list, the "Show"
// filters and the value lists rebuilt from the tables, the audit columns, the refresh of the
// Classes editor, and the sample world VeDoriz shown record by record.

#include "EditorTest.h"

#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/Registry.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winWeapons.h"

#include <QFile>
#include <QLabel>

using namespace editortest;
using testsupport::ScriptedDialogs;

// Stands in for the Classes editor: a window titled "Classes" that records which of its list
// fillers were called.
class FakeClasses : public QWidget
{
    Q_OBJECT
public:
    // Connected as the Classes editor connects its proficiency lists.
    FakeClasses()
    {
        // Titled as the Classes editor is, but what lands in calls comes only from the two
        // WorldChanges connections below.
        setWindowTitle("Classes");
        // An armor store is expected to reach only ShowClassArmorList and a weapon store only
        // ShowClassWeaponList, as the rows of classesEditorRefreshed expect; an Equipment store is
        // expected to reach neither.
        connect(&WorldChanges::instance(), &WorldChanges::armorChanged, this, &FakeClasses::ShowClassArmorList);
        connect(&WorldChanges::instance(), &WorldChanges::weaponsChanged, this, &FakeClasses::ShowClassWeaponList);
    }
    // Names of the fillers in the order they were called, compared whole with a row's expected
    // list, so a signal sent twice for one store leaves two entries and fails that row.
    QStringList calls;
    void ShowClassArmorList() { calls << "ShowClassArmorList"; }
    void ShowClassWeaponList() { calls << "ShowClassWeaponList"; }
};

namespace {
// The title picks the editor type, and anything that is neither "Armor" nor "Weapons" opens the
// Equipment editor. All three are returned through their common base, so the tests can use
// recordList, nameField, updateButton and table on any of them.
EquipmentEditor *openEditor(World &world, const QString &title)
{
    if (title == "Armor")
        return world.open<winArmor>();
    if (title == "Weapons")
        return world.open<winWeapons>();
    return world.open<winEquipment>();
}

// Every caption the window shows: labels, check boxes and buttons.
QStringList captions(QWidget *w)
{
    // Labels come first and then buttons, and QAbstractButton takes in check boxes such as "Feat
    // Selectable" as well as push buttons.
    QStringList out;
    for (auto *l : w->findChildren<QLabel *>()) {
        // Empty texts are skipped, so a control with no caption adds nothing to the list.
        if (!l->text().isEmpty())
            out << l->text();
    }
    for (auto *b : w->findChildren<QAbstractButton *>()) {
        if (!b->text().isEmpty())
            out << b->text();
    }
    // The list is sorted so that layout order does not matter, and the expected lists in
    // controlsAndCaptions_data are written in this sorted order. Duplicates are kept, so a caption
    // shown twice must be listed twice.
    out.sort();
    return out;
}
} // namespace

class EquipmentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Closes every window after each test function and each data row, so that the next row's World
    // opens a new editor instead of finding the last one.
    void cleanup() { World::closeAll(); }

    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void listsWhenOpened_data();
    void listsWhenOpened();
    void coinList_data();
    void coinList();
    void filter_data();
    void filter();
    void listsRebuiltAfterAStore_data();
    void listsRebuiltAfterAStore();
    void storesEveryColumn_data();
    void storesEveryColumn();
    void renamedInPlace_data();
    void renamedInPlace();
    void damageFieldTakesDice();
    void classesEditorRefreshed_data();
    void classesEditorRefreshed();
    void registeredByTitle();
    void sampleWorldShowsEveryRecord_data();
    void sampleWorldShowsEveryRecord();
};

// ---- controls --------------------------------------------------------------------------------

void EquipmentTest::controlsAndCaptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("captions");

    // The controls column holds object names that must each be found in the window, while captions
    // holds the sorted texts of all labels and buttons, which must match exactly with no extra
    // caption.
    QTest::newRow("Armor") << "Armor" << QStringList{"lstArmors",        "showType",        "fldArmorName",
                                                     "popArmorType",     "fldArmorBonus",   "fldArmorCheckPenalty",
                                                     "fldMaxDexBonus",   "fldSpellFailure", "fldSpeed20",
                                                     "fldSpeed30",       "fldArmorWeight",  "fldArmorCost",
                                                     "popArmorCoinType", "butUpdateArmor",  "butAddArmor",
                                                     "butDeleteArmor"}
                           << QStringList{"Add",
                                          "Armor Bonus:",
                                          "Armor Check Penalty:",
                                          "Armor Type:",
                                          "Cost:",
                                          "Delete",
                                          "Max Dex Bonus:",
                                          "Name",
                                          "Show",
                                          "Speed/20:",
                                          "Speed/30:",
                                          "Spell Failure:",
                                          "Update",
                                          "Weight:"};
    QTest::newRow("Weapons")
        << "Weapons"
        << QStringList{"lstWeapons",    "showCategories", "fldName",     "popType",     "popWeaponType", "popSize",
                       "popAttackType", "fldDamage",      "fldCritical", "fldRangeInc", "fldQty",        "chkFeatUse",
                       "fldWeight",     "fldCost",        "popCoinType", "butUpdate",   "butAdd",        "butDelete"}
        << QStringList{"Add",         "Attack Type", "Cost",       "Critical", "Damage", "Delete", "Feat Selectable",
                       "Name",        "Quantity",    "Range Inc.", "Show",     "Size",   "Type",   "Update",
                       "Weapon Type", "Weight",      "lbs."};
    QTest::newRow("Equipment") << "Equipment"
                               << QStringList{"lstEquipment", "showCategories", "fldName",   "popCategory",
                                              "fldQty",       "popUOM",         "fldWeight", "fldCost",
                                              "popCoinType",  "butUpdate",      "butAdd",    "butDelete"}
                               << QStringList{"Add",      "Category", "Cost",   "Delete", "Name",
                                              "Quantity", "Show",     "Update", "Weight", "lbs."};
}

void EquipmentTest::controlsAndCaptions()
{
    QFETCH(QString, window);
    QFETCH(QStringList, controls);
    World world(standardWorld());
    auto *w = openEditor(world, window);
    // The window's title must be exactly the row's name.
    QCOMPARE(platform::windowTitle(w), window);
    for (const QString &name : controls)
        QVERIFY2(w->findChild<QWidget *>(name), qPrintable(name));
    QTEST(captions(w), "captions");
    // The record list must be a ListboxKeypress and must hold the focus when the editor opens.
    QVERIFY(qobject_cast<ListboxKeypress *>(w->recordList()));
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->recordList()));
}

void EquipmentTest::listsWhenOpened_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("current");

    // Items are comma-joined in the order the control lists them, which is not always
    // alphabetical: armor types stay Light, Medium, Heavy, Shield. An empty "current" for a record
    // list means that no record is selected on opening.
    QTest::newRow("Armor filter") << "Armor" << "showType" << "All Types,Light,Medium,Heavy,Shield" << "All Types";
    QTest::newRow("armor type") << "Armor" << "popArmorType" << "Light,Medium,Heavy,Shield" << "Light";
    QTest::newRow("Armor records") << "Armor" << "lstArmors" << "Breastplate,Buckler,Chain Shirt,Padded" << "";
    QTest::newRow("Weapons filter") << "Weapons" << "showCategories" << "All Types,Martial,Simple" << "All Types";
    QTest::newRow("weapon category") << "Weapons" << "popType" << "Martial,Simple" << "Martial";
    QTest::newRow("weapon type") << "Weapons" << "popWeaponType" << "Light,One-Handed" << "Light";
    QTest::newRow("weapon size") << "Weapons" << "popSize" << "Medium,Tiny" << "Medium";
    QTest::newRow("attack type") << "Weapons" << "popAttackType" << "Ranged,Melee,Melee/Ranged" << "Ranged";
    QTest::newRow("Equipment filter") << "Equipment" << "showCategories" << "All Categories,Adventuring Gear,Supplies"
                                      << "All Categories";
    QTest::newRow("item category") << "Equipment" << "popCategory" << "Adventuring Gear,Supplies"
                                   << "Adventuring Gear";
    QTest::newRow("unit") << "Equipment" << "popUOM" << "each,ft.,vial" << "each";
}

void EquipmentTest::listsWhenOpened()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    World world(standardWorld());
    auto *w = openEditor(world, window);
    // Record lists are ListBoxes and every other control named here is a combo box, so the ListBox
    // lookup is tried first.
    if (auto *list = w->findChild<ListBox *>(control)) {
        QTEST(listRows(list), "items");
        QTEST(list->Text(), "current");
    } else {
        auto *box = child<QComboBox>(w, control);
        QVERIFY(box);
        QTEST(comboItems(box), "items");
        QTEST(box->currentText(), "current");
    }
    // On opening, no record is selected and every flag in the state string is zero.
    QCOMPARE(state(w), QString("sel= upd=0 add=0 del=0 mod=0"));
}

// ---- the coin list ---------------------------------------------------------------------------

void EquipmentTest::coinList_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("coins");

    // The expected coins shrink with the grid: five rows of five columns give four coins, three
    // columns or three rows give two, one column gives none, and with no Coins grid the pop-up is
    // empty.
    QTest::newRow("Armor, 5 x 5") << "Armor" << coinsGrid(5, 5) << "cp,sp,gp,pp";
    QTest::newRow("Weapons, 5 x 5") << "Weapons" << coinsGrid(5, 5) << "cp,sp,gp,pp";
    QTest::newRow("Equipment, 5 x 5") << "Equipment" << coinsGrid(5, 5) << "cp,sp,gp,pp";
    QTest::newRow("3 columns") << "Weapons" << coinsGrid(5, 3) << "cp,sp";
    QTest::newRow("3 rows of 5 columns") << "Weapons" << coinsGrid(3, 5) << "cp,sp";
    QTest::newRow("one column") << "Weapons" << coinsGrid(5, 1) << "";
    QTest::newRow("no Coins grid") << "Armor" << QString() << "";
}

void EquipmentTest::coinList()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QString, coins);
    // Each table gets one record, and each record's last argument is empty, so it is stored with
    // no coin.
    World world(grid + weapon("Dagger", "Simple", "Light", "Tiny", "Melee", "1d4", "2", "")
                + armor("Padded", "Light", "") + item("Rope", "Gear", "ft.", "1", ""));
    ScriptedDialogs dialogs;
    auto *w = openEditor(world, window);
    // Armor names its coin pop-up differently from the other two editors.
    auto *box = child<QComboBox>(w, window == "Armor" ? "popArmorCoinType" : "popCoinType");
    QCOMPARE(comboItems(box), coins);
    // The first coin is current. For an empty coin list, section of "" is "", which matches the
    // empty text of a combo box with no items.
    QCOMPARE(box->currentText(), coins.section(',', 0, 0));
    // A record stored with no coin shows none, whatever the pop-up showed before.
    Globals::SetListbox(w->recordList(), w->recordList()->List(0));
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(dialogs.shown.isEmpty());
}

// ---- filters and the lists rebuilt from the tables -------------------------------------------

void EquipmentTest::filter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("filterItems");
    QTest::addColumn<QString>("rows");

    // Rows are checked against the records of standardWorld. For example, Martial shows only
    // Longsword, while All Types shows Club, Dagger and Longsword.
    QTest::newRow("Weapons: Martial") << "Weapons" << "" << "Martial" << "All Types,Martial,Simple" << "Longsword";
    QTest::newRow("Weapons: back to all") << "Weapons" << "" << "All Types" << "All Types,Martial,Simple"
                                          << "Club,Dagger,Longsword";
    // A weapon whose category is "martial" in lower case must not add a second entry, and it shows
    // under Martial.
    QTest::newRow("categories differing in case are one")
        << "Weapons" << weapon("Rapier", "martial", "Light", "Medium", "Melee", "1d6", "20") << "Martial"
        << "All Types,Martial,Simple" << "Longsword,Rapier";
    // A category containing an apostrophe must be listed and must filter like any other.
    QTest::newRow("apostrophe in a category")
        << "Weapons" << weapon("Hook", "Pirate's", "Light", "Small", "Melee", "1d4", "1") << "Pirate's"
        << "All Types,Martial,Pirate's,Simple" << "Hook";
    // An empty category shows as an empty entry right after "All Categories", and choosing it
    // lists the uncategorised Chalk.
    QTest::newRow("uncategorised items") << "Equipment" << item("Chalk", "", "piece", "1") << ""
                                         << "All Categories,,Adventuring Gear,Supplies" << "Chalk";
    QTest::newRow("Armor: Light") << "Armor" << "" << "Light" << "All Types,Light,Medium,Heavy,Shield"
                                  << "Chain Shirt,Padded";
    QTest::newRow("Armor: Heavy (none)") << "Armor" << "" << "Heavy" << "All Types,Light,Medium,Heavy,Shield" << "";
    QTest::newRow("Equipment: Supplies") << "Equipment" << "" << "Supplies"
                                         << "All Categories,Adventuring Gear,Supplies" << "Ink";
}

void EquipmentTest::filter()
{
    QFETCH(QString, window);
    QFETCH(QString, extra);
    QFETCH(QString, show);
    World world(standardWorld() + extra);
    ScriptedDialogs dialogs;
    auto *w = openEditor(world, window);
    auto *box = child<QComboBox>(w, window == "Armor" ? "showType" : "showCategories");
    // The combo box opens on index 0 ("All Types" or "All Categories"), and QComboBox signals only
    // a change of index. For "Weapons: back to all", calling setCurrentIndex(0) alone would send
    // nothing, so the list would never be refilled. Moving to the last entry first makes the
    // second move always a change.
    box->setCurrentIndex(box->count() - 1); // another filter first, then the one under test
    box->setCurrentIndex(itemIndex(box, show));
    QCOMPARE(box->currentText(), show);
    QTEST(comboItems(box), "filterItems");
    QTEST(listRows(w->recordList()), "rows");
    // After the filter has refilled the list, the dontRefreshList flag must be clear again.
    QVERIFY(!w->dontRefreshList);
    QVERIFY(dialogs.shown.isEmpty());
}

void EquipmentTest::listsRebuiltAfterAStore_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("filterItems");
    QTest::addColumn<QString>("filterShown");
    QTest::addColumn<QString>("typeItems");
    QTest::addColumn<QString>("rows");

    // The filter keeps the category it shows, not its position; the record list keeps the rows
    // of that category.
    QTest::newRow("Add with a new category")
        << "set:showCategories=Martial;set:fldName=Katana;set:popType=Exotic;click:butAdd"
        << "All Types,Exotic,Martial,Simple" << "Martial" << "Exotic,Martial,Simple" << "Longsword";
    // The store does not refill the record list. Club, now Blunt, stays in the rows shown under
    // Simple, while Blunt joins both the filter and the category pop-up.
    QTest::newRow("Update with a new category")
        << "set:showCategories=Simple;select:Club;set:popType=Blunt;click:butUpdate"
        << "All Types,Blunt,Martial,Simple" << "Simple" << "Blunt,Martial,Simple" << "Club,Dagger";
    // Longsword was the only Martial weapon, so once it is renamed into Blades the filter falls
    // back to "All Types", and the rows stay those that were shown before the store.
    QTest::newRow("the shown category disappears")
        << "set:showCategories=Martial;select:Longsword;set:popType=Blades;click:butUpdate"
        << "All Types,Blades,Simple" << "All Types" << "Blades,Simple" << "Longsword";
    // After a store, picking a category in the filter still refills the list: Exotic then shows
    // the newly added Katana.
    QTest::newRow("the filter still refills the list afterwards")
        << "set:showCategories=Martial;set:fldName=Katana;set:popType=Exotic;click:butAdd;set:showCategories=Exotic"
        << "All Types,Exotic,Martial,Simple" << "Exotic" << "Exotic,Martial,Simple" << "Katana";
}

void EquipmentTest::listsRebuiltAfterAStore()
{
    QFETCH(QString, steps);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    // Opened by its own type so that the test can reach showCategories, popType and lstWeapons
    // directly.
    auto *w = world.open<winWeapons>();
    run(w, steps, dialogs, world);
    QTEST(comboItems(w->showCategories), "filterItems");
    QTEST(w->showCategories->currentText(), "filterShown");
    QTEST(comboItems(w->popType), "typeItems");
    QTEST(listRows(w->lstWeapons), "rows");
    QVERIFY(!w->dontRefreshList);
    QVERIFY(dialogs.shown.isEmpty());
}

// ---- storing ---------------------------------------------------------------------------------

void EquipmentTest::storesEveryColumn_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("values");

    // An update sets dateModified and ModifiedBy to today's date and the user Tester, while
    // CreatedBy keeps the Maker that standardWorld gave the record. Spell Failure is stored as the
    // text "20%".
    QTest::newRow("armor") << "Armor"
                           << "select:Padded;set:popArmorType=Medium;set:fldArmorBonus=3;set:fldArmorCheckPenalty=-2;"
                              "set:fldMaxDexBonus=4;set:fldSpellFailure=20%;set:fldSpeed20=15;set:fldSpeed30=20;"
                              "set:fldArmorWeight=25;set:fldArmorCost=50;set:popArmorCoinType=pp;click:butUpdateArmor"
                           << "Padded"
                           << "Category,Armor_Bonus,Armor_Check_Penalty,Max_Dex_Bonus,Spell_Failure,Speed_20,Speed_30,"
                              "Weight,Cost,coinType,dateModified,ModifiedBy,CreatedBy"
                           << "Medium,3,-2,4,20%,15,20,25,50,pp," + today() + ",Tester,Maker";
    // After the update, selecting Club and then Longsword reloads Longsword from the table, so the
    // check at the end compares the reloaded check box with the stored featUse.
    QTest::newRow("weapon, feat selectable")
        << "Weapons"
        << "select:Longsword;set:chkFeatUse=1;set:popSize=Tiny;set:fldCritical=18-20/x2;"
           "set:fldRangeInc=5 ft.;set:fldQty=2;set:fldWeight=3;click:butUpdate;"
           "select:Club;select:Longsword"
        << "Longsword" << "featUse,size,critical,rangeIncrement,qty,Weight"
        << "1,Tiny,18-20/x2,5 ft.,2,3";
    QTest::newRow("weapon, not feat selectable") << "Weapons" << "select:Dagger;set:chkFeatUse=0;click:butUpdate"
                                                 << "Dagger" << "featUse" << "0";
    // Only the cost is changed. The other columns must still hold what the record had, including
    // its gp coin.
    QTest::newRow("item, cost only") << "Equipment" << "select:Backpack;set:fldCost=3;click:butUpdate" << "Backpack"
                                     << "Name,Category,qty,UOM,Weight,Cost,coinType"
                                     << "Backpack,Adventuring Gear,1,each,2,3,gp";
    // "coil" is not among the units listed on opening (each, ft., vial), yet it is stored as
    // typed.
    QTest::newRow("item, new unit") << "Equipment" << "select:Rope;set:popUOM=coil;click:butUpdate" << "Rope" << "UOM"
                                    << "coil";
}

void EquipmentTest::storesEveryColumn()
{
    QFETCH(QString, window);
    QFETCH(QString, steps);
    QFETCH(QString, record);
    QFETCH(QString, columns);
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = openEditor(world, window);
    run(w, steps, dialogs, world);
    // Reads back every column of the stored record by name, from the table of whichever editor is
    // open.
    auto rs = world.db().SQLSelect("select * from " + w->table() + " where Name=?", {record});
    QStringList values;
    // Values are collected in the order of the columns row and joined with commas to compare with
    // the values row.
    for (const QString &c : columns.split(','))
        values << rs->value(c);
    QTEST(values.join(','), "values");
    QVERIFY(dialogs.shown.isEmpty());
    // Once a store has succeeded, the window is no longer marked modified.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    // What is shown is what was stored.
    if (window == "Weapons")
        QCOMPARE(controlValue(w, "chkFeatUse"), rs->value("featUse"));
}

void EquipmentTest::damageFieldTakesDice()
{
    World world(standardWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winWeapons>();
    // The damage field is of the "dice" type, while the critical field below is not.
    QCOMPARE(w->fldDamage->fieldType, QString("dice"));
    // Empties the damage field first, so that the typed keys make up its whole text.
    run(w, "select:Club;set:fldDamage=", dialogs, world);
    QTest::keyClicks(w->fldDamage, "2x d6");
    // The "x" and the space are dropped, so "2x d6" is typed in as "2d6".
    QCOMPARE(w->fldDamage->text(), QString("2d6"));
    QTest::keyClicks(w->fldCritical, "x3");
    // The critical field keeps Club's "x2" and accepts the typed "x3" after it, which gives
    // "x2x3".
    QCOMPARE(w->fldCritical->text(), QString("x2x3"));
    QCOMPARE(state(w), QString("sel=Club upd=1 add=0 del=1 mod=1"));
}

// A rename stores the record under its new name in the row it had: the stored record is shown,
// so Add (a second record of that name) is off and the close asks nothing. A store the world
// refuses leaves the row under the name the record still has.
void EquipmentTest::renamedInPlace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("setup"); // more SQL for the world
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message"); // "" for none

    // The trigger aborts any update of Armor that would rename a record to 'Mail Shirt', so that
    // store fails in the database.
    const QString refuseArmor = "CREATE TRIGGER refuse BEFORE UPDATE ON Armor WHEN NEW.Name='Mail Shirt' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    QTest::newRow("armor") << "Armor" << "" << "select:Chain Shirt;set:fldArmorName=Mail Shirt;click:butUpdateArmor"
                           << "Breastplate,Buckler,Mail Shirt,Padded" << "sel=Mail Shirt upd=1 add=0 del=1 mod=0" << "";
    // File Save from the menu stores the renamed record just as Update does.
    QTest::newRow("armor, File Save") << "Armor" << "" << "select:Padded;set:fldArmorName=Quilted;menu:FileSave"
                                      << "Breastplate,Buckler,Chain Shirt,Quilted"
                                      << "sel=Quilted upd=1 add=0 del=1 mod=0" << "";
    // After the refusal, the row keeps the name Chain Shirt and Chain Shirt stays selected. Add is
    // on, the window stays modified and exactly one message is shown.
    QTest::newRow("armor, refused") << "Armor" << refuseArmor
                                    << "select:Chain Shirt;set:fldArmorName=Mail Shirt;click:butUpdateArmor"
                                    << "Breastplate,Buckler,Chain Shirt,Padded"
                                    << "sel=Chain Shirt upd=1 add=1 del=1 mod=1"
                                    << "The changes to Mail Shirt could not be written to the world.";
    QTest::newRow("weapon") << "Weapons" << "" << "select:Club;set:fldName=Cudgel;click:butUpdate"
                            << "Cudgel,Dagger,Longsword" << "sel=Cudgel upd=1 add=0 del=1 mod=0" << "";
    QTest::newRow("item") << "Equipment" << "" << "select:Ink;set:fldName=Black Ink;click:butUpdate"
                          << "Backpack,Black Ink,Rope" << "sel=Black Ink upd=1 add=0 del=1 mod=0" << "";
}

void EquipmentTest::renamedInPlace()
{
    QFETCH(QString, window);
    QFETCH(QString, setup);
    QFETCH(QString, steps);
    QFETCH(QString, message);
    World world(standardWorld() + setup);
    ScriptedDialogs dialogs;
    auto *w = openEditor(world, window);
    run(w, steps, dialogs, world);
    QTEST(listRows(w->recordList()), "rows");
    QTEST(state(w), "state");
    // Exactly the expected message must have been shown, or none at all when the message column is
    // empty.
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

// ---- the Classes editor ----------------------------------------------------------------------

void EquipmentTest::classesEditorRefreshed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("weaponProfs");

    // The rename is carried into the Fighter's stored weaponProfs. Adding a weapon or storing
    // armor leaves "Longsword|" as it was.
    QTest::newRow("weapon renamed") << "Weapons" << "select:Longsword;set:fldName=Bastard Sword;click:butUpdate"
                                    << QStringList{"ShowClassWeaponList"} << "Bastard Sword|";
    QTest::newRow("weapon added") << "Weapons" << "set:fldName=Spear;click:butAdd" << QStringList{"ShowClassWeaponList"}
                                  << "Longsword|";
    QTest::newRow("armor updated") << "Armor" << "select:Padded;set:fldArmorCost=6;click:butUpdateArmor"
                                   << QStringList{"ShowClassArmorList"} << "Longsword|";
    QTest::newRow("item updated") << "Equipment" << "select:Rope;set:fldCost=2;click:butUpdate" << QStringList{}
                                  << "Longsword|";
    // Club is already the name of another weapon. This row expects no refresh call and the
    // proficiencies left unchanged.
    QTest::newRow("refused update") << "Weapons" << "select:Longsword;set:fldName=Club;click:butUpdate" << QStringList{}
                                    << "Longsword|";
}

// A stored record refreshes the open Classes editor's list; a rename is carried into the
// classes' stored proficiencies.
void EquipmentTest::classesEditorRefreshed()
{
    QFETCH(QString, window);
    QFETCH(QString, steps);
    World world(standardWorld()
                + "INSERT INTO Classes (Name, weaponProfs, armorProfs) VALUES ('Fighter', 'Longsword|', 'Padded|');");
    ScriptedDialogs dialogs;
    // Shown before the editor opens so that an open Classes window is present while the store is
    // made; its calls come only from the WorldChanges signals.
    auto *classes = new FakeClasses;
    classes->show();
    auto *w = openEditor(world, window);
    run(w, steps, dialogs, world);
    QTEST(classes->calls, "calls");
    // The world holds a single class, so this query reads the Fighter's proficiencies.
    QTEST(world.value("select weaponProfs from Classes"), "weaponProfs");
    // No row touches armor proficiencies, not even the armor update.
    QCOMPARE(world.value("select armorProfs from Classes"), QString("Padded|"));
}

void EquipmentTest::registeredByTitle()
{
    World world(standardWorld());
    // Registers the editor windows so that WindowRegistry can open them by title.
    registerEditorWindows();
    QVERIFY(qobject_cast<winArmor *>(platform::WindowRegistry::open("Armor")));
    QVERIFY(qobject_cast<winWeapons *>(platform::WindowRegistry::open("Weapons")));
    // Opens the Equipment editor even though the title is given in lower case.
    QVERIFY(qobject_cast<winEquipment *>(platform::WindowRegistry::open("equipment")));
    // Opening by title a second time returns the one Weapons window already registered, not a new
    // one.
    QCOMPARE(platform::WindowRegistry::open("Weapons"), platform::WindowRegistry::get<winWeapons>());
}

// ---- the sample world ------------------------------------------------------------------------

void EquipmentTest::sampleWorldShowsEveryRecord_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Armor") << "Armor";
    QTest::newRow("Weapons") << "Weapons";
    QTest::newRow("Equipment") << "Equipment";
}

// Every record of VeDoriz shows without a message, and storing it unchanged writes back what
// it held.
void EquipmentTest::sampleWorldShowsEveryRecord()
{
    QFETCH(QString, window);
    // The sample world is read from the source tree, and the test fails if the file cannot be
    // opened.
    QFile sample(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    World world(QString::fromUtf8(sample.readAll()));
    ScriptedDialogs dialogs;
    auto *w = openEditor(world, window);
    ListBox *list = w->recordList();
    QVERIFY(list->ListCount() > 0);
    // The record list must hold one row for each row of the editor's table.
    QCOMPARE(QString::number(list->ListCount()), world.value("select count(*) from " + w->table()));
    const QStringList columns = world.db().columns(w->table());
    // Takes each record in turn: reads its stored row, selects it, checks that the name field
    // shows it, stores it unchanged with Update, then reads the row again.
    for (int r = 0; r < list->ListCount(); ++r) {
        const QString name = list->List(r);
        auto before = world.db().SQLSelect("select * from " + w->table() + " where Name=?", {name});
        list->setListIndex(r);
        QCOMPARE(w->nameField()->text(), name);
        w->updateButton()->click();
        auto after = world.db().SQLSelect("select * from " + w->table() + " where Name=?", {name});
        for (const QString &c : columns) {
            // compare returns zero on a match, so every column except the two audit columns, which
            // an update rewrites, must come back unchanged.
            if (c.compare("dateModified", Qt::CaseInsensitive) && c.compare("ModifiedBy", Qt::CaseInsensitive))
                QCOMPARE(after->value(c), before->value(c));
        }
    }
    // Any dialog shown along the way fails the test, and the failure message lists each one on its
    // own line.
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

// Creates the application object and runs every slot of EquipmentTest, with each data row in turn.
QTEST_MAIN(EquipmentTest)
#include "tst_equipment.moc"
