#pragma once

// Explains the level formulas that may be written into the damage, duration and range fields
// of spells.

#include <QDialog>

class QLabel;
class QPushButton;

class winFormulaHelp : public QDialog
{
    Q_OBJECT
public:
    explicit winFormulaHelp(QWidget *parent = nullptr);

    // The explanation, paragraphs separated by a blank line.
    static QString helpText();

    QLabel *StaticText1;
    QPushButton *PushButton1;
};
