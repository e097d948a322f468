// The Deities and Domains editors: the domain's spell list through the spell-type filter, the
// warning about spells the filter hides, the store that keeps them, the modified mark of the
// spell checks, the deity's lists and its ability minimums in alphabetical order, and the lists
// other windows refill.

#include "EditorTest.h"

#include "store/DomainSpells.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"
#include "ui/editors/winDeities.h"
#include "ui/editors/winDomains.h"
#include "ui/editors/winSpells.h"

using namespace editortest;
using testsupport::ScriptedDialogs;

namespace {

const QString kWarning = "The following spell(s) are associated with this domain but are not shown in the current "
                         "spell list. You may need to change the Show popup menu\r";

// Spells of three spell types, one type whose name holds LIKE wildcards, and three domains: Good
// (two cleric spells), Fire (a spell that no longer exists) and a domain with a hostile name.
QString domainWorld()
{
    return "INSERT INTO SpellTypes (Name) VALUES ('Cleric'),('Druid'),('Wizard'),('100%_Arcane');"
           "INSERT INTO Spells (Name, Types) VALUES ('Bless','Cleric:1|'),('Cure Light Wounds','Cleric:1|Druid:1|'),"
           "('Fireball','Wizard:3|'),('Odd','100%_Arcane:1|'),('Plain','100X_Arcane:1|');"
           "INSERT INTO Domains (Name, Spells) VALUES ('Good','Cure Light Wounds|Bless|'),('Fire','Fireball|Gone|'),"
           "('O''Neil%_\\','Odd|');";
}

// Abilities whose position order differs from their alphabetical order.
QString abilities()
{
    return "INSERT INTO Abilities (Name, Position) VALUES ('Strength',1),('Dexterity',2),('Constitution',3),"
           "('Intelligence',4),('Wisdom',5),('Charisma',6);";
}

QString deityWorld()
{
    return abilities()
           + "INSERT INTO Alignments (Name) VALUES ('Lawful Good'),('Chaotic Evil'),('True Neutral');"
             "INSERT INTO Races (Name) VALUES ('Elf'),('Half-Elf'),('Human'),('Minotaur');"
             "INSERT INTO Classes (Name) VALUES ('Cleric'),('Fighter');"
             "INSERT INTO Domains (Name) VALUES ('Good'),('Sun');"
             "INSERT INTO Deities (Name, alignment, alignments, Races, Classes, Domains, clericOnlyCreate, "
             "abilityMinimums) "
             "VALUES ('Pelor','Lawful Good','Lawful Good|True Neutral|','Half-Elf|','Cleric|','Sun|','0','13,,,,,,'),"
             "('Ghost','Gone Alignment','','Vanished|','','','1','');";
}

void check(ListBox *list, const QString &name, bool on)
{
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->Cell(r, 1) == name) {
            list->setCellCheck(r, 0, on);
            emit list->CellAction(r, 0); // as a click on the check box
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

} // namespace

class DeitiesDomainsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void spellFilter_data();
    void spellFilter();
    void hiddenSpellWarning_data();
    void hiddenSpellWarning();
    void domainStore_data();
    void domainStore();
    void spellCheckSetsModifiedMark();
    void deityShownAndStored_data();
    void deityShownAndStored();
    void deityBadInput();
    void refillKeepsChecks_data();
    void refillKeepsChecks();
    void domainStoreReachesOtherWindows();
    void spellsChangedKeepsHiddenSpells();
    void hiddenSpellFollowsTheSpellsEditor_data();
    void hiddenSpellFollowsTheSpellsEditor();
    void filterFollowsSpellTypes();
};

// The "Show" pop-up lists the world's spell types after "All Spell Types"; a type's name filters
// as typed, its "%" and "_" no wildcards.
void DeitiesDomainsTest::spellFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rows");

    QTest::newRow("all") << "All Spell Types" << "Bless,Cure Light Wounds,Fireball,Odd,Plain";
    QTest::newRow("Druid") << "Druid" << "Cure Light Wounds";
    QTest::newRow("100%_Arcane as typed") << "100%_Arcane" << "Odd";
}

void DeitiesDomainsTest::spellFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, rows);
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    QCOMPARE(comboItems(w->popSpellTypes), QString("All Spell Types,100%_Arcane,Cleric,Druid,Wizard"));
    setControl(w, "popSpellTypes", type);
    QStringList names;
    for (int r = 0; r < w->lstSpells->ListCount(); ++r)
        names << w->lstSpells->Cell(r, 1);
    QCOMPARE(names.join(','), rows);
    QCOMPARE(w->lstSpells->col, 1);
}

// Showing a domain checks its spells among the rows and names, word for word and one per line,
// the stored spells that no row carries: hidden by the filter, or no longer in the world.
void DeitiesDomainsTest::hiddenSpellWarning_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("all types, all shown") << "All Spell Types" << "Good" << "Bless,Cure Light Wounds" << QStringList();
    QTest::newRow("filter hides Bless") << "Druid" << "Good" << "Cure Light Wounds"
                                        << QStringList{kWarning + "Bless\r"};
    QTest::newRow("filter hides both, stored order")
        << "Wizard" << "Good" << "" << QStringList{kWarning + "Cure Light Wounds\rBless\r"};
    QTest::newRow("spell no longer exists")
        << "All Spell Types" << "Fire" << "Fireball" << QStringList{kWarning + "Gone\r"};
    QTest::newRow("hostile domain name") << "All Spell Types" << "O'Neil%_\\" << "Odd" << QStringList();
}

void DeitiesDomainsTest::hiddenSpellWarning()
{
    QFETCH(QString, type);
    QFETCH(QString, domain);
    QFETCH(QString, checked);
    QFETCH(QStringList, messages);
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    setControl(w, "popSpellTypes", type);
    run(w, "select:" + domain, dialogs, world);
    QCOMPARE(checkedRows(w->lstSpells), checked);
    QCOMPARE(dialogs.messages, messages);
    QCOMPARE(state(w), QString("sel=%1 upd=1 add=0 del=1 mod=0").arg(domain));

    // Changing the filter shows the domain again against the new list.
    dialogs.messages.clear();
    setControl(w, "popSpellTypes", type == "Wizard" ? "Cleric" : "Wizard");
    if (type == "Wizard")
        QCOMPARE(checkedRows(w->lstSpells), QString("Bless,Cure Light Wounds"));
    QCOMPARE(dialogs.messages.size(), type == "Wizard" ? 0 : 1);
}

// A store writes the checked rows, and keeps the domain's spells that the filter hides in the
// place the full list gives them; a spell that no longer exists is dropped, with or without a
// filter. The record list keeps the new name.
void DeitiesDomainsTest::domainStore_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("spells");

    QTest::newRow("unchanged") << "All Spell Types" << "Good" << "" << "Bless|Cure Light Wounds|";
    QTest::newRow("tick a spell") << "All Spell Types" << "Good" << "+Fireball" << "Bless|Cure Light Wounds|Fireball|";
    QTest::newRow("filter keeps hidden Bless") << "Druid" << "Good" << "" << "Bless|Cure Light Wounds|";
    QTest::newRow("filter, untick the shown one") << "Druid" << "Good" << "-Cure Light Wounds" << "Bless|";
    QTest::newRow("filter, tick a shown one")
        << "Wizard" << "Good" << "+Fireball" << "Bless|Cure Light Wounds|Fireball|";
    QTest::newRow("missing spell dropped") << "All Spell Types" << "Fire" << "" << "Fireball|";
    QTest::newRow("missing spell dropped with a filter") << "Wizard" << "Fire" << "" << "Fireball|";
}

void DeitiesDomainsTest::domainStore()
{
    QFETCH(QString, type);
    QFETCH(QString, domain);
    QFETCH(QString, steps);
    QFETCH(QString, spells);
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    setControl(w, "popSpellTypes", type);
    run(w, "select:" + domain, dialogs, world);
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts))
        check(w->lstSpells, step.mid(1), step.startsWith('+'));
    run(w, "set:fldName=" + domain + " 2;click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Spells from Domains where Name='" + q(domain) + " 2'"), spells);
    QCOMPARE(w->recordList()->Text(), domain + " 2");
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

// Ticking or unticking a spell marks the window, so that closing asks before the edit is lost.
void DeitiesDomainsTest::spellCheckSetsModifiedMark()
{
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    run(w, "select:Good", dialogs, world);
    check(w->lstSpells, "Fireball", true);
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    run(w, "answer:6;close", dialogs, world);
    QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to Good?"});
    QCOMPARE(world.value("select Spells from Domains where Name='Good'"), QString("Bless|Cure Light Wounds|Fireball|"));
}

// The deity's lists and its minimums in alphabetical ability order: 13,,,,,, is Charisma's 13.
void DeitiesDomainsTest::deityShownAndStored_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");

    QTest::newRow("unchanged minimums") << "" << "abilityMinimums" << "13,,,,,,";
    QTest::newRow("unchanged alignment") << "" << "alignment" << "Lawful Good";
    QTest::newRow("cleric only") << "set:clericOnly=1" << "clericOnlyCreate" << "1";
    QTest::newRow("alignment") << "set:popAlignment=Chaotic Evil" << "alignment" << "Chaotic Evil";
    QTest::newRow("name") << "set:fldName=Pelor's Sun" << "Name" << "Pelor's Sun";
}

void DeitiesDomainsTest::deityShownAndStored()
{
    QFETCH(QString, steps);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    World world(deityWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDeities>();
    QCOMPARE(listRows(w->lstAbilities), QString("Charisma,Constitution,Dexterity,Intelligence,Strength,Wisdom"));
    QCOMPARE(comboItems(w->popAlignment), QString("Chaotic Evil,Lawful Good,True Neutral"));
    run(w, "select:Pelor", dialogs, world);
    QCOMPARE(w->lstAbilities->Cell(0, 1), QString("13"));
    QCOMPARE(w->lstAbilities->Cell(4, 1), QString());
    QCOMPARE(checkedRows(w->lstAlignments), QString("Lawful Good,True Neutral"));
    QCOMPARE(checkedRows(w->lstRaces), QString("Half-Elf"));
    QCOMPARE(checkedRows(w->lstClasses), QString("Cleric"));
    QCOMPARE(checkedRows(w->lstDomains), QString("Sun"));
    QVERIFY(!w->clericOnly->isChecked());
    run(w, steps + ";click:butUpdate", dialogs, world);
    const QString name = w->fldName->text();
    QCOMPARE(world.value("select \"" + column + "\" from Deities where Name='" + q(name) + "'"), stored);
    QCOMPARE(world.value("select Races from Deities where Name='" + q(name) + "'"), QString("Half-Elf|"));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QVERIFY(dialogs.shown.isEmpty());
}

// A stored alignment the world no longer has is reported by the pop-up; names of races that no
// longer exist are simply not checked; nothing is written by showing.
void DeitiesDomainsTest::deityBadInput()
{
    World world(deityWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDeities>();
    run(w, "select:Ghost", dialogs, world);
    QCOMPARE(dialogs.messages, QStringList{"Could not find an entry for Gone Alignment in popAlignment"});
    QCOMPARE(checkedRows(w->lstRaces), QString());
    QVERIFY(w->clericOnly->isChecked());
    QCOMPARE(world.value("select Races from Deities where Name='Ghost'"), QString("Vanished|"));
}

// Another window changed a table: the deity's list of it is refilled with the new rows, and the
// deity on display keeps its checks, its minimums and its alignment, with nothing to save.
void DeitiesDomainsTest::refillKeepsChecks_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("change"); // the announcement
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("rows");

    QTest::newRow("races") << "INSERT INTO Races (Name) VALUES ('Orc');" << "races" << "lstRaces"
                           << "Elf,Half-Elf,Human,Minotaur,Orc";
    QTest::newRow("race deleted") << "DELETE FROM Races WHERE Name='Elf';" << "races" << "lstRaces"
                                  << "Half-Elf,Human,Minotaur";
    QTest::newRow("classes") << "INSERT INTO Classes (Name) VALUES ('Bard');" << "classes" << "lstClasses"
                             << "Bard,Cleric,Fighter";
    QTest::newRow("domains") << "INSERT INTO Domains (Name) VALUES ('Air');" << "domains" << "lstDomains"
                             << "Air,Good,Sun";
    QTest::newRow("alignments") << "INSERT INTO Alignments (Name) VALUES ('Neutral Good');" << "alignments"
                                << "lstAlignments" << "Chaotic Evil,Lawful Good,Neutral Good,True Neutral";
    QTest::newRow("abilities") << "INSERT INTO Abilities (Name, Position) VALUES ('Comeliness', 7);" << "abilities"
                               << "lstAbilities"
                               << "Charisma,Comeliness,Constitution,Dexterity,Intelligence,Strength,Wisdom";
}

void DeitiesDomainsTest::refillKeepsChecks()
{
    QFETCH(QString, sql);
    QFETCH(QString, change);
    QFETCH(QString, list);
    QFETCH(QString, rows);
    World world(deityWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDeities>();
    run(w, "select:Pelor;sql:" + sql, dialogs, world);
    WorldChanges &changes = WorldChanges::instance();
    const QHash<QString, ChangeSignal> announcements{{"races", &WorldChanges::racesChanged},
                                                     {"classes", &WorldChanges::classesChanged},
                                                     {"domains", &WorldChanges::domainsChanged},
                                                     {"alignments", &WorldChanges::alignmentsChanged},
                                                     {"abilities", &WorldChanges::abilitiesChanged}};
    (changes.*announcements.value(change))();
    auto *l = child<ListBox>(w, list);
    QStringList names;
    for (int r = 0; r < l->ListCount(); ++r)
        names << l->Cell(r, list == "lstAbilities" ? 0 : 1);
    QCOMPARE(names.join(','), rows);
    QCOMPARE(checkedRows(w->lstRaces), QString("Half-Elf"));
    QCOMPARE(checkedRows(w->lstClasses), QString("Cleric"));
    QCOMPARE(checkedRows(w->lstDomains), QString("Sun"));
    QCOMPARE(checkedRows(w->lstAlignments), QString("Lawful Good,True Neutral"));
    QCOMPARE(w->popAlignment->currentText(), QString("Lawful Good"));
    QCOMPARE(w->lstAbilities->Cell(0, 1), QString("13"));
    QCOMPARE(state(w), QString("sel=Pelor upd=1 add=0 del=1 mod=0"));
    // The deity stored now keeps what it had.
    run(w, "click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Races||Classes||Domains||abilityMinimums from Deities where Name='Pelor'"),
             QString("Half-Elf|Cleric|Sun|13,") + (change == "abilities" ? ",,,,,," : ",,,,,"));
    QVERIFY(dialogs.shown.isEmpty());
}

// A domain added in the Domains editor appears in the Deities editor's domain list at once.
void DeitiesDomainsTest::domainStoreReachesOtherWindows()
{
    World world(deityWorld() + domainWorld());
    ScriptedDialogs dialogs;
    auto *deities = world.open<winDeities>();
    auto *domains = world.open<winDomains>();
    run(deities, "select:Pelor", dialogs, world);
    int announced = 0;
    connect(&WorldChanges::instance(), &WorldChanges::domainsChanged, domains, [&] { ++announced; });
    run(domains, "deselect;set:fldName=War;click:butAdd", dialogs, world);
    QCOMPARE(announced, 1);
    QStringList names;
    for (int r = 0; r < deities->lstDomains->ListCount(); ++r)
        names << deities->lstDomains->Cell(r, 1);
    QVERIFY2(names.contains("War"), qPrintable(names.join(',')));
    QCOMPARE(checkedRows(deities->lstDomains), QString("Sun"));
}

// The Spells editor adds a spell or drops the spell type the filter is on: the domain on display
// keeps its checks, and the spells the filter hid come back checked, so a store keeps them.
void DeitiesDomainsTest::spellsChangedKeepsHiddenSpells()
{
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    setControl(w, "popSpellTypes", "Druid");
    run(w, "select:Good", dialogs, world);
    QCOMPARE(dialogs.messages.size(), 1);
    run(w, "sql:DELETE FROM SpellTypes WHERE Name='Druid'", dialogs, world);
    emit WorldChanges::instance().spellsChanged();
    QCOMPARE(w->popSpellTypes->currentText(), QString("All Spell Types"));
    QCOMPARE(checkedRows(w->lstSpells), QString("Bless,Cure Light Wounds"));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

void DeitiesDomainsTest::hiddenSpellFollowsTheSpellsEditor_data()
{
    QTest::addColumn<QString>("steps");   // in the Spells editor
    QTest::addColumn<bool>("edited");     // Cure Light Wounds unticked and left unsaved meanwhile
    QTest::addColumn<QString>("spells");  // the domain's spells after its Update

    const QString rename = "select:Bless;set:fldName=Blessing;click:butUpdate";
    QTest::newRow("renamed, domain edited") << rename << true << "Blessing|";
    QTest::newRow("renamed, domain unedited") << rename << false << "Blessing|Cure Light Wounds|";
    QTest::newRow("deleted and removed, domain edited") << "select:Bless;answer:6;click:butDelete" << true << "";
    QTest::newRow("deleted and left, domain edited") << "select:Bless;answer:7;click:butDelete" << true << "";
    QTest::newRow("shown spell renamed, domain edited")
        << "select:Cure Light Wounds;set:fldName=Cure;click:butUpdate" << true << "Bless|";
}

// With the filter hiding Bless from Good, the Spells editor renames or deletes Bless: the
// spells the filter hides follow, like the rows on show, whether or not the domain has unsaved
// edits, so that its Update keeps a renamed spell.
void DeitiesDomainsTest::hiddenSpellFollowsTheSpellsEditor()
{
    QFETCH(QString, steps);
    QFETCH(bool, edited);
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    auto *spells = world.open<winSpells>();
    setControl(w, "popSpellTypes", "Druid");
    run(w, "select:Good", dialogs, world);
    QCOMPARE(dialogs.messages, QStringList{kWarning + "Bless\r"});
    if (edited)
        check(w->lstSpells, "Cure Light Wounds", false);
    QCOMPARE(CarbonDeclares::GetWindowModified(w), edited);
    run(spells, steps, dialogs, world);
    QCOMPARE(CarbonDeclares::GetWindowModified(w), edited);
    run(w, "click:butUpdate", dialogs, world);
    QTEST(world.value("select Spells from Domains where Name='Good'"), "spells");
    QVERIFY(dialogs.unexpected.isEmpty());
}

// Spell types added and deleted in the Spells editor join and leave the "Show" pop-up at once; a
// filter on a deleted type shows every spell, the domain keeping its checks.
void DeitiesDomainsTest::filterFollowsSpellTypes()
{
    World world(domainWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winDomains>();
    auto *spells = world.open<winSpells>();
    setControl(w, "popSpellTypes", "Druid");
    run(w, "select:Good", dialogs, world);
    spells->fldSpellType->setText("Bard");
    dialogs.answer(platform::kYes);
    spells->butAddSpellType->click();
    QCOMPARE(comboItems(w->popSpellTypes), QString("All Spell Types,100%_Arcane,Bard,Cleric,Druid,Wizard"));
    QCOMPARE(w->popSpellTypes->currentText(), QString("Druid"));

    // Druid is named by Cure Light Wounds: left there.
    for (int r = 0; r < spells->lstSpellTypes->ListCount(); ++r) {
        if (spells->lstSpellTypes->Cell(r, 0) == "Druid")
            spells->lstSpellTypes->setListIndex(r);
    }
    QCOMPARE(spells->lstSpellTypes->Cell(spells->lstSpellTypes->ListIndex(), 0), QString("Druid"));
    dialogs.answer(platform::kNo);
    spells->butDeleteSpellType->click();
    QCOMPARE(comboItems(w->popSpellTypes), QString("All Spell Types,100%_Arcane,Bard,Cleric,Wizard"));
    QCOMPARE(w->popSpellTypes->currentText(), QString("All Spell Types"));
    QCOMPARE(checkedRows(w->lstSpells), QString("Bless,Cure Light Wounds"));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QVERIFY(dialogs.unexpected.isEmpty());
}

QTEST_MAIN(DeitiesDomainsTest)
#include "tst_deities_domains.moc"
