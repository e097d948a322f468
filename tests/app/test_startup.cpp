// Launch paths and world opening: the remembered world, the chooser, the failures, switching
// worlds, closing the main window and quitting.

#include "AppFixture.h"

#include "app/App.h"
#include "app/MenuTarget.h"
#include "platform/Windows.h"
#include "plist/plistDocument.h"
#include "store/Globals.h"
#include "ui/controls/ListBox.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using apptest::Dialogs;
using apptest::Installation;

namespace {

// An editor window that asks about unsaved changes when it closes.
class FakeEditor : public QWidget, public MenuTarget
{
public:
    // When set, closing asks the save question; while false, closeEvent accepts at once and no
    // dialog is shown.
    bool dirty = false;
    // Only FileClose is claimed, and menuAction answers it by closing the window, returning
    // close()'s result.
    QStringList menuHandlers() const override { return {QStringLiteral("FileClose")}; }
    void enableMenuItems(MenuState &) override {}
    // A Cancel in closeEvent makes close() return false, so the action reports that the window
    // stayed open.
    bool menuAction(const QString &) override { return close(); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Only a Cancel answer vetoes the close. Yes and No both fall through to accept, and
        // neither one saves anything.
        if (dirty
            && platform::MsgBox(QStringLiteral("Save changes to the race?"), platform::kYesNoCancel)
                   == platform::kCancel) {
            // Ignoring the event keeps the window open and makes close() return false.
            // refusingEditorCancelsSwitch relies on this to see the world switch called off.
            e->ignore();
            return;
        }
        e->accept();
    }
};

// The QPointer becomes null once the editor is deleted. The QTRY_VERIFY in
// refusingEditorCancelsSwitch waits for exactly that.
QPointer<FakeEditor> g_editor;

} // namespace

// Each test builds its own Installation and Dialogs objects on the stack, so worlds, preferences
// and scripted answers do not carry from one test to the next.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, and calls cleanup after
    // each one.
    void init();
    void cleanup();

    void firstLaunchAsksInWorlds();
    void rememberedWorldOpensWithoutAsking();
    // Each _data slot supplies rows to the slot of the same name, which then runs once per row
    // with QFETCH reading that row's values.
    void launchOutcomes_data();
    void launchOutcomes();
    void unconnectableWorld_data();
    void unconnectableWorld();
    void unconnectableWorldThenAnother();
    void damagedPreferences_data();
    void damagedPreferences();
    void preferencesThatCannotBeSaved();
    void openWorldWhileOpen();
    void nonWorldLeavesWorldOpen();
    void closedMainWindowKeepsSettings();
    void refusingEditorCancelsSwitch();
    void failedCommitKeepsChanges();
    void quitClosesTheWorld();
    void unusualWorldNames_data();
    void unusualWorldNames();
};

void TestStartup::init()
{
    // Every test starts with the same current user, whatever account runs the suite.
    App::setCurrentUser(QStringLiteral("Tester"));
}

void TestStartup::cleanup()
{
    // The check after this requires that, once the test's windows are closed, no database
    // connection is left behind.
    apptest::closeVisibleWindows();
    QVERIFY(Globals::db == nullptr);
}

void TestStartup::firstLaunchAsksInWorlds()
{
    // No preferences are written here, so Open has no remembered world and must fall back to the
    // chooser.
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    Dialogs dialogs;
    // Queues the chooser's only answer: the Alpha folder.
    dialogs.folder(inst.world(QStringLiteral("Alpha")));
    App app;
    // The spy counts quitRequested emissions. A successful first launch must emit none.
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();

    // Exactly one chooser prompt appears, with the Select button, and it starts in the Worlds
    // folder.
    QCOMPARE(dialogs.folderPrompts, QStringList{QStringLiteral("Select World|Select the world you wish to open")});
    QCOMPARE(dialogs.actions, QStringList{QStringLiteral("Select")});
    QCOMPARE(dialogs.starts, QStringList{inst.worlds()});
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(quit.count(), 0);
    winMain *w = app.mainWindow();
    QVERIFY(w);
    QCOMPARE(platform::windowTitle(w), QStringLiteral("Alpha"));
    QVERIFY(w->isVisible());
    QVERIFY(Globals::db && Globals::db->isConnected());
    // Canonical paths are compared so that different spellings of the same file still match.
    QCOMPARE(QFileInfo(Globals::dbFile).canonicalFilePath(), QFileInfo(inst.database("Alpha")).canonicalFilePath());
    // The preferences file now remembers the world.
    QVERIFY(inst.prefsText().contains("<key>currentWorld</key>"));
    // The world is remembered by its folder name alone, not by a full path.
    QVERIFY(inst.prefsText().contains("<string>Alpha</string>"));
}

void TestStartup::rememberedWorldOpensWithoutAsking()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    // Beta is built with version 2.5. Seeing 2.5 in fldVersion proves the window loaded Beta's
    // database, not Alpha's.
    QVERIFY(inst.addWorld(QStringLiteral("Beta"), apptest::standardWorldSql(QStringLiteral("2.5"))));
    inst.writePrefs(QStringLiteral("Beta"));
    Dialogs dialogs;
    App app;
    app.Open();
    QVERIFY(dialogs.folderPrompts.isEmpty());
    // Opening a remembered world shows no dialog of any kind.
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(app.mainWindow());
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Beta"));
    QCOMPARE(app.mainWindow()->fldVersion->text(), QStringLiteral("2.5"));
}

void TestStartup::launchOutcomes_data()
{
    QTest::addColumn<QString>("remembered");   // "" writes no preferences file
    QTest::addColumn<bool>("worldsFolder");
    QTest::addColumn<QString>("answer");       // chosen folder below the installation, "" cancels
    QTest::addColumn<QString>("start");        // expected start, below the installation ("" = no chooser)
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<QString>("opened");

    // These texts are compared in full against dialogs.messages, so any change in wording breaks
    // the rows that use them.
    const QString notWorld = QStringLiteral("The folder you selected doesn't seem to be a Tolvane d20 Campaign World.");
    const QString location = QStringLiteral("Wendrel d20 can only be run inside the Tolvane d20 folder.");
    QTest::newRow("first launch, cancelled") << "" << true << "" << "Worlds" << QStringList() << false << "";
    QTest::newRow("moved world, cancelled") << "Gone" << true << "" << "Worlds" << QStringList() << false << "";
    // Trace: the remembered world Gone does not exist, so the chooser opens in Worlds,
    // Worlds/Alpha is picked, Alpha opens, and the preferences are rewritten to Alpha.
    QTest::newRow("moved world, another chosen")
        << "Gone" << true << "Worlds/Alpha" << "Worlds" << QStringList() << false << "Alpha";
    QTest::newRow("not a world") << "" << true << "Worlds/Empty" << "Worlds" << QStringList{notWorld} << false << "";
    // A remembered path that climbs out of Worlds is handled like a missing world. The chooser is
    // shown, and cancelling leaves the preferences byte for byte as they were.
    QTest::newRow("remembered path outside Worlds")
        << "../Worlds/Alpha" << true << "" << "Worlds" << QStringList() << false << "";
    // With no Worlds folder the chooser never appears. The location message is shown and quit is
    // requested, even when a world is remembered.
    QTest::newRow("Worlds missing") << "" << false << "" << "" << QStringList{location} << true << "";
    QTest::newRow("Worlds missing, world remembered")
        << "Alpha" << false << "" << "" << QStringList{location} << true << "";
}

void TestStartup::launchOutcomes()
{
    QFETCH(QString, remembered);
    QFETCH(bool, worldsFolder);
    QFETCH(QString, answer);
    QFETCH(QString, start);
    QFETCH(QStringList, messages);
    QFETCH(bool, quits);
    QFETCH(QString, opened);

    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    // Empty is a folder under Worlds with no database in it; it is the answer for the "not a
    // world" row.
    QDir().mkpath(inst.world(QStringLiteral("Empty")));
    if (!worldsFolder)
        QVERIFY(QDir(inst.worlds()).removeRecursively());
    if (!remembered.isEmpty())
        inst.writePrefs(remembered);
    // This snapshot lets the failure rows prove the preferences file was not touched.
    const QByteArray prefsBefore = inst.prefsText();

    Dialogs dialogs;
    // A chooser answer is queued only for rows that expect the chooser.
    if (!start.isEmpty())
        dialogs.folder(answer.isEmpty() ? QString() : inst.appFolder() + QLatin1Char('/') + answer);
    App app;
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();

    QCOMPARE(dialogs.starts,
             start.isEmpty() ? QStringList() : QStringList{inst.appFolder() + QLatin1Char('/') + start});
    QCOMPARE(dialogs.messages, messages);
    // Only whether quit was requested matters here, not how many times.
    QCOMPARE(quit.count() > 0, quits);
    QVERIFY(dialogs.unexpected.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(!app.mainWindow());
        QVERIFY(Globals::db == nullptr);
        // Without a world the menu bar stays at hand, unless the application is quitting.
        QCOMPARE(app.noWorldWindow() != nullptr, !quits);
        // A remembered world is kept until the chooser writes another.
        QCOMPARE(inst.prefsText(), prefsBefore);
    } else {
        QVERIFY(app.mainWindow());
        QCOMPARE(platform::windowTitle(app.mainWindow()), opened);
        // prefsText returns bytes, so the expected fragment is converted with toUtf8 before the
        // search.
        QVERIFY(inst.prefsText().contains(("<string>" + opened + "</string>").toUtf8()));
    }
}

void TestStartup::unconnectableWorld_data()
{
    QTest::addColumn<QString>("kind");
    // missing leaves no file at all, text writes prose, empty writes a zero-length file, and
    // folder puts a directory where the database file belongs.
    QTest::newRow("no database file") << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("folder named like the database") << "folder";
}

void TestStartup::unconnectableWorld()
{
    QFETCH(QString, kind);
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QDir().mkpath(inst.world(QStringLiteral("Broken")));
    // Both the text and empty kinds create the file; the empty kind simply writes nothing into it.
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(inst.database(QStringLiteral("Broken")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("This is not a database, it is a letter to a friend.\n");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(inst.database(QStringLiteral("Broken")));
    }
    inst.writePrefs(QStringLiteral("Broken"));
    // Snapshot of the database path's bytes. For the missing and folder kinds the open fails and
    // the snapshot is empty, which is why the later comparison runs only when the file opens.
    const QByteArray fileBefore = [&] {
        QFile f(inst.database(QStringLiteral("Broken")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The message, then the chooser as for a world that has gone; cancelling it at launch quits,
    // as the failed connection did before the chooser was offered.
    Dialogs dialogs;
    // An empty answer cancels the chooser.
    dialogs.folder(QString());
    App app;
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Could not connect to database.")});
    QCOMPARE(dialogs.starts, QStringList{inst.worlds()});
    QCOMPARE(quit.count(), 1);
    QVERIFY(!app.mainWindow());
    QVERIFY(Globals::db == nullptr);
    // The broken world stays remembered, because the chooser was cancelled rather than another
    // world being picked.
    QVERIFY(inst.prefsText().contains("<string>Broken</string>"));
    // Nothing was written into the broken world.
    QFile f(inst.database(QStringLiteral("Broken")));
    if (f.open(QIODevice::ReadOnly))
        QCOMPARE(f.readAll(), fileBefore);
    // A journal beside the broken database would show that a write had begun.
    QVERIFY(!QFileInfo::exists(inst.world(QStringLiteral("Broken")) + "/Database.wkdb-journal"));
}

void TestStartup::unconnectableWorldThenAnother()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QDir().mkpath(inst.world(QStringLiteral("Broken")));
    {
        QFile f(inst.database(QStringLiteral("Broken")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage");
    }
    // Chosen in the chooser: the message, the chooser again from Worlds, then a good world.
    Dialogs dialogs;
    // Answers are consumed in the order they are queued: Broken on the first showing, Alpha on the
    // second.
    dialogs.folder(inst.world(QStringLiteral("Broken"))).folder(inst.world(QStringLiteral("Alpha")));
    App app;
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Could not connect to database.")});
    // Both showings start in Worlds, not in the broken world's own folder.
    QCOMPARE(dialogs.starts, (QStringList{inst.worlds(), inst.worlds()}));
    QCOMPARE(quit.count(), 0);
    QVERIFY(app.mainWindow());
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Alpha"));
    QVERIFY(inst.prefsText().contains("<string>Alpha</string>"));
}

void TestStartup::damagedPreferences_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("reason");
    // The explicit length keeps the embedded zero byte and every byte after it, which a plain C
    // string would cut off.
    QTest::newRow("not a property list") << QByteArray("\x00\x01 this is no property list \xff\xfe", 30)
                                         << "Not a plist file";
    // This is well-formed XML, but its root is an array, so it fails on structure rather than on
    // syntax.
    QTest::newRow("an array at the root")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
                      "\t<string>Alpha</string>\n</array>\n</plist>\n")
        << "Unsupported property list: its root is a array, not a dictionary";
}

void TestStartup::damagedPreferences()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, reason);
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    {
        // The damaged bytes are written raw, bypassing writePrefs.
        QFile f(inst.prefsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Dialogs dialogs;
    dialogs.folder(inst.world(QStringLiteral("Alpha")));
    App app;
    app.Open();
    // The user is told once, with the file and the reason, and the launch goes on.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().contains(QStringLiteral("The preferences file ") + inst.prefsFile()
                                               + QStringLiteral(" cannot be read")),
             qPrintable(dialogs.messages.first()));
    // The message also names the copy the damaged file was kept as.
    QVERIFY(dialogs.messages.first().contains(QStringLiteral("kept as com.bryndale.wendreld20.plist.damaged")));
    // details holds the text shown apart from the message: a File line and a Reason line, matched
    // exactly.
    QCOMPARE(dialogs.details.first(),
             QStringLiteral("File: ") + inst.prefsFile() + QStringLiteral("\nReason: ") + reason);
    QCOMPARE(dialogs.starts, QStringList{inst.worlds()});
    QVERIFY(app.mainWindow());
    // The new file is a sound property list naming the world; the damaged one is kept.
    plist reread(inst.prefsFile());
    QVERIFY(!reread.error);
    QCOMPARE(reread.root->GetString(QStringLiteral("currentWorld")), QStringLiteral("Alpha"));
    QFile kept(inst.prefsFile() + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);

    // A key of the wrong type reads as absent and is replaced when written.
    inst.writePrefs(QStringLiteral("Alpha"), QStringLiteral("\t<key>clearName</key>\n\t<string>yes</string>\n"));
    // Rereads the file just written, which holds clearName as a string.
    app.LoadPrefs();
    // "yes" is a string, not a boolean, so the default false comes back.
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), false);
    App::setPrefBoolean(QStringLiteral("clearName"), true);
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), true);
    // Still one message: a key of the wrong type is not reported as damage.
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestStartup::preferencesThatCannotBeSaved()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("Beta")));
    // Read fine, but no property list can be written with a raw control character in a value.
    inst.writePrefs(QStringLiteral("Alpha"), QStringLiteral("\t<key>note</key>\n\t<string>bell\x07here</string>\n"));
    // This snapshot is compared after the refused save to show the file was left untouched.
    const QByteArray before = inst.prefsText();
    Dialogs dialogs;
    App app;
    app.Open();
    // Reading a control character raises no complaint; only writing it is refused.
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Alpha"));

    // Choosing a world saves the preferences: refused, and the user is told, once.
    dialogs.folder(inst.world(QStringLiteral("Beta")));
    app.OpenWorld(true);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().startsWith(QStringLiteral("The preferences could not be saved in ")
                                                 + inst.prefsFile()),
             qPrintable(dialogs.messages.first()));
    QCOMPARE(dialogs.details.first(),
             QStringLiteral("File: ") + inst.prefsFile()
                 + QStringLiteral("\nReason: Illegal Character: note holds a control character"));
    // The editor works on: the chosen world is open, and the file is as it was.
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Beta"));
    // The refused save leaves the file byte-identical, so Alpha is still the remembered world on
    // disk.
    QCOMPARE(inst.prefsText(), before);
    dialogs.folder(inst.world(QStringLiteral("Alpha")));
    app.OpenWorld(true);
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Alpha"));
    // The second refused save is not reported again, so the message count stays at one.
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestStartup::openWorldWhileOpen()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("Beta")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    QVERIFY(w);
    w->fldVersion->setText(QStringLiteral("1.1 (edited)"));
    // Editing a field marks the window modified.
    QVERIFY(CarbonDeclares::GetWindowModified(w));

    // Choosing the open world again saves, commits and reopens it; the chooser starts in it.
    dialogs.folder(inst.world(QStringLiteral("Alpha")));
    app.OpenWorld(true);
    // When a world is open, the chooser starts in that world's folder rather than in Worlds.
    QCOMPARE(dialogs.starts, QStringList{inst.world(QStringLiteral("Alpha"))});
    // The edit reached the database before the world was reopened.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.1 (edited)"));
    QVERIFY(app.mainWindow());
    QCOMPARE(app.mainWindow()->fldVersion->text(), QStringLiteral("1.1 (edited)"));
    // After the reopen the window starts unmodified, holding the committed value.
    QVERIFY(!CarbonDeclares::GetWindowModified(app.mainWindow()));

    // Another world: the first is saved and closed, the second opened and remembered.
    app.mainWindow()->fldAbilityBonusLevel->setText(QStringLiteral("8"));
    dialogs.folder(inst.world(QStringLiteral("Beta")));
    app.OpenWorld(true);
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("abilityBonusLevel")), QStringLiteral("8"));
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Beta"));
    // A standard world reads 4 here, so this shows Beta's value rather than Alpha's edited 8.
    QCOMPARE(app.mainWindow()->fldAbilityBonusLevel->text(), QStringLiteral("4"));
    QVERIFY(inst.prefsText().contains("<string>Beta</string>"));
    // The switch shows no dialog at all.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestStartup::nonWorldLeavesWorldOpen()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    // Notes is a plain folder with no database, so it is not a world.
    QDir().mkpath(inst.world(QStringLiteral("Notes")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    w->fldVersion->setText(QStringLiteral("unsaved"));
    dialogs.folder(inst.world(QStringLiteral("Notes")));
    app.OpenWorld(true);
    QCOMPARE(dialogs.messages,
             QStringList{QStringLiteral("The folder you selected doesn't seem to be a Tolvane d20 Campaign World.")});
    // The same window object stays in place; nothing was closed or reopened.
    QCOMPARE(app.mainWindow(), w);
    QVERIFY(Globals::db && Globals::db->isConnected());
    QCOMPARE(w->fldVersion->text(), QStringLiteral("unsaved"));
    // The unsaved edit was not written: Alpha still stores 1.0.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.0"));
    QVERIFY(inst.prefsText().contains("<string>Alpha</string>"));

    // Cancelling the chooser changes nothing either.
    dialogs.folder(QString());
    // The spy is created here, so it counts only the cancelled chooser and not the earlier calls.
    QSignalSpy quit(&app, &App::quitRequested);
    app.OpenWorld(true);
    QCOMPARE(app.mainWindow(), w);
    QCOMPARE(quit.count(), 0);
}

void TestStartup::closedMainWindowKeepsSettings()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("Beta"), apptest::standardWorldSql(QStringLiteral("2.0"))));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    app.mainWindow()->fldVersion->setText(QStringLiteral("1.5"));
    // Closing the main window saves its settings and disconnects the database, as the next two
    // checks show.
    QVERIFY(app.mainWindow()->close());
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.5"));
    QVERIFY(Globals::db == nullptr);
    // QTRY_VERIFY keeps processing events until mainWindow() returns null, so the window may go
    // away later in the event loop.
    QTRY_VERIFY(!app.mainWindow());
    // With no world open, the menu-bar window is shown instead.
    QVERIFY(app.noWorldWindow() && app.noWorldWindow()->isVisible());

    // The next opening writes no window's initial values into any world.
    dialogs.folder(inst.world(QStringLiteral("Beta")));
    app.OpenWorld(true);
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Beta"));
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.5"));
    // Alpha keeps its stored "-5,1,2", so the closed window's initial values were not written back
    // into it.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("abilityModifier")), QStringLiteral("-5,1,2"));
    QCOMPARE(inst.setting(QStringLiteral("Beta"), QStringLiteral("version")), QStringLiteral("2.0"));
    QCOMPARE(app.mainWindow()->fldVersion->text(), QStringLiteral("2.0"));
    // Once a world is open, the menu-bar window goes away, possibly after further events.
    QTRY_VERIFY(!app.noWorldWindow());
}

void TestStartup::refusingEditorCancelsSwitch()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("Beta")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    // The stand-in editor takes the place of the application's own Races editor.
    apptest::offerWindow(QStringLiteral("Races"), g_editor);
    winMain *w = app.mainWindow();
    w->openEditor(QStringLiteral("Races"));
    QVERIFY(g_editor && g_editor->isVisible());
    // Marking it dirty makes the editor's closeEvent ask its save question.
    g_editor->dirty = true;
    w->fldVersion->setText(QStringLiteral("pending"));

    // Cancel in the editor's question: the switch is called off, nothing is saved or closed.
    dialogs.folder(inst.world(QStringLiteral("Beta"))).answer(platform::kCancel);
    app.OpenWorld(true);
    // Exactly one question was asked: the editor's, with none from the main window.
    QCOMPARE(dialogs.questions, QStringList{QStringLiteral("Save changes to the race?")});
    QCOMPARE(app.mainWindow(), w);
    QVERIFY(g_editor && g_editor->isVisible());
    QVERIFY(Globals::db && Globals::db->isConnected());
    // Alpha still holds 1.0, so "pending" was not saved while the switch was called off.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.0"));
    QVERIFY(inst.prefsText().contains("<string>Alpha</string>"));

    // Answered otherwise: the editor closes before the world, and the switch goes on.
    dialogs.folder(inst.world(QStringLiteral("Beta"))).answer(platform::kNo);
    app.OpenWorld(true);
    QTRY_VERIFY(!g_editor);
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Beta"));
    // The main window's edit was saved into Alpha before Beta opened.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("pending"));
}

void TestStartup::failedCommitKeepsChanges()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    w->fldVersion->setText(QStringLiteral("2.0"));
    w->fldAlignment->setText(QStringLiteral("True Neutral"));
    // Adds a fourth alignment to the three of a standard world.
    w->addAlignment->click();

    // Another program reading the world holds it while the editor commits.
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(inst.database(QStringLiteral("Alpha"))).constData(), &reader), SQLITE_OK);
    // BEGIN followed by a read keeps a read transaction open on this second connection until
    // COMMIT; SaveWorld's commit fails while it is held.
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM MiscData;", nullptr, nullptr, nullptr), SQLITE_OK);

    // With the commit refused, SaveWorld reports Failed and keeps the edits rather than dropping
    // them.
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Failed);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().contains(QStringLiteral("could not be saved")));
    QVERIFY(dialogs.messages.first().contains(QStringLiteral("kept")));
    // The window stays modified, and its list still holds 3 + 1 = 4 alignments.
    QVERIFY(CarbonDeclares::GetWindowModified(w));
    QCOMPARE(w->lstAlignments->ListCount(), 4);

    // Closing asks: Cancel keeps the world open with its edits.
    dialogs.answer(platform::kCancel);
    QVERIFY(!w->close());
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions.first().contains(QStringLiteral("try saving again")));
    // codes records which buttons the question offered.
    QCOMPARE(dialogs.codes.first(), int(platform::kYesNoCancel));
    QVERIFY(w->isVisible());
    QVERIFY(Globals::db && Globals::db->isConnected());

    // Once the reader lets go, trying again saves everything.
    sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // Closing now saves and succeeds, and both edits reach the database.
    QVERIFY(w->close());
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("2.0"));
    QCOMPARE(inst.value(QStringLiteral("Alpha"),
                        QStringLiteral("select count(*) from Alignments where Name='True Neutral'")),
             QStringLiteral("1"));
}

void TestStartup::quitClosesTheWorld()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();
    app.mainWindow()->fldVersion->setText(QStringLiteral("at quit"));
    // Quit saves the open world, closes it and requests quit once.
    app.Quit();
    QCOMPARE(quit.count(), 1);
    QVERIFY(!app.mainWindow());
    QVERIFY(Globals::db == nullptr);
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("at quit"));
    // Quitting shows no dialog.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestStartup::unusualWorldNames_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from a shared helper, so every name it supplies is tried here.
    apptest::unusualNameRows();
}

void TestStartup::unusualWorldNames()
{
    QFETCH(QString, name);
    Installation inst;
    QVERIFY(inst.addWorld(name));
    {
        // Scoped so that the first App and Dialogs are destroyed before the second launch, the way
        // a relaunch would.
        Dialogs dialogs;
        dialogs.folder(inst.world(name));
        App app;
        app.Open();
        QVERIFY(app.mainWindow());
        QCOMPARE(platform::windowTitle(app.mainWindow()), name);
        // A standard world opens with three alignments.
        QCOMPARE(app.mainWindow()->lstAlignments->ListCount(), 3);
    }
    // Remembered across launches.
    Dialogs dialogs;
    App app;
    app.Open();
    // The second launch asks nothing: the odd name was written to and read from the preferences
    // intact.
    QVERIFY(dialogs.folderPrompts.isEmpty());
    QVERIFY(app.mainWindow());
    QCOMPARE(platform::windowTitle(app.mainWindow()), name);
}

// QTEST_MAIN provides main, and the moc include is needed because TestStartup is declared with
// Q_OBJECT in this .cpp file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
