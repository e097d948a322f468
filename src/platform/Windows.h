#pragma once

// Windows: the modified mark, titles, and the registry that keeps one instance per window class.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace CarbonDeclares {
// The window's unsaved-changes flag, shown as the system's modified mark ("[*]" in the title).
void SetWindowModified(QWidget *window, bool modified);
bool GetWindowModified(const QWidget *window);
} // namespace CarbonDeclares

namespace platform {

// The title as the user sees it, without the modified-mark placeholder.
QString windowTitle(const QWidget *window);

// Every visible top-level window, frontmost first where the toolkit knows it.
QList<QWidget *> openWindows();

// The open window whose title equals title (without regard to case), or nullptr.
QWidget *findWindowByTitle(const QString &title);

class WindowRegistry
{
public:
    // The open instance of T, or nullptr.
    template<class T>
    static T *find()
    {
        return qobject_cast<T *>(slot(T::staticMetaObject.className()).data());
    }

    // The open instance of T, created (not shown) when there is none. Windows delete themselves
    // when closed, so the next request makes a fresh one.
    template<class T>
    static T *get()
    {
        if (T *w = find<T>())
            return w;
        T *w = new T();
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        slot(T::staticMetaObject.className()) = w;
        return w;
    }

    // Windows made by title: the application registers a factory for each window it offers.
    using Factory = std::function<QWidget *()>;
    static void registerFactory(const QString &title, Factory factory);
    static bool hasFactory(const QString &title);
    // The open window of that title, or a new one from its factory (not shown); nullptr when
    // no factory is registered.
    static QWidget *open(const QString &title);

private:
    static QPointer<QWidget> &slot(const char *className);
};

} // namespace platform
