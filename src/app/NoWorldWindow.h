#pragma once

// The small window shown while no world is open (after the user closed the main window, or
// when a choice of world came to nothing): it carries the menu bar, so that File > Open World
// and File > New World stay at hand. Closing it quits the application.

#include <QMainWindow>

class NoWorldWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit NoWorldWindow(QWidget *parent = nullptr);

Q_SIGNALS:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
};
