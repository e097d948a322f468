#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {
DialogResponder *g_responder = nullptr;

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

void MsgBox(const QString &text)
{
    if (g_responder) {
        g_responder->message(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

int MsgBox(const QString &text, int code)
{
    if (g_responder)
        return g_responder->question(text, code);
    const bool withCancel = code == kYesNoCancel;
    QMessageBox box(withCancel ? QMessageBox::Critical : QMessageBox::Question, QApplication::applicationDisplayName(),
                    text,
                    withCancel ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                               : (QMessageBox::Yes | QMessageBox::No),
                    dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kYes;
    case QMessageBox::No:
        return kNo;
    default:
        return withCancel ? kCancel : kNo;
    }
}

QString SelectFolder(const QString &title, const QString &prompt, const QString &action, const QString &start)
{
    if (g_responder)
        return g_responder->selectFolder(title, prompt, action, start);
    QFileDialog dialog(dialogParent(), title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, action);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString OpenFile(const QString &title, const QString &start, const QString &filter)
{
    if (g_responder)
        return g_responder->openFile(title, start, filter);
    return QFileDialog::getOpenFileName(dialogParent(), title, start, filter);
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
        return dialog->result();
    }
    return dialog->exec();
}

} // namespace platform
