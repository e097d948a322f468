/*
 * Builds a modal warning that a record has unsaved edits, with Save, Add, Don't Save and Cancel.
 * init creates the dialog over the active window and enables Save and Add only when the editor's
 * own update and add buttons are enabled. It picks the default button from the same two and
 * returns the code of the button pressed. Every button goes through one helper that records its
 * code in result before closing.
 */
#include "ui/dialogs/winSaveChanges.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

winSaveChanges::winSaveChanges(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("winSaveChanges");
    setWindowTitle(QApplication::applicationDisplayName());
    setModal(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *heading = new QLabel(QStringLiteral("Changes Not Saved"), this);
    heading->setObjectName("lblHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName("lblPrompt");
    lblPrompt->setWordWrap(true);
    lblPrompt->setMinimumWidth(360);

    butSave = new QPushButton(QStringLiteral("Save"), this);
    butSave->setObjectName("butSave");
    butAdd = new QPushButton(QStringLiteral("Add"), this);
    butAdd->setObjectName("butAdd");
    butDontSave = new QPushButton(QStringLiteral("Don't Save"), this);
    butDontSave->setObjectName("butDontSave");
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName("butCancel");
    // With auto-default off, only a button that init makes default answers Enter; none does when
    // Save and Add are both disabled.
    for (QPushButton *b : {butSave, butAdd, butDontSave, butCancel})
        b->setAutoDefault(false);

    auto finish = [this](int code) {
        // Escape or closing the window from the title bar goes through reject instead, which
        // leaves result at its initial Cancel.
        result = code;
        done(code);
    };
    connect(butCancel, &QPushButton::clicked, this, [finish] { finish(Cancel); });
    connect(butDontSave, &QPushButton::clicked, this, [finish] { finish(DontSave); });
    connect(butSave, &QPushButton::clicked, this, [finish] { finish(Save); });
    connect(butAdd, &QPushButton::clicked, this, [finish] { finish(Add); });

    auto *text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(lblPrompt);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(butDontSave);
    buttons->addStretch(1);
    buttons->addWidget(butCancel);
    buttons->addWidget(butAdd);
    buttons->addWidget(butSave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

int winSaveChanges::init(const QString &kind, const QString &name, const QWidget *updateButton,
                         const QWidget *addButton)
{
    winSaveChanges dialog(QApplication::activeWindow());
    // A null button counts as disabled, so a caller without an add button may pass nullptr.
    const bool updateOn = updateButton && updateButton->isEnabled();
    const bool addOn = addButton && addButton->isEnabled();
    if (updateOn)
        dialog.butSave->setDefault(true);
    else
        dialog.butSave->setEnabled(false);
    // Add becomes the default only when Save is off. With update off and add on, Enter means Add;
    // with both on, Enter means Save.
    if (addOn && !updateOn) {
        dialog.butAdd->setDefault(true);
        dialog.butSave->setDefault(false);
    }
    if (!addOn)
        dialog.butAdd->setEnabled(false);
    dialog.lblPrompt->setText("The " + kind + " of " + name
                              + " has not been saved. If you want to updated an existing item, click on Save. "
                                "If you wish to add this as a new one, click on Add.");
    platform::ShowModal(&dialog);
    // The value given is result, which stays Cancel unless a button set it.
    return dialog.result;
}
