// Control arrays made at run time: the positional comma lists they show and store, rows rebuilt
// from captions, and the grid with its index formula and stacked layers.

#include "ui/controls/FieldArray.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestFieldArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commaList_data();
    void commaList();
    void rowsFollowCaptions_data();
    void rowsFollowCaptions();
    void rowsGrowTheirParent();
    void gridIndexFormula_data();
    void gridIndexFormula();
    void gridLayersKeepTheirTexts();
};

namespace {
// Joins the texts of n members starting at first with "/", so empty members show as adjacent
// slashes, as in "1/2//".
QString texts(ControlArray *array, int first, int n)
{
    QStringList out;
    for (int i = first; i < first + n; ++i)
        out << array->text(i);
    return out.join('/');
}
} // namespace

// Showing spreads the stored list over the bound members, and writing puts a comma after each
// bound member's text. With 4 members, "1,2" is shown as "1/2//" and written as "1,2,,,".
void TestFieldArray::commaList_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");     // the bound members' texts, joined by "/"
    QTest::addColumn<QString>("written");

    QTest::newRow("exact") << 4 << 0 << "1,2,3,4," << "1/2/3/4" << "1,2,3,4,";
    QTest::newRow("shorter pads with empty") << 4 << 0 << "1,2," << "1/2//" << "1,2,,,";
    QTest::newRow("no trailing comma") << 4 << 0 << "1,2" << "1/2//" << "1,2,,,";
    QTest::newRow("longer drops the extra") << 3 << 0 << "1,2,3,4,5," << "1/2/3" << "1,2,3,";
    QTest::newRow("empty") << 3 << 0 << "" << "//" << ",,,";
    QTest::newRow("empty elements kept in place") << 4 << 0 << ",5,,7," << "/5//7" << ",5,,7,";
    // With first set to 1, only members 1 to 3 are bound. "8,9," fills two of them and is written
    // back with three commas.
    QTest::newRow("template at 0 not bound") << 4 << 1 << "8,9," << "8/9/" << "8,9,,";
    // Only the comma splits elements, so "+6/+1" and "x y" each stay whole.
    QTest::newRow("free text kept") << 2 << 0 << "+6/+1,x y," << "+6/+1/x y" << "+6/+1,x y,";
}

void TestFieldArray::commaList()
{
    QFETCH(int, members);
    QFETCH(int, first);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);

    QWidget parent;
    ControlArray array("fldValue", &parent, ControlArray::fields());
    for (int i = 0; i < members; ++i)
        array.add(QRect(0, i * 18, 40, 16));
    array.setBoundRange(first, members - first);
    // A value left from an earlier record is replaced, not kept.
    array.setText(members - 1, "old");
    QSignalSpy changed(&array, &ControlArray::changed);
    array.showList(stored);
    QCOMPARE(changed.count(), 0); // showing a record is no edit
    QCOMPARE(texts(&array, first, members - first), shown);
    QCOMPARE(array.storedList(), written);
    QCOMPARE(array.field(0)->objectName(), QString("fldValue_0"));
    QCOMPARE(array.field(members - 1)->objectName(), "fldValue_" + QString::number(members - 1));

    // Editing a bound member emits changed with that member's index.
    array.field(first)->setText("edited");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), first);
}

void TestFieldArray::rowsFollowCaptions_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("stored");     // shown after the change
    QTest::addColumn<QString>("written");

    const QStringList six{"Cha", "Con", "Dex", "Int", "Str", "Wis"};
    // Seven rows take the six stored elements plus an empty seventh, written with seven commas.
    // Four rows keep only the first four elements.
    QTest::newRow("ability added") << six << (six + QStringList{"Luck"}) << "2,0,0,0,0,0," << "2,0,0,0,0,0,,";
    QTest::newRow("ability removed") << six << six.mid(0, 4) << "2,0,0,0,0,0," << "2,0,0,0,";
    QTest::newRow("renamed") << six << QStringList{"A", "B", "C", "D", "E", "F"} << "1,2,3,4,5,6,"
                             << "1,2,3,4,5,6,";
    QTest::newRow("none") << six << QStringList{} << "1,2," << "";
}

// Rows are reused with new captions, made when missing and hidden when beyond the captions; the
// fields of hidden rows are neither shown nor stored.
void TestFieldArray::rowsFollowCaptions()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, stored);
    QFETCH(QString, written);

    QWidget box;
    box.resize(300, 60);
    // Each column spec gives a name, a member factory, an x position and a width. The row asserts
    // below show rows starting at y 30 and spaced 22 pixels apart.
    FieldRows rows(&box,
                   {{"lblRaceAbility", ControlArray::labels(), 10, 80, true},
                    {"raceMin", ControlArray::filterFields("numeric"), 100, 40, false},
                    {"raceMax", ControlArray::filterFields("numeric"), 150, 40, false}},
                   30, 20, 22, true);
    rows.setCaptions(before);
    rows.setCaptions(after);
    box.show();

    ControlArray *labels = rows.array("lblRaceAbility");
    ControlArray *mins = rows.array("raceMin");
    QCOMPARE(rows.rowCount(), after.size());
    // Member 0 is a hidden template, so row r uses member r + 1.
    QVERIFY(!labels->at(0)->isVisible()); // the template
    // Rows are reused and hidden but never deleted, so the count follows the larger caption list.
    QCOMPARE(labels->count(), 1 + qMax(before.size(), after.size()));
    for (int r = 0; r < after.size(); ++r) {
        QCOMPARE(labels->text(r + 1), after[r]);
        QVERIFY(mins->at(r + 1)->isVisible());
        QCOMPARE(mins->at(r + 1)->y(), 30 + 22 * r);
    }
    for (int i = after.size() + 1; i < labels->count(); ++i)
        QVERIFY(!mins->at(i)->isVisible());
    mins->showList(stored);
    QCOMPARE(mins->storedList(), written);
    // raceMax is never shown a list, so it writes one empty element, and so one comma, per visible
    // row.
    QCOMPARE(rows.array("raceMax")->storedList(), QString(after.size(), ','));

    QSignalSpy changed(&rows, &FieldRows::changed);
    if (after.size() > 0) {
        mins->field(1)->setText("9");
        QCOMPARE(changed.count(), 1);
    }
    labels->setText(1, "caption"); // a label is no field
    // Setting a label's text does not emit changed, so the count stays at what the field edit
    // produced.
    QCOMPARE(changed.count(), after.isEmpty() ? 0 : 1);
}

void TestFieldArray::rowsGrowTheirParent()
{
    // A box keeps its designed height (and the minimum height a layout respects) until the
    // rows pass it.
    for (bool inLayout : {true, false}) {
        QWidget box;
        box.resize(200, 100);
        if (inLayout)
            box.setMinimumHeight(100);
        FieldRows rows(&box,
                       {{"lbl", ControlArray::labels(), 0, 50, true}, {"fld", ControlArray::fields(), 60, 40, false}},
                       20, 20, 22, true);
        rows.setCaptions({"a", "b", "c"}); // the rows end at 20 + 3 * 22 = 86: they fit
        QCOMPARE(box.height(), 100);
        QCOMPARE(box.minimumHeight(), inLayout ? 100 : 0);
        rows.setCaptions({"a", "b", "c", "d", "e", "f"}); // they end at 152
        // Six rows need the box to grow to 20 + 6 * 22 + 5 = 157. The minimum height is raised to
        // the same value even for a box outside a layout.
        QCOMPARE(box.height(), 20 + 6 * 22 + 5);
        QCOMPARE(box.minimumHeight(), 20 + 6 * 22 + 5);
    }
}

// For example, level 3 and spell level 2 give (3 - 1) * 10 + 2 = 22. Level 20 and spell level 9
// give 199, the last of 200 cells.
void TestFieldArray::gridIndexFormula_data()
{
    QTest::addColumn<int>("level");      // character level 1..20
    QTest::addColumn<int>("spellLevel"); // 0..9
    QTest::addColumn<int>("index");

    QTest::newRow("origin") << 1 << 0 << 0;
    QTest::newRow("level 1 spell 9") << 1 << 9 << 9;
    QTest::newRow("level 2 spell 0") << 2 << 0 << 10;
    QTest::newRow("level 3 spell 2") << 3 << 2 << 22;
    QTest::newRow("last") << 20 << 9 << 199;
}

// Cell (level, spell level) is element (level - 1) * 10 + spellLevel + 1 of the stored list and
// the member of that index in both layers, which lie on the same place.
void TestFieldArray::gridIndexFormula()
{
    QFETCH(int, level);
    QFETCH(int, spellLevel);
    QFETCH(int, index);

    QWidget page;
    QStringList spellLevels, levels;
    for (int i = 0; i < 10; ++i)
        spellLevels << QString::number(i);
    for (int i = 1; i <= 20; ++i)
        levels << QString::number(i);
    // The grid has 20 rows by 10 columns. The assert on position below shows the first cell at
    // (50, 40) and steps of 40 across and 18 down.
    FieldGrid grid(&page, {20, 10, QRect(50, 40, 36, 16), 40, 18}, {"fldSpellsPerDay", "fldKnownSpells"},
                   "lblSpellLevel1", spellLevels, "lblCharLevel1", levels);
    // indexOf takes the zero-based row, so a level is passed as level - 1.
    QCOMPARE(grid.indexOf(level - 1, spellLevel), index);

    QStringList elements;
    for (int i = 1; i <= 200; ++i)
        elements << QString::number(i);
    // The elements are 1 to 200, so the member at index i shows i + 1.
    grid.layer(0)->showList(elements.join(',') + ',');
    QCOMPARE(grid.layer(0)->text(index), QString::number(index + 1));

    auto *cell = page.findChild<QLineEdit *>("fldSpellsPerDay_" + QString::number(index));
    auto *known = page.findChild<QLineEdit *>("fldKnownSpells_" + QString::number(index));
    QVERIFY(cell && known);
    QCOMPARE(cell->pos(), QPoint(50 + 40 * spellLevel, 40 + 18 * (level - 1)));
    // Both layers have a member at each index, placed on the same geometry.
    QCOMPARE(known->geometry(), cell->geometry());
    QCOMPARE(page.findChild<QLabel *>("lblSpellLevel1_" + QString::number(spellLevel))->text(),
             QString::number(spellLevel));
    QCOMPARE(page.findChild<QLabel *>("lblCharLevel1_" + QString::number(level - 1))->text(), QString::number(level));
}

void TestFieldArray::gridLayersKeepTheirTexts()
{
    QWidget page;
    // Three rows by two columns gives six cells per layer.
    FieldGrid grid(&page, {3, 2, QRect(40, 20, 30, 16), 40, 18}, {"a", "b"}, "h", {"0", "1"}, "r", {"1", "2", "3"});
    page.show();
    grid.layer(0)->showList("1,2,3,4,5,6,");
    grid.layer(1)->showList("x,,y,");
    QSignalSpy changed(&grid, &FieldGrid::changed);
    for (int shown : {1, 0, 1}) {
        // showLayer shows every member of the chosen layer and hides every member of the other
        // one.
        grid.showLayer(shown);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(grid.layer(shown)->at(i)->isVisible(), true);
            QCOMPARE(grid.layer(1 - shown)->at(i)->isVisible(), false);
        }
    }
    // Switching layers changes neither the texts nor the changed count. Layer 1's three elements
    // are padded to six when written.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.layer(0)->storedList(), QString("1,2,3,4,5,6,"));
    QCOMPARE(grid.layer(1)->storedList(), QString("x,,y,,,,"));
}

// QTEST_MAIN creates the application object and runs every slot of TestFieldArray.
QTEST_MAIN(TestFieldArray)
#include "tst_fieldarray.moc"
