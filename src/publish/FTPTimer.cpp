/*
 * A QTimer whose time-out first passes a fixed message to one handler shared by every FTPTimer in
 * the process, then emits Action. setMode maps Off, Single and Multiple onto stop, single-shot
 * start and repeating start.
 */
#include "publish/FTPTimer.h"

namespace {
FTPTimer::MessageHandler &handler()
{
    static FTPTimer::MessageHandler h;
    return h;
}
} // namespace

FTPTimer::FTPTimer(QObject *parent)
    : QTimer(parent)
{
    connect(this, &QTimer::timeout, this, &FTPTimer::fire);
}

void FTPTimer::setMode(int mode)
{
    if (mode == Off) {
        stop();
        return;
    }
    setSingleShot(mode == Single);
    start();
}

int FTPTimer::mode() const
{
    // A single-shot timer that has already fired is no longer active, so it reports Off.
    if (!isActive())
        return Off;
    return isSingleShot() ? Single : Multiple;
}

void FTPTimer::setPeriod(int milliseconds)
{
    // QTimer::setInterval restarts an active timer, which is what a watchdog wants.
    setInterval(milliseconds);
}

QString FTPTimer::message()
{
    return QStringLiteral("File transfer timed out.");
}

void FTPTimer::setMessageHandler(MessageHandler h)
{
    handler() = std::move(h);
}

void FTPTimer::fire()
{
    if (handler())
        handler()(message());
    emit Action();
}
