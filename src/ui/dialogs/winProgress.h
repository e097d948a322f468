#pragma once

// A status window with a caption and a progress bar that counts up to a maximum. The caller
// sets the bar's value as it goes and closes the window when done.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class winProgress : public QDialog
{
    Q_OBJECT
public:
    explicit winProgress(QWidget *parent = nullptr);

    // Sets the caption and the bar's maximum, then shows the window.
    void init(const QString &caption, int maximum);
    // The same, but the window is shown only by a setValue once the task has taken delay
    // milliseconds: a quicker task would only flash it, at more cost than the task itself.
    void initDelayed(const QString &caption, int maximum, int delay);
    // Sets the bar's value and draws it at once, unless it was drawn less than a twentieth of
    // a second ago: the caller does not return to the event loop, and a drawing for every step of
    // a quick task would take longer than the task.
    void setValue(int value);

    QLabel *lblCaption;
    QProgressBar *ProgressBar1;

private:
    void appear();

    QElapsedTimer m_drawn;
    QElapsedTimer m_started;
    // The delay of initDelayed while the window waits to be shown; -1 once shown or not waiting.
    int m_showAfter = -1;
};
