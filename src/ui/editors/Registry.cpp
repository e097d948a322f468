#include "ui/editors/Registry.h"

#include "platform/Windows.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winEquipment.h"
#include "ui/editors/winWeapons.h"

void registerEditorWindows()
{
    using platform::WindowRegistry;
    WindowRegistry::registerFactory(QStringLiteral("Armor"), [] { return WindowRegistry::get<winArmor>(); });
    WindowRegistry::registerFactory(QStringLiteral("Weapons"), [] { return WindowRegistry::get<winWeapons>(); });
    WindowRegistry::registerFactory(QStringLiteral("Equipment"), [] { return WindowRegistry::get<winEquipment>(); });
}
