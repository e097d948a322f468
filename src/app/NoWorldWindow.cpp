/*
 * Builds the placeholder main window: an enlarged, centred "No world is open." label above Open
 * World and New World buttons, each of which asks the App singleton to act on a later turn of the
 * event loop. Closing is always accepted, but closedByUser is emitted only for a close that came
 * from the window system, so a close called from code does not count as the user's choice.
 */
#include "app/NoWorldWindow.h"

#include "app/App.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoWorldWindow::NoWorldWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("NoWorldWindow"));
    setWindowTitle(QStringLiteral("Wendrel d20"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    auto *label = new QLabel(QStringLiteral("No world is open."), central);
    label->setObjectName(QStringLiteral("lblNoWorld"));
    QFont f = label->font();
    // The label is 1.2 times the inherited size, e.g. 10 pt becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);

    auto *buttons = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Open World..."), central);
    open->setObjectName(QStringLiteral("butOpenWorld"));
    auto *create = new QPushButton(QStringLiteral("New World..."), central);
    create->setObjectName(QStringLiteral("butNewWorld"));
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(create);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Open World is the default button, so Return triggers it.
    open->setDefault(true);
    setCentralWidget(central);
    resize(420, 190);

    // Queued, so that the world opening may close this window.
    connect(open, &QPushButton::clicked, this, [] {
        QMetaObject::invokeMethod(App::instance(), [] { App::instance()->OpenWorld(true); }, Qt::QueuedConnection);
    });
    connect(create, &QPushButton::clicked, this, [] {
        QMetaObject::invokeMethod(App::instance(), [] { App::instance()->NewWorld(); }, Qt::QueuedConnection);
    });
}

void NoWorldWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Only a spontaneous close event counts, so code that calls close() to replace this window
    // does not emit closedByUser.
    if (event->spontaneous())
        Q_EMIT closedByUser();
}
