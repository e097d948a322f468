#pragma once

// The New Table dialog: the new table's name and its size in rows and columns, each 1 to 20.
// Create stays disabled until both sizes are numbers from 1 to 20; a name the world cannot take
// is refused with a message and the dialog stays open.

#include <QDialog>

#include <functional>

class FilterField;
class QLabel;
class QLineEdit;
class QPushButton;

class winTableSize : public QDialog
{
    Q_OBJECT
public:
    explicit winTableSize(QWidget *parent = nullptr);

    // Shows the dialog modally; true when Create closed it.
    bool init();

    // The message for a name that cannot be used, or "" when the name is free. Set by the
    // window that opens the dialog.
    std::function<QString(const QString &)> nameProblem;

    // The choices, valid after Create.
    QString tableName() const;
    int tableRows() const;
    int tableColumns() const;

    bool result = false;

    QLabel *lblPrompt;
    QLineEdit *fldName;
    FilterField *fldRows;
    FilterField *fldColumns;
    QPushButton *butCreate;
    QPushButton *butCancel;

    // True when the text is a number from 1 to 20.
    static bool validSize(const QString &text);

private:
    void sizeChanged();
    void butCreate_Action();
};
