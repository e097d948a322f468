#include "publish/PublishSettings.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An unquoted value with commas reads as a list; the setting is the text as written.
QString text(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
} // namespace

QString PublishSettings::defaultFile()
{
    return platform::publishSettingsFile();
}

PublishSettings PublishSettings::load(const QString &file)
{
    PublishSettings s;
    QSettings ini(file, QSettings::IniFormat);
    s.url = text(ini.value(QStringLiteral("http/url"))).trimmed();
    s.host = text(ini.value(QStringLiteral("ftp/host"))).trimmed();
    bool ok = false;
    const int port = text(ini.value(QStringLiteral("ftp/port"))).trimmed().toInt(&ok);
    s.port = (ok && port > 0 && port < 65536) ? quint16(port) : quint16(21);
    s.user = text(ini.value(QStringLiteral("ftp/user")));
    s.password = text(ini.value(QStringLiteral("ftp/password")));
    const int timeout = text(ini.value(QStringLiteral("net/timeout"))).trimmed().toInt(&ok);
    if (ok && timeout > 0)
        s.timeout = timeout;
    return s;
}

bool PublishSettings::save(const QString &file) const
{
    // Make the file (owner-only) before the settings are written into it, so that the password
    // is never readable by others, not even for a moment.
    if (!QFile::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.setPermissions(kOwnerOnly);
        f.close();
    }
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("http/url"), url);
        ini.setValue(QStringLiteral("ftp/host"), host);
        ini.setValue(QStringLiteral("ftp/port"), int(port));
        ini.setValue(QStringLiteral("ftp/user"), user);
        ini.setValue(QStringLiteral("ftp/password"), password);
        ini.setValue(QStringLiteral("net/timeout"), timeout);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(file, kOwnerOnly);
}
