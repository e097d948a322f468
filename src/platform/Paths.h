#pragma once

// Where the program finds its files. It runs in one of two layouts:
//
// - Staged: one self-contained folder holding the executable, "Worlds", "Wendrel d20 Docs" and
//   "publish.ini" (what the build stages in "Tolvane d20", and any portable copy of it). The
//   worlds and the publishing settings are read and written there.
// - Installed: the executable is <prefix>/bin/wendrel-d20 and <prefix>/share/<app id>/ holds
//   the sample worlds, the docs folder and the publishing settings template, none of which the
//   user can write. The user's worlds live in the per-user data folder
//   (<data home>/<app id>/Worlds), the publishing settings in the per-user configuration folder
//   (<config home>/<app id>/publish.ini).
//
// The installed layout is recognised by the executable's folder being named "bin" with
// "../share/<app id>" beside it; anything else is the staged layout.

#include <QString>

namespace platform {

// The application's identifier: the name of its desktop entry, icon and metadata, and of its
// folders in the installed layout. The preferences file "com.bryndale.wendreld20.plist" bears
// the same name.
extern const char kAppId[];

enum class Layout { Staged, Installed };

// The layout of the running program.
Layout layout();
// The layout of a program whose executable is in exeFolder; for Installed, *shared receives
// <prefix>/share/<app id>.
Layout layoutOf(const QString &exeFolder, QString *shared = nullptr);

// The folder that holds the application (the installation folder, with Worlds beside it).
QString appFolder();
// The user's preferences folder, where the preferences file lives.
QString prefsFolder();

// The folder holding what is installed with the program and not written: the sample worlds
// ("Worlds"), "Wendrel d20 Docs" and the publishing settings template. Staged: appFolder().
QString sharedFolder();
// The folder of the worlds the user opens and edits: "Worlds" in appFolder() (staged) or in
// the per-user data folder (installed).
QString worldsFolder();
// The publishing settings: "publish.ini" in appFolder() (staged) or in the per-user
// configuration folder (installed).
QString publishSettingsFile();
// The template that new empty worlds are made from: the world "VeDoriz" as installed.
QString templateWorldFile();
// Installed layout only: the per-user data folder (holding "Worlds") and the per-user
// configuration folder (holding "publish.ini"). Empty when the platform names no home.
QString userDataFolder();
QString userConfigFolder();

// Tests point the program at a folder of their own. setAppFolder runs it in the staged layout
// in that folder; setInstalledFolders runs it in the installed layout with the given shared,
// per-user data and per-user configuration folders (empty strings return to the real layout).
void setAppFolder(const QString &folder);
void setPrefsFolder(const QString &folder);
void setInstalledFolders(const QString &shared, const QString &userData, const QString &userConfig);

// The operating-system account's full name, or its login name when no full name is set.
QString currentUserName();

} // namespace platform
