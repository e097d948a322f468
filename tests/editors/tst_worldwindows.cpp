// The world check window and the find window on a small fixture world: listing, copying and
// saving the report, opening the record of a line, the tags window at a script's error, and the
// question before a publish.

#include "EditorTest.h"
#include "app/Editors.h"
#include "platform/Dialogs.h"
#include "store/WorldFixture.h"
#include "tags/tagEditor.h"
#include "tags/winTags.h"
#include "ui/world/winFindInWorld.h"
#include "ui/world/winWorldCheck.h"

#include <QClipboard>
#include <QLabel>
#include <QTreeWidget>

using editortest::World;
using testsupport::ScriptedDialogs;

namespace {

// Two faults that the check lists as problems: the dice "1d7" on Sword, and Light's Powers script,
// whose second line (after char(13)) holds the unknown tag <NOPE>.
const QString kFaults = QStringLiteral("UPDATE Weapons SET damage='1d7' WHERE Name='Sword';\n"
                                       "UPDATE Domains SET Powers='<MISC NAME=\"Shine\" VAR=shine>' || char(13) || "
                                       "'<NOPE>' WHERE Name='Light';\n");
// A likely typo, which the check lists as a warning.
const QString kTypo = QStringLiteral("INSERT INTO Weapons (Name, Category, damage, coinType) "
                                     "VALUES ('Swrod', 'Martial', '1d8', 'gp');\n");

// Flattens each top-level item into its column texts joined by '/', one string per row, such as
// "Weapons/Sword/damage/...". Child items are not read.
QStringList rows(QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join('/');
    }
    return out;
}

// What the next modal tags window shows: its section and the selected text.
struct TagsSeen
{
    // When no tags window appears, title is set to "(no tags window)" and selectionStart stays -1.
    QString title, section, selected;
    int selectionStart = -1;
};

// Runs act, which should show the tags window modally, and gives what that window showed.
TagsSeen tagsShownBy(const std::function<void()> &act)
{
    TagsSeen seen;
    ScriptedDialogs dialogs;
    // The handler runs when the next modal dialog opens. It reads the window's state and then
    // rejects the dialog, so act() can return. A failing QVERIFY here returns only from the
    // lambda, but the test still records the failure.
    dialogs.modal([&seen](QDialog *d) {
        auto *tags = qobject_cast<winTags *>(d);
        QVERIFY(tags);
        seen.title = platform::windowTitle(tags);
        seen.section = tags->lstSections->currentText();
        seen.selected = tags->fldTags->textCursor().selectedText();
        seen.selectionStart = tags->fldTags->textCursor().selectionStart();
        d->reject();
    });
    act();
    // The handler was never used, so no modal dialog was shown. The marker title makes the
    // caller's title comparison fail.
    if (!dialogs.allUsed())
        seen.title = QStringLiteral("(no tags window)");
    return seen;
}

} // namespace

class TestWorldWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase() { Editors::registerWindows(); }
    void checkWindowListsCopiesAndSaves();
    void checkWindowOpensTheRecord();
    void checkWindowListsWarningsApart();
    void checkWindowOpensTheScriptAtTheError();
    void findWindowListsAndOpens();
    void publishAsksWhenTheWorldHasProblems_data();
    void publishAsksWhenTheWorldHasProblems();
};

void TestWorldWindows::checkWindowListsCopiesAndSaves()
{
    World world(worldfixture::cleanWorld() + kFaults);
    auto *check = world.open<winWorldCheck>();
    // CheckWorld fills lstProblems, one row per fault, with Domains before Weapons. The summary
    // text begins with the count.
    check->CheckWorld();
    QCOMPARE(rows(check->lstProblems),
             QStringList(
                 {"Domains/Light/Powers/Script \"Powers\", line 2, column 2: Unknown tag.",
                  "Weapons/Sword/damage/The dice \"1d7\" are refused: The number after the D is incorrect. It is 7 "
                  "while it should be one of these numbers: 1,2,3,4,6,8,10,12,20,100"}));
    QVERIFY(check->lblSummary->text().startsWith("2 problems found."));

    // One tab-separated line per problem, then the summary line, each ending in a newline. Copying
    // and saving must both give exactly this text.
    const QString report = "Domains\tLight\tPowers\tScript \"Powers\", line 2, column 2: Unknown tag.\n"
                           "Weapons\tSword\tdamage\tThe dice \"1d7\" are refused: The number after the D is incorrect. "
                           "It is 7 while it should be one of these numbers: 1,2,3,4,6,8,10,12,20,100\n"
                           "2 problems found.\n";
    QTest::mouseClick(check->butCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), report);

    QTemporaryDir dir;
    const QString file = dir.filePath("report.txt");
    QString error;
    // SaveReport gives true on success; on failure it gives false and fills error.
    QVERIFY(check->SaveReport(file, &error));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(saved.readAll()), report);
    // A place that cannot take the file: refused with a reason, nothing claimed.
    QVERIFY(!check->SaveReport(dir.filePath("no such folder/report.txt"), &error));
    QVERIFY(!error.isEmpty());

    // Mended in the world, checked again: the list empties.
    world.db().SQLExecute("UPDATE Weapons SET damage='1d8' WHERE Name='Sword'");
    world.db().SQLExecute("UPDATE Domains SET Powers='' WHERE Name='Light'");
    QTest::mouseClick(check->butCheckAgain, Qt::LeftButton);
    QCOMPARE(check->lstProblems->topLevelItemCount(), 0);
    QCOMPARE(check->lblSummary->text(), QString("No problems found."));
}

void TestWorldWindows::checkWindowOpensTheRecord()
{
    World world(worldfixture::cleanWorld() + kFaults);
    auto *check = world.open<winWorldCheck>();
    check->CheckWorld();
    // The index follows the list order: row 0 is Domains/Light and row 1 is Weapons/Sword. Opening
    // 1 therefore brings up the Weapons editor on Sword, with both its list and its name field set
    // to that record.
    check->OpenProblem(1);
    auto *weapons = qobject_cast<RecordEditor *>(platform::findWindowByTitle("Weapons"));
    QVERIFY(weapons);
    QCOMPARE(weapons->recordList()->Text(), QString("Sword"));
    QCOMPARE(weapons->nameField()->text(), QString("Sword"));
}

void TestWorldWindows::checkWindowListsWarningsApart()
{
    // kTypo adds the record "Swrod". The problem count stays at 2 and the typo goes only to
    // lstWarnings.
    World world(worldfixture::cleanWorld() + kFaults + kTypo);
    auto *check = world.open<winWorldCheck>();
    check->CheckWorld();
    QCOMPARE(check->lstProblems->topLevelItemCount(), 2);
    const QString typo = "\"Swrod\" differs from \"Sword\" by one letter: one of the two may be mistyped.";
    QCOMPARE(rows(check->lstWarnings), QStringList({"Weapons/Swrod/Name/" + typo}));
    QVERIFY2(check->lblSummary->text().startsWith("2 problems found. 1 warning."),
             qPrintable(check->lblSummary->text()));
    // The report places a "Warnings:" section after the problems, and the summary line, which
    // counts both, comes last.
    QVERIFY(
        check->ReportText().endsWith("Warnings:\nWeapons\tSwrod\tName\t" + typo + "\n2 problems found. 1 warning.\n"));

    // OpenWarning indexes lstWarnings on its own, apart from the problem rows.
    check->OpenWarning(0);
    auto *weapons = qobject_cast<RecordEditor *>(platform::findWindowByTitle("Weapons"));
    QVERIFY(weapons);
    QCOMPARE(weapons->recordList()->Text(), QString("Swrod"));
}

void TestWorldWindows::checkWindowOpensTheScriptAtTheError()
{
    World world(worldfixture::cleanWorld() + kFaults);
    auto *check = world.open<winWorldCheck>();
    check->CheckWorld();
    // Problem 0 is the script error, so opening it shows the tags window modally instead of a
    // record editor.
    const TagsSeen seen = tagsShownBy([check] { check->OpenProblem(0); });
    QCOMPARE(seen.title, QString("Tags for Light"));
    QCOMPARE(seen.section, QString("Powers"));
    QCOMPARE(seen.selectionStart, 31);
    QCOMPARE(seen.selected, QString("NOPE"));
}

void TestWorldWindows::findWindowListsAndOpens()
{
    World world(worldfixture::cleanWorld());
    auto *find = world.open<winFindInWorld>();
    // butFind stays disabled while fldFind is empty. Typing enables it, and Return runs the
    // search.
    QVERIFY(!find->butFind->isEnabled());
    QTest::keyClicks(find->fldFind, "GRACE");
    QVERIFY(find->butFind->isEnabled());
    QTest::keyClick(find->fldFind, Qt::Key_Return);
    // The query "GRACE" matches "Grace", so the search ignores case. A row gives
    // table/record/column/whole field value.
    QCOMPARE(rows(find->lstResults), QStringList({"Races/Elf/Create/<MISC NAME=\"Grace\" VAR=grace>"}));
    QCOMPARE(find->lblResults->text(), QString("1 match for \"GRACE\". Double-click a match to open its record."));

    // A hit inside a script opens the tags window on that section, with the matched text selected
    // in the field's own casing.
    const TagsSeen seen = tagsShownBy([find] { find->OpenHit(0); });
    QCOMPARE(seen.title, QString("Tags for Elf"));
    QCOMPARE(seen.section, QString("Create"));
    QCOMPARE(seen.selected, QString("Grace"));

    find->fldFind->setText("Rope");
    find->Find();
    // A hit in a Name column opens the record editor instead. That editor is titled "Equipment",
    // although the table is MiscEquipment.
    QCOMPARE(rows(find->lstResults), QStringList({"MiscEquipment/Rope/Name/Rope"}));
    find->OpenHit(0);
    auto *equipment = qobject_cast<RecordEditor *>(platform::findWindowByTitle("Equipment"));
    QVERIFY(equipment);
    QCOMPARE(equipment->recordList()->Text(), QString("Rope"));

    find->fldFind->setText("nowhere");
    find->Find();
    QCOMPARE(find->lstResults->topLevelItemCount(), 0);
    QCOMPARE(find->lblResults->text(), QString("No matches for \"nowhere\"."));
}

void TestWorldWindows::publishAsksWhenTheWorldHasProblems_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("questions");
    // Every row that asks uses kFaults, which gives two problems, so a single question text serves
    // them all. Warnings add nothing to the count.
    const QString question = winWorldCheck::publishQuestion(2);
    // The sql is appended to the clean world. The answers are queued for the dialogs in order.
    // goOn is what ConfirmPublish should give, and questions are the texts expected to be asked.
    QTest::newRow("clean world publishes without a question") << "" << QList<int>{} << true << QStringList{};
    QTest::newRow("problems, Yes") << kFaults << QList<int>{platform::kYes} << true << QStringList{question};
    QTest::newRow("problems, No") << kFaults << QList<int>{platform::kNo} << false << QStringList{question};
    QTest::newRow("warnings alone publish without a question") << kTypo << QList<int>{} << true << QStringList{};
    QTest::newRow("problems and warnings, the problems counted")
        << kFaults + kTypo << QList<int>{platform::kYes} << true << QStringList{question};
}

void TestWorldWindows::publishAsksWhenTheWorldHasProblems()
{
    QFETCH(QString, sql);
    QFETCH(QList<int>, answers);
    QFETCH(bool, goOn);
    QFETCH(QStringList, questions);
    World world(worldfixture::cleanWorld() + sql);
    ScriptedDialogs dialogs;
    // Each queued answer is taken by the next question. Rows that expect no question queue no
    // answer.
    for (int a : answers)
        dialogs.answer(a);
    QCOMPARE(winWorldCheck::ConfirmPublish(), goOn);
    QCOMPARE(dialogs.questions, questions);
    // codes records the buttons of each question shown: one Yes/No question, or none at all.
    QCOMPARE(dialogs.codes, questions.isEmpty() ? QList<int>{} : QList<int>{platform::kYesNo});
    // With problems the check window shows them beside the question.
    auto *check = platform::WindowRegistry::find<winWorldCheck>();
    // The check window is shown only when a question was asked.
    QCOMPARE(check != nullptr && check->isVisible(), !questions.isEmpty());
    // Whenever a check window exists, it must hold the two problems from kFaults.
    if (check)
        QCOMPARE(check->lstProblems->topLevelItemCount(), 2);
}

// QTEST_MAIN creates the application and runs every private slot as a test. The moc include
// supplies the meta-object code for this class, which is declared in the .cpp file.
QTEST_MAIN(TestWorldWindows)
#include "tst_worldwindows.moc"
