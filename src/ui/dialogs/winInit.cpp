/*
 * Builds a small title-only dialog with a label and a busy progress bar; init sets the caption and
 * makes the dialog appear at once.
 */
#include "ui/dialogs/winInit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

winInit::winInit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winInit"));
    setWindowTitle(QStringLiteral("Wendrel d20"));
    StaticText1 = new QLabel(QStringLiteral("Label:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StaticText1);
    layout->addWidget(ProgressBar1);
}

void winInit::init(const QString &caption)
{
    StaticText1->setText(caption);
    show();
    raise();
    repaint();
    // Let the window system map and draw the window; user input waits for the caller.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
