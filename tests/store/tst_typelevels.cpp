// The spell-type and level list of a spell: written from the rows of the editor's list, read
// back into them, level 0 included, and the names it cannot carry.

#include "store/Globals.h"
#include "store/TypeLevelList.h"

#include <QtTest>

namespace {
// "Cleric=1,Sorcerer=,Wizard=3" -> rows; a row without "=" has an empty cell.
QVector<Globals::TypeLevel> rowsOf(const QString &text)
{
    QVector<Globals::TypeLevel> rows;
    // Each row is split at its first "=": "Cleric=1" gives {"Cleric", "1"}, and "a=b=c" keeps
    // "b=c" as the cell because section('=', 1) takes everything after the first "=". A row with
    // no "=" gets an empty cell. SkipEmptyParts makes the empty text give no rows, which the "no
    // rows" case relies on.
    for (const QString &row : text.split(',', Qt::SkipEmptyParts))
        rows.append({row.section('=', 0, 0), row.section('=', 1)});
    return rows;
}
} // namespace

// Each test slot runs once for every row its matching _data slot adds, and QFETCH reads that row's
// columns by the names and types given to addColumn.
class TestTypeLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void written_data();
    void written();
    void read_data();
    void read();
    void roundTrip_data();
    void roundTrip();
    void refusedNames_data();
    void refusedNames();
};

// The stored text writes "Name:level|" for each row that holds a level, in row order, each entry
// ending in a bar. The rows here show that a cell must be a whole non-negative number, with blanks
// around it allowed, and that the number is written rather than the cell's text.
void TestTypeLevels::written_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("stored");

    // Sorcerer's empty cell is left out entirely; nothing like "Sorcerer:|" is written.
    QTest::newRow("two levels, one empty") << "Cleric=1,Sorcerer=,Wizard=3" << "Cleric:1|Wizard:3|";
    // Level 0 counts as a level, not as an empty cell, so cantrips are kept.
    QTest::newRow("level 0 is stored") << "Cleric=0,Wizard=2" << "Cleric:0|Wizard:2|";
    QTest::newRow("only cantrips") << "Arcane=0,Bard=0" << "Arcane:0|Bard:0|";
    QTest::newRow("no levels") << "Cleric=,Wizard=" << "";
    QTest::newRow("no rows") << "" << "";
    QTest::newRow("a word is not stored") << "Cleric=high,Wizard=1" << "Wizard:1|";
    QTest::newRow("blanks only") << "Cleric=   ,Wizard=1" << "Wizard:1|";
    // "3rd", "-1" and "1.5" all give nothing, so a number at the start of a cell is not enough:
    // the whole trimmed cell must be a number.
    QTest::newRow("number then text") << "Cleric=3rd" << "";
    QTest::newRow("negative") << "Cleric=-1" << "";
    QTest::newRow("fraction") << "Cleric=1.5" << "";
    QTest::newRow("blanks around") << "Cleric= 2 " << "Cleric:2|";
    // "007" is written as 7 and "00" as 0, so the value goes through a number and not the cell's
    // text.
    QTest::newRow("leading zeros") << "Cleric=007,Wizard=00" << "Cleric:7|Wizard:0|";
    QTest::newRow("row order kept") << "Wizard=1,Bard=2,Cleric=3" << "Wizard:1|Bard:2|Cleric:3|";
    QTest::newRow("quote in name") << "Wu'jen=2" << "Wu'jen:2|";
    // A quote, "%" and "_" pass through unchanged, and the level is still read after them.
    QTest::newRow("wildcards in name") << "100%_Arcane=4" << "100%_Arcane:4|";
    QTest::newRow("non-ASCII name") << QString::fromUtf8("Ärcane=0,Ȝeer=5") << QString::fromUtf8("Ärcane:0|Ȝeer:5|");
    // A number too large for a level is dropped like a word.
    QTest::newRow("too large") << "Cleric=99999999999" << "";
}

void TestTypeLevels::written()
{
    QFETCH(QString, rows);
    QFETCH(QString, stored);
    QCOMPARE(Globals::typeLevelList(rowsOf(rows)), stored);
}

// The result has one cell per entry of types, in the order of types rather than the stored order,
// so a type missing from the text gets "". The rows show that names match without regard to letter
// case (non-ASCII letters included), that a later entry for a name replaces an earlier one, and
// that unknown names are dropped.
void TestTypeLevels::read_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("cells");

    const QStringList three{"Cleric", "Sorcerer", "Wizard"};
    QTest::newRow("two levels") << "Cleric:1|Wizard:3|" << three << QStringList{"1", "", "3"};
    QTest::newRow("level 0") << "Cleric:0|Sorcerer:1|" << three << QStringList{"0", "1", ""};
    QTest::newRow("empty text") << "" << three << QStringList{"", "", ""};
    // With no types there are no cells, whatever the text holds.
    QTest::newRow("no types") << "Cleric:1|" << QStringList{} << QStringList{};
    // A colon with nothing after it, or no colon at all, leaves that type's cell empty, and the
    // entry after it is still read.
    QTest::newRow("missing level after colon") << "Cleric:|Wizard:2|" << three << QStringList{"", "", "2"};
    QTest::newRow("missing colon") << "Cleric|Wizard:2|" << three << QStringList{"", "", "2"};
    QTest::newRow("unknown type ignored") << "Druid:1|Wizard:2|" << three << QStringList{"", "", "2"};
    QTest::newRow("extra bars") << "||Cleric:1|||Wizard:2||" << three << QStringList{"1", "", "2"};
    QTest::newRow("no final bar") << "Cleric:1|Wizard:2" << three << QStringList{"1", "", "2"};
    // "Cleric:1:2" still gives Cleric "1", while "Wizard::4" leaves Wizard empty.
    QTest::newRow("extra colon") << "Cleric:1:2|Wizard::4|" << three << QStringList{"1", "", ""};
    QTest::newRow("letter case ignored") << "cleric:1|WIZARD:2|" << three << QStringList{"1", "", "2"};
    QTest::newRow("later entry wins") << "Cleric:1|Wizard:2|cleric:4|" << three << QStringList{"4", "", "2"};
    // A later entry without a level clears the level an earlier entry set.
    QTest::newRow("later bare entry empties") << "Cleric:1|Cleric|" << three << QStringList{"", "", ""};
    // "Clerical:1" sets neither Cler nor Cleric, so a name is matched whole and not as a prefix of
    // a longer stored name.
    QTest::newRow("name that begins another")
        << "Clerical:1|Cler:2|" << QStringList{"Cler", "Cleric"} << QStringList{"2", ""};
    // With both "Arcane" and "Arcane:Old" known, "Arcane:Old:3" goes to the longer name, and the
    // later "Arcane:1" to the shorter.
    QTest::newRow("older name holding a colon")
        << "Arcane:Old:3|Arcane:1|" << QStringList{"Arcane", "Arcane:Old"} << QStringList{"1", "3"};
    // The reader does not check levels: "3rd" comes back as stored, unlike the writer, which drops
    // it.
    QTest::newRow("level kept as stored") << "Cleric:3rd|" << three << QStringList{"3rd", "", ""};
    QTest::newRow("quote and wildcards") << "Wu'jen:2|100%_Arcane:0|" << QStringList{"100%_Arcane", "Wu'jen"}
                                         << QStringList{"0", "2"};
    QTest::newRow("non-ASCII letter case")
        << QString::fromUtf8("ärcane:0|") << QStringList{QString::fromUtf8("Ärcane")} << QStringList{"0"};
}

// QCOMPARE on two QStringLists checks their sizes and each element in order.
void TestTypeLevels::read()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, types);
    QFETCH(QStringList, cells);
    QCOMPARE(Globals::typeLevelCells(stored, types), cells);
}

// What is stored reads back into the same rows; what a cell holds that is no level comes back empty.
void TestTypeLevels::roundTrip_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("readBack");

    // Druid's empty cell comes back empty between its neighbours, so the joined cells read
    // "0,1,,9".
    QTest::newRow("levels and cantrips") << "Bard=0,Cleric=1,Druid=,Wizard=9" << "0,1,,9";
    // "word" comes back empty because it was never written, and " 0 " comes back as "0", trimmed.
    QTest::newRow("word and blanks") << "Bard=word,Cleric= 0 ,Druid=2" << ",0,2";
    // Two empty cells joined with "," give a lone ",".
    QTest::newRow("all empty") << "Bard=,Cleric=" << ",";
}

void TestTypeLevels::roundTrip()
{
    QFETCH(QString, rows);
    QFETCH(QString, readBack);
    // The types are taken from the rows themselves, so the cells come back in row order and line
    // up with readBack.
    const QVector<Globals::TypeLevel> list = rowsOf(rows);
    QStringList types;
    for (const Globals::TypeLevel &row : list)
        types << row.type;
    QCOMPARE(Globals::typeLevelCells(Globals::typeLevelList(list), types).join(','), readBack);
}

// A colon breaks only the type-level text, while a bar breaks that and the bar-separated lists as
// well. A quote, SQL wildcards or non-ASCII letters break neither.
void TestTypeLevels::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("breaksTypeLevels");
    QTest::addColumn<bool>("breaksBarLists");

    QTest::newRow("plain") << "Cleric" << false << false;
    QTest::newRow("colon") << "Arcane:Old" << true << false;
    QTest::newRow("bar") << "Arcane|Old" << true << true;
    QTest::newRow("quote") << "Wu'jen" << false << false;
    QTest::newRow("wildcards") << "100%_Arcane" << false << false;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ärcane") << false << false;
}

void TestTypeLevels::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, breaksTypeLevels);
    QFETCH(bool, breaksBarLists);
    // Both checks run on every name, so each row pins down the two answers together.
    QCOMPARE(Globals::nameBreaksTypeLevels(name), breaksTypeLevels);
    QCOMPARE(Globals::nameBreaksLists(name), breaksBarLists);
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, with no GUI, and runs every slot of the test
// object. The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTypeLevels)
#include "tst_typelevels.moc"
