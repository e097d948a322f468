#pragma once

// A status window with a caption and a progress bar that counts up to a maximum. The caller
// sets the bar's value as it goes and closes the window when done.

#include <QDialog>

class QLabel;
class QProgressBar;

class winProgress : public QDialog
{
    Q_OBJECT
public:
    explicit winProgress(QWidget *parent = nullptr);

    // Sets the caption and the bar's maximum, then shows the window.
    void init(const QString &caption, int maximum);
    // Sets the bar's value and draws it at once.
    void setValue(int value);

    QLabel *lblCaption;
    QProgressBar *ProgressBar1;
};
