#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStandardPaths>
#include <QtEndian>
#include <QtMath>

namespace platform {

namespace {

// A short mono 16-bit tone sequence as a WAV file in memory.
QByteArray makeTone(const QVector<QPair<double, int>> &notes)
{
    const int rate = 22050;
    QByteArray pcm;
    for (const auto &note : notes) {
        const int samples = rate * note.second / 1000;
        for (int i = 0; i < samples; ++i) {
            // fade in and out over 5 ms so the tone does not click
            const double edge = qMin(1.0, qMin(i, samples - i) / (rate * 0.005));
            const double v = note.first > 0 ? std::sin(2 * M_PI * note.first * i / rate) * 0.35 * edge : 0;
            const qint16 s = qint16(v * 32767);
            pcm.append(char(s & 0xff));
            pcm.append(char((s >> 8) & 0xff));
        }
    }
    QByteArray wav;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    u32(36 + pcm.size());
    wav.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(pcm.size());
    wav.append(pcm);
    return wav;
}

// The WAV file of a sound, written once into the temporary folder.
QString soundFile(Sound sound)
{
    static QString files[2];
    const int i = sound == Sound::Error ? 0 : 1;
    if (files[i].isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString file = QDir(dir).filePath(QString("wendrel-d20-%1.wav").arg(i == 0 ? "error" : "success"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(i == 0 ? makeTone({{196, 90}, {0, 40}, {165, 140}}) : makeTone({{660, 70}, {880, 110}}));
            f.close();
        }
        files[i] = file;
    }
    return files[i];
}

// The player of the sound module beside the program, loaded at the first sound; null when the
// module is not there (the system's beep stands in).
using Player = bool (*)(const char *);
Player player()
{
    static bool tried = false;
    static Player play = nullptr;
    if (!tried) {
        tried = true;
        QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wendrel-sounds")));
        if (module.load())
            play = reinterpret_cast<Player>(module.resolve("wendrelPlaySound"));
    }
    return play;
}

} // namespace

void PlaySound(Sound sound)
{
    if (DialogResponder *r = dialogResponder()) {
        r->sound(sound);
        return;
    }
    if (Player play = player()) {
        if (play(soundFile(sound).toUtf8().constData()))
            return;
    }
    QApplication::beep();
}

} // namespace platform
