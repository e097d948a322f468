#pragma once

// The application object: the preferences document, the user's name, world opening and the
// application-level menu commands.
//
// Exactly one world is open at a time, in the main window winMain, which owns the connection
// Globals::db. Opening a world closes the main window (it saves the world, commits and closes
// the connection; every editor window closes first and may refuse, which cancels the switch)
// and opens a fresh main window on the new folder.

#include "app/MenuTarget.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class plist;
class plistDict;
class winMain;
class NoWorldWindow;

class App : public QObject, public MenuTarget
{
    Q_OBJECT
public:
    explicit App(QObject *parent = nullptr);
    ~App() override;

    // The running application object, or nullptr.
    static App *instance();

    // The user's name, written into the audit columns and sent as a world's owner: the
    // operating-system account's full name, or its login name when no full name is set.
    static QString currentUser();
    // Tests set a known name.
    static void setCurrentUser(const QString &name);

    // The preferences document. Never null: before the file is loaded (or without an App) it
    // is an empty document that is never written.
    static plist *prefs();
    // The preferences file: "com.bryndale.wendreld20.plist" in the user's preferences folder.
    static QString prefsFile();
    // Values of the preferences' root dictionary. A key holding a value of another type (a
    // hand-edited file) is replaced by the setters and reads as the default.
    static bool prefBoolean(const QString &key, bool defaultValue);
    static void setPrefBoolean(const QString &key, bool value);
    static QString prefString(const QString &key);
    static void setPrefString(const QString &key, const QString &value);

    // The application's open event: loads the preferences and opens the remembered world (or
    // asks for one). Runs once at launch. From an installed prefix it first makes the per-user
    // folders ready, and quits when there is no place for the worlds.
    void Open();
    // Makes the per-user folders of an installed layout ready, telling the user of every
    // problem; false when the worlds have no place and the program cannot go on.
    bool PrepareUserData();
    // Loads the preferences document from prefsFile(). A missing or unreadable file gives an
    // empty document; an unreadable one is set aside as ".damaged" (or copied there before it
    // is first overwritten), and the user is told, naming the file and the reason.
    void LoadPrefs();
    // Writes the preferences document back to its file. The first failure of a run is shown,
    // naming the file and the reason; the run goes on.
    bool SavePrefs();

    // Opens the remembered world, or lets the user choose one when ask is true or no usable
    // world is remembered.
    void OpenWorld(bool ask);

    enum class OpenResult { Opened, Cancelled, Failed };
    // Closes the open world and opens the world in folder in a fresh main window. Cancelled:
    // the open world refused to close and stays open, or the world's unsaved changes from an
    // earlier run were neither restored nor discarded and it stays closed (no world is open
    // then). Failed: the database could not be
    // connected ("Could not connect to database." was shown) and no world is open.
    OpenResult OpenWorldFolder(const QString &folder);
    // Closes the main window, which first closes every editor window. False when a window
    // refused, and then everything stays as it was.
    bool CloseWorld();

    // File > New World.
    void NewWorld();
    // The Preferences command: the preferences window, modally.
    void ShowPreferences();
    // File > Compare with World...: asks for another world and lists its differences from the
    // open one in the compare window.
    void CompareWithWorld();
    // File > Quit: closes every window (any may refuse, which cancels the quit), then quits.
    void Quit();
    // A termination request (SIGTERM, the session ending): every modal dialog closes first, as
    // if cancelled, and once the code that opened it has returned to the outermost event loop
    // the application quits as File > Quit does, with every question answered No. Nothing
    // waits for a person from here on.
    void Terminate();

    // The main window of the open world, or nullptr.
    winMain *mainWindow() const;
    // The window shown while no world is open, or nullptr.
    QWidget *noWorldWindow() const;
    bool isLaunching() const { return m_launching; }

    // MenuTarget: FileNewWorld, FileOpenWorld and Preferences.
    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;

Q_SIGNALS:
    // The application should end: the caller's event loop quits on it.
    void quitRequested();

private:
    void runChooser(const QString &worlds, const QString &start, bool quitOnCancel = false);
    void openFailed();
    void mainWindowClosed();
    void showNoWorldWindow();
    void hideNoWorldWindow();
    void requestQuit();
    void endWhenIdle();

    bool m_launching = false;
    bool m_switching = false;
    bool m_quitting = false;
    bool m_prefsDamaged = false;
    bool m_prefsSaveReported = false;
    QPointer<NoWorldWindow> m_noWorld;
};
