/*
 * Builds a small modal help dialog that shows a fixed plain-text explanation of level formulas
 * above one Ok button. helpText supplies the text, the constructor places it in a word-wrapped
 * label, and Ok ends the dialog by accepting it.
 */
#include "tags/winFormulaHelp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString winFormulaHelp::helpText()
{
    // Each "\n" breaks a line, and a doubled "\n" leaves the blank line between paragraphs, which
    // the label keeps because its format is plain text.
    return QStringLiteral(
        "You can include formulas in the Damage, Duration, and Range fields.  These formulas can be based on "
        "the character's level.  That way, when the spell is printed on the character sheet, the precise damage "
        "and/or duration will be display.\n"
        "\n"
        "Enclose the formula in square ([]) brackets.  Use the word LEV to indicate the formula should use the "
        "current level of the character.\n"
        "\n"
        "Here are some examples:\n"
        "Acid Arrow - Duration: [(LEV/3)]+1 rounds\n"
        "             Range: [400+(LEV*40)] ft.\n"
        "\n"
        "Acid Splash - Range: [25+((LEV/2)*5)] ft.\n"
        "Fireball - Damage: [LEV*1]d6 (max 20d6)\n"
        "\n"
        "You will notice the (max 20d6) in the Fireball damage. If the formula would go beyond 20d6, then 20d6 "
        "would be displayed.");
}

winFormulaHelp::winFormulaHelp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winFormulaHelp"));
    setWindowTitle(QStringLiteral("Formula Help"));

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // Plain text keeps the brackets and symbols of the examples literal, so the label never treats
    // the text as rich text.
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    // Mouse selection lets the user copy an example formula into a spell field.
    StaticText1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StaticText1->setText(helpText());

    PushButton1 = new QPushButton(QStringLiteral("Ok"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    // Being the default button, Ok is triggered by Enter.
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PushButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StaticText1, 1);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}
