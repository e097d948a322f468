// The Races editor on small fixture worlds: its controls, the ability rows and their positional
// lists, the stored forms, a rename carried into the classes with its report, Add, Delete and
// the questions about unsaved edits.

#include "EditorTest.h"

#include "ui/controls/FieldArray.h"
#include "ui/controls/FilterField.h"
#include "ui/editors/winClasses.h"
#include "ui/editors/winLanguages.h"
#include "ui/editors/winRaces.h"
#include "ui/editors/winUpdatesMade.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

using namespace editortest;
using testsupport::ScriptedDialogs;

namespace {
// SQL inserting the first count abilities of the list, with Positions from 1 upward. count must be
// at most 7, the length of the names list; with the default of 6, Luck is left out.
QString abilities(int count = 6)
{
    const QStringList names{"Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma", "Luck"};
    QString sql;
    for (int i = 0; i < count; ++i)
        sql += QStringLiteral("INSERT INTO Abilities (Name, Position) VALUES ('%1', %2);").arg(names[i]).arg(i + 1);
    return sql;
}

QString race(const QString &name, const QString &minimums = "3,3,3,3,3,3,", const QString &favored = "Any",
             const QString &language = "Common|Elven|")
{
    // One Races row. The maximums of 18 and the modifiers "0,2,-2,0,0,0," are the same for every
    // race, baseAge is 110, bonus skill points is 1 and dateModified is "old", so an update that
    // stamps the date is visible.
    return QStringLiteral("INSERT INTO Races (Name, abilityMinimums, abilityMaximums, abilityModifiers, favoredClass, "
                          "automaticLanguage, baseAge, bonusSkillPointsPerLevel, dateModified) VALUES "
                          "('%1', '%2', '18,18,18,18,18,18,', '0,2,-2,0,0,0,', '%3', '%4', '110', '1', 'old');")
        .arg(q(name), q(minimums), q(favored), q(language));
}

// Two classes naming Elf in both of their race lists, one naming only Half-Elf.
QString world()
{
    // Dwarf favours Fighter and speaks Dwarven. Ranger names Human, which is not a race, and
    // Wizard names the race as "ELF" and "elf=3", so renames and deletes have to match race names
    // regardless of letter case. Common is not in Languages.
    return abilities() + race("Elf") + race("Half-Elf") + race("Dwarf", "3,3,3,3,3,3,", "Fighter", "Common|Dwarven|")
           + "INSERT INTO Languages (Name) VALUES ('Dwarven'), ('Elven'), ('Gnome');"
             "INSERT INTO Classes (Name, races, ageModifier) VALUES "
             "('Ranger', 'Half-Elf|Elf|Human|', 'Half-Elf=1|Elf=2|Human=0|'), "
             "('Wizard', 'ELF|', 'elf=3|'), ('Fighter', 'Half-Elf|', 'Half-Elf=1|');";
}

// Reads elements 1 to count of a control array and joins them with commas; element 0 is not read.
// Six minimums of 3 give "3,3,3,3,3,3", and an empty seventh element adds a trailing comma.
QString fields(ControlArray *row, int count)
{
    QStringList values;
    for (int r = 1; r <= count; ++r)
        values << row->text(r);
    return values.join(',');
}
} // namespace

class RacesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void controlsAndCaptions();
    void abilityLists_data();
    void abilityLists();
    void abilityRowsFollowTheMainWindow();
    void storedForms();
    void rename_data();
    void rename();
    void addFillsEveryColumn();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void closeAsksAboutEdits();
    void namesRefused_data();
    void namesRefused();
    void missingFavoredClass();
    void favoredClassOfADeletedClass_data();
    void favoredClassOfADeletedClass();
    void automaticLanguageFollowsLanguages_data();
    void automaticLanguageFollowsLanguages();
    void abilityRowsShrinkBack();
    void selectionQuestionCancel();
    void otherWindowsTold();
    void readOnlyWorld_data();
    void readOnlyWorld();
    void refusedWrites_data();
    void refusedWrites();
};

void RacesTest::controlsAndCaptions()
{
    World w(world());
    auto *races = w.open<winRaces>();
    QCOMPARE(platform::windowTitle(races), QString("Races"));
    // The ability arrays run from index 0 to 6: raceMin_0 exists but stays hidden, and index 6
    // holds the sixth ability.
    for (const char *name : {"lstRaces",
                             "fldRaceName",
                             "raceGroupBox",
                             "favoredClass",
                             "mbaseHeight",
                             "fbaseHeight",
                             "mHeightModifier",
                             "mbaseWeight",
                             "fbaseWeight",
                             "weightModifier",
                             "automaticLanguage",
                             "baseAC",
                             "baseAge",
                             "extraFeatsFirstLevel",
                             "bonusFeatsPerLevel",
                             "extraSkillPointsFirstLevel",
                             "bonusSkillsPerLevel",
                             "butUpdateRace",
                             "butAddRace",
                             "butDeleteRace",
                             "butRaceTags",
                             "raceMin_0",
                             "raceMax_6",
                             "raceMod_6",
                             "lblRaceAbility_6"})
        QVERIFY2(races->findChild<QWidget *>(name), name);
    QStringList captions;
    // Captions are gathered from every label in the window, so each expected caption can be found
    // whichever label holds it.
    for (QLabel *l : races->findChildren<QLabel *>())
        captions << l->text();
    for (const char *caption :
         {"Min", "Max", "Modifier", "Base Male Height", "Base Female Height", "Base Male Weight", "Base Female Weight",
          "Automatic Language", "Base AC", "Base Age", "Extra Feats 1st Level", "Extra Feats per Level After 1st",
          "Extra Skills 1st Level", "Extra Skills per Level After 1st", "Strength", "Charisma"})
        QVERIFY2(captions.contains(caption), caption);
    QCOMPARE(races->raceGroupBox->title(), QString("Abilities"));
    QCOMPARE(races->findChild<QGroupBox *>("grpHeight")->title(), QString("Height"));
    QCOMPARE(races->findChild<QGroupBox *>("grpWeight")->title(), QString("Weight"));
    QCOMPARE(races->mHeightModifier->fieldType, QString("dice"));
    QCOMPARE(races->bonusSkillsPerLevel->fieldType, QString("numeric"));
    QCOMPARE(qobject_cast<FilterField *>(races->raceMod->at(3))->fieldType, QString("numeric"));
    QVERIFY(races->raceMin->at(0)->isHidden());
    QCOMPARE(races->totalAbilities, 6);
    QCOMPARE(listRows(races->lstRaces), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(comboItems(races->favoredClass), QString("Any,Fighter,Ranger,Wizard"));
    QCOMPARE(comboItems(races->automaticLanguage), QString("Dwarven,Elven,Gnome"));
    QCOMPARE(state(races), QString("sel= upd=0 add=0 del=0 mod=0"));
    QVERIFY(!races->butRaceTags->isEnabled());
}

void RacesTest::abilityLists_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");

    // Stored lists put a comma after each element. The form shows the first six elements and pads
    // with empty fields, and an update writes exactly six, each followed by a comma: "9," shows
    // "9,,,,," and is written back as "9,,,,,,".
    QTest::newRow("one per ability") << "2,0,0,0,0,0," << "2,0,0,0,0,0" << "2,0,0,0,0,0,";
    QTest::newRow("shorter") << "9," << "9,,,,," << "9,,,,,,";
    // Elements past the sixth, here 7 and 8, are neither shown nor written back.
    QTest::newRow("longer: extras dropped") << "1,2,3,4,5,6,7,8," << "1,2,3,4,5,6" << "1,2,3,4,5,6,";
    QTest::newRow("empty") << "" << ",,,,," << ",,,,,,";
}

void RacesTest::abilityLists()
{
    QFETCH(QString, stored);
    // Gnome is added to the fixture with the row's minimums; its modifiers come from race() and
    // are checked unchanged.
    World w(world() + race("Gnome", stored));
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Gnome", dialogs, w);
    QTEST(fields(races->raceMin, 6), "shown");
    QCOMPARE(fields(races->raceMod, 6), QString("0,2,-2,0,0,0"));
    // The update changes only baseAge, yet the minimums are rewritten from the fields in the
    // stored form.
    run(races, "set:baseAge=120;click:butUpdateRace", dialogs, w);
    QTEST(w.value("select abilityMinimums from Races where Name='Gnome'"), "written");
    QCOMPARE(w.value("select abilityModifiers from Races where Name='Gnome'"), QString("0,2,-2,0,0,0,"));
    QVERIFY(dialogs.shown.isEmpty());
}

// An ability added in the main window adds a row at once, shown empty; the next update stores
// seven elements. A deleted ability hides its row and drops its element.
void RacesTest::abilityRowsFollowTheMainWindow()
{
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Elf", dialogs, w);
    // The ability is inserted with SQL, and emitting abilitiesChanged then makes the editor read
    // the abilities again.
    run(races, "sql:INSERT INTO Abilities (Name, Position) VALUES ('Luck', 7)", dialogs, w);
    Q_EMIT WorldChanges::instance().abilitiesChanged();
    QCOMPARE(races->totalAbilities, 7);
    QCOMPARE(races->lblRaceAbility->text(7), QString("Luck"));
    QVERIFY(!races->raceMin->at(7)->isHidden());
    // The new seventh field is empty, so the joined text ends in a comma. Adding the row does not
    // mark the window modified.
    QCOMPARE(fields(races->raceMin, 7), QString("3,3,3,3,3,3,"));
    QVERIFY(!CarbonDeclares::GetWindowModified(races));
    run(races, "set:baseAge=100;click:butUpdateRace", dialogs, w);
    // Seven elements are stored: six minimums of 3 and an empty seventh, each followed by a comma.
    QCOMPARE(w.value("select abilityMinimums from Races where Name='Elf'"), QString("3,3,3,3,3,3,,"));

    run(races, "sql:DELETE FROM Abilities WHERE Name IN ('Luck', 'Charisma')", dialogs, w);
    Q_EMIT WorldChanges::instance().abilitiesChanged();
    // Deleting two abilities keeps totalAbilities at 7 and only hides rows 6 and 7. The next
    // update stores five elements, dropping both.
    QCOMPARE(races->totalAbilities, 7);
    QVERIFY(races->raceMin->at(6)->isHidden());
    QVERIFY(races->raceMin->at(7)->isHidden());
    run(races, "set:baseAge=101;click:butUpdateRace", dialogs, w);
    QCOMPARE(w.value("select abilityMinimums from Races where Name='Elf'"), QString("3,3,3,3,3,"));
}

void RacesTest::storedForms()
{
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Dwarf", dialogs, w);
    QCOMPARE(races->automaticLanguage->currentText(), QString("Dwarven"));
    QCOMPARE(races->bonusSkillsPerLevel->text(), QString("1"));
    QCOMPARE(races->favoredClass->currentText(), QString("Fighter"));
    run(races, "set:bonusSkillsPerLevel=2;click:butUpdateRace", dialogs, w);
    // SQLSelect gives a record set whose columns are read by name.
    auto rs = w.db().SQLSelect("select * from Races where Name='Dwarf'");
    // The form shows Dwarven but stores "Common|Dwarven|": Common first, then the chosen language.
    QCOMPARE(rs->value("automaticLanguage"), QString("Common|Dwarven|"));
    QCOMPARE(rs->value("bonusSkillPointsPerLevel"), QString("2"));
    // The update stamps dateModified, which was "old" in the fixture, with today's date in the
    // system locale's short format, and stamps ModifiedBy with Tester.
    QCOMPARE(rs->value("dateModified"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(rs->value("ModifiedBy"), QString("Tester"));
    QCOMPARE(state(races), QString("sel=Dwarf upd=0 add=0 del=1 mod=0"));

    // A language that no longer exists shows no language and no message.
    run(races, "sql:UPDATE Races SET automaticLanguage='Common|Orc|' WHERE Name='Elf';select:Elf", dialogs, w);
    QCOMPARE(races->automaticLanguage->currentText(), QString("Orc (missing)"));
    QVERIFY(dialogs.shown.isEmpty());
    // and is stored back as it was by an update that leaves it alone.
    run(races, "set:baseAge=120;click:butUpdateRace", dialogs, w);
    QCOMPARE(w.value("select automaticLanguage || baseAge from Races where Name='Elf'"), QString("Common|Orc|120"));
}

void RacesTest::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("races");       // Fighter, Ranger, Wizard
    QTest::addColumn<QString>("ageModifier"); // Fighter, Ranger, Wizard
    QTest::addColumn<QString>("report");      // the report window's text, or "-" when none opens

    // Elf becomes Sylph in Ranger's and Wizard's race lists and age modifiers, Wizard's "ELF"
    // included, while Half-Elf, which merely contains the name, is left alone. The report lists
    // the race lists first and then the age modifiers, each in class name order.
    QTest::newRow("Elf to Sylph") << "Sylph" << "Half-Elf|;Half-Elf|Sylph|Human|;Sylph|"
                                  << "Half-Elf=1|;Half-Elf=1|Sylph=2|Human=0|;Sylph=3|"
                                  << "Replaced Elf with Sylph in the Class of Ranger\n"
                                     "Replaced Elf with Sylph in the Class of Wizard\n"
                                     "Replaced Elf with Sylph in the age modifiers of the Class of Ranger\n"
                                     "Replaced Elf with Sylph in the age modifiers of the Class of Wizard\n";
    // A change of letter case alone is not carried into the classes: Ranger keeps Elf, Wizard
    // keeps ELF and elf, and no report opens.
    QTest::newRow("letter case only") << "ELF" << "Half-Elf|;Half-Elf|Elf|Human|;ELF|"
                                      << "Half-Elf=1|;Half-Elf=1|Elf=2|Human=0|;elf=3|" << "-";
    QTest::newRow("no rename") << "Elf" << "Half-Elf|;Half-Elf|Elf|Human|;ELF|"
                               << "Half-Elf=1|;Half-Elf=1|Elf=2|Human=0|;elf=3|" << "-";
    // The quote has to survive the SQL and the accented letter the stored lists; both appear
    // unchanged in every class entry and in the report.
    QTest::newRow("non-ASCII and a quote")
        << "Élfe d'Or" << "Half-Elf|;Half-Elf|Élfe d'Or|Human|;Élfe d'Or|"
        << "Half-Elf=1|;Half-Elf=1|Élfe d'Or=2|Human=0|;Élfe d'Or=3|"
        << "Replaced Elf with Élfe d'Or in the Class of Ranger\n"
           "Replaced Elf with Élfe d'Or in the Class of Wizard\n"
           "Replaced Elf with Élfe d'Or in the age modifiers of the Class of Ranger\n"
           "Replaced Elf with Élfe d'Or in the age modifiers of the Class of Wizard\n";
}

void RacesTest::rename()
{
    QFETCH(QString, newName);
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    int told = 0;
    // The lambda counts racesChanged through a reference to a local variable. races outlives this
    // function until cleanup, so the connection is removed before the test returns.
    auto counter = connect(&WorldChanges::instance(), &WorldChanges::racesChanged, races, [&] { ++told; });
    run(races, "select:Elf;set:fldRaceName=" + newName + ";set:baseAge=99;click:butUpdateRace", dialogs, w);
    // The list's selection follows the record to its new name.
    QCOMPARE(races->lstRaces->Text(), newName);
    QCOMPARE(w.value("select count(*) from Races where Name='" + q(newName) + "' and baseAge='99'"), QString("1"));
    // values joins the rows with commas. The stored lists hold no comma, so replacing commas with
    // ";" changes only the separators, matching the data.
    QTEST(w.values("select races from Classes order by Name").replace(',', ';'), "races");
    QTEST(w.values("select ageModifier from Classes order by Name").replace(',', ';'), "ageModifier");
    auto *report = platform::WindowRegistry::find<winUpdatesMade>();
    // "-" means no report, both when no report window exists and when one exists but is hidden.
    QTEST(report && report->isVisible() ? report->EditField1->toPlainText() : QString("-"), "report");
    // An update that renames sends racesChanged once and leaves the window unmodified.
    QCOMPARE(told, 1);
    QVERIFY(!CarbonDeclares::GetWindowModified(races));
    QVERIFY(dialogs.shown.isEmpty());
    disconnect(counter);
}

// Add writes every column from the form, refills the list and leaves nothing selected.
void RacesTest::addFillsEveryColumn()
{
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races,
        "select:Dwarf;set:fldRaceName=Gnome;set:mbaseHeight=36;set:fbaseHeight=34;set:mHeightModifier=2d4;"
        "set:mbaseWeight=35;set:fbaseWeight=30;set:weightModifier=1d4;set:automaticLanguage=Gnome;set:baseAC=1;"
        "set:extraFeatsFirstLevel=0;set:bonusFeatsPerLevel=0;set:extraSkillPointsFirstLevel=4;"
        "set:bonusSkillsPerLevel=1;click:butAddRace",
        dialogs, w);
    QCOMPARE(listRows(races->lstRaces), QString("Dwarf,Elf,Gnome,Half-Elf"));
    QCOMPARE(state(races), QString("sel= upd=0 add=1 del=0 mod=0"));
    auto rs = w.db().SQLSelect("select * from Races where Name='Gnome'");
    QStringList values;
    for (const char *c : {"abilityMinimums", "abilityMaximums", "abilityModifiers", "favoredClass", "mbaseHeight",
                          "fbaseHeight", "mHeightModifier", "mbaseWeight", "fbaseWeight", "weightModifier",
                          "automaticLanguage", "baseAC", "baseAge", "extraFeatsFirstLevel", "bonusFeatsPerLevel",
                          "extraSkillPointsFirstLevel", "bonusSkillPointsPerLevel", "CreatedBy", "ModifiedBy"})
        values << rs->value(c);
    QCOMPARE(values.join('/'), QString("3,3,3,3,3,3,/18,18,18,18,18,18,/0,2,-2,0,0,0,/Fighter/36/34/2d4/35/30/1d4/"
                                       "Common|Gnome|/1/110/0/0/4/1/Tester/Tester"));
    QCOMPARE(rs->value("dateAdded"), today());
    QVERIFY(!rs->value("dateModified").isEmpty());
    QCOMPARE(w.value("select automaticLanguage from Races where Name='Dwarf'"), QString("Common|Dwarven|"));
    QVERIFY(dialogs.shown.isEmpty());
}

void RacesTest::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("classes"); // races / ageModifier of each class afterwards
    QTest::addColumn<QString>("report");

    // Fighter, Ranger, Wizard
    const QString before = "Half-Elf|/Half-Elf=1|;Half-Elf|Elf|Human|/Half-Elf=1|Elf=2|Human=0|;ELF|/elf=3|";
    const QString named = "Elf is named by Ranger and Wizard.";
    // Answer 6 deletes Elf and removes it from Ranger and Wizard, whose lists for Wizard end
    // empty, and the report names each removal. Answer 7 deletes the race but leaves the classes
    // unchanged, and answer 2 keeps everything.
    QTest::newRow("named: delete and remove")
        << "Elf" << 6 << named << "Dwarf,Half-Elf" << "Half-Elf|/Half-Elf=1|;Half-Elf|Human|/Half-Elf=1|Human=0|;/"
        << "Removed Elf from the Class of Ranger\nRemoved Elf from the Class of Wizard\n"
           "Removed Elf from the age modifiers of the Class of Ranger\n"
           "Removed Elf from the age modifiers of the Class of Wizard\n";
    QTest::newRow("named: delete and leave") << "Elf" << 7 << named << "Dwarf,Half-Elf" << before << "";
    QTest::newRow("named: cancel") << "Elf" << 2 << named << "Dwarf,Elf,Half-Elf" << before << "";
    // A race that no class names gets a plain yes/no question instead, and answer 7 keeps it.
    QTest::newRow("named by nothing: yes") << "Dwarf" << 6 << "Are you sure you wish to delete Dwarf?"
                                           << "Elf,Half-Elf" << before << "";
    QTest::newRow("named by nothing: no") << "Dwarf" << 7 << "Are you sure you wish to delete Dwarf?"
                                          << "Dwarf,Elf,Half-Elf" << before << "";
}

// The delete question counts the records that name the race; they lose the name only when the
// answer says so, and the change report lists each one.
void RacesTest::deleteAsksFirst()
{
    QFETCH(QString, race);
    QFETCH(int, answer);
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:" + race + ";answer:" + QString::number(answer) + ";click:butDeleteRace", dialogs, w);
    // The questions asked are joined with "/", so a second question would show up in the compared
    // text.
    QTEST(dialogs.questions.join('/'), "question");
    QTEST(w.values("select Name from Races order by Name"), "rows");
    // Both the table and the list must match the row's expected races.
    QTEST(listRows(races->lstRaces), "rows");
    QTEST(w.values("select races || '/' || ageModifier from Classes order by Name").replace(',', ';'), "classes");
    auto *shown = platform::WindowRegistry::find<winUpdatesMade>();
    // No report window gives an empty text, which matches the rows that expect no report.
    QTEST(shown ? shown->EditField1->toPlainText() : QString(), "report");
    QVERIFY(dialogs.messages.isEmpty());
}

void RacesTest::closeAsksAboutEdits()
{
    World w(world());
    ScriptedDialogs dialogs;
    // QPointer follows the window through the close steps. The first close is refused, so the
    // window is still there and visible.
    QPointer<winRaces> races = w.open<winRaces>();
    // Answering 2 to the save question cancels the close and keeps the edit; answering 6
    // afterwards stores it and closes.
    run(races, "select:Elf;set:baseAge=150;answer:2;close", dialogs, w);
    QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to Elf?"});
    QVERIFY(races->isVisible());
    run(races, "answer:6;close", dialogs, w);
    QCOMPARE(w.value("select baseAge from Races where Name='Elf'"), QString("150"));
}

void RacesTest::namesRefused_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("message");
    // The classes store race names in lists built with "|" and "=", such as "Half-Elf=1|". A name
    // holding either character is refused on Update and on Add.
    QTest::newRow("= on Update") << "select:Elf;set:fldRaceName=Elf=2;click:butUpdateRace"
                                 << "The name Elf=2 cannot be used: a name may not contain the character =.";
    QTest::newRow("| on Add") << "set:fldRaceName=Orc|Goblin;click:butAddRace"
                              << "The name Orc|Goblin cannot be used: a name may not contain the character |.";
    // Names are compared without regard to letter case, so half-elf clashes with Half-Elf.
    QTest::newRow("another race's name") << "select:Elf;set:fldRaceName=half-elf;click:butUpdateRace"
                                         << "Another item called half-elf already exists.";
}

void RacesTest::namesRefused()
{
    QFETCH(QString, steps);
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, steps, dialogs, w);
    QTEST(dialogs.messages.value(0), "message");
    QCOMPARE(w.values("select Name from Races order by Name"), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(w.value("select races from Classes where Name='Ranger'"), QString("Half-Elf|Elf|Human|"));
    // After a refused name nothing is written and the classes keep Elf, while the window stays
    // modified with its edits.
    QVERIFY(CarbonDeclares::GetWindowModified(races));
}

void RacesTest::missingFavoredClass()
{
    // Orc favours Barbarian, which is not a class, and has empty minimums. Showing it raises one
    // message, about the favoured class only.
    World w(world() + race("Orc", "", "Barbarian"));
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Orc", dialogs, w);
    QCOMPARE(dialogs.messages, QStringList{"Could not find an entry for Barbarian in favoredClass"});
}

void RacesTest::favoredClassOfADeletedClass_data()
{
    QTest::addColumn<QString>("before"); // steps in the Races editor before the class is deleted
    QTest::addColumn<int>("answer");     // to the delete question
    QTest::addColumn<QString>("shown");  // Dwarf's favoured class on show
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // after an update of another field

    const QString missing = "Could not find an entry for Fighter in favoredClass";
    // In "shown after", Dwarf is chosen only after Fighter is deleted, so its missing class is
    // reported when it is shown. In "on show", Dwarf is on show during the delete and no message
    // is expected. kNo and kYes answer the Classes editor's question.
    QTest::newRow("leave, Dwarf shown after")
        << "select:Elf" << int(platform::kNo) << "Fighter (missing)" << missing << "Fighter";
    QTest::newRow("leave, Dwarf on show") << "select:Elf;select:Dwarf" << int(platform::kNo) << "Fighter (missing)"
                                          << "" << "Fighter";
    QTest::newRow("leave, Dwarf edited") << "select:Elf;select:Dwarf;set:baseAge=40" << int(platform::kNo)
                                         << "Fighter (missing)" << "" << "Fighter";
    QTest::newRow("remove, Dwarf shown after") << "select:Elf" << int(platform::kYes) << "Any" << "" << "Any";
    QTest::newRow("remove, Dwarf edited") << "select:Elf;select:Dwarf;set:baseAge=40" << int(platform::kYes) << "Any"
                                          << "" << "Any";
}

// A class that a race favours is deleted in the Classes editor: the race never shows (or stores)
// the favoured class of the race shown before; left in the race, the class shows as missing and
// an update of another field keeps it; removed, the race favours Any. The message about the
// missing class comes when the race is shown, not while it stays on show.
void RacesTest::favoredClassOfADeletedClass()
{
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(QString, message);
    // Elf favours Wizard here, unlike Dwarf's Fighter, so a favoured class left over from Elf
    // would be visible in Dwarf.
    World w(world() + "UPDATE Races SET favoredClass='Wizard' WHERE Name='Elf';");
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    auto *classes = w.open<winClasses>();
    run(races, before, dialogs, w);
    // The Classes editor asks once and names Dwarf, the only race that favours Fighter.
    run(classes, "select:Fighter;answer:" + QString::number(answer) + ";click:butDeleteClass", dialogs, w);
    QCOMPARE(dialogs.questions, QStringList{"Fighter is named by Dwarf."});
    // Rows that left Elf selected choose Dwarf now, after the delete.
    if (races->lstRaces->Text() != "Dwarf")
        run(races, "select:Dwarf", dialogs, w);
    QTEST(races->favoredClass->currentText(), "shown");
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // In rows whose steps hold a set: step, baseAge was edited to 40 before the delete; that
    // unsaved edit must survive the refresh and be stored by the update.
    const bool edited = before.contains("set:");
    // The update changes another field, which shows that the favoured class on display is what
    // gets stored: Fighter when it was left, Any when it was removed.
    run(races, "set:bonusSkillsPerLevel=3;click:butUpdateRace", dialogs, w);
    QTEST(w.value("select favoredClass from Races where Name='Dwarf'"), "stored");
    QCOMPARE(w.value("select bonusSkillPointsPerLevel from Races where Name='Dwarf'"), QString("3"));
    QCOMPARE(w.value("select baseAge from Races where Name='Dwarf'"), QString(edited ? "40" : "110"));
}

void RacesTest::automaticLanguageFollowsLanguages_data()
{
    QTest::addColumn<QString>("sql");     // damage done before
    QTest::addColumn<QString>("steps");   // in the Languages editor
    QTest::addColumn<bool>("edited");     // Human on show in Races with an unsaved edit meanwhile
    QTest::addColumn<QString>("after");   // automaticLanguage of Dwarf, Elf, Half-Elf, Human
    QTest::addColumn<QString>("shown");   // the language each race shows
    QTest::addColumn<QString>("updated"); // after an update of another field of each race

    // The four races' automaticLanguage values in name order: Dwarf, Elf, Half-Elf, Human. Human's
    // value is "Common|Common|", so Human shows Common.
    const QString start = "Common|Dwarven|;Common|Elven|;Common|Elven|;Common|Common|";
    const QString renameCommon = "select:Common;set:fldName=Trade Tongue;click:butUpdate";
    const QString renamed = "Common|Dwarven|;Common|Elven|;Common|Elven|;Common|Trade Tongue|";
    const QString removeCommon = "select:Common;answer:6;click:butDelete";
    const QString removed = "Common|Dwarven|;Common|Elven|;Common|Elven|;Common||";
    // Renaming Common changes only second elements: every leading "Common" stays, and Human's
    // value becomes "Common|Trade Tongue|".
    QTest::newRow("rename Common") << "" << renameCommon << false << renamed << "Dwarven,Elven,Elven,Trade Tongue"
                                   << renamed;
    QTest::newRow("rename Common, Human edited")
        << "" << renameCommon << true << renamed << "Dwarven,Elven,Elven,Trade Tongue" << renamed;
    // Deleting Common with answer 6 empties Human's second element, so Human shows no language.
    QTest::newRow("delete Common and remove")
        << "" << removeCommon << false << removed << "Dwarven,Elven,Elven," << removed;
    QTest::newRow("delete Common and remove, Human edited")
        << "" << removeCommon << true << removed << "Dwarven,Elven,Elven," << removed;
    // Answer 7 leaves the values as they were, and Human shows "Common (missing)" with no message.
    QTest::newRow("delete Common and leave") << "" << "select:Common;answer:7;click:butDelete" << false << start
                                             << "Dwarven,Elven,Elven,Common (missing)" << start;
    const QString elvish = "Common|Dwarven|;Common|Elvish|;Common|Elvish|;Common|Common|";
    QTest::newRow("rename Elven") << "" << "select:Elven;set:fldName=Elvish;click:butUpdate" << false << elvish
                                  << "Dwarven,Elvish,Elvish,Common" << elvish;
    const QString noElven = "Common|Dwarven|;Common||;Common||;Common|Common|";
    QTest::newRow("delete Elven and remove")
        << "" << "select:Elven;answer:6;click:butDelete" << false << noElven << "Dwarven,,,Common" << noElven;
    // Values an earlier rename or delete left out of form: the language is read whatever the
    // first element is called; a value without a second element is kept.
    QTest::newRow("first element renamed before")
        << "UPDATE Races SET automaticLanguage='Trade Tongue|Elven|' WHERE Name='Elf';" << "" << false
        << "Common|Dwarven|;Trade Tongue|Elven|;Common|Elven|;Common|Common|" << "Dwarven,Elven,Elven,Common" << start;
    // "Elven|" has only one element, so Elf shows no language and the update keeps the value as it
    // is.
    QTest::newRow("first element removed before")
        << "UPDATE Races SET automaticLanguage='Elven|' WHERE Name='Elf';" << "" << false
        << "Common|Dwarven|;Elven|;Common|Elven|;Common|Common|" << "Dwarven,,Elven,Common"
        << "Common|Dwarven|;Elven|;Common|Elven|;Common|Common|";
}

// The automatic language of a race survives every rename and delete of a language, Common
// among them: the stored form keeps "Common" first, the editor shows the second element and an
// update that leaves it alone stores it as it was.
void RacesTest::automaticLanguageFollowsLanguages()
{
    QFETCH(QString, sql);
    QFETCH(QString, steps);
    QFETCH(bool, edited);
    World w(world() + race("Human", "3,3,3,3,3,3,", "Any", "Common|Common|")
            + "INSERT INTO Languages (Name) VALUES ('Common');" + sql);
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    auto *languages = w.open<winLanguages>();
    // group_concat joins the four values with ";", over the races read in name order.
    const QString read = "select group_concat(automaticLanguage, ';') from (select automaticLanguage from Races "
                         "order by Name)";
    // In the edited rows, Human is on show with an unsaved baseAge while the Languages editor
    // works; that edit must survive and then be stored.
    if (edited)
        run(races, "select:Human;set:baseAge=40", dialogs, w);
    run(languages, steps, dialogs, w);
    QTEST(w.value(read), "after");
    if (edited) {
        QVERIFY(CarbonDeclares::GetWindowModified(races));
        run(races, "click:butUpdateRace", dialogs, w);
        QCOMPARE(w.value("select baseAge from Races where Name='Human'"), QString("40"));
    }
    QStringList shown;
    // Each race is shown and then stored after a baseAge change, so the stored language is the one
    // the form held.
    for (const QString &name : QStringList{"Dwarf", "Elf", "Half-Elf", "Human"}) {
        run(races, "select:" + name, dialogs, w);
        shown << races->automaticLanguage->currentText();
        run(races, "set:baseAge=77;click:butUpdateRace", dialogs, w);
    }
    QTEST(shown.join(','), "shown");
    QTEST(w.value(read), "updated");
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    // No dialog may end up in unexpected.
    QVERIFY(dialogs.unexpected.isEmpty());
}

// An ability added and deleted again in the main window leaves no empty row behind.
void RacesTest::abilityRowsShrinkBack()
{
    World w(world());
    auto *races = w.open<winRaces>();
    ScriptedDialogs dialogs;
    QWidget *rows = races->findChild<QWidget *>("raceAbilityRows");
    QVERIFY(rows);
    // These are the height of the ability rows and the group's size hint with six abilities. After
    // an ability is added and deleted again, both must return exactly to these values.
    const int six = rows->minimumHeight();
    const int sixHint = races->raceGroupBox->sizeHint().height();
    run(races, "sql:INSERT INTO Abilities (Name, Position) VALUES ('Luck', 7)", dialogs, w);
    emit WorldChanges::instance().abilitiesChanged();
    QVERIFY(rows->minimumHeight() > six);
    // isVisibleTo checks visibility relative to the window, which holds whether or not the window
    // itself is on screen.
    QVERIFY(races->raceMin->at(7)->isVisibleTo(races));
    run(races, "sql:DELETE FROM Abilities WHERE Name='Luck'", dialogs, w);
    emit WorldChanges::instance().abilitiesChanged();
    QVERIFY(!races->raceMin->at(7)->isVisibleTo(races));
    QCOMPARE(rows->minimumHeight(), six);
    QCOMPARE(races->raceGroupBox->sizeHint().height(), sixHint);
}

// Cancel in the save question puts the selection back on the edited race and keeps its edits.
void RacesTest::selectionQuestionCancel()
{
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    // dialog:butCancel scripts the Cancel button of the save dialog. Choosing row 0, Dwarf, while
    // Elf has an unsaved edit raises that dialog.
    run(races, "select:Elf;set:baseAge=130;dialog:butCancel", dialogs, w);
    races->lstRaces->setListIndex(0);
    QCOMPARE(dialogs.modalsShown, QStringList{"winSaveChanges"});
    QCOMPARE(races->lstRaces->Text(), QString("Elf"));
    QCOMPARE(races->baseAge->text(), QString("130"));
    // previousRace still names Elf after the cancelled change of selection.
    QCOMPARE(races->previousRace(), QString("Elf"));
    QVERIFY(CarbonDeclares::GetWindowModified(races));
}

// The Classes editor's favoured-class source and the languages are followed when they change.
void RacesTest::otherWindowsTold()
{
    World w(world());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Dwarf", dialogs, w);
    // The class and the language are inserted with SQL, and the two signals emitted next make the
    // editor refill both pop-ups.
    run(races, "sql:INSERT INTO Classes (Name) VALUES ('Bard');sql:INSERT INTO Languages (Name) VALUES ('Abyssal')",
        dialogs, w);
    Q_EMIT WorldChanges::instance().classesChanged();
    Q_EMIT WorldChanges::instance().languagesChanged();
    QCOMPARE(comboItems(races->favoredClass), QString("Any,Bard,Fighter,Ranger,Wizard"));
    QCOMPARE(comboItems(races->automaticLanguage), QString("Abyssal,Dwarven,Elven,Gnome"));
    // The refill keeps Dwarf's choices and does not mark the window modified.
    QCOMPARE(races->favoredClass->currentText(), QString("Fighter"));
    QCOMPARE(races->automaticLanguage->currentText(), QString("Dwarven"));
    QVERIFY(!CarbonDeclares::GetWindowModified(races));
}

QTEST_MAIN(RacesTest)
void RacesTest::readOnlyWorld_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("action");
    // The action word fills the end of the read-only message.
    QTest::newRow("rename") << "select:Elf;set:fldRaceName=Sylph;click:butUpdateRace" << "renamed";
    QTest::newRow("delete") << "select:Elf;answer:6;click:butDeleteRace" << "deleted";
}

// On a world that can only be read, a rename or a delete says so and changes nothing; the edits
// stay in the form.
void RacesTest::readOnlyWorld()
{
    QFETCH(QString, steps);
    QFETCH(QString, action);
    World w(world());
    const QString file = w.db().file();
    // The same world file is connected again, for reading only.
    QVERIFY(w.db().ConnectReadOnly(file));
    QVERIFY(w.db().isReadOnly());
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, steps, dialogs, w);
    // The message names the world by the name of the directory that holds its file.
    QCOMPARE(dialogs.messages, QStringList{"The world " + QFileInfo(file).absoluteDir().dirName()
                                           + " can only be read, so Elf cannot be " + action + "."});
    // No question is asked even for the delete, whose script answers 6, because the read-only
    // check comes first.
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(listRows(races->lstRaces), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(w.values("select Name from Races order by Name"), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(w.value("select races from Classes where Name='Ranger'"), QString("Half-Elf|Elf|Human|"));
}

void RacesTest::refusedWrites_data()
{
    QTest::addColumn<QString>("trigger"); // refuses the write in the world itself
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("ranger"); // races of the class Ranger afterwards

    // A trigger in the world aborts every delete from Races, so the race stays listed and stays in
    // the classes.
    QTest::newRow("the delete") << "CREATE TRIGGER keep BEFORE DELETE ON Races BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                                << 6 << "Elf could not be deleted from the world." << "Dwarf,Elf,Half-Elf"
                                << "Half-Elf|Elf|Human|";
    // Here the trigger refuses updates of the classes. The same message is given, and Elf is not
    // deleted from Races either.
    QTest::newRow("the removal from the classes")
        << "CREATE TRIGGER keep BEFORE UPDATE ON Classes BEGIN SELECT RAISE(ABORT, 'kept'); END;" << 6
        << "Elf could not be deleted from the world." << "Dwarf,Elf,Half-Elf" << "Half-Elf|Elf|Human|";
}

// A write the world refuses is said to the user and nothing claims it happened: a refused delete
// keeps the race listed, a refused removal leaves the classes as they were and is not reported.
void RacesTest::refusedWrites()
{
    QFETCH(QString, trigger);
    QFETCH(int, answer);
    World w(world() + trigger);
    ScriptedDialogs dialogs;
    auto *races = w.open<winRaces>();
    run(races, "select:Elf;answer:" + QString::number(answer) + ";click:butDeleteRace", dialogs, w);
    QTEST(dialogs.messages.join('/'), "message");
    QTEST(listRows(races->lstRaces), "rows");
    QTEST(w.values("select Name from Races order by Name"), "rows");
    QTEST(w.value("select races from Classes where Name='Ranger'"), "ranger");
    // A refused write opens no change report window.
    QVERIFY(!platform::WindowRegistry::find<winUpdatesMade>());
}

#include "tst_races.moc"
