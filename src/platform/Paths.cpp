/*
 * Works out where the program's folders are, either from overrides set by tests or from where the
 * running executable sits. The overrides live in one function-local static; the detected layout is
 * computed on first use and kept for the rest of the process. layout() decides in this order: an
 * application folder override means staged, an installed override means installed, otherwise the
 * detected layout. Every folder getter picks its base from that layout, and inFolder turns a
 * missing base into an empty path rather than a relative one.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace platform {

const char kAppId[] = "com.bryndale.wendreld20";

namespace {

// An empty string means that override is not set; installed is turned on only by
// setInstalledFolders when it is given a shared folder.
struct Overrides
{
    QString app;
    QString prefs;
    bool installed = false;
    QString shared;
    QString userData;
    QString userConfig;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

struct Detected
{
    // shared is filled in only when the detected layout is Installed.
    Layout layout = Layout::Staged;
    QString shared;
};

// The running executable's layout, worked out once.
const Detected &detected()
{
    // Runs once; the result stays the same even if folders appear or vanish later.
    static const Detected d = [] {
        Detected r;
        r.layout = layoutOf(QCoreApplication::applicationDirPath(), &r.shared);
        return r;
    }();
    return d;
}

QString inFolder(const QString &folder, const QString &name)
{
    // An empty folder gives an empty path, never a bare relative name.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

} // namespace

Layout layoutOf(const QString &exeFolder, QString *shared)
{
    const QDir bin(exeFolder);
    // For example, "/usr/bin" is checked for "/usr/share/" followed by the identifier; a folder
    // not named "bin" is staged at once.
    if (exeFolder.isEmpty() || bin.dirName() != QLatin1String("bin"))
        return Layout::Staged;
    // cleanPath folds "bin/../share" into the prefix's share folder.
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/")) + QLatin1Char('/')
                                          + QLatin1String(kAppId));
    if (!QFileInfo(share).isDir())
        return Layout::Staged;
    if (shared)
        *shared = share;
    return Layout::Installed;
}

Layout layout()
{
    const Overrides &o = overrides();
    // The application folder override comes first; setInstalledFolders clears it so that both
    // overrides never hold at once.
    if (!o.app.isEmpty())
        return Layout::Staged;
    if (o.installed)
        return Layout::Installed;
    return detected().layout;
}

QString appFolder()
{
    if (!overrides().app.isEmpty())
        return overrides().app;
    return QCoreApplication::applicationDirPath();
}

QString prefsFolder()
{
    if (!overrides().prefs.isEmpty())
        return overrides().prefs;
    // With no override, the preferences sit directly in the generic configuration folder, with no
    // application subfolder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString sharedFolder()
{
    if (layout() == Layout::Staged)
        return appFolder();
    // The installed override's shared folder wins over the detected one.
    return overrides().installed ? overrides().shared : detected().shared;
}

QString worldsFolder()
{
    const QString base = layout() == Layout::Staged ? appFolder() : userDataFolder();
    return inFolder(base, QStringLiteral("Worlds"));
}

QString publishSettingsFile()
{
    const QString base = layout() == Layout::Staged ? appFolder() : userConfigFolder();
    return inFolder(base, QStringLiteral("publish.ini"));
}

QString templateWorldFile()
{
    return inFolder(sharedFolder(), QStringLiteral("Worlds/VeDoriz/Database.wkdb"));
}

QString userDataFolder()
{
    // Under the installed override, the test's folder is used as given, including an empty one.
    if (overrides().installed)
        return overrides().userData;
    // The folder Qt names AppDataLocation for an application named by its identifier; named
    // here so that it does not follow the display name or the executable's name.
    return inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QLatin1String(kAppId));
}

QString userConfigFolder()
{
    if (overrides().installed)
        return overrides().userConfig;
    return inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QLatin1String(kAppId));
}

void setAppFolder(const QString &folder)
{
    overrides().app = folder;
}

void setPrefsFolder(const QString &folder)
{
    overrides().prefs = folder;
}

void setInstalledFolders(const QString &shared, const QString &userData, const QString &userConfig)
{
    Overrides &o = overrides();
    // An empty shared folder turns the installed override off, and the other two folders are
    // stored anyway.
    o.installed = !shared.isEmpty();
    o.shared = shared;
    o.userData = userData;
    o.userConfig = userConfig;
    if (o.installed)
        o.app.clear();
}

QString currentUserName()
{
    // getpwuid gives null when the account has no entry, and then the name is empty.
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
