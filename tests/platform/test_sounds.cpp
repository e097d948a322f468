// The two short sounds on a desktop without a sound service: the desktop's event sounds cannot
// be played, and the toolkit's beep stands in, at once and without an error. Where a sound
// device takes them, the theme's sounds are played.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

namespace {

const char *outcomeName(platform::SoundOutcome outcome)
{
    switch (outcome) {
    case platform::SoundOutcome::Played:
        return "played";
    case platform::SoundOutcome::Beeped:
        return "beeped";
    case platform::SoundOutcome::Silenced:
        return "silenced";
    }
    return "?";
}

// The child: plays both sounds the way the program does, and says how each went.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (platform::Sound sound : {platform::Sound::Error, platform::Sound::Success})
        std::cout << outcomeName(platform::PlayDesktopSound(sound)) << std::endl;
    return 0;
}

} // namespace

class TestSounds : public QObject
{
    Q_OBJECT
private slots:
    void noSoundBackEnd();
    void soundDevice_data();
    void soundDevice();
};

void TestSounds::noSoundBackEnd()
{
    // The sound library has no back end of that name, as on a desktop where none is installed.
    QCOMPARE(platform::PlayDesktopSound(platform::Sound::Error, "no-such-sound-service"),
             platform::SoundOutcome::Beeped);
    QCOMPARE(platform::PlayDesktopSound(platform::Sound::Success, "no-such-sound-service"),
             platform::SoundOutcome::Beeped);
}

void TestSounds::soundDevice_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("outcome");
    // A device that is not there: every back end the library tries fails for real, whatever
    // this machine has.
    QTest::newRow("no sound device") << QByteArray("type hw card 97") << QByteArray("beeped\nbeeped\n");
    // A device that takes any sound: the theme's files are found, read and played.
    QTest::newRow("a device that plays") << QByteArray("type null") << QByteArray("played\nplayed\n");
}

void TestSounds::soundDevice()
{
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, outcome);
    // A child whose sound system has only the given device as its default.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile conf(dir.filePath("asound.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("pcm.!default { " + device + " }\nctl.!default { type hw card 97 }\n");
    conf.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ALSA_CONFIG_PATH", conf.fileName());
    env.remove("PULSE_SERVER");
    env.insert("PULSE_RUNTIME_PATH", dir.filePath("no-pulse"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--child"});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput(), outcome);
}

int main(int argc, char **argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestSounds test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sounds.moc"
