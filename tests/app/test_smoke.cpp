// Starts the real program on a staged copy of the installation with a preferences file that
// names VeDoriz, waits until it holds the world open, and ends it the way the session would.
// Then the same from a prefix made with cmake --install, as a user whose home is empty (the
// sample worlds are copied into it) and as one whose home cannot be written.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestSupport.h"

#include <sqlite3.h>

namespace {

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// True while another connection holds the database (the editor keeps a read lock on the world
// from the moment it has shown it until its next commit).
bool heldByAnother(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY;
}

QString query(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

const QByteArray kPrefsNamingVeDoriz = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                       "<plist version=\"1.0\">\n<dict>\n"
                                       "\t<key>currentWorld</key>\n\t<string>VeDoriz</string>\n"
                                       "</dict>\n</plist>\n";

const QString kAppId = QStringLiteral("com.bryndale.wendreld20");

using testsupport::snapshot;

// The environment of a user with the given home and nothing else of the platform's folders
// set, and without a display.
QProcessEnvironment userEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

} // namespace

class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensTheRememberedWorldAndEndsCleanly();
    void installedLayout();
    void installedCommandLine();
    void installedFirstStartInAnEmptyHome();
    void installedHomeThatCannotBeWritten();

private:
    QTemporaryDir m_installDir;
    QString m_prefix;
};

void TestSmoke::initTestCase()
{
    // The installed layout, as cmake --install lays it out from this build.
    QVERIFY(m_installDir.isValid());
    m_prefix = m_installDir.filePath("prefix");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(WENDREL_CMAKE_COMMAND),
                  {"--install", QStringLiteral(WENDREL_BINARY_DIR), "--prefix", m_prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void TestSmoke::opensTheRememberedWorldAndEndsCleanly()
{
    const QString installed = QStringLiteral(WENDREL_INSTALL_DIR);
    QVERIFY2(QFileInfo(installed + "/wendrel-d20").isExecutable(), "the program is not built");
    QVERIFY2(QFileInfo(installed + "/Worlds/VeDoriz/Database.wkdb").isFile(), "the sample worlds are not staged");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString install = dir.path() + "/Tolvane d20";
    QVERIFY(copyTree(installed, install));
    const QString world = install + "/Worlds/VeDoriz/Database.wkdb";
    const QString versionBefore = query(world, "select value from MiscData where key='version'");
    QVERIFY(!versionBefore.isEmpty());

    // The preferences folder is the platform's configuration folder.
    const QString config = dir.path() + "/config";
    QDir().mkpath(config);
    QDir().mkpath(dir.path() + "/home");
    QFile prefs(config + "/com.bryndale.wendreld20.plist");
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\">\n<dict>\n"
                "\t<key>currentWorld</key>\n\t<string>VeDoriz</string>\n"
                "</dict>\n</plist>\n");
    prefs.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path() + "/home");
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(install + "/wendrel-d20", QStringList());
    QVERIFY(program.waitForStarted(20000));

    QTRY_VERIFY_WITH_TIMEOUT(heldByAnother(world), 30000);
    QCOMPARE(program.state(), QProcess::Running);

    QSignalSpy finished(&program, &QProcess::finished);
    program.terminate();
    QVERIFY(finished.wait(30000) || program.state() == QProcess::NotRunning);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The world was saved and closed: unlocked, whole, nothing lost.
    QVERIFY(!heldByAnother(world));
    QVERIFY(!QFileInfo::exists(world + "-journal"));
    QCOMPARE(query(world, "pragma integrity_check"), QStringLiteral("ok"));
    QCOMPARE(query(world, "select value from MiscData where key='version'"), versionBefore);
    QCOMPARE(query(world, "select count(*) from Alignments"), QStringLiteral("9"));
}

void TestSmoke::installedLayout()
{
    const QString share = m_prefix + "/share/";
    QVERIFY(QFileInfo(m_prefix + "/bin/wendrel-d20").isExecutable());
    for (const QString &file :
         {share + kAppId + "/Worlds/VeDoriz/Database.wkdb", share + kAppId + "/Worlds/Northreach/Database.wkdb",
          share + kAppId + "/Wendrel d20 Docs/tags.html", share + kAppId + "/publish.ini",
          share + "applications/" + kAppId + ".desktop", share + "metainfo/" + kAppId + ".metainfo.xml",
          share + "icons/hicolor/scalable/apps/" + kAppId + ".svg",
          share + "icons/hicolor/48x48/apps/" + kAppId + ".png", share + "man/man1/wendrel-d20.1.gz"})
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    // Nothing is installed beside the program, where the staged layout keeps its files.
    QCOMPARE(QDir(m_prefix + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"wendrel-d20"});
}

void TestSmoke::installedCommandLine()
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(userEnvironment(home.path()));
    program.start(m_prefix + "/bin/wendrel-d20", {"--version"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().startsWith("Wendrel d20 "));

    const QString sample = m_prefix + "/share/" + kAppId + "/Worlds/VeDoriz";
    const auto before = snapshot(m_prefix);
    program.start(m_prefix + "/bin/wendrel-d20", {"--check", sample});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    // The check only reads: neither the installed world nor the home is written.
    QCOMPARE(snapshot(m_prefix), before);
    QCOMPARE(snapshot(home.path()), (QMap<QString, QByteArray>()));
}

void TestSmoke::installedFirstStartInAnEmptyHome()
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QVERIFY(QDir().mkpath(home + "/.config"));
    QFile prefs(home + "/.config/" + kAppId + ".plist");
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write(kPrefsNamingVeDoriz);
    prefs.close();
    const auto installed = snapshot(m_prefix);

    QProcess program;
    program.setProcessEnvironment(userEnvironment(home));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(m_prefix + "/bin/wendrel-d20", QStringList());
    QVERIFY(program.waitForStarted(20000));
    // The sample worlds are copied into the home and the remembered one opens from there.
    const QString worlds = home + "/.local/share/" + kAppId + "/Worlds";
    const QString world = worlds + "/VeDoriz/Database.wkdb";
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world) && heldByAnother(world), 30000);
    QSignalSpy finished(&program, &QProcess::finished);
    program.terminate();
    QVERIFY(finished.wait(30000) || program.state() == QProcess::NotRunning);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QCOMPARE(QDir(worlds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Northreach", "VeDoriz"}));
    QCOMPARE(query(world, "pragma integrity_check"), QStringLiteral("ok"));
    const QString settings = home + "/.config/" + kAppId + "/publish.ini";
    QVERIFY(QFileInfo(settings).isFile());
    QCOMPARE(QFileInfo(settings).permissions() & QFileDevice::Permissions(0x7077),
             QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(snapshot(m_prefix), installed);
}

void TestSmoke::installedHomeThatCannotBeWritten()
{
    // The home lies under a file, so no folder can be made in it, for the superuser too.
    QTemporaryDir dir;
    QFile blocker(dir.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("a file");
    blocker.close();
    const auto before = snapshot(dir.path());
    const auto installed = snapshot(m_prefix);

    QProcess program;
    program.setProcessEnvironment(userEnvironment(blocker.fileName() + "/home"));
    program.start(m_prefix + "/bin/wendrel-d20", QStringList());
    QVERIFY(program.waitForStarted(20000));
    // The message is on the screen (and on the terminal) until the session ends the program.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += program.readAllStandardError())
                                 .contains("could not create the folder for your worlds"),
                             30000);
    QVERIFY2(said.contains(QFile::encodeName(blocker.fileName())), said.constData());
    QSignalSpy finished(&program, &QProcess::finished);
    program.terminate();
    QVERIFY(finished.wait(30000) || program.state() == QProcess::NotRunning);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(snapshot(dir.path()), before);
    QCOMPARE(snapshot(m_prefix), installed);
}

QTEST_GUILESS_MAIN(TestSmoke)
#include "test_smoke.moc"
