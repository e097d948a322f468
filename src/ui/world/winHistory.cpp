#include "ui/world/winHistory.h"

#include "ui/world/WorldHistory.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoView>
#include <QVBoxLayout>

winHistory::winHistory(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winHistory"));
    setWindowTitle(title());
    lstHistory = new QUndoView(this);
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    lstHistory->setEmptyLabel(QStringLiteral("Opened"));
    // Every step moves the stack, which lays the list out anew: with rows of one height, that
    // does not ask for the size of each of the thousands of rows a long history has.
    lstHistory->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstHistory);
    resize(320, 420);
    // The view would move the stack by itself; its clicks and keys go through the history.
    lstHistory->viewport()->installEventFilter(this);
    lstHistory->installEventFilter(this);
}

void winHistory::showEvent(QShowEvent *event)
{
    WorldHistory *history = WorldHistory::current();
    lstHistory->setStack(history ? history->stack() : nullptr);
    QWidget::showEvent(event);
}

void winHistory::choose(int row)
{
    if (WorldHistory *history = WorldHistory::current())
        history->moveTo(row);
}

bool winHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstHistory->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex at = lstHistory->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (at.isValid())
            choose(at.row());
        return true;
    }
    if (watched == lstHistory && event->type() == QEvent::KeyPress) {
        WorldHistory *history = WorldHistory::current();
        const int at = history ? history->stack()->index() : 0;
        const int last = history ? history->stack()->count() : 0;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            choose(at - 1);
            return true;
        case Qt::Key_Down:
            choose(at + 1);
            return true;
        case Qt::Key_Home:
            choose(0);
            return true;
        case Qt::Key_End:
            choose(last);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
