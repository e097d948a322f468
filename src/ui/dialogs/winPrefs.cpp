/*
 * Builds a modal dialog with one check box and fills it from the stored "clearName" preference. Ok
 * writes the box's state back and saves the preferences before closing. Cancel, or the menu's
 * FileClose, closes it without storing anything.
 */
#include "ui/dialogs/winPrefs.h"

#include "app/App.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

winPrefs::winPrefs(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winPrefs"));
    setWindowTitle(QStringLiteral("Wendrel d20 Preferences"));
    setModal(true);

    clearName = new QCheckBox(QStringLiteral("Clear name field after adding a new item"), this);
    clearName->setObjectName(QStringLiteral("clearName"));
    butOk = new QPushButton(QStringLiteral("Ok"), this);
    butOk->setObjectName(QStringLiteral("butOk"));
    // Ok is the default button, so Enter confirms and stores the choice.
    butOk->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(butCancel);
    buttons->addWidget(butOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(clearName);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    connect(butOk, &QPushButton::clicked, this, [this] {
        App::setPrefBoolean(QStringLiteral("clearName"), clearName->isChecked());
        // Stored at once, so that the choice survives the next launch whether or not a world is
        // chosen in between.
        if (App *app = App::instance())
            app->SavePrefs();
        accept();
    });
    connect(butCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Runs last because it needs clearName to exist, so the box opens on the stored value rather
    // than unchecked.
    load();
}

void winPrefs::load()
{
    clearName->setChecked(App::prefBoolean(QStringLiteral("clearName"), false));
}

QStringList winPrefs::menuHandlers() const
{
    return {QStringLiteral("FileClose")};
}

// No menu item needs enabling or disabling while this dialog is in front.
void winPrefs::enableMenuItems(MenuState &) {}

bool winPrefs::menuAction(const QString &item)
{
    // Any item other than FileClose is left unhandled here, which the false return reports.
    if (item != QLatin1String("FileClose"))
        return false;
    reject();
    return true;
}
