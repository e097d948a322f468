// The tags window on a small world: sections, loading and saving scripts, the questions on a
// section change and on closing, the menu items it handles, and the two help windows.

#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "store/World.h"
#include "support/TestSupport.h"
#include "tags/tagEditor.h"
#include "tags/winFormulaHelp.h"
#include "tags/winTagReference.h"
#include "tags/winTags.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using platform::kCancel;
using platform::kNo;
using platform::kYes;

namespace {
// The fixture gives Elf a Create script holding a backslash-n escape plus filled sheet and
// levelChange columns, gives Dwarf a Create script that edits to Elf must leave alone, and gives
// Thor a Powers script for the deity case. In the C++ literal, \\n puts the two characters
// backslash and n into the SQL text.
const QString kFixture = QStringLiteral(
    "INSERT INTO Races (Name, favoredClass, \"create\", sheet, levelChange) "
    "  VALUES ('Elf', 'Wizard', 'line one\\nline two', '<B>bold</B>', '<P>');\n"
    "INSERT INTO Races (Name, \"create\") VALUES ('Dwarf', 'untouched');\n"
    "INSERT INTO Deities (Name, \"create\", Powers) VALUES ('Thor', 'x', '<MATH VAR=a>');\n");

// The tests compare these texts with what ScriptedDialogs recorded, so the order in which a row
// lists them is the order in which the window must ask.
const QString kCheckQuestion = QStringLiteral("Do you wish to check the syntax before saving?");
const QString kSectionQuestion = QStringLiteral("Your current tags have not been saved. Do you wish to save them?");
const QString kCloseQuestion = QStringLiteral("Your current tags may not be saved. Do you wish to save them?");
} // namespace

// Each slot runs between init and cleanup, so every test starts with a fresh fixture database, a
// fresh connection and an empty queue of scripted answers.
class TestWinTags : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sectionsAndTitle();
    void initShowsTheWindowModally();
    void loadingTurnsEscapesIntoLines();
    void savingAnEmptyScriptAsksNothing();
    void saveWithCheck_data();
    void saveWithCheck();
    void sectionChange_data();
    void sectionChange();
    void closing_data();
    void closing();
    void menuItems();
    void storeScript_data();
    void storeScript();
    void onlySectionsAreStored();
    void tagReference();
    void formulaHelp();

private:
    // Opens a tags window on the record with that Name; withPowers adds the eighth section,
    // Powers, which only the Deities cases use.
    winTags *open(const QString &table, const QString &name, bool withPowers = false);
    // Reads one column of the named record straight from the database rather than from the window,
    // so a test sees what was really written.
    QString stored(const QString &table, const QString &column, const QString &name);
    // Types with real key clicks, so the edit passes through the editor's own key handling the way
    // a user's typing does.
    void type(const QString &text);

    testsupport::FixtureWorld *world = nullptr;
    // The open world, which the window stores through, and its connection.
    store::World *model = nullptr;
    // Points into model and is not owned here; deleting model ends it.
    platform::Database *db = nullptr;
    // Answers queued with answer() are used in order; cleanup fails the test if any answer is left
    // over or an unscripted dialog appeared.
    testsupport::ScriptedDialogs *dialogs = nullptr;
    // Held for the window's whole life, because prepare and init are given only the raw pointer.
    std::unique_ptr<platform::RecordSet> record;
    // A QPointer because a window with WA_DeleteOnClose deletes itself when it closes; the pointer
    // then reads null, which is what the closing tests poll for.
    QPointer<winTags> window;
};

// The Globals are set before any window exists, and the window's saves and the test's checks both
// go through the same connection.
void TestWinTags::init()
{
    world = new testsupport::FixtureWorld(kFixture);
    // A failed QVERIFY2 in init aborts the test and reports the fixture's own error text.
    QVERIFY2(world->isValid(), qPrintable(world->error()));
    model = new store::World;
    db = &model->database();
    QVERIFY(db->Connect(world->file()));
    Globals::world = model;
    Globals::db = db;
    dialogs = new testsupport::ScriptedDialogs;
}

// Teardown runs in dependency order: the window, then the record it reads, then the Globals are
// cleared before the world they point at is freed, and the fixture file goes last.
void TestWinTags::cleanup()
{
    // Deleting through the QPointer does nothing when the window has already closed itself,
    // because data() is then null.
    delete window.data();
    record.reset();
    Globals::db = nullptr;
    Globals::world = nullptr;
    delete model;
    db = nullptr;
    delete world;
    // The dialog results are copied before delete and checked last, because a failing QVERIFY
    // returns at once and would otherwise leave the dialogs object alive.
    const QStringList unexpected = dialogs->unexpected;
    const bool used = dialogs->allUsed();
    delete dialogs;
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('|')));
    QVERIFY(used);
}

winTags *TestWinTags::open(const QString &table, const QString &name, bool withPowers)
{
    // The name is bound as a parameter; the table name is joined into the SQL text, so only the
    // tests' fixed table names are passed here.
    record = db->SQLSelect("select * from " + table + " where Name=?", {name});
    window = new winTags;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // prepare fills the sections and loads the first one without running the window modally;
    // show() then makes it visible for the key clicks.
    window->prepare(table, record.get(), withPowers);
    window->show();
    return window;
}

QString TestWinTags::stored(const QString &table, const QString &column, const QString &name)
{
    // The column is quoted because section columns such as create are SQL keywords, which is also
    // why the fixture writes "create" in quotes.
    auto rs = db->SQLSelect("select " + platform::Database::quoteIdentifier(column) + " from " + table
                                + " where Name=?",
                            {name});
    return rs->value(0);
}

void TestWinTags::type(const QString &text)
{
    // Moves to the end so typing appends: Elf's "line one\rline two" plus "!" becomes "line
    // one\rline two!".
    QTextCursor cursor = window->fldTags->textCursor();
    cursor.movePosition(QTextCursor::End);
    window->fldTags->setTextCursor(cursor);
    QTest::keyClicks(window->fldTags, text);
}

void TestWinTags::sectionsAndTitle()
{
    // The captions pair with the columns by index; index 7, Powers, exists only when withPowers is
    // set.
    const QStringList seven = {"Create", "Characteer Sheet", "Level Change", "Buy Equipment",
                               "Feats",  "Skills",           "Spells"};
    const QStringList columns = {"create",       "sheet",         "levelChange",  "buySection",
                                 "featsSection", "skillsSection", "spellsSection"};
    auto captions = [](QComboBox *box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };

    open("Races", "Elf");
    QCOMPARE(platform::windowTitle(window), QString("Tags for Elf"));
    QCOMPARE(captions(window->lstSections), seven);
    QCOMPARE(window->fields, columns);
    // A newly opened window shows section 0, whose column is create.
    QCOMPARE(window->lstSections->currentIndex(), 0);
    QCOMPARE(window->fieldName, QString("create"));
    QVERIFY(window->lblSyntaxCheck->text().isEmpty());
    // The editor writes its syntax-check results into the window's own label, so the two pointers
    // must be the same object.
    QCOMPARE(window->fldTags->lblSyntaxCheck, window->lblSyntaxCheck);
    delete window.data();

    open("Deities", "Thor", true);
    QCOMPARE(platform::windowTitle(window), QString("Tags for Thor"));
    QCOMPARE(captions(window->lstSections), seven + QStringList{"Powers"});
    QCOMPARE(window->fields, columns + QStringList{"Powers"});
    // Switching sections with no edits must ask nothing; cleanup would report any unscripted
    // question.
    window->lstSections->setCurrentIndex(7);
    QCOMPARE(window->fieldName, QString("Powers"));
    QCOMPARE(window->fldTags->Text(), QString("<MATH VAR=a>"));
}

void TestWinTags::initShowsTheWindowModally()
{
    // init runs the window modally, so the scripted modal handler inspects the window while init
    // is still blocked and then closes it.
    record = db->SQLSelect("select * from Races where Name='Elf'");
    bool seen = false;
    dialogs->modal([&](QDialog *d) {
        auto *w = qobject_cast<winTags *>(d);
        seen = w && platform::windowTitle(w) == "Tags for Elf" && w->fldTags->Text() == "line one\rline two";
        // With no edits, Close asks nothing and ends the modal run.
        w->butClose->click();
    });
    // Fetched from the registry, whose find later returns null once the window is gone.
    winTags *w = platform::WindowRegistry::get<winTags>();
    window = w;
    w->init("Races", record.get());
    QVERIFY(seen);
    QCOMPARE(dialogs->modalsShown, QStringList({"winTags"}));
    // init returns with the window already hidden, but the deletion is deferred, hence the QTRY
    // wait.
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(platform::WindowRegistry::find<winTags>(), nullptr);
}

void TestWinTags::loadingTurnsEscapesIntoLines()
{
    open("Races", "Elf");
    // The stored backslash-n escape is loaded as a real line break: two blocks, which Text()
    // reports joined by \r.
    QCOMPARE(window->fldTags->document()->blockCount(), 2);
    QCOMPARE(window->fldTags->Text(), QString("line one\rline two"));
    // Save starts disabled and turns on with the first edit; Check Syntax is enabled whenever the
    // script is not empty.
    QVERIFY(!window->butSave->isEnabled());
    QVERIFY(window->butCheckSyntax->isEnabled());
    QVERIFY(!CarbonDeclares::GetWindowModified(window));

    type(" and more");
    QVERIFY(window->butSave->isEnabled());
    QVERIFY(CarbonDeclares::GetWindowModified(window));

    // Answering No to the check question saves without checking.
    dialogs->answer(kNo);
    window->butSave->click();
    QCOMPARE(dialogs->questions, QStringList({kCheckQuestion}));
    QCOMPARE(dialogs->codes, QList<int>({platform::kYesNo}));
    // The saved form keeps the carriage return rather than going back to the escape: "line
    // one\rline two and more".
    QCOMPARE(stored("Races", "create", "Elf"), QString("line one\rline two and more"));
    QVERIFY(!window->butSave->isEnabled());
    QVERIFY(!CarbonDeclares::GetWindowModified(window));

    // Only the section's column of that record changed.
    QCOMPARE(stored("Races", "favoredClass", "Elf"), QString("Wizard"));
    QCOMPARE(stored("Races", "sheet", "Elf"), QString("<B>bold</B>"));
    QCOMPARE(stored("Races", "create", "Dwarf"), QString("untouched"));
}

void TestWinTags::savingAnEmptyScriptAsksNothing()
{
    open("Races", "Elf");
    window->fldTags->selectAll();
    QTest::keyClick(window->fldTags, Qt::Key_Delete);
    QVERIFY(window->fldTags->document()->isEmpty());
    // An empty script turns Check Syntax off yet still allows Save, and saving it asks no check
    // question and stores an empty string.
    QVERIFY(!window->butCheckSyntax->isEnabled());
    QVERIFY(window->butSave->isEnabled());
    window->butSave->click();
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(stored("Races", "create", "Elf"), QString(""));
    QVERIFY(!window->butSave->isEnabled());
}

void TestWinTags::saveWithCheck_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("label");
    // The text the failed check selects in the editor, or "" when the check passes.
    QTest::addColumn<QString>("selected");

    QTest::newRow("passes") << "<B>x</B>" << true << "No syntax errors found." << "";
    // For "ok <FOO> ok", the check stops at the unknown tag, selects FOO and shows "Unknown tag.".
    QTest::newRow("fails") << "ok <FOO> ok" << false << "Unknown tag." << "FOO";
}

void TestWinTags::saveWithCheck()
{
    QFETCH(QString, script);
    QFETCH(bool, saved);
    QFETCH(QString, label);
    QFETCH(QString, selected);

    open("Races", "Elf");
    window->fldTags->setText(script);
    // Yes runs the check first, and only a passing check goes on to save.
    dialogs->answer(kYes);
    window->butSave->click();
    QCOMPARE(dialogs->questions, QStringList({kCheckQuestion}));
    QCOMPARE(window->lblSyntaxCheck->text(), label);
    // On failure the stored Create stays in its original escaped form, and Save and the modified
    // flag stay on.
    QCOMPARE(stored("Races", "create", "Elf"), saved ? script : QString("line one\\nline two"));
    QCOMPARE(window->butSave->isEnabled(), !saved);
    QCOMPARE(CarbonDeclares::GetWindowModified(window), !saved);
    QCOMPARE(window->fldTags->textCursor().selectedText(), selected);
}

void TestWinTags::sectionChange_data()
{
    QTest::addColumn<QString>("edit");          // typed at the end of the Create script; "" for none
    // The answers are used in order: the first goes to the unsaved-tags question, the second to
    // the check question.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("section");           // the section shown afterwards
    QTest::addColumn<QString>("create");        // the stored Create script afterwards

    const QString original = "line one\\nline two";
    // Without edits the switch asks nothing and the stored script stays escaped.
    QTest::newRow("no edits, no question") << "" << QList<int>() << QStringList() << 1 << original;
    // No drops the edits, yet the switch still happens.
    QTest::newRow("edits dropped") << "!" << QList<int>({kNo}) << QStringList({kSectionQuestion}) << 1 << original;
    QTest::newRow("edits saved without the check")
        << "!" << QList<int>({kYes, kNo}) << QStringList({kSectionQuestion, kCheckQuestion}) << 1
        << "line one\rline two!";
    QTest::newRow("edits saved after the check")
        << "<P>" << QList<int>({kYes, kYes}) << QStringList({kSectionQuestion, kCheckQuestion}) << 1
        << "line one\rline two<P>";
    // A failed check keeps the edits: the window stays on their section.
    QTest::newRow("check fails") << "<FOO>" << QList<int>({kYes, kYes})
                                 << QStringList({kSectionQuestion, kCheckQuestion}) << 0 << original;
}

void TestWinTags::sectionChange()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, section);
    QFETCH(QString, create);

    open("Races", "Elf");
    if (!edit.isEmpty())
        type(edit);
    for (int a : answers)
        dialogs->answer(a);
    // The switch itself raises the question; when saving fails, the combo is put back to index 0.
    window->lstSections->setCurrentIndex(1);

    QCOMPARE(dialogs->questions, questions);
    QCOMPARE(window->lstSections->currentIndex(), section);
    QCOMPARE(stored("Races", "create", "Elf"), create);
    // After a completed switch, the sheet section is loaded fresh: unmodified and with Save off.
    if (section == 1) {
        QCOMPARE(window->fieldName, QString("sheet"));
        QCOMPARE(window->fldTags->Text(), QString("<B>bold</B>"));
        QVERIFY(!window->butSave->isEnabled());
        QVERIFY(!CarbonDeclares::GetWindowModified(window));
        // The loaded script is highlighted.
        QTextCursor cursor(window->fldTags->document());
        // Characters 1 to 2 are the B of "<B>", so this samples the colour given to a tag name.
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0, 255));

        // Back on Create, the record shows what is stored now.
        window->lstSections->setCurrentIndex(0);
        // The original escape shows as a line break, while a saved script already holds \r, so the
        // replace changes nothing for the saved rows.
        QCOMPARE(window->fldTags->Text(), QString(create).replace("\\n", "\r"));
    } else {
        // A failed check leaves the window on Create with the edit, the check's label and its
        // selection still in place.
        QCOMPARE(window->fieldName, QString("create"));
        QCOMPARE(window->fldTags->Text(), "line one\rline two" + edit);
        QVERIFY(window->butSave->isEnabled());
        QCOMPARE(window->lblSyntaxCheck->text(), QString("Unknown tag."));
        QCOMPARE(window->fldTags->textCursor().selectedText(), QString("FOO"));
    }
}

void TestWinTags::closing_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("refused"); // the world refuses to store the Create script
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("create");

    const QString original = "line one\\nline two";
    QTest::newRow("unedited") << false << false << QList<int>() << QStringList() << true << original;
    // Yes then No saves "<FOO>" unchecked, since declining the check skips it.
    QTest::newRow("Yes saves and closes")
        << true << false << QList<int>({kYes, kNo}) << QStringList({kCloseQuestion, kCheckQuestion}) << true
        << "line one\rline two<FOO>";
    QTest::newRow("No closes without saving")
        << true << false << QList<int>({kNo}) << QStringList({kCloseQuestion}) << true << original;
    QTest::newRow("Cancel keeps the window open")
        << true << false << QList<int>({kCancel}) << QStringList({kCloseQuestion}) << false << original;
    // Yes then Yes runs the check, which fails on <FOO>, so nothing is stored and the window stays
    // open.
    QTest::newRow("Yes with a failed check keeps the window open")
        << true << false << QList<int>({kYes, kYes}) << QStringList({kCloseQuestion, kCheckQuestion}) << false
        << original;
    // Yes then No attempts the write; the database refuses it, the window shows msgNotWritten and
    // stays open.
    QTest::newRow("Yes with a refused write keeps the window open")
        << true << true << QList<int>({kYes, kNo}) << QStringList({kCloseQuestion, kCheckQuestion}) << false
        << original;
}

void TestWinTags::closing()
{
    QFETCH(bool, edited);
    QFETCH(bool, refused);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, closed);
    QFETCH(QString, create);

    // The trigger aborts every UPDATE on Races, so the write fails inside the database rather than
    // in the window.
    if (refused)
        QVERIFY(db->SQLExecute("CREATE TRIGGER refuse BEFORE UPDATE ON Races BEGIN SELECT RAISE(ABORT, 'no'); END"));
    open("Races", "Elf");
    if (edited)
        type("<FOO>");
    for (int a : answers)
        dialogs->answer(a);
    window->butClose->click();

    QCOMPARE(dialogs->questions, questions);
    QCOMPARE(dialogs->messages, refused ? QStringList{winTags::msgNotWritten} : QStringList());
    if (!questions.isEmpty())
        QCOMPARE(dialogs->codes.constFirst(), int(platform::kYesNoCancel));
    QCOMPARE(stored("Races", "create", "Elf"), create);
    if (closed) {
        // With WA_DeleteOnClose the deletion happens later in the event loop, so the pointer is
        // polled until it reads null.
        QTRY_VERIFY(window.isNull());
    } else {
        QVERIFY(window->isVisible());
        // A window that stays open keeps the typed edit and leaves Save on.
        QCOMPARE(window->fldTags->Text(), QString("line one\rline two<FOO>"));
        QVERIFY(window->butSave->isEnabled());
    }
}

void TestWinTags::menuItems()
{
    open("Races", "Elf");
    // The window handles exactly these three items: Close and Tags Reference are enabled here,
    // while Save is on only with unsaved edits and an unhandled item reads as disabled.
    QCOMPARE(window->menuHandlers(), QStringList({"FileClose", "FileSave", "EditorsTagsReference"}));
    QVERIFY(window->isMenuItemEnabled("FileClose"));
    QVERIFY(window->isMenuItemEnabled("EditorsTagsReference"));
    QVERIFY(!window->isMenuItemEnabled("FileSave"));
    QVERIFY(!window->isMenuItemEnabled("EditorsRaces"));
    MenuState menus;
    // enableMenuItems writes the same states into a MenuState as isMenuItemEnabled reports.
    window->enableMenuItems(menus);
    QVERIFY(menus.isEnabled("FileClose") && menus.isEnabled("EditorsTagsReference") && !menus.isEnabled("FileSave"));

    type("!");
    QVERIFY(window->isMenuItemEnabled("FileSave"));
    window->enableMenuItems(menus);
    QVERIFY(menus.isEnabled("FileSave"));

    // File > Save pushes Save.
    dialogs->answer(kNo);
    // File > Save goes through the same path as the Save button, including the check question,
    // which is answered No here.
    QVERIFY(window->handleMenuItem("FileSave"));
    QCOMPARE(stored("Races", "create", "Elf"), QString("line one\rline two!"));
    QVERIFY(!window->isMenuItemEnabled("FileSave"));
    QVERIFY(!window->handleMenuItem("EditorsRaces"));

    // File > Close closes, through the same question as the Close button.
    type("?");
    dialogs->answer(kCancel);
    // The item counts as handled even when Cancel keeps the window open.
    QVERIFY(window->handleMenuItem("FileClose"));
    QCOMPARE(dialogs->questions.constLast(), kCloseQuestion);
    QVERIFY(window->isVisible());
    dialogs->answer(kNo);
    // No closes the window without saving the "?".
    window->handleMenuItem("FileClose");
    QTRY_VERIFY(window.isNull());
}

// done is true only when the column is a section of that table, in any letter case, and the record
// exists; Powers counts for Deities but not for Races.
void TestWinTags::storeScript_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("done");

    QTest::newRow("a section of a race") << "Races" << "Elf" << "sheet" << true;
    QTest::newRow("a section named in another letter case") << "Races" << "Elf" << "LEVELCHANGE" << true;
    QTest::newRow("Powers of a deity") << "Deities" << "Thor" << "Powers" << true;
    QTest::newRow("a column that is not a section") << "Races" << "Elf" << "favoredClass" << false;
    QTest::newRow("Powers of a race") << "Races" << "Elf" << "Powers" << false;
    QTest::newRow("a record that is not there") << "Races" << "Gnome" << "create" << false;
    QTest::newRow("a table without scripts") << "Alignments" << "Elf" << "create" << false;
}

// The world stores a script into one section column of one record, and changes nothing else; any
// other column is refused with the window's message.
void TestWinTags::storeScript()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, column);
    QFETCH(bool, done);
    // Every value of the table's rows, in order.
    const auto dump = [this](const QString &t) {
        QStringList cells;
        for (auto rs = db->SQLSelect("select * from " + t + " order by rowid"); !rs->isEOF(); rs->MoveNext()) {
            for (int c = 0; c < rs->columnCount(); ++c)
                cells << rs->value(c);
        }
        return cells;
    };
    const QStringList before = dump(table);
    // The Outcome converts to bool; a refusal carries msgNotWritten and no changes, while a
    // success reports one changed row in that one table.
    const store::Outcome outcome = model->storeScript(table, name, column, "<B>new</B>");
    QCOMPARE(bool(outcome), done);
    if (!done) {
        QCOMPARE(outcome.message, winTags::msgNotWritten);
        QVERIFY(outcome.changes.isEmpty());
        QCOMPARE(dump(table), before);
        return;
    }
    QCOMPARE(stored(table, column, name), QString("<B>new</B>"));
    QCOMPARE(outcome.changes.rows.size(), 1);
    QCOMPARE(outcome.changes.tables(), QStringList{table});
    // Only that cell differs.
    const QStringList after = dump(table);
    QCOMPARE(after.size(), before.size());
    int differing = 0;
    // Counts the differing cells; exactly one may differ, the target cell.
    for (int i = 0; i < after.size(); ++i)
        differing += after[i] != before[i];
    QCOMPARE(differing, 1);
}

// A window whose section column is not one the world stores says so and keeps the script.
void TestWinTags::onlySectionsAreStored()
{
    open("Races", "Elf");
    // Forces a column the world does not store as a section; SaveCurrentItem then returns false,
    // shows the message and keeps the edit, so Save stays on.
    window->fieldName = "favoredClass";
    type("!");
    QVERIFY(!window->SaveCurrentItem());
    QCOMPARE(dialogs->messages, QStringList{winTags::msgNotWritten});
    QCOMPARE(stored("Races", "favoredClass", "Elf"), QString("Wizard"));
    QVERIFY(window->butSave->isEnabled());
}

void TestWinTags::tagReference()
{
    // A temporary folder stands in as the app folder, and the scope guard restores the previous
    // folder even when a check returns early.
    QTemporaryDir app;
    QVERIFY(app.isValid());
    const QString previous = platform::appFolder();
    platform::setAppFolder(app.path());
    auto restore = qScopeGuard([&] { platform::setAppFolder(previous); });

    open("Races", "Elf");
    const QString docs = QDir(app.path()).filePath("Wendrel d20 Docs");

    // No documentation folder.
    QVERIFY(window->handleMenuItem("EditorsTagsReference"));
    QCOMPARE(dialogs->messages, QStringList({"The Wendrel d20 Docs folder is missing."}));
    // Polled so that any deferred deletion has had a chance to run before the registry is checked.
    QTRY_COMPARE(platform::WindowRegistry::find<winTagReference>(), nullptr);

    // The folder without the page: only the second message.
    QVERIFY(QDir().mkpath(docs));
    dialogs->messages.clear();
    window->handleMenuItem("EditorsTagsReference");
    QCOMPARE(dialogs->messages, QStringList({"The documentation file (tags.html) is missing."}));
    QTRY_COMPARE(platform::WindowRegistry::find<winTagReference>(), nullptr);

    // With the page: one window, shown again on the second request.
    QFile page(QDir(docs).filePath("tags.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Tags</h1><p>The ADD tag adds equipment.</p></body></html>");
    page.close();
    dialogs->messages.clear();
    window->handleMenuItem("EditorsTagsReference");
    winTagReference *reference = platform::WindowRegistry::find<winTagReference>();
    QVERIFY(reference);
    QVERIFY(reference->isVisible());
    QCOMPARE(platform::windowTitle(reference), QString("Tags Reference"));
    QVERIFY(reference->HTMLViewer2->toPlainText().contains("The ADD tag adds equipment."));
    // A second request shows the same window again rather than making another.
    window->handleMenuItem("EditorsTagsReference");
    QCOMPARE(platform::WindowRegistry::find<winTagReference>(), reference);
    // The reference window is a child of the tags window, and only one exists.
    QCOMPARE(window->findChildren<winTagReference *>().size(), 1);
    QVERIFY(dialogs->messages.isEmpty());
}

void TestWinTags::formulaHelp()
{
    // The help dialog lives on the stack, so the object is destroyed when the test ends whatever
    // happens.
    winFormulaHelp help;
    const QString expected =
        "You can include formulas in the Damage, Duration, and Range fields.  These formulas can be based on the "
        "character's level.  That way, when the spell is printed on the character sheet, the precise damage and/or "
        "duration will be display.\n\n"
        "Enclose the formula in square ([]) brackets.  Use the word LEV to indicate the formula should use the "
        "current level of the character.\n\n"
        "Here are some examples:\n"
        "Acid Arrow - Duration: [(LEV/3)]+1 rounds\n"
        "             Range: [400+(LEV*40)] ft.\n\n"
        "Acid Splash - Range: [25+((LEV/2)*5)] ft.\n"
        "Fireball - Damage: [LEV*1]d6 (max 20d6)\n\n"
        "You will notice the (max 20d6) in the Fireball damage. If the formula would go beyond 20d6, then 20d6 "
        "would be displayed.";
    QCOMPARE(help.StaticText1->text(), expected);
    // Plain text shows the brackets and formulas exactly as written instead of parsing them as
    // markup.
    QCOMPARE(help.StaticText1->textFormat(), Qt::PlainText);
    help.show();
    QCOMPARE(help.PushButton1->text(), QString("Ok"));
    // Ok hides the dialog.
    help.PushButton1->click();
    QVERIFY(!help.isVisible());
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWinTags)
#include "test_wintags.moc"
