// The shared record-editing helpers.

#include "app/App.h"
#include "editors/EditorTest.h"
#include "platform/Windows.h"
#include "support/TestSupport.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/dialogs/winUpdateAdd.h"
#include "ui/editors/winLanguages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using testsupport::ScriptedDialogs;

// A Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows
// that the slot of the same name reads with QFETCH. The slots run in the order they are declared.
class TestGlobals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textHelpers_data();
    void textHelpers();
    void makeDate_data();
    void makeDate();
    void barListRule_data();
    void barListRule();
    void setPopup_data();
    void setPopup();
    void fillPopup_data();
    void fillPopup();
    void fillPopupKeepsAChoiceRenamedInLetterCase();
    void comboListboxAndCheckbox();
    void duplicateEntry_data();
    void duplicateEntry();
    void windowOpenAndChangesMade();
    void checkChanges_data();
    void checkChanges();
    void duplicateRecordCopiesEveryColumn();
    void refusedDuplicateIsNotListed();
};

// AddSlashes doubles only single quotes and leaves %, _ and backslashes alone. LikeEscape puts a
// backslash before %, _ and backslash and leaves quotes alone. For example, the C++ literal
// "50%_off\\" is the text 50%_off\, which becomes 50\%\_off\\.
void TestGlobals::textHelpers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("slashed");
    QTest::addColumn<QString>("likeEscaped");
    QTest::newRow("plain") << "Longsword" << "Longsword" << "Longsword";
    QTest::newRow("apostrophes") << "O'Brien's" << "O''Brien''s" << "O'Brien's";
    QTest::newRow("wildcards") << "50%_off\\" << "50%_off\\" << "50\\%\\_off\\\\";
    QTest::newRow("empty") << "" << "" << "";
}

void TestGlobals::textHelpers()
{
    QFETCH(QString, text);
    QFETCH(QString, slashed);
    QFETCH(QString, likeEscaped);
    QCOMPARE(Globals::AddSlashes(text), slashed);
    QCOMPARE(Globals::LikeEscape(text), likeEscaped);
}

// Month and day are padded to two digits, so 5 March 2004 gives "2004-03-05".
void TestGlobals::makeDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("single digits") << QDate(2004, 3, 5) << "2004-03-05";
    QTest::newRow("double digits") << QDate(2004, 12, 25) << "2004-12-25";
}

void TestGlobals::makeDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(Globals::makeDate(date), text);
}

// An entry matches only when it is the whole entry, compared case-insensitively, non-ASCII letters
// included. "Elf" is therefore not found in "Half-Elf|". A last entry without a trailing bar still
// counts.
void TestGlobals::barListRule_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("contained");
    QTest::newRow("whole entry") << "Elf|Dwarf|" << "Dwarf" << true;
    QTest::newRow("case") << "Elf|Dwarf|" << "dwarf" << true;
    QTest::newRow("suffix is not a match") << "Half-Elf|" << "Elf" << false;
    QTest::newRow("Half-Elf itself") << "Half-Elf|" << "Half-Elf" << true;
    QTest::newRow("empty list") << "" << "Elf" << false;
    QTest::newRow("no trailing bar") << "Elf|Gnome" << "Gnome" << true;
    QTest::newRow("non-ASCII case") << QString::fromUtf8("Ærvin|") << QString::fromUtf8("ærvin") << true;
}

// The round trip through barListItems and barList is checked only for empty or bar-terminated
// stored forms, so the "no trailing bar" row skips it.
void TestGlobals::barListRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(bool, contained);
    QCOMPARE(Globals::barListContains(stored, name), contained);
    // writing the items back gives the stored form
    if (stored.endsWith('|') || stored.isEmpty())
        QCOMPARE(Globals::barList(Globals::barListItems(stored)), stored);
}

// The pop-up holds Light, Medium, Heavy and light, with Heavy (index 2) chosen. "LIGHT" matches
// both 0 and 3, and the later index is taken. A missing name leaves index 2 and reports one
// message naming the text and the pop-up's object name. Empty text changes nothing and says
// nothing.
void TestGlobals::setPopup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("match") << "Medium" << 1 << QStringList();
    QTest::newRow("other case, last match wins") << "LIGHT" << 3 << QStringList();
    QTest::newRow("missing") << "Tower" << 2 << QStringList{"Could not find an entry for Tower in popType"};
    QTest::newRow("empty changes nothing") << "" << 2 << QStringList();
}

// ScriptedDialogs collects the messages that SetPopup raises, so the test compares them rather
// than showing a dialog.
void TestGlobals::setPopup()
{
    QFETCH(QString, text);
    QFETCH(int, expectedIndex);
    QFETCH(QStringList, messages);
    ScriptedDialogs dialogs;
    QComboBox popup;
    // The object name is set because the not-found message quotes it.
    popup.setObjectName("popType");
    popup.addItems({"Light", "Medium", "Heavy", "light"});
    popup.setCurrentIndex(2);
    Globals::SetPopup(&popup, text);
    QCOMPARE(popup.currentIndex(), expectedIndex);
    QCOMPARE(dialogs.messages, messages);
    // exists compares case-insensitively: "heavy" is found as Heavy.
    QCOMPARE(Globals::exists(&popup, "heavy"), true);
    QCOMPARE(Globals::exists(&popup, "Tower"), false);
}

// A refilled pop-up keeps its choice while the item is still there, and says nothing of it.
void TestGlobals::fillPopup_data()
{
    // fallback -1 means no fixed items. fallback 0 means "All" is put before the query's rows and
    // becomes the choice when the old choice has gone.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("after");

    QTest::newRow("kept") << "Lawful Good" << -1 << "Chaotic Evil,Lawful Good" << "Lawful Good";
    QTest::newRow("gone, none chosen") << "Neutral" << -1 << "Chaotic Evil,Lawful Good" << "";
    QTest::newRow("gone, fixed item chosen") << "Neutral" << 0 << "All,Chaotic Evil,Lawful Good" << "All";
    QTest::newRow("nothing chosen before") << "" << -1 << "Chaotic Evil,Lawful Good" << "";
}

// FillPopup runs its query through the global Globals::db. That pointer is set to this test's
// connection first and cleared again before the connection closes, so no later code reaches a
// closed database.
void TestGlobals::fillPopup()
{
    QFETCH(QString, chosen);
    QFETCH(int, fallback);
    QFETCH(QString, items);
    QFETCH(QString, after);
    testsupport::FixtureWorld world("insert into Alignments (Name) values ('Lawful Good'), ('Chaotic Evil');");
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    platform::Database db;
    QVERIFY(db.Connect(world.file()));
    Globals::db = &db;
    QComboBox popup;
    popup.addItems({"Neutral", "Lawful Good"});
    // For the "nothing chosen before" row, findText("") matches no item and gives -1, so the
    // pop-up starts with no choice.
    popup.setCurrentIndex(popup.findText(chosen));
    // The spy is made after the starting choice is set, so it counts only what the refill emits.
    // Every row expects zero signals, even where the choice is lost.
    QSignalSpy changes(&popup, &QComboBox::currentIndexChanged);
    const QStringList fixed = fallback == 0 ? QStringList{"All"} : QStringList();
    Globals::FillPopup(&popup, "select Name from Alignments order by Name", fixed, fallback);
    QStringList got;
    for (int i = 0; i < popup.count(); ++i)
        got << popup.itemText(i);
    QCOMPARE(got.join(','), items);
    QCOMPARE(popup.currentText(), after);
    QCOMPARE(changes.count(), 0);
    Globals::db = nullptr;
    db.Close();
}

// A record renamed only in letter case (which the editors announce) stays chosen in the pop-ups
// that list it, so that the next store does not write an empty or fallback value.
void TestGlobals::fillPopupKeepsAChoiceRenamedInLetterCase()
{
    // The lower-case fillPopup takes the items directly and a fallback index. "lawful good" still
    // matches "Lawful Good" regardless of case, so the new spelling is chosen instead of the
    // fallback "None" at index 0.
    QComboBox popup;
    popup.addItems({"None", "lawful good"});
    popup.setCurrentIndex(1);
    Globals::fillPopup(&popup, {"None", "Chaotic Evil", "Lawful Good"}, 0);
    QCOMPARE(popup.currentText(), QString("Lawful Good"));
}

// SetComboBox matches case-insensitively, and even an editable combo goes to -1 for an unknown
// name. SetListbox takes the later of the two case-insensitive matches (index 2), and it emits
// Change on every call, including when nothing is found. SetCheckbox checks the box only for "1":
// "yes" leaves it unchecked, and getCheckbox reads back "0".
void TestGlobals::comboListboxAndCheckbox()
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Common", "Elven"});
    Globals::SetComboBox(&combo, "elven");
    QCOMPARE(combo.currentIndex(), 1);
    Globals::SetComboBox(&combo, "Dwarven");
    QCOMPARE(combo.currentIndex(), -1);

    ListBox list;
    for (const char *n : {"Dagger", "Longsword", "longsword", "Mace"})
        list.AddRow(n);
    QSignalSpy change(&list, &ListBox::Change);
    Globals::SetListbox(&list, "LONGSWORD");
    QCOMPARE(list.ListIndex(), 2);
    QCOMPARE(change.count(), 1);
    Globals::SetListbox(&list, "Axe");
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(change.count(), 2);

    QCheckBox box;
    Globals::SetCheckbox(&box, "1");
    QCOMPARE(Globals::getCheckbox(&box), QString("1"));
    Globals::SetCheckbox(&box, "yes");
    QCOMPARE(Globals::getCheckbox(&box), QString("0"));
}

// With a row selected (an update), that row's own name is not a duplicate, but another row's name
// is, regardless of case. With no selection (-1, an add), every row counts.
void TestGlobals::duplicateEntry_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("update keeps own name") << 1 << "Longsword" << false;
    QTest::newRow("update onto another, other case") << 1 << "dagger" << true;
    QTest::newRow("add: every row counts") << -1 << "LONGSWORD" << true;
    QTest::newRow("new name") << -1 << "Flail" << false;
}

void TestGlobals::duplicateEntry()
{
    QFETCH(int, selected);
    QFETCH(QString, name);
    QFETCH(bool, duplicate);
    ListBox list;
    for (const char *n : {"Dagger", "Longsword", "Mace"})
        list.AddRow(n);
    list.setListIndex(selected);
    QLineEdit field(name);
    QCOMPARE(Globals::duplicateEntry(&list, &field), duplicate);
}

// windowOpen matches window titles case-insensitively, and it does not find the window before it
// is shown or after it is closed and deleted. The window is made on the heap because the list and
// button are its children and are deleted with it.
void TestGlobals::windowOpenAndChangesMade()
{
    auto *w = new QWidget;
    w->setWindowTitle("Races");
    QVERIFY(!Globals::windowOpen("Races"));
    w->show();
    QVERIFY(Globals::windowOpen("races"));
    CarbonDeclares::SetWindowModified(w, true);
    QVERIFY(Globals::windowOpen("Races")); // the mark is not part of the title
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    auto *list = new ListBox(w);
    list->AddRow("Elf");
    auto *update = new QPushButton(w);
    update->setEnabled(false);
    CarbonDeclares::SetWindowModified(w, false);
    // ChangesMade marks the window modified on every call. It enables the update button only once
    // the list has a selection, which is why the second call turns it on.
    Globals::ChangesMade(w, update, list);
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(!update->isEnabled());
    list->setListIndex(0);
    Globals::ChangesMade(w, update, list);
    QVERIFY(update->isEnabled());
    w->close();
    delete w;
    QVERIFY(!Globals::windowOpen("Races"));
}

// The rows trace the flow. An unmodified window or an empty name asks nothing. Cancel cancels the
// close. No lets it close without storing. Yes with exactly one button enabled clicks that button.
// Yes with both enabled asks winUpdateAdd which one to use.
void TestGlobals::checkChanges_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("updateOn");
    QTest::addColumn<bool>("addOn");
    QTest::addColumn<int>("answer");       // 0: no question expected
    QTest::addColumn<QString>("dialogButton"); // button of winUpdateAdd, "" when it must not show
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("pushed");

    QTest::newRow("not modified") << false << "Elf" << true << true << 0 << "" << false << "";
    QTest::newRow("empty name") << true << "" << true << true << 0 << "" << false << "";
    QTest::newRow("cancel") << true << "Elf" << true << false << int(platform::kCancel) << "" << true << "";
    QTest::newRow("no") << true << "Elf" << true << false << int(platform::kNo) << "" << false << "";
    // Only update is enabled, so it is clicked with no winUpdateAdd dialog.
    QTest::newRow("yes, update only") << true << "Elf" << true << false << int(platform::kYes) << "" << false
                                      << "update";
    QTest::newRow("yes, add only") << true << "Elf" << false << true << int(platform::kYes) << "" << false << "add";
    QTest::newRow("yes, both, choose add")
        << true << "Elf" << true << true << int(platform::kYes) << "butAdd" << false << "add";
    QTest::newRow("yes, both, choose update")
        << true << "Elf" << true << true << int(platform::kYes) << "butUpdate" << false << "update";
    QTest::newRow("yes, both, cancel") << true << "Elf" << true << true << int(platform::kYes) << "butCancel" << true
                                       << "";
    QTest::newRow("yes, neither, cancel")
        << true << "Elf" << false << false << int(platform::kYes) << "butCancel" << true << "";
    // neither button can store the edits: the window stays open instead of dropping them
    QTest::newRow("yes, neither, choose add")
        << true << "Elf" << false << false << int(platform::kYes) << "butAdd" << true << "";
    // When both buttons are disabled, winUpdateAdd still shows, but every choice ends in a
    // cancelled close and no click.
    QTest::newRow("yes, neither, choose update")
        << true << "Elf" << false << false << int(platform::kYes) << "butUpdate" << true << "";
}

// The scripted answer and button are queued before checkChanges runs. The two connections record
// which button, if any, the function clicked. The return value is true when the window's close
// must be cancelled.
void TestGlobals::checkChanges()
{
    QFETCH(bool, modified);
    QFETCH(QString, name);
    QFETCH(bool, updateOn);
    QFETCH(bool, addOn);
    QFETCH(int, answer);
    QFETCH(QString, dialogButton);
    QFETCH(bool, cancelled);
    QFETCH(QString, pushed);

    ScriptedDialogs dialogs;
    if (answer)
        dialogs.answer(answer);
    if (!dialogButton.isEmpty())
        dialogs.click(dialogButton);
    QWidget window;
    window.setWindowTitle("Races");
    CarbonDeclares::SetWindowModified(&window, modified);
    QPushButton update, add;
    update.setEnabled(updateOn);
    add.setEnabled(addOn);
    QString clicked;
    connect(&update, &QPushButton::clicked, [&] { clicked = "update"; });
    connect(&add, &QPushButton::clicked, [&] { clicked = "add"; });

    QCOMPARE(Globals::checkChanges(&window, &add, &update, name), cancelled);
    QCOMPARE(clicked, pushed);
    if (answer) {
        QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to " + name + "?"});
        // The question is asked exactly once, with the yes/no/cancel button set, and it names the
        // record.
        QCOMPARE(dialogs.codes, QList<int>{platform::kYesNoCancel});
    } else {
        QVERIFY(dialogs.questions.isEmpty());
    }
    // winUpdateAdd is shown only in the rows that script one of its buttons.
    QCOMPARE(dialogs.modalsShown, dialogButton.isEmpty() ? QStringList() : QStringList{"winUpdateAdd"});
    QVERIFY(dialogs.unexpected.isEmpty());
}

// A copy is made by the world's duplicate operation, as an editor's Duplicate asks for it: every
// column of the record under a free name, created by the current user today.
void TestGlobals::duplicateRecordCopiesEveryColumn()
{
    // The source name contains an apostrophe, so the copy's SQL must quote it. Its added and
    // modified columns hold values the copy can be checked against.
    editortest::World world(
        "insert into Languages (Name, Races, Classes, dateAdded, CreatedBy, dateModified, ModifiedBy) values "
        "('Elven''s', 'Elf|Half-Elf|', 'Bard|', '2001-01-01', 'Maker', '2002-02-02', 'Editor');"
        "insert into Languages (Name) values ('Abyssal');");
    ScriptedDialogs dialogs;
    platform::Database &db = world.db();
    auto *editor = world.open<winLanguages>();
    ListBox &list = *editor->recordList();

    editortest::run(editor, "select:Elven's;menu:EditDuplicate", dialogs, world);
    // The list grows from two rows to three and selects the new copy.
    QCOMPARE(list.ListCount(), 3);
    QCOMPARE(list.Text(), QString("Elven's copy"));

    const QStringList columns = db.columns("Languages");
    auto source = db.SQLSelect("select * from Languages where Name=?", {"Elven's"});
    auto copy = db.SQLSelect("select * from Languages where Name=?", {"Elven's copy"});
    QVERIFY(!copy->isEOF());
    // Every column except Name must match the source, with two exceptions: CreatedBy becomes the
    // current user, "Tester" here, and dateAdded becomes today. dateModified and ModifiedBy are
    // therefore copied unchanged.
    for (const QString &c : columns) {
        const QString lower = c.toLower();
        if (lower == "name")
            continue;
        if (lower == "createdby")
            QCOMPARE(copy->value(c), QString("Tester"));
        else if (lower == "dateadded")
            QCOMPARE(copy->value(c), Globals::makeDate(QDate::currentDate()));
        else
            QCOMPARE(copy->value(c), source->value(c));
    }
    // a second copy of the same record gets a free name
    editortest::run(editor, "select:Elven's;menu:EditDuplicate", dialogs, world);
    // "Elven's copy" is taken, so the second copy is numbered.
    QCOMPARE(list.Text(), QString("Elven's copy 2"));
    // The quote is doubled inside the LIKE literal, and exactly two copies exist.
    QCOMPARE(db.SQLSelect("select count(*) from Languages where Name like 'Elven''s copy%'")->value(0), QString("2"));
}

// The trigger aborts any insert whose name contains " copy", so the duplicate's insert fails while
// the two starting rows load normally.
void TestGlobals::refusedDuplicateIsNotListed()
{
    // The world refuses the copy (here a trigger stands for a full disk or a read-only file).
    editortest::World world("insert into Languages (Name) values ('Abyssal'), ('Elven');"
                            "create trigger refuseCopies before insert on Languages "
                            "when new.Name like '% copy%' begin select raise(abort, 'refused'); end;");
    platform::Database &db = world.db();
    ScriptedDialogs dialogs;
    auto *editor = world.open<winLanguages>();
    ListBox &list = *editor->recordList();
    editortest::run(editor, "select:Elven", dialogs, world);
    // The spy starts after the selection, so it sees only what the refused duplicate emits.
    QSignalSpy change(&list, &ListBox::Change);
    // The duplicate action is run directly, and it must still return true although the world
    // refused the copy.
    QVERIFY(editor->menuAction("EditDuplicate"));
    QCOMPARE(list.ListCount(), 2);
    QCOMPARE(list.Text(), QString("Elven"));
    QCOMPARE(change.count(), 0);
    // The message names the copy's intended name, and the list keeps its two rows with Elven still
    // selected.
    QCOMPARE(dialogs.messages, QStringList{"Elven copy could not be added to the world."});
    QCOMPARE(db.SQLSelect("select count(*) from Languages")->value(0), QString("2"));
}

// QTEST_MAIN supplies main and the application object that the widgets need. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGlobals)
#include "test_globals.moc"
