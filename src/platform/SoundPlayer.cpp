// The sound player: a module of its own, which the program loads when it first plays a sound
// (platform/Sounds.cpp), so that the multimedia libraries and the sound system's are not loaded
// at every start.

#include <QCoreApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

// Plays the WAV file; false when no sound effect can be made for it.
extern "C" Q_DECL_EXPORT bool wendrelPlaySound(const char *wavFile)
{
    static QHash<QString, QSoundEffect *> effects;
    const QString file = QString::fromUtf8(wavFile);
    QSoundEffect *&effect = effects[file];
    if (!effect) {
        if (!QCoreApplication::instance())
            return false;
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(file));
        effect->setVolume(0.6f);
    }
    effect->play();
    return true;
}
