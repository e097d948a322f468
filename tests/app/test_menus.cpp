// The menu bar: the menu table, routing to the frontmost window and then the application, and
// the enabling rules for the main window, an editor, and a window without handlers.

#include "AppFixture.h"

#include "app/App.h"
#include "app/Editors.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "publish/winPublish.h"
#include "ui/GlobalsUi.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using apptest::Dialogs;
using apptest::Installation;

namespace {

// A record editor as the menus see it: Update and Add buttons, a list selection, a name field.
class FakeEditor : public QWidget, public MenuTarget
{
    Q_OBJECT
public:
    // Both buttons start disabled, so a freshly shown editor claims Close and nothing else. Add is
    // then driven only by the name field. Each button click appends one word to log, which is how
    // the tests see which command reached the editor.
    FakeEditor()
    {
        setWindowTitle(QStringLiteral("Spells"));
        auto *layout = new QVBoxLayout(this);
        fldName = new QLineEdit(this);
        butUpdate = new QPushButton(QStringLiteral("Update"), this);
        butAdd = new QPushButton(QStringLiteral("Add"), this);
        layout->addWidget(fldName);
        layout->addWidget(butUpdate);
        layout->addWidget(butAdd);
        butUpdate->setEnabled(false);
        butAdd->setEnabled(false);
        // Add is enabled for any non-empty text and disabled again when the field is cleared. For
        // example, setText("Fireball") in editorFront enables it, and so does typing "Haste" in
        // shortcutsFollowTheFrontWindow.
        connect(fldName, &QLineEdit::textChanged, this, [this](const QString &t) { butAdd->setEnabled(!t.isEmpty()); });
        connect(butUpdate, &QPushButton::clicked, this, [this] { log << QStringLiteral("update"); });
        connect(butAdd, &QPushButton::clicked, this, [this] { log << QStringLiteral("add"); });
    }
    // These four items are the only ones this window claims, and enableMenuItems sets only these.
    // With this editor in front, editorFront expects an item it does not claim, such as
    // EditorsFeats or EditorsTagsReference, to stay disabled.
    QStringList menuHandlers() const override
    {
        return {QStringLiteral("FileClose"), QStringLiteral("FileSave"), QStringLiteral("FileAdd"),
                QStringLiteral("EditDuplicate")};
    }
    // FileClose is always on, FileAdd mirrors the Add button, and EditDuplicate mirrors selected.
    // FileSave is only ever switched on here, never passed false. While Update is disabled,
    // editorFront expects the item to read as disabled.
    void enableMenuItems(MenuState &menus) override
    {
        menus.enable(QStringLiteral("FileClose"));
        menus.enable(QStringLiteral("FileAdd"), butAdd->isEnabled());
        if (butUpdate->isEnabled())
            menus.enable(QStringLiteral("FileSave"));
        // selected takes the place of a list selection; the tests set it directly before calling
        // update().
        menus.enable(QStringLiteral("EditDuplicate"), selected);
    }
    // FileClose returns close()'s result, so the dispatch result follows whether the window agreed
    // to close. Each other item listed here returns true after acting.
    bool menuAction(const QString &item) override
    {
        if (item == QLatin1String("FileClose"))
            return close();
        // QAbstractButton::click() does nothing on a disabled button. So Save or Add routed here
        // while its button is off adds nothing to log, yet still returns true.
        if (item == QLatin1String("FileSave"))
            butUpdate->click();
        else if (item == QLatin1String("FileAdd"))
            butAdd->click();
        else if (item == QLatin1String("EditDuplicate"))
            log << QStringLiteral("duplicate");
        return true;
    }

    QLineEdit *fldName;
    QPushButton *butUpdate;
    QPushButton *butAdd;
    // This is read only by enableMenuItems; nothing in the widget changes it.
    bool selected = false;
    // Words are appended in the order commands arrive: "update", "add" and "duplicate".
    // editorFront and shortcutsFollowTheFrontWindow compare whole lists, so both order and
    // duplicates matter.
    QStringList log;
};

// A window that handles items through invokable methods instead of MenuTarget.
class InvokableWindow : public QWidget
{
    Q_OBJECT
public:
    // canSave decides whether FileSave reports enabled. invokableHandlers sets it only after
    // update(), then dispatches FileSave.
    bool canSave = false;
    QStringList handled;
    // Q_INVOKABLE makes this reachable by name through Qt's meta-object system, with no MenuTarget
    // base class. It answers true for FileClose and EditorsTagsReference, true for FileSave only
    // while canSave is set, and false for every other item.
    Q_INVOKABLE bool isMenuItemEnabled(const QString &item)
    {
        return item == QLatin1String("FileClose") || item == QLatin1String("EditorsTagsReference")
               || (item == QLatin1String("FileSave") && canSave);
    }
    // Every item that arrives is recorded and reported as handled. handled therefore shows exactly
    // which dispatches reached this window, in order.
    Q_INVOKABLE bool handleMenuItem(const QString &item)
    {
        handled << item;
        return true;
    }
};

// A modal window with a close command and a save command of its own (as the tags window has).
class FakeModal : public QDialog, public MenuTarget
{
    Q_OBJECT
public:
    // It claims only Close and Save, both unconditionally enabled. windowInFrontOfModal checks
    // that neither is offered while a child window of the modal is in front.
    QStringList menuHandlers() const override { return {QStringLiteral("FileClose"), QStringLiteral("FileSave")}; }
    void enableMenuItems(MenuState &menus) override
    {
        menus.enable(QStringLiteral("FileClose"));
        menus.enable(QStringLiteral("FileSave"));
    }
    bool menuAction(const QString &item) override
    {
        // Each item received is logged without acting. An empty log therefore proves no command
        // reached the modal while its child was in front.
        log << item;
        return true;
    }
    QStringList log;
};

// The QPointer turns null when the window it tracks is destroyed. mainWindowFront expects it set
// and visible after dispatching EditorsFeats; windowWithoutHandlers expects it still null after a
// refused dispatch.
QPointer<QWidget> g_feats;

// Whether the item is enabled on the shared menu bar.
bool enabled(const char *item)
{
    // The name must be one in the menu table, because the looked-up action is used without a null
    // check.
    return MenuBar::instance()->action(QString::fromLatin1(item))->isEnabled();
}

// QVERIFY inside a void helper only returns from the helper. A failed wait for activation is
// reported, but it does not stop the calling test.
void activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void menuTable_data();
    void menuTable();
    void windowsGetTheMenuBar();
    void mainWindowFront();
    void windowWithoutHandlers();
    void windowInFrontOfModal();
    void editorFront();
    void shortcutsFollowTheFrontWindow();
    void invokableHandlers();
    void publishWindowHandlers();
    void editingItemsActOnTheFocusedField();
    void applicationCommands();
};

// The Feats window is offered once for the whole run, with g_feats tracking it. mainWindowFront
// offers it again after constructing App.
void TestMenus::initTestCase()
{
    apptest::offerWindow(QStringLiteral("Feats"), g_feats);
}

// This runs after each test function, so a window left visible by one test cannot become the front
// window of the next.
void TestMenus::cleanup()
{
    apptest::closeVisibleWindows();
}

// There is one row per item, in menu order, and each row is named by the item's object name. An
// empty caption marks a separator, and autoEnabled is what isAuto must report for the item.
void TestMenus::menuTable_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("autoEnabled");
    const struct
    {
        const char *menu, *item, *caption, *shortcut;
        bool autoEnabled;
    } rows[] = {
        {"&File", "FileNewWorld", "New World", "Ctrl+N", false},
        {"&File", "FileOpenWorld", "Open World", "Ctrl+O", false},
        {"&File", "FilePublish", "Publish", "Ctrl+P", true},
        {"&File", "FileSave", "Save", "Ctrl+S", false},
        {"&File", "FileAdd", "Add", "Ctrl+Alt+S", true},
        {"&File", "FileExportCsv", "Export Table as CSV...", "", true},
        {"&File", "FileImportCsv", "Import CSV...", "", true},
        {"&File", "FileClose", "Close", "Ctrl+W", true},
        {"&File", "FileCompareWorld", "Compare with World...", "", true},
        {"&File", "UntitledMenu1", "", "", false},
        {"&File", "FileQuit", "Quit", "Ctrl+Q", true},
        {"&Edit", "EditUndo", "Undo", "Ctrl+Z", false},
        {"&Edit", "EditRedo", "Redo", "Ctrl+Shift+Z", false},
        {"&Edit", "UntitledMenu0", "", "", false},
        {"&Edit", "EditCut", "Cut", "Ctrl+X", false},
        {"&Edit", "EditCopy", "Copy", "Ctrl+C", false},
        {"&Edit", "EditPaste", "Paste", "Ctrl+V", false},
        {"&Edit", "EditClear", "Clear", "", false},
        {"&Edit", "EditDuplicate", "Duplicate", "Ctrl+D", true},
        {"&Edit", "EditHistory", "History", "", true},
        {"&Edit", "Preferences", "Preferences", "", true},
        {"Editors", "EditorsRaces", "Races", "Ctrl+R", true},
        {"Editors", "EditorsClasses", "Classes", "Ctrl+Shift+C", true},
        {"Editors", "EditorsDeities", "Deities", "Ctrl+G", true},
        {"Editors", "EditorsDomains", "Domains", "Ctrl+Shift+G", true},
        {"Editors", "EditorsArmor", "Armor", "Ctrl+Shift+A", true},
        {"Editors", "EditorsWeapons", "Weapons", "Ctrl+Shift+W", true},
        {"Editors", "EditorsMisc", "Misc.", "Ctrl+M", true},
        {"Editors", "EditorsFeats", "Feats", "Ctrl+F", true},
        {"Editors", "EditorsSkills", "Skills", "Ctrl+S", true},
        {"Editors", "EditorsLanguages", "Languages", "Ctrl+L", true},
        {"Editors", "EditorsSpells", "Spells", "Ctrl+Shift+S", true},
        {"Editors", "EditorsTables", "Tables", "Ctrl+T", true},
        {"Editors", "UntitledItem", "", "", true},
        {"Editors", "EditorsTagsReference", "Tags Reference", "Ctrl+Shift+R", true},
    };
    // Row names come from the item column, so a failure is reported against, for example,
    // "FileSave" or "UntitledItem".
    for (const auto &r : rows)
        QTest::newRow(r.item) << r.menu << r.item << r.caption << r.shortcut << r.autoEnabled;
}

void TestMenus::menuTable()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, autoEnabled);
    MenuBar *bar = MenuBar::instance();
    QVERIFY(bar->menuItems(menu).contains(item));
    QAction *a = bar->action(item);
    QVERIFY(a);
    // An item is a separator exactly when its caption is empty. For example, UntitledMenu0 and
    // UntitledItem must be separators, while "Misc." must not.
    QCOMPARE(a->isSeparator(), caption.isEmpty());
    QCOMPARE(a->text(), caption);
    // EditorsSkills is listed with Ctrl+S, the same key as FileSave, and is left out of the
    // comparison. shortcutsFollowTheFrontWindow checks what Ctrl+S does in each kind of window
    // instead.
    if (item != QLatin1String("EditorsSkills"))
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    // The row for UntitledItem expects isAuto to be true even though the item is a separator.
    QCOMPARE(bar->isAuto(item), autoEnabled);
}

void TestMenus::windowsGetTheMenuBar()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    winMain *w = app.mainWindow();
    QVERIFY(w);
    QMenuBar *bar = w->menuBar();
    // Menu titles keep their "&" mnemonic markers, so "&File" and "&Edit" are compared with the
    // ampersand while "Editors" has none.
    QCOMPARE(bar->objectName(), QStringLiteral("MenuBar1"));
    QStringList titles;
    for (QAction *a : bar->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "Editors"}));
    auto *file = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
    QVERIFY(file);
    QStringList items;
    for (QAction *a : file->actions())
        items << a->objectName();
    QCOMPARE(items, (QStringList{"FileNewWorld", "FileOpenWorld", "FilePublish", "FileSave", "FileAdd", "FileExportCsv",
                                 "FileImportCsv", "FileClose", "FileCompareWorld", "UntitledMenu1", "FileQuit"}));
    // The Edit menu lists twelve entries here, including EditFindInWorld and EditCheckWorld, which
    // menuTable's rows leave out.
    QCOMPARE(MenuBar::instance()->menuItems(QStringLiteral("&Edit")),
             (QStringList{"EditUndo", "EditRedo", "UntitledMenu0", "EditCut", "EditCopy", "EditPaste", "EditClear",
                          "EditDuplicate", "EditFindInWorld", "EditCheckWorld", "EditHistory", "Preferences"}));
    QCOMPARE(MenuBar::instance()->menuItems(QStringLiteral("Editors")),
             (QStringList{"EditorsRaces", "EditorsClasses", "EditorsDeities", "EditorsDomains", "EditorsArmor",
                          "EditorsWeapons", "EditorsMisc", "EditorsFeats", "EditorsSkills", "EditorsLanguages",
                          "EditorsSpells", "EditorsTables", "UntitledItem", "EditorsTagsReference"}));
    QVERIFY(bar->findChild<QMenu *>(QStringLiteral("EditMenu")));
    QVERIFY(bar->findChild<QMenu *>(QStringLiteral("EditorsMenu")));
    // QuitRole and PreferencesRole let Qt place these actions in the platform's application menu
    // where it has one.
    QCOMPARE(MenuBar::instance()->action(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    QCOMPARE(MenuBar::instance()->action(QStringLiteral("Preferences"))->menuRole(), QAction::PreferencesRole);

    // Any other main window gets the same shared actions in a bar of its own.
    FakeEditor editor;
    // This editor is shown without App being opened, yet gets a bar named MenuBar1. contains()
    // compares pointers, so the editor's Editors menu holds the very QAction from the shared bar.
    editor.show();
    auto *editorBar = editor.findChild<QMenuBar *>(QStringLiteral("MenuBar1"));
    QVERIFY(editorBar);
    auto *editors = editorBar->findChild<QMenu *>(QStringLiteral("EditorsMenu"));
    QVERIFY(editors->actions().contains(MenuBar::instance()->action(QStringLiteral("EditorsRaces"))));
}

void TestMenus::mainWindowFront()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    // The application registers its own editors; a stand-in takes the Feats editor's place.
    apptest::offerWindow(QStringLiteral("Feats"), g_feats);
    app.Open();
    winMain *w = app.mainWindow();
    activate(w);
    MenuBar *menus = MenuBar::instance();
    // The front window is expected to be the window just activated.
    QCOMPARE(menus->frontWindow(), w);
    // update() recomputes every item's enabled state for the current front window. Each test calls
    // it before reading states with enabled().
    menus->update();
    QVERIFY(enabled("FileNewWorld"));
    QVERIFY(enabled("FileOpenWorld"));
    QVERIFY(enabled("Preferences"));
    QVERIFY(enabled("FileQuit"));
    QVERIFY(!enabled("FileSave"));
    QVERIFY(!enabled("FileAdd"));
    QVERIFY(!enabled("FileClose"));
    QVERIFY(!enabled("EditDuplicate"));
    // Publish is enabled exactly when a Publish editor is available, which may differ between
    // runs.
    QCOMPARE(enabled("FilePublish"), Editors::available(QStringLiteral("Publish")));
    QVERIFY(!enabled("EditorsTagsReference"));
    // Each editor item is enabled exactly when its editor is offered.
    for (const QString &item : Editors::editorItems())
        QCOMPARE(menus->action(item)->isEnabled(), Editors::available(Editors::titleForItem(item)));
    QVERIFY(enabled("EditorsFeats"));

    // dispatch returns true when the item was carried out. Here that means the Feats window was
    // shown and Globals records it as open.
    QVERIFY(menus->dispatch(QStringLiteral("EditorsFeats")));
    QVERIFY(g_feats && g_feats->isVisible());
    QVERIFY(Globals::windowOpen(QStringLiteral("Feats")));
    // An editor item whose editor is not available is expected to be refused, with dispatch
    // returning false.
    if (!Editors::available(QStringLiteral("Tables")))
        QVERIFY(!menus->dispatch(QStringLiteral("EditorsTables")));
}

void TestMenus::windowWithoutHandlers()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    // A bare QWidget is neither a MenuTarget nor offers the invokable methods. Only the
    // application's own commands apply while it is in front.
    QWidget plain;
    plain.setWindowTitle(QStringLiteral("Notes"));
    activate(&plain);
    MenuBar *menus = MenuBar::instance();
    QCOMPARE(menus->frontWindow(), &plain);
    menus->update();
    for (const QString &item : Editors::editorItems())
        QVERIFY2(!menus->action(item)->isEnabled(), qPrintable(item));
    QVERIFY(!enabled("FilePublish"));
    QVERIFY(!enabled("FileClose"));
    QVERIFY(enabled("FileNewWorld"));
    QVERIFY(enabled("FileOpenWorld"));
    QVERIFY(enabled("Preferences"));

    // The Feats item is refused from this window, and the Feats window is never created, so
    // g_feats remains null.
    QVERIFY(!menus->dispatch(QStringLiteral("EditorsFeats")));
    QVERIFY(!g_feats);
    // The application's handler: File > Open World asks for a world.
    dialogs.folder(QString());
    QVERIFY(menus->dispatch(QStringLiteral("FileOpenWorld")));
    QCOMPARE(dialogs.folderPrompts.size(), 1);
    QCOMPARE(dialogs.starts, QStringList{inst.world(QStringLiteral("Alpha"))});
    QVERIFY(app.mainWindow());
}

void TestMenus::windowInFrontOfModal()
{
    // No Installation or App is made here, so only the menu bar's routing between windows is
    // exercised.
    FakeModal modal;
    modal.setWindowTitle(QStringLiteral("Tags"));
    modal.setModal(true);
    activate(&modal);
    MenuBar *menus = MenuBar::instance();
    QCOMPARE(menus->frontWindow(), &modal);
    // a window opened from the modal one comes in front of it
    QWidget reference(&modal, Qt::Window);
    reference.setWindowTitle(QStringLiteral("Tags Reference"));
    activate(&reference);
    // (the offscreen platform leaves the activation of a modal window's child window to the
    // application, as a click on it would do)
    QApplication::setActiveWindow(&reference);
    QCOMPARE(menus->frontWindow(), &reference);
    menus->update();
    // While the child is in front, the modal's Close and Save are neither enabled nor dispatched,
    // and the modal stays open.
    QVERIFY(!enabled("FileClose"));
    QVERIFY(!enabled("FileSave"));
    QVERIFY(!menus->dispatch(QStringLiteral("FileClose")));
    QVERIFY(!menus->dispatch(QStringLiteral("FileSave")));
    QVERIFY(modal.log.isEmpty());
    QVERIFY(modal.isVisible());
    // back in front, the modal window has its commands again
    activate(&modal);
    // Activation is forced again, as for the child, before the modal's Save is expected to reach
    // its log.
    QApplication::setActiveWindow(&modal);
    QVERIFY(menus->dispatch(QStringLiteral("FileSave")));
    QCOMPARE(modal.log, QStringList{QStringLiteral("FileSave")});
}

void TestMenus::editorFront()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    // The editor is created on the heap with WA_DeleteOnClose, so closing it deletes it through
    // deleteLater. That is why the end of the test waits with QTRY_VERIFY on the QPointer.
    auto *editor = new FakeEditor;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FakeEditor> guard(editor);
    activate(editor);
    MenuBar *menus = MenuBar::instance();
    menus->update();
    QVERIFY(enabled("FileClose"));
    QVERIFY(!enabled("FileAdd"));
    QVERIFY(!enabled("FileSave"));
    QVERIFY(!enabled("EditDuplicate"));
    QVERIFY(!enabled("EditorsFeats"));
    QVERIFY(!enabled("EditorsTagsReference"));
    // A disabled item is refused by dispatch, so nothing reaches the editor and log stays empty.
    QVERIFY(!menus->dispatch(QStringLiteral("FileAdd")));

    // setText emits textChanged, which enables Add; Update is switched on by hand because nothing
    // in the editor does it.
    editor->fldName->setText(QStringLiteral("Fireball"));
    editor->selected = true;
    editor->butUpdate->setEnabled(true);
    menus->update();
    QVERIFY(enabled("FileAdd"));
    QVERIFY(enabled("FileSave"));
    QVERIFY(enabled("EditDuplicate"));
    // The three dispatches must log in this same order, so log reads "update", "add", "duplicate".
    QVERIFY(menus->dispatch(QStringLiteral("FileSave")));
    QVERIFY(menus->dispatch(QStringLiteral("FileAdd")));
    QVERIFY(menus->dispatch(QStringLiteral("EditDuplicate")));
    QCOMPARE(editor->log, (QStringList{"update", "add", "duplicate"}));
    // The application's commands still reach the application.
    QVERIFY(enabled("FileOpenWorld"));

    QVERIFY(menus->dispatch(QStringLiteral("FileClose")));
    QTRY_VERIFY(!guard);
}

void TestMenus::shortcutsFollowTheFrontWindow()
{
    // Like g_feats, this is static so the QPointer given to offerWindow outlives this function.
    static QPointer<QWidget> skills;
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    apptest::offerWindow(QStringLiteral("Skills"), skills);
    app.Open();
    winMain *w = app.mainWindow();
    activate(w);

    // In the main window the key of "Skills" opens the Skills editor.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(skills && skills->isVisible());
    skills->close();

    // In an editor the same key saves; Add follows the Add button as it changes.
    FakeEditor editor;
    activate(&editor);
    // No update() call comes before the key presses, so the shortcuts are expected to follow the
    // buttons' current state by themselves.
    editor.butUpdate->setEnabled(true);
    editor.fldName->setFocus();
    QTest::keyClick(editor.fldName, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(editor.log, QStringList{"update"});
    QTest::keyClicks(editor.fldName, QStringLiteral("Haste"));
    // Typing "Haste" has just enabled Add through textChanged, so Ctrl+Alt+S now reaches Add.
    QTest::keyClick(editor.fldName, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QTRY_COMPARE(editor.log, (QStringList{"update", "add"}));
    // A null pointer shows the earlier Skills window no longer exists and that Ctrl+S in the
    // editor opened no new one.
    QVERIFY(!skills);
}

void TestMenus::invokableHandlers()
{
    // No world is added and App is never opened, so only the window's own handlers can enable
    // anything here.
    Installation inst;
    Dialogs dialogs;
    App app;
    InvokableWindow tags;
    tags.setWindowTitle(QStringLiteral("Tags for Elf"));
    activate(&tags);
    MenuBar *menus = MenuBar::instance();
    menus->update();
    QVERIFY(enabled("FileClose"));
    QVERIFY(enabled("EditorsTagsReference"));
    QVERIFY(!enabled("FileSave"));
    QVERIFY(!enabled("EditorsRaces"));
    // canSave changes after the last update(), yet FileSave is expected to dispatch. dispatch is
    // thus expected to consult the window itself at the time of the call.
    tags.canSave = true;
    QVERIFY(menus->dispatch(QStringLiteral("FileSave")));
    QVERIFY(menus->dispatch(QStringLiteral("EditorsTagsReference")));
    QCOMPARE(tags.handled, (QStringList{"FileSave", "EditorsTagsReference"}));
}

void TestMenus::publishWindowHandlers()
{
    Installation inst;
    Dialogs dialogs;
    App app;
    QVERIFY(Editors::available(QStringLiteral("Publish")));
    auto *publish = new winPublish;
    publish->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<winPublish> guard(publish);
    activate(publish);
    MenuBar *menus = MenuBar::instance();
    menus->update();
    QVERIFY(enabled("FileClose"));
    QVERIFY(!enabled("FileSave"));
    QVERIFY(!enabled("EditorsFeats"));
    // Its shortcuts work although a dialog shows no menu bar.
    QVERIFY(publish->actions().contains(menus->action(QStringLiteral("FileClose"))));
    QVERIFY(menus->dispatch(QStringLiteral("FileClose")));
    QTRY_VERIFY(!guard);
}

void TestMenus::editingItemsActOnTheFocusedField()
{
    Installation inst;
    Dialogs dialogs;
    App app;
    // There is a plain window with two fields; the editing items are expected to act on whichever
    // field has focus.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    activate(&window);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->setText(QStringLiteral("Magic Missile"));
    MenuBar *menus = MenuBar::instance();
    menus->update();
    // Copy stays disabled while the focused field has text but no selection.
    QVERIFY(!enabled("EditCopy"));
    // Selecting characters 0 to 5 takes "Magic", so Cut leaves " Missile".
    field->setSelection(0, 5);
    QVERIFY(menus->dispatch(QStringLiteral("EditCut")));
    QCOMPARE(field->text(), QStringLiteral(" Missile"));
    field->setCursorPosition(field->text().size());
    // The paste check runs only when the clipboard really holds the cut text. Pasting at the end
    // then gives " MissileMagic".
    if (QApplication::clipboard()->text() == QLatin1String("Magic")) {
        QVERIFY(menus->dispatch(QStringLiteral("EditPaste")));
        QCOMPARE(field->text(), QStringLiteral(" MissileMagic"));
    }
    // Undo is checked only for being handled; the resulting text is not compared.
    QVERIFY(menus->dispatch(QStringLiteral("EditUndo")));
    field->selectAll();
    QVERIFY(menus->dispatch(QStringLiteral("EditClear")));
    QCOMPARE(field->text(), QString());
    // A read-only field with a selection allows Copy but neither Cut nor Clear.
    field->setReadOnly(true);
    field->setText(QStringLiteral("fixed"));
    field->selectAll();
    menus->update();
    QVERIFY(enabled("EditCopy"));
    QVERIFY(!enabled("EditCut"));
    QVERIFY(!enabled("EditClear"));
}

void TestMenus::applicationCommands()
{
    Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    // The spy counts quitRequested emissions, which are used to check that Quit runs from the
    // event loop.
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();
    activate(app.mainWindow());
    MenuBar *menus = MenuBar::instance();
    // The named button is what Dialogs presses on the next modal: butCancel for the preferences
    // window, and PushButton2 for the new-world window.
    dialogs.click(QStringLiteral("butCancel"));
    QVERIFY(menus->dispatch(QStringLiteral("Preferences")));
    QCOMPARE(dialogs.modalsShown, QStringList{"winPrefs"});
    dialogs.click(QStringLiteral("PushButton2"));
    QVERIFY(menus->dispatch(QStringLiteral("FileNewWorld")));
    QCOMPARE(dialogs.modalsShown, (QStringList{"winPrefs", "winNewWorld"}));
    QVERIFY(app.mainWindow());

    // The world check and the find window, for the open world, from any window.
    QVERIFY(menus->dispatch(QStringLiteral("EditCheckWorld")));
    QWidget *check = platform::findWindowByTitle(QStringLiteral("World Check"));
    QVERIFY(check && check->isVisible());
    QVERIFY(menus->dispatch(QStringLiteral("EditFindInWorld")));
    QVERIFY(platform::findWindowByTitle(QStringLiteral("Find in World")));
    QCOMPARE(menus->action(QStringLiteral("EditFindInWorld"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Shift+F")));

    // A triggered item is carried out from the event loop.
    menus->action(QStringLiteral("FileQuit"))->trigger();
    QCOMPARE(quit.count(), 0);
    QTRY_COMPARE(quit.count(), 1);
    // After quitting, the main window is gone and Globals::db is cleared.
    QVERIFY(!app.mainWindow());
    QVERIFY(Globals::db == nullptr);
    // Without a world there is nothing to check or search.
    menus->update();
    QVERIFY(!menus->action(QStringLiteral("EditCheckWorld"))->isEnabled());
    QVERIFY(!menus->action(QStringLiteral("EditFindInWorld"))->isEnabled());
}

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
