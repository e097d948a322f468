#pragma once

// The change-report window: lists what a rename changed in other tables, one line per
// replacement, with Close and Print. There is one instance; a second report replaces the text
// of the open window.

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class winUpdatesMade : public QWidget
{
    Q_OBJECT
public:
    explicit winUpdatesMade(QWidget *parent = nullptr);

    // Opens (or brings up) the window with the report; lines end in a carriage return.
    static winUpdatesMade *init(const QString &report);
    // Opens the window with one line per replacement; nothing when there are none.
    static void showLines(const QStringList &lines);

    // Prints the report after the print dialog: one block 540 points wide and at most 720
    // points high from the top-left corner of the page.
    void Print();

    QLabel *lblCaption;
    QPlainTextEdit *EditField1;
    QPushButton *PushButton1; // Close
    QPushButton *PushButton2; // Print
};
