// The Feats and Skills editors: the pop-ups and their items, the benefits format shown and
// stored, the ability minimums in the main window's order, the required classes, feats and
// skills, the modified mark of the benefit pop-ups, the skill's caption shown with "Input
// Required", and stored values the pop-ups do not have.

#include "EditorTest.h"

#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"
#include "ui/editors/winFeats.h"
#include "ui/editors/winSkills.h"

#include <QLabel>

using namespace editortest;
using testsupport::ScriptedDialogs;

namespace {

// SQL for a small world. The abilities carry Positions in the main window's order, which is not
// the alphabetical one. Some rows hold values that no pop-up or list has: the skill Odd names the
// ability Luck and the class Gone, and the feat Broken has the type Elite, the selection Psionic,
// level 25, attack bonus 21, and benefits with an unknown key, an entry without ":" and an empty
// entry. Cleave has an empty level and the key "Hit Point"; Toughness uses the key "Hit Points".
QString world()
{
    return "INSERT INTO Abilities (Name, Position) VALUES ('Strength',1),('Dexterity',2),('Constitution',3),"
           "('Intelligence',4),('Wisdom',5),('Charisma',6);"
           "INSERT INTO Classes (Name) VALUES ('Fighter'),('Wizard');"
           "INSERT INTO Skills (Name, keyAbility, trainedOnly, armorCheck, inputRequired, caption, classOnly) VALUES "
           "('Climb','Strength','0','1','0','',''),('Craft','Intelligence','0','0','1','Craft what?','Wizard|'),"
           "('Ride','None','0','0','0','',''),('Odd','Luck','1','0','0','','Gone|');"
           "INSERT INTO Feats (Name, type, selectionType, level, attackBonus, proficientWithWeapon, abilityMinimums, "
           "classes, prerequisites, skills, benefits) VALUES "
           "('Power Attack','Combat','None','1','N/A','0','13,,,,,,','Fighter|','','','Hit Bonus:2|'),"
           "('Cleave','Combat','Weapon, Martial','','1','1','','','Power Attack|','Climb|','Hit Point:5|'),"
           "('Toughness','Non-Combat','Skill','3','5','0',',,,,,,','','','','Hit Points:5|Dmg Bonus:1|'),"
           "('Plain','Metamagic','Spell','0','N/A','0','','','','',''),"
           "('Broken','Elite','Psionic','25','21','0','','','','','Hit Bonus:25|Luck:3|Dmg Bonus 2|Dmg Bonus:4||');";
}

// Joins the current texts of the hit, damage and hit points pop-ups with commas, in that order.
// Toughness, stored as "Hit Points:5|Dmg Bonus:1|", gives "0,1,5".
QString benefits(winFeats *w)
{
    return w->popHitBonus->currentText() + "," + w->popDamageBonus->currentText() + ","
           + w->popHitPointsBonus->currentText();
}

} // namespace

class FeatsSkillsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs cleanup after each test function, once for every data row, so no editor from one run
    // stays open into the next.
    void cleanup() { World::closeAll(); }

    void featPopups();
    void featShownAndStored_data();
    void featShownAndStored();
    void featBenefitsStored_data();
    void featBenefitsStored();
    void featBadValues();
    void benefitPopupSetsModifiedMark();
    void skillShownAndStored_data();
    void skillShownAndStored();
    void skillCaption();
    void skillBadKeyAbility();
    void classesChangedKeepsChecks_data();
    void classesChangedKeepsChecks();
};

void FeatsSkillsTest::featPopups()
{
    World w0(world());
    auto *w = w0.open<winFeats>();
    QCOMPARE(comboItems(w->popType), QString("Combat,Item Creation,Metamagic,Non-Combat"));
    // Items such as "Weapon, Any" contain a comma themselves, so the joined text has more commas
    // than there are items.
    QCOMPARE(comboItems(w->popSelection),
             QString("None,Weapon, Any,Weapon, Normal,Weapon, Martial,Weapon, Exotic,Spell,Skill"));
    // The level pop-up starts at 0, while the attack bonus pop-up has N/A as item 0 and 20 as item
    // 20.
    QCOMPARE(w->popLevel->count(), 21);
    QCOMPARE(w->popLevel->itemText(0), QString("0"));
    QCOMPARE(w->popAttackBonus->itemText(0), QString("N/A"));
    QCOMPARE(w->popAttackBonus->itemText(20), QString("20"));
    // Each benefit pop-up holds 21 items and shows 0 before any feat is chosen.
    for (QComboBox *box : {w->popHitBonus, w->popDamageBonus, w->popHitPointsBonus}) {
        QCOMPARE(box->count(), 21);
        QCOMPARE(box->currentText(), QString("0"));
    }
    // The labels can be reached both through the array and by object name, where the index follows
    // an underscore.
    QCOMPARE(w->lblBenefits[2]->text(), QString("Hit Points Bonus"));
    QCOMPARE(w->findChild<QLabel *>("lblBenefits_1")->text(), QString("Damage Bonus"));
    // The main window's order of the abilities, not the alphabetical one.
    QCOMPARE(listRows(w->lstAbilities), QString("Strength,Dexterity,Constitution,Intelligence,Wisdom,Charisma"));
    QCOMPARE(listRows(w->lstFeats), QString("Broken,Cleave,Plain,Power Attack,Toughness"));
    // The required-feats list holds all five feats, Broken included even though its values are out
    // of range; column 1 holds the name.
    QCOMPARE(w->lstRequiredFeats->Cell(0, 1), QString("Broken"));
    QCOMPARE(w->lstRequiredFeats->ListCount(), 5);
}

// Showing a feat sets every control; storing it unchanged writes what it read, except an empty
// level, which is stored as "0", and "Hit Points", stored as "Hit Point".
void FeatsSkillsTest::featShownAndStored_data()
{
    QTest::addColumn<QString>("feat");
    // The columns are separated by ";". The benefits column is the three pop-ups as benefits()
    // gives them, "min 0" is the first ability's minimum in lstAbilities, and the last three
    // columns are the checked rows of the classes, required feats and skills.
    QTest::addColumn<QString>("shown"); // type;selection;level;attack;proficient;benefits;min 0;classes;feats;skills
    QTest::addColumn<QString>("stored"); // the same columns read back after Update

    QTest::newRow("Power Attack") << "Power Attack" << "Combat;None;1;N/A;0;2,0,0;13;Fighter;;"
                                  << "Combat;None;1;N/A;0;Hit Bonus:2|;13,,,,,,;Fighter|;;";
    // Cleave's empty level is shown and stored as 0, its empty ability minimums are stored as six
    // commas, and its "Hit Point:5|" fills the hit points pop-up.
    QTest::newRow("Cleave, empty level") << "Cleave" << "Combat;Weapon, Martial;0;1;1;0,0,5;;;Power Attack;Climb"
                                         << "Combat;Weapon, Martial;0;1;1;Hit Point:5|;,,,,,,;;Power Attack|;Climb|";
    // Toughness reads "Hit Points:5|Dmg Bonus:1|" and stores "Dmg Bonus:1|Hit Point:5|": the
    // entries are rewritten in pop-up order and use the key Hit Point.
    QTest::newRow("Toughness, Hit Points") << "Toughness" << "Non-Combat;Skill;3;5;0;0,1,5;;;;"
                                           << "Non-Combat;Skill;3;5;0;Dmg Bonus:1|Hit Point:5|;,,,,,,;;;";
    QTest::newRow("Plain, no benefits") << "Plain" << "Metamagic;Spell;0;N/A;0;0,0,0;;;;"
                                        << "Metamagic;Spell;0;N/A;0;;,,,,,,;;;";
}

void FeatsSkillsTest::featShownAndStored()
{
    QFETCH(QString, feat);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winFeats>();
    // Another feat first, so that nothing of it stays on display.
    run(w, "select:Power Attack;select:" + feat, dialogs, w0);
    const QStringList got{w->popType->currentText(),        w->popSelection->currentText(),
                          w->popLevel->currentText(),       w->popAttackBonus->currentText(),
                          controlValue(w, "chkProficient"), benefits(w),
                          w->lstAbilities->Cell(0, 1),      checkedRows(w->lstClasses),
                          checkedRows(w->lstRequiredFeats), checkedRows(w->lstSkills)};
    QCOMPARE(got.join(';'), shown);
    QCOMPARE(state(w), QString("sel=%1 upd=1 add=0 del=1 mod=0").arg(feat));
    QVERIFY(w->updateButton()->isDefault());
    run(w, "click:butUpdate", dialogs, w0);
    // The SQL joins every column with ";" so that the stored row compares as one string against
    // the row's data.
    QCOMPARE(w0.values("select type||';'||selectionType||';'||level||';'||attackBonus||';'||proficientWithWeapon||';'||"
                       "benefits||';'||abilityMinimums||';'||classes||';'||prerequisites||';'||skills from Feats "
                       "where Name='"
                       + feat + "'"),
             stored);
    QVERIFY(dialogs.shown.isEmpty());
}

// The three pop-ups written in the benefits format.
void FeatsSkillsTest::featBenefitsStored_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("stored");

    // Pop-ups left at 0 write nothing, and every other one writes "key:value|" in hit, damage, hit
    // points order. So "1,0,3" gives "Hit Bonus:1|Hit Point:3|", and "0,0,0" gives an empty
    // string.
    QTest::newRow("none") << "0,0,0" << "";
    QTest::newRow("hit 1, points 3") << "1,0,3" << "Hit Bonus:1|Hit Point:3|";
    QTest::newRow("all") << "20,2,1" << "Hit Bonus:20|Dmg Bonus:2|Hit Point:1|";
}

void FeatsSkillsTest::featBenefitsStored()
{
    QFETCH(QString, values);
    QFETCH(QString, stored);
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winFeats>();
    const QStringList v = values.split(',');
    // Toughness starts with a damage bonus of 1 and 5 hit points, so each row shows that the
    // pop-ups replace its stored benefits rather than adding to them.
    run(w,
        "select:Toughness;set:popHitBonus=" + v[0] + ";set:popDamageBonus=" + v[1] + ";set:popHitPointsBonus=" + v[2]
            + ";click:butUpdate",
        dialogs, w0);
    QCOMPARE(w0.value("select benefits from Feats where Name='Toughness'"), stored);
}

// Stored values the pop-ups do not have are reported and shown as missing, and a store keeps
// them; a benefits entry with an unknown key or no ":" is kept by a store too.
void FeatsSkillsTest::featBadValues()
{
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winFeats>();
    run(w, "select:Broken", dialogs, w0);
    // The messages are sorted, so the order in which the pop-ups are filled does not matter.
    QStringList messages = dialogs.messages;
    messages.sort();
    QCOMPARE(messages,
             (QStringList{"Could not find an entry for 21 in popAttackBonus",
                          "Could not find an entry for 25 in popHitBonus", "Could not find an entry for 25 in popLevel",
                          "Could not find an entry for Elite in popType",
                          "Could not find an entry for Psionic in popSelection"}));
    // 25 is beyond the hit bonus items, so it shows as missing. The damage bonus comes from the
    // "Dmg Bonus:4" entry, because the entry without ":" is not read, and the absence of a hit
    // points entry leaves 0.
    QCOMPARE(benefits(w), QString("25 (missing),4,0"));
    QCOMPARE(w->popType->currentText(), QString("Elite (missing)"));
    // Filling in missing values does not mark the window modified.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    run(w, "click:butUpdate", dialogs, w0);
    // Known keys are written first, in pop-up order, followed by the unknown and malformed entries
    // as they were read; the empty entry is dropped.
    QCOMPARE(w0.value("select benefits from Feats where Name='Broken'"),
             QString("Hit Bonus:25|Dmg Bonus:4|Luck:3|Dmg Bonus 2|"));
    QCOMPARE(w0.value("select type || '/' || selectionType || '/' || level || '/' || attackBonus from Feats "
                      "where Name='Broken'"),
             QString("Elite/Psionic/25/21"));
    // The feat shown next shows its own values, none of these.
    run(w, "select:Plain", dialogs, w0);
    QCOMPARE(benefits(w), QString("0,0,0"));
    QCOMPARE(w->popType->currentText(), QString("Metamagic"));
    // The "(missing)" item added for Broken is gone once another feat is shown.
    QCOMPARE(itemIndex(w->popHitBonus, "25 (missing)"), -1);
}

// A changed benefit marks the window, so that closing asks before it is lost.
void FeatsSkillsTest::benefitPopupSetsModifiedMark()
{
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winFeats>();
    run(w, "select:Plain;set:popDamageBonus=3", dialogs, w0);
    QCOMPARE(state(w), QString("sel=Plain upd=1 add=0 del=1 mod=1"));
    // Answering 6 to the save question on close stores the edit, as the stored benefits then show.
    run(w, "answer:6;close", dialogs, w0);
    QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to Plain?"});
    QCOMPARE(w0.value("select benefits from Feats where Name='Plain'"), QString("Dmg Bonus:3|"));
}

void FeatsSkillsTest::skillShownAndStored_data()
{
    QTest::addColumn<QString>("skill");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("stored"); // keyAbility;trainedOnly;armorCheck;inputRequired;caption;classOnly

    QTest::newRow("Climb unchanged") << "Climb" << "" << "Strength;0;1;0;;";
    QTest::newRow("Craft unchanged") << "Craft" << "" << "Intelligence;0;0;1;Craft what?;Wizard|";
    // None is an item of the pop-up, so Ride's stored key ability is shown and stored without a
    // message.
    QTest::newRow("Ride, None") << "Ride" << "" << "None;0;0;0;;";
    QTest::newRow("Ride, every rule") << "Ride"
                                      << "set:popAbility=Dexterity;set:chkTrained=1;set:chkArmor=1;"
                                         "set:chkInput=1;set:fldCaption=Which mount?"
                                      << "Dexterity;1;1;1;Which mount?;";
    // Clearing Input Required hides the caption, yet the stored caption stays "Craft what?" while
    // inputRequired becomes 0.
    QTest::newRow("caption kept when hidden")
        << "Craft" << "set:chkInput=0" << "Intelligence;0;0;0;Craft what?;Wizard|";
}

void FeatsSkillsTest::skillShownAndStored()
{
    QFETCH(QString, skill);
    QFETCH(QString, steps);
    QFETCH(QString, stored);
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winSkills>();
    // The key abilities list None first and then the abilities alphabetically, unlike the feats'
    // ability list, which follows Position.
    QCOMPARE(comboItems(w->popAbility), QString("None,Charisma,Constitution,Dexterity,Intelligence,Strength,Wisdom"));
    QCOMPARE(listRows(w->lstSkills), QString("Climb,Craft,Odd,Ride"));
    // For the unchanged rows steps is empty, which leaves two separators together in the step
    // text.
    run(w, "select:" + skill + ";" + steps + ";click:butUpdate", dialogs, w0);
    QCOMPARE(w0.value("select keyAbility||';'||trainedOnly||';'||armorCheck||';'||inputRequired||';'||caption||';'||"
                      "classOnly from Skills where Name='"
                      + skill + "'"),
             stored);
    QVERIFY(dialogs.shown.isEmpty());
}

// The caption label and field start hidden and follow "Input Required".
void FeatsSkillsTest::skillCaption()
{
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winSkills>();
    auto *label = w->findChild<QLabel *>("lblCaption");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Input Caption"));
    QVERIFY(!label->isVisible() && !w->fldCaption->isVisible());
    run(w, "select:Craft", dialogs, w0);
    QVERIFY(label->isVisible() && w->fldCaption->isVisible());
    QCOMPARE(w->fldCaption->text(), QString("Craft what?"));
    run(w, "select:Climb", dialogs, w0);
    QVERIFY(!label->isVisible() && !w->fldCaption->isVisible());
    // Ticking Input Required on a skill with no caption shows the field and marks the window
    // modified.
    run(w, "set:chkInput=1", dialogs, w0);
    QVERIFY(label->isVisible() && w->fldCaption->isVisible());
    QVERIFY(CarbonDeclares::GetWindowModified(w));
}

void FeatsSkillsTest::skillBadKeyAbility()
{
    World w0(world());
    ScriptedDialogs dialogs;
    auto *w = w0.open<winSkills>();
    run(w, "select:Odd", dialogs, w0);
    QCOMPARE(dialogs.messages, QStringList{"Could not find an entry for Luck in popAbility"});
    // Odd's only class, Gone, is not in Classes, so no class is checked; the single message
    // concerns Luck alone.
    QCOMPARE(checkedRows(w->lstClasses), QString());
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

// The Classes editor stored a class: the class lists of Skills and Feats get it, and the record
// on display keeps its checks; a skill store tells the Classes editor in turn.
void FeatsSkillsTest::classesChangedKeepsChecks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("edit"); // made before the record is stored

    // The Skills row changes the caption before storing, while the Feats row stores Power Attack
    // exactly as shown.
    QTest::newRow("Skills") << "Skills" << "Craft" << "Wizard" << "set:fldCaption=Craft which?;";
    QTest::newRow("Feats") << "Feats" << "Power Attack" << "Fighter" << "";
}

void FeatsSkillsTest::classesChangedKeepsChecks()
{
    QFETCH(QString, window);
    QFETCH(QString, record);
    QFETCH(QString, checked);
    World w0(world());
    ScriptedDialogs dialogs;
    RecordEditor *w = window == "Skills" ? static_cast<RecordEditor *>(w0.open<winSkills>()) : w0.open<winFeats>();
    // The class Bard is inserted directly with SQL and then announced by emitting classesChanged,
    // the signal the editors follow.
    run(w, "select:" + record + ";sql:INSERT INTO Classes (Name) VALUES ('Bard')", dialogs, w0);
    emit WorldChanges::instance().classesChanged();
    auto *classes = child<ListBox>(w, "lstClasses");
    // The list is filled again from the world: three classes with Bard sorted first, the record's
    // check kept and no modified mark.
    QCOMPARE(classes->ListCount(), 3);
    QCOMPARE(classes->Cell(0, 1), QString("Bard"));
    QCOMPARE(checkedRows(classes), checked);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    int skills = 0;
    // The connection uses w as its context, so it ends with the window. It counts the
    // skillsChanged signals from the store below: one from Skills and none from Feats.
    connect(&WorldChanges::instance(), &WorldChanges::skillsChanged, w, [&] { ++skills; });
    QFETCH(QString, edit);
    run(w, edit + "click:butUpdate", dialogs, w0);
    QCOMPARE(skills, window == "Skills" ? 1 : 0);
}

QTEST_MAIN(FeatsSkillsTest)
#include "tst_feats_skills.moc"
