#include "app/Editors.h"

#include "platform/Windows.h"

#include <QWidget>

namespace Editors {

void registerWindows()
{
    // One line per window: platform::WindowRegistry::registerFactory(title, factory), where the
    // factory gives the single instance (platform::WindowRegistry::get<winX>()).
}

namespace {
struct EditorItem
{
    const char *item;
    const char *title;
};

// The Editors menu items and the windows they open ("Misc." opens the window "Equipment").
const EditorItem kEditorItems[] = {
    {"EditorsRaces", "Races"},         {"EditorsClasses", "Classes"},     {"EditorsDeities", "Deities"},
    {"EditorsDomains", "Domains"},     {"EditorsArmor", "Armor"},         {"EditorsWeapons", "Weapons"},
    {"EditorsMisc", "Equipment"},      {"EditorsFeats", "Feats"},         {"EditorsSkills", "Skills"},
    {"EditorsLanguages", "Languages"}, {"EditorsSpells", "Spells"},       {"EditorsTables", "Tables"},
};
} // namespace

QString titleForItem(const QString &item)
{
    for (const EditorItem &e : kEditorItems) {
        if (item == QLatin1String(e.item))
            return QString::fromLatin1(e.title);
    }
    return QString();
}

const QStringList &editorItems()
{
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
    return !title.isEmpty() && platform::WindowRegistry::hasFactory(title);
}

QWidget *open(const QString &title)
{
    if (!available(title))
        return nullptr;
    QWidget *w = platform::WindowRegistry::open(title);
    if (!w)
        return nullptr;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace Editors
