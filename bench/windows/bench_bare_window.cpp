// The baseline of the start-up benchmark: a bare Qt main window with a list, shown, then the
// event loop until it is told to end.

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("Strength"), QStringLiteral("Dexterity"), QStringLiteral("Constitution"),
                    QStringLiteral("Intelligence"), QStringLiteral("Wisdom"), QStringLiteral("Charisma")});
    window.setCentralWidget(list);
    window.resize(1100, 700);
    window.show();
    return app.exec();
}
