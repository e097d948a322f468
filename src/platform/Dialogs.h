#pragma once

// Message boxes, questions and the standard dialogs. Every one of them goes through here so
// that tests can install a scripted responder that records what is shown and answers in place
// of a person.

#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

namespace platform {

// Question codes and answers.
enum : int {
    kYesNo = 36,       // Yes / No with a question icon
    kYesNoCancel = 19, // Yes / No / Cancel with a stop icon
    kYes = 6,
    kNo = 7,
    kCancel = 2,
};

enum class Sound { Error, Success };

class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    virtual void message(const QString &text) = 0;
    // A failure: the message and its details (the world's name, the engine's reason).
    virtual void error(const QString &text, const QString &detail)
    {
        Q_UNUSED(detail);
        message(text);
    }
    virtual int question(const QString &text, int code) = 0;
    // A question with three named answers (yes, no, cancel in that order); answered like a
    // kYesNoCancel question unless a responder tells the buttons apart.
    virtual int choice(const QString &text, const QString &informative, const QStringList &buttons)
    {
        Q_UNUSED(informative);
        Q_UNUSED(buttons);
        return question(text, kYesNoCancel);
    }
    virtual QString selectFolder(const QString &title, const QString &prompt, const QString &action,
                                 const QString &start) = 0;
    virtual QString openFile(const QString &title, const QString &start, const QString &filter) = 0;
    // The file to write; answered as an open-file dialog unless a responder tells them apart.
    virtual QString saveFile(const QString &title, const QString &start, const QString &filter)
    {
        return openFile(title, start, filter);
    }
    virtual bool printerSetup(QPrinter *printer) = 0;
    // Answers a modal dialog: must close it (click one of its buttons, reject it, ...).
    virtual void modal(QDialog *dialog) = 0;
    virtual void sound(Sound) {}
};

// Installs a responder (nullptr restores the real dialogs). The caller keeps ownership.
void setDialogResponder(DialogResponder *responder);
DialogResponder *dialogResponder();

// A plain message with an OK button.
void MsgBox(const QString &text);
// A failure: the message as the main text beside the warning icon, with the details below it.
void ErrorBox(const QString &text, const QString &detail);
// The details of a failure about a world: its name and the reason given for it.
QString worldDetail(const QString &world, const QString &reason);
// Very long words (a 300-character name) shortened in the middle, so that a message box shows
// both ends of them.
QString elideLongWords(const QString &text);

// While the application ends (a termination request), nothing waits for a person: messages
// are not shown, questions are answered No (or Cancel where No is not offered), and modal
// dialogs close at once as if cancelled.
void setEnding(bool ending);
bool isEnding();
// A question with code kYesNo or kYesNoCancel; gives kYes, kNo or kCancel.
int MsgBox(const QString &text, int code);
// A question whose three buttons are named (the first answers kYes, the second kNo, the third
// kCancel), with a line of explanation below the text; gives kYes, kNo or kCancel.
int Choose(const QString &text, const QString &informative, const QStringList &buttons);

// Folder selection: gives the chosen folder, or an empty text when cancelled.
QString SelectFolder(const QString &title, const QString &prompt, const QString &action, const QString &start);
QString OpenFile(const QString &title, const QString &start, const QString &filter = QString());
// The file to write (asking before replacing one): gives its path, or an empty text when cancelled.
QString SaveFile(const QString &title, const QString &start, const QString &filter = QString());
bool PrinterSetup(QPrinter *printer);

// Shows a dialog modally and gives its result code once it has closed.
int ShowModal(QDialog *dialog);

// Plays one of the two short sounds: through the test responder when one is installed, else as
// PlayDesktopSound does.
void PlaySound(Sound sound);

// How a sound was given: through the desktop's event sounds, as the toolkit's beep when the
// desktop has no sound service (or no sound card, or no sound theme), or not at all when the
// user has turned event sounds off.
enum class SoundOutcome { Played, Beeped, Silenced };
// Plays the sound through the desktop's event sounds. driver names the sound back end to use;
// null leaves the choice to the desktop.
SoundOutcome PlayDesktopSound(Sound sound, const char *driver = nullptr);

} // namespace platform
