#pragma once

// Asks whether pending changes update the selected item or are added as a new one.

#include <QDialog>

class QPushButton;

class winUpdateAdd : public QDialog
{
    Q_OBJECT
public:
    enum Result { Cancel = 0, Add = 1, Update = 2 };

    explicit winUpdateAdd(QWidget *parent = nullptr);

    // Shows the dialog modally and gives the code of the button that closed it.
    static int init();

    int result = Cancel;
    QPushButton *butUpdate;
    QPushButton *butAdd;
    QPushButton *butCancel;
};
