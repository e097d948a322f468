// Starts the real program on a staged copy of the installation with a preferences file that
// names VeDoriz, waits until it holds the world open, and ends it the way the session would.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void opensTheRememberedWorldAndEndsCleanly();
};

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

QTEST_GUILESS_MAIN(TestSmoke)
#include "test_smoke.moc"
