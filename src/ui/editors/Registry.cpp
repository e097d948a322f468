/*
 * Ties each record editor's title to a factory that asks the window registry for a window of that
 * editor's class. The title is the key a window is later asked for by, and for the editors built
 * on RecordEditor whose constructors appear here (Armor, Classes), it is the same text they pass
 * as their window title.
 */
#include "ui/editors/Registry.h"

#include "platform/Windows.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winClasses.h"
#include "ui/editors/winDeities.h"
#include "ui/editors/winDomains.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winFeats.h"
#include "ui/editors/winLanguages.h"
#include "ui/editors/winRaces.h"
#include "ui/editors/winSkills.h"
#include "ui/editors/winSpells.h"
#include "ui/editors/winWeapons.h"

// Eleven titles, one per editor header included above. Each lambda captures nothing, so it holds
// no window of its own and calls get<T>() afresh every time the registry runs it.
void registerEditorWindows()
{
    using platform::WindowRegistry;
    WindowRegistry::registerFactory(QStringLiteral("Races"), [] { return WindowRegistry::get<winRaces>(); });
    WindowRegistry::registerFactory(QStringLiteral("Classes"), [] { return WindowRegistry::get<winClasses>(); });
    WindowRegistry::registerFactory(QStringLiteral("Armor"), [] { return WindowRegistry::get<winArmor>(); });
    WindowRegistry::registerFactory(QStringLiteral("Weapons"), [] { return WindowRegistry::get<winWeapons>(); });
    WindowRegistry::registerFactory(QStringLiteral("Equipment"), [] { return WindowRegistry::get<winEquipment>(); });
    WindowRegistry::registerFactory(QStringLiteral("Languages"), [] { return WindowRegistry::get<winLanguages>(); });
    WindowRegistry::registerFactory(QStringLiteral("Spells"), [] { return WindowRegistry::get<winSpells>(); });
    WindowRegistry::registerFactory(QStringLiteral("Deities"), [] { return WindowRegistry::get<winDeities>(); });
    WindowRegistry::registerFactory(QStringLiteral("Domains"), [] { return WindowRegistry::get<winDomains>(); });
    WindowRegistry::registerFactory(QStringLiteral("Feats"), [] { return WindowRegistry::get<winFeats>(); });
    WindowRegistry::registerFactory(QStringLiteral("Skills"), [] { return WindowRegistry::get<winSkills>(); });
}
