/*
 * Registers a factory for each window title with the window registry, maps the Editors menu items
 * to the titles of the windows they open, and opens windows by title. available() is the shared
 * gate: open() and showPublish() both check it first, so a title with no registered factory is
 * never opened or published. registerWindows() must therefore run before either of them. The
 * publish window is also wired into the menu bar through a pair of callbacks, registered for its
 * meta-object, that decide which items it enables and handles.
 */
#include "app/Editors.h"

#include "app/App.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "publish/winPublish.h"
#include "tables/winTables.h"
#include "ui/editors/RecordEditor.h"
#include "ui/editors/Registry.h"
#include "ui/world/winCompareWorlds.h"
#include "ui/world/winFindInWorld.h"
#include "ui/world/winHistory.h"
#include "ui/world/winWorldCheck.h"

#include <QWidget>

namespace Editors {

void registerWindows()
{
    using platform::WindowRegistry;
    // Each window: WindowRegistry::registerFactory(title, factory), where the factory gives the
    // single instance (WindowRegistry::get<winX>()).
    registerEditorWindows();
    // The editors' Add reads "clearName" from the preferences document.
    RecordEditor::clearNamePreference() = [] { return App::prefBoolean(QStringLiteral("clearName"), false); };

    WindowRegistry::registerFactory(QStringLiteral("Tables"), [] { return WindowRegistry::get<winTables>(); });
    WindowRegistry::registerFactory(publishTitle(), [] { return WindowRegistry::get<winPublish>(); });
    WindowRegistry::registerFactory(winWorldCheck::title(), [] { return WindowRegistry::get<winWorldCheck>(); });
    WindowRegistry::registerFactory(winFindInWorld::title(), [] { return WindowRegistry::get<winFindInWorld>(); });
    WindowRegistry::registerFactory(winCompareWorlds::title(), [] { return WindowRegistry::get<winCompareWorlds>(); });
    WindowRegistry::registerFactory(winHistory::title(), [] { return WindowRegistry::get<winHistory>(); });
    // The callbacks cast the widget to winPublish without checking. MenuBar only calls an adapter
    // for a widget whose meta-object inherits the registered type, and that is what keeps the cast
    // valid.
    MenuBar::instance()->addWindowHandlers(
        &winPublish::staticMetaObject,
        [](QWidget *w, const QString &item) { return static_cast<winPublish *>(w)->isMenuItemEnabled(item); },
        [](QWidget *w, const QString &item) { return static_cast<winPublish *>(w)->handleMenuItem(item); });
}

bool showPublish(QWidget *mainWindow)
{
    // When no publish factory is registered, nothing is shown and false tells the caller that
    // publishing is unavailable.
    if (!available(publishTitle()))
        return false;
    // The world check runs before every publish; with problems the user decides.
    if (!winWorldCheck::ConfirmPublish())
        return true;
    // Reached only after the check is confirmed. A declined check returns true above, because the
    // request was handled even though nothing was shown.
    winPublish::Show(mainWindow);
    return true;
}

namespace {
struct EditorItem
{
    const char *item;
    const char *title;
};

// The Editors menu items and the windows they open ("Misc." opens the window "Equipment").
const EditorItem kEditorItems[] = {
    {"EditorsRaces", "Races"},         {"EditorsClasses", "Classes"}, {"EditorsDeities", "Deities"},
    {"EditorsDomains", "Domains"},     {"EditorsArmor", "Armor"},     {"EditorsWeapons", "Weapons"},
    {"EditorsMisc", "Equipment"},      {"EditorsFeats", "Feats"},     {"EditorsSkills", "Skills"},
    {"EditorsLanguages", "Languages"}, {"EditorsSpells", "Spells"},   {"EditorsTables", "Tables"},
};
} // namespace

QString titleForItem(const QString &item)
{
    // Linear search over the twelve entries. For example, "EditorsMisc" gives "Equipment", while
    // "EditorsTagsReference" is not in the table and falls through to an empty title.
    for (const EditorItem &e : kEditorItems) {
        if (item == QLatin1String(e.item))
            return QString::fromLatin1(e.title);
    }
    return QString();
}

const QStringList &editorItems()
{
    // Built on the first call only, so its order follows kEditorItems and the returned reference
    // stays valid for the rest of the run.
    static const QStringList items = [] {
        QStringList list;
        for (const EditorItem &e : kEditorItems)
            list << QString::fromLatin1(e.item);
        return list;
    }();
    return items;
}

bool available(const QString &title)
{
    // The empty check stops titleForItem's empty result for an unknown item from reaching the
    // registry.
    return !title.isEmpty() && platform::WindowRegistry::hasFactory(title);
}

QWidget *open(const QString &title)
{
    if (!available(title))
        return nullptr;
    QWidget *w = platform::WindowRegistry::open(title);
    if (!w)
        return nullptr;
    // Showing, raising and activating in this order brings an already created window to the front
    // even if it was hidden or behind others.
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace Editors
