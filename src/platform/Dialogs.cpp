/*
 * Every dialog here follows the same order: an installed responder answers first, even while the
 * application is ending; otherwise the ending flag gives an answer without showing anything;
 * otherwise a Qt dialog is built on the active window and run modally. The responder pointer and
 * the ending flag are file-wide state, set through the setters below and read on every call.
 * MsgBox, ErrorBox, Choose, SelectFolder and ShowModal check the ending flag, and the message
 * texts go through elideLongWords before they are shown.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace platform {

namespace {
DialogResponder *g_responder = nullptr;
bool g_ending = false;
// A run of more than this many non-space characters counts as a long word.
constexpr int kLongWord = 60;

// When no window of the application is active, this gives null and the box opens as a top-level
// window.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}
} // namespace

void setDialogResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *dialogResponder()
{
    return g_responder;
}

void setEnding(bool ending)
{
    g_ending = ending;
}

bool isEnding()
{
    return g_ending;
}

QString elideLongWords(const QString &text)
{
    // Built once and kept; the pattern matches runs of 61 or more non-whitespace characters.
    static const QRegularExpression word(QStringLiteral("\\S{%1,}").arg(kLongWord + 1));
    QString out = text;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    // Matches are gathered last-first, so each replacement shortens text only after the later
    // matches' offsets have been used, and earlier offsets stay valid.
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches.prepend(it.next());
    // With 60 this keeps 29 characters at each end: a 100-character word becomes its first 29, an
    // ellipsis and its last 29, 59 characters in all.
    const int keep = kLongWord / 2 - 1;
    for (const QRegularExpressionMatch &m : std::as_const(matches)) {
        const QString w = m.captured();
        out.replace(m.capturedStart(), m.capturedLength(), w.left(keep) + QChar(0x2026) + w.right(keep));
    }
    return out;
}

QString worldDetail(const QString &world, const QString &reason)
{
    // When the reason is empty, only the world line is given.
    QString detail = QStringLiteral("World: ") + world;
    if (!reason.isEmpty())
        detail += QStringLiteral("\nReason: ") + reason;
    return detail;
}

void MsgBox(const QString &text)
{
    if (g_responder) {
        g_responder->message(text);
        return;
    }
    if (g_ending)
        return;
    // exec blocks until the box is closed.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), elideLongWords(text), QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

void ErrorBox(const QString &text, const QString &detail)
{
    if (g_responder) {
        g_responder->error(text, detail);
        return;
    }
    if (g_ending)
        return;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), elideLongWords(text), QMessageBox::Ok,
                    dialogParent());
    // The detail is shortened the same way and shown below the main text.
    box.setInformativeText(elideLongWords(detail));
    box.exec();
}

int MsgBox(const QString &text, int code)
{
    if (g_responder)
        return g_responder->question(text, code);
    if (g_ending)
        return kNo;
    // Only kYesNoCancel gets the stop icon and a Cancel button; any other code is asked as a plain
    // Yes/No question.
    const bool withCancel = code == kYesNoCancel;
    QMessageBox box(withCancel ? QMessageBox::Critical : QMessageBox::Question, QApplication::applicationDisplayName(),
                    elideLongWords(text),
                    withCancel ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                               : (QMessageBox::Yes | QMessageBox::No),
                    dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape answers Cancel when it is offered, else No.
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kYes;
    case QMessageBox::No:
        return kNo;
    default:
        // Any other result counts as Cancel when it is offered, else as No.
        return withCancel ? kCancel : kNo;
    }
}

int Choose(const QString &text, const QString &informative, const QStringList &buttons)
{
    if (g_responder)
        return g_responder->choice(text, informative, buttons);
    if (g_ending)
        return kCancel;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), elideLongWords(text),
                    QMessageBox::NoButton, dialogParent());
    // Unlike the main text, the informative line is not shortened.
    box.setInformativeText(informative);
    // QStringList::value gives an empty label when fewer names are passed; only the third button
    // has a default label.
    QAbstractButton *yes = box.addButton(buttons.value(0), QMessageBox::DestructiveRole);
    QAbstractButton *no = box.addButton(buttons.value(1), QMessageBox::DestructiveRole);
    QAbstractButton *cancel = box.addButton(buttons.value(2, QStringLiteral("Cancel")), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Enter or Escape never picks one of the
    // two destructive answers.
    box.setDefaultButton(qobject_cast<QPushButton *>(cancel));
    box.setEscapeButton(cancel);
    box.exec();
    // A box closed with no button clicked, or by the cancel button, gives kCancel.
    if (box.clickedButton() == yes)
        return kYes;
    if (box.clickedButton() == no)
        return kNo;
    return kCancel;
}

QString SelectFolder(const QString &title, const QString &prompt, const QString &action, const QString &start)
{
    if (g_responder)
        return g_responder->selectFolder(title, prompt, action, start);
    if (g_ending)
        return QString();
    // A world folder as the start opens its parent ("Worlds") with the world selected, so that
    // the list shows the worlds rather than the inside of one.
    const QFileInfo startInfo(start);
    // A start folder counts as a world when it directly holds a "Database.wkdb" file.
    const bool world = QFileInfo(QDir(start).filePath(QStringLiteral("Database.wkdb"))).isFile();
    // For example, a start of ".../Worlds/Foo" that is a world opens ".../Worlds" with "Foo"
    // selected; any other start opens as given.
    QFileDialog dialog(dialogParent(), title, world ? startInfo.absolutePath() : start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, action);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (world)
        dialog.selectFile(startInfo.fileName());
    // Cancelling, or accepting with nothing selected, gives an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString OpenFile(const QString &title, const QString &start, const QString &filter)
{
    if (g_responder)
        return g_responder->openFile(title, start, filter);
    // Qt's dialog gives an empty text when cancelled.
    return QFileDialog::getOpenFileName(dialogParent(), title, start, filter);
}

QString SaveFile(const QString &title, const QString &start, const QString &filter)
{
    if (g_responder)
        return g_responder->saveFile(title, start, filter);
    return QFileDialog::getSaveFileName(dialogParent(), title, start, filter);
}

bool PrinterSetup(QPrinter *printer)
{
    if (g_responder)
        return g_responder->printerSetup(printer);
    QPrintDialog dialog(printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

int ShowModal(QDialog *dialog)
{
    if (g_responder) {
        g_responder->modal(dialog);
        // The responder is expected to have closed the dialog, so its stored result is the answer.
        return dialog->result();
    }
    if (g_ending)
        return QDialog::Rejected;
    return dialog->exec();
}

} // namespace platform
