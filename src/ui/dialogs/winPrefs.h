#pragma once

// The preferences window: the single user preference "clearName" (clear the name field after
// a new item is added). Shown modally; "Ok" stores the choice in the preferences document.

#include "app/MenuTarget.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class winPrefs : public QDialog, public MenuTarget
{
    Q_OBJECT
public:
    explicit winPrefs(QWidget *parent = nullptr);

    // Ticks clearName from the preferences (a missing key counts as false).
    void load();

    QCheckBox *clearName;
    QPushButton *butOk;
    QPushButton *butCancel;

    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;
};
