// Ending the application with a termination request (SIGTERM, as when the session ends) while a
// modal dialog is open: the application code runs in a child process on a staged installation,
// opens one kind of dialog for real, and receives a real signal. It must end normally, having
// saved the world, with the dialog answered as if cancelled.

#include "AppFixture.h"

#include "app/App.h"
#include "app/Termination.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "ui/controls/ListBox.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <iostream>

namespace {

// The child: the application with the remembered world open, one pending edit, and the dialog
// of the given kind open.
int runChild(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    platform::setAppFolder(QString::fromLocal8Bit(argv[3]));
    platform::setPrefsFolder(QString::fromLocal8Bit(argv[4]));
    App app;
    QObject::connect(&app, &App::quitRequested, &qapp, &QCoreApplication::quit, Qt::QueuedConnection);
    watchTerminationSignals(&app);

    // Says "ready" once the dialog is up (at once when there is none).
    QTimer announce;
    announce.setInterval(10);
    QObject::connect(&announce, &QTimer::timeout, [&] {
        if (kind == QLatin1String("none") || QApplication::activeModalWidget()) {
            announce.stop();
            std::cout << "ready" << std::endl;
        }
    });
    QTimer::singleShot(0, &app, [&] {
        app.Open();
        winMain *w = app.mainWindow();
        if (!w) {
            std::cout << "no world" << std::endl;
            qapp.exit(3);
            return;
        }
        w->fldAlignment->setText(QStringLiteral("Pending"));
        w->addAlignment->click();
        announce.start();
        if (kind == QLatin1String("ability question")) {
            w->lstAbilities->setListIndex(0);
            w->butAbilDelete->click();
        } else if (kind == QLatin1String("duplicate alignment")) {
            w->fldAlignment->setText(QStringLiteral("Neutral"));
            w->addAlignment->click();
        } else if (kind == QLatin1String("world chooser")) {
            app.OpenWorld(true);
        } else if (kind == QLatin1String("new world")) {
            app.NewWorld();
        } else if (kind == QLatin1String("preferences")) {
            app.ShowPreferences();
        }
    });
    return qapp.exec();
}

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endsWithDialogOpen_data();
    void endsWithDialogOpen();
};

void TestTermination::endsWithDialogOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no dialog") << "none";
    QTest::newRow("ability question") << "ability question";
    QTest::newRow("duplicate-alignment message") << "duplicate alignment";
    QTest::newRow("world chooser") << "world chooser";
    QTest::newRow("New World window") << "new world";
    QTest::newRow("preferences") << "preferences";
}

void TestTermination::endsWithDialogOpen()
{
    QFETCH(QString, kind);
    apptest::Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--child", kind, inst.appFolder(), inst.prefsFolder()});
    QVERIFY(child.waitForStarted());
    while (!child.canReadLine())
        QVERIFY2(child.waitForReadyRead(60000), "the child never opened its dialog");
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    ::kill(pid_t(child.processId()), SIGTERM);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    // The world was saved on the way out, and the dialog's question was not answered Yes.
    QCOMPARE(inst.value(QStringLiteral("Alpha"), QStringLiteral("select count(*) from Alignments where Name='Pending'")),
             QStringLiteral("1"));
    QCOMPARE(inst.value(QStringLiteral("Alpha"), QStringLiteral("select count(*) from Abilities")), QStringLiteral("6"));
    QVERIFY(!QFileInfo::exists(platform::Database::journalFile(inst.database(QStringLiteral("Alpha")))));
    QCOMPARE(QDir(inst.worlds()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Alpha")});
}

int main(int argc, char **argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestTermination test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_termination.moc"
