// The FTP client against a scripted server (the exact exchanges) and against a real FTP server
// (pyftpdlib), plus the reply reader, the publishing protocol helpers and the settings file.

#include "PublishTestUtil.h"
#include "PyFtpServer.h"
#include "ScriptedFtpServer.h"

#include "platform/Paths.h"
#include "publish/FTPControl.h"
#include "publish/FTPData.h"
#include "publish/FTPReplyReader.h"
#include "publish/FTPTimer.h"
#include "publish/PublishProtocol.h"
#include "publish/PublishSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace publishtest;

namespace {

// The client's side of one exchange: control and data connection, a timer, and a log of the
// events in the order they came.
struct Client
{
    FTPControl control;
    FTPData data;
    FTPTimer timer;
    // Each signal is logged by name, and errors as "ErrorEvent code text" or "Failed code text",
    // so a test can compare the whole sequence in order.
    QStringList events;

    Client()
    {
        QObject::connect(&control, &FTPControl::LoginOK, [this] { events << "LoginOK"; });
        QObject::connect(&control, &FTPControl::LoginFailed, [this] { events << "LoginFailed"; });
        // qOverload<> selects the form of FileExits that takes no arguments.
        QObject::connect(&control, qOverload<>(&FTPControl::FileExits), [this] { events << "FileExits"; });
        QObject::connect(&control, &FTPControl::FileDoesNotExist, [this] { events << "FileDoesNotExist"; });
        QObject::connect(&control, &FTPControl::FileDownloaded, [this] { events << "FileDownloaded"; });
        QObject::connect(&control, &FTPControl::DirectoryChanged, [this] { events << "DirectoryChanged"; });
        QObject::connect(&control, &FTPControl::ErrorEvent, [this](int code, const QString &message) {
            events << QStringLiteral("ErrorEvent %1 %2").arg(code).arg(message);
        });
        QObject::connect(&control, &FTPControl::Failed, [this](int code, const QString &message) {
            events << QStringLiteral("Failed %1 %2").arg(code).arg(message);
        });
        QObject::connect(&data, &FTPData::NoFile, [this] { events << "NoFile"; });
        QObject::connect(&data, &FTPData::Progress, [this] { events << "Progress"; });
        QObject::connect(&data, &FTPData::SendCompleted, [this] { events << "SendCompleted"; });
        // 600000 ms is ten minutes, far longer than any wait in these tests.
        timer.setPeriod(600000);
    }
    bool waitFor(const QString &event, int count = 1, int ms = 15000)
    {
        // Counts exact matches, so waitFor("DirectoryChanged", 2) waits for the second one; the
        // reference capture is used only while qWaitFor runs.
        return QTest::qWaitFor([&] { return events.count(event) >= count; }, ms);
    }
};

// The server's end of a store's data connection, taking the data slowly, as a server behind a
// slow link does: a small receive buffer, and a few bytes read every few milliseconds (about
// 200 KB a second).
struct SlowReceiver
{
    // 2048 bytes every 10 ms tick comes to 204800 bytes a second, the "about 200 KB" above.
    static constexpr int kPerTick = 2048;
    QTcpSocket socket;
    QTimer tick;
    QByteArray received;

    bool connectTo(quint16 port)
    {
        // The receive buffer is made small before the connection is opened, so that the
        // server's system never offers to hold more than a little ahead of what it has read.
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return false;
        // The option is set after bind and before connectToHost, as the comment above requires.
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        // Capping Qt's own buffer at one tick's worth stops Qt from draining the system buffer
        // ahead of the reads, so unread data stays in the small system buffer.
        socket.setReadBufferSize(kPerTick);
        // Each tick takes at most kPerTick bytes, which sets the receiver's pace.
        QObject::connect(&tick, &QTimer::timeout, [this] { received += socket.read(kPerTick); });
        tick.start(10);
        socket.connectToHost(QHostAddress::LocalHost, port);
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000);
    }
    // The connection has closed and everything that came has been read.
    bool finished() const
    {
        // Both conditions are needed: after the peer closes, bytes can still sit in Qt's buffer
        // until later ticks read them.
        return socket.state() == QAbstractSocket::UnconnectedState && socket.bytesAvailable() == 0;
    }
};

// What the server's system may hold that the server has not read yet (its small receive
// buffer), plus one block: the most by which "taken" may run ahead of what the server has.
constexpr qint64 kUnreadSlack = 32 * 1024;

} // namespace

class tst_ftp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replyReader_data();
    void replyReader();
    void replyReaderCapsLongText();

    void protocolReplyLines_data();
    void protocolReplyLines();
    void protocolReplyKind_data();
    void protocolReplyKind();
    void protocolForms();
    void portArgument_data();
    void portArgument();
    void protocolArchiveArguments();
    void protocolProgress_data();
    void protocolProgress();
    void settingsFile();

    void scriptedLogin();
    void scriptedLoginRefused_data();
    void scriptedLoginRefused();
    void scriptedRepliesAfterLogin();
    void scriptedStore_data();
    void scriptedStore();
    void scriptedPortReplyWithoutPort();
    void scriptedServerConnectsOnPort();
    void scriptedUnreadableFile();
    void scriptedServerNeverConnects();
    void scriptedServerDropsTransfer();
    void scriptedSlowServer();
    void scriptedCancel();

    void realUpload_data();
    void realUpload();
    void realWrongPassword();
    void realRetrieve();
    void realSecondLogin();

private:
    // Logs the client in against the scripted server.
    bool scriptedLoginAs(ScriptedFtpServer &server, Client &client);
    // Greets the client and answers USER; PASS gets the given reply.
    bool scriptedLoginReplying(ScriptedFtpServer &server, Client &client, const QByteArray &passReply);
    // Starts a store of the file and plays the server up to the data connection, which the
    // slow receiver opens.
    bool scriptedSlowStore(ScriptedFtpServer &server, Client &client, const QString &file, SlowReceiver &receiver);

    // Texts passed to FTPTimer's message handler during one test; tests check that it is empty to
    // show that no time-out message appeared.
    QStringList m_messages;
    // One folder for the whole test object; each test writes its source files into it under its
    // own name.
    QTemporaryDir m_dir;
};

void tst_ftp::init()
{
    m_messages.clear();
    // QtTest runs init before every test function, so each one starts with an empty message list.
    FTPTimer::setMessageHandler([this](const QString &text) { m_messages << text; });
}

void tst_ftp::cleanup()
{
    // Clears the handler so that the lambda capturing this is not left installed after the test.
    FTPTimer::setMessageHandler(nullptr);
}

// --- the reply reader -----------------------------------------------------------------------

void tst_ftp::replyReader_data()
{
    // reads are fed to one reader in order; codes lists the expected reply codes; firstRest is the
    // expected rest of the first reply.
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("firstRest");

    QTest::newRow("one line") << QList<QByteArray>{"220 Ready\r\n"} << QStringList{"220"} << "Ready";
    // A multi-line reply keeps the text after the first code and each later line joined by CRLF,
    // up to the line whose code is followed by a space.
    QTest::newRow("multi-line greeting") << QList<QByteArray>{"220-Welcome\r\n220-to here\r\n220 Ready\r\n"}
                                         << QStringList{"220"} << "Welcome\r\n220-to here\r\n220 Ready";
    QTest::newRow("split over two reads")
        << QList<QByteArray>{"220-Wel", "come\r\n220 Ready\r\n"} << QStringList{"220"} << "Welcome\r\n220 Ready";
    QTest::newRow("split inside the line end")
        << QList<QByteArray>{"331 Password required\r", "\n"} << QStringList{"331"} << "Password required";
    QTest::newRow("two replies in one read") << QList<QByteArray>{"331 Password required\r\n230 Logged in\r\n"}
                                             << QStringList{"331", "230"} << "Password required";
    // A hyphen later in the line does not open a multi-line reply; only one right after the code
    // does.
    QTest::newRow("230 with a later hyphen")
        << QList<QByteArray>{"230 User logged in - welcome\r\n"} << QStringList{"230"} << "User logged in - welcome";
    QTest::newRow("230 ----") << QList<QByteArray>{"230 ----\r\n"} << QStringList{"230"} << "----";
    // "200-" opens, "200-" continues and "200 " closes, so the rest starts with an empty first
    // line: "\r\n200-\r\n200 ".
    QTest::newRow("200- 200- 200") << QList<QByteArray>{"200-\r\n200-\r\n200 \r\n"} << QStringList{"200"}
                                   << "\r\n200-\r\n200 ";
    // Lines with other codes, or with no code, inside a multi-line reply neither end it nor count
    // as replies; only "250 " does.
    QTest::newRow("250 with inner lines of digits")
        << QList<QByteArray>{"250-Directory changed\r\n123 inner\r\n200 PORT inner\r\n331 inner\r\n250 Done\r\n"}
        << QStringList{"250"} << "Directory changed\r\n123 inner\r\n200 PORT inner\r\n331 inner\r\n250 Done";
    // "250-b" has the code but a hyphen, so the reply goes on until "250 c", and the "550" after
    // it is a second reply.
    QTest::newRow("inner line with the code but a hyphen")
        << QList<QByteArray>{"250-a\r\n250-b\r\n", "250 c\r\n550 No\r\n"} << QStringList{"250", "550"}
        << "a\r\n250-b\r\n250 c";
    // A bare line feed counts as a line end.
    QTest::newRow("bare line feeds") << QList<QByteArray>{"220 ok\n331 pw\n"} << QStringList{"220", "331"} << "ok";
    // No reply is returned until its last line is complete.
    QTest::newRow("unfinished line") << QList<QByteArray>{"220 Rea"} << QStringList{} << "";
    QTest::newRow("unfinished multi-line") << QList<QByteArray>{"220-a\r\n220-b\r\n"} << QStringList{} << "";
    // A code with no text gives an empty rest.
    QTest::newRow("code alone") << QList<QByteArray>{"226\r\n"} << QStringList{"226"} << "";
    QTest::newRow("error text") << QList<QByteArray>{"500 'FOO': command not understood.\r\n"} << QStringList{"500"}
                                << "'FOO': command not understood.";
    // Empty lines before a reply are skipped.
    QTest::newRow("stray line ends") << QList<QByteArray>{"\r\n\r\n226 Done\r\n"} << QStringList{"226"} << "Done";
    QTest::newRow("one byte at a time") << QList<QByteArray>{"2", "2", "0", "-", "x", "\r", "\n",
                                                             "2", "2", "0", " ", "y", "\r", "\n"}
                                        << QStringList{"220"} << "x\r\n220 y";
}

void tst_ftp::replyReader()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, codes);
    QFETCH(QString, firstRest);
    FTPReplyReader reader;
    QList<FTPReply> replies;
    // Replies are gathered across all feeds, so split input is checked as one stream.
    for (const QByteArray &r : reads)
        replies += reader.feed(r);
    QStringList got;
    for (const FTPReply &reply : replies)
        got << reply.code;
    QCOMPARE(got, codes);
    // Only the first reply's rest is compared; the later ones are checked by code alone.
    if (!replies.isEmpty())
        QCOMPARE(replies.first().rest, firstRest);
}

void tst_ftp::replyReaderCapsLongText()
{
    FTPReplyReader reader;
    // An endless line: held only up to the cap, however much arrives.
    const QByteArray chunk(64 * 1024, 'x');
    // 32 chunks of 64 KB, 2 MB in all, with no line end.
    for (int i = 0; i < 32; ++i) {
        QVERIFY(reader.feed(i == 0 ? "220 " + chunk : chunk).isEmpty());
        // The held line stays within the cap after every feed, not only at the end.
        QVERIFY(reader.bufferedLine() <= FTPReplyReader::kMaxLine);
    }
    QList<FTPReply> replies = reader.feed("\r\n331 next\r\n");
    QCOMPARE(replies.size(), 2);
    QCOMPARE(replies[0].code, QStringLiteral("220"));
    // When the line end arrives, the overlong line becomes a reply cut to exactly kMaxLine. The
    // reader stays in step: the "331" after it is read as its own reply.
    QCOMPARE(replies[0].text.size(), FTPReplyReader::kMaxLine);
    QCOMPARE(replies[1].code, QStringLiteral("331"));

    // A multi-line reply that never ends: its inner lines are held only up to the cap.
    QVERIFY(reader.feed("220-start\r\n").isEmpty());
    const QByteArray inner = QByteArray(100, 'y') + "\r\n";
    // 5000 inner lines of 102 bytes each, about 510000 bytes, none of which ends the reply.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(reader.feed(inner).isEmpty());
    QVERIFY(reader.bufferedReply() <= FTPReplyReader::kMaxReply);
    replies = reader.feed("220 end\r\n");
    QCOMPARE(replies.size(), 1);
    // The closing line still ends the reply after the cap, and it is kept at the end of the text.
    QVERIFY(replies[0].text.endsWith(QLatin1String("220 end")));
}

// --- publishing protocol and settings ---------------------------------------------------------

void tst_ftp::protocolReplyLines_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("lines");
    // A lone carriage return ends a line, so the trailing "\r" leaves a last empty line.
    QTest::newRow("carriage returns") << QByteArray("QUERY\r\rv1\r") << QStringList{"QUERY", "", "v1", ""};
    // Without a trailing separator there is no trailing empty line.
    QTest::newRow("line feeds") << QByteArray("QUERY\n\nv1") << QStringList{"QUERY", "", "v1"};
    // CRLF counts as one line end, not two.
    QTest::newRow("both") << QByteArray("QUERY\r\n\r\nv1\r\n") << QStringList{"QUERY", "", "v1", ""};
    QTest::newRow("mixed") << QByteArray("UPDATE\r\nA\rB\nC") << QStringList{"UPDATE", "A", "B", "C"};
    // The body is read as UTF-8.
    QTest::newRow("utf-8") << QByteArray("QUERY\rR\xc3\xa9my") << QStringList{"QUERY", QStringLiteral("R\u00e9my")};
}

void tst_ftp::protocolReplyLines()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, lines);
    QCOMPARE(publish::replyLines(body), lines);
}

void tst_ftp::protocolReplyKind_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::newRow("QUERY") << QByteArray("QUERY\r\r") << int(publish::ReplyKind::Query);
    // The first line is matched without regard to case.
    QTest::newRow("query, lower case") << QByteArray("query\n") << int(publish::ReplyKind::Query);
    QTest::newRow("Update") << QByteArray("Update") << int(publish::ReplyKind::Update);
    QTest::newRow("error page") << QByteArray("<html><body>500</body></html>") << int(publish::ReplyKind::Other);
    // The whole first line must match, so "QUERYX" is not a query.
    QTest::newRow("QUERYX") << QByteArray("QUERYX\r") << int(publish::ReplyKind::Other);
    // An empty body is Other.
    QTest::newRow("empty") << QByteArray() << int(publish::ReplyKind::Other);
}

void tst_ftp::protocolReplyKind()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QCOMPARE(int(publish::replyKind(publish::replyLines(body))), kind);
}

void tst_ftp::protocolForms()
{
    // Text with characters that a form body must encode: ampersand, equals, quote, plus, percent,
    // dollar, a non-ASCII letter and a line end.
    const QString tricky = QStringLiteral("A & B = \"C\" + 50% $x\u00e9\r\nnext");
    const publish::FormFields update = publish::updateForm(tricky, "1.2", "d", "w", "None");
    const QByteArray body = publish::formBody(update);
    QVERIFY(!body.contains(' '));
    QVERIFY(!body.contains('\n'));
    // The count of '&' fixes how many field separators there are, so an '&' in the text left
    // unencoded would change it.
    QCOMPARE(body.count('&'), 5);
    // Parsing the body gives back exactly the fields that were encoded.
    QCOMPARE(publish::parseForm(body), update);
    // The query form has three fields in this order, with mode set to query.
    QCOMPARE(publish::formBody(publish::queryForm("Ann", "W")), QByteArray("owner=Ann&mode=query&world=W"));
}

void tst_ftp::portArgument_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("argument");
    // 5000 = 19 * 256 + 136, so the port is written as "19,136".
    QTest::newRow("10.0.1.5:5000") << "10.0.1.5" << 5000 << "10,0,1,5,19,136";
    // 1025 = 4 * 256 + 1.
    QTest::newRow("low port") << "127.0.0.1" << 1025 << "127,0,0,1,4,1";
    // 2048 = 8 * 256 + 0; a zero low byte is still written as "0".
    QTest::newRow("zero low byte") << "192.168.0.10" << 2048 << "192,168,0,10,8,0";
    // 11024 = 43 * 256 + 16, the top of the range that scriptedLogin checks for the data port.
    QTest::newRow("highest") << "127.0.0.1" << 11024 << "127,0,0,1,43,16";
}

void tst_ftp::portArgument()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, argument);
    QCOMPARE(FTPControl::portArgument(QHostAddress(address), port), argument);
}

void tst_ftp::protocolArchiveArguments()
{
    // The zip file and the folder each stay one argument with "./" in front, and pending database
    // files are left out by the "-x" pattern.
    QCOMPARE(publish::archiveArguments("Realm 1.2"),
             (QStringList{"-r", "./Realm 1.2.zip", "./Realm 1.2", "-x", "*/Database.wkdb.pending*"}));
    // A name that begins with "-x" and holds shell characters stays one argument; the "./" prefix
    // means it does not begin with '-'.
    QCOMPARE(publish::archiveArguments("-x $(rm) \"q\""),
             (QStringList{"-r", "./-x $(rm) \"q\".zip", "./-x $(rm) \"q\"", "-x", "*/Database.wkdb.pending*"}));
}

void tst_ftp::protocolProgress_data()
{
    QTest::addColumn<bool>("info");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    // 512 / 1024 is shown as 0K, and 102400 / 1024 as 100K.
    QTest::newRow("first event of 100 KB") << false << 512 << 102400 << "Uploading World... 0K of 100K sent";
    QTest::newRow("second event") << false << 1024 << 102400 << "Uploading World... 1K of 100K sent";
    // 1536 bytes is 1.5 KB and is shown as 1K; the figure is cut down, not rounded.
    QTest::newRow("third event") << false << 1536 << 102400 << "Uploading World... 1K of 100K sent";
    QTest::newRow("fourth event") << false << 2048 << 102400 << "Uploading World... 2K of 100K sent";
    // 1300 bytes is shown as 1K; info chooses the "Info File" wording instead of "World".
    QTest::newRow("info file") << true << 512 << 1300 << "Uploading Info File... 0K of 1K sent";
}

void tst_ftp::protocolProgress()
{
    QFETCH(bool, info);
    QFETCH(int, sent);
    QFETCH(int, length);
    QFETCH(QString, text);
    QCOMPARE(publish::progressText(info, sent, length), text);
}

void tst_ftp::settingsFile()
{
    QTemporaryDir dir;
    // The app folder decides where defaultFile points.
    platform::setAppFolder(dir.path());
    const QString file = dir.filePath("publish.ini");
    QCOMPARE(PublishSettings::defaultFile(), file);

    // A missing port is 21; an unquoted comma belongs to the value.
    QVERIFY(writeFile(file, "[http]\nurl=http://127.0.0.1:8080/tolvane/scripts/publishWorld.php\n"
                            "[ftp]\nhost=127.0.0.1\nuser=tolvane\npassword=ab,cd\n"));
    PublishSettings s = PublishSettings::load();
    QCOMPARE(s.url, QStringLiteral("http://127.0.0.1:8080/tolvane/scripts/publishWorld.php"));
    QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
    // There is no port key, so the default of 21 is used.
    QCOMPARE(s.port, quint16(21));
    QCOMPARE(s.user, QStringLiteral("tolvane"));
    QCOMPARE(s.password, QStringLiteral("ab,cd"));

    // A file written by the program is the owner's alone.
    const QString fresh = dir.filePath("fresh.ini");
    s.port = 2121;
    // The semicolon, hash and quote check that save and load keep the password whole.
    s.password = QStringLiteral("p;w#\"x");
    QVERIFY(s.save(fresh));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may be set.
    QCOMPARE(QFile::permissions(fresh) & others, QFile::Permissions());
    const PublishSettings back = PublishSettings::load(fresh);
    QCOMPARE(back.port, quint16(2121));
    QCOMPARE(back.password, s.password);
    QCOMPARE(back.url, s.url);
    // Resets the app folder, because this temporary folder is deleted when the test ends.
    platform::setAppFolder(QString());
}

// --- scripted server ---------------------------------------------------------------------------

bool tst_ftp::scriptedLoginReplying(ScriptedFtpServer &server, Client &client, const QByteArray &passReply)
{
    // Each reply is sent only after the command it answers has arrived, so the client sees a real
    // exchange: greeting, then USER, then PASS.
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, server.port());
    if (!server.waitForClient())
        return false;
    server.send("220 Ready\r\n");
    if (!server.waitForCommands(1))
        return false;
    server.send("331 Password required\r\n");
    if (!server.waitForCommands(2))
        return false;
    server.send(passReply);
    return true;
}

bool tst_ftp::scriptedLoginAs(ScriptedFtpServer &server, Client &client)
{
    // False if any step times out or LoginOK does not come.
    return scriptedLoginReplying(server, client, "230 Logged in\r\n") && client.waitFor("LoginOK");
}

void tst_ftp::scriptedLogin()
{
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, server.port());
    QVERIFY(server.waitForClient());
    // The data object listens on the same port that the control reports.
    QCOMPARE(client.data.port, quint16(client.control.dataPort));
    // The client picks its data port from 1025 to 11024.
    QVERIFY(client.control.dataPort >= 1025 && client.control.dataPort <= 11024);

    // A multi-line greeting that arrives in two reads is one reply: one USER.
    QSignalSpy reads(client.control.socket(), &QTcpSocket::readyRead);
    server.send("220-Welcome to the\r\n220-publishing serv");
    QVERIFY(reads.wait());
    server.send("er\r\n220 Ready\r\n");
    QVERIFY(server.waitForCommands(1));
    // Two replies in one read are both acted on: PASS, then LoginOK.
    server.send("331 Password required for tolvane\r\n230 ----\r\n");
    QVERIFY(client.waitFor("LoginOK"));
    QVERIFY(server.waitForCommands(2));
    QCOMPARE(server.commands(), (QStringList{"USER tolvane", "PASS dragons"}));
    QCOMPARE(client.events, QStringList{"LoginOK"});
    // The raw bytes show that each command was sent exactly once, each ended by CRLF.
    QCOMPARE(server.raw(), QByteArray("USER tolvane\r\nPASS dragons\r\n"));
}

void tst_ftp::scriptedLoginRefused_data()
{
    QTest::addColumn<QByteArray>("refusal");
    QTest::newRow("530") << QByteArray("530 Login incorrect.\r\n");
    QTest::newRow("430") << QByteArray("430 Invalid username or password\r\n");
    // A multi-line refusal counts once.
    QTest::newRow("530 multi-line") << QByteArray("530-Login incorrect.\r\n530 Bye\r\n");
}

void tst_ftp::scriptedLoginRefused()
{
    QFETCH(QByteArray, refusal);
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginReplying(server, client, refusal));
    QVERIFY(client.waitFor("LoginFailed"));
    // Nothing more is sent after a refusal.
    server.send("250 sync\r\n");
    QVERIFY(client.waitFor("DirectoryChanged"));
    QCOMPARE(client.events, (QStringList{"LoginFailed", "DirectoryChanged"}));
    // Only USER and PASS; nothing follows the refusal.
    QCOMPARE(server.commands().size(), 2);
}

void tst_ftp::scriptedRepliesAfterLogin()
{
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();

    client.control.ChangeDir("/Users/pellam/Sites/bryndale/tolvane/d20Worlds");
    // The third command, after USER and PASS.
    QVERIFY(server.waitForCommands(3));
    QCOMPARE(server.commands().last(), QStringLiteral("cwd /Users/pellam/Sites/bryndale/tolvane/d20Worlds"));
    // Inner lines that begin with digits belong to the reply: one DirectoryChanged, and the
    // "331" and "200 PORT" inside it send nothing.
    server.send("250-Directory changed\r\n331 inner\r\n200 PORT inner\r\n250 OK\r\n");
    QVERIFY(client.waitFor("DirectoryChanged"));

    // Codes the client does not know do nothing; every error code reports a failure with the
    // server's text.
    server.send("299 Whatever\r\n502 Not implemented\r\n421-Going\r\n421 away\r\n");
    server.send("500 'FOO': command not understood.\r\n");
    // A 500 gives an ErrorEvent with the text after the code, then a Failed with the full line.
    QVERIFY(client.waitFor("ErrorEvent 500 'FOO': command not understood."));

    client.control.FileExits("Realm.zip");
    QVERIFY(server.waitForCommands(4));
    QCOMPARE(server.commands().last(), QStringLiteral("RNFR Realm.zip"));
    server.send("350 Ready for RNTO.\r\n");
    // "350" after RNFR means the file exists; the next "550" gives FileDoesNotExist followed by a
    // Failed.
    QVERIFY(client.waitFor("FileExits"));
    server.send("550 No such file.\r\n");
    QVERIFY(client.waitFor("FileDoesNotExist"));

    // A name holding a line end is not sent at all.
    client.control.ChangeDir("x\r\nDELE y");
    // The client raises this 501 itself; the server's count of four commands and four CRLFs shows
    // that no part of the name was sent.
    QVERIFY(client.waitFor("ErrorEvent 501 A name holds a line end and was not sent."));
    server.send("250 sync\r\n");
    QVERIFY(client.waitFor("DirectoryChanged", 2));

    // Failed carries the reply's full text, code and inner line ends included; ErrorEvent carries
    // the code and the text after it.
    QCOMPARE(client.events,
             (QStringList{"DirectoryChanged", "Failed 502 502 Not implemented", "Failed 421 421-Going\r\n421 away",
                          "ErrorEvent 500 'FOO': command not understood.",
                          "Failed 500 500 'FOO': command not understood.", "FileExits", "FileDoesNotExist",
                          "Failed 550 550 No such file.", "ErrorEvent 501 A name holds a line end and was not sent.",
                          "DirectoryChanged"}));
    QCOMPARE(server.commands().size(), 4);
    QVERIFY(server.raw().endsWith("\r\n"));
    QCOMPARE(server.raw().count("\r\n"), 4);
}

void tst_ftp::scriptedStore_data()
{
    QTest::addColumn<QByteArray>("portReply");
    QTest::addColumn<QByteArray>("typeReply");
    QTest::newRow("plain") << QByteArray("200 PORT command successful.\r\n") << QByteArray("200 Type set to I.\r\n");
    QTest::newRow("multi-line 200") << QByteArray("200-PORT command\r\n200-\r\n200 \r\n")
                                    << QByteArray("200-Type set to I\r\n200 \r\n");
    // The PORT reply is sent in two pieces below; the row has no CRLF, so it is known to be split.
    QTest::newRow("split replies") << QByteArray("200 Port comm") << QByteArray("200 TYPE is now 8-bit binary\r\n");
}

void tst_ftp::scriptedStore()
{
    QFETCH(QByteArray, portReply);
    QFETCH(QByteArray, typeReply);
    const QString file = m_dir.filePath("Info 1300.txt");
    // 1300 bytes go out as blocks of 512, 512 and 276 (1300 - 1024).
    const QByteArray content = randomBytes(1300, 1);
    QVERIFY(writeFile(file, content));

    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    QList<int> blocks;
    // Records each block's size as it is sent.
    connect(&client.data, &FTPData::BlockSent, this, [&blocks](int n) { blocks << n; });

    client.control.SendFile(file, &client.timer);
    QVERIFY(server.waitForCommands(3));
    QHostAddress address;
    quint16 port = 0;
    // USER and PASS come first, so PORT is the third command.
    QVERIFY2(ScriptedFtpServer::parsePort(server.commands().at(2), &address, &port),
             qPrintable(server.commands().at(2)));
    // PORT names the loopback address and the port the data object listens on.
    QCOMPARE(address, QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(port, client.data.port);
    // A store puts the timer in Single mode.
    QCOMPARE(client.timer.mode(), int(FTPTimer::Single));

    if (!portReply.endsWith("\r\n")) {
        // The reply arrives in two reads; it is acted on once.
        QSignalSpy reads(client.control.socket(), &QTcpSocket::readyRead);
        server.send(portReply);
        QVERIFY(reads.wait());
        // The second piece completes the PORT reply; TYPE is sent only after it.
        server.send("and successful.\r\n");
    } else {
        server.send(portReply);
    }
    QVERIFY(server.waitForCommands(4));
    QCOMPARE(server.commands().at(3), QStringLiteral("TYPE I"));
    server.send(typeReply);
    QVERIFY(server.waitForCommands(5));
    QCOMPARE(server.commands().at(4), QStringLiteral("STOR Info 1300.txt"));
    server.send("150 Opening BINARY mode data connection.\r\n");

    // Somebody else connects first: dropped, and the socket keeps listening.
    QTcpSocket intruder;
    QVERIFY(intruder.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    intruder.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(QTest::qWaitFor([&] { return intruder.state() == QAbstractSocket::UnconnectedState; }, 10000));
    QVERIFY(intruder.readAll().isEmpty());
    QVERIFY(client.data.isListening());

    QTcpSocket data;
    QByteArray received;
    connect(&data, &QTcpSocket::readyRead, this, [&] { received += data.readAll(); });
    data.connectToHost(QHostAddress::LocalHost, port);
    // The client closes the data connection once the whole file has gone.
    QVERIFY(QTest::qWaitFor([&] { return data.state() == QAbstractSocket::UnconnectedState; }, 15000));
    received += data.readAll();
    QCOMPARE(received.size(), content.size());
    QVERIFY(received == content);
    QCOMPARE(blocks, (QList<int>{512, 512, 276}));
    QVERIFY(!client.timer.isActive()); // a finished transfer does not time out later
    // The data have gone, but the store is complete only when the server says it has the file.
    QCoreApplication::processEvents();
    // Three blocks give two Progress events, and no SendCompleted before the server's 226.
    QCOMPARE(client.events, (QStringList{"Progress", "Progress"}));
    server.send("226 Transfer complete.\r\n");
    QVERIFY(client.waitFor("SendCompleted"));
    server.send("250 sync\r\n");
    QVERIFY(client.waitFor("DirectoryChanged"));
    QCOMPARE(client.events, (QStringList{"Progress", "Progress", "SendCompleted", "DirectoryChanged"}));
    // Five commands and no QUIT: the session stays open after the store.
    QCOMPARE(server.commands().size(), 5);
    QCOMPARE(server.raw().count("\r\n"), 5);
    QVERIFY(server.raw().endsWith("\r\n"));
    QVERIFY(m_messages.isEmpty());
}

void tst_ftp::scriptedPortReplyWithoutPort()
{
    const QString file = m_dir.filePath("a.txt");
    QVERIFY(writeFile(file, "abc"));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.control.SendFile(file, &client.timer);
    QVERIFY(server.waitForCommands(3));
    // No data connection and no word PORT: no TYPE; the store waits.
    server.send("200 Command okay.\r\n");
    server.send("250 sync\r\n");
    QVERIFY(client.waitFor("DirectoryChanged"));
    QCOMPARE(server.commands().size(), 3);
    QVERIFY(server.commands().last().startsWith(QLatin1String("PORT ")));
}

void tst_ftp::scriptedServerConnectsOnPort()
{
    // The server connects the data channel as soon as it accepts PORT, answers with a notice that
    // does not name PORT, and takes data only after STOR.
    const QString file = m_dir.filePath("early.bin");
    const QByteArray content = randomBytes(3000, 2);
    QVERIFY(writeFile(file, content));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    QSignalSpy connected(&client.data, &FTPData::Connected);

    client.control.SendFile(file, &client.timer);
    QVERIFY(server.waitForCommands(3));
    QHostAddress address;
    quint16 port = 0;
    QVERIFY(ScriptedFtpServer::parsePort(server.commands().at(2), &address, &port));
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(data.waitForConnected(10000));
    // The reply does not name PORT, but the data connection is already open, so the client goes on
    // to TYPE.
    server.send("200 Active data connection established.\r\n");
    QVERIFY(server.waitForCommands(4));
    QCOMPARE(server.commands().at(3), QStringLiteral("TYPE I"));
    server.send("200 Type set to: Binary.\r\n");
    QVERIFY(server.waitForCommands(5));
    QCOMPARE(server.commands().at(4), QStringLiteral("STOR early.bin"));
    // Connected was raised once, for the early connection.
    QCOMPARE(connected.count(), 1);
    QCoreApplication::processEvents();
    // No data is written before the server accepts the store.
    QCOMPARE(data.bytesAvailable(), qint64(0)); // nothing before the server takes the store

    // 125 instead of 150 starts the transfer on the open connection.
    server.send("125 Data connection already open. Transfer starting.\r\n");
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += data.readAll();
            return data.state() == QAbstractSocket::UnconnectedState;
        },
        15000));
    received += data.readAll();
    QVERIFY(received == content);
    server.send("226 Transfer complete.\r\n");
    QVERIFY(client.waitFor("SendCompleted"));
    // 3000 bytes is five blocks of 512 (2560) plus 440, six blocks in all; the first gives no
    // Progress, so five.
    QCOMPARE(client.events.count("Progress"), 5); // 3000 bytes: 6 blocks, the first without Progress
}

void tst_ftp::scriptedUnreadableFile()
{
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    client.control.SendFile(m_dir.filePath("missing.txt"), &client.timer);
    QVERIFY(client.waitFor("NoFile"));
    server.send("250 sync\r\n");
    QVERIFY(client.waitFor("DirectoryChanged"));
    // Only USER and PASS arrive before the sync.
    QCOMPARE(server.commands().size(), 2); // no PORT, no STOR: nothing is left on the server
}

void tst_ftp::scriptedServerNeverConnects()
{
    const QString file = m_dir.filePath("b.txt");
    QVERIFY(writeFile(file, "abc"));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    // A short reply time-out brings the failure below quickly.
    client.control.replyTimeout = 500;
    client.events.clear();
    client.control.SendFile(file, &client.timer);
    QVERIFY(server.waitForCommands(3));
    server.send("200 PORT command successful.\r\n");
    QVERIFY(server.waitForCommands(4));
    server.send("200 Type set to I.\r\n");
    QVERIFY(server.waitForCommands(5));
    server.send("150 Opening data connection.\r\n");
    // The server never connects: a failure once the client has waited long enough, and the
    // transfer stopped.
    QVERIFY(client.waitFor("Failed 0 The server did not open the data connection."));
    QCOMPARE(client.events, QStringList{"Failed 0 The server did not open the data connection."});
    // The failure also stops the timer and the listening socket.
    QVERIFY(!client.timer.isActive());
    QVERIFY(!client.data.isListening());
    QVERIFY(m_messages.isEmpty());
}

void tst_ftp::scriptedServerDropsTransfer()
{
    const QString file = m_dir.filePath("big.bin");
    // 24 MB, so the transfer is still running when the server drops it after the first 4096 bytes.
    QVERIFY(writeFile(file, randomBytes(24 * 1024 * 1024, 3)));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    // With a 500 ms transfer period, the failure text below shows that the loss is reported by the
    // closed connection, not by a time-out.
    client.data.transferPeriod = 500;
    client.control.SendFile(file, &client.timer);
    QVERIFY(server.waitForCommands(3));
    QHostAddress address;
    quint16 port = 0;
    QVERIFY(ScriptedFtpServer::parsePort(server.commands().at(2), &address, &port));
    server.send("200 PORT command successful.\r\n");
    QVERIFY(server.waitForCommands(4));
    server.send("200 Type set to I.\r\n");
    QVERIFY(server.waitForCommands(5));
    server.send("150 Opening data connection.\r\n");
    // On the heap, so it can be deleted right after abort and the connection is gone at once.
    auto *data = new QTcpSocket;
    data->connectToHost(QHostAddress::LocalHost, port);
    // Waits until data are flowing, so the drop comes mid-file.
    QVERIFY(QTest::qWaitFor([&] { return data->bytesAvailable() >= 4096; }, 10000));
    // The server goes away in the middle of the file: a failure at once, not a time-out.
    data->abort();
    delete data;
    QVERIFY(client.waitFor("Failed 0 The data connection closed before the whole file was sent."));
    QVERIFY(!client.events.contains("SendCompleted"));
    QVERIFY(!client.data.isConnected());
    QVERIFY(!client.timer.isActive());
    QVERIFY(m_messages.isEmpty());
}

bool tst_ftp::scriptedSlowStore(ScriptedFtpServer &server, Client &client, const QString &file, SlowReceiver &receiver)
{
    client.control.SendFile(file, &client.timer);
    QHostAddress address;
    quint16 port = 0;
    // Fails if PORT never arrives or its argument cannot be parsed.
    if (!server.waitForCommands(3) || !ScriptedFtpServer::parsePort(server.commands().at(2), &address, &port))
        return false;
    server.send("200 PORT command successful.\r\n");
    if (!server.waitForCommands(4))
        return false;
    server.send("200 Type set to I.\r\n");
    if (!server.waitForCommands(5))
        return false;
    server.send("150 Opening data connection.\r\n");
    // The receiver connects only after 150, as a server in active mode does.
    return receiver.connectTo(port);
}

void tst_ftp::scriptedSlowServer()
{
    // The whole file takes the server some 2.5 seconds, five times both time-outs: a transfer
    // that goes on, however slowly, never times out.
    const QString file = m_dir.filePath("slow.zip");
    const QByteArray content = randomBytes(512 * 1024, 21);
    QVERIFY(writeFile(file, content));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    // 512 KB at about 200 KB a second takes some 2.5 seconds, five times these 500 ms limits.
    client.control.replyTimeout = 500;
    client.data.transferPeriod = 500;

    // The progress counts what the server has taken: at every event, the server holds at least
    // the bytes counted (512 for each event and the first block), but for what its system has
    // not yet handed it.
    SlowReceiver receiver;
    int progress = 0;
    qint64 ahead = 0;
    connect(&client.data, &FTPData::Progress, this, [&] {
        ++progress;
        // At the nth Progress, 512 * (n + 1) bytes have been counted, since the first block has no
        // event; less what the receiver has read, that is how far the count runs ahead. The
        // largest value is kept.
        ahead = qMax(ahead, 512 * qint64(progress + 1) - receiver.received.size());
    });
    // The wait for the server's reply starts only once the server has taken the whole file.
    qint64 heldAtEnd = -1;
    // DataSent records how much the receiver held when the client decided that all data had been
    // taken.
    connect(&client.data, &FTPData::DataSent, this, [&] { heldAtEnd = receiver.received.size(); });

    QVERIFY(scriptedSlowStore(server, client, file, receiver));
    QVERIFY(QTest::qWaitFor([&] { return receiver.finished(); }, 60000));
    QVERIFY(receiver.received == content);
    // The count never ran more than kUnreadSlack ahead of what the server had read.
    QVERIFY2(ahead <= kUnreadSlack, qPrintable(QString::number(ahead)));
    // DataSent came only when the server held all but at most kUnreadSlack of the file.
    QVERIFY2(heldAtEnd >= content.size() - kUnreadSlack, qPrintable(QString::number(heldAtEnd)));
    server.send("226 Transfer complete.\r\n");
    QVERIFY(client.waitFor("SendCompleted"));
    // 524288 / 512 = 1024 blocks, so 1023 Progress events.
    QCOMPARE(progress, 512 * 1024 / 512 - 1);
    QCOMPARE(client.events.filter("Failed"), QStringList());
    QVERIFY(m_messages.isEmpty()); // no time-out message either
    QVERIFY(!client.timer.isActive());
}

void tst_ftp::scriptedCancel()
{
    const QString file = m_dir.filePath("cancelled.zip");
    const QByteArray content = randomBytes(512 * 1024, 22);
    QVERIFY(writeFile(file, content));
    ScriptedFtpServer server;
    QVERIFY(server.listen());
    Client client;
    QVERIFY(scriptedLoginAs(server, client));
    client.events.clear();
    SlowReceiver receiver;
    QVERIFY(scriptedSlowStore(server, client, file, receiver));
    // Waits until 64 KB have arrived, well before the end.
    QVERIFY(QTest::qWaitFor([&] { return receiver.received.size() >= 64 * 1024; }, 30000));

    client.control.Cancel();
    // The data connection is cut off at once: nothing queued follows, and the server never
    // gets the whole file.
    QVERIFY(!client.data.isConnected());
    QVERIFY(QTest::qWaitFor([&] { return receiver.finished(); }, 15000));
    // The receiver got less than the file minus the slack, so the file really was cut off.
    QVERIFY2(receiver.received.size() < content.size() - kUnreadSlack,
             qPrintable(QString::number(receiver.received.size())));
    // The session ends with QUIT; nothing is reported, and nothing times out later.
    QVERIFY(server.waitForCommands(6));
    QCOMPARE(server.commands().last(), QStringLiteral("QUIT"));
    // After Cancel the control socket is gone.
    QVERIFY(!client.control.socket());
    QVERIFY(!client.timer.isActive());
    QCOMPARE(client.events.filter("Failed"), QStringList());
    QVERIFY(m_messages.isEmpty());
}

// --- a real FTP server -------------------------------------------------------------------------

void tst_ftp::realUpload_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("1,300 bytes") << 1300;
    // 5 MB plus 77 bytes, so the last block is short.
    QTest::newRow("multi-megabyte archive") << 5 * 1024 * 1024 + 77;
    // An empty file: (0 + 511) / 512 - 1 is -1, and qMax keeps the expected Progress count at 0.
    QTest::newRow("empty file") << 0;
}

void tst_ftp::realUpload()
{
    QFETCH(int, size);
    PyFtpServer ftp(kUser, kPassword);
    QVERIFY2(ftp.start(), qPrintable(ftp.error()));
    const QString dir = publish::archiveDirectory();
    QVERIFY(ftp.makeDirectory(dir));
    // A name with a non-ASCII letter, quotes, a dollar sign and an ampersand, so STOR must send it
    // unchanged.
    const QString file = m_dir.filePath(QStringLiteral("R\u00e9alm \"One\" $x & y.zip"));
    const QByteArray content = randomBytes(size, quint32(size));
    QVERIFY(writeFile(file, content));

    Client client;
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, ftp.port());
    QVERIFY(client.waitFor("LoginOK"));
    client.control.ChangeDir(dir);
    QVERIFY(client.waitFor("DirectoryChanged"));
    client.control.SendFile(file, &client.timer);
    QVERIFY(client.waitFor("SendCompleted", 1, 60000));
    // For example, 1300 bytes gives (1300 + 511) / 512 = 3 blocks, hence 2 Progress events.
    QCOMPARE(client.events.count("Progress"), qMax(0, (size + 511) / 512 - 1));
    const QString remote = ftp.local(dir + QStringLiteral("/R\u00e9alm \"One\" $x & y.zip"));
    // Polls for up to 15 seconds until the file in the server's home has the right size and bytes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(remote).size() == size && readFile(remote) == content, 15000);
    QVERIFY(m_messages.isEmpty());
}

void tst_ftp::realWrongPassword()
{
    PyFtpServer ftp(kUser, kPassword);
    QVERIFY2(ftp.start(), qPrintable(ftp.error()));
    Client client;
    client.control.Login("127.0.0.1", kUser, QStringLiteral("wrongpw"), &client.data, ftp.port());
    QVERIFY(client.waitFor("LoginFailed"));
    QCOMPARE(client.events, QStringList{"LoginFailed"});
}

void tst_ftp::realRetrieve()
{
    PyFtpServer ftp(kUser, kPassword);
    QVERIFY2(ftp.start(), qPrintable(ftp.error()));
    QVERIFY(ftp.makeDirectory("/pub"));
    const QByteArray content = randomBytes(700 * 1024 + 5, 9);
    QVERIFY(writeFile(ftp.local("/pub/World Info.txt"), content));
    QTemporaryDir local;
    const QString target = local.filePath("World Info.txt");
    // The target already holds other text; the size check below shows that the download replaced
    // it entirely.
    QVERIFY(writeFile(target, "old content that must go"));

    Client client;
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, ftp.port());
    QVERIFY(client.waitFor("LoginOK"));
    client.control.ChangeDir("/pub");
    QVERIFY(client.waitFor("DirectoryChanged"));
    client.control.GetFile(target, &client.timer);
    QVERIFY(client.waitFor("FileDownloaded", 1, 60000));
    QCOMPARE(readFile(target).size(), content.size());
    QVERIFY(readFile(target) == content);

    // A file the server does not have.
    client.control.GetFile(local.filePath("absent.txt"), &client.timer);
    // A missing remote file gives FileDoesNotExist, and no local file is created.
    QVERIFY(client.waitFor("FileDoesNotExist"));
    QVERIFY(!QFile::exists(local.filePath("absent.txt")));
}

void tst_ftp::realSecondLogin()
{
    // As publishing does: the archive, then a fresh login for the description file, at once.
    PyFtpServer ftp(kUser, kPassword);
    QVERIFY2(ftp.start(), qPrintable(ftp.error()));
    QVERIFY(ftp.makeDirectory("/one"));
    QVERIFY(ftp.makeDirectory("/two"));
    const QByteArray first = randomBytes(3 * 1024 * 1024, 4);
    const QByteArray second = randomBytes(1300, 5);
    QVERIFY(writeFile(m_dir.filePath("first.zip"), first));
    QVERIFY(writeFile(m_dir.filePath("second.txt"), second));

    Client client;
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, ftp.port());
    QVERIFY(client.waitFor("LoginOK"));
    client.control.ChangeDir("/one");
    QVERIFY(client.waitFor("DirectoryChanged"));
    client.control.SendFile(m_dir.filePath("first.zip"), &client.timer);
    QVERIFY(client.waitFor("SendCompleted", 1, 60000));
    // A second Login on the same client, right after the first store completes; the waits below
    // count to 2 because the events build up across both sessions.
    client.control.Login("127.0.0.1", kUser, kPassword, &client.data, ftp.port());
    QVERIFY(client.waitFor("LoginOK", 2));
    client.control.ChangeDir("/two");
    QVERIFY(client.waitFor("DirectoryChanged", 2));
    client.control.SendFile(m_dir.filePath("second.txt"), &client.timer);
    QVERIFY(client.waitFor("SendCompleted", 2, 60000));
    // Each file arrives whole in its own folder.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(ftp.local("/one/first.zip")) == first, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(ftp.local("/two/second.txt")) == second, 15000);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ftp)
#include "tst_ftp.moc"
