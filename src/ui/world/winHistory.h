#pragma once

// The history window (title "History"): the steps of the open world since it was opened, the
// first row the world as it was opened, the current step marked. Choosing a row moves the world
// there, step by step, through the history (the steps it refuses or the user cancels stop it).

#include <QWidget>

class QUndoView;
class WorldHistory;

class winHistory : public QWidget
{
    Q_OBJECT
public:
    explicit winHistory(QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("History"); }

    QUndoView *lstHistory;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the world to the row's state.
    void choose(int row);
};
