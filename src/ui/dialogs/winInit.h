#pragma once

// A status window with a caption and an indeterminate progress bar, shown while a window is
// being built. The caller closes it when done.

#include <QDialog>

class QLabel;
class QProgressBar;

class winInit : public QDialog
{
    Q_OBJECT
public:
    explicit winInit(QWidget *parent = nullptr);

    // Sets the caption, shows the window and draws it at once, so that it is visible while the
    // caller goes on working.
    void init(const QString &caption);

    QLabel *StaticText1;
    QProgressBar *ProgressBar1;
};
