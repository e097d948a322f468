/*
 * Asks, in a modal question box over the active window, whether pending edits update the selected
 * item or become a new one. Each button stores its code in result before closing, so init reads
 * the choice from result once the modal loop ends.
 */
#include "ui/dialogs/winUpdateAdd.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

winUpdateAdd::winUpdateAdd(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("winUpdateAdd");
    setWindowTitle(QStringLiteral("Update or Add"));
    setModal(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto *text = new QLabel(QStringLiteral("Do you wish to Update the item you have selected or Add a new one?"), this);
    text->setObjectName("lblText");
    text->setWordWrap(true);
    text->setMinimumWidth(300);

    butUpdate = new QPushButton(QStringLiteral("Update"), this);
    butUpdate->setObjectName("butUpdate");
    butAdd = new QPushButton(QStringLiteral("Add"), this);
    butAdd->setObjectName("butAdd");
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName("butCancel");
    // Enter chooses Update.
    butUpdate->setDefault(true);
    connect(butCancel, &QPushButton::clicked, this, [this] {
        // Escape or closing the window skips these handlers and leaves result at Cancel.
        result = Cancel;
        done(Cancel);
    });
    connect(butAdd, &QPushButton::clicked, this, [this] {
        result = Add;
        done(Add);
    });
    connect(butUpdate, &QPushButton::clicked, this, [this] {
        result = Update;
        done(Update);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butCancel);
    buttons->addWidget(butAdd);
    buttons->addWidget(butUpdate);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

int winUpdateAdd::init()
{
    winUpdateAdd dialog(QApplication::activeWindow());
    platform::ShowModal(&dialog);
    // These codes differ from winSaveChanges, where Add is 3, so callers compare against this
    // class's own Result values.
    return dialog.result;
}
