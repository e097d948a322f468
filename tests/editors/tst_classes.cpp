// The Classes editor: its lists and pop-ups, the ability rows, the level rows and the spell
// grid with their positional lists, Copy, the Show Table switch, prohibited schools, a rename
// carried into Races, and the armor list refilled by the Armor editor.

#include "EditorTest.h"

#include "ui/controls/FieldArray.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winClasses.h"

#include <QTabWidget>

using namespace editortest;
using testsupport::ScriptedDialogs;

namespace {

QString klass(const QString &name, const QMap<QString, QString> &columns = {})
{
    QStringList names{"Name", "dateAdded", "CreatedBy"};
    QStringList values{"'" + q(name) + "'", "'2004-03-05'", "'Maker'"};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << "'" + q(it.value()) + "'";
    }
    return "INSERT INTO Classes (" + names.join(',') + ") VALUES (" + values.join(',') + ");\n";
}

QString race(const QString &name, const QString &favoredClass)
{
    return QStringLiteral("INSERT INTO Races (Name, favoredClass) VALUES ('%1','%2');\n").arg(q(name), q(favoredClass));
}

// Six abilities, three alignments, races, skills, schools, spell types, two weapons, armor,
// the coin grid, and the classes Fighter and Wizard.
QString classWorld(const QString &extra = QString())
{
    QString sql = coinsGrid();
    const QStringList abilities{"Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"};
    for (int i = 0; i < abilities.size(); ++i)
        sql +=
            QStringLiteral("INSERT INTO Abilities (Name, Position) VALUES ('%1', %2);\n").arg(abilities[i]).arg(i + 1);
    for (const char *a : {"Lawful Good", "Lawful Neutral", "Neutral"})
        sql += QStringLiteral("INSERT INTO Alignments (Name) VALUES ('%1');\n").arg(a);
    for (const char *s : {"Climb", "Swim", "Spellcraft"})
        sql += QStringLiteral("INSERT INTO Skills (Name) VALUES ('%1');\n").arg(s);
    for (const char *s : {"Evocation", "Necromancy", "Illusion"})
        sql += QStringLiteral("INSERT INTO Schools (Name) VALUES ('%1');\n").arg(s);
    for (const char *s : {"Arcane", "Divine"})
        sql += QStringLiteral("INSERT INTO SpellTypes (Name) VALUES ('%1');\n").arg(s);
    sql += weapon("Dagger", "Simple", "Light", "Tiny", "Melee", "1d4", "2");
    sql += armor("Padded", "Light") + armor("Buckler", "Shield");
    sql += race("Elf", "Wizard") + race("Half-Elf", "Any") + race("Dwarf", "Fighter");
    sql += klass("Fighter", {{"abilityMinimums", "13,,,,,,"},
                             {"alignments", "Lawful Neutral|"},
                             {"races", "Dwarf|Half-Elf|"},
                             {"ageModifier", "Dwarf=3|Half-Elf=2|"},
                             {"classSkills", "Climb|Swim|"},
                             {"weaponProfs", "Normal|Martial|"},
                             {"armorProfs", "Light|Padded|Buckler|"},
                             {"hitDice", "10"},
                             {"coinType", "gp"},
                             {"moneyDice", "6d4"},
                             {"moneyMultiplier", "10"},
                             {"moneyBonus", "0"},
                             {"cleric", "0"},
                             {"baseAttackBonus", "+1,+2,+3,+4,+5,"},
                             {"fortSave", "+2,+3,+3,+4,+4,+5,+5,+6,+6,+7,+7,+8,+8,+9,+9,+10,+10,+11,+11,+12,"},
                             {"spellType", "None"},
                             {"spellCastingAbility", "None"},
                             {"school", "Any"}});
    sql += klass("Wizard", {{"hitDice", "4"},
                            {"coinType", "sp"},
                            {"cleric", "0"},
                            {"spellType", "Arcane"},
                            {"spellCastingAbility", "Intelligence"},
                            {"school", "Evocation"},
                            {"prohibitedSchools", "Necromancy|"}});
    return sql + extra;
}

// Opens the editor on the world and shows the class.
winClasses *showClass(World &world, const QString &name)
{
    auto *w = world.open<winClasses>();
    Globals::SetListbox(w->lstClasses, name);
    return w;
}

ControlArray *array(winClasses *w, const QString &name)
{
    ControlArray *a = w->controlArray(name);
    if (!a)
        qWarning("no array %s", qPrintable(name));
    return a;
}

// The texts of members first .. last of an array, joined by "/".
QString texts(winClasses *w, const QString &name, int first, int last)
{
    QStringList out;
    ControlArray *a = array(w, name);
    for (int i = first; a && i <= last; ++i)
        out << a->text(i);
    return out.join('/');
}

QString checked(ListBox *list, int valueColumn = -1)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->CellCheck(r, 0))
            out << list->Cell(r, 1) + (valueColumn >= 0 ? "=" + list->Cell(r, valueColumn) : QString());
    }
    return out.join(',');
}

} // namespace

class ClassesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void opensWithEveryControl();
    void positionalLists_data();
    void positionalLists();
    void gridIndexFormula_data();
    void gridIndexFormula();
    void copySavingThrows_data();
    void copySavingThrows();
    void showTableMarksNothing();
    void prohibitedSchoolsRoundTrip();
    void missingPopupValues_data();
    void missingPopupValues();
    void closingWithUnsavedEditsAsks();
    void armorStoreKeepsTheChecks_data();
    void armorStoreKeepsTheChecks();
    void renameCarriedIntoRaces_data();
    void renameCarriedIntoRaces();
    void selectionChangeAsks_data();
    void selectionChangeAsks();
    void addAppendsTheClass();
    void diceRefusedOnAnotherPage();
};

// The window opens on its three pages with every run-time array built and nothing selected.
void ClassesTest::opensWithEveryControl()
{
    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winClasses>();
    QCOMPARE(listRows(w->lstClasses), QString("Fighter,Wizard"));
    QCOMPARE(w->lstClasses->ListIndex(), -1);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QCOMPARE(w->TabPanel1->count(), 3);
    QCOMPARE(w->TabPanel1->tabText(0), QString("General"));
    QCOMPARE(w->TabPanel1->tabText(1), QString("Saving Throws/Base Attack"));
    QCOMPARE(w->TabPanel1->tabText(2), QString("Magic"));

    // Index 0 of the ability rows is the hidden template; rows 1..6 carry the abilities in order.
    QCOMPARE(array(w, "classMin")->count(), 7);
    QCOMPARE(texts(w, "lblClassAbility", 1, 6),
             QString("Strength/Dexterity/Constitution/Intelligence/Wisdom/Charisma"));
    for (const char *name : {"lblLevel1", "lblLevel2", "fldBaseAttack", "fldFortSave", "fldWillSave", "fldRefSave"})
        QCOMPARE(array(w, name)->count(), 20);
    QCOMPARE(texts(w, "lblLevel2", 0, 2), QString("1/2/3"));
    QCOMPARE(array(w, "fldSpellsPerDay")->count(), 200);
    QCOMPARE(array(w, "fldKnownSpells")->count(), 200);
    QCOMPARE(texts(w, "lblSpellLevel1", 0, 9), QString("0/1/2/3/4/5/6/7/8/9"));
    QCOMPARE(texts(w, "lblCharLevel1", 18, 19), QString("19/20"));
    QVERIFY(w->findChild<QLineEdit *>("fldSpellsPerDay_199"));
    QVERIFY(w->findChild<QLineEdit *>("classMin_6"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void ClassesTest::positionalLists_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("arrayName");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // the first three members shown, joined by "/"
    QTest::addColumn<QString>("written");

    const QString twenty = QString(20, ',');
    QTest::newRow("base attack, five of twenty") << "baseAttackBonus" << "fldBaseAttack" << 0 << 20 << "+1,+2,+3,+4,+5,"
                                                 << "+1/+2/+3" << "+1,+2,+3,+4,+5," + QString(15, ',');
    QTest::newRow("fort save, twenty-two")
        << "fortSave" << "fldFortSave" << 0 << 20 << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,"
        << "1/2/3" << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,";
    QTest::newRow("will save, empty") << "willSave" << "fldWillSave" << 0 << 20 << "" << "//" << twenty;
    QTest::newRow("ref save, free text") << "refSave" << "fldRefSave" << 0 << 20 << "+6 +1,x,"
                                         << "+6 +1/x/" << "+6 +1,x," + QString(18, ',');
    QTest::newRow("ability minimums, fewer") << "abilityMinimums" << "classMin" << 1 << 6 << "13,"
                                             << "13//" << "13,,,,,,";
    QTest::newRow("ability minimums, more") << "abilityMinimums" << "classMin" << 1 << 6 << "1,2,3,4,5,6,7,8,"
                                            << "1/2/3" << "1,2,3,4,5,6,";
    QTest::newRow("spells per day, 200 empty cells")
        << "spellTable" << "fldSpellsPerDay" << 0 << 200 << QString(200, ',') << "//" << QString(200, ',');
    QTest::newRow("known spells, short") << "spellsPerDay" << "fldKnownSpells" << 0 << 200 << "3,2,"
                                         << "3/2/" << "3,2," + QString(198, ',');
}

// A stored list shorter than the rows shows the missing ones empty, a longer one loses its extra
// elements, and Update writes exactly one element per row.
void ClassesTest::positionalLists()
{
    QFETCH(QString, column);
    QFETCH(QString, arrayName);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);

    World world(classWorld("UPDATE Classes SET " + column + "='" + stored + "' WHERE Name='Fighter';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    QCOMPARE(texts(w, arrayName, first, first + 2), shown);
    QCOMPARE(texts(w, arrayName, first + count - 1, first + count - 1),
             Globals::commaListItems(stored).value(count - 1));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    w->updateButton()->click();
    QCOMPARE(world.value("select " + column + " from Classes where Name='Fighter'"), written);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void ClassesTest::gridIndexFormula_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("spellLevel");
    QTest::addColumn<int>("index");

    QTest::newRow("level 1, spell level 0") << 1 << 0 << 0;
    QTest::newRow("level 3, spell level 2") << 3 << 2 << 22;
    QTest::newRow("level 20, spell level 9") << 20 << 9 << 199;
}

// The cell for (level, spell level) is element (level - 1) * 10 + spellLevel + 1 of spellTable
// (spells per day) and of spellsPerDay (known spells), in the fields of index (level - 1) * 10 + spellLevel.
void ClassesTest::gridIndexFormula()
{
    QFETCH(int, level);
    QFETCH(int, spellLevel);
    QFETCH(int, index);

    QStringList perDay, known;
    for (int i = 1; i <= 200; ++i) {
        perDay << "d" + QString::number(i);
        known << "k" + QString::number(i);
    }
    World world(classWorld("UPDATE Classes SET spellTable='" + perDay.join(',') + ",', spellsPerDay='" + known.join(',')
                           + ",' WHERE Name='Wizard';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Wizard");
    const QString element = QString::number((level - 1) * 10 + spellLevel + 1);
    QCOMPARE(child<QLineEdit>(w, "fldSpellsPerDay_" + QString::number(index))->text(), "d" + element);
    QCOMPARE(child<QLineEdit>(w, "fldKnownSpells_" + QString::number(index))->text(), "k" + element);

    // A value typed into the cell goes back into the same element.
    child<QLineEdit>(w, "fldSpellsPerDay_" + QString::number(index))->setText("typed");
    w->updateButton()->click();
    perDay[index] = "typed";
    QCOMPARE(world.value("select spellTable from Classes where Name='Wizard'"), perDay.join(',') + ",");
    QCOMPARE(world.value("select spellsPerDay from Classes where Name='Wizard'"), known.join(',') + ",");
}

void ClassesTest::copySavingThrows_data()
{
    QTest::addColumn<QString>("choice"); // "" for none
    QTest::addColumn<QString>("fortWillRef"); // level 1's three saves after the copy

    QTest::newRow("Fort To Will") << "Fort To Will" << "f/f/r";
    QTest::newRow("Fort To Ref") << "Fort To Ref" << "f/w/f";
    QTest::newRow("Will To Fort") << "Will To Fort" << "w/w/r";
    QTest::newRow("Will To Ref") << "Will To Ref" << "f/w/w";
    QTest::newRow("Ref To Fort") << "Ref To Fort" << "r/w/r";
    QTest::newRow("Ref To Will") << "Ref To Will" << "f/r/r";
    QTest::newRow("nothing chosen") << "" << "f/w/r";
}

// Copy sets the second-named column from the first-named one on all twenty rows, leaves the
// third column alone, and marks the class changed.
void ClassesTest::copySavingThrows()
{
    QFETCH(QString, choice);
    QFETCH(QString, fortWillRef);

    QStringList f, wl, r;
    for (int i = 1; i <= 20; ++i) {
        f << "f";
        wl << "w";
        r << "r";
    }
    World world(classWorld("UPDATE Classes SET fortSave='" + f.join(',') + ",', willSave='" + wl.join(',')
                           + ",', refSave='" + r.join(',') + ",' WHERE Name='Fighter';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    if (!choice.isEmpty())
        setControl(w, "popCopySavingThrows", choice);
    CarbonDeclares::SetWindowModified(w, false);
    w->butCopySavingThrows->click();
    QCOMPARE(texts(w, "fldFortSave", 0, 0) + "/" + texts(w, "fldWillSave", 0, 0) + "/" + texts(w, "fldRefSave", 0, 0),
             fortWillRef);
    QCOMPARE(texts(w, "fldFortSave", 19, 19) + "/" + texts(w, "fldWillSave", 19, 19) + "/"
                 + texts(w, "fldRefSave", 19, 19),
             fortWillRef);
    QCOMPARE(CarbonDeclares::GetWindowModified(w), !choice.isEmpty());
}

// Switching the table shows one set of 200 fields and hides the other, keeps every value, does
// not mark the class, and both tables are stored whatever is shown.
void ClassesTest::showTableMarksNothing()
{
    World world(classWorld("UPDATE Classes SET spellTable='1,2,', spellsPerDay='7,8,' WHERE Name='Wizard';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Wizard");
    w->TabPanel1->setCurrentIndex(2);
    auto *perDay = child<QLineEdit>(w, "fldSpellsPerDay_0");
    auto *known = child<QLineEdit>(w, "fldKnownSpells_0");
    QVERIFY(perDay->isVisible() && !known->isVisible());
    for (const QString &table : QStringList{"Known Spells", "Spells Per Day", "Known Spells"}) {
        setControl(w, "popShowTable", table);
        const bool perDayShown = table == "Spells Per Day";
        QCOMPARE(child<QLineEdit>(w, "fldSpellsPerDay_137")->isVisible(), perDayShown);
        QCOMPARE(child<QLineEdit>(w, "fldKnownSpells_137")->isVisible(), !perDayShown);
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
    }
    QCOMPARE(perDay->text() + known->text(), QString("17"));
    known->setText("9");
    perDay->setText("4");
    w->updateButton()->click();
    QCOMPARE(world.value("select spellTable from Classes where Name='Wizard'"), "4,2," + QString(198, ','));
    QCOMPARE(world.value("select spellsPerDay from Classes where Name='Wizard'"), "9,8," + QString(198, ','));
}

// The prohibited schools are stored in prohibitedSchools and set from it on every load.
void ClassesTest::prohibitedSchoolsRoundTrip()
{
    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winClasses>();
    auto *schools = child<ListBox>(w, "lstProhibitedSchools");
    Globals::SetListbox(w->lstClasses, "Wizard");
    QCOMPARE(checked(schools), QString("Necromancy"));
    Globals::SetListbox(w->lstClasses, "Fighter");
    QCOMPARE(checked(schools), QString());
    Globals::SetListbox(w->lstClasses, "Wizard");
    for (int r = 0; r < schools->ListCount(); ++r)
        schools->setCellCheck(r, 0, schools->Cell(r, 1) != "Necromancy");
    w->updateButton()->click();
    QCOMPARE(world.value("select prohibitedSchools from Classes where Name='Wizard'"), QString("Evocation|Illusion|"));
}

void ClassesTest::missingPopupValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("popup");

    QTest::newRow("coin type") << "coinType" << "mithril" << "popClassCoinType";
    QTest::newRow("spell type") << "spellType" << "Psionic" << "popClassSpellTypes";
    QTest::newRow("school") << "school" << "Chronomancy" << "popClassSchools";
    QTest::newRow("ability") << "spellCastingAbility" << "Luck" << "popClassCastingAbility";
    QTest::newRow("hit dice") << "hitDice" << "7" << "popHitDice";
}

// A stored value that is no longer in its pop-up is reported by SetPopup's message and nothing else.
void ClassesTest::missingPopupValues()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, popup);

    World world(classWorld("UPDATE Classes SET " + column + "='" + value + "' WHERE Name='Wizard';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Wizard");
    QCOMPARE(dialogs.shown, QStringList{"Could not find an entry for " + value + " in " + popup});
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

// Closing with unsaved edits asks; Cancel keeps the window and its edits.
void ClassesTest::closingWithUnsavedEditsAsks()
{
    World world(classWorld());
    ScriptedDialogs dialogs;
    QPointer<winClasses> w = world.open<winClasses>();
    Globals::SetListbox(w->lstClasses, "Fighter");
    child<QLineEdit>(w, "fldBaseAttack_3")->setText("+9");
    dialogs.answer(platform::kCancel);
    w->close();
    QVERIFY(w && w->isVisible());
    QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to Fighter?"});
    dialogs.answer(platform::kYes);
    w->close();
    QVERIFY(!w || !w->isVisible());
    QCOMPARE(world.value("select baseAttackBonus from Classes where Name='Fighter'"),
             "+1,+2,+3,+9,+5," + QString(15, ','));
}

void ClassesTest::armorStoreKeepsTheChecks_data()
{
    QTest::addColumn<bool>("edited");        // the class has an unsaved tick (Heavy) first
    QTest::addColumn<QString>("armorSteps"); // steps in the Armor editor
    QTest::addColumn<QString>("shown");      // the ticked rows of lstClassArmor afterwards
    QTest::addColumn<QString>("stored");     // armorProfs after the class's Update

    QTest::newRow("cost changed") << false << "select:Padded;set:fldArmorCost=99;click:butUpdateArmor"
                                  << "Light,Buckler,Padded" << "Light|Buckler|Padded|";
    QTest::newRow("armor added") << false << "deselect;set:fldArmorName=Chain Shirt;click:butAddArmor"
                                 << "Light,Buckler,Padded" << "Light|Buckler|Padded|";
    QTest::newRow("armor renamed") << false << "select:Padded;set:fldArmorName=Quilted;click:butUpdateArmor"
                                   << "Light,Buckler,Quilted" << "Light|Buckler|Quilted|";
    QTest::newRow("armor renamed, class edited")
        << true << "select:Padded;set:fldArmorName=Quilted;click:butUpdateArmor" << "Light,Heavy,Buckler,Quilted"
        << "Light|Heavy|Buckler|Quilted|";
    QTest::newRow("armor deleted and removed, class edited")
        << true << "select:Padded;answer:6;click:butDeleteArmor" << "Light,Heavy,Buckler" << "Light|Heavy|Buckler|";
    QTest::newRow("armor deleted and left, class unedited")
        << false << "select:Padded;answer:7;click:butDeleteArmor" << "Light,Buckler" << "Light|Buckler|";
}

// A store in the Armor editor refills the Classes editor's armor list; the class on display
// keeps its ticks, so its next Update does not lose its armorProfs. A rename is carried into the
// stored class, which the editor shows again.
void ClassesTest::armorStoreKeepsTheChecks()
{
    QFETCH(bool, edited);
    QFETCH(QString, armorSteps);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    QCOMPARE(checked(w->lstClassArmor), QString("Light,Buckler,Padded"));
    if (edited) {
        w->lstClassArmor->item(2, 0)->setCheckState(Qt::Checked); // Heavy, as a click does
        QVERIFY(CarbonDeclares::GetWindowModified(w));
    }
    auto *armorEditor = world.open<winArmor>();
    run(armorEditor, armorSteps, dialogs, world);
    QCOMPARE(checked(w->lstClassArmor), shown);
    QCOMPARE(CarbonDeclares::GetWindowModified(w), edited);
    w->updateButton()->click();
    QCOMPARE(world.value("select armorProfs from Classes where Name='Fighter'"), stored);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
}

void ClassesTest::renameCarriedIntoRaces_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("favored"); // favoredClass of the races afterwards, in name order
    QTest::addColumn<QStringList>("report"); // in the table's order

    QTest::newRow("Fighter to Warrior")
        << "Warrior"
        << "Dwarf=Warrior Elf=Warrior|Wizard| Gnome=Warrior Goblin=Wizard|Warrior| Half-Elf=Any "
           "Kobold=Half-Fighter| Orc=Fighters"
        << QStringList{"Replaced Fighter with Warrior in the Race of Elf",
                       "Replaced Fighter with Warrior in the Race of Dwarf",
                       "Replaced Fighter with Warrior in the Race of Gnome",
                       "Replaced Fighter with Warrior in the Race of Goblin"};
    QTest::newRow("quotes and LIKE wildcards")
        << "O'Hara 100%_x"
        << "Dwarf=O'Hara 100%_x Elf=O'Hara 100%_x|Wizard| Gnome=O'Hara 100%_x Goblin=Wizard|O'Hara 100%_x| "
           "Half-Elf=Any Kobold=Half-Fighter| Orc=Fighters"
        << QStringList{"Replaced Fighter with O'Hara 100%_x in the Race of Elf",
                       "Replaced Fighter with O'Hara 100%_x in the Race of Dwarf",
                       "Replaced Fighter with O'Hara 100%_x in the Race of Gnome",
                       "Replaced Fighter with O'Hara 100%_x in the Race of Goblin"};
    QTest::newRow("letter case only")
        << "FIGHTER"
        << "Dwarf=Fighter Elf=Fighter|Wizard| Gnome=fighter Goblin=Wizard|Fighter| Half-Elf=Any Kobold=Half-Fighter| "
           "Orc=Fighters"
        << QStringList{};
}

// A class rename rewrites favoredClass where it names the class, as a whole value (the form the
// Races editor stores) or as an element of a bar list, and reports each race; names that merely
// contain the old name stay.
void ClassesTest::renameCarriedIntoRaces()
{
    QFETCH(QString, newName);
    QFETCH(QString, favored);
    QFETCH(QStringList, report);

    World world(classWorld(race("Gnome", "fighter") + race("Goblin", "Wizard|Fighter|")
                           + race("Kobold", "Half-Fighter|") + race("Orc", "Fighters")
                           + "UPDATE Races SET favoredClass='Fighter|Wizard|' WHERE Name='Elf';"));
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    w->fldClassName->setText(newName);
    w->updateButton()->click();
    QCOMPARE(w->lstClasses->Text(), newName);
    QCOMPARE(world.value("select count(*) from Classes where Name='" + q(newName) + "'"), QString("1"));
    QStringList races;
    for (auto rs = world.db().SQLSelect("select Name, favoredClass from Races order by Name"); !rs->isEOF();
         rs->MoveNext())
        races << rs->value(0) + "=" + rs->value(1);
    QCOMPARE(races.join(' '), favored);
    QWidget *updates = platform::findWindowByTitle("Updates Made");
    QCOMPARE(updates != nullptr, !report.isEmpty());
    if (updates) {
        QWidget *field = updates->findChild<QWidget *>("EditField1");
        QVERIFY(field);
        QCOMPARE(field->property("plainText").toString().replace('\r', '\n').split('\n', Qt::SkipEmptyParts), report);
    }
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void ClassesTest::selectionChangeAsks_data()
{
    QTest::addColumn<QString>("name");     // typed into the name field ("" empties it)
    QTest::addColumn<QString>("button");   // clicked in the save question
    QTest::addColumn<QString>("selected"); // the class selected afterwards
    QTest::addColumn<QString>("stored");   // Fighter's baseAttackBonus afterwards, first element

    QTest::newRow("Save") << "Fighter" << "butSave" << "Wizard" << "+7";
    QTest::newRow("Don't Save") << "Fighter" << "butDontSave" << "Wizard" << "+1";
    QTest::newRow("Cancel") << "Fighter" << "butCancel" << "Fighter" << "+1";
    QTest::newRow("empty name, Cancel") << "" << "butCancel" << "Fighter" << "+1";
}

// Moving to another class with unsaved edits asks, also when the name field is empty; Cancel
// puts the selection back with the edits kept.
void ClassesTest::selectionChangeAsks()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, selected);
    QFETCH(QString, stored);

    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    child<QLineEdit>(w, "fldBaseAttack_0")->setText("+7");
    w->fldClassName->setText(name);
    dialogs.click(button);
    Globals::SetListbox(w->lstClasses, "Wizard");
    QVERIFY(dialogs.allUsed());
    QCOMPARE(w->lstClasses->Text(), selected);
    QCOMPARE(world.value("select baseAttackBonus from Classes where Name='Fighter'").section(',', 0, 0), stored);
    if (button == "butCancel") {
        QCOMPARE(child<QLineEdit>(w, "fldBaseAttack_0")->text(), QString("+7"));
        QVERIFY(CarbonDeclares::GetWindowModified(w));
    } else {
        QCOMPARE(w->fldClassName->text(), QString("Wizard"));
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
    }
}

// Add stores the whole form as a new class and appends it unsorted and unselected.
void ClassesTest::addAppendsTheClass()
{
    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Wizard");
    w->lstClasses->setListIndex(-1);
    w->fldClassName->setText("Adept");
    child<QLineEdit>(w, "fldSpellsPerDay_22")->setText("3");
    w->addButton()->click();
    QCOMPARE(listRows(w->lstClasses), QString("Fighter,Wizard,Adept"));
    QCOMPARE(w->lstClasses->ListIndex(), -1);
    QCOMPARE(world.value("select spellTable from Classes where Name='Adept'"),
             QString(22, ',') + "3" + QString(178, ','));
    QCOMPARE(world.value(
                 "select school || '/' || prohibitedSchools || '/' || CreatedBy from Classes where Name='Adept'"),
             QString("Evocation/Necromancy|/Tester"));
    QVERIFY(platform::findWindowByTitle("Updates Made") == nullptr);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

// Update with a starting-money dice text that the dice check refuses, while another page is
// shown: the General page comes to the front with the message, and nothing is stored.
void ClassesTest::diceRefusedOnAnotherPage()
{
    World world(classWorld());
    ScriptedDialogs dialogs;
    auto *w = showClass(world, "Fighter");
    w->fldMoneyDice->setText("3d5");
    w->TabPanel1->setCurrentIndex(2);
    w->updateButton()->click();
    QCOMPARE(dialogs.messages, QStringList{"The number after the D is incorrect. It is 5 while it should be one of "
                                           "these numbers: 1,2,3,4,6,8,10,12,20,100"});
    QCOMPARE(w->TabPanel1->currentWidget()->objectName(), QString("pgGeneral"));
    QCOMPARE(world.value("select moneyDice from Classes where Name='Fighter'"), QString("6d4"));
    QVERIFY(CarbonDeclares::GetWindowModified(w));
}

QTEST_MAIN(ClassesTest)
#include "tst_classes.moc"
