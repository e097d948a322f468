// New worlds (a copy of a world or an empty world from the template), the preferences window
// and the status windows.

#include "AppFixture.h"

#include "app/App.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "ui/controls/ListBox.h"
#include "ui/dialogs/winInit.h"
#include "ui/dialogs/winNewWorld.h"
#include "ui/dialogs/winPrefs.h"
#include "ui/dialogs/winProgress.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using apptest::Dialogs;
using apptest::Installation;

namespace {

// Fills the New World dialog, presses Create, and presses Cancel when the dialog stays open.
std::function<void(QDialog *)> create(const QString &name, const QString &copyFrom, bool *stayedOpen = nullptr,
                                      QStringList *offered = nullptr)
{
    // The scripted dialog runs this lambda on the open winNewWorld. Everything is captured by
    // value, including the two pointers, so the flag and the list they point at must live until
    // the modal call returns.
    return [=](QDialog *d) {
        auto *dialog = qobject_cast<winNewWorld *>(d);
        // QVERIFY leaves the lambda at once on failure, so nothing later in the script runs on a
        // dialog of another type.
        QVERIFY(dialog);
        if (offered) {
            // The combo's entries are copied before any choice is made, so the caller sees the
            // list as first offered.
            for (int i = 0; i < dialog->popWorlds->count(); ++i)
                *offered << dialog->popWorlds->itemText(i);
        }
        // Create starts disabled, and the comparison after setting the name checks that a
        // non-empty name alone enables it. An empty name keeps it disabled, so the click below
        // does nothing and the dialog stays open.
        QVERIFY(!dialog->PushButton1->isEnabled());
        dialog->EditField1->setText(name);
        QCOMPARE(dialog->PushButton1->isEnabled(), !name.isEmpty());
        // findText gives -1 for a world that is not listed, and index 0 is used then. Per
        // offersOnlyWorlds that entry is "None", so for example an unknown "Missing" makes an
        // empty world from the template.
        const int index = dialog->popWorlds->findText(copyFrom);
        dialog->popWorlds->setCurrentIndex(index < 0 ? 0 : index);
        dialog->PushButton1->click();
        // An empty result after Create means the name was refused and the dialog is still open.
        // Cancel then closes it so that NewWorld can return.
        const bool open = dialog->result.isEmpty();
        if (stayedOpen)
            *stayedOpen = open;
        if (open)
            dialog->PushButton2->click();
    };
}

// The message expected after a creation, with two blanks between the sentences. For "Gamma" it
// reads "Your world of Gamma has been successfully created.  It will now be loaded."
QString created(const QString &name)
{
    return QStringLiteral("Your world of ") + name
           + QStringLiteral(" has been successfully created.  It will now be loaded.");
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offersOnlyWorlds();
    void copyOfAWorld_data();
    void copyOfAWorld();
    void emptyWorldFromTemplate();
    void refusedNames_data();
    void refusedNames();
    void templateMissing();
    void copyOfTheOpenWorld();
    void cancelCreatesNothing();

    void preferences();
    void preferencesReopen_data();
    void preferencesReopen();
    void clearNameReachesTheEditors();
    void statusWindows();
};

// Runs before each test function, so every App made in a test sees the same current user.
void TestDialogs::init()
{
    App::setCurrentUser(QStringLiteral("Tester"));
}

// Runs after each test and closes the windows it left visible, so the next test does not find them
// through the window registry or by title.
void TestDialogs::cleanup()
{
    apptest::closeVisibleWindows();
}

// Only folders with a database are offered. "Notes" has none and is left out. The worlds follow
// "None" in case-insensitive order, so "Alpha" comes before "beta".
void TestDialogs::offersOnlyWorlds()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("beta")));
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QDir().mkpath(inst.world(QStringLiteral("Notes")));
    winNewWorld dialog;
    dialog.fillWorlds();
    QStringList offered;
    for (int i = 0; i < dialog.popWorlds->count(); ++i)
        offered << dialog.popWorlds->itemText(i);
    QCOMPARE(offered, (QStringList{"None", "Alpha", "beta"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New World"));
    QVERIFY(dialog.StaticText1->text().startsWith(QStringLiteral("Enter the name of the world you wish to create.")));
    QVERIFY(!dialog.PushButton1->isEnabled());
    QVERIFY(dialog.PushButton1->isDefault());
    QCOMPARE(dialog.PushButton1->text(), QStringLiteral("Create"));
    QCOMPARE(dialog.PushButton2->text(), QStringLiteral("Cancel"));

    // With an empty Worlds folder only "None" is offered.
    Installation bare;
    // The second Installation points the platform paths at its own empty Worlds folder, so this
    // dialog sees only "None". It is destroyed before inst, which resets the paths to empty
    // strings.
    winNewWorld empty;
    empty.fillWorlds();
    QCOMPARE(empty.popWorlds->count(), 1);
}

// One plain name, followed by the unusual names that the fixture supplies.
void TestDialogs::copyOfAWorld_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Gamma");
    apptest::unusualNameRows();
}

void TestDialogs::copyOfAWorld()
{
    QFETCH(QString, name);
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    // Beta carries version "7.7" while the other worlds carry "1.0", so the copied content can be
    // told apart from the open world's.
    QVERIFY(inst.addWorld(QStringLiteral("Beta"), apptest::standardWorldSql(QStringLiteral("7.7"))));
    QVERIFY(inst.addWorld(QStringLiteral("VeDoriz")));
    // The remembered world is Alpha, so Open loads Alpha before the copy is made.
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    // This is an edit that has not been saved. The check on Alpha's stored version further down
    // shows that the switch to the new world saved it.
    app.mainWindow()->fldVersion->setText(QStringLiteral("saved on switch"));

    dialogs.modal(create(name, QStringLiteral("Beta")));
    app.NewWorld();
    QCOMPARE(dialogs.messages, QStringList{created(name)});
    QVERIFY(QFileInfo(inst.database(name)).isFile());
    // The new world is open under its name and shows the copied world's content.
    winMain *w = app.mainWindow();
    QVERIFY(w);
    QCOMPARE(platform::windowTitle(w), name);
    QCOMPARE(w->fldVersion->text(), QStringLiteral("7.7"));
    QCOMPARE(w->lstAlignments->ListCount(), 3);
    QCOMPARE(w->lstAbilities->ListCount(), 6);
    // The previous world was saved on the way, and the remembered world is unchanged.
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("saved on switch"));
    // The preferences still name Alpha: creating a world opens it but does not change the
    // remembered world.
    QVERIFY(inst.prefsText().contains("<string>Alpha</string>"));
    QCOMPARE(inst.setting(QStringLiteral("Beta"), QStringLiteral("version")), QStringLiteral("7.7"));
}

void TestDialogs::emptyWorldFromTemplate()
{
    Installation inst;
    // The template gets an extra Races row, so the loop below can show that row emptied in the new
    // world while the template still counts 1.
    QVERIFY(inst.addWorld(QStringLiteral("VeDoriz"),
                          apptest::standardWorldSql() + "INSERT INTO Races (Name) VALUES ('Elf');\n"));
    Dialogs dialogs;
    dialogs.folder(inst.world(QStringLiteral("VeDoriz")));
    App app;
    app.Open();
    // "None" asks for an empty world built from the template rather than a copy.
    dialogs.modal(create(QStringLiteral("Blank Slate"), QStringLiteral("None")));
    app.NewWorld();
    QCOMPARE(dialogs.messages, QStringList{created(QStringLiteral("Blank Slate"))});
    winMain *w = app.mainWindow();
    QCOMPARE(platform::windowTitle(w), QStringLiteral("Blank Slate"));
    QCOMPARE(w->lstAlignments->ListCount(), 0);
    QCOMPARE(w->lstAbilities->ListCount(), 0);
    QCOMPARE(w->fldVersion->text(), QString());
    // The emptying is stored: another reader of the file sees empty tables too.
    for (const char *table : {"MiscData", "Alignments", "Abilities", "Races"})
        QCOMPARE(inst.value(QStringLiteral("Blank Slate"), QStringLiteral("select count(*) from ") + table),
                 QStringLiteral("0"));
    // The template keeps everything.
    QCOMPARE(inst.value(QStringLiteral("VeDoriz"), QStringLiteral("select count(*) from Races")), QStringLiteral("1"));
    // The template's six abilities are still there after the emptied copy was made from it.
    QCOMPARE(inst.value(QStringLiteral("VeDoriz"), QStringLiteral("select count(*) from Abilities")),
             QStringLiteral("6"));
}

void TestDialogs::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The refusal ignores case, as the "other case" row shows.
    QTest::newRow("same name") << "Alpha" << "The world of Alpha already exists.";
    QTest::newRow("other case") << "ALPHA" << "The world of ALPHA already exists.";
    // This folder has no database, yet its name is refused with its own message.
    QTest::newRow("folder that is not a world")
        << "Notes" << "A folder named Notes already exists in the Worlds folder. Please choose another name.";
    // Names that cannot be folder names get a third message.
    QTest::newRow("slash") << "Up/Down"
                           << "The name Up/Down cannot be used as the name of a folder. Please choose another name.";
    QTest::newRow("dot dot") << ".."
                             << "The name .. cannot be used as the name of a folder. Please choose another name.";
}

void TestDialogs::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("VeDoriz")));
    QDir().mkpath(inst.world(QStringLiteral("Notes")));
    // A file inside Notes shows that a refused name leaves the existing folder's contents alone.
    QFile note(inst.world(QStringLiteral("Notes")) + QStringLiteral("/notes.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("keep");
    note.close();
    // A snapshot of the Worlds folder, compared after the attempt to show that nothing was added
    // or removed.
    const QStringList before = QDir(inst.worlds()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    Dialogs dialogs;
    App app;
    bool stayedOpen = false;
    // Choosing Alpha as the source shows that the name is refused before any copying begins.
    dialogs.modal(create(name, QStringLiteral("Alpha"), &stayedOpen));
    app.NewWorld();
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.messages, QStringList{message});
    // The app was never opened, and a refused name must not open a world either.
    QVERIFY(!app.mainWindow());
    QCOMPARE(QDir(inst.worlds()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(inst.world(QStringLiteral("Notes"))).entryList(QDir::Files), QStringList{"notes.txt"});
}

// No VeDoriz world is added here, so an empty world cannot be made. The dialog stays open, shows
// the message and creates no folder.
void TestDialogs::templateMissing()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    Dialogs dialogs;
    App app;
    bool stayedOpen = false;
    dialogs.modal(create(QStringLiteral("Fresh"), QStringLiteral("None"), &stayedOpen));
    app.NewWorld();
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.messages,
             QStringList{"A required file (Empty World.xml) is missing. Please re-installe Wendrel d20"});
    QVERIFY(!QFileInfo::exists(inst.world(QStringLiteral("Fresh"))));
    QVERIFY(!app.mainWindow());
}

void TestDialogs::copyOfTheOpenWorld()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    QVERIFY(inst.addWorld(QStringLiteral("VeDoriz")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    // Edits not yet saved: the open world is saved and then copied through its connection, so
    // the copy holds the world as the editor shows it.
    winMain *w = app.mainWindow();
    // Adds a fourth alignment to the open world without saving it first.
    w->fldAlignment->setText(QStringLiteral("Unaligned"));
    w->addAlignment->click();
    w->fldVersion->setText(QStringLiteral("1.1 draft"));
    dialogs.modal(create(QStringLiteral("Alpha Copy"), QStringLiteral("Alpha")));
    app.NewWorld();
    QCOMPARE(dialogs.messages, QStringList{created(QStringLiteral("Alpha Copy"))});
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Alpha Copy"));
    // Four alignments in the copy: the three from the fixture plus the one added before the copy.
    QCOMPARE(app.mainWindow()->lstAlignments->ListCount(), 4);
    QCOMPARE(inst.value(QStringLiteral("Alpha Copy"),
                        QStringLiteral("select count(*) from Alignments where Name='Unaligned'")),
             QStringLiteral("1"));
    QCOMPARE(app.mainWindow()->fldVersion->text(), QStringLiteral("1.1 draft"));
    // Alpha itself holds the fourth alignment on disk, so it was saved before it was copied.
    QCOMPARE(inst.value(QStringLiteral("Alpha"), QStringLiteral("select count(*) from Alignments")),
             QStringLiteral("4"));
    // SQLite's integrity check on the copy made through the open connection must report "ok".
    QCOMPARE(inst.value(QStringLiteral("Alpha Copy"), QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));

    // An empty world made while the template itself is open.
    dialogs.folder(inst.world(QStringLiteral("VeDoriz")));
    // With VeDoriz queued as the chosen folder, this switches to the template itself, so the next
    // empty world is made while the template is the open world.
    app.OpenWorld(true);
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("VeDoriz"));
    dialogs.modal(create(QStringLiteral("From Scratch"), QStringLiteral("None")));
    app.NewWorld();
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("From Scratch"));
    QCOMPARE(inst.value(QStringLiteral("From Scratch"), QStringLiteral("select count(*) from Abilities")),
             QStringLiteral("0"));
    // The template still has its six abilities after a new empty world was made from it while it
    // was open.
    QCOMPARE(inst.value(QStringLiteral("VeDoriz"), QStringLiteral("select count(*) from Abilities")),
             QStringLiteral("6"));
}

void TestDialogs::cancelCreatesNothing()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    // The script types a name and then cancels, so nothing may be created.
    dialogs.modal([](QDialog *d) {
        qobject_cast<winNewWorld *>(d)->EditField1->setText(QStringLiteral("Never"));
        qobject_cast<winNewWorld *>(d)->PushButton2->click();
    });
    app.NewWorld();
    // The same main window pointer shows that the open world was neither closed nor replaced.
    QCOMPARE(app.mainWindow(), w);
    QVERIFY(!QFileInfo::exists(inst.world(QStringLiteral("Never"))));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestDialogs::preferences()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    Dialogs dialogs;
    App app;
    app.LoadPrefs();
    {
        // The window lives only in this block. Cancel after ticking the box leaves the stored
        // preference false.
        winPrefs prefs;
        QCOMPARE(prefs.windowTitle(), QStringLiteral("Wendrel d20 Preferences"));
        QCOMPARE(prefs.clearName->text(), QStringLiteral("Clear name field after adding a new item"));
        QVERIFY(!prefs.clearName->isChecked());
        prefs.clearName->setChecked(true);
        prefs.butCancel->click();
    }
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), false);

    // Ok stores the ticked box, and the check below reads it back as true.
    dialogs.modal([](QDialog *d) {
        auto *p = qobject_cast<winPrefs *>(d);
        p->clearName->setChecked(true);
        p->butOk->click();
    });
    app.ShowPreferences();
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), true);
    // Stored when Ok is pressed, so that the next launch has it without a world chosen between.
    QVERIFY(inst.prefsText().contains("<key>clearName</key>"));
    QVERIFY(inst.prefsText().contains("<true/>"));

    bool ticked = false;
    // The script records whether the reopened window shows the stored true, then unticks the box
    // and leaves through File > Close. The stored value stays true, so leaving this way does not
    // store.
    dialogs.modal([&ticked](QDialog *d) {
        auto *p = qobject_cast<winPrefs *>(d);
        ticked = p->clearName->isChecked();
        p->clearName->setChecked(false);
        QVERIFY(p->menuHandlers().contains(QStringLiteral("FileClose")));
        p->menuAction(QStringLiteral("FileClose"));
    });
    app.ShowPreferences();
    QVERIFY(ticked);
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), true);

    // Opening a world afterwards keeps the preference in the preferences file.
    dialogs.folder(inst.world(QStringLiteral("Alpha")));
    app.OpenWorld(true);
    QVERIFY(inst.prefsText().contains("<key>clearName</key>"));
    QVERIFY(inst.prefsText().contains("<true/>"));
}

void TestDialogs::preferencesReopen_data()
{
    QTest::addColumn<QString>("button"); // how the window is left after ticking the box
    // Whether the ticked box should be stored after leaving the window with the button of that
    // row.
    QTest::addColumn<bool>("stored");
    QTest::newRow("Ok") << "butOk" << true;
    QTest::newRow("Cancel") << "butCancel" << false;
    QTest::newRow("File > Close") << "FileClose" << false;
}

void TestDialogs::preferencesReopen()
{
    // The window shows what is stored each time it opens, whatever was left in the box before.
    QFETCH(QString, button);
    QFETCH(bool, stored);
    Installation inst;
    Dialogs dialogs;
    App app;
    app.LoadPrefs();
    // The button is captured by value and found by its object name, so "butOk" and "butCancel"
    // must be the object names of those buttons.
    dialogs.modal([button](QDialog *d) {
        auto *p = qobject_cast<winPrefs *>(d);
        QVERIFY(p);
        QVERIFY(!p->clearName->isChecked());
        p->clearName->setChecked(true);
        if (button == QLatin1String("FileClose"))
            p->menuAction(button);
        else
            p->findChild<QPushButton *>(button)->click();
    });
    app.ShowPreferences();
    QCOMPARE(App::prefBoolean(QStringLiteral("clearName"), false), stored);

    // This starts as the opposite of the expected value, so the comparison fails if the second
    // script never ran.
    bool ticked = !stored;
    dialogs.modal([&ticked](QDialog *d) {
        auto *p = qobject_cast<winPrefs *>(d);
        QVERIFY(p);
        ticked = p->clearName->isChecked();
        p->butCancel->click();
    });
    app.ShowPreferences();
    QCOMPARE(ticked, stored);
}

void TestDialogs::clearNameReachesTheEditors()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(MenuBar::instance()->dispatch(QStringLiteral("EditorsArmor")));
    QWidget *armor = platform::findWindowByTitle(QStringLiteral("Armor"));
    QVERIFY(armor);
    // The editor's controls are found by object name. The QVERIFY below stops the test if any of
    // the names change.
    auto *name = armor->findChild<QLineEdit *>(QStringLiteral("fldArmorName"));
    auto *add = armor->findChild<QPushButton *>(QStringLiteral("butAddArmor"));
    auto *list = armor->findChild<ListBox *>(QStringLiteral("lstArmors"));
    QVERIFY(name && add && list);

    // Without the preference the added item stays in the form.
    name->setText(QStringLiteral("Padded Vest"));
    add->click();
    // Clearing after Add is off by default, since no preference was stored in this installation.
    QCOMPARE(name->text(), QStringLiteral("Padded Vest"));

    // Ticked and confirmed with Ok: the next Add leaves an empty name and no selection.
    dialogs.modal([](QDialog *d) {
        auto *p = qobject_cast<winPrefs *>(d);
        p->clearName->setChecked(true);
        p->butOk->click();
    });
    app.ShowPreferences();
    name->setText(QStringLiteral("Chain Shirt"));
    add->click();
    QCOMPARE(name->text(), QString());
    // -1 means no row is selected after the clearing Add.
    QCOMPARE(list->ListIndex(), -1);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestDialogs::statusWindows()
{
    auto *init = platform::WindowRegistry::get<winInit>();
    QCOMPARE(init->StaticText1->text(), QStringLiteral("Label:"));
    init->init(QStringLiteral("Initializing Classes Panel"));
    QVERIFY(init->isVisible());
    QCOMPARE(init->StaticText1->text(), QStringLiteral("Initializing Classes Panel"));
    // A QProgressBar whose maximum is 0, with its minimum also 0, shows a busy indicator instead
    // of a fraction.
    QCOMPARE(init->ProgressBar1->maximum(), 0);
    init->close();

    auto *progress = platform::WindowRegistry::get<winProgress>();
    QCOMPARE(progress->windowTitle(), QStringLiteral("Progress"));
    // Before init the bar has a 0 to 100 range and sits at 0.
    QCOMPARE(progress->ProgressBar1->maximum(), 100);
    QCOMPARE(progress->ProgressBar1->value(), 0);
    progress->init(QStringLiteral("Initializing Tables..."), 12);
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->lblCaption->text(), QStringLiteral("Initializing Tables..."));
    QCOMPARE(progress->ProgressBar1->maximum(), 12);
    progress->setValue(5);
    QCOMPARE(progress->ProgressBar1->value(), 5);
    progress->close();

    // A delayed window counts at once but appears only once its task has taken the delay.
    winProgress quick;
    // The delay is 60000 and the 438 steps run at once, far within it. The window never appears,
    // yet the bar and caption are still set.
    quick.initDelayed(QStringLiteral("Initializing Tables..."), 438, 60000);
    for (int step = 1; step <= 438; ++step)
        quick.setValue(step);
    QVERIFY(!quick.isVisible());
    QCOMPARE(quick.ProgressBar1->value(), 438);
    QCOMPARE(quick.lblCaption->text(), QStringLiteral("Initializing Tables..."));
    winProgress slow;
    // With a delay of 0 the window is still hidden right after initDelayed. The first setValue
    // shows it.
    slow.initDelayed(QStringLiteral("Initializing Tables..."), 438, 0);
    QVERIFY(!slow.isVisible());
    slow.setValue(1);
    QVERIFY(slow.isVisible());
    slow.setValue(2);
    QCOMPARE(slow.ProgressBar1->value(), 2);
    slow.close();
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
