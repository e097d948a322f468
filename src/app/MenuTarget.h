#pragma once

// A window that handles menu commands. The menu bar sends a command to the frontmost window
// when that window has a handler for the item, otherwise to the application.

#include <QHash>
#include <QString>
#include <QStringList>

class MenuState
{
public:
    void enable(const QString &item, bool on = true) { m_enabled[item] = on; }
    void disable(const QString &item) { m_enabled[item] = false; }
    bool isEnabled(const QString &item) const { return m_enabled.value(item, false); }

private:
    QHash<QString, bool> m_enabled;
};

class MenuTarget
{
public:
    virtual ~MenuTarget() = default;
    // The item names this window has handlers for ("FileClose", "FileSave", ...).
    virtual QStringList menuHandlers() const = 0;
    // The window's enabling rule. Runs each time the menus are updated, after every item that
    // is marked auto has been enabled when this window or the application handles it.
    virtual void enableMenuItems(MenuState &menus) = 0;
    // Carries out the item; gives true when this window handled it.
    virtual bool menuAction(const QString &item) = 0;
};
