#include "ui/controls/FilterField.h"

#include "platform/Dialogs.h"
#include "store/Globals.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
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
    m_checkPending = false;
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
        // Of the shortcuts, only the clipboard, undo and select-all ones reach the field; others
        // (Ctrl+Delete, Ctrl+Left ...) are keys like any other.
        static const QKeySequence::StandardKey allowed[] = {
            QKeySequence::Copy, QKeySequence::Cut,  QKeySequence::Paste,
            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll,
        };
        for (QKeySequence::StandardKey k : allowed) {
            if (event->matches(k)) {
                QLineEdit::keyPressEvent(event);
                return;
            }
        }
        if (KeyDown((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ? QString()
                                                                                                      : key)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FilterField::inputMethodEvent(QInputMethodEvent *event)
{
    // Text composed by an input method is typing too: in a numeric or dice field it goes through
    // the same key filter, one character at a time.
    if (fieldType == QLatin1String("numeric") || fieldType == QLatin1String("dice")) {
        const QString text = event->commitString();
        for (const QChar c : text) {
            if (KeyDown(QString(c)))
                continue;
            insert(QString(c));
        }
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void FilterField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the window (or opening a menu) is not leaving the field.
    if (m_checking || fieldType != QLatin1String("dice") || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason)
        return;
    // Check once the focus change has finished, so the message box does not fight it.
    m_checkPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_checkPending && !m_checking)
            CheckDice();
    });
}
