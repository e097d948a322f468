#pragma once

// A list box with type-to-select: typed keys build a search text (reset after a second without
// typing) and select the first row whose cell in column `col` starts with it. In a check-box
// list searched on another column, a blank typed first toggles the selected row's check box.

#include "ui/controls/ListBox.h"

#include <functional>

class ListboxKeypress : public ListBox
{
    Q_OBJECT
public:
    explicit ListboxKeypress(QWidget *parent = nullptr);

    qint32 lastTick = 0;
    QString keyString;
    qint32 col = 0;

    // The tick count, in 1/60 s. Tests replace the clock.
    static std::function<qint32()> &tickSource();
    static qint32 Ticks();

    // The key-down handler: gives true when the key is fully handled (the list does nothing
    // more with it).
    bool KeyDown(const QString &key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &) override {}
};
