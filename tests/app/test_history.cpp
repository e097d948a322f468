// The history of the open world in the application: Edit > Undo and Redo name the step and move
// the world (unless the focused field can undo its own typing), the modified mark follows the
// history across a save, an editor holding unsaved edits of a record the step changes is asked
// first, a refused undo says why and leaves everything where it was, and the history window
// lists the steps and moves the world to the one chosen, also through a history of 10,000 steps.

#include "AppFixture.h"
#include "store/WorldFile.h"
#include "support/TestSupport.h"

#include "app/Editors.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "store/World.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/RecordEditor.h"
#include "ui/main/winMain.h"
#include "ui/world/WorldHistory.h"
#include "ui/world/winHistory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUndoView>

using testsupport::FixtureWorld;
using testsupport::ScriptedDialogs;

namespace {

// The standard settings (so that a save writes none), alignments and abilities, and races named
// by a class and a language.
const QString kWorld = apptest::standardWorldSql()
                       + "INSERT INTO Races (Name, favoredClass) VALUES ('Elf', 'Fighter');\n"
                         "INSERT INTO Races (Name, favoredClass) VALUES ('Dwarf', 'Fighter');\n"
                         "INSERT INTO Classes (Name, races) VALUES ('Fighter', 'Elf|Dwarf|');\n"
                         "INSERT INTO Languages (Name, Races) VALUES ('Elven', 'Elf|');\n";

void closeMainWindow()
{
    if (winMain *w = platform::WindowRegistry::find<winMain>()) {
        w->close();
        delete w;
    }
}

// Closes every window, an editor's edits left unsaved without its question.
void closeEverything()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        CarbonDeclares::SetWindowModified(w, false);
    apptest::closeVisibleWindows();
    closeMainWindow();
}

struct CloseAtEnd
{
    ~CloseAtEnd() { closeEverything(); }
};

QString read(const QString &sql)
{
    auto rs = Globals::db->SQLSelect(sql);
    return rs->isEOF() ? QString() : rs->value(0);
}

QAction *action(const char *item)
{
    MenuBar::instance()->update();
    return MenuBar::instance()->action(QString::fromLatin1(item));
}

bool renameRace(const QString &from, const QString &to)
{
    return bool(Globals::world->updateRecord("Races", from, {{"Name", to}}));
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Editors::registerWindows(); }
    void cleanup();
    void undoAndRedoNameTheStep();
    void fieldOrWorld_data();
    void fieldOrWorld();
    void modifiedMarkFollowsTheHistory();
    void unsavedEditsAskedFirst_data();
    void unsavedEditsAskedFirst();
    void refusedUndoSaysWhy();
    void historyWindowMovesTheWorld();
    void historyOfManySteps();
    void mainWindowShowsTheUndo();
    void editorShowsTheUndo();
    void closingEndsTheHistory();

private:
    winMain *open(FixtureWorld &world)
    {
        winMain *w = platform::WindowRegistry::get<winMain>();
        if (!w->init(world.folder()))
            return nullptr;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        w->lstAlignments->setFocus(); // a list: Undo acts on the world
        return w;
    }
};

void TestHistory::cleanup()
{
    closeEverything();
    QVERIFY(Globals::db == nullptr);
    QVERIFY(WorldHistory::current() == nullptr);
}

void TestHistory::undoAndRedoNameTheStep()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(!action("EditUndo")->isEnabled());
    QCOMPARE(action("EditUndo")->text(), "Undo");

    QVERIFY(renameRace("Elf", "Sylph"));
    QVERIFY(Globals::world->deleteRecord("Races", "Dwarf", store::World::References::Remove));
    QCOMPARE(action("EditUndo")->text(), "Undo Delete Dwarf and remove 1 reference");
    QVERIFY(action("EditUndo")->isEnabled());
    QVERIFY(!action("EditRedo")->isEnabled());

    QVERIFY(MenuBar::instance()->dispatch("EditUndo"));
    QCOMPARE(read("select races from Classes"), "Sylph|Dwarf|");
    QCOMPARE(action("EditUndo")->text(), "Undo Rename Elf to Sylph");
    QCOMPARE(action("EditRedo")->text(), "Redo Delete Dwarf and remove 1 reference");
    QVERIFY(MenuBar::instance()->dispatch("EditUndo"));
    QCOMPARE(read("select races from Classes"), "Elf|Dwarf|");
    QCOMPARE(read("select Races from Languages"), "Elf|");
    QCOMPARE(read("select group_concat(rowid || Name) from Races"), "1Elf,2Dwarf");
    QVERIFY(!action("EditUndo")->isEnabled());

    // Redo by its keys: both of them.
    QTest::keyClick(w->lstAlignments, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(read("select races from Classes"), "Sylph|Dwarf|");
    QTest::keyClick(w->lstAlignments, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(read("select races from Classes"), "Sylph|");
    QTest::keyClick(w->lstAlignments, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(read("select races from Classes"), "Sylph|Dwarf|");
    QVERIFY(dialogs.shown.isEmpty());
}

void TestHistory::fieldOrWorld_data()
{
    QTest::addColumn<QString>("focus"); // "list", "typed field", "untouched field"
    QTest::addColumn<bool>("worldUndone");
    QTest::newRow("focus in a list") << "list" << true;
    QTest::newRow("focus in a field with typing to undo") << "typed field" << false;
    QTest::newRow("focus in a field with nothing to undo") << "untouched field" << true;
}

// Through the menu item and through its key: the field undoes its typing while it can; then the
// world's step is undone.
void TestHistory::fieldOrWorld()
{
    QFETCH(QString, focus);
    QFETCH(bool, worldUndone);
    for (const bool byKey : {false, true}) {
        FixtureWorld world(kWorld);
        ScriptedDialogs dialogs;
        CloseAtEnd closer;
        winMain *w = open(world);
        QVERIFY(w);
        QVERIFY(renameRace("Elf", "Sylph"));
        QWidget *target = w->lstAlignments;
        if (focus != "list") {
            target = w->fldAlignment;
            w->fldAlignment->setFocus();
            QTRY_VERIFY(w->fldAlignment->hasFocus());
            if (focus == "typed field")
                QTest::keyClicks(w->fldAlignment, "Lawful");
        }
        QCOMPARE(action("EditUndo")->text(), worldUndone ? "Undo Rename Elf to Sylph" : "Undo");
        if (byKey)
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        else
            QVERIFY(MenuBar::instance()->dispatch("EditUndo"));
        QTRY_COMPARE(read("select Name from Races where rowid=1"), worldUndone ? "Elf" : "Sylph");
        QCOMPARE(w->fldAlignment->text(), QString());
        if (!worldUndone) {
            // With the typing undone, the next Undo is the world's.
            QCOMPARE(action("EditUndo")->text(), "Undo Rename Elf to Sylph");
            QVERIFY(MenuBar::instance()->dispatch("EditUndo"));
            QCOMPARE(read("select Name from Races where rowid=1"), "Elf");
        }
    }
}

void TestHistory::modifiedMarkFollowsTheHistory()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    WorldHistory *history = WorldHistory::current();
    QVERIFY(history);
    QVERIFY(renameRace("Elf", "Sylph"));
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(history->undo());
    QVERIFY(!CarbonDeclares::GetWindowModified(w)); // back to the world as opened
    QVERIFY(history->redo());
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    // Save keeps the history; undone across the save, the world differs from the file again.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QCOMPARE(history->stack()->count(), 1);
    QVERIFY(renameRace("Sylph", "Nymph"));
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(history->undo());
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QCOMPARE(testsupport::queryValue(world.file(), "select Name from Races where rowid=1"), "Sylph");
    QVERIFY(history->undo());
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QCOMPARE(read("select races from Classes"), "Elf|Dwarf|");
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(testsupport::queryValue(world.file(), "select races from Classes"), "Elf|Dwarf|");
    QVERIFY(history->redo());
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestHistory::unsavedEditsAskedFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("favored"); // Elf's favoredClass afterwards
    QTest::addColumn<bool>("undone");
    QTest::addColumn<bool>("stillEdited");
    QTest::newRow("cancel") << int(platform::kCancel) << "Wizard" << false << true;
    QTest::newRow("discard") << int(platform::kNo) << "Fighter" << true << false;
    // The edits are stored, a step of its own: the undo stops there.
    QTest::newRow("save") << int(platform::kYes) << "Wizard" << false << false;
}

// The Races editor shows Elf, whose favored class a step changed, and holds unsaved edits of it.
void TestHistory::unsavedEditsAskedFirst()
{
    QFETCH(int, answer);
    QFETCH(QString, favored);
    QFETCH(bool, undone);
    QFETCH(bool, stillEdited);
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(Globals::world->updateRecord("Races", "Elf", {{"favoredClass", "Wizard"}}));
    auto *races = qobject_cast<RecordEditor *>(platform::WindowRegistry::open("Races"));
    QVERIFY(races);
    races->show();
    ListBox *list = races->recordList();
    QTRY_VERIFY(list->ListCount() == 2);
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->List(r) == "Elf")
            list->setListIndex(r);
    }
    QTRY_COMPARE(races->previousName, QString("Elf"));
    CarbonDeclares::SetWindowModified(races, true); // an edit of the form
    dialogs.answer(answer);
    QCOMPARE(WorldHistory::current()->undoText(), "Update Race Elf");
    QCOMPARE(WorldHistory::current()->undo(), undone);
    QCOMPARE(dialogs.questions, QStringList{"Do you wish to save your changes to Elf?"});
    QCOMPARE(read("select favoredClass from Races where Name='Elf'"), favored);
    QCOMPARE(CarbonDeclares::GetWindowModified(races), stillEdited);
    // An editor holding edits of another record is not asked.
    if (!undone) {
        CarbonDeclares::SetWindowModified(races, false);
        for (int r = 0; r < list->ListCount(); ++r) {
            if (list->List(r) == "Dwarf")
                list->setListIndex(r);
        }
        QTRY_COMPARE(races->previousName, QString("Dwarf"));
        CarbonDeclares::SetWindowModified(races, true);
        const int asked = int(dialogs.questions.size());
        QVERIFY(WorldHistory::current()->undo());
        QCOMPARE(int(dialogs.questions.size()), asked);
        QVERIFY(CarbonDeclares::GetWindowModified(races));
    }
}

void TestHistory::refusedUndoSaysWhy()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(renameRace("Elf", "Sylph"));
    WorldHistory *history = WorldHistory::current();
    history->setRecording(false);
    QVERIFY(Globals::world->updateRecord("Languages", "Elven", {{"Races", "Sylph|Dwarf|"}}));
    history->setRecording(true);
    MenuBar::instance()->dispatch("EditUndo");
    QCOMPARE(dialogs.messages,
             QStringList{"Rename Elf to Sylph could not be undone: Language Elven was changed since."});
    QCOMPARE(history->stack()->index(), 1);
    QCOMPARE(read("select Name from Races where rowid=1"), "Sylph");
    QCOMPARE(action("EditUndo")->text(), "Undo Rename Elf to Sylph");
}

void TestHistory::historyWindowMovesTheWorld()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(renameRace("Elf", "Sylph"));
    QVERIFY(renameRace("Sylph", "Nymph"));
    QVERIFY(Globals::world->addRecord("Races", {{"Name", "Gnome"}}));
    auto *window = platform::WindowRegistry::get<winHistory>();
    window->show();
    QUndoView *view = window->lstHistory;
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->model()->index(0, 0).data().toString(), "Opened");
    QCOMPARE(view->model()->index(1, 0).data().toString(), "Rename Elf to Sylph");
    QCOMPARE(view->model()->index(3, 0).data().toString(), "Add Race Gnome");
    QCOMPARE(view->currentIndex().row(), 3);

    const auto click = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    click(1);
    QCOMPARE(WorldHistory::current()->stack()->index(), 1);
    QCOMPARE(read("select group_concat(Name) from Races"), "Sylph,Dwarf");
    QCOMPARE(view->currentIndex().row(), 1);
    click(0);
    QCOMPARE(read("select group_concat(Name) from Races"), "Elf,Dwarf");
    click(3);
    QCOMPARE(read("select group_concat(Name) from Races"), "Nymph,Dwarf,Gnome");
    QVERIFY(dialogs.shown.isEmpty());
}

// 10,000 small stores are 10,000 steps. The history window lists them all; its Home key moves the
// world back through every one of them to the world as it was opened, its End key forward again
// to the last, row for row, and the menu, the stack and the window follow.
void TestHistory::historyOfManySteps()
{
    constexpr int kSteps = 10000;
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    const worldfile::Dump start = worldfile::dump(*Globals::db);
    for (int i = 1; i <= kSteps; ++i) {
        const QString race = i % 2 ? "Elf" : "Dwarf";
        QVERIFY(Globals::world->updateRecord("Races", race, {{"mHeightModifier", QString::number(i) + "d4"}}));
    }
    const worldfile::Dump end = worldfile::dump(*Globals::db);
    QUndoStack *stack = WorldHistory::current()->stack();
    QCOMPARE(stack->count(), kSteps);
    QCOMPARE(stack->index(), kSteps);

    auto *window = platform::WindowRegistry::get<winHistory>();
    window->show();
    QUndoView *view = window->lstHistory;
    QCOMPARE(view->model()->rowCount(), kSteps + 1);
    QCOMPARE(view->currentIndex().row(), kSteps);
    QCOMPARE(view->model()->index(kSteps, 0).data().toString(), "Update Race Dwarf");

    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(stack->index(), 0);
    QCOMPARE(worldfile::differences(start, worldfile::dump(*Globals::db)), QStringList());
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(!action("EditUndo")->isEnabled());
    QCOMPARE(action("EditRedo")->text(), "Redo Update Race Elf");
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(stack->index(), kSteps);
    QCOMPARE(worldfile::differences(end, worldfile::dump(*Globals::db)), QStringList());
    QCOMPARE(view->currentIndex().row(), kSteps);
    QCOMPARE(action("EditUndo")->text(), "Undo Update Race Dwarf");
    QVERIFY(!action("EditRedo")->isEnabled());
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    // and one step at a time from there
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(stack->index(), kSteps - 1);
    QCOMPARE(read("select mHeightModifier from Races where Name='Dwarf'"), QString::number(kSteps - 2) + "d4");
    QVERIFY(dialogs.shown.isEmpty());
}

// The main window's own lists and settings are shown again after an undo or a redo of them.
void TestHistory::mainWindowShowsTheUndo()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    const int alignments = w->lstAlignments->ListCount();
    QVERIFY(Globals::world->addRecord("Alignments", {{"Name", "Chaotic Good"}}));
    QVERIFY(Globals::world->storeSettings({{"version", "2.0"}}, "version"));
    QVERIFY(WorldHistory::current()->moveTo(0));
    QCOMPARE(w->lstAlignments->ListCount(), alignments);
    QCOMPARE(w->fldVersion->text(), "1.0");
    QVERIFY(WorldHistory::current()->moveTo(2));
    QCOMPARE(w->lstAlignments->ListCount(), alignments + 1);
    QCOMPARE(w->lstAlignments->List(alignments), "Chaotic Good");
    QCOMPARE(w->fldVersion->text(), "2.0");
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(dialogs.shown.isEmpty());
}

// The editor that made a change shows the record as an undo or a redo leaves it, under the
// name it has then.
void TestHistory::editorShowsTheUndo()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(renameRace("Elf", "Sylph"));
    auto *races = qobject_cast<RecordEditor *>(platform::WindowRegistry::open("Races"));
    QVERIFY(races);
    races->show();
    ListBox *list = races->recordList();
    QTRY_VERIFY(list->ListCount() == 2);
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->List(r) == "Sylph")
            list->setListIndex(r);
    }
    QTRY_COMPARE(races->previousName, QString("Sylph"));
    QVERIFY(WorldHistory::current()->undo());
    QTRY_COMPARE(list->Text(), QString("Elf"));
    QCOMPARE(races->previousName, QString("Elf"));
    QVERIFY(WorldHistory::current()->redo());
    QTRY_COMPARE(list->Text(), QString("Sylph"));
    QCOMPARE(races->previousName, QString("Sylph"));
    QVERIFY(!CarbonDeclares::GetWindowModified(races));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestHistory::closingEndsTheHistory()
{
    FixtureWorld world(kWorld);
    ScriptedDialogs dialogs;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(renameRace("Elf", "Sylph"));
    QVERIFY(WorldHistory::current());
    closeMainWindow();
    QVERIFY(!WorldHistory::current());
    MenuBar::instance()->update();
    QVERIFY(!MenuBar::instance()->action("EditUndo")->isEnabled());
    // Opened again, the world starts with no steps.
    w = open(world);
    QVERIFY(w);
    QVERIFY(WorldHistory::current());
    QCOMPARE(WorldHistory::current()->stack()->count(), 0);
    closeMainWindow();
}

QTEST_MAIN(TestHistory)

#include "test_history.moc"
