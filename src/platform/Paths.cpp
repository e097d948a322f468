#include "platform/Paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
QString &appOverride()
{
    static QString folder;
    return folder;
}
QString &prefsOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString appFolder()
{
    if (!appOverride().isEmpty())
        return appOverride();
    return QCoreApplication::applicationDirPath();
}

QString prefsFolder()
{
    if (!prefsOverride().isEmpty())
        return prefsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void setAppFolder(const QString &folder)
{
    appOverride() = folder;
}

void setPrefsFolder(const QString &folder)
{
    prefsOverride() = folder;
}

QString currentUserName()
{
    const struct passwd *pw = getpwuid(getuid());
    if (!pw)
        return QString();
    // The full name is the first comma-separated field of the account's comment.
    const QString gecos = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").section(',', 0, 0).trimmed();
    if (!gecos.isEmpty())
        return gecos;
    return QString::fromLocal8Bit(pw->pw_name ? pw->pw_name : "");
}

} // namespace platform
