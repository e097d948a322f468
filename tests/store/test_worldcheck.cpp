// The world check, the search across the world and the command-line check, on small fixture
// worlds with planted faults.

#include "WorldFixture.h"
#include "platform/Database.h"
#include "store/NearNames.h"
#include "store/WorldCheck.h"
#include "store/WorldReferences.h"
#include "store/WorldSearch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

using testsupport::FixtureWorld;

// This lets WorldProblem::Kind serve as a QTest column type and as a QFETCH target in
// plantedFault.
Q_DECLARE_METATYPE(WorldProblem::Kind)

namespace {

// An empty vector gives the empty string, which the clean-world tests compare against. On failure,
// the full report shows in the mismatch.
QString describe(const QVector<WorldProblem> &problems)
{
    QStringList lines;
    for (const WorldProblem &p : problems)
        lines << WorldCheck::ReportLine(p);
    return lines.join('\n');
}

// The problems of the clean fixture world after the SQL text has run.
QVector<WorldProblem> checkWith(const QString &sql)
{
    // Each fault is planted by running sql after the clean world's script, so any problem comes
    // from that sql alone. A fixture or connect failure returns no problems, which plantedFault
    // then reports as "no problem found".
    FixtureWorld world(worldfixture::cleanWorld() + sql);
    if (!world.isValid()) {
        // The fixture's error is printed here because the empty result cannot carry it.
        qWarning() << world.error();
        return {};
    }
    platform::Database db;
    if (!db.Connect(world.file()))
        return {};
    return WorldCheck::Run(&db);
}

QString binary()
{
    // The command-line tests run the installed program as a separate process, from a folder fixed
    // when the tests are built.
    return QStringLiteral(WENDREL_INSTALL_DIR "/wendrel-d20");
}

} // namespace

class TestWorldCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanWorldHasNoProblems();
    void sampleWorldsAreClean_data();
    void sampleWorldsAreClean();
    void plantedFault_data();
    void plantedFault();
    void likelyTypos_data();
    void likelyTypos();
    void scriptErrorPosition_data();
    void scriptErrorPosition();
    void thousandsOfDanglingNames();
    void megabyteScript();
    void search_data();
    void search();
    void commandLine_data();
    void commandLine();
    void helpListsEveryMode_data();
    void helpListsEveryMode();
    void commandLineOnReadOnlyWorld();
    void commandLineWhileAnEditorHoldsTheWorld();
};

void TestWorldCheck::cleanWorldHasNoProblems()
{
    FixtureWorld world(worldfixture::cleanWorld());
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    QCOMPARE(describe(WorldCheck::Run(&db)), QString());
}

void TestWorldCheck::sampleWorldsAreClean_data()
{
    QTest::addColumn<QString>("world");
    QTest::newRow("VeDoriz") << "VeDoriz";
    QTest::newRow("Northreach") << "Northreach";
}

// Each sample world is built from its SQL file in the source tree. The run must report nothing at
// all, since describe turns warnings into lines too.
void TestWorldCheck::sampleWorldsAreClean()
{
    QFETCH(QString, world);
    QFile sql(QStringLiteral(WENDREL_SOURCE_DIR "/data/worlds/") + world + ".sql");
    QVERIFY(sql.open(QIODevice::ReadOnly));
    FixtureWorld fixture(QString::fromUtf8(sql.readAll()));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    platform::Database db;
    QVERIFY(db.Connect(fixture.file()));
    QCOMPARE(describe(WorldCheck::Run(&db)), QString());
}

// Each row holds the SQL that plants one fault, the table, record and column where it must be
// reported, its kind, and a fragment of the description. The fragment is checked with contains, so
// a prefix or any middle part is enough.
void TestWorldCheck::plantedFault_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("column");
    QTest::addColumn<WorldProblem::Kind>("kind");
    QTest::addColumn<QString>("description");

    // A value planted in one column of one record, and the start of what the check says.
    struct Planted
    {
        // Both value and record are pasted between single quotes as they stand, so neither may
        // hold a quote.
        const char *table, *record, *column, *value, *described;
    };
    // Tags are the prefix plus table.column, such as "length Races.abilityMinimums", which keeps
    // them unique when one column appears under several kinds. The column goes in double quotes so
    // that a name that is also an SQL keyword still works.
    auto addRows = [](const char *prefix, WorldProblem::Kind kind, const Planted *rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const Planted &r = rows[i];
            QTest::addRow("%s%s.%s", prefix, r.table, r.column)
                << QStringLiteral("UPDATE %1 SET \"%2\"='%3' WHERE Name='%4';")
                       .arg(r.table, r.column, r.value, r.record)
                << r.table << r.record << r.column << kind << r.described;
        }
    };

    const auto missing = WorldProblem::Kind::MissingName;
    // Every reference column, naming something the world does not have, in its stored form.
    const Planted refs[] = {
        {"Abilities", "Strength", "ApplyTo", "Melee Attack|Flying|", "Holds \"Flying\", which is not one of its items"},
        {"Armor", "Leather", "coinType", "zz", "Names the coin type \"zz\""},
        {"Classes", "Fighter", "alignments", "Good|Neutral|", "Names the alignment \"Neutral\""},
        {"Classes", "Fighter", "races", "Elf|Sylph|", "Names the race \"Sylph\""},
        {"Classes", "Fighter", "ageModifier", "Elf=4|Sylph=2|", "Names the race \"Sylph\""},
        {"Classes", "Fighter", "classSkills", "Swim|", "Names the skill \"Swim\""},
        {"Classes", "Fighter", "weaponProfs", "Normal|Axe|", "Names the weapon \"Axe\""},
        {"Classes", "Fighter", "armorProfs", "Light|Plate|", "Names the armor \"Plate\""},
        {"Classes", "Fighter", "coinType", "zz", "Names the coin type \"zz\""},
        {"Classes", "Fighter", "spellType", "Divine", "Names the spell type \"Divine\""},
        {"Classes", "Fighter", "spellCastingAbility", "Wisdom", "Names the ability \"Wisdom\""},
        {"Classes", "Fighter", "school", "Illusion", "Names the school \"Illusion\""},
        {"Classes", "Fighter", "prohibitedSchools", "Illusion|", "Names the school \"Illusion\""},
        {"Deities", "Sun", "alignment", "Neutral", "Names the alignment \"Neutral\""},
        {"Deities", "Sun", "alignments", "Neutral|", "Names the alignment \"Neutral\""},
        {"Deities", "Sun", "Races", "Sylph|", "Names the race \"Sylph\""},
        {"Deities", "Sun", "Classes", "Bard|", "Names the class \"Bard\""},
        {"Deities", "Sun", "Domains", "Dark|", "Names the domain \"Dark\""},
        {"Domains", "Light", "Spells", "Glow|Blink|", "Names the spell \"Blink\""},
        {"Feats", "Cleave", "classes", "Bard|", "Names the class \"Bard\""},
        {"Feats", "Cleave", "prerequisites", "Power Attack|", "Names the feat \"Power Attack\""},
        {"Feats", "Cleave", "skills", "Swim|", "Names the skill \"Swim\""},
        {"Languages", "Elven", "Races", "Sylph|", "Names the race \"Sylph\""},
        {"Languages", "Elven", "Classes", "Bard|", "Names the class \"Bard\""},
        {"MiscEquipment", "Rope", "coinType", "zz", "Names the coin type \"zz\""},
        {"Races", "Elf", "favoredClass", "Bard", "Names the class \"Bard\""},
        {"Races", "Elf", "automaticLanguage", "Common|Sylvan|", "Names the language \"Sylvan\""},
        {"Skills", "Climb", "keyAbility", "Wisdom", "Names the ability \"Wisdom\""},
        {"Skills", "Climb", "classOnly", "Bard|", "Names the class \"Bard\""},
        {"Spells", "Glow", "Types", "Arcane:1|Divine:2|", "Names the spell type \"Divine\""},
        {"Spells", "Glow", "Schools", "Illusion|", "Names the school \"Illusion\""},
        {"Spells", "Glow", "Domains", "Dark|", "Names the domain \"Dark\""},
        {"Weapons", "Sword", "coinType", "zz", "Names the coin type \"zz\""},
    };
    // Most of these values keep a valid name beside the missing one, as in "Elf|Sylph|", so that
    // only one problem arises. The size comparison below only detects a change in how many columns
    // the map holds, not which ones.
    addRows("", missing, refs, std::size(refs));
    // The map covers exactly these columns.
    QCOMPARE(int(std::size(refs)), int(WorldReferences::references().size()));

    const auto length = WorldProblem::Kind::ListLength;
    // Values are counted one per comma: "13,,," holds three, namely 13 and two empty ones. The
    // expected texts show that the clean world has two abilities, that each class has 20 levels,
    // and that spellTable needs 200 cells. Deities order their ability values alphabetically,
    // while races use ability order.
    const Planted lists[] = {
        {"Races", "Elf", "abilityMinimums", "3,",
         "Holds 1 values where there should be one for each of the world's 2 abilities (in ability order)."},
        {"Races", "Elf", "abilityMaximums", "18,18,18,", "Holds 3 values"},
        {"Races", "Elf", "abilityModifiers", "0,", "Holds 1 values"},
        {"Classes", "Fighter", "abilityMinimums", "13,,,", "Holds 3 values"},
        {"Classes", "Fighter", "baseAttackBonus", "1,2,3,",
         "Holds 3 values where there should be one for each of 20 class levels."},
        {"Classes", "Fighter", "fortSave", ",,,,,,,,,,,,,,,,,,,,,", "Holds 21 values"},
        {"Classes", "Fighter", "willSave", ",", "Holds 1 values"},
        {"Classes", "Fighter", "refSave", "1,2,", "Holds 2 values"},
        {"Classes", "Fighter", "spellTable", ",,,,,,,,,,", "of 200 cells (20 levels by 10 spell levels)"},
        {"Classes", "Fighter", "spellsPerDay", "1,", "Holds 1 values"},
        {"Deities", "Sun", "abilityMinimums", ",,,", "(in alphabetical order)"},
        {"Feats", "Cleave", "abilityMinimums", "13,", "Holds 1 values"},
    };
    addRows("length ", length, lists, std::size(lists));
    // This is the same count guard as for the reference map, applied to the positional lists.
    QCOMPARE(int(std::size(lists)), int(WorldReferences::positionalLists().size()));

    // The description quotes the dice parser's own message, so each fragment comes from the
    // message for that particular dice text.
    const auto dice = WorldProblem::Kind::Dice;
    QTest::newRow("dice Classes.moneyDice")
        << "UPDATE Classes SET moneyDice='6d5' WHERE Name='Fighter';" << "Classes"
        << "Fighter" << "moneyDice" << dice << "The dice \"6d5\" are refused: The number after the D is incorrect.";
    QTest::newRow("dice Races.mHeightModifier")
        << "UPDATE Races SET mHeightModifier='2d10+' WHERE Name='Elf';"
        << "Races" << "Elf" << "mHeightModifier" << dice << "You are missing a number after your modifier of +.";
    QTest::newRow("dice Races.weightModifier")
        << "UPDATE Races SET weightModifier='100d4' WHERE Name='Elf';"
        << "Races" << "Elf" << "weightModifier" << dice << "The D seems to be out of position.";
    QTest::newRow("dice Weapons.damage") << "UPDATE Weapons SET damage='1d7' WHERE Name='Sword';" << "Weapons"
                                         << "Sword" << "damage" << dice << "It is 7";

    // Scripts are reported under the section title, not the column name: column create appears as
    // "Create", and spellsSection as "Spells".
    const auto script = WorldProblem::Kind::Script;
    QTest::newRow("script Races.create") << "UPDATE Races SET \"create\"='<FOO>' WHERE Name='Elf';" << "Races" << "Elf"
                                         << "create" << script << "Script \"Create\", line 1";
    QTest::newRow("script Classes.spellsSection")
        << "UPDATE Classes SET spellsSection='<LEVEL MIN=1>' WHERE Name='Fighter';"
        << "Classes" << "Fighter" << "spellsSection" << script << "Script \"Spells\"";
    QTest::newRow("script Deities.Powers") << "UPDATE Deities SET Powers='<MISC NAME=\"x>' WHERE Name='Sun';"
                                           << "Deities" << "Sun" << "Powers" << script << "Missing end quote.";
    QTest::newRow("script Domains.sheet") << "UPDATE Domains SET sheet='<MATH FORMULA=1' WHERE Name='Light';"
                                          << "Domains" << "Light" << "sheet" << script << "Script \"Characteer Sheet\"";

    // A name repeats when it differs only in letter case or in blanks before or after it. The
    // problem is reported at the added record, and the existing record is named with "also".
    const auto repeated = WorldProblem::Kind::RepeatedName;
    QTest::newRow("repeated race") << "INSERT INTO Races (Name) VALUES ('ELF');" << "Races" << "ELF" << "Name"
                                   << repeated << "The name \"ELF\" is used again (also \"Elf\")";
    QTest::newRow("repeated alignment") << "INSERT INTO Alignments (Name) VALUES ('good');" << "Alignments" << "good"
                                        << "Name" << repeated << "also \"Good\"";
    QTest::newRow("repeated coin table") << "INSERT INTO Tables (Name) VALUES ('coins');" << "Tables" << "coins"
                                         << "Name" << repeated << "also \"Coins\"";
    QTest::newRow("race with a blank after") << "INSERT INTO Races (Name) VALUES ('Elf ');" << "Races" << "Elf "
                                             << "Name" << repeated
                                             << "The name \"Elf \" differs from \"Elf\" only in blanks before or "
                                                "after it; names must differ without them.";
    QTest::newRow("alignment with blanks, other case")
        << "INSERT INTO Alignments (Name) VALUES (' good  ');"
        << "Alignments" << " good  " << "Name" << repeated << "differs from \"Good\" only in blanks";

    // automaticLanguage is "Common|" + the language + "|".
    const auto form = WorldProblem::Kind::StoredForm;
    const char *notForm = "which is not of the form Common|name|.";
    // Each value breaks the form "Common|name|" in a different way: a wrong first entry, a missing
    // first entry, no bars, no closing bar, an extra entry, or a leading empty entry.
    for (const char *value :
         {"Trade Tongue|Elven|", "Elven|", "Elven", "Common|Elven", "Common|Elven|Common|", "|Elven|"})
        QTest::addRow("automaticLanguage %s", value)
            << QStringLiteral("UPDATE Races SET automaticLanguage='%1' WHERE Name='Elf';").arg(value) << "Races"
            << "Elf"
            << "automaticLanguage" << form << QStringLiteral("Holds \"%1\", %2").arg(value, notForm);

    const auto breaking = WorldProblem::Kind::BreakingName;
    // A name holding "|", "=" or ":" breaks the lists that store names with those separators. A
    // record with an empty name is reported under the same kind.
    QTest::newRow("bar in a race") << "INSERT INTO Races (Name) VALUES ('Elf|Kin');" << "Races" << "Elf|Kin" << "Name"
                                   << breaking << "The name holds \"|\", which breaks the lists that name races.";
    QTest::newRow("equals in a race") << "INSERT INTO Races (Name) VALUES ('Elf=Kin');" << "Races" << "Elf=Kin"
                                      << "Name" << breaking << "holds \"=\"";
    QTest::newRow("colon in a spell type") << "INSERT INTO SpellTypes (Name) VALUES ('Arcane: High');" << "SpellTypes"
                                           << "Arcane: High" << "Name" << breaking << "holds \":\"";
    QTest::newRow("no name") << "INSERT INTO Feats (Name) VALUES ('');" << "Feats" << "" << "Name" << breaking
                             << "A record without a name";
    // Deleting every row of Tables leaves coinType "gp" naming nothing. Several records name it,
    // so this row gives several problems and is excluded from the single-problem check below.
    QTest::newRow("no coin grid") << "DELETE FROM Tables;" << "Armor" << "Leather" << "coinType" << missing
                                  << "Names the coin type \"gp\"";

    // Warnings, one table and one category column; each is reported at the later name.
    const auto typo = WorldProblem::Kind::LikelyTypo;
    QTest::newRow("typo of a school") << "INSERT INTO Schools (Name) VALUES ('Evocaton');" << "Schools" << "Evocaton"
                                      << "Name" << typo
                                      << "\"Evocaton\" differs from \"Evocation\" by one letter: one of the two may "
                                         "be mistyped.";
    QTest::newRow("typo of a race, written apart")
        << "INSERT INTO Races (Name) VALUES ('Half Elf');" << "Races"
        << "Half Elf" << "Name" << typo << "differs from \"Half-Elf\" only in spaces and punctuation";
    QTest::newRow("typo of a weapon category")
        << "INSERT INTO Weapons (Name, Category, damage, coinType) VALUES ('Axe', 'Martail', '1d6', 'gp');"
        << "Weapons" << "Axe" << "Category" << typo << "\"Martail\" differs from \"Martial\" by one letter";
    // A spell counts as having no spell type when Types is empty or when its only entry has
    // nothing before the colon.
    QTest::newRow("spell without a spell type")
        << "UPDATE Spells SET Types='' WHERE Name='Glow';" << "Spells" << "Glow"
        << "Types" << WorldProblem::Kind::NoSpellType << "Has no spell type, so it is on no class's spell list.";
    QTest::newRow("spell whose types hold only a level")
        << "UPDATE Spells SET Types=':1st|' WHERE Name='Glow';"
        << "Spells" << "Glow" << "Types" << WorldProblem::Kind::NoSpellType
        << "Has no spell type, so it is on no class's spell list.";
}

// The column is matched in any letter case. A problem counts only when table, record, column, kind
// and description fragment all match. On failure the whole report is printed.
void TestWorldCheck::plantedFault()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, record);
    QFETCH(QString, column);
    QFETCH(WorldProblem::Kind, kind);
    QFETCH(QString, description);
    const QVector<WorldProblem> problems = checkWith(sql);
    QVERIFY2(!problems.isEmpty(), "no problem found");
    bool found = false;
    for (const WorldProblem &p : problems) {
        if (p.table == table && p.record == record && p.column.compare(column, Qt::CaseInsensitive) == 0
            && p.kind == kind && p.description.contains(description))
            found = true;
    }
    QVERIFY2(found, qPrintable(describe(problems)));
    // Every problem's isWarning must agree with the row's kind, so a warning row may produce no
    // errors and an error row may produce no warnings.
    for (const WorldProblem &p : problems)
        QCOMPARE(p.isWarning(), kind == WorldProblem::Kind::LikelyTypo || kind == WorldProblem::Kind::NoSpellType);
    // A colon in a spell type name or the lost coin grid aside, one fault gives one problem.
    if (!QByteArray(QTest::currentDataTag()).startsWith("no coin"))
        QCOMPARE(problems.size(), 1);
}

// The rule for likely typos, on lists of names: each pair as "first ~ second (letters)".
void TestWorldCheck::likelyTypos_data()
{
    // The rows show the rule. One letter may differ in a word of seven letters or more, but a
    // replaced letter in a short word does not count. Two letters may differ in a long word, but
    // not three. Spaces and punctuation alone count as 0. Names that differ in a number, a sign,
    // the first letter or letter case alone are never paired. Within a numbered series, a typo is
    // reported once.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("a letter left out") << QStringList{"Transmutation", "Necromancy", "Transmuation"}
                                       << QStringList{"Transmutation ~ Transmuation (1)"};
    QTest::newRow("a letter added, short word")
        << QStringList{"Paladin", "Palladin"} << QStringList{"Paladin ~ Palladin (1)"};
    QTest::newRow("two letters swapped, one word of several")
        << QStringList{"Cure Light Wounds", "Cure Ligth Wounds", "Cure Light Wound"}
        << QStringList{"Cure Light Wounds ~ Cure Ligth Wounds (1)", "Cure Light Wounds ~ Cure Light Wound (1)"};
    QTest::newRow("a letter replaced, long word")
        << QStringList{"Evocation", "Evokation"} << QStringList{"Evocation ~ Evokation (1)"};
    QTest::newRow("two letters, long word")
        << QStringList{"Divination", "Devinaton"} << QStringList{"Divination ~ Devinaton (2)"};
    QTest::newRow("three letters, long word") << QStringList{"Divination", "Devinatn"} << QStringList{};
    QTest::newRow("spaces and punctuation")
        << QStringList{"Half-Elf", "Bull's Strength", "Half Elf", "Bulls Strength", "Flame Strike", "FlameStrike"}
        << QStringList{"Half-Elf ~ Half Elf (0)", "Bull's Strength ~ Bulls Strength (0)",
                       "Flame Strike ~ FlameStrike (0)"};
    QTest::newRow("a sign belongs to its number")
        << QStringList{"Longsword +1", "Longsword -1", "Longsword 1"} << QStringList{};
    QTest::newRow("numbered series") << QStringList{"Summon Monster I", "Summon Monster II", "Summon Monster IX",
                                                    "Longsword +1",     "Longsword +2",      "Fireball #1",
                                                    "Fireball #12",     "1st Level",         "2nd Level",
                                                    "Potion 10",        "Potion 12"}
                                     << QStringList{};
    QTest::newRow("a typo in a numbered series, once")
        << QStringList{"Summon Monster I", "Summon Monster II", "Summon Monstr III", "Summon Monstr IV"}
        << QStringList{"Summon Monster I ~ Summon Monstr III (1)"};
    QTest::newRow("a replaced letter in a short word")
        << QStringList{"Scare", "Snare", "Statue", "Status", "Wind Walk", "Wind Wall", "Skill Focus", "Spell Focus"}
        << QStringList{};
    QTest::newRow("another first letter")
        << QStringList{"Light", "Flight", "Ice Storm", "Fire Storm", "Wall of Ice", "Wall of Fire"} << QStringList{};
    QTest::newRow("short names and words")
        << QStringList{"Heal", "Heat", "Rage", "Raeg", "Dire Rat", "Dire Rta", "Elf", "Elfs"} << QStringList{};
    QTest::newRow("a short word in a longer name")
        << QStringList{"Shield of Faith", "Shield of Fiath"} << QStringList{"Shield of Faith ~ Shield of Fiath (1)"};
    QTest::newRow("letter case alone is a repeated name")
        << QStringList{"Dodge", "DODGE", "", "dodge"} << QStringList{};
    QTest::newRow("letters outside ASCII")
        << QStringList{"Élan Vital", "élan vitall", "Ölkrug", "Olkrug"} << QStringList{"Élan Vital ~ élan vitall (1)"};
    QTest::newRow("a Roman numeral needs capitals")
        << QStringList{"Sword of Mild", "Sword of Milld", "Sword of MILD", "Sword of MIX"}
        << QStringList{"Sword of Mild ~ Sword of Milld (1)"};
}

void TestWorldCheck::likelyTypos()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, pairs);
    QStringList got;
    for (const NearNames::Pair &p : NearNames::find(names))
        got << QStringLiteral("%1 ~ %2 (%3)").arg(names.at(p.first), names.at(p.second)).arg(p.letters);
    QCOMPARE(got, pairs);
}

void TestWorldCheck::scriptErrorPosition_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("where");
    QTest::newRow("first line") << "<FOO>" << 1 << "line 1, column 2";
    QTest::newRow("third line, carriage returns") << "<MISC NAME=\"a\" VAR=a>\r\r  <BAR>" << 26 << "line 3, column 4";
    // Stored "\n" escapes are lines as the tags window shows them.
    QTest::newRow("escaped lines") << "<MISC NAME=\"a\" VAR=a>\\n<BAR>" << 23 << "line 2, column 2";
}

void TestWorldCheck::scriptErrorPosition()
{
    QFETCH(QString, stored);
    QFETCH(int, position);
    QFETCH(QString, where);
    // Doubling quotes keeps the stored text a single SQL string literal.
    stored.replace("'", "''");
    // levelChange is reported under the section title "Level Change".
    const QVector<WorldProblem> problems = checkWith("UPDATE Classes SET levelChange='" + stored
                                                     + "' WHERE Name='Fighter';");
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().section, QString("Level Change"));
    QCOMPARE(problems.first().position, position);
    QVERIFY2(problems.first().description.contains(where), qPrintable(problems.first().description));
}

void TestWorldCheck::thousandsOfDanglingNames()
{
    QString list;
    for (int i = 0; i < 5000; ++i)
        list += QStringLiteral("Lost Race %1|").arg(i);
    // "Elf" keeps the list partly valid. Each of the 5000 unknown names must give its own problem,
    // and the last one reported is the last in the list, so none are dropped or merged.
    const QVector<WorldProblem> problems = checkWith("UPDATE Classes SET races='Elf|" + list
                                                     + "' WHERE Name='Fighter';");
    QCOMPARE(problems.size(), 5000);
    QCOMPARE(problems.last().description, QString("Names the race \"Lost Race 4999\", which the world does not have."));
}

void TestWorldCheck::megabyteScript()
{
    // Two megabytes of correct script, then one unknown tag on the last line.
    QString script;
    const QString line = QStringLiteral("<MISC NAME=\"Grace\" VAR=grace PRINT=TRUE>\r");
    // The loop stops once the text reaches 2097152 characters, so it may run past that by less
    // than one line.
    while (script.size() < 2 * 1024 * 1024)
        script += line;
    // One "\r" ends each repeated line, so the unknown tag is on line lines + 1. It sits at index
    // at, and its "N" is at at + 1, which is column 2.
    const int lines = int(script.count('\r'));
    const int at = int(script.size());
    script += "<NOPE>";
    const QVector<WorldProblem> problems = checkWith("UPDATE Domains SET Powers='" + script + "' WHERE Name='Light';");
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().position, at + 1);
    QVERIFY(problems.first().description.contains(QStringLiteral("line %1, column 2").arg(lines + 1)));
}

// position is the character offset in the value as shown, with an escaped "\\n" counted as one
// character. In levelChange the shown "<LEVEL MIN=1>" plus its newline take 14 characters, which
// puts "Fury" at 26, and the snippet shows that newline as a space. Audit columns such as
// CreatedBy are not searched, and empty text finds nothing.
void TestWorldCheck::search_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("hits"); // table/record/column@position
    QTest::addColumn<QString>("snippet");  // of the first hit
    QTest::newRow("in a script, any case")
        << "" << "grace" << QStringList{"Races/Elf/create@12"} << "<MISC NAME=\"Grace\" VAR=grace>";
    QTest::newRow("escaped script lines count as shown")
        << "UPDATE Classes SET levelChange='<LEVEL MIN=1>\\n<MISC NAME=\"Fury\" VAR=f></LEVEL>' WHERE Name='Wizard';"
        << "fury" << QStringList{"Classes/Wizard/levelChange@26"} << "<LEVEL MIN=1> <MISC NAME=\"Fury\" VAR=f></LEVEL>";
    QTest::newRow("names and lists") << "" << "half-elf"
                                     << QStringList{"Races/Half-Elf/Name@0", "Classes/Fighter/races@4",
                                                    "Classes/Fighter/ageModifier@6"}
                                     << "Half-Elf";
    QTest::newRow("settings and text columns") << "INSERT INTO MiscData (key, value) VALUES ('version', 'Glowing 2');"
                                               << "[LEV" << QStringList{"Spells/Glow/Range@0"} << "[LEV*10] ft.";
    QTest::newRow("settings value") << "INSERT INTO MiscData (key, value) VALUES ('version', 'Sunrise 2');"
                                    << "sunrise" << QStringList{"MiscData/version/value@0"} << "Sunrise 2";
    QTest::newRow("audit columns are left out")
        << "UPDATE Feats SET CreatedBy='Zed Maker', dateAdded='2004-03-05' WHERE Name='Dodge';" << "zed"
        << QStringList{} << "";
    QTest::newRow("accented text, any case") << "INSERT INTO Feats (Name) VALUES ('Élan Vital');" << "ÉLAN"
                                             << QStringList{"Feats/Élan Vital/Name@0"} << "Élan Vital";
    QTest::newRow("plain text in an accented cell") << "INSERT INTO Feats (Name) VALUES ('Élan Vital');" << "VITAL"
                                                    << QStringList{"Feats/Élan Vital/Name@5"} << "Élan Vital";
    QTest::newRow("nothing") << "" << "nowhere at all" << QStringList{} << "";
    QTest::newRow("empty text finds nothing") << "" << "" << QStringList{} << "";
}

void TestWorldCheck::search()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, hits);
    QFETCH(QString, snippet);
    FixtureWorld world(worldfixture::cleanWorld() + sql);
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    const QVector<SearchHit> found = WorldSearch::Find(&db, text);
    QStringList got;
    for (const SearchHit &h : found)
        got << QStringLiteral("%1/%2/%3@%4").arg(h.table, h.record, h.column).arg(h.position);
    // The hits are compared in order, so the search's order of tables, records and columns is part
    // of what is checked.
    QCOMPARE(got, hits);
    if (!found.isEmpty())
        QCOMPARE(found.first().snippet, snippet);
}

namespace {

// Brings the fixture world into the state a row of the command-line table names.
bool prepareWorld(const FixtureWorld &world, const QString &setup)
{
    // "full output" does nothing to the world, because commandLine points the program's output at
    // /dev/full instead. Any setup name not handled here returns false, so a mistyped tag fails at
    // the QVERIFY2 in commandLine.
    if (setup.isEmpty() || setup == QLatin1String("full output"))
        return true;
    if (setup == QLatin1String("folder"))
        return QFile::remove(world.file()) && QDir().mkpath(world.file());
    if (setup == QLatin1String("hot journal")) {
        // A program that stops in the middle of a save leaves the engine's rollback journal
        // beside the world, waiting to be played back.
        QProcess writer;
        // 500 values of 500 characters spread the update over many pages, and a cache of one page
        // makes changed pages reach the file before COMMIT. os._exit ends the interpreter without
        // closing the connection or rolling back, so the journal stays behind.
        writer.start("python3", {"-c",
                                 "import os, sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "c.execute('BEGIN')\n"
                                 "c.execute('CREATE TABLE Filler (x)')\n"
                                 "c.executemany('INSERT INTO Filler VALUES (?)', [('x' * 500,)] * 500)\n"
                                 "c.execute('COMMIT')\n"
                                 // a save too large for the cache: pages reach the file before the end
                                 "c.execute('PRAGMA cache_size=1')\n"
                                 "c.execute('BEGIN')\n"
                                 "c.execute(\"UPDATE Filler SET x=x||'y'\")\n"
                                 "os._exit(0)\n",
                                 world.file()});
        // The setup holds only if the journal file exists and is non-empty, since without it the
        // row would test an ordinary world.
        return writer.waitForFinished(30000) && writer.exitCode() == 0
               && QFileInfo(world.file() + QStringLiteral("-journal")).size() > 0;
    }
    QFile f(world.file());
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // The file is counted in whole 4096-byte blocks. For example, 10 blocks are cut to 20480
    // bytes, or 2000 0xff bytes are written 8 bytes into block 5.
    const qint64 pages = f.size() / 4096;
    if (setup == QLatin1String("cut short"))
        return f.resize(4096 * (pages / 2));
    if (setup == QLatin1String("damaged page"))
        return f.seek(4096 * (pages / 2) + 8) && f.write(QByteArray(2000, '\xff')) == 2000;
    return false;
}

} // namespace

// Exit code 0 means a clean world or warnings alone, 1 means problems found, and 2 means the check
// could not run or the arguments were wrong. out is compared whole when it is empty or ends in a
// newline, and otherwise as a prefix. err is checked as a substring.
void TestWorldCheck::commandLine_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("setup"); // what is done to the world (see prepareWorld)
    QTest::addColumn<QStringList>("arguments"); // %w stands for the world folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QStringList check{"--check", "%w"};
    const QString damaged = "is damaged and cannot be checked: ";
    QTest::newRow("clean") << "" << "" << check << 0 << "No problems found.\n" << "";
    // Each problem is one line of table, record, column and description separated by tabs,
    // followed by a count line.
    QTest::newRow("faulty") << "UPDATE Classes SET races='Sylph|' WHERE Name='Fighter';"
                               "UPDATE Weapons SET damage='1d7' WHERE Name='Sword';"
                            << "" << check << 1
                            << "Classes\tFighter\traces\tNames the race \"Sylph\", which the world does not have.\n"
                               "Weapons\tSword\tdamage\tThe dice \"1d7\" are refused: The number after the D is "
                               "incorrect. It is 7 while it should be one of these numbers: 1,2,3,4,6,8,10,12,20,100\n"
                               "2 problems found.\n"
                            << "";
    const QString typo = "\"Evocaton\" differs from \"Evocation\" by one letter: one of the two may be mistyped.\n";
    QTest::newRow("warnings alone") << "INSERT INTO Schools (Name) VALUES ('Evocaton');"
                                    << "" << QStringList{"--check", "%w"} << 0
                                    << "Warnings:\nSchools\tEvocaton\tName\t" + typo + "No problems found. 1 warning.\n"
                                    << "";
    // Problems come first, then the warnings under their own heading. The warnings here come out
    // with Spells before Schools.
    QTest::newRow("problems and warnings")
        << "INSERT INTO Schools (Name) VALUES ('Evocaton'); UPDATE Classes SET races='Sylph|' WHERE Name='Fighter';"
           "UPDATE Spells SET Types='' WHERE Name='Glow';"
        << "" << QStringList{"--check", "%w"} << 1
        << "Classes\tFighter\traces\tNames the race \"Sylph\", which the world does not have.\n"
           "Warnings:\n"
           "Spells\tGlow\tTypes\tHas no spell type, so it is on no class's spell list.\n"
           "Schools\tEvocaton\tName\t"
               + typo + "1 problem found. 2 warnings.\n"
        << "";
    // The --check=PATH form also accepts the world's database file in place of its folder.
    QTest::newRow("database file") << "" << "" << QStringList{"--check=%w/Database.wkdb"} << 0 << "No problems found.\n"
                                   << "";
    QTest::newRow("not a world") << "" << "" << QStringList{"--check", "%w/none"} << 2 << ""
                                 << "is not a world folder: it holds no Database.wkdb.";
    QTest::newRow("no path") << "" << "" << QStringList{"--check"} << 2 << ""
                             << "--check needs the path of a world folder.";
    QTest::newRow("version") << "" << "" << QStringList{"--version"} << 0 << "Wendrel d20 1.0\n" << "";
    QTest::newRow("help") << "" << "" << QStringList{"--help"} << 0
                          << "Usage: wendrel-d20 [--check PATH | --help | --version]" << "";
    QTest::newRow("damaged page") << "" << "damaged page" << check << 2 << "" << damaged;
    QTest::newRow("world file cut short") << "" << "cut short" << check << 2 << "" << damaged;
    QTest::newRow("folder named Database.wkdb")
        << "" << "folder" << check << 2 << "" << damaged + "it is a folder, not a file";
    QTest::newRow("left mid-save by a program that stopped")
        << "" << "hot journal" << check << 2 << ""
        << "was left in the middle of a save by a program that stopped, so it cannot be checked as it is. Open the "
           "world in Wendrel d20 once";
    // Writes to /dev/full fail with "No space left on device". The program must report this and
    // exit with 2, not 0.
    QTest::newRow("report cannot be written")
        << "" << "full output" << check << 2 << ""
        << "wendrel-d20: the output could not be written: No space left on device";
    QTest::newRow("unknown option") << "" << "" << QStringList{"--fast"} << 2 << ""
                                    << "wendrel-d20: unknown option --fast\n\nUsage: wendrel-d20";
    QTest::newRow("unknown option after a check")
        << "" << "" << QStringList{"--check", "%w", "-x"} << 2 << "" << "wendrel-d20: unknown option -x\n\nUsage:";
    QTest::newRow("stray argument") << "" << "" << QStringList{"%w"} << 2 << ""
                                    << "wendrel-d20: unexpected argument ";
    // With no arguments the editor starts, and with no display variables left it has to stop with
    // this message.
    QTest::newRow("editor without a display") << "" << "" << QStringList() << 2 << ""
                                              << "wendrel-d20: the editor needs a display, and none can be used";
}

void TestWorldCheck::commandLine()
{
    QFETCH(QString, sql);
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    FixtureWorld world(worldfixture::cleanWorld() + sql);
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    QVERIFY2(prepareWorld(world, setup), qPrintable(setup));
    // %w becomes the fixture's world folder only after prepareWorld, which may have changed the
    // file inside it.
    for (QString &a : arguments)
        a.replace("%w", world.folder());
    QProcess p;
    // No display at all: the command-line modes must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    if (setup == QLatin1String("full output"))
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(binary(), arguments);
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    const QString stdoutText = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stderrText = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // A text that does not end in a newline is treated as a prefix, as for the help row, whose
    // output continues past the usage line.
    if (out.isEmpty() || out.endsWith('\n'))
        QCOMPARE(stdoutText, out);
    else
        QVERIFY2(stdoutText.startsWith(out), qPrintable(stdoutText));
    if (err.isEmpty())
        QCOMPARE(stderrText, QString());
    else
        QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
    // The check never writes: a world left mid-save keeps its journal for the editor to play back.
    if (setup == QLatin1String("hot journal"))
        QVERIFY(QFileInfo(world.file() + QStringLiteral("-journal")).size() > 0);
}

// Every command-line mode is in the usage line and has its entry in the help, with its exit
// statuses where it has more than one.
void TestWorldCheck::helpListsEveryMode_data()
{
    // entry is split on "|". The first part must begin a line of the help. The other parts must
    // appear before the next line that starts with "  --", which is the next option's entry.
    QTest::addColumn<QString>("synopsis"); // as the usage lines give it
    QTest::addColumn<QString>("entry"); // the help's entry: what it starts with, and its exit statuses
    QTest::newRow("check") << "--check PATH" << "  --check PATH   Check the world|Exits 0 when";
    QTest::newRow("export") << "--export WORLD DIR" << "  --export WORLD DIR\n                 Write the world";
    QTest::newRow("import") << "--import DIR NEWWORLD"
                            << "  --import DIR NEWWORLD\n                 Build the new world|Exits 0 when";
    QTest::newRow("dump") << "--dump WORLD" << "  --dump WORLD   Print the world's text";
    QTest::newRow("diff") << "--diff WORLD1 WORLD2" << "  --diff WORLD1 WORLD2\n                 List the|Exits 0 when";
    QTest::newRow("import-csv")
        << "--import-csv WORLD TABLE FILE [--yes]"
        << "  --import-csv WORLD TABLE FILE [--yes]\n                 Show what importing|Exits 0 "
           "when the\n                 file can be imported";
    QTest::newRow("export-csv") << "--export-csv WORLD TABLE FILE"
                                << "  --export-csv WORLD TABLE FILE\n                 Write TABLE|Exits 0 when written";
}

void TestWorldCheck::helpListsEveryMode()
{
    QFETCH(QString, synopsis);
    QFETCH(QString, entry);
    QProcess p;
    p.start(binary(), {"--help"});
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    QCOMPARE(p.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The usage lines are everything before the first blank line of the help.
    const QString usage = help.section(QStringLiteral("\n\n"), 0, 0);
    QVERIFY2(usage.contains(synopsis), qPrintable(usage));
    const QStringList parts = entry.split('|');
    const qsizetype at = help.indexOf(QStringLiteral("\n") + parts.first());
    QVERIFY2(at > 0, qPrintable(help));
    // The entry runs to the next option's entry.
    const qsizetype next = help.indexOf(QStringLiteral("\n  --"), at + 1);
    // For the last entry next is -1, so the length is negative and mid returns the rest of the
    // help.
    const QString text = help.mid(at, next - at);
    for (const QString &part : parts.mid(1))
        QVERIFY2(text.contains(part), qPrintable(text));
}

// favoredClass "Bard" names a missing class, so the check must exit 1 with exactly one problem.
// The value is read before and after to show that the check wrote nothing.
void TestWorldCheck::commandLineOnReadOnlyWorld()
{
    FixtureWorld world(worldfixture::cleanWorld() + "UPDATE Races SET favoredClass='Bard' WHERE Name='Elf';");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    // A world nobody may write: the file and its folder read-only, checked by an account that
    // owns neither (the superuser would write anyway).
    QFile::setPermissions(world.root(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                            | QFile::ReadGroup | QFile::ExeGroup | QFile::WriteOwner);
    QFile::setPermissions(world.worldsFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::WriteOwner);
    QFile::setPermissions(world.folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                              | QFile::ReadGroup | QFile::ExeGroup);
    QFile::setPermissions(world.file(), QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup);
    const QByteArray before =
        testsupport::queryValue(world.file(), "select favoredClass from Races where Name='Elf'").toUtf8();
    QString program = binary();
    QStringList arguments{"--check", world.folder()};
    // As the superuser, the check is started through setpriv under other user and group ids with
    // supplementary groups cleared, so the read-only rights apply to it.
    if (::geteuid() == 0) {
        arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments;
        program = "setpriv";
    }
    QProcess p;
    p.start(program, arguments);
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(out.contains("Races\tElf\tfavoredClass\tNames the class \"Bard\""),
             qPrintable(out + p.readAllStandardError()));
    QVERIFY(out.endsWith("1 problem found.\n"));
    QCOMPARE(testsupport::queryValue(world.file(), "select favoredClass from Races where Name='Elf'").toUtf8(), before);
    // Only the folder gets owner rights back here; the world file stays read-only.
    QFile::setPermissions(world.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Another process holds the world for writing, as the editor does while it is open, and has a
// journal of unsaved changes beside it: the check reads the saved state and touches neither.
void TestWorldCheck::commandLineWhileAnEditorHoldsTheWorld()
{
    FixtureWorld world(worldfixture::cleanWorld() + "UPDATE Races SET favoredClass='Bard' WHERE Name='Elf';");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    // Bytes written where the journal goes stand in for unsaved changes. The check must leave them
    // exactly as written, which the comparison after the run confirms.
    const QString journal = platform::Database::journalFile(world.file());
    const QByteArray pending("not the check's to judge");
    QFile j(journal);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(pending);
    j.close();
    QProcess holder;
    // BEGIN IMMEDIATE takes the write lock, and the update to "Wizard" stays uncommitted. The
    // script prints "ready" and then blocks reading stdin, so it keeps the lock until
    // commandLineWhileAnEditorHoldsTheWorld closes that channel.
    holder.start("python3", {"-c",
                             "import sqlite3, sys\n"
                             "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                             "c.execute('BEGIN IMMEDIATE')\n"
                             "c.execute(\"UPDATE Races SET favoredClass='Wizard' WHERE Name='Elf'\")\n"
                             "print('ready', flush=True)\n"
                             "sys.stdin.read()\n",
                             world.file()});
    // Waiting for "ready" makes sure the check starts only after the lock is held.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));

    QProcess p;
    p.start(binary(), {"--check", world.folder()});
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The report must still name "Bard", the saved value, not the uncommitted "Wizard".
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(out.contains("Races\tElf\tfavoredClass\tNames the class \"Bard\""),
             qPrintable(out + p.readAllStandardError()));
    QVERIFY(j.open(QIODevice::ReadOnly));
    QCOMPARE(j.readAll(), pending);
    // Closing stdin ends the script's read, so it exits without committing.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestWorldCheck)
#include "test_worldcheck.moc"
