// The stored forms of list values: each form read, written, and read then written back byte
// for byte, odd values included; names found, replaced and removed whole and without regard to
// letter case, on texts and on the UTF-8 bytes the engine holds alike.

#include "store/StoredForms.h"

#include <QtTest>

using StoredForms::Form;

// Registers Form with the meta-type system so that addColumn<Form> and QFETCH(Form, …) can carry
// it.
Q_DECLARE_METATYPE(StoredForms::Form)

namespace {

// Entries written compactly for the tables: "name=value" for a pair with a value, "name" alone
// for a bare name (whatever the separator of the list).
QStringList described(const StoredForms::Entries &entries)
{
    // The bare flag separates "Elf|" from "Elf=|": the first is described as "Elf", the second as
    // "Elf=".
    QStringList out;
    for (const StoredForms::Entry &e : entries.entries)
        out << (e.bare ? e.name : e.name + QLatin1Char('=') + e.value);
    return out;
}

// Decodes the literal as UTF-8 so that non-ASCII test values come out as the intended letters.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestStoredForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void entries_data();
    void entries();
    void pairValue_data();
    void pairValue();
    void levelOf_data();
    void levelOf();
    void positional_data();
    void positional();
    void secondElement_data();
    void secondElement();
    void fields_data();
    void fields();
    void names_data();
    void names();
    void breakers_data();
    void breakers();
};

// ---- lists: bar lists and positional lists -----------------------------------------------------

void TestStoredForms::lists_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("elements");
    // open is true when the stored text lacks the separator after its last element. An empty value
    // is not open.
    QTest::addColumn<bool>("open");

    QTest::newRow("bar: empty") << "|" << "" << QStringList() << false;
    QTest::newRow("bar: one") << "|" << "Elf|" << QStringList{"Elf"} << false;
    QTest::newRow("bar: two") << "|" << "Elf|Dwarf|" << QStringList{"Elf", "Dwarf"} << false;
    QTest::newRow("bar: no closing bar") << "|" << "Elf|Dwarf" << QStringList{"Elf", "Dwarf"} << true;
    QTest::newRow("bar: one without bar") << "|" << "Fighter" << QStringList{"Fighter"} << true;
    // An empty element between two separators is kept, so "Elf||Dwarf|" has three elements.
    QTest::newRow("bar: empty element inside") << "|" << "Elf||Dwarf|" << QStringList{"Elf", "", "Dwarf"} << false;
    QTest::newRow("bar: bars only") << "|" << "||" << QStringList{"", ""} << false;
    // A leading separator yields an empty first element.
    QTest::newRow("bar: leading bar") << "|" << "|Elf|" << QStringList{"", "Elf"} << false;
    QTest::newRow("bar: blanks kept") << "|" << " Elf | Dwarf|" << QStringList{" Elf ", " Dwarf"} << false;
    QTest::newRow("bar: letter case kept") << "|" << "eLF|DWARF|" << QStringList{"eLF", "DWARF"} << false;
    // A bar list splits only at bars, so =, : and commas stay inside the elements.
    QTest::newRow("bar: elements holding = and :")
        << "|" << "Elf=2|Cleric:1|a,b|" << QStringList{"Elf=2", "Cleric:1", "a,b"} << false;
    QTest::newRow("bar: non-ASCII") << "|" << u8("Ærvin|Ölf|") << QStringList{u8("Ærvin"), u8("Ölf")} << false;
    // "3,3,,1," has four elements, the third empty, and ends closed.
    QTest::newRow("comma: levels") << "," << "3,3,,1," << QStringList{"3", "3", "", "1"} << false;
    QTest::newRow("comma: empty") << "," << "" << QStringList() << false;
    QTest::newRow("comma: no closing comma") << "," << "1,2,3" << QStringList{"1", "2", "3"} << true;
    QTest::newRow("comma: commas only") << "," << ",,," << QStringList{"", "", ""} << false;
    QTest::newRow("comma: values holding | and =") << "," << "+1|2,a=b," << QStringList{"+1|2", "a=b"} << false;
}

void TestStoredForms::lists()
{
    QFETCH(QString, separator);
    QFETCH(QString, stored);
    QFETCH(QStringList, elements);
    QFETCH(bool, open);
    // The separator is the first character of the column text.
    const QChar sep = separator.at(0);
    const StoredForms::List list = StoredForms::readList(stored, sep);
    QCOMPARE(list.elements, elements);
    QCOMPARE(list.open, open);
    // writeList restores the stored text exactly, adding the closing separator only when the list
    // was read closed.
    QCOMPARE(StoredForms::writeList(list, sep), stored);

    // The editors' reading gives the same elements; their writing closes every element.
    const bool bar = sep == QLatin1Char('|');
    QCOMPARE(bar ? StoredForms::barItems(stored) : StoredForms::commaItems(stored), elements);
    const QString written = bar ? StoredForms::barList(elements) : StoredForms::commaList(elements);
    // For an open value such as "Elf|Dwarf", the editors' writer produces "Elf|Dwarf|".
    QCOMPARE(written, open ? stored + sep : stored);
    if (!bar)
        QCOMPARE(StoredForms::commaCount(stored.toUtf8()), int(elements.size()));
}

// ---- pair lists and type/level lists -------------------------------------------------------

void TestStoredForms::entries_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("open");

    QTest::newRow("pairs") << "=" << "Elf=4|Dwarf=3|" << QStringList{"Elf=4", "Dwarf=3"} << false;
    QTest::newRow("pairs: empty") << "=" << "" << QStringList() << false;
    QTest::newRow("pairs: no closing bar") << "=" << "Elf=4|Dwarf=3" << QStringList{"Elf=4", "Dwarf=3"} << true;
    // An empty value after = still makes a pair, unlike the bare name in the next row.
    QTest::newRow("pairs: empty value") << "=" << "Elf=|" << QStringList{"Elf="} << false;
    QTest::newRow("pairs: bare name") << "=" << "Elf|Dwarf=3|" << QStringList{"Elf", "Dwarf=3"} << false;
    QTest::newRow("pairs: bare name last, open") << "=" << "Dwarf=3|Elf" << QStringList{"Dwarf=3", "Elf"} << true;
    QTest::newRow("pairs: empty name") << "=" << "=3|" << QStringList{"=3"} << false;
    // The element splits at the first separator, so the value keeps the later =.
    QTest::newRow("pairs: value holding =") << "=" << "Elf=a=b|" << QStringList{"Elf=a=b"} << false;
    QTest::newRow("pairs: value holding :") << "=" << "Elf=1:2|" << QStringList{"Elf=1:2"} << false;
    QTest::newRow("pairs: empty element") << "=" << "Elf=1||" << QStringList{"Elf=1", ""} << false;
    QTest::newRow("pairs: letter case and blanks kept") << "=" << "ELF = 1 |" << QStringList{"ELF = 1 "} << false;
    // With ':' as separator, the entries are still described with '='.
    QTest::newRow("levels") << ":" << "Cleric:1|Arcane:0|" << QStringList{"Cleric=1", "Arcane=0"} << false;
    QTest::newRow("levels: bare type") << ":" << "Cleric|Wizard:2" << QStringList{"Cleric", "Wizard=2"} << true;
    QTest::newRow("levels: level holding :") << ":" << "Cleric:1:2|" << QStringList{"Cleric=1:2"} << false;
    // "A=B:3" splits at the colon, giving name "A=B" and value "3", described as "A=B=3".
    QTest::newRow("levels: type holding =") << ":" << "A=B:3|" << QStringList{"A=B=3"} << false;
    // Stray bars give empty bare entries, one before and one after Cleric:1.
    QTest::newRow("levels: stray bars") << ":" << "|Cleric:1||" << QStringList{"", "Cleric=1", ""} << false;
}

void TestStoredForms::entries()
{
    QFETCH(QString, separator);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(bool, open);
    const QChar sep = separator.at(0);
    const StoredForms::Entries read = StoredForms::readEntries(stored, sep);
    QCOMPARE(described(read), entries);
    QCOMPARE(read.open, open);
    QCOMPARE(StoredForms::writeEntries(read, sep), stored);
    // "=" checks the pair readers and writers; any other separator checks the type/level ones.
    if (sep == QLatin1Char('=')) {
        QCOMPARE(StoredForms::readPairs(stored), read);
        QCOMPARE(StoredForms::writePairs(read), stored);
    } else {
        QCOMPARE(StoredForms::readTypeLevels(stored), read);
        QCOMPARE(StoredForms::writeTypeLevels(read), stored);
    }
    // Every element taken apart and put together again is the element.
    for (const QString &element : StoredForms::barItems(stored))
        QCOMPARE(StoredForms::writeEntry(StoredForms::readEntry(element, sep), sep), element);
}

void TestStoredForms::pairValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    QTest::newRow("found") << "Elf=4|Dwarf=3|" << "Dwarf" << true << "3";
    QTest::newRow("letter case ignored") << "Elf=4|" << "eLF" << true << "4";
    // Names match regardless of case, and when two pairs match, the value of the later one is
    // returned.
    QTest::newRow("later pair wins") << "Elf=4|elf=2|" << "Elf" << true << "2";
    QTest::newRow("bare name has no value") << "Elf|" << "Elf" << true << "";
    QTest::newRow("empty value") << "Elf=|" << "Elf" << true << "";
    QTest::newRow("value holding =") << "Elf=a=b|" << "Elf" << true << "a=b";
    // Only whole names match: "Elf" is not found inside "Half-Elf".
    QTest::newRow("part of a name is no name") << "Half-Elf=1|" << "Elf" << false << "";
    // Values are not searched, so "Elf" as a value is not found.
    QTest::newRow("value is no name") << "Dwarf=Elf|" << "Elf" << false << "";
    QTest::newRow("no closing bar") << "Dwarf=3|Elf=1" << "Elf" << true << "1";
    QTest::newRow("empty list") << "" << "Elf" << false << "";
    QTest::newRow("non-ASCII letter case") << u8("Ærvin=2|") << u8("ærvin") << true << "2";
}

void TestStoredForms::pairValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(bool, found);
    // said starts as the opposite of the expected result, so a call that left it unset would fail
    // the comparison.
    bool said = !found; // the call sets it either way
    QTEST(StoredForms::pairValue(stored, name, &said), "value");
    QCOMPARE(said, found);
}

void TestStoredForms::levelOf_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("level");

    QTest::newRow("type and level") << "Cleric:1" << "Cleric" << true << "1";
    QTest::newRow("bare type") << "Cleric" << "Cleric" << true << "";
    QTest::newRow("letter case") << "cLERIC:2" << "Cleric" << true << "2";
    // The level runs up to the next colon: "Cleric:1:2" gives "1" for Cleric.
    QTest::newRow("level up to the next colon") << "Cleric:1:2" << "Cleric" << true << "1";
    QTest::newRow("type holding a colon") << "Arcane:Old:3" << "Arcane:Old" << true << "3";
    // The element starts with "Arcane" followed by a colon, so Arcane matches with level "Old",
    // while Arcane:Old matches with level "3".
    QTest::newRow("shorter type begins it") << "Arcane:Old:3" << "Arcane" << true << "Old";
    // Clerical is a different type, not Cleric with a suffix.
    QTest::newRow("longer name is another type") << "Clerical:1" << "Cleric" << false << "";
    QTest::newRow("empty element") << "" << "Cleric" << false << "";
    // An empty type matches nothing, even a typed element.
    QTest::newRow("empty type") << "Cleric:1" << "" << false << "";
}

void TestStoredForms::levelOf()
{
    QFETCH(QString, element);
    QFETCH(QString, type);
    QString level;
    QTEST(StoredForms::levelOf(element, type, &level), "matches");
    QTEST(level, "level");
}

// ---- positional lists ------------------------------------------------------------------------

void TestStoredForms::positional_data()
{
    QTest::addColumn<QString>("stored");
    // from[i] is the stored index whose element goes to position i.
    QTest::addColumn<QVector<int>>("from");
    QTest::addColumn<QString>("reordered");

    // With from {2,0,1}, position 0 takes stored[2] = 3, position 1 takes stored[0] = 1 and
    // position 2 takes stored[1] = 2, giving "3,1,2,".
    QTest::newRow("whole list") << "1,2,3," << QVector<int>{2, 0, 1} << "3,1,2,";
    QTest::newRow("same order") << "1,2,3," << QVector<int>{0, 1, 2} << "1,2,3,";
    QTest::newRow("elements after the ordered ones stay") << "1,2,3,4," << QVector<int>{1, 0} << "2,1,3,4,";
    QTest::newRow("no closing comma stays so") << "1,2,3" << QVector<int>{2, 1, 0} << "3,2,1";
    // Index 2 is past the two stored elements, so position 0 is empty: "1,2," becomes ",1,2,".
    QTest::newRow("short list gets its empty elements") << "1,2," << QVector<int>{2, 0, 1} << ",1,2,";
    // An empty list with from {1,0} gives two empty elements, written closed as ",,".
    QTest::newRow("empty list") << "" << QVector<int>{1, 0} << ",,";
    QTest::newRow("empty elements move") << "1,,3," << QVector<int>{1, 2, 0} << ",3,1,";
}

void TestStoredForms::positional()
{
    QFETCH(QString, stored);
    QFETCH(QVector<int>, from);
    QFETCH(QString, reordered);
    const QString now = StoredForms::commaReordered(stored, from);
    QCOMPARE(now, reordered);
    // Element i of the result is element from[i] of the stored list, a missing one empty.
    const QStringList before = StoredForms::commaItems(stored), after = StoredForms::commaItems(now);
    // QStringList::value returns an empty string past the end, which matches the empty element the
    // reorder puts there.
    for (int i = 0; i < from.size(); ++i)
        QCOMPARE(after.value(i), before.value(from[i]));
}

// ---- the second element -----------------------------------------------------------------------

void TestStoredForms::secondElement_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("wellFormed");

    // The value is well formed when it reads exactly "first|second|" with the first element equal
    // to the given one regardless of case. Empty text is also accepted.
    QTest::newRow("common and a language") << "Common|Elven|" << "Elven" << true;
    QTest::newRow("letter case of the first ignored") << "COMMON|Elven|" << "Elven" << true;
    QTest::newRow("empty value") << "" << "" << true;
    QTest::newRow("no second element") << "Common|" << "" << false;
    QTest::newRow("empty second element") << "Common||" << "" << true;
    // The second element is still read even though the value is not well formed.
    QTest::newRow("no closing bar") << "Common|Elven" << "Elven" << false;
    // The second element is read whatever the first element is; only wellFormed checks it.
    QTest::newRow("another first element") << "Trade|Elven|" << "Elven" << false;
    QTest::newRow("a third element") << "Common|Elven|Dwarven|" << "Elven" << false;
    QTest::newRow("one name alone") << "Elven" << "" << false;
}

void TestStoredForms::secondElement()
{
    QFETCH(QString, stored);
    QTEST(StoredForms::secondElement(stored), "second");
    QTEST(StoredForms::wellFormed(Form::SecondElement, stored, QStringLiteral("Common")), "wellFormed");
    QFETCH(QString, second);
    // secondElementList always writes the value closed, with both bars, as the expected string
    // shows.
    QCOMPARE(StoredForms::secondElementList(QStringLiteral("Common"), second), "Common|" + second + "|");
    // Only this form has a form to break.
    QVERIFY(StoredForms::wellFormed(Form::BarList, stored, QStringLiteral("Common")));
}

// ---- field lists -------------------------------------------------------------------------------

void TestStoredForms::fields_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("three") << "1,2,3" << QStringList{"1", "2", "3"};
    // Unlike commaItems, a field list counts the text after the last comma as a field, so "" is
    // one empty field and "1,2," is three.
    QTest::newRow("empty is one empty field") << "" << QStringList{""};
    QTest::newRow("comma only") << "," << QStringList{"", ""};
    QTest::newRow("empty field inside") << "1,,3" << QStringList{"1", "", "3"};
    QTest::newRow("closing comma is an empty field") << "1,2," << QStringList{"1", "2", ""};
}

void TestStoredForms::fields()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, fields);
    QCOMPARE(StoredForms::readFields(stored, QLatin1Char(',')), fields);
    QCOMPARE(StoredForms::writeFields(fields, QLatin1Char(',')), stored);
}

// ---- names in the stored forms -------------------------------------------------------------------

void TestStoredForms::names_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("names");  // the names the value holds
    QTest::addColumn<QString>("renamed");    // name replaced by "Sylph"
    QTest::addColumn<QString>("removed");    // name removed, "Any" left where it was the value
    QTest::addColumn<int>("count");

    const Form bar = Form::BarList, pairs = Form::PairList, levels = Form::TypeLevel, plain = Form::Plain,
               second = Form::SecondElement;
    // Only whole elements match, so Half-Elf and Elfling are left alone and the count is 1.
    QTest::newRow("bar: whole elements only")
        << bar << "Half-Elf|Elf|Elfling|" << "Elf" << QStringList{"Half-Elf", "Elf", "Elfling"}
        << "Half-Elf|Sylph|Elfling|" << "Half-Elf|Elfling|" << 1;
    QTest::newRow("bar: letter case ignored, kept elsewhere")
        << bar << "ELF|dwarf|" << "elf" << QStringList{"ELF", "dwarf"} << "Sylph|dwarf|"
        << "dwarf|" << 1;
    // Every matching element is replaced or removed, and the count reports 2.
    QTest::newRow("bar: twice") << bar << "Elf|Dwarf|elf|" << "Elf" << QStringList{"Elf", "Dwarf", "elf"}
                                << "Sylph|Dwarf|Sylph|" << "Dwarf|" << 2;
    QTest::newRow("bar: no closing bar") << bar << "Dwarf|Elf" << "Elf" << QStringList{"Dwarf", "Elf"} << "Dwarf|Sylph"
                                         << "Dwarf" << 1;
    // Removing the name also drops the empty element, so "Dwarf||Elf|" becomes "Dwarf|".
    QTest::newRow("bar: empty elements go with a removal")
        << bar << "Dwarf||Elf|" << "Elf" << QStringList{"Dwarf", "Elf"} << "Dwarf||Sylph|"
        << "Dwarf|" << 1;
    // Removing the only name of a closed value leaves "". Removing it from the unclosed "Elf" in
    // the next row leaves the emptied value "Any".
    QTest::newRow("bar: only the name") << bar << "Elf|" << "Elf" << QStringList{"Elf"} << "Sylph|" << "" << 1;
    QTest::newRow("bar: one name without a bar")
        << bar << "Elf" << "Elf" << QStringList{"Elf"} << "Sylph" << "Any" << 1;
    QTest::newRow("bar: absent") << bar << "Dwarf|Gnome|" << "Elf" << QStringList{"Dwarf", "Gnome"} << "Dwarf|Gnome|"
                                 << "Dwarf|Gnome|" << 0;
    // " Elf" is not "Elf": blanks are not trimmed before the comparison.
    QTest::newRow("bar: blanks are part of the name") << bar << " Elf|" << "Elf" << QStringList{" Elf"} << " Elf|"
                                                      << " Elf|" << 0;
    QTest::newRow("bar: empty") << bar << "" << "Elf" << QStringList() << "" << "" << 0;
    QTest::newRow("bar: non-ASCII letter case")
        << bar << u8("Ærvin|Ölf|") << u8("ærvin") << QStringList{u8("Ærvin"), u8("Ölf")} << u8("Sylph|Ölf|")
        << u8("Ölf|") << 1;
    // In UTF-8, "Elé" and "Elfx" are both four bytes long. Equal byte length alone does not make a
    // match.
    QTest::newRow("bar: non-ASCII element of as many bytes")
        << bar << u8("Elé|Elf|") << "Elfx" << QStringList{u8("Elé"), "Elf"} << u8("Elé|Elf|") << u8("Elé|Elf|") << 0;
    QTest::newRow("bar: a sign that folds to an ASCII letter")
        << bar << u8("El\u212A|Elk|") << "elk" << QStringList{u8("El\u212A"), "Elk"} << "Sylph|Sylph|" << "" << 2;
    // Only the name before = is a name, so the value Elf is left as it is.
    QTest::newRow("pairs: the name before =") << pairs << "Elf=Elf|Dwarf=3|" << "Elf" << QStringList{"Elf", "Dwarf"}
                                              << "Sylph=Elf|Dwarf=3|" << "Dwarf=3|" << 1;
    QTest::newRow("pairs: bare name") << pairs << "Dwarf=3|elf|" << "Elf" << QStringList{"Dwarf", "elf"}
                                      << "Dwarf=3|Sylph|" << "Dwarf=3|" << 1;
    QTest::newRow("pairs: value holding =") << pairs << "Elf=a=b|" << "Elf" << QStringList{"Elf"} << "Sylph=a=b|"
                                            << "" << 1;
    QTest::newRow("pairs: one pair without a bar") << pairs << "Elf=2" << "Elf" << QStringList{"Elf"} << "Sylph=2"
                                                   << "Any" << 1;
    // The type before the colon matches regardless of case, and the level stays with it on
    // renaming.
    QTest::newRow("levels") << levels << "Cleric:1|Arcane:0|" << "arcane" << QStringList{"Cleric", "Arcane"}
                            << "Cleric:1|Sylph:0|" << "Cleric:1|" << 1;
    QTest::newRow("levels: level is no name")
        << levels << "Cleric:Arcane|" << "Arcane" << QStringList{"Cleric"} << "Cleric:Arcane|" << "Cleric:Arcane|" << 0;
    // In plain form the whole value is the name. Removing it leaves "Any".
    QTest::newRow("plain") << plain << "fighter" << "Fighter" << QStringList{"fighter"} << "Sylph" << "Any" << 1;
    QTest::newRow("plain: bars are part of it") << plain << "Elf|" << "Elf" << QStringList{"Elf|"} << "Elf|"
                                                << "Elf|" << 0;
    QTest::newRow("plain: empty") << plain << "" << "Elf" << QStringList() << "" << "" << 0;
    // Removing the second element keeps the shape, giving "Common||".
    QTest::newRow("second element") << second << "Common|Elven|" << "elven" << QStringList{"Elven"} << "Common|Sylph|"
                                    << "Common||" << 1;
    // The first element is not searched even when it is not "Common".
    QTest::newRow("second element: the first is no name")
        << second << "Elven|Dwarven|" << "Elven" << QStringList{"Dwarven"} << "Elven|Dwarven|"
        << "Elven|Dwarven|" << 0;
    QTest::newRow("second element: no closing bar")
        << second << "Common|Elven" << "Elven" << QStringList{"Elven"} << "Common|Sylph" << "Common|" << 1;
}

// The text and the UTF-8 functions give the same values and counts.
void TestStoredForms::names()
{
    QFETCH(Form, form);
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(QStringList, names);
    QFETCH(QString, renamed);
    QFETCH(QString, removed);
    QFETCH(int, count);
    // The value expected in place of a removed name that was the whole value.
    const QString emptied = QStringLiteral("Any");

    QCOMPARE(StoredForms::namesIn(form, stored), names);
    QCOMPARE(StoredForms::holdsName(form, stored, name), count > 0);
    // n starts at -1 so the checks below confirm that the calls set it.
    int n = -1;
    QCOMPARE(StoredForms::renamed(form, stored, name, QStringLiteral("Sylph"), &n), renamed);
    QCOMPARE(n, count);
    QCOMPARE(StoredForms::removed(form, stored, name, emptied, &n), removed);
    QCOMPARE(n, count);

    const StoredForms::NameMatch match(name);
    const QByteArray bytes = stored.toUtf8();
    QCOMPARE(StoredForms::holdsNameUtf8(form, bytes, match), count > 0);
    QCOMPARE(StoredForms::holdsAnyNameUtf8(form, bytes), !names.isEmpty());
    // out starts with a marker, and the expected result says it stays unchanged when no name
    // matches (count 0).
    QByteArray out = "untouched";
    QCOMPARE(StoredForms::renamedUtf8(form, bytes, match, "Sylph", out), count);
    QCOMPARE(QString::fromUtf8(out), count ? renamed : QStringLiteral("untouched"));
    out = "untouched";
    QCOMPARE(StoredForms::removedUtf8(form, bytes, match, emptied.toUtf8(), out), count);
    QCOMPARE(QString::fromUtf8(out), count ? removed : QStringLiteral("untouched"));
    // The byte matcher and the text comparison must agree on every name the value holds.
    for (const QString &element : names)
        QCOMPARE(match.matches(element.toUtf8()), StoredForms::sameElement(element, name));
}

void TestStoredForms::breakers_data()
{
    QTest::addColumn<Form>("form");
    // The characters that would split a name written into that form. The plain form has none.
    QTest::addColumn<QString>("breakers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("breaks");

    QTest::newRow("plain") << Form::Plain << "" << "A|B" << false;
    QTest::newRow("bar list") << Form::BarList << "|" << "A|B" << true;
    // = splits nothing in a bar list; only a bar does.
    QTest::newRow("bar list, =") << Form::BarList << "|" << "A=B" << false;
    QTest::newRow("pair list") << Form::PairList << "|=" << "A=B" << true;
    QTest::newRow("pair list, :") << Form::PairList << "|=" << "A:B" << false;
    QTest::newRow("type/level list") << Form::TypeLevel << "|:" << "A:B" << true;
    // In the second-element form, only the bar breaks a name.
    QTest::newRow("second element") << Form::SecondElement << "|" << "Common|" << true;
}

void TestStoredForms::breakers()
{
    QFETCH(Form, form);
    QFETCH(QString, name);
    QTEST(StoredForms::nameBreakers(form), "breakers");
    QTEST(StoredForms::nameBreaks(form, name), "breaks");
}

// Creates a main that runs TestStoredForms under a QCoreApplication, with no GUI. The moc include
// is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestStoredForms)
#include "tst_storedforms.moc"
