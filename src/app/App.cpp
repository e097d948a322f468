#include "app/App.h"

#include "app/Editors.h"
#include "app/MenuBar.h"
#include "app/NoWorldWindow.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/UserData.h"
#include "platform/Windows.h"
#include "plist/plistDocument.h"
#include "ui/dialogs/winNewWorld.h"
#include "ui/dialogs/winPrefs.h"
#include "ui/main/winMain.h"
#include "ui/world/winCompareWorlds.h"
#include "ui/world/winFindInWorld.h"
#include "ui/world/winHistory.h"
#include "ui/world/winWorldCheck.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

App *g_app = nullptr;

QString &userOverride()
{
    static QString name;
    return name;
}

std::unique_ptr<plist> &prefsDocument()
{
    static std::unique_ptr<plist> doc;
    return doc;
}

const char kPrefsName[] = "com.bryndale.wendreld20.plist";

// A remembered world name names a folder directly inside "Worlds"; anything else (a path, a
// hand-edited file) counts as no remembered world.
bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

App::App(QObject *parent)
    : QObject(parent)
{
    g_app = this;
    Editors::registerWindows();
    MenuBar *menus = MenuBar::instance();
    menus->setApplicationTarget(this);
    menus->setQuitHandler([this] { Quit(); });
}

App::~App()
{
    if (winMain *w = mainWindow()) {
        m_quitting = true;
        if (w->close())
            delete w;
    }
    delete m_noWorld;
    MenuBar *menus = MenuBar::instance();
    menus->setApplicationTarget(nullptr);
    menus->setQuitHandler(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

App *App::instance()
{
    return g_app;
}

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

// ---------------------------------------------------------------------------------------------
// Preferences

plist *App::prefs()
{
    std::unique_ptr<plist> &doc = prefsDocument();
    if (!doc)
        doc = std::make_unique<plist>();
    return doc.get();
}

QString App::prefsFile()
{
    const QString folder = platform::prefsFolder();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(kPrefsName));
}

void App::LoadPrefs()
{
    const QString file = prefsFile();
    std::unique_ptr<plist> &doc = prefsDocument();
    m_prefsDamaged = false;
    if (file.isEmpty()) {
        doc = std::make_unique<plist>();
        return;
    }
    const bool existed = QFileInfo::exists(file);
    doc = std::make_unique<plist>(file);
    if (existed && doc->error) {
        // Unreadable: start from an empty document. The old file is set aside at once, so that
        // the user is told about it once; if it cannot be moved, it is copied aside before it is
        // first overwritten.
        const QString reason = doc->errorMessage;
        doc->Cleanup();
        doc = std::make_unique<plist>();
        doc->savePath = file;
        const QString kept = file + QStringLiteral(".damaged");
        QFile::remove(kept);
        m_prefsDamaged = !QFile::rename(file, kept);
        platform::ErrorBox(QStringLiteral("The preferences file %1 cannot be read, so Wendrel d20 goes on with new "
                                          "preferences. The old file is kept as %2.")
                               .arg(QDir::toNativeSeparators(file), QFileInfo(kept).fileName()),
                           QStringLiteral("File: %1\nReason: %2").arg(QDir::toNativeSeparators(file), reason));
    }
    doc->error = false;
    doc->errorMessage.clear();
}

bool App::SavePrefs()
{
    plist *doc = prefs();
    if (doc->savePath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(doc->savePath).absolutePath());
    if (m_prefsDamaged) {
        const QString kept = doc->savePath + QStringLiteral(".damaged");
        QFile::remove(kept);
        QFile::copy(doc->savePath, kept);
        m_prefsDamaged = false;
    }
    doc->Save(true);
    if (doc->error && !m_prefsSaveReported) {
        // Said once per run: the editor works on, with the preferences of this run in memory.
        m_prefsSaveReported = true;
        const QString file = QDir::toNativeSeparators(doc->isBinary ? doc->org : doc->savePath);
        platform::ErrorBox(QStringLiteral("The preferences could not be saved in %1, so the choices made now (such as "
                                          "the world chosen) are not remembered at the next launch. Wendrel d20 goes "
                                          "on working.")
                               .arg(file),
                           QStringLiteral("File: %1\nReason: %2").arg(file, doc->errorMessage));
    }
    return !doc->error;
}

bool App::prefBoolean(const QString &key, bool defaultValue)
{
    plistDict *root = prefs()->root;
    if (root->Exists(key) && root->GetType(key).compare(QLatin1String("boolean"), Qt::CaseInsensitive) != 0)
        return defaultValue;
    return root->GetBoolean(key, defaultValue);
}

void App::setPrefBoolean(const QString &key, bool value)
{
    plistDict *root = prefs()->root;
    if (root->Exists(key) && root->GetType(key).compare(QLatin1String("boolean"), Qt::CaseInsensitive) != 0)
        root->Remove(key);
    root->SetBoolean(key, value);
}

QString App::prefString(const QString &key)
{
    plistDict *root = prefs()->root;
    if (root->Exists(key) && root->GetType(key).compare(QLatin1String("string"), Qt::CaseInsensitive) != 0)
        return QString();
    return root->GetString(key);
}

void App::setPrefString(const QString &key, const QString &value)
{
    plistDict *root = prefs()->root;
    if (root->Exists(key) && root->GetType(key).compare(QLatin1String("string"), Qt::CaseInsensitive) != 0)
        root->Remove(key);
    root->SetString(key, value);
}

// ---------------------------------------------------------------------------------------------
// Worlds

void App::Open()
{
    m_launching = true;
    if (!PrepareUserData()) {
        m_launching = false;
        requestQuit();
        return;
    }
    LoadPrefs();
    OpenWorld(false);
    m_launching = false;
}

bool App::PrepareUserData()
{
    const platform::UserDataSetup setup = platform::PrepareUserData();
    for (int i = 0; i < setup.problems.size(); ++i) {
        // Also on the terminal, for a program started from one.
        std::fprintf(stderr, "wendrel-d20: %s (%s)\n", qPrintable(setup.problems.at(i)),
                     qPrintable(setup.details.at(i)));
        platform::ErrorBox(setup.problems.at(i), setup.details.at(i));
    }
    return setup.usable;
}

winMain *App::mainWindow() const
{
    return platform::WindowRegistry::find<winMain>();
}

QWidget *App::noWorldWindow() const
{
    return m_noWorld;
}

void App::OpenWorld(bool ask)
{
    const QString worlds = platform::worldsFolder();
    QString candidate = worlds;
    QString name = prefString(QStringLiteral("currentWorld"));
    if (!name.isEmpty()) {
        const QString folder = QDir(worlds).filePath(name);
        // A remembered world that has gone is dropped for this call only; the key keeps its
        // value until the chooser writes a new one.
        if (isPlainFolderName(name) && QFileInfo(folder).isDir())
            candidate = folder;
        else
            name.clear();
    }
    if (name.isEmpty() || ask) {
        runChooser(worlds, name.isEmpty() ? worlds : candidate);
        return;
    }
    if (OpenWorldFolder(candidate) == OpenResult::Failed) {
        // As for a remembered world that has gone; but at launch, cancelling this chooser quits,
        // as the failed connection used to.
        runChooser(worlds, worlds, m_launching);
    }
}

void App::runChooser(const QString &worlds, const QString &start, bool quitOnCancel)
{
    QString from = start;
    for (;;) {
        if (!QFileInfo(worlds).isDir()) {
            platform::MsgBox(QStringLiteral("Wendrel d20 can only be run inside the Tolvane d20 folder."));
            requestQuit();
            return;
        }
        const QString folder = platform::SelectFolder(QStringLiteral("Select World"),
                                                      QStringLiteral("Select the world you wish to open"),
                                                      QStringLiteral("Select"), from);
        if (folder.isEmpty()) {
            if (quitOnCancel && !mainWindow()) {
                requestQuit();
                return;
            }
            // Nothing changes; without a world (at launch too) the menu bar stays at hand.
            if (!mainWindow())
                showNoWorldWindow();
            return;
        }
        if (!QFileInfo(QDir(folder).filePath(QStringLiteral("Database.wkdb"))).isFile()) {
            platform::MsgBox(
                QStringLiteral("The folder you selected doesn't seem to be a Tolvane d20 Campaign World."));
            if (!mainWindow())
                showNoWorldWindow();
            return;
        }
        m_switching = true;
        if (!CloseWorld()) {
            m_switching = false;
            return;
        }
        setPrefString(QStringLiteral("currentWorld"), QFileInfo(QDir::cleanPath(folder)).fileName());
        SavePrefs();
        const OpenResult result = OpenWorldFolder(folder);
        if (result != OpenResult::Failed)
            return;
        // The chosen world cannot be connected: ask again, from "Worlds".
        from = worlds;
    }
}

App::OpenResult App::OpenWorldFolder(const QString &folder)
{
    m_switching = true;
    if (!CloseWorld()) {
        m_switching = false;
        return OpenResult::Cancelled;
    }
    winMain *w = platform::WindowRegistry::get<winMain>();
    connect(w, &winMain::worldClosed, this, &App::mainWindowClosed, Qt::UniqueConnection);
    const bool ok = w->init(folder);
    m_switching = false;
    if (!ok) {
        const bool deferred = w->restoreDeferred();
        delete w;
        if (deferred) {
            // The world stays closed, with its unsaved changes kept for the next opening.
            showNoWorldWindow();
            return OpenResult::Cancelled;
        }
        return OpenResult::Failed;
    }
    hideNoWorldWindow();
    return OpenResult::Opened;
}

bool App::CloseWorld()
{
    winMain *w = mainWindow();
    if (!w)
        return true;
    const bool wasSwitching = m_switching;
    m_switching = true;
    const bool closed = w->close();
    m_switching = wasSwitching;
    if (!closed)
        return false;
    // Gone at once, so that the next request for the main window makes a fresh one. Menu
    // commands run from the event loop, so no code of this window is running here.
    delete w;
    return true;
}

void App::mainWindowClosed()
{
    // The user closed the main window: no world is open, and the menu bar stays available.
    if (!m_switching && !m_quitting)
        showNoWorldWindow();
}

void App::showNoWorldWindow()
{
    if (!m_noWorld) {
        m_noWorld = new NoWorldWindow;
        connect(m_noWorld, &NoWorldWindow::closedByUser, this, &App::Quit);
    }
    m_noWorld->show();
    m_noWorld->raise();
    m_noWorld->activateWindow();
}

void App::hideNoWorldWindow()
{
    if (m_noWorld) {
        m_noWorld->hide();
        m_noWorld->deleteLater();
        m_noWorld.clear();
    }
}

void App::NewWorld()
{
    const QString folder = winNewWorld::init();
    if (folder.isEmpty())
        return;
    if (OpenWorldFolder(folder) == OpenResult::Failed)
        runChooser(platform::worldsFolder(), platform::worldsFolder());
}

void App::ShowPreferences()
{
    winPrefs *w = platform::WindowRegistry::get<winPrefs>();
    // The box shows what is stored each time the window opens: a window left with an
    // unconfirmed tick (Cancel, File > Close) may not have been destroyed yet.
    w->load();
    platform::ShowModal(w);
}

void App::Quit()
{
    m_quitting = true;
    if (!CloseWorld()) {
        m_quitting = false;
        return;
    }
    // Any other window still open (none should be) gets its chance to refuse too.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w == m_noWorld || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!w->close()) {
            m_quitting = false;
            return;
        }
    }
    hideNoWorldWindow();
    requestQuit();
}

void App::Terminate()
{
    if (platform::isEnding())
        return;
    platform::setEnding(true);
    endWhenIdle();
}

void App::endWhenIdle()
{
    // A modal dialog runs an event loop of its own inside the code that opened it; the windows
    // must not be closed under it. Close it as if cancelled and come back once that code has
    // returned.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &App::endWhenIdle);
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(1, this, &App::endWhenIdle);
        return;
    }
    Quit();
    // Nothing may keep the application from ending now; unsaved writes stay in the world's
    // journal and are offered at the next opening.
    if (!m_quitting)
        requestQuit();
}

void App::requestQuit()
{
    m_quitting = true;
    Q_EMIT quitRequested();
}

// ---------------------------------------------------------------------------------------------
// Menu commands

void App::CompareWithWorld()
{
    const QString folder = platform::SelectFolder(QStringLiteral("Compare with World"),
                                                  QStringLiteral("Select the world to compare this world with"),
                                                  QStringLiteral("Compare"), platform::worldsFolder());
    if (folder.isEmpty())
        return;
    if (auto *compare = qobject_cast<winCompareWorlds *>(Editors::open(winCompareWorlds::title())))
        compare->Compare(folder);
}

QStringList App::menuHandlers() const
{
    return {QStringLiteral("FileNewWorld"),    QStringLiteral("FileOpenWorld"),  QStringLiteral("Preferences"),
            QStringLiteral("EditFindInWorld"), QStringLiteral("EditCheckWorld"), QStringLiteral("FileCompareWorld"),
            QStringLiteral("EditHistory")};
}

void App::enableMenuItems(MenuState &menus)
{
    menus.enable(QStringLiteral("FileNewWorld"));
    menus.enable(QStringLiteral("FileOpenWorld"));
    // The world check and the search need an open world.
    const bool world = mainWindow() != nullptr;
    menus.enable(QStringLiteral("EditFindInWorld"), world && Editors::available(winFindInWorld::title()));
    menus.enable(QStringLiteral("EditCheckWorld"), world && Editors::available(winWorldCheck::title()));
    menus.enable(QStringLiteral("FileCompareWorld"), world && Editors::available(winCompareWorlds::title()));
    menus.enable(QStringLiteral("EditHistory"), world && Editors::available(winHistory::title()));
}

bool App::menuAction(const QString &item)
{
    if (item == QLatin1String("FileOpenWorld")) {
        OpenWorld(true);
        return true;
    }
    if (item == QLatin1String("FileNewWorld")) {
        NewWorld();
        return true;
    }
    if (item == QLatin1String("Preferences")) {
        ShowPreferences();
        return true;
    }
    if (item == QLatin1String("EditCheckWorld")) {
        if (auto *check = qobject_cast<winWorldCheck *>(Editors::open(winWorldCheck::title())))
            check->CheckWorld();
        return true;
    }
    if (item == QLatin1String("FileCompareWorld")) {
        CompareWithWorld();
        return true;
    }
    if (item == QLatin1String("EditHistory")) {
        Editors::open(winHistory::title());
        return true;
    }
    if (item == QLatin1String("EditFindInWorld")) {
        if (auto *find = qobject_cast<winFindInWorld *>(Editors::open(winFindInWorld::title())))
            find->FocusFind();
        return true;
    }
    return false;
}
