// Upload speed of the FTP client against curl, both in active mode to the same local pyftpdlib
// server, alternating, in one run. Prints the median times and their ratio.
//
// The client sends the file in 512-byte blocks and reads the next block only once the one it
// holds has left the socket, so it makes one send system call per 512 bytes: about 41,000 for
// 20 MB, where curl hands the system 16 KB or more per call (about 1,300 calls). What keeps the
// ratio low is that each block goes straight to the system: no pass of the event loop and no
// socket-notifier wake-up per block (going through QTcpSocket's buffer cost three system calls
// and an event-loop turn per block, and a ratio of 4 to 5). The rest of the gap is the cost of
// those small sends and of the server waking up for smaller pieces.

#include "PyFtpServer.h"

#include "publish/FTPControl.h"
#include "publish/FTPData.h"
#include "publish/FTPTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QString kUser = QStringLiteral("tolvane");
const QString kPassword = QStringLiteral("dragons");
constexpr qint64 kSize = 20 * 1024 * 1024;
constexpr int kRounds = 7;

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// One upload with the program's client, from Login to the server's 226; milliseconds, or -1.
double uploadOurs(const PyFtpServer &ftp, const QString &file)
{
    FTPControl control;
    FTPData data;
    FTPTimer timer;
    timer.setPeriod(600000);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&control, &FTPControl::LoginOK, [&] { control.ChangeDir(QStringLiteral("/bench")); });
    QObject::connect(&control, &FTPControl::DirectoryChanged, [&] { control.SendFile(file, &timer); });
    QObject::connect(&control, &FTPControl::ReplyReceived, [&](const QString &code, const QString &) {
        if (code == QLatin1String("226")) {
            ok = true;
            loop.quit();
        }
    });
    QObject::connect(&control, &FTPControl::LoginFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    control.Login(QStringLiteral("127.0.0.1"), kUser, kPassword, &data, ftp.port());
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return ok ? ms : -1;
}

// The same upload with curl in active mode; milliseconds, or -1.
double uploadCurl(const PyFtpServer &ftp, const QString &file)
{
    QProcess curl;
    const QString url = QStringLiteral("ftp://%1:%2@127.0.0.1:%3/bench/curl.bin").arg(kUser, kPassword).arg(ftp.port());
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--noproxy"), QStringLiteral("*"),
                QStringLiteral("-P"), QStringLiteral("127.0.0.1"), QStringLiteral("-T"), file, url});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PyFtpServer ftp(kUser, kPassword);
    if (!ftp.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(ftp.error()));
        return 1;
    }
    ftp.makeDirectory(QStringLiteral("/bench"));

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("world.zip"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (int i = 0; i < kSize / block.size(); ++i) {
            gen.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            f.write(block);
        }
    }

    QList<double> ours;
    QList<double> curl;
    for (int round = 0; round < kRounds; ++round) {
        const double a = uploadOurs(ftp, file);
        const double b = uploadCurl(ftp, file);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "an upload failed (client %.0f, curl %.0f)\n", a, b);
            return 1;
        }
        if (QFileInfo(ftp.local(QStringLiteral("/bench/world.zip"))).size() != kSize
            || QFileInfo(ftp.local(QStringLiteral("/bench/curl.bin"))).size() != kSize) {
            std::fprintf(stderr, "an upload arrived incomplete\n");
            return 1;
        }
        ours << a;
        curl << b;
        std::printf("round %d: client %.0f ms, curl %.0f ms\n", round + 1, a, b);
        QFile::remove(ftp.local(QStringLiteral("/bench/world.zip")));
        QFile::remove(ftp.local(QStringLiteral("/bench/curl.bin")));
    }
    const double a = median(ours);
    const double b = median(curl);
    std::printf("20 MB upload, active mode, median of %d: client %.0f ms, curl %.0f ms\n", kRounds, a, b);
    std::printf("ratio client/curl: %.2f (goal: at most 3)\n", a / b);
    std::printf("the client sends %lld blocks of 512 bytes, one send each, the next read only after the last has\n"
                "left the socket; curl writes 16 KB or more at a time (about %lld writes). The gap is the cost of\n"
                "the small sends and of the server waking up for smaller pieces.\n",
                kSize / 512, kSize / (16 * 1024));
    return 0;
}
