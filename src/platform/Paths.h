#pragma once

#include <QString>

namespace platform {

// The folder that holds the application (the installation folder, with Worlds beside it).
QString appFolder();
// The user's preferences folder, where the preferences file lives.
QString prefsFolder();

// Tests point the program at a folder of their own.
void setAppFolder(const QString &folder);
void setPrefsFolder(const QString &folder);

// The operating-system account's full name, or its login name when no full name is set.
QString currentUserName();

} // namespace platform
