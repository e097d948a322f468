#include "app/App.h"
#include "app/CommandLine.h"
#include "app/CsvCommand.h"
#include "app/Termination.h"
#include "platform/Paths.h"
#include "ui/main/ToolbarIcons.h"
#include "ui/plist/plistControls.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <QTimer>

namespace {

// The icon installed beside the program, read from its files when a size is wanted; the drawn
// one in a staged folder. The files are named directly: a search of the icon themes at every
// start took longer than building the main window's general page.
QIcon applicationIcon()
{
    QIcon icon;
    if (platform::layout() == platform::Layout::Installed) {
        const QDir icons(platform::sharedFolder() + QStringLiteral("/../icons/hicolor"));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString file = icons.filePath(
                QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(QLatin1String(platform::kAppId)));
            if (QFileInfo::exists(file))
                icon.addFile(file, QSize(size, size));
        }
    }
    return icon.isNull() ? ToolbarIcons::icon(QStringLiteral("App")) : icon;
}

} // namespace

int main(int argc, char **argv)
{
    // The command-line modes open no window and need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CsvCommand::isCsvMode(arguments)) {
        QCoreApplication core(argc, argv);
        return CsvCommand::run(arguments, stdout, stderr);
    }
    if (CommandLine::isCommandLineMode(arguments)) {
        QCoreApplication core(argc, argv);
        return CommandLine::run(arguments, QStringLiteral(WENDREL_VERSION), stdout, stderr);
    }

    CommandLine::expectDisplay(true);
    QApplication qapp(argc, argv);
    CommandLine::expectDisplay(false);
    QApplication::setApplicationName(QStringLiteral("Wendrel d20"));
    // No world open is a state of its own (the menu bar stays available); the application
    // ends when asked to.
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop entry and the icon installed with the program carry the application's
    // identifier; a staged folder has no installed icon and uses the drawn one.
    QGuiApplication::setDesktopFileName(QLatin1String(platform::kAppId));
    QApplication::setStyle(ToolbarIcons::applicationStyle());

    // Property-list errors of a document in debug mode are shown in a message box.
    InstallPlistMessageBox();
    App app;
    QObject::connect(&app, &App::quitRequested, &qapp, &QCoreApplication::quit, Qt::QueuedConnection);
    watchTerminationSignals(&app);
    // The open event, at once: waiting for the event loop's first round would keep the main
    // window from the screen while the toolkit settles its start-up events.
    // The icon follows once the first window is on the screen (or a question at the opening
    // runs its own event loop): every size of it is drawn or read when it is set, which would
    // hold the window back.
    QTimer::singleShot(0, &qapp, [] { QApplication::setWindowIcon(applicationIcon()); });
    app.Open();
    return qapp.exec();
}
