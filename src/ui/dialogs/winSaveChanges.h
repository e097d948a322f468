#pragma once

// Asks about an unsaved record when the selection moves away from it: Save, Add, Don't Save
// or Cancel.

#include <QDialog>

class QLabel;
class QPushButton;

class winSaveChanges : public QDialog
{
    Q_OBJECT
public:
    enum Result { Cancel = 0, DontSave = 1, Save = 2, Add = 3 };

    explicit winSaveChanges(QWidget *parent = nullptr);

    // Shows the dialog modally for the record `name` of the given kind ("race", "class") and
    // gives the code of the button that closed it.
    static int init(const QString &kind, const QString &name, const QWidget *updateButton, const QWidget *addButton);

    int result = Cancel;
    QLabel *lblPrompt;
    QPushButton *butSave;
    QPushButton *butAdd;
    QPushButton *butDontSave;
    QPushButton *butCancel;
};
