#include "ui/controls/FilterField.h"

#include "platform/Dialogs.h"
#include "store/Globals.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
const QString kNumericKeys = QStringLiteral("0123456789-+/*");
const QString kDiceKeys = QStringLiteral("0123456789-+/*Dd");
} // namespace

FilterField::FilterField(QWidget *parent)
    : QLineEdit(parent)
{
}

bool FilterField::KeyDown(const QString &key) const
{
    if (key == QLatin1String("\r") || key == QLatin1String("\b") || key == QLatin1String("\t"))
        return false;
    if (fieldType == QLatin1String("numeric"))
        return key.size() != 1 || !kNumericKeys.contains(key);
    if (fieldType == QLatin1String("dice")) {
        if (key.size() != 1 || !kDiceKeys.contains(key))
            return true;
        if (key.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0)
            return text().isEmpty() || text().contains(QLatin1Char('d'), Qt::CaseInsensitive);
        return false;
    }
    return false;
}

QString FilterField::DiceCheckMessage(const QString &text)
{
    return Globals::DiceCheckMessage(text);
}

bool FilterField::CheckDice()
{
    if (fieldType != QLatin1String("dice"))
        return true;
    const QString message = DiceCheckMessage(text());
    if (message.isEmpty())
        return true;
    m_checking = true;
    platform::MsgBox(message);
    setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return false;
}

void FilterField::keyPressEvent(QKeyEvent *event)
{
    if (fieldType == QLatin1String("numeric") || fieldType == QLatin1String("dice")) {
        QString key;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = QStringLiteral("\r");
            break;
        case Qt::Key_Backspace:
            key = QStringLiteral("\b");
            break;
        case Qt::Key_Tab:
            key = QStringLiteral("\t");
            break;
        default:
            key = event->text();
        }
        // Shortcuts (Ctrl+C, Ctrl+V ...) are left to the field; they are not typing.
        if (!(event->modifiers() & Qt::ControlModifier) && KeyDown(key)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FilterField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the window (or opening a menu) is not leaving the field.
    if (m_checking || fieldType != QLatin1String("dice") || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason)
        return;
    // Check once the focus change has finished, so the message box does not fight it.
    QTimer::singleShot(0, this, [this] {
        if (!m_checking)
            CheckDice();
    });
}
