// Running from an installed prefix: the layout is recognised, the per-user folders are made at
// start with the sample worlds copied once and never over a folder that is there, the
// publishing settings are made private from the template, a home that cannot be written stops
// the start with a message and writes nothing, and new empty worlds come from the installed
// template.

#include "AppFixture.h"

#include "app/App.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/UserData.h"
#include "publish/PublishSettings.h"
#include "ui/dialogs/winNewWorld.h"
#include "ui/main/winMain.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using apptest::Dialogs;

namespace {

// Names the shared folder under prefix/share and the per-user data and config folders;
// layoutRecognised builds its expected shared path from it too.
const QString kAppId = QStringLiteral("com.bryndale.wendreld20");
// The installed settings template; firstStart expects the user's copy to hold exactly these bytes
// and reads its ftp host back, so a change here must keep that host.
const QByteArray kTemplateSettings =
    "[http]\nurl=http://publish.example.invalid/x.php\n[ftp]\nhost=ftp.example.invalid\n";

using testsupport::snapshot;

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes any missing parent folders first; true only when the open succeeds and every byte is
// written, and Truncate replaces an existing file rather than appending to it.
bool writeAll(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An installed prefix in a temporary folder: share/<app id> with two sample worlds (VeDoriz
// and Alpha), the docs and the settings template, and a home with empty per-user folders. The
// platform paths point at them in the installed layout.
class InstalledPrefix
{
public:
    // The && chain stops at the first failing step and leaves m_ok false, but the platform paths
    // are pointed here either way, so each test checks isValid before relying on the layout.
    InstalledPrefix()
    {
        QDir(root()).mkpath(QStringLiteral("prefix/bin"));
        QDir(root()).mkpath(QStringLiteral("home"));
        QDir(root()).mkpath(QStringLiteral("prefs"));
        // VeDoriz holds one race, which emptyWorldFromInstalledTemplate counts; Alpha gets a
        // different standard version and many rows so that its file is large enough to damage in
        // the middle.
        m_ok = addSample(QStringLiteral("VeDoriz"),
                         apptest::standardWorldSql() + QStringLiteral("INSERT INTO Races (Name) VALUES ('Elf');\n"))
               && addSample(QStringLiteral("Alpha"), apptest::standardWorldSql(QStringLiteral("3.1")) + manyRows())
               && writeAll(shared() + QStringLiteral("/publish.ini"), kTemplateSettings)
               && writeAll(shared() + QStringLiteral("/Wendrel d20 Docs/tags.html"), "<html></html>");
        platform::setInstalledFolders(shared(), userData(), userConfig());
        platform::setPrefsFolder(root() + QStringLiteral("/prefs"));
    }
    // Clears the installed and preferences folders so the next test does not run against this
    // removed temporary tree.
    ~InstalledPrefix()
    {
        platform::setInstalledFolders(QString(), QString(), QString());
        platform::setPrefsFolder(QString());
    }
    // Also false when the temporary folder could not be made, since every path below hangs off
    // root().
    bool isValid() const { return m_ok && m_dir.isValid(); }

    QString root() const { return m_dir.path(); }
    QString shared() const { return root() + QStringLiteral("/prefix/share/") + kAppId; }
    // Data and config sit under home/.local and home/.config, which noPlaceForWorlds relies on
    // when it blocks .local.
    QString userData() const { return root() + QStringLiteral("/home/.local/share/") + kAppId; }
    QString userConfig() const { return root() + QStringLiteral("/home/.config/") + kAppId; }
    QString worlds() const { return userData() + QStringLiteral("/Worlds"); }
    QString world(const QString &name) const { return worlds() + QLatin1Char('/') + name; }
    QString database(const QString &name) const { return world(name) + QStringLiteral("/Database.wkdb"); }
    QString sample(const QString &name) const
    {
        return shared() + QStringLiteral("/Worlds/") + name + QStringLiteral("/Database.wkdb");
    }
    QString settings() const { return userConfig() + QStringLiteral("/publish.ini"); }
    // The record of copied sample worlds, read back as one name per line in name order, e.g.
    // "Alpha\nVeDoriz\n".
    QString record() const { return userData() + QStringLiteral("/copied-sample-worlds"); }

    // Writes a property list naming currentWorld into the preferences folder; the tests that call
    // this expect App::Open to try that world first.
    void writePrefs(const QString &currentWorld) const
    {
        writeAll(root() + QStringLiteral("/prefs/com.bryndale.wendreld20.plist"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                 "\t<key>currentWorld</key>\n\t<string>"
                     + currentWorld.toUtf8() + "</string>\n</dict>\n</plist>\n");
    }
    QString value(const QString &file, const QString &sql) const { return testsupport::queryValue(file, sql); }

private:
    // Enough rows that the middle of the file holds records rather than the schema.
    static QString manyRows()
    {
        // 800 rows with names over 200 characters each make roughly 170 KB of names alone, so half
        // the file's size falls among records rather than the schema.
        QString rows;
        for (int i = 0; i < 800; ++i)
            rows += QStringLiteral("INSERT INTO Alignments (Name) VALUES ('Aligned %1 %2');\n")
                        .arg(i)
                        .arg(QString(200, 'x'));
        return rows;
    }

    // Creates the sample's folder, then runs the shared schema followed by the given rows into its
    // database file.
    bool addSample(const QString &name, const QString &sql)
    {
        QDir().mkpath(QFileInfo(sample(name)).path());
        return testsupport::runSql(sample(name), testsupport::schemaSql() + QLatin1Char('\n') + sql);
    }

    // Deleted with its contents when the prefix goes out of scope.
    QTemporaryDir m_dir;
    // True only when both samples, the settings template and the docs file were all written.
    bool m_ok = false;
};

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutRecognised_data();
    void layoutRecognised();
    void firstStart();
    void laterStartKeepsEverything();
    void existingFoldersNeverCopiedOver_data();
    void existingFoldersNeverCopiedOver();
    void noPlaceForWorlds_data();
    void noPlaceForWorlds();
    void emptyWorldFromInstalledTemplate();
};

// Every test runs with the same current user, set before any App is made.
void TestInstalled::init()
{
    App::setCurrentUser(QStringLiteral("Tester"));
}

// Closes windows a test left open so they do not answer or show in the next test.
void TestInstalled::cleanup()
{
    apptest::closeVisibleWindows();
}

// Only a folder named bin whose sibling share holds a folder named by the app id counts as
// installed: the rows leave out that folder, put a file in its place, use a staged folder, or use
// games instead of bin.
void TestInstalled::layoutRecognised_data()
{
    QTest::addColumn<QString>("exeFolder");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("installed");
    const QString share = QStringLiteral("usr/share/") + kAppId;
    QTest::newRow("prefix with the shared folder")
        << "usr/bin" << QStringList{"usr/bin", share} << QStringList() << true;
    QTest::newRow("prefix without it") << "usr/bin" << QStringList{"usr/bin", "usr/share/other"} << QStringList()
                                       << false;
    QTest::newRow("a file in its place") << "usr/bin" << QStringList{"usr/bin", "usr/share"} << QStringList{share}
                                         << false;
    QTest::newRow("staged folder") << "Tolvane d20" << QStringList{"Tolvane d20/Worlds", "share/" + kAppId}
                                   << QStringList() << false;
    QTest::newRow("other folder than bin") << "usr/games" << QStringList{"usr/games", share} << QStringList() << false;
}

void TestInstalled::layoutRecognised()
{
    QFETCH(QString, exeFolder);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    for (const QString &folder : folders)
        QVERIFY(QDir(dir.path()).mkpath(folder));
    for (const QString &file : files)
        QVERIFY(writeAll(dir.filePath(file), "not a folder"));
    // layoutOf reports the shared path through this pointer; it is compared only in the installed
    // rows.
    QString shared;
    const platform::Layout layout = platform::layoutOf(dir.filePath(exeFolder), &shared);
    QCOMPARE(layout == platform::Layout::Installed, installed);
    if (installed)
        QCOMPARE(shared, dir.filePath(QStringLiteral("usr/share/") + kAppId));
}

void TestInstalled::firstStart()
{
    InstalledPrefix prefix;
    QVERIFY(prefix.isValid());
    // Taken before App exists, so the last comparison proves that neither the start nor closing
    // the world wrote into the installed tree.
    const auto sharedBefore = snapshot(prefix.shared());
    Dialogs dialogs;
    // No preferences are written, so the chooser is expected to come up; it is scripted to answer
    // with the user's copy of Alpha, and dialogs.starts shows where it began.
    dialogs.folder(prefix.world(QStringLiteral("Alpha")));
    App app;
    app.Open();

    // Both sample worlds are in the user's folder, whole, and nothing else is there.
    QCOMPARE(QDir(prefix.worlds()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Alpha", "VeDoriz"}));
    QCOMPARE(readAll(prefix.database(QStringLiteral("VeDoriz"))), readAll(prefix.sample(QStringLiteral("VeDoriz"))));
    QCOMPARE(readAll(prefix.record()), QByteArray("Alpha\nVeDoriz\n"));
    // The settings come from the template, readable by their owner only, in a private folder.
    QCOMPARE(readAll(prefix.settings()), kTemplateSettings);
    // The masked permissions must equal exactly the owner bits listed, so no other bit the mask
    // keeps may be set on the file or the folder.
    const QFileDevice::Permissions others(0x7077);
    QCOMPARE(QFileInfo(prefix.settings()).permissions() & others,
             QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(QFile::permissions(prefix.userConfig()) & others,
             QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(PublishSettings::defaultFile(), prefix.settings());
    QCOMPARE(PublishSettings::load().host, QStringLiteral("ftp.example.invalid"));

    // The chooser starts in the user's worlds, and the chosen world is edited there.
    QCOMPARE(dialogs.starts, QStringList{prefix.worlds()});
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(app.mainWindow());
    // The edit is written on CloseWorld; reading it back from the user's Alpha shows the world
    // edited was the copy, not the sample.
    app.mainWindow()->fldVersion->setText(QStringLiteral("mine now"));
    QVERIFY(app.CloseWorld());
    QCOMPARE(prefix.value(prefix.database(QStringLiteral("Alpha")), "select value from MiscData where key='version'"),
             QStringLiteral("mine now"));
    // What is installed is never written.
    QCOMPARE(snapshot(prefix.shared()), sharedBefore);
}

void TestInstalled::laterStartKeepsEverything()
{
    InstalledPrefix prefix;
    QVERIFY(prefix.isValid());
    // The first preparation does the copying; later calls see its results.
    QVERIFY(platform::PrepareUserData().problems.isEmpty());
    // The user deletes a sample world, edits the other, and fills in the real account.
    QVERIFY(QDir(prefix.world(QStringLiteral("Alpha"))).removeRecursively());
    QVERIFY(testsupport::runSql(prefix.database(QStringLiteral("VeDoriz")),
                                "update MiscData set value='edited' where key='version'"));
    QVERIFY(writeAll(prefix.settings(), "[ftp]\nhost=ftp.real.example\n"));
    // Taken after the user's changes, so the second preparation must leave the whole home
    // unchanged, not even restoring the deleted Alpha.
    const auto before = snapshot(prefix.root() + QStringLiteral("/home"));

    const platform::UserDataSetup again = platform::PrepareUserData();
    QVERIFY(again.usable);
    QCOMPARE(again.problems, QStringList());
    QCOMPARE(again.copied, QStringList());
    QCOMPARE(snapshot(prefix.root() + QStringLiteral("/home")), before);

    // A sample world added by a later version is copied once, beside the others.
    QVERIFY(QDir().mkpath(QFileInfo(prefix.sample(QStringLiteral("Beta"))).path()));
    QVERIFY(testsupport::runSql(prefix.sample(QStringLiteral("Beta")), testsupport::schemaSql()));
    // Only Beta is copied: Alpha, though deleted, is already named in the record, and VeDoriz
    // exists.
    QCOMPARE(platform::PrepareUserData().copied, QStringList{"Beta"});
    QCOMPARE(QDir(prefix.worlds()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Beta", "VeDoriz"}));
}

// copied says whether Alpha holds the whole sample after the start; only the interrupted copy,
// which lies in the temporary copy folder while Alpha itself is absent, is expected to be
// replaced.
void TestInstalled::existingFoldersNeverCopiedOver_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("messages");
    const QString damaged = QStringLiteral(
        "The world Alpha is damaged and cannot be opened. Nothing has been written into it.");
    QTest::newRow("partly copied world") << "partly copied" << false << QStringList{damaged};
    QTest::newRow("damaged world") << "damaged" << false << QStringList{damaged};
    QTest::newRow("a file of that name") << "file" << false << QStringList();
    QTest::newRow("copy interrupted at the last start") << "interrupted" << true << QStringList();
}

void TestInstalled::existingFoldersNeverCopiedOver()
{
    QFETCH(QString, state);
    QFETCH(bool, copied);
    QFETCH(QStringList, messages);
    InstalledPrefix prefix;
    QVERIFY(prefix.isValid());
    const QByteArray sample = readAll(prefix.sample(QStringLiteral("Alpha")));
    const QString alpha = prefix.world(QStringLiteral("Alpha"));
    if (state == QLatin1String("partly copied")) {
        // Half the sample's bytes, as if a copy stopped midway, written straight into Alpha.
        QVERIFY(writeAll(prefix.database(QStringLiteral("Alpha")), sample.left(sample.size() / 2)));
    } else if (state == QLatin1String("damaged")) {
        // A page of records overwritten in the middle of the file: it opens, and the quick check
        // refuses it.
        QByteArray bytes = sample;
        // Picks the middle 4096-byte page: for a 409,600-byte file, page is 50, and 2000 bytes
        // from offset 204,808 become 0xff, past the page's first 8 bytes.
        const int page = int(bytes.size() / 4096 / 2);
        bytes.replace(page * 4096 + 8, 2000, QByteArray(2000, '\xff'));
        QVERIFY(writeAll(prefix.database(QStringLiteral("Alpha")), bytes));
    } else if (state == QLatin1String("file")) {
        // A file named Alpha where the folder would go; the tests expect no message for it.
        QVERIFY(writeAll(alpha, "notes"));
    } else {
        // Leaves 1000 bytes in the temporary copy folder as if the last start stopped mid-copy;
        // the start must finish Alpha and leave no temporary folder behind.
        QVERIFY(writeAll(platform::sampleCopyFolder(prefix.worlds(), QStringLiteral("Alpha")) + "/Database.wkdb",
                         sample.left(1000)));
    }
    const auto before = snapshot(alpha);
    // Preferences name Alpha so the start tries to open the prepared state.
    prefix.writePrefs(QStringLiteral("Alpha"));

    Dialogs dialogs;
    // A world that cannot be opened brings up the chooser; it is cancelled.
    dialogs.folder(QString());
    App app;
    app.Open();

    QCOMPARE(dialogs.messages, messages);
    if (copied) {
        QCOMPARE(readAll(prefix.database(QStringLiteral("Alpha"))), sample);
        QVERIFY(app.mainWindow());
    } else {
        QCOMPARE(snapshot(alpha), before);
        QVERIFY(!app.mainWindow());
    }
    // No temporary copy is left, and the other sample world was copied as usual.
    QCOMPARE(QDir(prefix.worlds()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Alpha", "VeDoriz"}));
    // Alpha is named in the record even when its folder was left alone, which is what keeps it
    // from being copied later.
    QCOMPARE(readAll(prefix.record()), QByteArray("Alpha\nVeDoriz\n"));
    QVERIFY(app.CloseWorld());

    // Deleted by the user afterwards, it is not copied again at the next start.
    QVERIFY(QFileInfo(alpha).isDir() ? QDir(alpha).removeRecursively() : QFile::remove(alpha));
    // With Alpha in the record, this start must not bring it back.
    QVERIFY(platform::PrepareUserData().problems.isEmpty());
    QVERIFY(!QFileInfo::exists(alpha));
}

void TestInstalled::noPlaceForWorlds_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("read-only home") << "read-only";
    QTest::newRow("a file where the data folder goes") << "file";
}

void TestInstalled::noPlaceForWorlds()
{
    QFETCH(QString, state);
    InstalledPrefix prefix;
    QVERIFY(prefix.isValid());
    const QString home = prefix.root() + QStringLiteral("/home");
    if (state == QLatin1String("read-only")) {
        // Permissions do not stop the superuser, so the read-only row cannot fail the start there.
        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders; the next row fails for the superuser too");
        // Without owner write permission on home, the .local folder cannot be made.
        QVERIFY(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // A plain file named .local blocks making home/.local/share.
        QVERIFY(writeAll(home + QStringLiteral("/.local"), "a file, not a folder"));
    }
    // Gives home its write permission back even when a check fails, so the temporary folder can be
    // deleted; in the file row it changes nothing.
    auto restore = qScopeGuard(
        [&] { QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    // Snapshot of the whole tree, so the final comparison also covers preferences and settings.
    const auto before = snapshot(prefix.root());

    Dialogs dialogs;
    App app;
    // The start is expected to ask to quit exactly once rather than open any window.
    QSignalSpy quit(&app, &App::quitRequested);
    app.Open();

    // One clear message, the reason beside it, and the program ends.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().startsWith(
                 QStringLiteral("Wendrel d20 could not create the folder for your worlds, ") + prefix.worlds()),
             qPrintable(dialogs.messages.first()));
    // In both rows the detail names the blocked .local path.
    QVERIFY(dialogs.details.first().contains(QStringLiteral("/.local")));
    QCOMPARE(quit.count(), 1);
    QVERIFY(!app.mainWindow());
    QVERIFY(!app.noWorldWindow());
    // No chooser is offered, since there is nowhere to keep a chosen world.
    QVERIFY(dialogs.folderPrompts.isEmpty());
    // Nothing was written anywhere: no settings, no preferences, no world elsewhere.
    QCOMPARE(snapshot(prefix.root()), before);
}

void TestInstalled::emptyWorldFromInstalledTemplate()
{
    InstalledPrefix prefix;
    QVERIFY(prefix.isValid());
    // Preferences name Alpha so the start opens it without the chooser.
    prefix.writePrefs(QStringLiteral("Alpha"));
    Dialogs dialogs;
    App app;
    app.Open();
    QVERIFY(app.mainWindow());
    // The user's own copy of the template is gone; the installed one is used.
    QVERIFY(QDir(prefix.world(QStringLiteral("VeDoriz"))).removeRecursively());

    // The scripted dialog expects None and Alpha only, since VeDoriz was removed; it names the
    // world, keeps the first entry and confirms.
    dialogs.modal([](QDialog *d) {
        auto *dialog = qobject_cast<winNewWorld *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->popWorlds->count(), 2); // None, Alpha
        dialog->EditField1->setText(QStringLiteral("Blank Slate"));
        dialog->popWorlds->setCurrentIndex(0);
        dialog->PushButton1->click();
    });
    app.NewWorld();
    QCOMPARE(dialogs.messages,
             QStringList{"Your world of Blank Slate has been successfully created.  It will now be loaded."});
    const QString blank = prefix.database(QStringLiteral("Blank Slate"));
    // No races shows the new world is empty; the installed VeDoriz still holds its one race, so it
    // was read, not changed.
    QCOMPARE(prefix.value(blank, "select count(*) from Races"), QStringLiteral("0"));
    QCOMPARE(prefix.value(prefix.sample(QStringLiteral("VeDoriz")), "select count(*) from Races"), QStringLiteral("1"));
    // The new world is the one loaded into the main window.
    QCOMPARE(platform::windowTitle(app.mainWindow()), QStringLiteral("Blank Slate"));
}

QTEST_MAIN(TestInstalled)
#include "test_installed.moc"
