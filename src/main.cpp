#include "app/App.h"
#include "app/CommandLine.h"
#include "plist/gui/plistControls.h"
#include "ui/main/ToolbarIcons.h"

#include <QApplication>
#include <QStringList>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A termination request (the session ending, "kill") quits the way File > Quit does, so that
// the open world is saved and closed. The signal handler only writes a byte; the event loop
// does the rest.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void watchTerminationSignals(App *app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        app->Quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // The command-line modes open no window and need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CommandLine::isCommandLineMode(arguments)) {
        QCoreApplication core(argc, argv);
        return CommandLine::run(arguments, QStringLiteral(WENDREL_VERSION), stdout, stderr);
    }

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendrel d20"));
    // No world open is a state of its own (the menu bar stays available); the application
    // ends when asked to.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ToolbarIcons::icon(QStringLiteral("App")));

    // Property-list errors of a document in debug mode are shown in a message box.
    InstallPlistMessageBox();
    App app;
    QObject::connect(&app, &App::quitRequested, &qapp, &QCoreApplication::quit, Qt::QueuedConnection);
    watchTerminationSignals(&app);
    // The open event, once the event loop runs.
    QTimer::singleShot(0, &app, &App::Open);
    return qapp.exec();
}
