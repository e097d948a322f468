// The stored forms of the Feats and Domains editors that need no window: the benefits format,
// the spell-type filter, the hidden-spell warning and the spell list a domain store writes.

#include "platform/Database.h"
#include "store/DomainSpells.h"
#include "store/FeatBenefits.h"
#include "support/TestSupport.h"

#include <QtTest>

class TestRecordValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readBenefits_data();
    void readBenefits();
    void writeBenefits_data();
    void writeBenefits();
    void spellTypeFilter_data();
    void spellTypeFilter();
    void hiddenSpells_data();
    void hiddenSpells();
    void storedSpells_data();
    void storedSpells();
};

// Rows for FeatBenefits::read. The stored text is split on "|", and each entry on its first ":".
// Keys match in any letter case, and "Hit Point" and "Hit Points" both fill hitPoints. When a key
// repeats, the later value wins. Values are returned as stored, with no range check. An entry that
// names no known key, or has no colon, goes to others as it stands.
void TestRecordValues::readBenefits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("hit");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QStringList>("others");

    QTest::newRow("empty") << "" << "" << "" << "" << QStringList();
    QTest::newRow("hit bonus only") << "Hit Bonus:2|" << "2" << "" << "" << QStringList();
    QTest::newRow("all three") << "Hit Bonus:1|Dmg Bonus:2|Hit Point:3|" << "1" << "2" << "3" << QStringList();
    QTest::newRow("other order") << "Hit Point:3|Hit Bonus:1|" << "1" << "" << "3" << QStringList();
    QTest::newRow("Hit Point") << "Hit Point:5|" << "" << "" << "5" << QStringList();
    QTest::newRow("Hit Points") << "Hit Points:5|" << "" << "" << "5" << QStringList();
    QTest::newRow("letter case") << "hit bonus:4|DMG BONUS:1|" << "4" << "1" << "" << QStringList();
    QTest::newRow("later entry wins") << "Hit Bonus:1|Hit Bonus:3|" << "3" << "" << "" << QStringList();
    QTest::newRow("value outside 0 to 20 is read as stored") << "Dmg Bonus:25|" << "" << "25" << "" << QStringList();
    QTest::newRow("unknown key kept") << "Speed:10|Hit Bonus:1|" << "1" << "" << "" << QStringList{"Speed:10"};
    QTest::newRow("missing colon kept") << "Hit Bonus 2|Dmg Bonus:1|" << "" << "1" << "" << QStringList{"Hit Bonus 2"};
    // Empty pieces between bars add nothing, not even an empty entry to others.
    QTest::newRow("stray bars") << "|Hit Bonus:2||Dmg Bonus:1|||" << "2" << "1" << "" << QStringList();
    // A last entry without its closing bar still counts.
    QTest::newRow("no closing bar") << "Hit Bonus:2|Hit Point:3" << "2" << "" << "3" << QStringList();
    // Only the first colon splits an entry, so "Hit Bonus:2:3" keeps "2:3" as the value.
    QTest::newRow("second colon belongs to the value") << "Hit Bonus:2:3|" << "2:3" << "" << "" << QStringList();
}

void TestRecordValues::readBenefits()
{
    QFETCH(QString, stored);
    QFETCH(QString, hit);
    QFETCH(QString, damage);
    QFETCH(QString, points);
    QFETCH(QStringList, others);
    // The whole others list is compared, order included, so a kept entry must come back in the
    // order it was stored.
    const FeatBenefits::Benefits b = FeatBenefits::read(stored);
    QCOMPARE(b.hitBonus, hit);
    QCOMPARE(b.damageBonus, damage);
    QCOMPARE(b.hitPoints, points);
    QCOMPARE(b.others, others);
}

// Rows for FeatBenefits::write. "0" and "" both mean absent, so "none" writes the empty string.
// Entries follow a fixed order: Hit Bonus, Dmg Bonus, Hit Point, then the kept entries. Points are
// always written under the "Hit Point" key, even though read also accepts "Hit Points".
void TestRecordValues::writeBenefits_data()
{
    QTest::addColumn<QString>("hit");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("stored");

    QTest::newRow("none") << "0" << "0" << "0" << QStringList() << "";
    QTest::newRow("hit bonus 2") << "2" << "0" << "0" << QStringList() << "Hit Bonus:2|";
    QTest::newRow("hit 1, points 3") << "1" << "0" << "3" << QStringList() << "Hit Bonus:1|Hit Point:3|";
    QTest::newRow("all three in order") << "20" << "7" << "1" << QStringList()
                                        << "Hit Bonus:20|Dmg Bonus:7|Hit Point:1|";
    QTest::newRow("points only, never Hit Points") << "0" << "0" << "5" << QStringList() << "Hit Point:5|";
    QTest::newRow("empty values are left out") << "" << "" << "4" << QStringList() << "Hit Point:4|";
    QTest::newRow("kept entries last") << "1" << "0" << "0" << QStringList{"Speed:10"} << "Hit Bonus:1|Speed:10|";
}

void TestRecordValues::writeBenefits()
{
    QFETCH(QString, hit);
    QFETCH(QString, damage);
    QFETCH(QString, points);
    QFETCH(QStringList, others);
    QFETCH(QString, stored);
    FeatBenefits::Benefits b;
    b.hitBonus = hit;
    b.damageBonus = damage;
    b.hitPoints = points;
    b.others = others;
    QCOMPARE(FeatBenefits::write(b), stored);
    // What is written reads back as the same values (a "0" reads as absent).
    const FeatBenefits::Benefits back = FeatBenefits::read(stored);
    // An empty input also reads back empty, so only "0" needs mapping. For example, "empty values
    // are left out" writes "Hit Point:4|", and hit "" reads back as "".
    QCOMPARE(back.hitBonus, hit == "0" ? QString() : hit);
    QCOMPARE(back.hitPoints, points == "0" ? QString() : points);
    QCOMPARE(back.others, others);
}

// The filter matches the type's name anywhere in Types, as typed: "%", "_" and "\" in the name
// are no wildcards.
void TestRecordValues::spellTypeFilter_data()
{
    // spells holds the expected names in the order the query returns them, joined by commas. An
    // empty type selects every spell.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("spells");

    QTest::newRow("all") << "" << "Bless,Cure,Dark,Fire,Odd,Slash";
    QTest::newRow("Cleric") << "Cleric" << "Bless,Cure,Dark";
    QTest::newRow("letter case ignored") << "wizard" << "Dark,Fire";
    QTest::newRow("percent and underscore as typed") << "100%_Arcane" << "Odd";
    // This row would find "Odd" if "_" acted as a LIKE wildcard, since "100%XArcane" differs from
    // the stored type only at that character. Expecting nothing shows that the character is
    // matched as written.
    QTest::newRow("underscore is no wildcard") << "100%XArcane" << "";
    QTest::newRow("backslash as typed") << "Back\\slash" << "Slash";
    // No spell has this type, so the row checks that a quote in the type still gives a query that
    // runs and matches nothing.
    QTest::newRow("quote") << "O'Brien" << "";
}

void TestRecordValues::spellTypeFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, spells);
    // Types are stored as "type:level|" entries. "Back\\slash" is a single backslash in the SQL
    // text, and SQLite keeps it literally in a quoted string.
    testsupport::FixtureWorld world(
        "INSERT INTO Spells (Name, Types) VALUES ('Bless','Cleric:1|'),('Cure','Cleric:1|Druid:1|'),"
        "('Dark','Cleric:2|Wizard:2|'),('Fire','Wizard:3|'),('Odd','100%_Arcane:1|'),"
        "('Slash','Back\\slash:1|');");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    QVariantList params;
    // spellListSelect returns the SQL text and adds its bound values to params, so the two must go
    // to SQLSelect together.
    const QString sql = DomainSpells::spellListSelect(type, params);
    QStringList names;
    for (auto rs = db.SQLSelect(sql, params); !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    QCOMPARE(names.join(','), spells);
    db.Close();
}

// stored is a domain's bar-separated spell list, and shown is the list the editor currently shows.
// The warning is the head followed by each hidden name plus "\r", in stored order, or empty when
// nothing is hidden. Names match whole and in any letter case.
void TestRecordValues::hiddenSpells_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("warning");

    const QString head = "The following spell(s) are associated with this domain but are not shown in the current "
                         "spell list. You may need to change the Show popup menu\r";
    QTest::newRow("all shown") << "Cure Light Wounds|Bless|" << QStringList{"Bless", "Cure Light Wounds", "Light"}
                               << "";
    QTest::newRow("one hidden") << "Cure Light Wounds|Bless|" << QStringList{"Cure Light Wounds"} << head + "Bless\r";
    QTest::newRow("stored order") << "Zap|Bless|Aid|" << QStringList{"Bless"} << head + "Zap\rAid\r";
    QTest::newRow("letter case ignored") << "bless|" << QStringList{"Bless"} << "";
    QTest::newRow("no match inside a name") << "Elf|" << QStringList{"Half-Elf"} << head + "Elf\r";
    QTest::newRow("empty entries left out") << "|Bless||" << QStringList() << head + "Bless\r";
    QTest::newRow("empty list") << "" << QStringList() << "";
}

void TestRecordValues::hiddenSpells()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    QFETCH(QString, warning);
    // hiddenSpells and hiddenSpellsWarning are checked only through each other, so a row fails if
    // either one differs.
    QCOMPARE(DomainSpells::hiddenSpellsWarning(DomainSpells::hiddenSpells(stored, shown)), warning);
}

// rows are the spells the filtered list shows, and checked are the ticked ones among them. Written
// spells follow the order of all and use its spelling, so "bless" becomes "Bless". Stored names
// that all lacks, such as "Gone", are dropped. Stored spells outside rows are kept, while those
// inside rows follow the ticks. For example, rows Aid,Cure with Cure ticked and stored
// Bless|Aid|Fire give Bless|Cure|Fire.
void TestRecordValues::storedSpells_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");

    const QStringList all{"Aid", "Bless", "Cure", "Fire"};
    QTest::newRow("no filter: the checked rows") << all << QStringList{"Aid", "Fire"} << "Bless|Gone|" << "Aid|Fire|";
    QTest::newRow("filter keeps hidden stored spells")
        << QStringList{"Aid", "Cure"} << QStringList{"Cure"} << "Bless|Aid|Fire|" << "Bless|Cure|Fire|";
    QTest::newRow("filter, nothing checked") << QStringList{"Bless"} << QStringList() << "Bless|Fire|" << "Fire|";
    QTest::newRow("missing spell dropped with a filter too")
        << QStringList{"Aid"} << QStringList{"Aid"} << "Gone|Cure|" << "Aid|Cure|";
    QTest::newRow("letter case of the stored list") << QStringList{"Aid"} << QStringList() << "bless|" << "Bless|";
}

void TestRecordValues::storedSpells()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, checked);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    // This must equal the list in storedSpells_data, whose "no filter" row passes it as rows.
    const QStringList all{"Aid", "Bless", "Cure", "Fire"};
    QCOMPARE(DomainSpells::storedSpells(all, rows, checked, stored), written);
}

QTEST_MAIN(TestRecordValues)
#include "test_recordvalues.moc"
