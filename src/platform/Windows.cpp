/*
 * Keeps the modified mark through the "[*]" title placeholder and lists and finds visible
 * top-level windows by title, frontmost first. Two registries are kept: one window per class name,
 * and factory-made windows keyed by lowercased title. Both hold QPointers, which become null once
 * a window is deleted, so a closed window is made again on request.
 */
#include "platform/Windows.h"

#include <QApplication>
#include <QMap>

namespace CarbonDeclares {

void SetWindowModified(QWidget *window, bool modified)
{
    if (!window)
        return;
    // The mark applies to the top-level window holding the widget.
    window = window->window();
    // The mark needs the placeholder in the title to be drawn.
    if (!window->windowTitle().contains(QLatin1String("[*]")))
        window->setWindowTitle(window->windowTitle() + QLatin1String("[*]"));
    window->setWindowModified(modified);
}

bool GetWindowModified(const QWidget *window)
{
    return window && window->window()->isWindowModified();
}

} // namespace CarbonDeclares

namespace platform {

QString windowTitle(const QWidget *window)
{
    if (!window)
        return QString();
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    return title;
}

QList<QWidget *> openWindows()
{
    QList<QWidget *> windows;
    // The active window is listed first. The contains test below keeps it from appearing twice.
    if (QWidget *active = QApplication::activeWindow())
        windows << active;
    const auto all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        // Windows whose title was never set (null), popups and tooltips are left out.
        if (w->isVisible() && !windows.contains(w) && w->isWindow() && !w->windowTitle().isNull()
            && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            windows << w;
    }
    return windows;
}

QWidget *findWindowByTitle(const QString &title)
{
    const auto windows = openWindows();
    for (QWidget *w : windows) {
        // Titles are compared without the placeholder.
        if (windowTitle(w).compare(title, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

namespace {
QMap<QString, WindowRegistry::Factory> &factories()
{
    static QMap<QString, WindowRegistry::Factory> map;
    return map;
}
QHash<QString, QPointer<QWidget>> &byTitle()
{
    static QHash<QString, QPointer<QWidget>> map;
    return map;
}
} // namespace

QPointer<QWidget> &WindowRegistry::slot(const char *className)
{
    // The map is keyed by meta-object class name. A deleted window leaves a null pointer, so find
    // returns nullptr.
    static QHash<QByteArray, QPointer<QWidget>> instances;
    return instances[QByteArray(className)];
}

void WindowRegistry::registerFactory(const QString &title, Factory factory)
{
    // Lowercasing makes titles case-insensitive. Registering a title again replaces its factory.
    factories().insert(title.toLower(), std::move(factory));
}

bool WindowRegistry::hasFactory(const QString &title)
{
    return factories().contains(title.toLower());
}

QWidget *WindowRegistry::open(const QString &title)
{
    const QString key = title.toLower();
    QPointer<QWidget> &existing = byTitle()[key];
    if (existing)
        return existing;
    auto it = factories().constFind(key);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *w = (*it)();
    // A null result is not stored, so the next open calls the factory again.
    if (w)
        existing = w;
    return w;
}

} // namespace platform
