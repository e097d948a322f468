#pragma once

// The main window's toolbar icons, drawn in code so that they are crisp at every scale and
// need no image files: "Races", "Classes", "Deities", "Domains", "Equipment", "Feats",
// "Skills", "Languages", "Spells", "Tables" (and "Weapons", "Armor", "Misc." for the
// equipment menu, "App" for the application's own icon).

#include <QIcon>
#include <QString>

class QStyle;

namespace ToolbarIcons {

QIcon icon(const QString &name);

// The application's style, with the toolbar's extension button drawn like its icons (set on the
// application before the first window).
QStyle *applicationStyle();

} // namespace ToolbarIcons
