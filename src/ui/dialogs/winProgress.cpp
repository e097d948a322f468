/*
 * Shows a caption and a bar from 0 to a maximum while a long task runs in the caller's own loop.
 * init shows the window at once. initDelayed holds it back until a setValue finds the delay has
 * passed. From then on, setValue forces a paint at most once every 50 ms, because the event loop
 * is not running to do it.
 */
#include "ui/dialogs/winProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

winProgress::winProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(ProgressBar1);
}

void winProgress::init(const QString &caption, int maximum)
{
    lblCaption->setText(caption);
    ProgressBar1->setMaximum(maximum);
    appear();
}

void winProgress::initDelayed(const QString &caption, int maximum, int delay)
{
    lblCaption->setText(caption);
    ProgressBar1->setMaximum(maximum);
    m_showAfter = delay;
    m_started.start();
}

void winProgress::appear()
{
    m_showAfter = -1;
    show();
    raise();
    repaint();
    // Lets the newly shown window paint without passing clicks or keys to other widgets in the
    // middle of the task.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_drawn.start();
}

void winProgress::setValue(int value)
{
    if (m_showAfter >= 0) {
        ProgressBar1->setValue(value);
        // With a delay of 500, calls at 100 and 300 ms only move the bar; the first call at or
        // after 500 ms shows the window.
        if (m_started.elapsed() >= m_showAfter)
            appear();
        return;
    }
    if (m_drawn.isValid() && m_drawn.elapsed() < 50) {
        // The bar would draw itself at every step that moves it by a pixel or a percent; it
        // waits instead, and is drawn again at the latest when the caller lets the event loop run.
        if (ProgressBar1->updatesEnabled()) {
            ProgressBar1->setUpdatesEnabled(false);
            // Drawing comes back on when the event loop next runs. Later calls in the same 50 ms
            // find updates already off, so only one such timer waits at a time.
            QTimer::singleShot(0, ProgressBar1, [bar = ProgressBar1] { bar->setUpdatesEnabled(true); });
        }
        ProgressBar1->setValue(value);
        return;
    }
    ProgressBar1->setUpdatesEnabled(true);
    ProgressBar1->setValue(value);
    ProgressBar1->repaint();
    m_drawn.start();
}
