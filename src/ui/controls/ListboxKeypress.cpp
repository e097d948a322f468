#include "ui/controls/ListboxKeypress.h"

#include <QElapsedTimer>
#include <QKeyEvent>

ListboxKeypress::ListboxKeypress(QWidget *parent)
    : ListBox(parent)
{
}

std::function<qint32()> &ListboxKeypress::tickSource()
{
    static std::function<qint32()> source = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return qint32(timer.elapsed() * 60 / 1000);
    };
    return source;
}

qint32 ListboxKeypress::Ticks()
{
    return tickSource()();
}

bool ListboxKeypress::KeyDown(const QString &key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return true;
    const qint32 now = Ticks();
    if (now - lastTick > 60)
        keyString.clear();
    if (keyString.isEmpty() && col != 0 && ListIndex() >= 0 && key == QLatin1String(" ")) {
        const int row = ListIndex();
        setCellCheck(row, 0, !CellCheck(row, 0));
        Q_EMIT CellAction(row, 0);
        return false;
    }
    keyString += key;
    for (int row = 0; row < rowCount(); ++row) {
        if (Cell(row, col).startsWith(keyString, Qt::CaseInsensitive)) {
            if (ListIndex() != row)
                setListIndex(row);
            break;
        }
    }
    lastTick = now;
    return false;
}

void ListboxKeypress::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // A key typed with the command key held is handled here: it neither searches nor moves the
    // selection. Tab and Backtab still go on to the window (focus, tab pages).
    if ((event->modifiers() & Qt::ControlModifier) && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab
        && KeyDown(text, event->modifiers())) {
        event->accept();
        return;
    }
    // Printable keys search; everything else (arrows, page keys) moves the selection as usual.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        if (KeyDown(text, event->modifiers()))
            return;
        event->accept();
        return;
    }
    ListBox::keyPressEvent(event);
}
