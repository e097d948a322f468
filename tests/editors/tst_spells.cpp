// The Spells and Languages editors: the spell-type and level list stored and shown (level 0
// included), schools and domains, adding and deleting spell types and schools with the names
// refused that the stored lists cannot carry, the formula help, and the race and class lists
// of the Languages editor.

#include "EditorTest.h"

#include "platform/Windows.h"
#include "tags/winFormulaHelp.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/editors/WorldChanges.h"
#include "ui/editors/winLanguages.h"
#include "ui/editors/winRaces.h"
#include "ui/editors/winSpells.h"

#include <QLabel>
#include <QToolButton>

using namespace editortest;
using testsupport::ScriptedDialogs;

namespace {

QString spell(const QString &name, const QString &types, const QString &schools = QString(),
              const QString &domains = QString())
{
    return QStringLiteral("INSERT INTO Spells (Name, Range, Damage, Duration, Types, Schools, Domains, dateAdded, "
                          "CreatedBy) VALUES ('%1', 'Touch', '1d6', '[LEV] rounds', '%2', '%3', '%4', '2004-03-05', "
                          "'Maker');")
        .arg(q(name), q(types), q(schools), q(domains));
}

QString named(const QString &table, const QStringList &names)
{
    QString sql;
    for (const QString &n : names)
        sql += QStringLiteral("INSERT INTO %1 (Name) VALUES ('%2');").arg(table, q(n));
    return sql;
}

// Spell types Cleric, Sorcerer, Wizard; four schools; three domains; three spells; the races
// and classes a language may name; two languages.
QString spellWorld()
{
    return named("SpellTypes", {"Wizard", "Cleric", "Sorcerer"})
           + named("Schools", {"Evocation", "Abjuration", "Necromancy", "Divination"})
           + named("Domains", {"Fire", "Death", "Magic"}) + named("Races", {"Elf", "Half-Elf", "Dwarf"})
           + named("Classes", {"Wizard", "Cleric", "Fighter"})
           + spell("Fire Bolt", "Sorcerer:3|Wizard:3|", "Evocation|", "Fire|")
           + spell("Light", "Cleric:0|Wizard:0|", "Evocation|")
           + spell("Slay Living", "Cleric:5|", "Necromancy|", "Death|")
           + "INSERT INTO Languages (Name, Races, Classes) VALUES ('Elven', 'Elf|Half-Elf|', 'Wizard|');"
             "INSERT INTO Languages (Name, Races, Classes) VALUES ('Sylvan', 'Half-Elf|', '');";
}

// "Cleric=1,Sorcerer=,Wizard=3": every row of the spell-type list with its level cell.
QString levels(winSpells *w)
{
    QStringList rows;
    for (int r = 0; r < w->lstSpellTypes->ListCount(); ++r)
        rows << w->lstSpellTypes->Cell(r, 0) + "=" + w->lstSpellTypes->Cell(r, 1);
    return rows.join(',');
}

// Types a level into the row of a spell type, as the user edits the cell.
void typeLevel(winSpells *w, const QString &type, const QString &level)
{
    for (int r = 0; r < w->lstSpellTypes->ListCount(); ++r) {
        if (w->lstSpellTypes->Cell(r, 0) == type) {
            w->lstSpellTypes->item(r, 1)->setText(level);
            return;
        }
    }
    QFAIL(qPrintable("no spell type " + type));
}

// The names in column 1 of a check-box list.
QString names(ListBox *list, int column = 1)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, column);
    return out.join(',');
}

void selectRow(ListBox *list, int column, const QString &name)
{
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->Cell(r, column) == name) {
            list->setListIndex(r);
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

} // namespace

class SpellsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { World::closeAll(); }

    void opened();
    void typesStoredAndShown_data();
    void typesStoredAndShown();
    void storedTypesRead_data();
    void storedTypesRead();
    void schoolsAndDomainsStored();
    void spellAdded_data();
    void spellAdded();
    void namesAdded_data();
    void namesAdded();
    void refusedNames_data();
    void refusedNames();
    void namesDeleted_data();
    void namesDeleted();
    void formulaHelp();
    void refillKeepsChecks_data();
    void refillKeepsChecks();
    void changesAnnounced_data();
    void changesAnnounced();
    void racesLanguageComboRefreshed();
    void languagesShownAndStored_data();
    void languagesShownAndStored();
};

// Opening fills every list in name order; nothing is selected and the mark is clear.
void SpellsTest::opened()
{
    World world(spellWorld());
    auto *w = world.open<winSpells>();
    QCOMPARE(listRows(w->lstSpells), QString("Fire Bolt,Light,Slay Living"));
    QCOMPARE(levels(w), QString("Cleric=,Sorcerer=,Wizard="));
    QCOMPARE(names(w->lstSchools), QString("Abjuration,Divination,Evocation,Necromancy"));
    QCOMPARE(names(w->lstDomains), QString("Death,Fire,Magic"));
    QCOMPARE(w->lstSpellTypes->horizontalHeaderItem(0)->text(), QString("Spell Type"));
    QCOMPARE(w->lstSpellTypes->horizontalHeaderItem(1)->text(), QString("Lvl"));
    QCOMPARE(state(w), QString("sel= upd=0 add=0 del=0 mod=0"));
    QVERIFY(!w->butAddSpellType->isEnabled());
    QVERIFY(!w->butDeleteSpellType->isEnabled());
    QVERIFY(!w->butAddSchool->isEnabled());
    QVERIFY(!w->butDeleteSchool->isEnabled());
}

void SpellsTest::typesStoredAndShown_data()
{
    QTest::addColumn<QString>("typed");  // levels typed into the rows, "Type=level,..."
    QTest::addColumn<QString>("stored"); // Types afterwards
    QTest::addColumn<QString>("shown");  // the rows when the spell is shown again

    QTest::newRow("levels in two rows") << "Cleric=1,Sorcerer=,Wizard=3" << "Cleric:1|Wizard:3|"
                                        << "Cleric=1,Sorcerer=,Wizard=3";
    QTest::newRow("a cantrip") << "Cleric=0,Sorcerer=,Wizard=" << "Cleric:0|" << "Cleric=0,Sorcerer=,Wizard=";
    QTest::newRow("cantrip and level") << "Cleric=,Sorcerer=0,Wizard=1" << "Sorcerer:0|Wizard:1|"
                                       << "Cleric=,Sorcerer=0,Wizard=1";
    QTest::newRow("a word drops the row") << "Cleric=high,Sorcerer=,Wizard=2" << "Wizard:2|"
                                          << "Cleric=,Sorcerer=,Wizard=2";
    QTest::newRow("blanks around a level") << "Cleric= 4 ,Sorcerer=,Wizard=" << "Cleric:4|"
                                           << "Cleric=4,Sorcerer=,Wizard=";
    QTest::newRow("no levels") << "Cleric=,Sorcerer=,Wizard=" << "" << "Cleric=,Sorcerer=,Wizard=";
}

// Levels typed into the rows are stored as the type and level list in row order, and the spell
// shown again puts each level back into its row.
void SpellsTest::typesStoredAndShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    run(w, "select:Fire Bolt", dialogs, world);
    QCOMPARE(levels(w), QString("Cleric=,Sorcerer=3,Wizard=3"));
    for (const QString &row : typed.split(','))
        typeLevel(w, row.section('=', 0, 0), row.section('=', 1));
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    run(w, "click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Types from Spells where Name='Fire Bolt'"), stored);
    run(w, "select:Light;select:Fire Bolt", dialogs, world);
    QCOMPARE(levels(w), shown);
    QCOMPARE(state(w), QString("sel=Fire Bolt upd=1 add=0 del=1 mod=0"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void SpellsTest::storedTypesRead_data()
{
    QTest::addColumn<QString>("types");  // the stored text
    QTest::addColumn<QString>("shown");  // the rows when shown
    QTest::addColumn<QString>("stored"); // Types after an Update without edits

    QTest::newRow("level 0") << "Cleric:0|Wizard:0|" << "Cleric=0,Sorcerer=,Wizard=0" << "Cleric:0|Wizard:0|";
    QTest::newRow("letter case") << "WIZARD:2|cleric:1|" << "Cleric=1,Sorcerer=,Wizard=2" << "Cleric:1|Wizard:2|";
    QTest::newRow("missing levels") << "Cleric:|Wizard|Sorcerer:2|" << "Cleric=,Sorcerer=2,Wizard="
                                    << "Sorcerer:2|";
    QTest::newRow("unknown type") << "Druid:1|Wizard:2|" << "Cleric=,Sorcerer=,Wizard=2" << "Wizard:2|";
    QTest::newRow("extra bars") << "|Cleric:1||Wizard:2|||" << "Cleric=1,Sorcerer=,Wizard=2"
                                << "Cleric:1|Wizard:2|";
    QTest::newRow("extra colons") << "Cleric:1:9|Wizard::3|" << "Cleric=1,Sorcerer=,Wizard=" << "Cleric:1|";
    QTest::newRow("type twice") << "Wizard:1|Wizard:4|" << "Cleric=,Sorcerer=,Wizard=4" << "Wizard:4|";
    QTest::newRow("garbage") << "::|:|%_'" << "Cleric=,Sorcerer=,Wizard=" << "";
}

// Whatever a spell's stored list holds, showing it fills the rows it names and storing it
// writes a well-formed list.
void SpellsTest::storedTypesRead()
{
    QFETCH(QString, types);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    World world(spellWorld() + spell("Odd", types));
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    run(w, "select:Odd", dialogs, world);
    QCOMPARE(levels(w), shown);
    run(w, "click:butUpdate", dialogs, world);
    QCOMPARE(world.value("select Types from Spells where Name='Odd'"), stored);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

// The schools and domains of a spell are bar lists of the checked rows; a name no row carries
// is not shown and goes at the next store.
void SpellsTest::schoolsAndDomainsStored()
{
    World world(spellWorld() + spell("Wide", "Wizard:1|", "Evocation|Illusion|", "Fire|Magic|Gone|"));
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    run(w, "select:Wide", dialogs, world);
    QCOMPARE(checkedRows(w->lstSchools), QString("Evocation"));
    QCOMPARE(checkedRows(w->lstDomains), QString("Fire,Magic"));
    w->lstSchools->item(0, 0)->setCheckState(Qt::Checked); // Abjuration
    w->lstDomains->item(1, 0)->setCheckState(Qt::Unchecked); // Fire
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    run(w, "set:fldRange=[100+(LEV*10)] ft.;set:fldDamage=[LEV*1]d6 (max 20d6);set:fldDuration=1 round", dialogs,
        world);
    run(w, "click:butUpdate", dialogs, world);
    QCOMPARE(world.values("select Range || ';' || Damage || ';' || Duration || ';' || Schools || ';' || Domains "
                          "from Spells where Name='Wide'"),
             QString("[100+(LEV*10)] ft.;[LEV*1]d6 (max 20d6);1 round;Abjuration|Evocation|;Magic|"));
    QVERIFY(dialogs.shown.isEmpty());
}

void SpellsTest::spellAdded_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << "O'Hara's \"Bolt\"";
    QTest::newRow("wildcards") << "100% _Bolt_";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ærøskøbing Glow");
}

// A spell added under a name with quotes, wildcards or other letters keeps it, with its
// cantrip levels, schools and domains, and is listed and shown again.
void SpellsTest::spellAdded()
{
    QFETCH(QString, name);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    w->fldName->setText(name);
    typeLevel(w, "Cleric", "0");
    typeLevel(w, "Wizard", "2");
    w->lstSchools->item(1, 0)->setCheckState(Qt::Checked); // Divination
    w->lstDomains->item(2, 0)->setCheckState(Qt::Checked); // Magic
    run(w, "click:butAdd", dialogs, world);
    QCOMPARE(world.values("select Types || Schools || Domains || CreatedBy from Spells where Name='" + q(name) + "'"),
             QString("Cleric:0|Wizard:2|Divination|Magic|Tester"));
    QCOMPARE(w->lstSpells->Text(), name);
    QCOMPARE(levels(w), QString("Cleric=0,Sorcerer=,Wizard=2"));
    QCOMPARE(state(w), "sel=" + name + " upd=1 add=0 del=1 mod=0");
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void SpellsTest::namesAdded_data()
{
    QTest::addColumn<QString>("kind"); // "type" or "school"
    QTest::addColumn<QString>("name");

    QTest::newRow("spell type") << "type" << "Bard";
    QTest::newRow("spell type, quote and wildcards") << "type" << "Wu'jen 100%_";
    QTest::newRow("spell type, non-ASCII") << "type" << QString::fromUtf8("Ärcane");
    QTest::newRow("school") << "school" << "Illusion";
    QTest::newRow("school, quote and wildcards") << "school" << "O'Neil's 50%_Art";
    QTest::newRow("school, colon allowed") << "school" << "Lore: High";
}

// Adding asks first, then appends the name as the last row and writes it into the table; the
// shown spell and its mark are left alone. A No adds nothing.
void SpellsTest::namesAdded()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    run(w, "select:Fire Bolt", dialogs, world);
    const bool type = kind == "type";
    QLineEdit *field = type ? w->fldSpellType : w->fldSchool;
    QPushButton *add = type ? w->butAddSpellType : w->butAddSchool;
    ListBox *list = type ? static_cast<ListBox *>(w->lstSpellTypes) : w->lstSchools;
    const int column = type ? 0 : 1;
    const QString table = type ? "SpellTypes" : "Schools";
    const QString question =
        type ? "This will add a spell type to your list of spell types.  Is this what you want to do?"
             : "This will add a school to your list of schools.  Is this what you want to do?";
    const QString before = names(list, column);

    field->setText(name);
    QVERIFY(add->isEnabled());
    dialogs.answer(platform::kNo);
    add->click();
    QCOMPARE(dialogs.questions, QStringList{question});
    QCOMPARE(names(list, column), before);
    QCOMPARE(field->text(), name);

    dialogs.answer(platform::kYes);
    add->click();
    QCOMPARE(names(list, column), before + "," + name);
    QCOMPARE(field->text(), QString());
    QVERIFY(!add->isEnabled());
    QCOMPARE(world.value("select count(*) from " + table + " where Name='" + q(name) + "'"), QString("1"));
    QCOMPARE(state(w), QString("sel=Fire Bolt upd=1 add=0 del=1 mod=0"));
    QVERIFY(dialogs.messages.isEmpty());

    // The new type takes a level and is stored with the spell.
    if (type) {
        typeLevel(w, name, "0");
        run(w, "click:butUpdate", dialogs, world);
        QCOMPARE(world.value("select Types from Spells where Name='Fire Bolt'"), "Sorcerer:3|Wizard:3|" + name + ":0|");
    }
}

void SpellsTest::refusedNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QString typeChars = "The spell type %1 cannot be added: its name may not contain the characters : and |.";
    const QString schoolChars = "The school %1 cannot be added: its name may not contain the character |.";
    QTest::newRow("type with colon") << "type" << "Arcane:Old" << typeChars.arg("Arcane:Old");
    QTest::newRow("type with bar") << "type" << "Arcane|Old" << typeChars.arg("Arcane|Old");
    QTest::newRow("school with bar") << "school" << "Fire|Ice" << schoolChars.arg("Fire|Ice");
    QTest::newRow("type exists") << "type" << "Wizard" << "There is already a spell type called Wizard.";
    QTest::newRow("type exists, other case") << "type" << "cLERIC" << "There is already a spell type called Cleric.";
    QTest::newRow("school exists, other case") << "school" << "EVOCATION"
                                               << "There is already a school called Evocation.";
    QTest::newRow("type exists, with blanks around") << "type" << " Wizard  "
                                                     << "There is already a spell type called Wizard.";
    QTest::newRow("school exists, with a blank after") << "school" << "evocation "
                                                       << "There is already a school called Evocation.";
}

// Names the stored lists cannot carry and names already listed (letter case ignored) are
// refused with a message, before any question; nothing is written and the field keeps the text.
void SpellsTest::refusedNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, message);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    const bool type = kind == "type";
    QLineEdit *field = type ? w->fldSpellType : w->fldSchool;
    ListBox *list = type ? static_cast<ListBox *>(w->lstSpellTypes) : w->lstSchools;
    const QString table = type ? "SpellTypes" : "Schools";
    const QString before = names(list, type ? 0 : 1);
    const QString rows = world.value("select count(*) from " + table);

    field->setText(name);
    (type ? w->butAddSpellType : w->butAddSchool)->click();
    QCOMPARE(dialogs.messages, QStringList{message});
    QVERIFY(dialogs.questions.isEmpty());
    QCOMPARE(names(list, type ? 0 : 1), before);
    QCOMPARE(world.value("select count(*) from " + table), rows);
    QCOMPARE(field->text(), name);
}

void SpellsTest::namesDeleted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("extra");    // more names in the table
    QTest::addColumn<QString>("name");     // the row deleted
    QTest::addColumn<QString>("question"); // "" for the plain question
    QTest::addColumn<int>("answer");       // to the question, after a first one is cancelled
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<QString>("stored");   // Schools || Types of the spell shown afterwards

    const int leave = platform::kNo, remove = platform::kYes;
    QTest::newRow("spell type, left in the spells") << "type" << "" << "Sorcerer" << "Sorcerer is named by Fire Bolt."
                                                    << leave << "Cleric,Wizard" << "Necromancy|Cleric:5|";
    QTest::newRow("spell type, removed from the spells")
        << "type" << "" << "Cleric" << "Cleric is named by Light and Slay Living." << remove << "Sorcerer,Wizard"
        << "Necromancy|";
    QTest::newRow("school") << "school" << "" << "Necromancy" << "Necromancy is named by Slay Living." << leave
                            << "Abjuration,Divination,Evocation" << "Necromancy|Cleric:5|";
    QTest::newRow("school removed") << "school" << "" << "Necromancy" << "Necromancy is named by Slay Living." << remove
                                    << "Abjuration,Divination,Evocation" << "Cleric:5|";
    QTest::newRow("school listed twice") << "school" << "Necromancy" << "Necromancy"
                                         << "Necromancy is named by Slay Living." << leave
                                         << "Abjuration,Divination,Evocation" << "Necromancy|Cleric:5|";
    QTest::newRow("school with quote, named by nothing")
        << "school" << "O'Neil's" << "O'Neil's" << "" << int(platform::kYes)
        << "Abjuration,Divination,Evocation,Necromancy" << "Necromancy|Cleric:5|";
}

// Deleting asks first, then removes the name from its table and every row the table no longer
// holds. A name that spells hold is counted in the question, and the spells keep it or lose it
// as the answer says; the spell on display shows what is stored.
void SpellsTest::namesDeleted()
{
    QFETCH(QString, kind);
    QFETCH(QString, extra);
    QFETCH(QString, name);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(QString, rowsAfter);
    QFETCH(QString, stored);

    const bool type = kind == "type";
    const QString table = type ? "SpellTypes" : "Schools";
    World world(spellWorld() + (extra.isEmpty() ? QString() : named(table, {extra})));
    ScriptedDialogs dialogs;
    auto *w = world.open<winSpells>();
    run(w, "select:Slay Living", dialogs, world);
    ListBox *list = type ? static_cast<ListBox *>(w->lstSpellTypes) : w->lstSchools;
    QPushButton *del = type ? w->butDeleteSpellType : w->butDeleteSchool;
    const int column = type ? 0 : 1;

    QVERIFY(!del->isEnabled());
    selectRow(list, column, name);
    QVERIFY(del->isEnabled());
    dialogs.answer(platform::kCancel);
    del->click();
    if (question.isEmpty())
        question = "This will remove " + name + " from the list, not just from this spell. Do you wish to do this?";
    QCOMPARE(dialogs.questions, QStringList{question});
    QVERIFY(names(list, column).contains(name));

    dialogs.answer(answer);
    del->click();
    QCOMPARE(names(list, column), rowsAfter);
    QCOMPARE(world.value("select count(*) from " + table + " where Name='" + q(name) + "'"), QString("0"));
    QTEST(world.value("select Schools || Types from Spells where Name='Slay Living'"), "stored");
    QCOMPARE(state(w), QString("sel=Slay Living upd=1 add=0 del=1 mod=0"));
    QVERIFY(dialogs.messages.isEmpty());
}

// The help icon opens the single formula help window.
void SpellsTest::formulaHelp()
{
    World world(spellWorld());
    auto *w = world.open<winSpells>();
    QTest::mouseClick(w->cvsHelp, Qt::LeftButton);
    auto *help = platform::WindowRegistry::find<winFormulaHelp>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->StaticText1->text().startsWith("You can include formulas in the Damage, Duration, and Range"));
    QTest::mouseClick(w->cvsHelp, Qt::LeftButton);
    QCOMPARE(platform::WindowRegistry::find<winFormulaHelp>(), help);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

void SpellsTest::refillKeepsChecks_data()
{
    QTest::addColumn<QString>("window");  // "Spells" or "Languages"
    QTest::addColumn<QString>("record");  // the record shown
    QTest::addColumn<QString>("list");    // the check-box list refilled
    QTest::addColumn<QString>("check");   // a row the user checks before the refill
    QTest::addColumn<QString>("change");  // what another window writes, then announces
    QTest::addColumn<QString>("rows");    // the rows after the refill
    QTest::addColumn<QString>("checked"); // the checked rows after the refill
    QTest::addColumn<QString>("stored");  // the column after Update

    QTest::newRow("Spells: domain added") << "Spells" << "Fire Bolt" << "lstDomains" << "Magic"
                                          << "INSERT INTO Domains (Name) VALUES ('Air')" << "Air,Death,Fire,Magic"
                                          << "Fire,Magic" << "Fire|Magic|";
    QTest::newRow("Spells: checked domain deleted") << "Spells" << "Fire Bolt" << "lstDomains" << ""
                                                    << "DELETE FROM Domains WHERE Name='Fire'" << "Death,Magic" << ""
                                                    << "";
    QTest::newRow("Spells: domain renamed") << "Spells" << "Slay Living" << "lstDomains" << "Fire"
                                            << "UPDATE Domains SET Name='Doom' WHERE Name='Death'"
                                            << "Doom,Fire,Magic" << "Fire" << "Fire|";
    QTest::newRow("Languages: race added") << "Languages" << "Elven" << "lstRaces" << "Dwarf"
                                           << "INSERT INTO Races (Name) VALUES ('Gnome')"
                                           << "Dwarf,Elf,Gnome,Half-Elf" << "Dwarf,Elf,Half-Elf"
                                           << "Dwarf|Elf|Half-Elf|";
    QTest::newRow("Languages: class added") << "Languages" << "Elven" << "lstClasses" << "Cleric"
                                            << "INSERT INTO Classes (Name) VALUES ('Bard')"
                                            << "Bard,Cleric,Fighter,Wizard" << "Cleric,Wizard" << "Cleric|Wizard|";
    QTest::newRow("Languages: hostile race name") << "Languages" << "Sylvan" << "lstRaces" << ""
                                                  << "INSERT INTO Races (Name) VALUES ('O''Neil 100%_')"
                                                  << "Dwarf,Elf,Half-Elf,O'Neil 100%_" << "Half-Elf" << "Half-Elf|";
}

// A list rebuilt when another window announces a change keeps the checks of the record on
// display (the user's unsaved ones included), marks nothing, and a store writes them.
void SpellsTest::refillKeepsChecks()
{
    QFETCH(QString, window);
    QFETCH(QString, record);
    QFETCH(QString, list);
    QFETCH(QString, check);
    QFETCH(QString, change);
    QFETCH(QString, rows);
    QFETCH(QString, checked);
    QFETCH(QString, stored);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    RecordEditor *w = window == "Spells" ? static_cast<RecordEditor *>(world.open<winSpells>())
                                         : world.open<winLanguages>();
    auto *l = child<ListBox>(w, list);
    QVERIFY(l);
    run(w, "select:" + record, dialogs, world);
    if (!check.isEmpty()) {
        for (int r = 0; r < l->ListCount(); ++r) {
            if (l->Cell(r, 1) == check)
                l->item(r, 0)->setCheckState(Qt::Checked);
        }
    }
    const bool marked = CarbonDeclares::GetWindowModified(w);
    QVERIFY(world.db().SQLExecute(change));
    auto &changes = WorldChanges::instance();
    if (list == "lstDomains")
        Q_EMIT changes.domainsChanged();
    else if (list == "lstRaces")
        Q_EMIT changes.racesChanged();
    else
        Q_EMIT changes.classesChanged();
    QCOMPARE(names(l), rows);
    QCOMPARE(checkedRows(l), checked);
    QCOMPARE(CarbonDeclares::GetWindowModified(w), marked);
    QCOMPARE(w->recordList()->Text(), record);

    run(w, "click:butUpdate", dialogs, world);
    const QString column = list == "lstDomains" ? "Domains" : list.mid(3);
    QCOMPARE(world.value("select " + column + " from " + window + " where Name='" + record + "'"), stored);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void SpellsTest::changesAnnounced_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("announced"); // the signals emitted, in order

    QTest::newRow("spell stored") << "Spells" << "select:Light;set:fldRange=Close;click:butUpdate" << "spells";
    QTest::newRow("spell added") << "Spells" << "set:fldName=Glow;click:butAdd" << "spells";
    QTest::newRow("spell deleted") << "Spells" << "select:Light;answer:6;click:butDelete" << "spells";
    QTest::newRow("spell type added") << "Spells" << "set:fldSpellType=Bard;answer:6;click:butAddSpellType"
                                      << "spellTypes";
    QTest::newRow("spell type refused") << "Spells" << "set:fldSpellType=wizard;click:butAddSpellType" << "";
    QTest::newRow("school added") << "Spells" << "set:fldSchool=Illusion;answer:6;click:butAddSchool" << "schools";
    QTest::newRow("school add answered No") << "Spells" << "set:fldSchool=Illusion;answer:7;click:butAddSchool"
                                            << "";
    QTest::newRow("language stored") << "Languages" << "select:Elven;set:fldName=Elvish;click:butUpdate"
                                     << "languages";
}

// Stores, adds and deletes tell the other windows through the typed announcements; a refused
// or declined change tells nothing.
void SpellsTest::changesAnnounced()
{
    QFETCH(QString, window);
    QFETCH(QString, steps);
    QFETCH(QString, announced);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    RecordEditor *w = window == "Spells" ? static_cast<RecordEditor *>(world.open<winSpells>())
                                         : world.open<winLanguages>();
    QStringList heard;
    auto &changes = WorldChanges::instance();
    QObject listener;
    QObject::connect(&changes, &WorldChanges::spellsChanged, &listener, [&] { heard << "spells"; });
    QObject::connect(&changes, &WorldChanges::spellTypesChanged, &listener, [&] { heard << "spellTypes"; });
    QObject::connect(&changes, &WorldChanges::schoolsChanged, &listener, [&] { heard << "schools"; });
    QObject::connect(&changes, &WorldChanges::languagesChanged, &listener, [&] { heard << "languages"; });
    run(w, steps, dialogs, world);
    QCOMPARE(heard.join(','), announced);
}

// A language added or renamed in the Languages editor shows at once in the open Races editor's
// automatic-language combo box.
void SpellsTest::racesLanguageComboRefreshed()
{
    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *races = world.open<winRaces>();
    auto *w = world.open<winLanguages>();
    QCOMPARE(comboItems(races->automaticLanguage), QString("Elven,Sylvan"));
    run(w, "set:fldName=Giantish;click:butAdd", dialogs, world);
    QCOMPARE(comboItems(races->automaticLanguage), QString("Elven,Giantish,Sylvan"));
    run(w, "select:Elven;set:fldName=Elvish;click:butUpdate", dialogs, world);
    QCOMPARE(comboItems(races->automaticLanguage), QString("Elvish,Giantish,Sylvan"));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join('\n')));
}

void SpellsTest::languagesShownAndStored_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("races");   // checked when shown
    QTest::addColumn<QString>("classes");

    QTest::newRow("Elven") << "Elven" << "Elf,Half-Elf" << "Wizard";
    QTest::newRow("Sylvan: Half-Elf does not check Elf") << "Sylvan" << "Half-Elf" << "";
}

// A language shows its races and classes checked by the bar list rule; a check changed marks
// the window and is stored as a bar list in list order.
void SpellsTest::languagesShownAndStored()
{
    QFETCH(QString, language);
    QFETCH(QString, races);
    QFETCH(QString, classes);

    World world(spellWorld());
    ScriptedDialogs dialogs;
    auto *w = world.open<winLanguages>();
    QCOMPARE(listRows(w->lstLanguages), QString("Elven,Sylvan"));
    QCOMPARE(names(w->lstRaces), QString("Dwarf,Elf,Half-Elf"));
    QCOMPARE(names(w->lstClasses), QString("Cleric,Fighter,Wizard"));
    run(w, "select:" + language, dialogs, world);
    QCOMPARE(checkedRows(w->lstRaces), races);
    QCOMPARE(checkedRows(w->lstClasses), classes);
    QCOMPARE(state(w), "sel=" + language + " upd=1 add=0 del=1 mod=0");

    w->lstRaces->item(0, 0)->setCheckState(Qt::Checked);   // Dwarf
    w->lstClasses->item(1, 0)->setCheckState(Qt::Checked); // Fighter
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    run(w, "click:butUpdate", dialogs, world);
    QStringList storedRaces = QStringList{"Dwarf"} + races.split(',', Qt::SkipEmptyParts);
    QStringList storedClasses = classes.split(',', Qt::SkipEmptyParts);
    storedClasses.prepend("Fighter");
    storedClasses.sort();
    QCOMPARE(world.value("select Races from Languages where Name='" + language + "'"), Globals::barList(storedRaces));
    QCOMPARE(world.value("select Classes from Languages where Name='" + language + "'"),
             Globals::barList(storedClasses));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

QTEST_MAIN(SpellsTest)
#include "tst_spells.moc"
