// The main window: loading and saving the general settings, the alignments and abilities with
// their edge cases, the refresh of other editors, and the toolbar.

#include "AppFixture.h"
#include "support/TestSupport.h"

#include "app/Editors.h"
#include "platform/Windows.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/WorldChanges.h"
#include "ui/editors/winUpdatesMade.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

using testsupport::FixtureWorld;
using testsupport::ScriptedDialogs;

namespace {

// Five settings rows; houseRule is a key the window does not show, so saveRoundTrip can prove that
// a save leaves foreign keys alone. abilityModifier holds start, increase and every, separated by
// commas, and the window shows them in popAbilStart, popAbilIncrease and popAbilEvery.
const char kSettings[] = "INSERT INTO MiscData (key, value) VALUES ('version', '3.2');\n"
                         "INSERT INTO MiscData (key, value) VALUES ('abilityBonusLevel', '4');\n"
                         "INSERT INTO MiscData (key, value) VALUES ('abilityBonusValue', '1');\n"
                         "INSERT INTO MiscData (key, value) VALUES ('abilityModifier', '-5,1,2');\n"
                         "INSERT INTO MiscData (key, value) VALUES ('houseRule', 'kept');\n";

// Ten "start,increase" pairs, each ended by a bar, one per spell level from 0 to 9. The pair at
// index i appears in spellStart[i] and spellInc[i]; "--" is the entry shown for no value.
const char kBonusSpells[] = "INSERT INTO MiscData (key, value) VALUES ('bonusSpells', "
                            "'--,--|1,4|2,4|3,4|4,4|5,4|6,4|7,4|8,4|9,4|');\n";

// Five alignments in rowid order, and six abilities inserted out of Position order (Charisma
// first, with Position 6). A list that shows Strength first therefore proves the window sorts by
// Position. "melee attack" is stored in a different case from the Applies To row it must match.
const char kLists[] = "INSERT INTO Alignments (Name) VALUES ('Lawful Good');\n"
                      "INSERT INTO Alignments (Name) VALUES ('Neutral Good');\n"
                      "INSERT INTO Alignments (Name) VALUES ('Neutral');\n"
                      "INSERT INTO Alignments (Name) VALUES ('Chaotic Neutral');\n"
                      "INSERT INTO Alignments (Name) VALUES ('Chaotic Evil');\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Charisma', 'Presence', '', 6);\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Strength', 'Muscle', 'melee attack|Melee Damage|', 1);\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Dexterity', 'Aim', 'Range Attacks|Armor Class|', 2);\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Constitution', 'Health', 'Hit Points|', 3);\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Intelligence', 'Wits', '# Languages|Skill Points|', 4);\n"
                      "INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES "
                      "('Wisdom', 'Sense', 'Will Save|', 5);\n";

// One value read from the fixture world's file, outside the window's connection.
QString value(const FixtureWorld &world, const QString &sql)
{
    // Reads through a connection of its own, so it sees only what has been saved to the file and
    // not the window's pending writes. Tests compare counts here before and after SaveWorld for
    // that reason.
    return testsupport::queryValue(world.file(), sql);
}

// The names a ListBox shows, from top to bottom; an empty box gives an empty list.
QStringList rows(const ListBox *list)
{
    QStringList names;
    for (int r = 0; r < list->ListCount(); ++r)
        names << list->List(r);
    return names;
}

// The texts of the selected Applies To rows, in row order, so a comparison also checks which rows
// were chosen.
QStringList selectedAppliesTo(const winMain *w)
{
    QStringList names;
    for (int r = 0; r < w->lstAppliesTo->count(); ++r) {
        if (w->lstAppliesTo->item(r)->isSelected())
            names << w->lstAppliesTo->item(r)->text();
    }
    return names;
}

// An editor window that counts the calls of its list fillers.
class RefreshProbe : public QWidget
{
    Q_OBJECT
public:
    // Filler names in the order they were called, so a test can check both which fillers ran and
    // how many times.
    QStringList calls;
    // Each filler only records its own name; otherEditorsRefreshed connects these to the
    // WorldChanges signals by member pointer.
    Q_INVOKABLE void ShowClassAlignmentList() { calls << QStringLiteral("ShowClassAlignmentList"); }
    Q_INVOKABLE void ShowAlignments() { calls << QStringLiteral("ShowAlignments"); }
    Q_INVOKABLE void ShowAbilities() { calls << QStringLiteral("ShowAbilities"); }
    Q_INVOKABLE void ShowRacesAbilities() { calls << QStringLiteral("ShowRacesAbilities"); }
};

// Closes the main window, when one is open, and deletes it at once.
void closeMainWindow()
{
    // find returns the open window or null and, unlike the get used by open, never creates one.
    // Deleting at once, rather than later, means the window is gone before cleanup checks
    // Globals::db.
    if (winMain *w = platform::WindowRegistry::find<winMain>()) {
        w->close();
        delete w;
    }
}

// Closes the main window while its world and the scripted dialogs still exist.
struct CloseAtEnd
{
    // Declared after the FixtureWorld and the ScriptedDialogs, it is destroyed before them, by
    // C++'s reverse order of destruction. Any question asked while closing is therefore answered
    // by the script, and the world file still exists.
    ~CloseAtEnd() { closeMainWindow(); }
};

// A full disk, for as long as it lives: a file-size limit of nothing lets no file of this
// process grow (the world, the engine's rollback journal, the journal of unsaved changes).
struct FullDisk
{
    // The limits in force before, put back by the destructor; handler keeps the earlier SIGXFSZ
    // disposition for the same reason.
    rlimit saved{};
    void (*handler)(int) = nullptr;
    FullDisk()
    {
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process.
        // Ignored, the write fails with EFBIG instead, so the save code sees an ordinary write
        // error.
        handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit drops to zero. The hard limit is kept, so the destructor can raise
        // the soft limit back without privileges.
        rlimit none = saved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // The limit is restored before the old handler, so no write can meet a zero limit while
    // SIGXFSZ would terminate the process.
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
};

// Pending writes that make the world file grow by far more than a page when they are saved.
bool growAtSave()
{
    // hex(zeroblob(20000)) is 40000 zero digits; replacing each "00" with "ab" keeps 40000
    // characters. Six rows of that add about 240000 bytes to the file at commit.
    // saveAfterSpaceIsFreed checks for six descriptions of length 40000. The update runs on the
    // window's connection as a pending change, and the result tells whether it was accepted.
    return Globals::db->SQLExecute(
        QStringLiteral("update Abilities set Description=replace(hex(zeroblob(20000)), '00', 'ab')"));
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows of the slot of
// the same name, and cleanup runs after every test.
class TestWinMain : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void loadShowsTheWorld();
    void saveRoundTrip();
    void shortBonusSpells();
    void settingNotInPopup_data();
    void settingNotInPopup();
    void noSettingsRows();
    void abandonedTransactionKeepsChanges();
    void recoveryIsOffered_data();
    void recoveryIsOffered();
    void saveAfterSpaceIsFreed();
    void fullDiskAtCloseKeepsSettings();
    void worldInUseIsNamed();

    void addAlignment_data();
    void addAlignment();
    void deleteAlignment();
    void reorderAlignments();
    void droppedTextIsNotAdded();

    void selectAbility();
    void addAbilityPositions();
    void abilityWithApostrophe();
    void abilityDuplicates();
    void abilityEditsMarkTheWindow_data();
    void abilityEditsMarkTheWindow();
    void reorderAbilities_data();
    void reorderAbilities();
    void otherEditorsRefreshed();
    void renamesAndDeletesFollowed();
    void blankPaddedNames_data();
    void blankPaddedNames();
    void refusedWrites();
    void refusedListEdits_data();
    void refusedListEdits();

    void toolbarButtons();
    void toolbarFollowsActivation();
    void toolbarDisplayModes();
    void toolbarOpensOfferedEditors();

private:
    winMain *open(FixtureWorld &world);
    QString positions(const FixtureWorld &world) const;
};

// An invalid fixture is only warned about, so the failure surfaces through init and the caller's
// QVERIFY. get creates the registered window or returns the existing one; the result is null when
// init refuses the world (it is in use, or recovery was put off), and the window then stays
// registered.
winMain *TestWinMain::open(FixtureWorld &world)
{
    if (!world.isValid())
        qWarning("fixture: %s", qPrintable(world.error()));
    winMain *w = platform::WindowRegistry::get<winMain>();
    if (!w->init(world.folder()))
        return nullptr;
    return w;
}

// Each ability as Name=Position, in Position order, as saved in the file, for example
// "Strength=1,Dexterity=2". A gap left by a delete shows as a skipped number, and comparing two
// calls shows whether a refused edit changed anything.
QString TestWinMain::positions(const FixtureWorld &world) const
{
    return value(world, QStringLiteral("select group_concat(p, ',') from (select "
                                       "Name || '=' || Position as p from Abilities "
                                       "order by Position)"));
}

// Runs after every test, even a failed one, closing the main window and any other visible window.
// The final check makes a test that leaves a database connection open fail itself, instead of the
// test after it.
void TestWinMain::cleanup()
{
    closeMainWindow();
    apptest::closeVisibleWindows();
    QVERIFY(Globals::db == nullptr);
}

void TestWinMain::loadShowsTheWorld()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kBonusSpells + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // The title is the world's name, the same "Fixture" that the messages in later tests use.
    QCOMPARE(platform::windowTitle(w), QStringLiteral("Fixture"));
    QCOMPARE(w->fldVersion->text(), QStringLiteral("3.2"));
    QCOMPARE(w->fldAbilityBonusLevel->text(), QStringLiteral("4"));
    QCOMPARE(w->fldAbilityBonusValue->text(), QStringLiteral("1"));
    QCOMPARE(w->popAbilStart->currentText(), QStringLiteral("-5"));
    QCOMPARE(w->popAbilIncrease->currentText(), QStringLiteral("1"));
    QCOMPARE(w->popAbilEvery->currentText(), QStringLiteral("2"));
    // The start popup offers 21 entries and is set to the stored -5, not merely given it as text.
    QCOMPARE(w->popAbilStart->count(), 21);
    QCOMPARE(w->spellStart.size(), 10);
    // The spell popups are found by object names built from their index, "spellStart_0" to
    // "spellInc_9". settingNotInPopup names a popup in its messages this way.
    QCOMPARE(w->spellStart[0]->objectName(), QStringLiteral("spellStart_0"));
    QCOMPARE(w->spellInc[9]->objectName(), QStringLiteral("spellInc_9"));
    QCOMPARE(w->spellStart[0]->count(), 41);
    QCOMPARE(w->spellInc[0]->count(), 21);
    // Level 0's "--,--" shows as "--" in both popups, and level 9's "9,4" as 9 and 4.
    QCOMPARE(w->spellStart[0]->currentText(), QStringLiteral("--"));
    QCOMPARE(w->spellInc[0]->currentText(), QStringLiteral("--"));
    QCOMPARE(w->spellStart[9]->currentText(), QStringLiteral("9"));
    QCOMPARE(w->spellInc[9]->currentText(), QStringLiteral("4"));
    QCOMPARE(rows(w->lstAlignments),
             (QStringList{"Lawful Good", "Neutral Good", "Neutral", "Chaotic Neutral", "Chaotic Evil"}));
    // Sorted by Position: Charisma, inserted first with Position 6, is shown last.
    QCOMPARE(rows(w->lstAbilities),
             (QStringList{"Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"}));
    // Loading fills every control without marking the window modified; only user edits may mark
    // it.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    // With empty name fields and nothing selected, every add, delete and update button starts
    // disabled.
    QVERIFY(!w->addAlignment->isEnabled());
    QVERIFY(!w->deleteAlignment->isEnabled());
    QVERIFY(!w->butAbilUpdate->isEnabled());
    QVERIFY(!w->butAddAbil->isEnabled());
    QVERIFY(!w->butAbilDelete->isEnabled());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestWinMain::saveRoundTrip()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kBonusSpells + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Quotes, an apostrophe and an ampersand check that the version is stored verbatim and not
    // broken up by the SQL quoting.
    w->fldVersion->setText(QStringLiteral("3.3 \"Winter's\" edition & more"));
    // A single field edit already marks the window.
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    w->fldAbilityBonusLevel->setText(QStringLiteral("5"));
    w->fldAbilityBonusValue->setText(QStringLiteral("2"));
    w->popAbilStart->setCurrentText(QStringLiteral("-3"));
    w->popAbilIncrease->setCurrentText(QStringLiteral("2"));
    w->popAbilEvery->setCurrentText(QStringLiteral("10"));
    w->spellStart[0]->setCurrentText(QStringLiteral("40"));
    w->spellInc[9]->setCurrentText(QStringLiteral("--"));
    // The Save button commits the changes and clears the mark.
    w->butSaveChanges->click();
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    const auto setting = [&](const char *key) {
        return value(world, QStringLiteral("select value from MiscData where key='%1'").arg(key));
    };
    QCOMPARE(setting("version"), QStringLiteral("3.3 \"Winter's\" edition & more"));
    QCOMPARE(setting("abilityBonusLevel"), QStringLiteral("5"));
    QCOMPARE(setting("abilityBonusValue"), QStringLiteral("2"));
    // The three popups are joined in start, increase, every order: -3, 2 and 10 give "-3,2,10".
    QCOMPARE(setting("abilityModifier"), QStringLiteral("-3,2,10"));
    // Setting spellStart[0] to 40 turns pair 0 into "40,--", and setting spellInc[9] to "--" turns
    // pair 9 into "9,--"; the other eight pairs are written back unchanged.
    QCOMPARE(setting("bonusSpells"), QStringLiteral("40,--|1,4|2,4|3,4|4,4|5,4|6,4|7,4|8,4|9,--|"));
    QCOMPARE(setting("houseRule"), QStringLiteral("kept"));
    // Six rows: the five from kSettings plus bonusSpells. The save updated the existing rows
    // instead of adding new ones, and kept houseRule.
    QCOMPARE(value(world, QStringLiteral("select count(*) from MiscData")), QStringLiteral("6"));

    // Reopened, the window shows what was saved.
    w->close();
    // Deleted and opened again, so the values below come from the file and not from the old
    // window's controls.
    delete w;
    w = open(world);
    QCOMPARE(w->fldVersion->text(), QStringLiteral("3.3 \"Winter's\" edition & more"));
    QCOMPARE(w->popAbilEvery->currentText(), QStringLiteral("10"));
    QCOMPARE(w->spellStart[0]->currentText(), QStringLiteral("40"));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestWinMain::shortBonusSpells()
{
    // Only two of the ten pairs are stored.
    FixtureWorld world(QString::fromLatin1(kSettings)
                       + "INSERT INTO MiscData (key, value) VALUES ('bonusSpells', '--,--|1,4|');\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Missing pairs are no error: no message is shown, and levels 2 to 9 show "--".
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(w->spellStart[1]->currentText(), QStringLiteral("1"));
    QCOMPARE(w->spellInc[1]->currentText(), QStringLiteral("4"));
    for (int i = 2; i < 10; ++i) {
        QCOMPARE(w->spellStart[i]->currentText(), QStringLiteral("--"));
        QCOMPARE(w->spellInc[i]->currentText(), QStringLiteral("--"));
    }
    // The save writes all ten pairs, padding each missing level with "--,--".
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='bonusSpells'")),
             QStringLiteral("--,--|1,4|--,--|--,--|--,--|--,--|--,--|--,--|--,--|--,--|"));
}

void TestWinMain::settingNotInPopup_data()
{
    // key and value form the only stored setting; messages are the exact texts expected, control
    // is the object name of the popup checked, and shown is the entry it must display.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");

    // 11 has no entry in the increase popup, so a message names it and the popup keeps 1.
    QTest::newRow("increase out of range")
        << "abilityModifier" << "-5,11,2" << QStringList{"Could not find an entry for 11 in popAbilIncrease"}
        << "popAbilIncrease" << "1";
    // The leading blank is not trimmed: " -5" matches nothing, the message shows it with its
    // blank, and the popup keeps -10.
    QTest::newRow("start with blanks") << "abilityModifier" << " -5,1,2"
                                       << QStringList{"Could not find an entry for  -5 in popAbilStart"}
                                       << "popAbilStart"
                                       << "-10";
    // A start of 50 is past the entries of spellStart_1, so that popup keeps "--".
    QTest::newRow("spell start too high")
        << "bonusSpells" << "--,--|50,4|" << QStringList{"Could not find an entry for 50 in spellStart_1"}
        << "spellStart_1" << "--";
    // A value with neither bars nor commas is taken as level 0's start and reported there.
    QTest::newRow("not a list") << "bonusSpells" << "lots"
                                << QStringList{"Could not find an entry for lots in spellStart_0"} << "spellStart_0"
                                << "--";
    // An empty modifier and a one-element modifier bring no message; the popups checked keep their
    // first entries.
    QTest::newRow("empty modifier") << "abilityModifier" << "" << QStringList() << "popAbilStart" << "-10";
    QTest::newRow("one element") << "abilityModifier" << "3" << QStringList() << "popAbilIncrease" << "1";
}

void TestWinMain::settingNotInPopup()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, messages);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    // The value goes into the SQL unescaped; none of the rows holds an apostrophe.
    FixtureWorld world(QStringLiteral("INSERT INTO MiscData (key, value) VALUES ('%1', '%2');\n").arg(key, value));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Compared as a whole list, so a second or repeated message also fails the test.
    QCOMPARE(dialogs.shown, messages);
    auto *popup = w->findChild<QComboBox *>(control);
    QVERIFY(popup);
    QCOMPARE(popup->currentText(), shown);
    // A value that cannot be shown does not mark the window, although the popup now holds another
    // value.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

void TestWinMain::noSettingsRows()
{
    // A world with the lists only, and no MiscData rows at all.
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QCOMPARE(w->fldVersion->text(), QString());
    // With no stored modifier, the start popup shows its default, -10.
    QCOMPARE(w->popAbilStart->currentText(), QStringLiteral("-10"));
    w->fldVersion->setText(QStringLiteral("9"));
    // A world without settings rows (a new empty world) gets them at its first save.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    // The first save inserts the five settings the window owns.
    QCOMPARE(value(world, QStringLiteral("select count(*) from MiscData")), QStringLiteral("5"));
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='version'")), QStringLiteral("9"));
    // The popups' defaults are saved as "-10,1,1".
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='abilityModifier'")),
             QStringLiteral("-10,1,1"));
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    // and only once
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    // A second save updates the rows it inserted and still leaves five, not ten.
    QCOMPARE(value(world, QStringLiteral("select count(*) from MiscData")), QStringLiteral("5"));
}

void TestWinMain::abandonedTransactionKeepsChanges()
{
    // Tokens has a UNIQUE column that already holds 1, so inserting 1 again conflicts; INSERT OR
    // ROLLBACK then ends the whole transaction.
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists
                       + "CREATE TABLE Tokens (n INTEGER UNIQUE);\nINSERT INTO Tokens VALUES (1);\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->fldAlignment->setText(QStringLiteral("Short-Lived"));
    w->addAlignment->click();
    // Five loaded plus the one just added.
    QCOMPARE(w->lstAlignments->ListCount(), 6);
    // A statement that makes the engine abandon the whole transaction: the pending writes are
    // put back, and only the failed statement is missing.
    QVERIFY(!Globals::db->SQLExecute(QStringLiteral("insert or rollback into Tokens values (1)")));
    w->fldVersion->setText(QStringLiteral("4.0"));

    // Incomplete means the save stored what it could and skipped what could not be stored. The
    // details name the world and the table of the failed statement.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Incomplete);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().contains(QStringLiteral("some changes could not be stored")));
    QVERIFY(dialogs.details.first().contains(QStringLiteral("World: Fixture")));
    QVERIFY(dialogs.details.first().contains(QStringLiteral("Tokens")));
    // Because one change is missing, the window stays marked.
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    // The alignment added before the rollback and the version edited after it both reached the
    // file.
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments")), QStringLiteral("6"));
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='version'")), QStringLiteral("4.0"));
    // With nothing left failing, the next save is Ok and clears the mark.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
}

void TestWinMain::recoveryIsOffered_data()
{
    // The three answers to the restore question, run as three rows.
    QTest::addColumn<int>("answer");
    QTest::newRow("restore") << int(platform::kYes);
    QTest::newRow("discard") << int(platform::kNo);
    QTest::newRow("not now") << int(platform::kCancel);
}

void TestWinMain::recoveryIsOffered()
{
    QFETCH(int, answer);
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    {
        // An earlier run that ended without saving.
        platform::Database db;
        // A separate Database connected to the world and destroyed without saving, so its writes
        // are left in the journal of unsaved changes next to the world.
        QVERIFY(db.Connect(world.file()));
        QVERIFY(db.SQLExecute(QStringLiteral("insert into Alignments (name) values ('Unsaved')")));
        QVERIFY(db.SQLExecute(QStringLiteral("update MiscData set value='7.1' where key='version'")));
    }
    const QString journal = platform::Database::journalFile(world.file());
    // The journal's bytes as they are, so the Cancel branch can prove it leaves them untouched; an
    // unreadable journal gives an empty array and fails the next check.
    const QByteArray kept = [&] {
        QFile f(journal);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!kept.isEmpty());
    const QString question = QStringLiteral("Restore the changes made to Fixture since it was last saved?");
    ScriptedDialogs dialogs;
    dialogs.answer(answer);
    CloseAtEnd closer;
    if (answer == platform::kCancel) {
        // Not Now (Escape): the world stays closed, the journal untouched, and the question
        // comes again at the next opening.
        winMain *w = platform::WindowRegistry::get<winMain>();
        // Cancel makes init fail; restoreDeferred reports why, and no world or connection is left
        // open.
        QVERIFY(!w->init(world.folder()));
        QVERIFY(w->restoreDeferred());
        QVERIFY(!w->hasWorld());
        QVERIFY(Globals::db == nullptr);
        QVERIFY(dialogs.messages.isEmpty());
        // Deleted directly, because a window whose init failed holds no world to close.
        delete w;
        QFile f(journal);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kept);
        // The next open() asks the same question again, and this time Yes restores.
        dialogs.answer(platform::kYes);
    }
    // A Cancel row continues here with the Yes answer set above.
    winMain *w = open(world);
    QVERIFY(w);
    QCOMPARE(dialogs.questions.last(), question);
    QCOMPARE(dialogs.codes.last(), int(platform::kYesNoCancel));
    // The changes come back for Yes and for Cancel then Yes; only No discards them.
    const bool restored = answer != platform::kNo;
    QCOMPARE(rows(w->lstAlignments).contains(QStringLiteral("Unsaved")), restored);
    QCOMPARE(w->fldVersion->text(), restored ? QStringLiteral("7.1") : QStringLiteral("3.2"));
    // Restored changes are pending and mark the window, just as the user's own edits would.
    QCOMPARE(CarbonDeclares::GetWindowModified(w), restored);
    // nothing is in the world until it is saved
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments where Name='Unsaved'")), QStringLiteral("0"));
    // The journal stays while restored changes are pending, and No removes it at once.
    QCOMPARE(QFileInfo::exists(journal), restored);
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments where Name='Unsaved'")),
             restored ? QStringLiteral("1") : QStringLiteral("0"));
    // After a successful save no journal is left, whatever the answer was.
    QVERIFY(!QFileInfo::exists(journal));
}

void TestWinMain::saveAfterSpaceIsFreed()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kBonusSpells + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->fldAlignment->setText(QStringLiteral("True Neutral"));
    w->addAlignment->click();
    // With these pending writes the commit must grow the file, so the zero size limit below makes
    // it fail.
    QVERIFY(growAtSave());
    {
        // Only inside this scope is the disk full; the edits below are made while it is full.
        FullDisk full;
        // Written at once, and refused: the disk is full.
        w->fldVersion->setText(QStringLiteral("4.0"));
        w->spellStart[3]->setCurrentText(QStringLiteral("12"));
        // Nothing can be written, so the whole save fails, not just part of it.
        QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Failed);
    }
    // One message reports the failure, and the window stays marked.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().contains(QStringLiteral("could not be saved")));
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    // Space is freed: the next save stores every change and reports none as missing.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='version'")), QStringLiteral("4.0"));
    // spellStart[3] set to 12 changes only pair 3, to "12,4".
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='bonusSpells'")),
             QStringLiteral("--,--|1,4|2,4|12,4|4,4|5,4|6,4|7,4|8,4|9,4|"));
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments where Name='True Neutral'")),
             QStringLiteral("1"));
    // growAtSave's update reached all six abilities.
    QCOMPARE(value(world, QStringLiteral("select count(*) from Abilities where length(Description)=40000")),
             QStringLiteral("6"));
}

void TestWinMain::fullDiskAtCloseKeepsSettings()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kBonusSpells + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->fldVersion->setText(QStringLiteral("5.0"));
    w->fldAbilityBonusValue->setText(QStringLiteral("2"));
    w->popAbilEvery->setCurrentText(QStringLiteral("3"));
    w->spellInc[1]->setCurrentText(QStringLiteral("5"));
    // Makes the save that the close attempts grow the file, so it fails under FullDisk.
    QVERIFY(growAtSave());
    {
        // The disk fills up; closing cannot save, and No closes the world as promised.
        FullDisk full;
        dialogs.answer(platform::kNo);
        // With No as the answer, close still succeeds, and the world is closed unsaved.
        QVERIFY(w->close());
    }
    // A single question that both reports the failure and promises the changes at the next
    // opening.
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions.first().contains(QStringLiteral("could not be saved")));
    QVERIFY(dialogs.questions.first().contains(QStringLiteral("offered again when it is next opened")));
    // After deletion the file still holds the old version, 3.2.
    closeMainWindow();
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='version'")), QStringLiteral("3.2"));

    // The next opening offers them, every setting included.
    dialogs.answer(platform::kYes);
    // Yes restores the changes kept from the failed close.
    w = open(world);
    QVERIFY(w);
    QCOMPARE(dialogs.questions.last(), QStringLiteral("Restore the changes made to Fixture since it was last saved?"));
    QCOMPARE(w->fldVersion->text(), QStringLiteral("5.0"));
    QCOMPARE(w->fldAbilityBonusValue->text(), QStringLiteral("2"));
    QCOMPARE(w->popAbilEvery->currentText(), QStringLiteral("3"));
    QCOMPARE(w->spellInc[1]->currentText(), QStringLiteral("5"));
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    // Only the every popup changed to 3, so the modifier becomes "-5,1,3".
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='abilityModifier'")),
             QStringLiteral("-5,1,3"));
    // spellInc[1] set to 5 gives pair 1 "1,5".
    QCOMPARE(value(world, QStringLiteral("select value from MiscData where key='bonusSpells'")),
             QStringLiteral("--,--|1,5|2,4|3,4|4,4|5,4|6,4|7,4|8,4|9,4|"));
    QVERIFY(dialogs.unexpected.isEmpty());
}

void TestWinMain::worldInUseIsNamed()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    // A second connection kept open for the whole test, so the window's init finds the world in
    // use.
    platform::Database other; // another editor holding the world
    QVERIFY(other.Connect(world.file()));
    ScriptedDialogs dialogs;
    winMain *w = platform::WindowRegistry::get<winMain>();
    // Opened without CloseAtEnd: init fails, and the window is deleted at once below.
    QVERIFY(!w->init(world.folder()));
    delete w;
    QCOMPARE(dialogs.messages.size(), 1);
    // The message names the world, and the details give its name followed by the reason.
    QVERIFY(dialogs.messages.first().startsWith(QStringLiteral("The world Fixture is in use")));
    QVERIFY(dialogs.details.first().startsWith(QStringLiteral("World: Fixture\nReason: ")));
    QVERIFY(Globals::db == nullptr);
}

void TestWinMain::addAlignment_data()
{
    // name is the text entered; messages are the exact texts expected after Add; added tells
    // whether the list must grow.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("added");
    QTest::newRow("new") << "True Neutral" << QStringList() << true;
    QTest::newRow("apostrophe") << "Kel'Vor's Way" << QStringList() << true;
    QTest::newRow("non-ASCII") << "Ärger & Óð" << QStringList() << true;
    // Duplicates are found without regard to case, and the message repeats the name as typed.
    QTest::newRow("same in other case") << "lawful good" << QStringList{"The alignment of lawful good already exists."}
                                        << false;
    QTest::newRow("non-ASCII case") << "NEUTRAL GOOD" << QStringList{"The alignment of NEUTRAL GOOD already exists."}
                                    << false;
    // The bar is refused because it separates the names stored in list fields such as
    // Classes.alignments.
    QTest::newRow("bar") << "Good|Evil"
                         << QStringList{"The name Good|Evil cannot be used, because \"|\" separates the entries of the "
                                        "lists that store names."}
                         << false;
}

void TestWinMain::addAlignment()
{
    QFETCH(QString, name);
    QFETCH(QStringList, messages);
    QFETCH(bool, added);
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(!w->addAlignment->isEnabled());
    // Typed where the test keyboard can (ASCII), set otherwise. A bar is refused as it is typed,
    // so a name holding one is set, to reach the refusal of Add.
    bool ascii = !name.contains(QLatin1Char('|'));
    for (QChar c : name)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(w->fldAlignment, name);
    else
        w->fldAlignment->setText(name);
    // Any text in the field enables Add, even text that Add will then refuse.
    QVERIFY(w->addAlignment->isEnabled());
    w->addAlignment->click();
    QCOMPARE(dialogs.messages, messages);
    // The field keeps its text after Add, whether the name was added or refused.
    QCOMPARE(w->fldAlignment->text(), name);
    const QString count = value(world, QStringLiteral("select count(*) from Alignments"));
    if (added) {
        QCOMPARE(w->lstAlignments->ListCount(), 6);
        // A new alignment goes at the end of the list, at index 5.
        QCOMPARE(w->lstAlignments->List(5), name);
        QVERIFY(CarbonDeclares::GetWindowModified(w));
        QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
        // The row with the highest rowid holds the name exactly as entered, apostrophes and
        // non-ASCII letters included.
        QCOMPARE(value(world,
                       QStringLiteral("select Name from Alignments where rowid=(select max(rowid) from Alignments)")),
                 name);
    } else {
        QCOMPARE(w->lstAlignments->ListCount(), 5);
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
        // A refused name leaves nothing pending, so saving still leaves five rows.
        w->SaveWorld();
        QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments")), QStringLiteral("5"));
    }
    Q_UNUSED(count);
    w->fldAlignment->clear();
    // An empty field disables Add again.
    QVERIFY(!w->addAlignment->isEnabled());
}

void TestWinMain::deleteAlignment()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists
                       + "INSERT INTO Alignments (Name) VALUES ('Ol'' Tricksy');\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Index 5 is the sixth row, the alignment added by the fixture.
    w->lstAlignments->setListIndex(5);
    QVERIFY(w->deleteAlignment->isEnabled());
    dialogs.answer(platform::kNo);
    w->deleteAlignment->click();
    // The question quotes the name as shown, with its single apostrophe, and offers Yes and No
    // only.
    QCOMPARE(dialogs.questions, QStringList{"Delete Ol' Tricksy? Are you sure?"});
    QCOMPARE(dialogs.codes, QList<int>{platform::kYesNo});
    // No leaves the list and the mark as they were.
    QCOMPARE(w->lstAlignments->ListCount(), 6);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));

    dialogs.answer(platform::kYes);
    w->deleteAlignment->click();
    QCOMPARE(w->lstAlignments->ListCount(), 5);
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    // Once the row is gone, nothing is selected, so Delete is disabled.
    QVERIFY(!w->deleteAlignment->isEnabled());
    w->SaveWorld();
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments where Name like 'Ol%'")),
             QStringLiteral("0"));
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments")), QStringLiteral("5"));
}

void TestWinMain::reorderAlignments()
{
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Moving row 2 (Neutral) to the top is not written at once; a single-shot timer of 10 ms
    // starts instead.
    QVERIFY(w->lstAlignments->MoveRow(2, 0));
    QVERIFY(w->alignmentTimer->isActive());
    QVERIFY(w->alignmentTimer->isSingleShot());
    QCOMPARE(w->alignmentTimer->interval(), 10);
    // QTRY waits until the timer has fired and the mark shows; by then the timer has stopped.
    QTRY_VERIFY(CarbonDeclares::GetWindowModified(w));
    QVERIFY(!w->alignmentTimer->isActive());
    w->SaveWorld();
    // Read in the table's own order with no ORDER BY, which the new order has replaced.
    QCOMPARE(value(world, QStringLiteral("select group_concat(Name, ',') from Alignments")),
             QStringLiteral("Neutral,Lawful Good,Neutral Good,Chaotic Neutral,Chaotic Evil"));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestWinMain::droppedTextIsNotAdded()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QMimeData data;
    data.setText(QStringLiteral("Dragged From Elsewhere"));
    // Drag events go to the viewport, the widget a QListWidget receives them on.
    QWidget *viewport = w->lstAlignments->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // The drag is accepted, so the drop below reaches the list's drop handler.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The drop only shows "Dropped" and adds no row, either to the list or to the file.
    QCOMPARE(dialogs.messages, QStringList{"Dropped"});
    QCOMPARE(w->lstAlignments->ListCount(), 5);
    QCOMPARE(value(world, QStringLiteral("select count(*) from Alignments")), QStringLiteral("5"));
}

void TestWinMain::selectAbility()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Selecting a row fills the name, description and Applies To from that ability.
    w->lstAbilities->setListIndex(0);
    QCOMPARE(w->fldAbilName->text(), QStringLiteral("Strength"));
    QCOMPARE(w->fldDescription->text(), QStringLiteral("Muscle"));
    // Stored elements match the rows without regard to case.
    QCOMPARE(selectedAppliesTo(w), (QStringList{"Melee Attack", "Melee Damage"}));
    QVERIFY(w->butAbilUpdate->isEnabled());
    QVERIFY(w->butAddAbil->isEnabled());
    QVERIFY(w->butAbilDelete->isEnabled());

    w->lstAbilities->setListIndex(5);
    QCOMPARE(w->fldAbilName->text(), QStringLiteral("Charisma"));
    // Charisma's empty ApplyTo selects no rows.
    QVERIFY(selectedAppliesTo(w).isEmpty());

    // Update renames the row and stores the form.
    w->fldAbilName->setText(QStringLiteral("Presence"));
    w->fldDescription->setText(QStringLiteral("Force of personality"));
    // As the saved value below shows, rows 0 and 10 are "Nothing" and "Will Save"; their names are
    // stored in row order, each followed by a bar.
    w->lstAppliesTo->item(0)->setSelected(true);
    w->lstAppliesTo->item(10)->setSelected(true);
    w->butAbilUpdate->click();
    QCOMPARE(w->lstAbilities->List(5), QStringLiteral("Presence"));
    w->SaveWorld();
    // The update keeps Charisma's position, 6.
    QCOMPARE(value(world, QStringLiteral("select Description || '/' || ApplyTo || '/' || "
                                         "Position from Abilities where Name='Presence'")),
             QStringLiteral("Force of personality/Nothing|Will Save|/6"));

    // An empty name disables Update and Add even while a row is selected.
    w->fldAbilName->clear();
    QVERIFY(!w->butAbilUpdate->isEnabled());
    QVERIFY(!w->butAddAbil->isEnabled());
    // Index -1 clears the selection, which disables Update and Delete.
    w->lstAbilities->setListIndex(-1);
    QVERIFY(!w->butAbilUpdate->isEnabled());
    QVERIFY(!w->butAbilDelete->isEnabled());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestWinMain::addAbilityPositions()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->fldAbilName->setText(QStringLiteral("Luck"));
    w->fldDescription->setText(QStringLiteral("Fortune"));
    // Row 4 is "Armor Class", which is the ApplyTo saved below.
    w->lstAppliesTo->item(4)->setSelected(true);
    w->butAddAbil->click();
    QCOMPARE(rows(w->lstAbilities).last(), QStringLiteral("Luck"));
    w->SaveWorld();
    // The new ability takes Position 7, one past the highest used.
    QCOMPARE(positions(world),
             QStringLiteral("Strength=1,Dexterity=2,Constitution=3,Intelligence=4,Wisdom=5,Charisma=6,Luck=7"));
    QCOMPARE(value(world, QStringLiteral("select Description || '/' || ApplyTo from Abilities "
                                         "where Name='Luck'")),
             QStringLiteral("Fortune/Armor Class|"));

    // Deleting leaves a gap until the next reorder.
    w->lstAbilities->setListIndex(1);
    dialogs.answer(platform::kYes);
    // Index 1 is Dexterity, which holds Position 2.
    w->butAbilDelete->click();
    QCOMPARE(dialogs.questions,
             QStringList{"Deleiting an ability WILL make racial, deity, and class ability requirements and modifiers "
                         "inaccurate. Are you sure you wish to do this?"});
    w->SaveWorld();
    // Position 2 stays empty; the others keep their numbers.
    QCOMPARE(positions(world), QStringLiteral("Strength=1,Constitution=3,Intelligence=4,Wisdom=5,Charisma=6,Luck=7"));

    // The next ability goes after the last one, never onto a position already taken.
    w->fldAbilName->setText(QStringLiteral("Sanity"));
    w->butAddAbil->click();
    w->SaveWorld();
    // Sanity gets 8, the highest position 7 plus one. A count of rows plus one would give 7, which
    // Luck already holds.
    QCOMPARE(positions(world),
             QStringLiteral("Strength=1,Constitution=3,Intelligence=4,Wisdom=5,Charisma=6,Luck=7,Sanity=8"));
    QCOMPARE(rows(w->lstAbilities).last(), QStringLiteral("Sanity"));
}

void TestWinMain::abilityWithApostrophe()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->fldAbilName->setText(QStringLiteral("Hero's Will"));
    w->butAddAbil->click();
    // Index 6, the last row, is the ability just added.
    w->lstAbilities->setListIndex(6);
    QCOMPARE(w->fldAbilName->text(), QStringLiteral("Hero's Will"));
    w->fldAbilName->setText(QStringLiteral("Heroes' Will"));
    w->fldDescription->setText(QStringLiteral("It's \"grit\""));
    w->butAbilUpdate->click();
    w->SaveWorld();
    // In the SQL the apostrophe is doubled; the description is stored with its apostrophe and
    // quotes as typed.
    QCOMPARE(value(world, QStringLiteral("select Description from Abilities where Name='Heroes'' Will'")),
             QStringLiteral("It's \"grit\""));
    dialogs.answer(platform::kYes);
    w->butAbilDelete->click();
    w->SaveWorld();
    // Six again after the delete, and no message along the way: the apostrophes broke none of the
    // statements.
    QCOMPARE(value(world, QStringLiteral("select count(*) from Abilities")), QStringLiteral("6"));
    QCOMPARE(dialogs.messages, QStringList());
}

void TestWinMain::abilityDuplicates()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // The lowercase "wisdom" matches the stored Wisdom.
    w->fldAbilName->setText(QStringLiteral("wisdom"));
    w->butAddAbil->click();
    QCOMPARE(dialogs.messages, QStringList{"The ability of wisdom already exits."});
    QCOMPARE(w->lstAbilities->ListCount(), 6);

    // Renaming onto another ability's name is refused: both rows would answer to it.
    w->lstAbilities->setListIndex(0);
    // DEXTERITY matches another row's name, so Update is refused and Strength keeps its name.
    w->fldAbilName->setText(QStringLiteral("DEXTERITY"));
    w->butAbilUpdate->click();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("The ability of DEXTERITY already exits."));
    QCOMPARE(w->lstAbilities->List(0), QStringLiteral("Strength"));
    // A change of case of the ability's own name is allowed.
    w->fldAbilName->setText(QStringLiteral("STRENGTH"));
    w->butAbilUpdate->click();
    QCOMPARE(w->lstAbilities->List(0), QStringLiteral("STRENGTH"));
    w->SaveWorld();
    // The rename replaced the row instead of adding one, so there are still six.
    QCOMPARE(value(world, QStringLiteral("select count(*) from Abilities where Name='STRENGTH'")), QStringLiteral("1"));
    QCOMPARE(value(world, QStringLiteral("select count(*) from Abilities")), QStringLiteral("6"));
}

void TestWinMain::abilityEditsMarkTheWindow_data()
{
    // Each row makes one kind of ability edit; all must mark the window.
    QTest::addColumn<QString>("edit");
    QTest::newRow("add") << "add";
    QTest::newRow("rename") << "rename";
    QTest::newRow("delete") << "delete";
}

void TestWinMain::abilityEditsMarkTheWindow()
{
    QFETCH(QString, edit);
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    if (edit == QLatin1String("add")) {
        // No selection, so Add creates a new ability and does not copy one.
        w->lstAbilities->setListIndex(-1);
        w->fldAbilName->setText(QStringLiteral("Luck"));
        w->butAddAbil->click();
    } else {
        w->lstAbilities->setListIndex(0);
        if (edit == QLatin1String("rename")) {
            w->fldAbilName->setText(QStringLiteral("Might"));
            w->butAbilUpdate->click();
        } else {
            dialogs.answer(platform::kYes);
            w->butAbilDelete->click();
        }
    }
    // Only the dialogs the script expects appeared: the Delete row's question, and none otherwise.
    QVERIFY(dialogs.unexpected.isEmpty());
    QVERIFY(CarbonDeclares::GetWindowModified(w));
}

void TestWinMain::reorderAbilities_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(platform::kYes);
    QTest::newRow("no") << int(platform::kNo);
}

void TestWinMain::reorderAbilities()
{
    QFETCH(int, answer);
    // Without Dexterity, the positions are 1, 3, 4, 5 and 6, with a gap at 2.
    FixtureWorld world(QString::fromLatin1(kLists) + "DELETE FROM Abilities WHERE Name='Dexterity';\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    const QString before = positions(world);
    dialogs.answer(answer);
    // The list is Strength, Constitution, Intelligence, Wisdom, Charisma, so row 4 is Charisma.
    // The question comes before any move.
    const bool moved = w->lstAbilities->MoveRow(4, 0);
    QCOMPARE(dialogs.questions,
             QStringList{"Reordering abilities WILL make racial, deity, and class ability requirements and modifiers "
                         "inaccurate. Are you sure you wish to do this?"});
    QCOMPARE(dialogs.codes, QList<int>{platform::kYesNo});
    // No refuses the move: MoveRow returns false, no timer starts, and nothing is marked or
    // written.
    if (answer == platform::kNo) {
        QVERIFY(!moved);
        QVERIFY(!w->abilitiesTimer->isActive());
        QCOMPARE(rows(w->lstAbilities).first(), QStringLiteral("Strength"));
        QVERIFY(!CarbonDeclares::GetWindowModified(w));
        w->SaveWorld();
        QCOMPARE(positions(world), before);
        return;
    }
    QVERIFY(moved);
    // Yes moves the row and starts the same 10 ms single-shot timer as for alignments.
    QVERIFY(w->abilitiesTimer->isSingleShot());
    QCOMPARE(w->abilitiesTimer->interval(), 10);
    QTRY_VERIFY(CarbonDeclares::GetWindowModified(w));
    w->SaveWorld();
    // Renumbered 1 to n in the new order, closing the gap.
    QCOMPARE(positions(world), QStringLiteral("Charisma=1,Strength=2,Constitution=3,Intelligence=4,Wisdom=5"));
}

void TestWinMain::otherEditorsRefreshed()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Each editor connects its own fillers to the main window's announcements.
    RefreshProbe classes, races, feats;
    auto *deities = new RefreshProbe;
    auto &changes = WorldChanges::instance();
    QObject::connect(&changes, &WorldChanges::alignmentsChanged, &classes, &RefreshProbe::ShowClassAlignmentList);
    QObject::connect(&changes, &WorldChanges::alignmentsChanged, deities, &RefreshProbe::ShowAlignments);
    QObject::connect(&changes, &WorldChanges::abilitiesChanged, deities, &RefreshProbe::ShowAbilities);
    QObject::connect(&changes, &WorldChanges::abilitiesChanged, &races, &RefreshProbe::ShowRacesAbilities);

    w->fldAlignment->setText(QStringLiteral("Unaligned"));
    w->addAlignment->click();
    // An alignment add emits only alignmentsChanged, so the races filler is not called.
    QCOMPARE(classes.calls, QStringList{"ShowClassAlignmentList"});
    QCOMPARE(deities->calls, QStringList{"ShowAlignments"});
    QVERIFY(races.calls.isEmpty());

    w->fldAbilName->setText(QStringLiteral("Luck"));
    w->butAddAbil->click();
    QCOMPARE(races.calls, QStringList{"ShowRacesAbilities"});
    // An ability add emits abilitiesChanged, which calls the two fillers on that signal; the
    // classes filler is not called again.
    QCOMPARE(deities->calls, (QStringList{"ShowAlignments", "ShowAbilities"}));
    QCOMPARE(classes.calls.size(), 1);
    QVERIFY(feats.calls.isEmpty());

    // A closed editor is deleted, and so no longer called.
    delete deities;
    // The reorder announces only when its timer fires, so QTRY waits for the second call.
    w->lstAlignments->MoveRow(0, 1);
    QTRY_COMPARE(classes.calls.size(), 2);
}

// An ability or alignment rename is carried into the records that name it, with the change
// report; deleting an alignment that records name counts them and, when asked to, removes the
// name.
void TestWinMain::renamesAndDeletesFollowed()
{
    // Paladin names two alignments and the ability; Bluff names the ability in lowercase; Pelor
    // names one alignment and holds six minimums in the alphabetical order of the abilities.
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists
                       + "INSERT INTO Classes (Name, alignments, spellCastingAbility) VALUES "
                         "('Paladin', 'Lawful Good|Neutral Good|', 'Charisma');\n"
                         "INSERT INTO Skills (Name, keyAbility) VALUES ('Bluff', 'charisma');\n"
                         "INSERT INTO Deities (Name, alignment, abilityMinimums) VALUES "
                         "('Pelor', 'Neutral Good', '1,2,3,4,5,6,');\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->lstAbilities->setListIndex(rows(w->lstAbilities).indexOf(QStringLiteral("Charisma")));
    w->fldAbilName->setText(QStringLiteral("Presence"));
    w->butAbilUpdate->click();
    // The rename opens a report window listing each record it changed.
    auto *report = platform::WindowRegistry::find<winUpdatesMade>();
    QVERIFY(report);
    // The lowercase "charisma" in Bluff is matched as well. The deity's value is moved, not
    // renamed, because a new name changes its place in the alphabetical order.
    QCOMPARE(report->EditField1->toPlainText(),
             QStringLiteral("Replaced Charisma with Presence in the Class of Paladin\n"
                            "Replaced Charisma with Presence in the Skill of Bluff\n"
                            "Moved the ability minimum of Presence (was Charisma) to its new place in the Deity of "
                            "Pelor\n"));

    // An alignment is renamed from the field; a name another alignment has is refused.
    w->lstAlignments->setListIndex(rows(w->lstAlignments).indexOf(QStringLiteral("Lawful Good")));
    // Selecting a row alone does not enable Rename; the field must first be given a text.
    QVERIFY(!w->renameAlignment->isEnabled());
    w->fldAlignment->setText(QStringLiteral("neutral good"));
    QVERIFY(w->renameAlignment->isEnabled());
    w->renameAlignment->click();
    // Renaming onto another alignment's name, in any case, is refused with the same message as
    // Add.
    QCOMPARE(dialogs.messages, QStringList{"The alignment of neutral good already exists."});
    w->fldAlignment->setText(QStringLiteral("Lawful Kind"));
    w->renameAlignment->click();
    QCOMPARE(rows(w->lstAlignments).first(), QStringLiteral("Lawful Kind"));
    // The report now holds only this rename's lines; the earlier ones are gone.
    QCOMPARE(report->EditField1->toPlainText(),
             QStringLiteral("Replaced Lawful Good with Lawful Kind in the Class of Paladin\n"));

    w->lstAlignments->setListIndex(rows(w->lstAlignments).indexOf(QStringLiteral("Neutral Good")));
    dialogs.answer(platform::kYes);
    w->deleteAlignment->click();
    // Deleting asks first, naming every record that holds the alignment.
    QCOMPARE(dialogs.questions, QStringList{"Neutral Good is named by Paladin and Pelor."});
    QVERIFY(!rows(w->lstAlignments).contains(QStringLiteral("Neutral Good")));
    w->SaveWorld();
    // Neutral Good is removed from Paladin's list, and Lawful Kind replaces Lawful Good there.
    QCOMPARE(value(world, QStringLiteral("select alignments || '/' || spellCastingAbility from Classes")),
             QStringLiteral("Lawful Kind|/Presence"));
    // The lowercase key ability is saved as the new name in its new case.
    QCOMPARE(value(world, QStringLiteral("select keyAbility from Skills")), QStringLiteral("Presence"));
    // The deity's minimums follow the alphabetical order of the abilities: Charisma's value
    // moves from the first place to the fourth.
    QCOMPARE(value(world, QStringLiteral("select alignment || '/' || abilityMinimums from Deities")),
             QStringLiteral("/2,3,4,1,5,6,"));
    // The only message is the refused rename onto neutral good.
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestWinMain::blankPaddedNames_data()
{
    // table picks the list; typed is the text entered; message is the only message expected, or
    // empty for none.
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("rename"); // of the first row, else an add
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // the names in the table afterwards, in name order

    // The names each table holds when the edit is refused, in name order.
    const QString alignments = "Chaotic Evil,Chaotic Neutral,Lawful Good,Neutral,Neutral Good";
    const QString abilities = "Charisma,Constitution,Dexterity,Intelligence,Strength,Wisdom";
    // Leading blanks and the trailing blank and tab are all dropped, and "Unaligned" is stored.
    QTest::newRow("alignment added") << "Alignments" << false << "  Unaligned \t" << ""
                                     << "Chaotic Evil,Chaotic Neutral,Lawful Good,Neutral,Neutral Good,Unaligned";
    QTest::newRow("alignment added beside its twin") << "Alignments" << false << " neutral  "
                                                     << "The alignment of neutral already exists." << alignments;
    // Row 0, Lawful Good, renamed to "Neutral " meets the existing Neutral once the blank is
    // dropped.
    QTest::newRow("alignment renamed onto its twin") << "Alignments" << true << "Neutral "
                                                     << "The alignment of Neutral already exists." << alignments;
    QTest::newRow("alignment renamed") << "Alignments" << true << " Lawful Kind " << ""
                                       << "Chaotic Evil,Chaotic Neutral,Lawful Kind,Neutral,Neutral Good";
    QTest::newRow("ability added") << "Abilities" << false << " Luck " << ""
                                   << "Charisma,Constitution,Dexterity,Intelligence,Luck,Strength,Wisdom";
    QTest::newRow("ability added beside its twin") << "Abilities" << false << "wisdom "
                                                   << "The ability of wisdom already exits." << abilities;
    // Strength is the ability renamed, and it is saved as "Might".
    QTest::newRow("ability renamed") << "Abilities" << true << " Might  " << ""
                                     << "Charisma,Constitution,Dexterity,Intelligence,Might,Wisdom";
}

// Names typed with blanks before or after them are stored without them, and are the same name as
// one that differs only in those blanks.
void TestWinMain::blankPaddedNames()
{
    QFETCH(QString, table);
    QFETCH(bool, rename);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    const bool alignment = table == "Alignments";
    ListBox *list = alignment ? w->lstAlignments : w->lstAbilities;
    if (rename)
        list->setListIndex(alignment ? 0 : rows(list).indexOf(QStringLiteral("Strength")));
    (alignment ? w->fldAlignment : w->fldAbilName)->setText(typed);
    if (alignment)
        (rename ? w->renameAlignment : w->addAlignment)->click();
    else
        (rename ? w->butAbilUpdate : w->butAddAbil)->click();
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    w->SaveWorld();
    // QTEST compares with the stored column of the current row.
    QTEST(value(world, "select group_concat(Name, ',') from (select Name from " + table + " order by Name)"), "stored");
}

// A rename or a delete the world refuses says so and leaves the lists, the mark and the records
// naming the old name as they were.
void TestWinMain::refusedWrites()
{
    // Triggers abort every update or delete on both tables, while the Skills row names Charisma
    // and so would be changed by the rename.
    FixtureWorld world(
        QString::fromLatin1(kSettings) + kLists
        + "INSERT INTO Skills (Name, keyAbility) VALUES ('Bluff', 'Charisma');\n"
          "CREATE TRIGGER keepAbilities BEFORE UPDATE ON Abilities BEGIN SELECT RAISE(ABORT, 'kept'); END;\n"
          "CREATE TRIGGER keepAlignments BEFORE UPDATE ON Alignments BEGIN SELECT RAISE(ABORT, 'kept'); "
          "END;\n"
          "CREATE TRIGGER holdAbilities BEFORE DELETE ON Abilities BEGIN SELECT RAISE(ABORT, 'kept'); END;\n"
          "CREATE TRIGGER holdAlignments BEFORE DELETE ON Alignments BEGIN SELECT RAISE(ABORT, 'kept'); "
          "END;\n");
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->lstAbilities->setListIndex(rows(w->lstAbilities).indexOf(QStringLiteral("Charisma")));
    w->fldAbilName->setText(QStringLiteral("Presence"));
    w->butAbilUpdate->click();
    w->lstAlignments->setListIndex(0);
    w->fldAlignment->setText(QStringLiteral("Lawful Kind"));
    w->renameAlignment->click();
    dialogs.answer(platform::kYes);
    w->butAbilDelete->click();
    dialogs.answer(platform::kYes);
    w->deleteAlignment->click();
    // One message for each of the four edits, in the order they were made.
    QCOMPARE(dialogs.messages, (QStringList{"The changes to Presence could not be written to the world.",
                                            "The changes to Lawful Good could not be written to the world.",
                                            "Charisma could not be deleted from the world.",
                                            "Lawful Good could not be deleted from the world."}));
    QVERIFY(rows(w->lstAbilities).contains(QStringLiteral("Charisma")));
    QCOMPARE(rows(w->lstAlignments).first(), QStringLiteral("Lawful Good"));
    // No edit went through: nothing is marked, and no report window opened.
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QVERIFY(!platform::WindowRegistry::find<winUpdatesMade>());
    w->SaveWorld();
    // The ability rename was not carried into Skills either.
    QCOMPARE(value(world, QStringLiteral("select keyAbility from Skills")), QStringLiteral("Charisma"));
}

void TestWinMain::refusedListEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("trigger"); // the world's own refusal of the write
    QTest::addColumn<QString>("message");

    // Builds a trigger named refuse, with a WHEN clause when a condition is given; for example
    // refuse("UPDATE", "Alignments", "OLD.Name = 'Neutral Good'") refuses only that row's update.
    const auto refuse = [](const QString &when, const QString &table, const QString &condition = QString()) {
        return QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'kept'); END;\n")
            .arg(when, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition);
    };
    QTest::newRow("alignment add") << "alignment add" << refuse("INSERT", "Alignments")
                                   << "Unaligned could not be added to the world.";
    QTest::newRow("alignment rename") << "alignment rename" << refuse("UPDATE", "Alignments")
                                      << "The changes to Lawful Good could not be written to the world.";
    // The alignment's own update succeeds, but carrying it into Paladin is refused, so the whole
    // rename is reported as failed.
    QTest::newRow("alignment rename, carried into a class")
        << "alignment rename" << refuse("UPDATE", "Classes")
        << "The changes to Lawful Good could not be written to the world.";
    QTest::newRow("alignment delete") << "alignment delete" << refuse("DELETE", "Alignments")
                                      << "Lawful Good could not be deleted from the world.";
    // The delete fails when removing the name from Paladin's list is refused.
    QTest::newRow("alignment delete, removed from a class")
        << "alignment delete" << refuse("UPDATE", "Classes") << "Lawful Good could not be deleted from the world.";
    // The rows that move are written one after another: a write after the first is refused.
    QTest::newRow("alignment reorder") << "alignment reorder"
                                       << refuse("UPDATE", "Alignments", "OLD.Name = 'Neutral Good'")
                                       << "The new order of the alignments could not be written to the world.";
    QTest::newRow("ability add") << "ability add" << refuse("INSERT", "Abilities")
                                 << "Luck could not be added to the world.";
    QTest::newRow("ability update") << "ability update" << refuse("UPDATE", "Abilities")
                                    << "The changes to Presence could not be written to the world.";
    QTest::newRow("ability rename, carried into a class")
        << "ability update" << refuse("UPDATE", "Classes")
        << "The changes to Presence could not be written to the world.";
    QTest::newRow("ability delete") << "ability delete" << refuse("DELETE", "Abilities")
                                    << "Charisma could not be deleted from the world.";
    // Only the positions that change are written, in the new order: the last of them is refused.
    QTest::newRow("ability reorder") << "ability reorder" << refuse("UPDATE", "Abilities", "OLD.Name = 'Intelligence'")
                                     << "The new order of the abilities could not be written to the world.";
}

// An alignment or ability edit the world refuses, whole or in any of its writes, is said to the
// user; both lists show what the world has, which is what it had, and the window is not marked.
void TestWinMain::refusedListEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    // Paladin names Lawful Good and Charisma, so renames and deletes of either also write to
    // Classes.
    FixtureWorld world(QString::fromLatin1(kSettings) + kLists
                       + "INSERT INTO Classes (Name, alignments, spellCastingAbility) VALUES "
                         "('Paladin', 'Lawful Good|', 'Charisma');\n"
                       + trigger);
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // The names as the world holds them, through the window's own connection.
    const auto stored = [](const QString &sql) {
        QStringList names;
        for (auto rs = Globals::db->SQLSelect(sql); !rs->isEOF(); rs->MoveNext())
            names << rs->value(0);
        return names;
    };
    const QString alignmentsSql = QStringLiteral("select Name from Alignments order by rowid");
    const QString abilitiesSql = QStringLiteral("select Name from Abilities order by Position");
    const QStringList alignments = stored(alignmentsSql);
    const QStringList abilities = stored(abilitiesSql);
    // Taken from the file, to compare with after the save at the end.
    const QString before = positions(world);
    QCOMPARE(rows(w->lstAlignments), alignments);
    QCOMPARE(rows(w->lstAbilities), abilities);

    if (edit == "alignment add") {
        w->fldAlignment->setText(QStringLiteral("Unaligned"));
        w->addAlignment->click();
    } else if (edit == "alignment rename") {
        w->lstAlignments->setListIndex(0);
        w->fldAlignment->setText(QStringLiteral("Lawful Kind"));
        w->renameAlignment->click();
    } else if (edit == "alignment delete") {
        w->lstAlignments->setListIndex(0);
        dialogs.answer(platform::kYes);
        w->deleteAlignment->click();
    } else if (edit == "alignment reorder") {
        QVERIFY(w->lstAlignments->MoveRow(2, 0));
        // The reorder is written when its timer fires, so the test waits for the message.
        QTRY_VERIFY(!dialogs.messages.isEmpty());
    } else if (edit == "ability add") {
        w->lstAbilities->setListIndex(-1);
        w->fldAbilName->setText(QStringLiteral("Luck"));
        w->butAddAbil->click();
    } else if (edit == "ability update") {
        w->lstAbilities->setListIndex(rows(w->lstAbilities).indexOf(QStringLiteral("Charisma")));
        w->fldAbilName->setText(QStringLiteral("Presence"));
        w->butAbilUpdate->click();
    } else if (edit == "ability delete") {
        w->lstAbilities->setListIndex(rows(w->lstAbilities).indexOf(QStringLiteral("Charisma")));
        dialogs.answer(platform::kYes);
        w->butAbilDelete->click();
    } else if (edit == "ability reorder") {
        // Yes answers the reorder question; the refusal comes later, at the write.
        dialogs.answer(platform::kYes);
        QVERIFY(w->lstAbilities->MoveRow(4, 0));
        QTRY_VERIFY(!dialogs.messages.isEmpty());
    } else {
        QFAIL(qPrintable("unknown edit " + edit));
    }

    // Exactly one message, whichever write failed.
    QCOMPARE(dialogs.messages, QStringList{message});
    // What the connection holds equals what it held before, so a refused edit left no partial
    // writes.
    QCOMPARE(stored(alignmentsSql), alignments);
    QCOMPARE(stored(abilitiesSql), abilities);
    QCOMPARE(rows(w->lstAlignments), alignments);
    QCOMPARE(rows(w->lstAbilities), abilities);
    QVERIFY(!CarbonDeclares::GetWindowModified(w));
    QVERIFY(!platform::WindowRegistry::find<winUpdatesMade>());
    QVERIFY(dialogs.unexpected.isEmpty());
    w->SaveWorld();
    // Saving after the refusal changes neither the positions nor Paladin's record.
    QCOMPARE(positions(world), before);
    QCOMPARE(value(world, QStringLiteral("select alignments || '/' || spellCastingAbility from Classes")),
             QStringLiteral("Lawful Good|/Charisma"));
}

void TestWinMain::toolbarButtons()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    QStringList captions, help;
    for (QAction *a : w->toolbar->actions()) {
        // Only visible, non-separator actions are counted, so a hidden action does not shift the
        // expected lists.
        if (a->isSeparator() || !a->isVisible())
            continue;
        captions << a->text();
        help << a->toolTip();
        // The message of a failed check names the action that has no icon.
        QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }
    QCOMPARE(captions, (QStringList{"Races", "Classes", "Deities", "Domains", "Equipment", "Feats", "Skills",
                                    "Languages", "Spells", "Tables"}));
    QCOMPARE(help, (QStringList{"Edit Races", "Edit Classes", "Edit Deities", "Edit Domains", "Edit Equipment",
                                "Edit Feats", "Edit Skills", "Edit Languages", "Edit Spells", "Edit Tables"}));
    QStringList equipment;
    for (QAction *a : w->toolbar->equipmentMenu()->actions())
        equipment << a->text();
    QCOMPARE(equipment, (QStringList{"Weapons", "Armor", "Misc."}));
    QVERIFY(w->toolbar->equipmentButton());
    // InstantPopup opens the Weapons, Armor and Misc. menu as soon as the Equipment button is
    // pressed.
    QCOMPARE(w->toolbar->equipmentButton()->popupMode(), QToolButton::InstantPopup);
}

void TestWinMain::toolbarFollowsActivation()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    w->activateWindow();
    // The toolbar follows activation, so the test waits for the window manager before checking.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(w->toolbar->isEnabled());
    QWidget other;
    other.setWindowTitle(QStringLiteral("Elsewhere"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Activating another top-level window disables the main window's toolbar.
    QTRY_VERIFY(!w->toolbar->isEnabled());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(w->toolbar->isEnabled());

    // The bar spans the window's width as the window is resized.
    w->resize(1400, 700);
    // After each resize the bar's width is within 4 pixels of the window's, and never wider.
    QTRY_VERIFY(w->toolbar->width() >= w->width() - 4);
    w->resize(900, 600);
    QTRY_VERIFY(w->toolbar->width() >= w->width() - 4 && w->toolbar->width() <= w->width());
}

void TestWinMain::toolbarDisplayModes()
{
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Custom means a right click shows the toolbar's own display menu.
    QCOMPARE(w->toolbar->contextMenuPolicy(), Qt::CustomContextMenu);
    QMenu *menu = w->toolbar->displayMenu();
    QStringList choices;
    for (QAction *a : menu->actions())
        choices << a->objectName();
    QCOMPARE(choices, (QStringList{"displayIconAndText", "displayIconOnly", "displayTextOnly"}));
    // Triggering an action sets the style of the whole bar.
    menu->actions().at(1)->trigger();
    QCOMPARE(w->toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(menu->actions().at(1)->isChecked());
    menu->actions().at(2)->trigger();
    QCOMPARE(w->toolbar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // Choosing another mode unchecks the one checked before.
    QVERIFY(!menu->actions().at(1)->isChecked());
    menu->actions().at(0)->trigger();
    QCOMPARE(w->toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The icon-and-text mode is applied to the equipment button as well.
    QCOMPARE(w->toolbar->equipmentButton()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

void TestWinMain::toolbarOpensOfferedEditors()
{
    // "Feats" and "Armor" offered by this test; "Weapons" and "Equipment" are not.
    static QPointer<QWidget> feats;
    static QPointer<QWidget> armor;
    apptest::offerWindow(QStringLiteral("Feats"), feats);
    apptest::offerWindow(QStringLiteral("Armor"), armor);
    FixtureWorld world(QString::fromLatin1(kLists));
    ScriptedDialogs dialogs;
    CloseAtEnd closer;
    winMain *w = open(world);
    QVERIFY(w);
    // Reads again which editors are available, so the buttons reflect the two offered above.
    w->toolbar->updateAvailable();
    // Races depends on what was offered before this test, so its button is compared with
    // Editors::available rather than a fixed value.
    const bool offeredBeforeThisTest = Editors::available(QStringLiteral("Races"));
    QCOMPARE(w->toolbar->button(QStringLiteral("Races"))->isEnabled(), offeredBeforeThisTest);
    QVERIFY(w->toolbar->button(QStringLiteral("Feats"))->isEnabled());
    QVERIFY(w->toolbar->button(QStringLiteral("Armor"))->isEnabled());
    // Equipment is enabled because Armor, one of its menu entries, is offered.
    QVERIFY(w->toolbar->button(QStringLiteral("Equipment"))->isEnabled());
    QCOMPARE(w->toolbar->button(QStringLiteral("Misc."))->isEnabled(), Editors::available(QStringLiteral("Equipment")));

    w->toolbar->button(QStringLiteral("Feats"))->trigger();
    QVERIFY(feats && feats->isVisible());
    w->toolbar->button(QStringLiteral("Armor"))->trigger();
    QVERIFY(armor && armor->isVisible());
    // The Armor editor opened from the toolbar is counted as an open window.
    QVERIFY(Globals::windowOpen(QStringLiteral("Armor")));

    // Closing the world closes the editors first.
    QVERIFY(w->close());
    // Closing the world deletes both editors, which QTRY sees as both pointers turning null.
    QTRY_VERIFY(!feats && !armor);
}

// QTEST_MAIN creates the QApplication and runs every test slot. The moc include is needed because
// the file declares Q_OBJECT classes of its own.
QTEST_MAIN(TestWinMain)
#include "test_winmain.moc"
