#include "app/App.h"

#include "platform/Paths.h"

namespace {
QString &userOverride()
{
    static QString name;
    return name;
}
} // namespace

QString App::currentUser()
{
    if (!userOverride().isEmpty())
        return userOverride();
    static const QString name = platform::currentUserName();
    return name;
}

void App::setCurrentUser(const QString &name)
{
    userOverride() = name;
}
