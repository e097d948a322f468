#pragma once

// An edit field that restricts typing by its mode: "numeric" lets digits and the four operators
// through, "dice" also one D and checks the dice expression when the field loses the focus.
// Any other mode filters nothing. Text pasted or set by the program is not filtered.

#include <QLineEdit>

class FilterField : public QLineEdit
{
    Q_OBJECT
public:
    explicit FilterField(QWidget *parent = nullptr);

    QString fieldType;

    // Gives true when the key (a one-character text) is to be swallowed.
    bool KeyDown(const QString &key) const;

    // The message for a dice expression that fails the check, or "" when it passes.
    static QString DiceCheckMessage(const QString &text);
    // Runs the check on the field's text: shows the message and gives the focus back on a
    // failure. Gives true when the expression passes (or the field is not a dice field).
    bool CheckDice();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_checking = false;
    // Set when the field loses the focus, until the check runs (a store that checks the field
    // first, after a click on its button took the focus, leaves nothing to check).
    bool m_checkPending = false;
};
