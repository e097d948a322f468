// Ending the application with a termination request (SIGTERM, as when the session ends) while a
// modal dialog is open: the application code runs in a child process on a staged installation,
// opens one kind of dialog for real, and receives a real signal. It must end normally, having
// saved the world, with the dialog answered as if cancelled.
//
// Also the unsaved edits of a run killed outright (SIGKILL): the journal beside the world keeps
// every one of them, the main window's settings included, until the user answers the restore
// question; a signal or Escape at that question keeps them for the next opening.

#include "AppFixture.h"

#include "app/App.h"
#include "app/Termination.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "store/Globals.h"
#include "ui/controls/ListBox.h"
#include "ui/main/winMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <iostream>

namespace {

bool listHolds(const ListBox *list, const QString &name)
{
    for (int r = 0; r < list->ListCount(); ++r) {
        if (list->List(r) == name)
            return true;
    }
    return false;
}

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
        const bool noDialog = kind == QLatin1String("none") || kind == QLatin1String("settings");
        if (noDialog || QApplication::activeModalWidget()) {
            announce.stop();
            std::cout << "ready" << std::endl;
        }
    });
    if (kind.startsWith(QLatin1String("restore question"))) {
        // The world has unsaved edits of an earlier run: the restore question is the dialog.
        QTimer::singleShot(0, &app, [&] {
            announce.start();
            if (kind.endsWith(QLatin1String("Escape"))) {
                // The user presses Escape at the question.
                auto *escape = new QTimer(&app);
                escape->setInterval(10);
                QObject::connect(escape, &QTimer::timeout, [escape] {
                    if (QWidget *box = QApplication::activeModalWidget()) {
                        escape->stop();
                        QTest::keyClick(box, Qt::Key_Escape);
                    }
                });
                escape->start();
            }
            app.Open();
            std::cout << (app.mainWindow() ? "world open" : "no world")
                      << (app.noWorldWindow() && app.noWorldWindow()->isVisible() ? ", menu bar window" : "")
                      << std::endl;
            if (kind.endsWith(QLatin1String("Escape")))
                qapp.exit(0);
        });
        return qapp.exec();
    }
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
        } else if (kind == QLatin1String("settings")) {
            // Every kind of setting the main window keeps, changed and not saved.
            w->fldVersion->setText(QStringLiteral("9.9 unsaved"));
            w->fldAbilityBonusLevel->setText(QStringLiteral("7"));
            w->fldAbilityBonusValue->setText(QStringLiteral("3"));
            w->popAbilStart->setCurrentText(QStringLiteral("-3"));
            w->popAbilIncrease->setCurrentText(QStringLiteral("2"));
            w->popAbilEvery->setCurrentText(QStringLiteral("4"));
            w->spellStart[4]->setCurrentText(QStringLiteral("12"));
            w->spellInc[4]->setCurrentText(QStringLiteral("6"));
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
    void settingsSurviveKill();
    void restoreQuestionKeepsEdits_data();
    void restoreQuestionKeepsEdits();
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
    QCOMPARE(inst.value(QStringLiteral("Alpha"),
                        QStringLiteral("select count(*) from Alignments where Name='Pending'")),
             QStringLiteral("1"));
    QCOMPARE(inst.value(QStringLiteral("Alpha"), QStringLiteral("select count(*) from Abilities")),
             QStringLiteral("6"));
    QVERIFY(!QFileInfo::exists(platform::Database::journalFile(inst.database(QStringLiteral("Alpha")))));
    QCOMPARE(QDir(inst.worlds()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Alpha")});
}

void TestTermination::settingsSurviveKill()
{
    apptest::Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--child", "settings", inst.appFolder(), inst.prefsFolder()});
        QVERIFY(child.waitForStarted());
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(60000), "the child never opened the world");
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
    }
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("1.0"));

    // The next opening offers the edits, and restoring them brings back every setting.
    apptest::Dialogs dialogs;
    dialogs.answer(platform::kYes);
    App app;
    app.Open();
    QCOMPARE(dialogs.questions,
             QStringList{QStringLiteral("Restore the changes made to Alpha since it was last saved?")});
    winMain *w = app.mainWindow();
    QVERIFY(w);
    QCOMPARE(w->fldVersion->text(), QStringLiteral("9.9 unsaved"));
    QCOMPARE(w->fldAbilityBonusLevel->text(), QStringLiteral("7"));
    QCOMPARE(w->fldAbilityBonusValue->text(), QStringLiteral("3"));
    QCOMPARE(w->popAbilStart->currentText(), QStringLiteral("-3"));
    QCOMPARE(w->popAbilIncrease->currentText(), QStringLiteral("2"));
    QCOMPARE(w->popAbilEvery->currentText(), QStringLiteral("4"));
    QCOMPARE(w->spellStart[4]->currentText(), QStringLiteral("12"));
    QCOMPARE(w->spellInc[4]->currentText(), QStringLiteral("6"));
    QVERIFY(listHolds(w->lstAlignments, QStringLiteral("Pending")));
    QCOMPARE(w->SaveWorld(), platform::Database::CommitResult::Ok);
    app.Quit();
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("version")), QStringLiteral("9.9 unsaved"));
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("abilityBonusLevel")), QStringLiteral("7"));
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("abilityBonusValue")), QStringLiteral("3"));
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("abilityModifier")), QStringLiteral("-3,2,4"));
    QCOMPARE(inst.setting(QStringLiteral("Alpha"), QStringLiteral("bonusSpells")),
             QStringLiteral("--,--|1,4|2,4|3,4|12,6|5,4|6,4|7,4|8,4|9,4|"));
    QVERIFY(dialogs.unexpected.isEmpty());
}

void TestTermination::restoreQuestionKeepsEdits_data()
{
    QTest::addColumn<QString>("ending"); // the signal sent while the question shows, or Escape
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("SIGINT") << "SIGINT";
    QTest::newRow("SIGHUP") << "SIGHUP";
    QTest::newRow("Escape") << "Escape";
}

void TestTermination::restoreQuestionKeepsEdits()
{
    QFETCH(QString, ending);
    apptest::Installation inst;
    QVERIFY(inst.addWorld(QStringLiteral("Alpha")));
    inst.writePrefs(QStringLiteral("Alpha"));
    const QString file = inst.database(QStringLiteral("Alpha"));
    const QString journal = platform::Database::journalFile(file);
    {
        // A run that ended without saving.
        platform::Database db;
        QVERIFY(db.Connect(file));
        QVERIFY(db.SQLExecute(QStringLiteral("insert into Alignments (Name) values ('Recovered')")));
        QVERIFY(db.SQLExecute(QStringLiteral("update MiscData set value='5.5' where key='version'")));
    }
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(journal);
    const QByteArray worldBefore = bytes(file);
    QVERIFY(!before.isEmpty());

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString kind = ending == QLatin1String("Escape") ? QStringLiteral("restore question, Escape")
                                                           : QStringLiteral("restore question");
    child.start(QCoreApplication::applicationFilePath(), {"--child", kind, inst.appFolder(), inst.prefsFolder()});
    QVERIFY(child.waitForStarted());
    while (!child.canReadLine())
        QVERIFY2(child.waitForReadyRead(60000), "the child never asked the restore question");
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    if (ending == QLatin1String("SIGTERM"))
        ::kill(pid_t(child.processId()), SIGTERM);
    else if (ending == QLatin1String("SIGINT"))
        ::kill(pid_t(child.processId()), SIGINT);
    else if (ending == QLatin1String("SIGHUP"))
        ::kill(pid_t(child.processId()), SIGHUP);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The question was dismissed: no world was opened, and the menu bar stayed at hand.
    QCOMPARE(child.readAll().trimmed(), QByteArray("no world, menu bar window"));

    // Neither the journal nor the world changed.
    QCOMPARE(bytes(journal), before);
    QCOMPARE(bytes(file), worldBefore);

    // The next opening asks again, and the edits come back.
    apptest::Dialogs dialogs;
    dialogs.answer(platform::kYes);
    App app;
    app.Open();
    QCOMPARE(dialogs.questions,
             QStringList{QStringLiteral("Restore the changes made to Alpha since it was last saved?")});
    QVERIFY(app.mainWindow());
    QCOMPARE(app.mainWindow()->fldVersion->text(), QStringLiteral("5.5"));
    QVERIFY(listHolds(app.mainWindow()->lstAlignments, QStringLiteral("Recovered")));
    app.Quit();
    QCOMPARE(inst.value(QStringLiteral("Alpha"),
                        QStringLiteral("select count(*) from Alignments where Name='Recovered'")),
             QStringLiteral("1"));
    QVERIFY(!QFileInfo::exists(journal));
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
