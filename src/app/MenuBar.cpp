/*
 * Builds one set of QActions from a fixed menu table and shares them across every top-level
 * window: an application-wide event filter attaches a menu bar, or just the actions, to each
 * window the first time it is shown. Triggering an item queues dispatch(), which refreshes
 * enabling and then routes the command in order: the front window (through MenuTarget, a
 * registered adapter, or invokable isMenuItemEnabled/handleMenuItem slots), Quit, the text-field
 * edit commands, and finally the application target. update() recomputes enabling through
 * computeState() when a menu opens, a window activates, focus moves, or a modified key is about to
 * be matched. It also relabels Undo and Redo and settles the clash between the Skills and Save
 * shortcuts.
 */
#include "app/MenuBar.h"

#include "ui/world/WorldHistory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace {

// Dynamic property set on a window once attach() has handled it, so later Show events add no
// second menu bar and no duplicate actions.
const char kAttached[] = "wendrelMenusAttached";

MenuTarget *targetOf(QWidget *w)
{
    // dynamic_cast finds the MenuTarget base through the widget's other base classes; a null
    // widget gives null.
    return w ? dynamic_cast<MenuTarget *>(w) : nullptr;
}

// Windows that offer isMenuItemEnabled / handleMenuItem instead of MenuTarget.
bool hasInvokableHandlers(const QWidget *w)
{
    // Only handleMenuItem is looked up here. Enabling for such windows is read separately through
    // invokableEnabled.
    return w && w->metaObject()->indexOfMethod("handleMenuItem(QString)") >= 0;
}

bool invokableEnabled(QWidget *w, const QString &item)
{
    // Stays false when the window has no isMenuItemEnabled slot, so its items stay disabled.
    bool enabled = false;
    if (w && w->metaObject()->indexOfMethod("isMenuItemEnabled(QString)") >= 0)
        QMetaObject::invokeMethod(w, "isMenuItemEnabled", Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
                                  Q_ARG(QString, item));
    return enabled;
}

// The text field that the editing items act on.
QLineEdit *focusedLineEdit()
{
    QWidget *f = QApplication::focusWidget();
    if (auto *le = qobject_cast<QLineEdit *>(f))
        return le;
    // An editable combo box is edited through its line edit; a non-editable one has none and gives
    // null.
    if (auto *combo = qobject_cast<QComboBox *>(f))
        return combo->lineEdit();
    return nullptr;
}

// Whether the focused text field can undo (or redo) its own typing: Undo and Redo then act on
// it, otherwise on the world.
bool fieldCan(bool redo)
{
    QWidget *f = QApplication::focusWidget();
    if (QLineEdit *le = focusedLineEdit())
        return !le->isReadOnly() && (redo ? le->isRedoAvailable() : le->isUndoAvailable());
    if (auto *te = qobject_cast<QTextEdit *>(f))
        return !te->isReadOnly() && (redo ? te->document()->isRedoAvailable() : te->document()->isUndoAvailable());
    if (auto *pe = qobject_cast<QPlainTextEdit *>(f))
        return !pe->isReadOnly() && (redo ? pe->document()->isRedoAvailable() : pe->document()->isUndoAvailable());
    return false;
}

// The open world's history, when Undo or Redo may move it: never while a dialog waits.
WorldHistory *worldHistoryFor(bool redo)
{
    WorldHistory *history = WorldHistory::current();
    // Also null when the history has nothing to take in that direction, so callers can use the
    // pointer itself as the enable test.
    if (!history || QApplication::activeModalWidget() || !(redo ? history->canRedo() : history->canUndo()))
        return nullptr;
    return history;
}

bool clipboardHasText()
{
    // Guards against a missing clipboard as well as missing clipboard data.
    const QMimeData *data = QApplication::clipboard() ? QApplication::clipboard()->mimeData() : nullptr;
    return data && data->hasText();
}

} // namespace

MenuBar *MenuBar::instance()
{
    // QPointer turns null if the object is deleted with its parent, so a later call builds a fresh
    // menu bar.
    static QPointer<MenuBar> bar;
    if (!bar)
        bar = new MenuBar(QCoreApplication::instance());
    return bar;
}

MenuBar::MenuBar(QObject *parent)
    : QObject(parent)
{
    // The actions must exist before the filter starts attaching them to windows on Show.
    build();
    // Without an application object nothing is filtered, so windows get no menus attached
    // automatically.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // The items are also enabled for the window that comes to the front, not only when a menu
    // opens: a screen reader or an automation client reads and presses them without opening it.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, &MenuBar::update);
}

void MenuBar::build()
{
    struct Row
    {
        const char *menu;
        const char *item;
        const char *caption; // nullptr for a separator
        const char *shortcut;
        bool autoEnable;
    };
    // The menu table. "Cmd" is Ctrl (Command on macOS, which QKeySequence maps by itself) and
    // "Option" is Alt.
    static const Row rows[] = {
        {"&File", "FileNewWorld", "New World", "Ctrl+N", false},
        {"&File", "FileOpenWorld", "Open World", "Ctrl+O", false},
        {"&File", "FilePublish", "Publish", "Ctrl+P", true},
        {"&File", "FileSave", "Save", "Ctrl+S", false},
        {"&File", "FileAdd", "Add", "Ctrl+Alt+S", true},
        {"&File", "FileExportCsv", "Export Table as CSV...", "", true},
        {"&File", "FileImportCsv", "Import CSV...", "", true},
        {"&File", "FileClose", "Close", "Ctrl+W", true},
        {"&File", "FileCompareWorld", "Compare with World...", "", true},
        {"&File", "UntitledMenu1", nullptr, "", false},
        {"&File", "FileQuit", "Quit", "Ctrl+Q", true},
        {"&Edit", "EditUndo", "Undo", "Ctrl+Z", false},
        {"&Edit", "EditRedo", "Redo", "Ctrl+Shift+Z", false},
        {"&Edit", "UntitledMenu0", nullptr, "", false},
        {"&Edit", "EditCut", "Cut", "Ctrl+X", false},
        {"&Edit", "EditCopy", "Copy", "Ctrl+C", false},
        {"&Edit", "EditPaste", "Paste", "Ctrl+V", false},
        {"&Edit", "EditClear", "Clear", "", false},
        {"&Edit", "EditDuplicate", "Duplicate", "Ctrl+D", true},
        {"&Edit", "EditFindInWorld", "Find in World...", "Ctrl+Shift+F", true},
        {"&Edit", "EditCheckWorld", "Check World", "", true},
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
        {"Editors", "UntitledItem", nullptr, "", true},
        {"Editors", "EditorsTagsReference", "Tags Reference", "Ctrl+Shift+R", true},
    };
    // Each row becomes an Entry, a QAction keyed by item name, and a shortcut. Row order sets the
    // order of items within a menu, and m_menus keeps each menu title in order of first
    // appearance.
    for (const Row &r : rows) {
        Entry e;
        e.menu = QString::fromLatin1(r.menu);
        e.item = QString::fromLatin1(r.item);
        e.separator = r.caption == nullptr;
        e.caption = e.separator ? QString() : QString::fromLatin1(r.caption);
        // An empty shortcut string gives an empty QKeySequence, so those items have no key.
        e.shortcut = QKeySequence(QString::fromLatin1(r.shortcut));
        e.autoEnable = r.autoEnable;
        m_entries.append(e);
        if (!m_menus.contains(e.menu))
            m_menus << e.menu;

        // The MenuBar owns the action, so the action outlives every window it is added to and is
        // shared by all of them.
        auto *a = new QAction(e.caption, this);
        a->setObjectName(e.item);
        if (e.separator) {
            a->setSeparator(true);
        } else {
            a->setShortcut(e.shortcut);
            // The key fires only while a window the action was added to is active.
            a->setShortcutContext(Qt::WindowShortcut);
            // The Quit and Preferences roles let macOS move these items into its application menu.
            a->setMenuRole(e.item == QLatin1String("FileQuit")      ? QAction::QuitRole
                           : e.item == QLatin1String("Preferences") ? QAction::PreferencesRole
                                                                    : QAction::NoRole);
            // Every item starts disabled; update() enables an item only once something in front is
            // known to handle it.
            a->setEnabled(false);
            const QString item = e.item;
            // Carried out from the event loop, so that a command may close or replace the very
            // window whose menu or shortcut sent it.
            connect(a, &QAction::triggered, this, [this, item] {
                // Queuing lets the command close or replace the window whose menu or shortcut sent
                // it.
                QMetaObject::invokeMethod(this, [this, item] { dispatch(item); }, Qt::QueuedConnection);
            });
        }
        // Separators are stored too, so createMenuBar can place them in table order; their
        // shortcut is empty.
        m_actions.insert(e.item, a);
        m_shortcuts.insert(e.item, e.shortcut);
    }
    // Redo keeps both of the platform's keys.
    m_actions.value(QStringLiteral("EditRedo"))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
}

void MenuBar::addWindowHandlers(const QMetaObject *type, HandlerFn enabled, HandlerFn handle)
{
    // Registering the same meta-object again replaces its callbacks in place, so repeated
    // registerWindows() calls keep one adapter per type.
    for (Adapter &a : m_adapters) {
        if (a.type == type) {
            a.enabled = std::move(enabled);
            a.handle = std::move(handle);
            return;
        }
    }
    m_adapters.append({type, std::move(enabled), std::move(handle)});
}

const MenuBar::Adapter *MenuBar::adapterFor(const QWidget *w) const
{
    if (!w)
        return nullptr;
    for (const Adapter &a : m_adapters) {
        // Subclasses match as well, and the first adapter whose type the widget inherits wins.
        if (w->metaObject()->inherits(a.type))
            return &a;
    }
    return nullptr;
}

// Whether the window has a handler for the item: MenuTarget's list, else (for the other two
// ways) whether it reports the item enabled.
bool MenuBar::windowHandles(QWidget *w, const QString &item) const
{
    if (MenuTarget *t = targetOf(w))
        return t->menuHandlers().contains(item);
    return windowEnables(w, item);
}

bool MenuBar::windowEnables(QWidget *w, const QString &item) const
{
    if (!w)
        return false;
    // An adapter takes precedence over invokable slots when a window has both.
    if (const Adapter *a = adapterFor(w))
        return a->enabled(w, item);
    if (hasInvokableHandlers(w))
        return invokableEnabled(w, item);
    return false;
}

bool MenuBar::windowHandlesAnything(QWidget *w) const
{
    // A MenuTarget with an empty handler list counts as handling nothing, so a dialog of that kind
    // gets no shortcuts in attach().
    if (MenuTarget *t = targetOf(w))
        return !t->menuHandlers().isEmpty();
    return adapterFor(w) || hasInvokableHandlers(w);
}

bool MenuBar::windowAct(QWidget *w, const QString &item) const
{
    if (MenuTarget *t = targetOf(w))
        return t->menuAction(item);
    if (const Adapter *a = adapterFor(w))
        return a->handle(w, item);
    // Reached for windows with invokable slots. If the call cannot be made, done stays false and
    // the item counts as unhandled.
    bool done = false;
    QMetaObject::invokeMethod(w, "handleMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, done),
                              Q_ARG(QString, item));
    return done;
}

QAction *MenuBar::action(const QString &item) const
{
    return m_actions.value(item, nullptr);
}

QStringList MenuBar::items() const
{
    QStringList list;
    for (const Entry &e : m_entries)
        list << e.item;
    return list;
}

QStringList MenuBar::menuTitles() const
{
    return m_menus;
}

QStringList MenuBar::menuItems(const QString &title) const
{
    QStringList list;
    for (const Entry &e : m_entries) {
        if (e.menu == title)
            list << e.item;
    }
    return list;
}

bool MenuBar::isAuto(const QString &item) const
{
    for (const Entry &e : m_entries) {
        if (e.item == item)
            return e.autoEnable;
    }
    return false;
}

void MenuBar::setApplicationTarget(MenuTarget *target)
{
    m_app = target;
}

QMenuBar *MenuBar::createMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    // Each window gets its own QMenuBar and QMenus, but they all hold the same QActions, so
    // enabling an action once updates every menu bar.
    for (const QString &title : std::as_const(m_menus)) {
        QMenu *menu = bar->addMenu(title);
        QString name = title;
        // Removes mnemonic ampersands: "&File" gives the object name "FileMenu" and "Editors"
        // gives "EditorsMenu".
        name.remove(QLatin1Char('&'));
        menu->setObjectName(name + QLatin1String("Menu"));
        for (const Entry &e : std::as_const(m_entries)) {
            if (e.menu == title)
                menu->addAction(m_actions.value(e.item));
        }
        // Enabling is refreshed every time one of these menus drops down.
        connect(menu, &QMenu::aboutToShow, this, &MenuBar::update);
    }
    return bar;
}

void MenuBar::attach(QWidget *window)
{
    // Handles only top-level windows, and each window only once.
    if (!window || !window->isWindow() || window->property(kAttached).toBool())
        return;
    const Qt::WindowType type = window->windowType();
    // Transient windows and menus themselves get neither menus nor shortcuts.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop
        || qobject_cast<QMenu *>(window))
        return;
    window->setProperty(kAttached, true);

    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        // An existing menu widget is left in place; the window is still marked as attached.
        if (!main->menuWidget())
            main->setMenuBar(createMenuBar(main));
        return;
    }
    QList<QAction *> actions;
    // Separators are left out because, on these windows, the added actions only supply shortcuts.
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.separator)
            actions << m_actions.value(e.item);
    }
    if (qobject_cast<QDialog *>(window)) {
        // Dialogs show no menu bar; those that handle menu items get their shortcuts.
        if (windowHandlesAnything(window))
            window->addActions(actions);
        return;
    }
    // A plain window with a layout gets a menu bar at the top of its layout, unless it already has
    // one as a direct child. Without a layout, or with its own bar, it gets only the shortcuts.
    if (window->layout() && !window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
        window->layout()->setMenuBar(createMenuBar(window));
    else
        window->addActions(actions);
}

QWidget *MenuBar::frontWindow() const
{
    // Order of preference: a modal dialog (or a window opened from it), then the active window,
    // then the last activated window if it is still visible. With none of these the result is
    // null, and no window handles anything.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // A window opened from the modal dialog (the tag reference beside the tags window) can
        // be in front of it; the commands are then that window's, even when it has no handler
        // for them, and never fall through to the dialog behind it.
        if (QWidget *active = QApplication::activeWindow()) {
            // Walks up from the active window's parent. If any ancestor belongs to the modal
            // dialog, the active window was opened from that dialog.
            for (QWidget *w = active->window()->parentWidget(); w; w = w->parentWidget()) {
                if (w->window() == modal)
                    return active->window();
            }
        }
        return modal;
    }
    if (QWidget *active = QApplication::activeWindow())
        return active->window();
    // Covers moments when no window of this application is active.
    if (m_lastFront && m_lastFront->isVisible())
        return m_lastFront;
    return nullptr;
}

bool MenuBar::isEditItem(const QString &item) const
{
    return item == QLatin1String("EditUndo") || item == QLatin1String("EditRedo") || item == QLatin1String("EditCut")
           || item == QLatin1String("EditCopy") || item == QLatin1String("EditPaste")
           || item == QLatin1String("EditClear");
}

void MenuBar::enableEditItems(MenuState &state) const
{
    QWidget *f = QApplication::focusWidget();
    if (QLineEdit *le = focusedLineEdit()) {
        const bool ro = le->isReadOnly();
        // Any echo mode other than Normal disables Cut and Copy, so masked text cannot reach the
        // clipboard.
        const bool shown = le->echoMode() == QLineEdit::Normal;
        const bool sel = le->hasSelectedText();
        state.enable(QStringLiteral("EditUndo"), le->isUndoAvailable() && !ro);
        state.enable(QStringLiteral("EditCut"), sel && shown && !ro);
        state.enable(QStringLiteral("EditCopy"), sel && shown);
        state.enable(QStringLiteral("EditPaste"), !ro && clipboardHasText());
        // Clear maps to del(), which removes the selection.
        state.enable(QStringLiteral("EditClear"), sel && !ro);
    } else if (auto *te = qobject_cast<QTextEdit *>(f)) {
        const bool ro = te->isReadOnly();
        const bool sel = te->textCursor().hasSelection();
        state.enable(QStringLiteral("EditUndo"), te->document()->isUndoAvailable() && !ro);
        state.enable(QStringLiteral("EditCut"), sel && !ro);
        state.enable(QStringLiteral("EditCopy"), sel);
        state.enable(QStringLiteral("EditPaste"), !ro && te->canPaste());
        state.enable(QStringLiteral("EditClear"), sel && !ro);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(f)) {
        const bool ro = pe->isReadOnly();
        const bool sel = pe->textCursor().hasSelection();
        state.enable(QStringLiteral("EditUndo"), pe->document()->isUndoAvailable() && !ro);
        state.enable(QStringLiteral("EditCut"), sel && !ro);
        state.enable(QStringLiteral("EditCopy"), sel);
        state.enable(QStringLiteral("EditPaste"), !ro && pe->canPaste());
        state.enable(QStringLiteral("EditClear"), sel && !ro);
    }
    // Undo and Redo take both sources into account, whichever widget has focus. For example, a
    // line edit with nothing to undo still leaves Undo enabled when the world history can undo.
    state.enable(QStringLiteral("EditUndo"), fieldCan(false) || worldHistoryFor(false));
    state.enable(QStringLiteral("EditRedo"), fieldCan(true) || worldHistoryFor(true));
}

void MenuBar::editCommand(const QString &item)
{
    // Undo and Redo go to the world history only when the focused field cannot act itself; with
    // nothing in either, nothing happens.
    const bool undo = item == QLatin1String("EditUndo"), redo = item == QLatin1String("EditRedo");
    if ((undo || redo) && !fieldCan(redo)) {
        if (WorldHistory *history = worldHistoryFor(redo))
            redo ? history->redo() : history->undo();
        return;
    }
    QWidget *f = QApplication::focusWidget();
    if (QLineEdit *le = focusedLineEdit()) {
        if (undo)
            le->undo();
        else if (redo)
            le->redo();
        else if (item == QLatin1String("EditCut"))
            le->cut();
        else if (item == QLatin1String("EditCopy"))
            le->copy();
        else if (item == QLatin1String("EditPaste"))
            le->paste();
        else if (item == QLatin1String("EditClear"))
            le->del();
    } else if (auto *te = qobject_cast<QTextEdit *>(f)) {
        if (undo)
            te->undo();
        else if (redo)
            te->redo();
        else if (item == QLatin1String("EditCut"))
            te->cut();
        else if (item == QLatin1String("EditCopy"))
            te->copy();
        else if (item == QLatin1String("EditPaste"))
            te->paste();
        else if (item == QLatin1String("EditClear"))
            te->textCursor().removeSelectedText();
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(f)) {
        if (undo)
            pe->undo();
        else if (redo)
            pe->redo();
        else if (item == QLatin1String("EditCut"))
            pe->cut();
        else if (item == QLatin1String("EditCopy"))
            pe->copy();
        else if (item == QLatin1String("EditPaste"))
            pe->paste();
        else if (item == QLatin1String("EditClear"))
            pe->textCursor().removeSelectedText();
    }
}

MenuState MenuBar::computeState(QWidget *front) const
{
    MenuState state;
    // With a modal dialog in front, only the dialog's own commands act.
    MenuTarget *app = QApplication::activeModalWidget() ? nullptr : m_app;
    // Read once per computation and reused for every entry.
    const QStringList appItems = app ? app->menuHandlers() : QStringList();
    for (const Entry &e : m_entries) {
        if (e.separator)
            continue;
        // An auto item is enabled simply because the front window or the application handles it.
        // Other items start disabled here and rely on the explicit enabling passes below.
        const bool handled = e.autoEnable && (windowHandles(front, e.item) || appItems.contains(e.item));
        state.enable(e.item, handled);
    }
    // The passes run in this order, so the front window's enabling comes last.
    enableEditItems(state);
    if (app)
        app->enableMenuItems(state);
    if (MenuTarget *t = targetOf(front)) {
        t->enableMenuItems(state);
    } else if (windowHandlesAnything(front)) {
        for (const Entry &e : m_entries) {
            if (!e.separator && !e.autoEnable && windowEnables(front, e.item))
                state.enable(e.item);
        }
    }
    // Quit stays available even under a modal dialog or with no front window.
    state.enable(QStringLiteral("FileQuit"));
    return state;
}

void MenuBar::update()
{
    const MenuState state = computeState(frontWindow());
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.separator)
            m_actions.value(e.item)->setEnabled(state.isEnabled(e.item));
    }
    // "Skills" shares its shortcut with "Save": when both are enabled, the key saves.
    QAction *skills = m_actions.value(QStringLiteral("EditorsSkills"));
    // For example, when Save and the Skills editor are both enabled, Ctrl+S saves. Once Save is
    // disabled, Skills gets Ctrl+S back from m_shortcuts.
    const bool clash = state.isEnabled(QStringLiteral("FileSave")) && state.isEnabled(QStringLiteral("EditorsSkills"));
    const QKeySequence wanted = clash ? QKeySequence() : m_shortcuts.value(QStringLiteral("EditorsSkills"));
    // Compared first, so an unchanged shortcut is not set again on every update.
    if (skills->shortcut() != wanted)
        skills->setShortcut(wanted);
    // Undo and Redo name the step of the world they would take.
    for (const bool redo : {false, true}) {
        const QString verb = redo ? QStringLiteral("Redo") : QStringLiteral("Undo");
        // While the focused field can act itself, the label stays plain, because the command would
        // go to the field rather than the world.
        WorldHistory *history = fieldCan(redo) ? nullptr : worldHistoryFor(redo);
        QString text = verb;
        if (history) {
            QString step = redo ? history->redoText() : history->undoText();
            // Ampersands are doubled so that a step named "A & B" is shown as written instead of
            // turning into a mnemonic.
            text += QLatin1Char(' ') + step.replace(QLatin1Char('&'), QLatin1String("&&"));
        }
        QAction *a = m_actions.value(redo ? QStringLiteral("EditRedo") : QStringLiteral("EditUndo"));
        if (a->text() != text)
            a->setText(text);
    }
}

bool MenuBar::dispatch(const QString &item)
{
    // Enabling is recomputed first because the item was queued, and the front window or focus may
    // have changed since. A disabled item does nothing and returns false.
    update();
    QAction *a = action(item);
    if (!a || a->isSeparator() || !a->isEnabled())
        return false;
    QWidget *front = frontWindow();
    // The front window is asked first, even for Quit and the edit items, so a window that handles
    // them overrides the defaults below.
    if (windowHandles(front, item))
        return windowAct(front, item);
    if (item == QLatin1String("FileQuit")) {
        // When a quit callback is set, it replaces QCoreApplication::quit.
        if (m_quit)
            m_quit();
        else
            QCoreApplication::quit();
        return true;
    }
    if (isEditItem(item)) {
        editCommand(item);
        return true;
    }
    // Application-level commands are withheld under a modal dialog, matching computeState.
    if (m_app && !QApplication::activeModalWidget() && m_app->menuHandlers().contains(item))
        return m_app->menuAction(item);
    return false;
}

bool MenuBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                attach(w);
        }
        break;
    case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            auto *w = static_cast<QWidget *>(watched);
            // Popups and tooltips never become the remembered front window, so closing a menu does
            // not leave m_lastFront pointing at it.
            if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                m_lastFront = w;
            update();
        }
        break;
    case QEvent::ShortcutOverride: {
        // Bring the enabling up to date just before a shortcut is matched.
        auto *key = static_cast<QKeyEvent *>(event);
        // Only keys with Ctrl, Alt or Meta refresh enabling, so plain typing does not recompute
        // the menus on every keystroke.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            update();
        // A text field takes the undo and redo keys for itself; when it has nothing to undo
        // (or redo), they go to the menu items, which act on the world.
        const bool undoKey = key->matches(QKeySequence::Undo);
        // Ctrl+Y and Ctrl+Shift+Z count as Redo on every platform, matching the two shortcuts
        // given to EditRedo.
        const bool redoKey = key->matches(QKeySequence::Redo)
                             || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
                             || key->keyCombination()
                                    == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        // Returning true with the event ignored keeps the field from claiming the key, so it
        // reaches the menu shortcut instead. The watched check limits this to the event as it is
        // delivered to the focused widget itself.
        if ((undoKey || redoKey) && watched == QApplication::focusWidget() && !fieldCan(redoKey)) {
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
