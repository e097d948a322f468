#pragma once

// The application's one menu bar: the menu table as a set of shared actions, shown in every
// window's own menu bar, with command routing and enabling.
//
// A command goes to the frontmost window when that window handles the item, otherwise to the
// application, otherwise nowhere. A window handles items by implementing MenuTarget; a window
// may instead offer the invokable methods isMenuItemEnabled(QString) -> bool and
// handleMenuItem(QString) -> bool, or have such functions registered for its class with
// addWindowHandlers, and then handles exactly the items it reports enabled.
//
// Enabling runs whenever a menu is about to show, whenever the active window changes and just
// before a key shortcut is matched: items marked auto are enabled when the frontmost window or
// the application handles them, then the application's and the frontmost window's enabling
// rules run. Undo, Cut, Copy, Paste and Clear act on the focused text field, as the toolkit's
// own editing does, and Quit is always available.

#include "app/MenuTarget.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

class MenuBar : public QObject
{
    Q_OBJECT
public:
    // The single instance, created on first use and owned by the application object of Qt.
    static MenuBar *instance();

    // The shared action of a menu item ("FileSave"), or nullptr.
    QAction *action(const QString &item) const;
    // Every item name, separators included, in menu order.
    QStringList items() const;
    // The menu titles ("&File", "&Edit", "Editors") and the items of each.
    QStringList menuTitles() const;
    QStringList menuItems(const QString &title) const;
    bool isAuto(const QString &item) const;

    // The application's handlers; nullptr removes them.
    void setApplicationTarget(MenuTarget *target);
    // Menu handlers of a window class that neither implements MenuTarget nor has invokable
    // handlers: enabled(window, item) says whether the window handles the item now, handle(window,
    // item) carries it out.
    using HandlerFn = std::function<bool(QWidget *, const QString &)>;
    void addWindowHandlers(const QMetaObject *type, HandlerFn enabled, HandlerFn handle);

    // Called for File > Quit.
    void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

    // Gives a window the menu bar: a main window gets its own bar holding the shared menus; a
    // dialog that handles menu items gets the shortcuts of those items. Windows are attached
    // automatically when first shown; attaching twice does nothing.
    void attach(QWidget *window);
    // A new menu bar holding the shared menus.
    QMenuBar *createMenuBar(QWidget *parent);

    // The window whose handlers come first: the active modal dialog, else the active window,
    // else the window that was active last.
    QWidget *frontWindow() const;

    // Runs the enabling rules for the frontmost window and applies them to the actions.
    void update();
    // The enabling that update would apply, for the given frontmost window.
    MenuState computeState(QWidget *front) const;

    // Carries out an item as choosing it from the menu would (after updating the enabling):
    // gives true when a handler acted. A disabled item does nothing.
    bool dispatch(const QString &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuBar(QObject *parent);

    struct Entry
    {
        QString menu;
        QString item;
        QString caption;
        QKeySequence shortcut;
        bool autoEnable = false;
        bool separator = false;
    };

    void build();
    bool isEditItem(const QString &item) const;
    void editCommand(const QString &item);
    void enableEditItems(MenuState &state) const;

    struct Adapter
    {
        const QMetaObject *type;
        HandlerFn enabled;
        HandlerFn handle;
    };
    const Adapter *adapterFor(const QWidget *w) const;
    bool windowHandles(QWidget *w, const QString &item) const;
    bool windowHandlesAnything(QWidget *w) const;
    bool windowEnables(QWidget *w, const QString &item) const;
    bool windowAct(QWidget *w, const QString &item) const;

    QVector<Adapter> m_adapters;
    QVector<Entry> m_entries;
    QStringList m_menus;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QKeySequence> m_shortcuts;
    MenuTarget *m_app = nullptr;
    std::function<void()> m_quit;
    QPointer<QWidget> m_lastFront;
};
