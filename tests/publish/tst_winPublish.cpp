// The publish window end to end: a real FTP server (pyftpdlib) and a small HTTP endpoint on
// 127.0.0.1, a world folder in a temporary installation folder, scripted message boxes.

#include "MiniHttpServer.h"
#include "PublishTestUtil.h"
#include "PyFtpServer.h"
#include "ScriptedFtpServer.h"

#include "app/App.h"
#include "platform/Paths.h"
#include "platform/Windows.h"
#include "publish/FTPControl.h"
#include "publish/FTPData.h"
#include "publish/FTPTimer.h"
#include "publish/PublishProtocol.h"
#include "publish/PublishSettings.h"
#include "publish/winPublish.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace publishtest;

namespace {

const QString kMe = QStringLiteral("Ann Author");
// Blanks, quotes, "$", "&" and a non-ASCII letter: none of them may reach a shell.
const QString kWorld = QStringLiteral("Ann's \"Big\" $World & R\u00e9alm");
const QString kTimedOut = QStringLiteral("File transfer timed out.");
const QString kOwned = QStringLiteral("We are sorry, but this world already exists and is owned by someone else.");

// Runs unzip -Z1, which prints one entry path per line, and splits its output into those paths. If
// unzip cannot start or prints nothing, the result is empty. The 30-second wait's result is not
// checked, so a slow unzip gives a partial or empty listing.
QStringList zipListing(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An installation folder with one world, the publishing servers, and the settings pointing at
// them.
struct Site
{
    // The installation folder; QTemporaryDir deletes it with the Site, so each test starts from an
    // empty tree.
    QTemporaryDir app;
    PyFtpServer ftp{kUser, kPassword};
    // The default query reply is the mode line and six empty lines, the "unknown world" case.
    // Tests assign another reply before init to change what the window reads.
    QByteArray queryReply = "QUERY\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    QByteArray updateReply = "UPDATE\r\n";
    // The handler reads the reply members through this at request time, so a reply assigned after
    // setUp still answers the next request. Requests with mode "update" get updateReply; every
    // other request gets queryReply.
    MiniHttpServer http{[this](const MiniHttpServer::Request &r) {
        return r.field("mode") == QLatin1String("update") ? updateReply : queryReply;
    }};
    // The world's database content. It is written by setUp and compared again after publishing to
    // prove the world folder was left as it was.
    QByteArray database = randomBytes(150 * 1024, 11);
    PublishSettings settings;

    // Worlds sits directly in the installation folder. The archive lies beside the world folder,
    // and remoteArchive is where the FTP server keeps the uploaded copy on disk.
    QString worlds() const { return QDir(app.path()).filePath("Worlds"); }
    QString archive() const { return QDir(worlds()).filePath(kWorld + ".zip"); }
    QString remoteArchive() const { return ftp.local(publish::archiveDirectory() + "/" + kWorld + ".zip"); }

    // Steps run in order and stop at the first failure, setting *error, which must not be null.
    // The FTP server starts first, so its port is known before the settings are filled in. The two
    // remote folders are created here because the uploads write into them; "42" is the world ID
    // that several query replies give. The app folder and current user are set last, once
    // publish.ini exists.
    bool setUp(QString *error)
    {
        if (!ftp.start()) {
            *error = ftp.error();
            return false;
        }
        // The upload destination for archives.
        ftp.makeDirectory(publish::archiveDirectory());
        // The folder for description files of world 42. It is empty after setUp, which lets tests
        // check whether an info file was sent.
        ftp.makeDirectory(publish::infoDirectory("42"));
        if (!http.listen()) {
            *error = QStringLiteral("the HTTP endpoint could not listen");
            return false;
        }
        // The world folder has a file in a subfolder, so a listing shows whether the archive was
        // made recursively.
        const QString world = QDir(worlds()).filePath(kWorld);
        writeFile(QDir(world).filePath("Database.wkdb"), database);
        writeFile(QDir(world).filePath("Images/map.txt"), "a map");
        // The query and update requests go to the HTTP endpoint; the FTP settings point at the
        // local server with the same credentials it was started with.
        settings.url = http.url();
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = ftp.port();
        settings.user = kUser;
        settings.password = kPassword;
        if (!writeSettings()) {
            *error = QStringLiteral("publish.ini could not be written");
            return false;
        }
        // cleanup() clears this again after each test function.
        platform::setAppFolder(app.path());
        App::setCurrentUser(kMe);
        return true;
    }
    // Tests that change the password, port, URL or time-out after setUp call this again before
    // init, because the window reads the file and not the struct.
    bool writeSettings() const { return settings.save(QDir(app.path()).filePath("publish.ini")); }
};

// The window under test, with every status text it showed.
struct Window
{
    // With WA_DeleteOnClose the window deletes itself when it closes, and the QPointer then
    // becomes null. Tests use that to tell whether the window closed.
    QPointer<winPublish> w = new winPublish;
    QStringList statuses;

    Window()
    {
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Keeps every status text in the order emitted, including intermediate progress texts that
        // status() alone would not show.
        QObject::connect(w, &winPublish::StatusChanged, [this](const QString &s) { statuses << s; });
        w->show();
    }
    // Deletes a window that is still open; if it already closed itself, data() is null and nothing
    // happens.
    ~Window() { delete w.data(); }
    // Polls the status until it equals the text. It returns false if the window has gone or the
    // time runs out, 60 s by default.
    bool waitForStatus(const QString &status, int ms = 60000)
    {
        return QTest::qWaitFor([&] { return w && w->status() == status; }, ms);
    }
};

} // namespace

class tst_winPublish : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void controls();
    void publishWorld_data();
    void publishWorld();
    void worldOwnedBySomeoneElse();
    void descriptionFile();
    void descriptionFileUnreadable();
    void loginFailed();
    void hostileFtpServer_data();
    void hostileFtpServer();
    void slowFtpServer();
    void cancelDuringUpload_data();
    void cancelDuringUpload();
    void scriptUnreachable_data();
    void scriptUnreachable();
    void repliesOfAnotherKind();
    void openedFromMainWindow();
};

// Runs after each test function, so a later test never sees an earlier test's installation folder.
void tst_winPublish::cleanup()
{
    platform::setAppFolder(QString());
}

// Checks the widgets by object name, with their initial texts. It also checks the timer period of
// 600000 ms, which is ten minutes. Publish is disabled before any server answer. File > Save is
// both disabled and refused by handleMenuItem.
void tst_winPublish::controls()
{
    winPublish w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Publish"));
    const QList<QPair<QString, QString>> captions = {{"StaticText1", "Current Version:"},
                                                     {"lblCurrentVersion", ""},
                                                     {"StaticText2", "Description:"},
                                                     {"StaticText3", "What's New?"},
                                                     {"StaticText4", "Description File"},
                                                     {"lblFile", "None"},
                                                     {"lblStatus", "Contacting server..."}};
    for (const auto &c : captions) {
        auto *label = w.findChild<QLabel *>(c.first);
        QVERIFY2(label, qPrintable(c.first));
        QCOMPARE(label->text(), c.second);
    }
    const QList<QPair<QString, QString>> buttons = {{"butAdd", "Choose"},
                                                    {"butPublish", "Publish"},
                                                    {"PushButton1", "Cancel"}};
    for (const auto &b : buttons) {
        auto *button = w.findChild<QPushButton *>(b.first);
        QVERIFY2(button, qPrintable(b.first));
        QCOMPARE(button->text(), b.second);
    }
    QVERIFY(w.findChild<QLineEdit *>("fldDescription"));
    QVERIFY(w.findChild<QLineEdit *>("fldNew"));
    QVERIFY(w.findChild<QProgressBar *>("ChasingArrows1"));
    QVERIFY(w.findChild<QWidget *>("Line1"));
    QVERIFY(w.findChild<QWidget *>("Line2"));
    QVERIFY(w.findChild<QNetworkAccessManager *>("TCPSocket1"));
    QCOMPARE(w.Timer1->period(), 600000);
    QVERIFY(!w.butPublish->isEnabled());

    QVERIFY(w.isMenuItemEnabled("FileClose"));
    QVERIFY(!w.isMenuItemEnabled("FileSave"));
    QVERIFY(!w.handleMenuItem("FileSave"));
}

// Each reply row lists, in order, the mode, owner, version, description, what's new, file name and
// world ID. For example, "query\rANN AUTHOR\r1.2\rOld text\rOld news\rreadme.txt\r42" fills the
// window with version 1.2, description "Old text" and file label readme.txt. Lines may be split by
// "\r" alone, as here.
void tst_winPublish::publishWorld_data()
{
    QTest::addColumn<QByteArray>("queryReply");
    QTest::addColumn<QString>("currentVersion");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("fileLabel");
    // A world that the server does not know.
    QTest::newRow("unknown world") << QByteArray("QUERY\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << "N/A"
                                   << "Enter a description here." << "None";
    // The user's own world, named with other letter case, and a description file known to the
    // server but not chosen now: the name is shown and sent, only the archive goes up.
    QTest::newRow("own world, file not chosen")
        << QByteArray("query\rANN AUTHOR\r1.2\rOld text\rOld news\rreadme.txt\r42") << "1.2" << "Old text"
        << "readme.txt";
}

void tst_winPublish::publishWorld()
{
    QFETCH(QByteArray, queryReply);
    QFETCH(QString, currentVersion);
    QFETCH(QString, description);
    QFETCH(QString, fileLabel);
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.queryReply = queryReply;
    // An archive left from an earlier publish, holding a file the world does not have.
    writeFile(QDir(site.worlds()).filePath("stale.txt"), "stale");
    // An earlier archive is built with the zip tool from inside Worlds, holding only stale.txt.
    // After publishing, the listing must not contain it, so the window has to replace the archive
    // rather than add to it. QProcess passes the world name as one argument without a shell.
    QProcess oldZip;
    oldZip.setWorkingDirectory(site.worlds());
    oldZip.start("zip", {"./" + kWorld + ".zip", "stale.txt"});
    QVERIFY(oldZip.waitForFinished(30000));
    QVERIFY(zipListing(site.archive()).contains("stale.txt"));

    // Records each message shown and answers dialogs. Its unexpected list is checked at the end,
    // so any dialog the test did not plan for fails the test.
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    // The arrows are visible while the query is outstanding and hidden once the reply has been
    // shown.
    QVERIFY(!win.w->ChasingArrows1->isHidden());
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QCOMPARE(win.w->lblCurrentVersion->text(), currentVersion);
    QCOMPARE(win.w->fldDescription->text(), description);
    QCOMPARE(win.w->lblFile->text(), fileLabel);
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(win.w->butPublish->isEnabled());

    // Opening the window sends exactly one POST. It carries the owner, mode and world fields in
    // that order, and the world name keeps its quotes, "$", "&" and accent.
    QCOMPARE(site.http.requests.size(), 1);
    const MiniHttpServer::Request query = site.http.requests.first();
    QCOMPARE(query.method, QStringLiteral("POST"));
    QCOMPARE(query.path, QStringLiteral("/tolvane/scripts/publishWorld.php"));
    QCOMPARE(query.contentType, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(query.names(), (QStringList{"owner", "mode", "world"}));
    QCOMPARE(query.field("owner"), kMe);
    QCOMPARE(query.field("mode"), QStringLiteral("query"));
    QCOMPARE(query.field("world"), kWorld);

    // Clearing the description disables Publish; one character enables it again.
    win.w->fldDescription->clear();
    // Publish needs a non-empty description. The test clears the field and types one key, so the
    // enabling follows user edits, not only setText.
    QVERIFY(!win.w->butPublish->isEnabled());
    QTest::keyClick(win.w->fldDescription, Qt::Key_A);
    QVERIFY(win.w->butPublish->isEnabled());
    win.w->fldDescription->setText("A world & \"more\"");
    win.w->fldNew->setText("Dragons: 50% more");

    // The status list is cleared here, so the index checks below count from the Publish click.
    win.statuses.clear();
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    // Publish is disabled as soon as it is clicked, so a second click cannot start a second
    // upload.
    QVERIFY(!win.w->butPublish->isEnabled());
    QVERIFY(win.waitForStatus("World Published"));
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(!win.w->butPublish->isEnabled()); // until the description changes again

    // The zip tool's output was shown, and nothing else.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().contains("adding: "), qPrintable(dialogs.messages.first()));

    // The update is the second request, with six fields in this order. fileName carries the label
    // from the query even when no file was chosen this time, which makes it "None" in the
    // unknown-world row.
    QCOMPARE(site.http.requests.size(), 2);
    const MiniHttpServer::Request update = site.http.requests.at(1);
    QCOMPARE(update.names(), (QStringList{"mode", "world", "version", "descrip", "whatsnew", "fileName"}));
    QCOMPARE(update.field("mode"), QStringLiteral("update"));
    QCOMPARE(update.field("world"), kWorld);
    QCOMPARE(update.field("version"), QStringLiteral("1.3"));
    QCOMPARE(update.field("descrip"), QStringLiteral("A world & \"more\""));
    QCOMPARE(update.field("whatsnew"), QStringLiteral("Dragons: 50% more"));
    QCOMPARE(update.field("fileName"), fileLabel);

    // A fresh archive of the world folder, and the same bytes on the server.
    const QStringList listing = zipListing(site.archive());
    QVERIFY(!listing.contains("stale.txt"));
    QVERIFY2(listing.contains(kWorld + "/Database.wkdb"), qPrintable(listing.join('|')));
    QVERIFY(listing.contains(kWorld + "/Images/map.txt"));
    const QByteArray archive = readFile(site.archive());
    // The server's copy is polled for up to 15 s before its bytes are compared with the local
    // archive.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(site.remoteArchive()) == archive, 15000);
    QVERIFY(QDir(site.ftp.local(publish::infoDirectory("42"))).isEmpty());
    // The world itself is untouched.
    QVERIFY(readFile(QDir(site.worlds()).filePath(kWorld + "/Database.wkdb")) == site.database);

    // Progress counts whole kilobytes by integer division; a 153,700-byte archive would show 150K.
    // The first texts go archive, contact, upload, then 0K and 1K, so progress is reported from
    // the first kilobyte.
    const int kilobytes = int(archive.size() / 1024);
    QCOMPARE(win.statuses.mid(0, 5), (QStringList{"Archiving world...", "Contacting server...", "Uploading world...",
                                                  QStringLiteral("Uploading World... 0K of %1K sent").arg(kilobytes),
                                                  QStringLiteral("Uploading World... 1K of %1K sent").arg(kilobytes)}));
    QCOMPARE(win.statuses.last(), QStringLiteral("World Published"));
    // With no description file chosen, the second FTP session for it never starts.
    QVERIFY(!win.statuses.contains("Uploading Info File..."));
    QVERIFY(dialogs.unexpected.isEmpty());
}

// The reply uses bare "\n" and names another owner. The test expects the one message, then the
// window closing itself without sending an update.
void tst_winPublish::worldOwnedBySomeoneElse()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.queryReply = "QUERY\nSomebody Else\n2.0\nTheirs\nNews\n\n7\n";
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    // The window is expected to close by itself, so the QPointer is polled until it becomes null.
    QTRY_VERIFY_WITH_TIMEOUT(win.w.isNull(), 15000);
    QCOMPARE(dialogs.messages, QStringList{kOwned});
    QCOMPARE(site.http.requests.size(), 1);
}

// The reply ends with world ID 42, which the window keeps in worldID and uses as the remote folder
// for the description file. The file is 1300 bytes, so with integer division its progress reads
// "0K of 1K" and then "1K of 1K".
void tst_winPublish::descriptionFile()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.queryReply = "QUERY\r\nann author\r\n1.0\r\nOld description\r\nold news\r\n\r\n42\r\n";
    const QString info = QDir(site.app.path()).filePath("docs/Info Sheet.txt");
    const QByteArray infoBytes = randomBytes(1300, 12);
    QVERIFY(writeFile(info, infoBytes));

    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.1");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QCOMPARE(win.w->lblFile->text(), QStringLiteral("None"));
    QCOMPARE(win.w->worldID, QStringLiteral("42"));
    // Makes the next file dialog return info, so clicking Choose picks that file and the label
    // shows only its file name.
    dialogs.file(info);
    QTest::mouseClick(win.w->butAdd, Qt::LeftButton);
    QCOMPARE(win.w->lblFile->text(), QStringLiteral("Info Sheet.txt"));

    win.statuses.clear();
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QVERIFY(win.waitForStatus("World Published"));
    QCOMPARE(site.http.requests.at(1).field("fileName"), QStringLiteral("Info Sheet.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(readFile(site.remoteArchive()) == readFile(site.archive()), 15000);
    const QString remoteInfo = site.ftp.local(publish::infoDirectory("42") + "/Info Sheet.txt");
    QTRY_VERIFY_WITH_TIMEOUT(readFile(remoteInfo) == infoBytes, 15000);

    // After the archive: a second login, its own status, the progress of the description file.
    const int second = int(win.statuses.indexOf("Uploading Info File..."));
    QVERIFY2(second > 0, qPrintable(win.statuses.join('|')));
    QVERIFY(win.statuses.at(second - 1).startsWith("Uploading World... "));
    QCOMPARE(win.statuses.mid(second), (QStringList{"Uploading Info File...", "Uploading Info File... 0K of 1K sent",
                                                    "Uploading Info File... 1K of 1K sent", "World Published"}));
    // Once done, the chosen file and the sending flag are reset.
    QVERIFY(win.w->infoFile.isEmpty());
    QVERIFY(!win.w->sendingInfoFile);
    QCOMPARE(dialogs.messages.size(), 1);
}

// The chosen description file is deleted before Publish. The archive still goes up, but nothing
// reaches the info folder, and the read error is the second message after the zip output.
void tst_winPublish::descriptionFileUnreadable()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.queryReply = "QUERY\r\nAnn Author\r\n1.0\r\nOld\r\nold\r\n\r\n42\r\n";
    const QString info = QDir(site.app.path()).filePath("gone.txt");
    QVERIFY(writeFile(info, "soon gone"));
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.1");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    dialogs.file(info);
    QTest::mouseClick(win.w->butAdd, Qt::LeftButton);
    QVERIFY(QFile::remove(info));
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 2, 60000);
    QCOMPARE(dialogs.messages.at(1), "The file could not be read: " + info);
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(!win.w->Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(readFile(site.remoteArchive()) == readFile(site.archive()), 15000);
    QVERIFY(QDir(site.ftp.local(publish::infoDirectory("42"))).isEmpty());
}

// A wrong password is written to publish.ini. Publishing ends in "Login Failed" with no archive on
// the server, and Publish can be used again.
void tst_winPublish::loginFailed()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.settings.password = QStringLiteral("wrongpw");
    QVERIFY(site.writeSettings());
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QVERIFY(win.waitForStatus("Login Failed"));
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(!win.w->Timer1->isActive());
    QCOMPARE(dialogs.messages.size(), 1); // the zip output only
    QVERIFY(!QFile::exists(site.remoteArchive()));
    // Publish can be pressed again at once.
    QVERIFY(win.w->butPublish->isEnabled());
}

// Each row names what the scripted FTP server does, and the status it must lead to.
void tst_winPublish::hostileFtpServer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("status");
    // What the server does, and the status line it must lead to (a prefix when it ends in "*").
    QTest::newRow("452 after STOR") << "452" << "Upload failed: 452 Insufficient storage space.";
    QTest::newRow("426 with an early close") << "426" << "Upload failed: *";
    QTest::newRow("421 and the control connection closed")
        << "421" << "Upload failed: 421 Service not available, closing control connection.";
    QTest::newRow("553") << "553" << "Upload failed: 553 Requested action not taken. File name not allowed.";
    QTest::newRow("silence after STOR") << "silence" << "Upload failed: The server did not open the data connection.";
    QTest::newRow("a PORT that never leads to a connection")
        << "no connection" << "Upload failed: The server did not open the data connection.";
    QTest::newRow("a server that never greets") << "no greeting" << "Upload failed: The server did not answer.";
    QTest::newRow("a refused connection")
        << "refused" << "Upload failed: Could not connect to 127.0.0.1: Connection refused";
}

// The scripted server replies to control commands by script. After PORT it connects back to the
// port the window gave. Its time-out is 1 s, so every row must fail within the 10-second wait.
void tst_winPublish::hostileFtpServer()
{
    QFETCH(QString, script);
    QFETCH(QString, status);
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    QPointer<QTcpSocket> data;
    QByteArray received;
    // With no greeting the window gets no reply at all, which must end in "The server did not
    // answer."
    server.greeting = script == "no greeting" ? QByteArray() : QByteArray("220 Ready\r\n");
    server.onCommand = [&](const QString &command) {
        // The verb is the first space-separated word, upper-cased, so lower-case commands match
        // too.
        const QString verb = command.section(' ', 0, 0).toUpper();
        if (verb == "USER") {
            server.send("331 Password required\r\n");
        } else if (verb == "PASS") {
            server.send("230 Logged in\r\n");
        } else if (verb == "CWD") {
            // For "421" the server sends the reply on CWD and then closes the control connection
            // itself.
            if (script == "421") {
                server.send("421 Service not available, closing control connection.\r\n");
                server.client()->disconnectFromHost();
            } else {
                server.send("250 OK\r\n");
            }
        } else if (verb == "PORT") {
            // Only the port from PORT is kept, stored as a property for the STOR handler. The data
            // connection always goes to LocalHost.
            QHostAddress address;
            quint16 port = 0;
            ScriptedFtpServer::parsePort(command, &address, &port);
            server.setProperty("dataPort", port);
            server.send("200 PORT command successful.\r\n");
        } else if (verb == "TYPE") {
            server.send("200 Type set to I.\r\n");
        } else if (verb == "STOR") {
            // "553" refuses before any data. "no connection" announces 150 but never connects.
            // "silence" matches no branch and sends nothing, so the window's time-out decides.
            if (script == "553") {
                server.send("553 Requested action not taken. File name not allowed.\r\n");
            } else if (script == "no connection") {
                server.send("150 Opening BINARY mode data connection.\r\n");
            } else if (script == "452" || script == "426") {
                server.send("150 Opening BINARY mode data connection.\r\n");
                // The socket is parented to the server. The QPointer turns null if the socket is
                // destroyed first.
                data = new QTcpSocket(&server);
                QObject::connect(data, &QTcpSocket::readyRead, &server, [&] {
                    received += data->readAll();
                    // For "426" the server keeps the first 4096 bytes or more, cuts the data
                    // connection, and then reports the abort. The state check sends the 426 only
                    // once.
                    if (script == "426" && received.size() >= 4096
                        && data->state() == QAbstractSocket::ConnectedState) {
                        data->abort(); // 4 KB taken, then the connection is cut
                        server.send("426 Connection closed; transfer aborted.\r\n");
                    }
                });
                // For "452" the server reads the whole file until the window closes the data
                // connection, and only then refuses it.
                QObject::connect(data, &QTcpSocket::disconnected, &server, [&] {
                    if (script == "452") // everything read, and then refused
                        server.send("452 Insufficient storage space.\r\n");
                });
                data->connectToHost(QHostAddress::LocalHost, quint16(server.property("dataPort").toUInt()));
            }
        }
    };
    site.settings.port = server.port();
    // The QTcpServer only reserves a free port. It is destroyed at the end of this block, so
    // connecting to that port is refused.
    if (script == "refused") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        site.settings.port = closed.serverPort();
    }
    site.settings.timeout = 1000;
    QVERIFY(site.writeSettings());

    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    // A failure is shown within seconds, not after the transfer time-out of minutes.
    QVERIFY2(QTest::qWaitFor([&] { return win.w->status().startsWith("Upload failed: "); }, 10000),
             qPrintable(win.w->status()));
    // A row ending in "*" is compared as a prefix without the "*", because the rest of the 426
    // text is not fixed.
    if (status.endsWith('*'))
        QVERIFY2(win.w->status().startsWith(status.chopped(1)), qPrintable(win.w->status()));
    else
        QCOMPARE(win.w->status(), status);
    QVERIFY(!win.statuses.contains("World Published"));
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(!win.w->Timer1->isActive());
    // After a failure the window's data side neither listens nor stays connected.
    QVERIFY(!win.w->publishData->isListening());
    QVERIFY(!win.w->publishData->isConnected());
    QVERIFY(win.w->butPublish->isEnabled());
    QCOMPARE(dialogs.messages.size(), 1); // the zip output only
    // For "426" the server got less than the database alone, so the upload did not complete.
    if (script == "426")
        QVERIFY(received.size() < site.database.size());
}

namespace {

// A site whose FTP server takes the data slowly (256 KB a second) and whose time-out (one
// second) is a fraction of the time the archive of about 770 KB takes to go up.
bool setUpSlowSite(Site &site, QString *error)
{
    // These values are set before setUp, which writes the database to disk and starts the FTP
    // server. At 256 KB a second the 768 KB take about three seconds, far beyond the one-second
    // time-out. The test passes only if that time-out does not fire while data is still moving.
    site.ftp.readLimit = 256 * 1024;
    site.database = randomBytes(768 * 1024, 13);
    site.settings.timeout = 1000;
    return site.setUp(error);
}

// The kilobytes a progress text counts as sent, or -1 when it is not a progress text.
qint64 progressKilobytes(const QString &status)
{
    // For "Uploading World... 37K of 770K sent" the text after the prefix begins "37K", the part
    // before the first "K" is "37", and the result is 37. "Uploading world..." without counts does
    // not end in "K sent", so it gives -1.
    static const QString prefix = QStringLiteral("Uploading World... ");
    if (!status.startsWith(prefix) || !status.endsWith(QLatin1String("K sent")))
        return -1;
    return status.mid(prefix.size()).section(QLatin1Char('K'), 0, 0).toLongLong();
}

} // namespace

void tst_winPublish::slowFtpServer()
{
    Site site;
    QString error;
    QVERIFY2(setUpSlowSite(site, &error), qPrintable(error));
    testsupport::ScriptedDialogs dialogs;
    Window win;
    // Every progress text counts no more than the server has: what it has written to the file
    // so far, and what it may still hold unread (its receive buffer and its file buffer).
    qint64 ahead = 0;
    int progressTexts = 0;
    // Connected before init, so it sees every progress text.
    QObject::connect(win.w, &winPublish::StatusChanged, [&](const QString &status) {
        const qint64 kilobytes = progressKilobytes(status);
        if (kilobytes < 0)
            return;
        ++progressTexts;
        // ahead is the largest excess of claimed bytes over the server file's size at that moment.
        // A missing file counts as 0. For example, 300K claimed while the file holds 260 KB adds
        // 40960.
        ahead = qMax(ahead, kilobytes * 1024 - QFileInfo(site.remoteArchive()).size());
    });
    win.w->init(kWorld, "1.3");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QVERIFY2(QTest::qWaitFor(
                 [&] { return win.w->status() == "World Published" || win.w->status().startsWith("Upload failed"); },
                 120000),
             qPrintable(win.w->status()));
    QCOMPARE(win.w->status(), QStringLiteral("World Published"));
    QVERIFY(!win.statuses.join('|').contains("failed"));
    QCOMPARE(dialogs.messages.size(), 1); // the zip output; no time-out message
    const QByteArray archive = readFile(site.archive());
    QVERIFY(archive.size() > 700 * 1024);
    // The server records one store whose size equals the archive, so the archive went up once and
    // whole.
    QTRY_COMPARE_WITH_TIMEOUT(site.ftp.stores(), QList<qint64>{archive.size()}, 15000); // sent once, whole
    QVERIFY(readFile(site.remoteArchive()) == archive);
    QVERIFY(progressTexts > 100);
    // The claims may run at most 64 KB ahead of the server's file.
    QVERIFY2(ahead <= 64 * 1024, qPrintable(QString::number(ahead)));
    QVERIFY(!win.w->Timer1->isActive());
}

void tst_winPublish::cancelDuringUpload_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("File > Close") << "FileClose";
}

// Each row stops the slow upload after at least 100K has been reported, in one of three ways. The
// window must stay open, report the cancel, and leave Publish usable.
void tst_winPublish::cancelDuringUpload()
{
    QFETCH(QString, how);
    Site site;
    QString error;
    QVERIFY2(setUpSlowSite(site, &error), qPrintable(error));
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QVERIFY2(QTest::qWaitFor([&] { return progressKilobytes(win.w->status()) >= 100; }, 60000),
             qPrintable(win.w->status()));

    if (how == "Cancel")
        QTest::mouseClick(win.w->PushButton1, Qt::LeftButton);
    else if (how == "Escape")
        QTest::keyClick(win.w, Qt::Key_Escape);
    else
        QVERIFY(win.w->handleMenuItem(how));
    // The upload stops, and the window stays open to say so.
    QVERIFY(win.w);
    QVERIFY(win.w->isVisible());
    QCOMPARE(win.w->status(), QStringLiteral("Upload cancelled."));
    QVERIFY(!win.w->isPublishing());
    QVERIFY(win.w->ChasingArrows1->isHidden());
    QVERIFY(!win.w->Timer1->isActive());
    QVERIFY(!win.w->publishData->isConnected());
    QVERIFY(win.w->butPublish->isEnabled());

    // The server's store ends short of the whole archive, and nothing of it comes later.
    const qint64 archiveSize = QFileInfo(site.archive()).size();
    // The store is polled because the server records it only when the data connection ends. The
    // single store must be shorter than the archive.
    QTRY_COMPARE_WITH_TIMEOUT(site.ftp.stores().size(), 1, 30000);
    QVERIFY2(site.ftp.stores().first() < archiveSize, qPrintable(QString::number(site.ftp.stores().first())));
    QVERIFY(QFileInfo(site.remoteArchive()).size() < archiveSize);
    // The status is checked again to show that nothing arriving after the cancel changed it.
    QCOMPARE(win.w->status(), QStringLiteral("Upload cancelled."));
    QCOMPARE(dialogs.messages.size(), 1); // the zip output only

    // Once nothing is under way, Cancel closes the window.
    QTest::mouseClick(win.w->PushButton1, Qt::LeftButton);
    QTRY_VERIFY(win.w.isNull());
}

void tst_winPublish::scriptUnreachable_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("status");
    QTest::newRow("refused") << false << "Could not reach the publishing server: Connection refused";
    QTest::newRow("silent") << true << "Could not reach the publishing server: it did not answer in time.";
}

// The URL points at a port where either a QTcpServer listens and never replies, or nothing listens
// because the server was closed. With a one-second time-out, each row must reach its status within
// 10 s.
void tst_winPublish::scriptUnreachable()
{
    QFETCH(bool, listening);
    QFETCH(QString, status);
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    // Connections complete but no HTTP reply is ever written.
    QTcpServer script; // accepts, never answers
    QVERIFY(script.listen(QHostAddress::LocalHost, 0));
    site.settings.url = QStringLiteral("http://127.0.0.1:%1/tolvane/scripts/publishWorld.php").arg(script.serverPort());
    if (!listening)
        script.close();
    site.settings.timeout = 1000;
    QVERIFY(site.writeSettings());
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(kWorld, "1.3");
    QVERIFY2(win.waitForStatus(status, 10000), qPrintable(win.w->status()));
    QVERIFY(win.w->ChasingArrows1->isHidden());
    // Without the server's record of the world nothing is published.
    win.w->fldDescription->setText("Mine");
    // Without a query reply, a description does not enable Publish.
    QVERIFY(!win.w->butPublish->isEnabled());
    // The window still closes.
    QVERIFY(win.w->handleMenuItem("FileClose"));
    QTRY_VERIFY(win.w.isNull());
}

// The spy waits for the reply to finish. A reply that is not in the expected form must leave the
// window as it was, still waiting.
void tst_winPublish::repliesOfAnotherKind()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    site.queryReply = "<html><body>Internal Server Error</body></html>";
    testsupport::ScriptedDialogs dialogs;
    Window win;
    QSignalSpy pages(win.w->TCPSocket1, &QNetworkAccessManager::finished);
    win.w->init(kWorld, "1.3");
    QVERIFY(pages.wait(15000));
    // Nothing changes; the window keeps waiting.
    QCOMPARE(win.w->status(), QStringLiteral("Contacting server..."));
    QVERIFY(!win.w->ChasingArrows1->isHidden());
    QCOMPARE(win.w->lblCurrentVersion->text(), QString());
    QVERIFY(!win.w->butPublish->isEnabled());
    // Typing a description does not allow publishing before the server has answered.
    win.w->fldDescription->setText("Mine");
    QVERIFY(!win.w->butPublish->isEnabled());

    // A proper answer later, then an update answered by something else: no FTP.
    site.queryReply = "QUERY\n\n\n\n\n\n\n";
    // init is called again on the same window and sends a new query. This time the proper reply
    // enables Publish.
    win.w->init(kWorld, "1.3");
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    // The update reply does not start with UPDATE. The click archives (one zip message) and posts
    // the update, but no FTP control connection is opened.
    site.updateReply = "ERROR: database is down\r\n";
    pages.clear();
    QTest::mouseClick(win.w->butPublish, Qt::LeftButton);
    QVERIFY(pages.wait(15000));
    QCOMPARE(win.w->status(), QStringLiteral("Contacting server..."));
    QVERIFY(!win.w->publishControl->socket());
    QCOMPARE(dialogs.messages.size(), 1);
}

// init(&main) takes the world name from the main window's title and the version from its child
// named fldVersion.
void tst_winPublish::openedFromMainWindow()
{
    Site site;
    QString error;
    QVERIFY2(site.setUp(&error), qPrintable(error));
    QWidget main;
    main.setWindowTitle(kWorld);
    auto *version = new QLineEdit("2.5", &main);
    version->setObjectName("fldVersion");
    testsupport::ScriptedDialogs dialogs;
    Window win;
    win.w->init(&main);
    QCOMPARE(win.w->worldName, kWorld);
    QCOMPARE(win.w->version, QStringLiteral("2.5"));
    QVERIFY(win.waitForStatus("Click on Publish to publish."));
    // Cancel closes the window.
    QTest::mouseClick(win.w->PushButton1, Qt::LeftButton);
    QTRY_VERIFY(win.w.isNull());

    // File > Publish opens it modally, already asking the server about the world.
    QString shownFor;
    // The modal handler records the name, version and status of the shown dialog and rejects it,
    // so Show returns.
    dialogs.modal([&](QDialog *d) {
        auto *w = qobject_cast<winPublish *>(d);
        shownFor = w ? w->worldName + "|" + w->version + "|" + w->status() : QString();
        d->reject();
    });
    winPublish::Show(&main);
    QCOMPARE(shownFor, kWorld + "|2.5|Contacting server...");
    QCOMPARE(dialogs.modalsShown.size(), 1);
    // After the modal closes, no winPublish remains in the window registry.
    QTRY_VERIFY(!platform::WindowRegistry::find<winPublish>());
}

QTEST_MAIN(tst_winPublish)
#include "tst_winPublish.moc"
