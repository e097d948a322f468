// The compare window on a fixture world open as the application's world: the differences by
// table and record, a double-click opening the record in its editor, and a world that cannot be
// compared.

#include "EditorTest.h"
#include "app/Editors.h"
#include "store/WorldFixture.h"
#include "ui/world/winCompareWorlds.h"

#include <QLabel>
#include <QTreeWidget>

#include <functional>

using editortest::World;
using testsupport::FixtureWorld;
using testsupport::ScriptedDialogs;

namespace {

// Every row of the list, indented by its depth: "Races", "  Sylph/removed", "    damage/...".
QStringList rows(QTreeWidget *list)
{
    // Rows are collected in the order the tree shows them, each parent before its children.
    QStringList out;
    // The lambda is held in a std::function so that it can call itself for the children. Each
    // level adds two spaces of indent, so a field row under a record under a table gets four.
    std::function<void(QTreeWidgetItem *, int)> add = [&](QTreeWidgetItem *item, int depth) {
        QString line = QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        // The second column follows a slash only when it has text. Table rows leave it empty and
        // show just the name, as in "Races".
        if (!item->text(1).isEmpty())
            line += QLatin1Char('/') + item->text(1);
        out << line;
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        add(list->topLevelItem(i), 0);
    return out;
}

// Returns the first item anywhere in the tree whose first column equals text exactly, or nullptr
// when there is none.
QTreeWidgetItem *find(QTreeWidget *list, const QString &text)
{
    // MatchRecursive is needed because field rows such as "damage" sit two levels below the top.
    const auto items = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

class TestCompareWorlds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so that the editor windows can be opened and found by
    // title.
    void initTestCase() { Editors::registerWindows(); }
    void listsAndOpens();
    void refusesAnotherSchema();
};

void TestCompareWorlds::listsAndOpens()
{
    World world(worldfixture::cleanWorld());
    // The other world differs from the open one by three statements: a race only it has, a
    // different Sword damage, and a different races list for Fighter.
    FixtureWorld other(worldfixture::cleanWorld()
                           + "INSERT INTO Races (Name) VALUES ('Sylph');"
                             "UPDATE Weapons SET damage='1d10' WHERE Name='Sword';"
                             "UPDATE Classes SET races='Half-Elf|Sylph|' WHERE Name='Fighter';",
                       true, "Other");
    QVERIFY2(other.isValid(), qPrintable(other.error()));
    // A change not saved yet is part of the open world.
    QVERIFY(world.model().updateRecord("Feats", "Dodge", {{"Name", "Dodge"}, {"classes", "Fighter|"}}));
    // The unsaved Dodge edit is made before the window opens and compares.
    auto *compare = world.open<winCompareWorlds>();
    QVERIFY(compare->Compare(other.folder()));
    // By table in the world's order, then by record.
    QCOMPARE(rows(compare->lstDifferences),
             (QStringList{"Weapons", "  Sword/changed", "    damage/\"1d10\" → \"1d8\"", "Races", "  Sylph/removed",
                          "Classes", "  Fighter/changed", "    races/+Elf −Sylph", "Feats", "  Dodge/changed",
                          "    classes/+Fighter"}));
    // The count is of records, not fields: Sword, Sylph, Fighter and Dodge make 4.
    QCOMPARE(compare->lblSummary->text(),
             QStringLiteral("4 differences between %1 and this world. Double-click a record to open it.")
                 .arg(other.folder()));

    // A field row opens its record. The Weapons editor comes up showing Sword.
    compare->OpenDifference(find(compare->lstDifferences, "damage"));
    auto *weapons = qobject_cast<RecordEditor *>(platform::findWindowByTitle("Weapons"));
    QVERIFY(weapons);
    QCOMPARE(weapons->recordList()->Text(), QString("Sword"));

    // From here the test reads the messages that are shown from dialogs.messages.
    ScriptedDialogs dialogs;
    // A record that only the other world has cannot be opened. A message explains this and no
    // Races window appears.
    compare->OpenDifference(find(compare->lstDifferences, "Sylph"));
    QCOMPARE(dialogs.messages, QStringList{"Sylph is not in this world; it is only in the other."});
    QVERIFY(!platform::findWindowByTitle("Races"));

    // Compared with itself, as saved: only the unsaved change is a difference.
    QVERIFY(compare->Compare(world.db().file()));
    QCOMPARE(rows(compare->lstDifferences), (QStringList{"Feats", "  Dodge/changed", "    classes/+Fighter"}));
}

void TestCompareWorlds::refusesAnotherSchema()
{
    World world(worldfixture::cleanWorld());
    // The other world's Feats table gets an extra column, so the two worlds' tables no longer
    // match.
    FixtureWorld other("ALTER TABLE Feats ADD COLUMN tier TEXT;", true, "Other");
    QVERIFY(other.isValid());
    auto *compare = world.open<winCompareWorlds>();
    ScriptedDialogs dialogs;
    // The comparison fails. The message names the folder, and its details give the reason.
    QVERIFY(!compare->Compare(other.folder()));
    QCOMPARE(dialogs.messages,
             QStringList{QStringLiteral("The world could not be compared with %1.").arg(other.folder())});
    QVERIFY2(dialogs.details.value(0).startsWith("the worlds cannot be compared, their tables differ: the table Feats"),
             qPrintable(dialogs.details.value(0)));
    // A failed comparison clears the list and replaces the summary.
    QCOMPARE(compare->lstDifferences->topLevelItemCount(), 0);
    QCOMPARE(compare->lblSummary->text(), QString("The worlds could not be compared."));
    // A folder that does not exist also fails. Its reason is the second details entry.
    QVERIFY(!compare->Compare(other.folder() + "/missing"));
    QVERIFY2(dialogs.details.value(1).contains("is not a world"), qPrintable(dialogs.details.value(1)));
}

QTEST_MAIN(TestCompareWorlds)
#include "tst_compareworlds.moc"
