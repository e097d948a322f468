#pragma once

// The windows the application offers by title: the record editors, the grid table editor and
// the publish window. Each registers a factory with the window registry in registerWindows();
// a window whose factory is missing is simply not offered (its menu item and toolbar button
// stay disabled).

#include <QString>
#include <QStringList>

class QWidget;

namespace Editors {

// Registers the factory of every window the application offers. Runs once at start-up (and in
// tests); registering again replaces the factories with identical ones.
void registerWindows();

// The menu item that opens an editor ("EditorsRaces") and the title of its window ("Races");
// "" when the item opens no editor.
QString titleForItem(const QString &item);
// The twelve editor items of the Editors menu, in menu order.
const QStringList &editorItems();

// True when a window of that title can be opened.
bool available(const QString &title);

// Shows the window of that title, creating it if needed, and brings it to the front. Gives the
// window, or nullptr when no such window is offered.
QWidget *open(const QString &title);

// The title of the publish window.
inline QString publishTitle()
{
    return QStringLiteral("Publish");
}
// Shows the publish window modally for the world of the main window; false when the
// application offers no publish window.
bool showPublish(QWidget *mainWindow);

} // namespace Editors
