#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <QtMath>

#ifdef WENDREL_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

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

#ifdef WENDREL_HAVE_MULTIMEDIA
QSoundEffect *effect(Sound sound)
{
    static QSoundEffect *effects[2] = {nullptr, nullptr};
    const int i = sound == Sound::Error ? 0 : 1;
    if (!effects[i]) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString file = QDir(dir).filePath(QString("wendrel-d20-%1.wav").arg(i == 0 ? "error" : "success"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(i == 0 ? makeTone({{196, 90}, {0, 40}, {165, 140}}) : makeTone({{660, 70}, {880, 110}}));
            f.close();
        }
        effects[i] = new QSoundEffect(qApp);
        effects[i]->setSource(QUrl::fromLocalFile(file));
        effects[i]->setVolume(0.6f);
    }
    return effects[i];
}
#endif

} // namespace

void PlaySound(Sound sound)
{
    if (DialogResponder *r = dialogResponder()) {
        r->sound(sound);
        return;
    }
#ifdef WENDREL_HAVE_MULTIMEDIA
    if (QSoundEffect *e = effect(sound)) {
        e->play();
        return;
    }
#endif
    QApplication::beep();
}

} // namespace platform
