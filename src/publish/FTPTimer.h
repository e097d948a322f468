#pragma once

// The transfer time-out timer. When it fires it tells the user "File transfer timed out." and
// does nothing else: nothing is closed or retried.
//
// The core library shows no message boxes, so the message goes to a handler that the user
// interface installs (setMessageHandler); without one it is only given to Action listeners.

#include <QTimer>

#include <functional>

class FTPTimer : public QTimer
{
    Q_OBJECT
public:
    enum Mode { Off = 0, Single = 1, Multiple = 2 };

    explicit FTPTimer(QObject *parent = nullptr);

    // Off stops the timer; Single and Multiple (re)start it with the current period.
    void setMode(int mode);
    int mode() const;
    // The period in milliseconds. A running timer starts counting again from now.
    void setPeriod(int milliseconds);
    int period() const { return interval(); }

    static QString message();
    using MessageHandler = std::function<void(const QString &)>;
    static void setMessageHandler(MessageHandler handler);

signals:
    // The timer fired (after the message has been shown).
    void Action();

private:
    void fire();
};
