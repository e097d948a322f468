#include "ui/controls/Separators.h"

#include "platform/Dialogs.h"

#include <QLineEdit>

#include <memory>

namespace Separators {

QString message(const QString &what, QChar character)
{
    return QStringLiteral("A ") + what + QStringLiteral(" may not contain the character ") + character
           + QLatin1Char('.');
}

void refuse(QLineEdit *field, const QString &what, std::function<QString()> characters)
{
    // The text before the edit being looked at. A line edit reports a user's edit (textEdited)
    // before the change itself (textChanged), so the last change seen is the text the edit
    // started from; every change counts, the program's too.
    auto accepted = std::make_shared<QString>(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, [field, accepted] { *accepted = field->text(); });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, what, characters, accepted] {
        const QString now = field->text();
        const QString refused = characters();
        for (const QChar c : refused) {
            if (now.count(c) <= accepted->count(c))
                continue;
            const int cursor = qMax(0, int(field->cursorPosition() - (now.size() - accepted->size())));
            field->setText(*accepted);
            field->setCursorPosition(cursor);
            // A message box opened while the field is still handling its input would take the
            // focus from under it; it is shown once the edit event is over, also when the field
            // was a list cell's editor that has closed by then.
            const QString text = message(what, c);
            QMetaObject::invokeMethod(field->window(), [text] { platform::MsgBox(text); }, Qt::QueuedConnection);
            return;
        }
    });
}

void refuse(QLineEdit *field, const QString &what, const QString &characters)
{
    refuse(field, what, [characters] { return characters; });
}

} // namespace Separators
