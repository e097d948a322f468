// How soon windows appear, each against a baseline run alternately in the same run, with the
// median of the rounds' ratios printed:
//
// 1. Start-up: the program, from its start to its main window mapped on the X display with the
//    sample world VeDoriz open, against a bare Qt main window with a list (bench_bare_window),
//    timed the same way. Each is a process of its own, started afresh every round. Needs an X
//    display (Xvfb will do). Goal: at most 1.3.
// 2. Opening the Tables editor on VeDoriz (shown, its events processed) against opening the
//    Armor editor the same way. Goal: at most 1.5.
// 3. Opening the Feats editor on a world of 6,000 feats against its select of the names, run on
//    the world's connection, into the two lists the editor fills with them (the record list and
//    the required feats) as two bare list views of uniform rows in a bare window. Goal: at most 1.5.

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "tables/winTables.h"
#include "ui/editors/winArmor.h"
#include "ui/editors/winFeats.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#ifdef WENDREL_HAVE_XCB
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace {

constexpr int kRounds = 15;

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

bool exec(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", err ? err : "error");
    sqlite3_free(err);
    return ok;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// VeDoriz, with extra feats copied from its own (names numbered) until it holds `feats`.
bool makeWorld(const QString &file, int feats = 0)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, readText(WENDREL_SOURCE_DIR "/data/schema.sql")) && exec(db, "begin")
              && exec(db, readText(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql"));
    for (int copy = 1; ok && feats > 0; ++copy) {
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from Feats", -1, &count, nullptr);
        sqlite3_step(count);
        const int have = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        if (have >= feats)
            break;
        ok = exec(db, QStringLiteral("create temporary table f as select * from Feats where Name not like '% #%' "
                                     "limit %1;"
                                     "update f set Name = Name || ' #%2';"
                                     "insert into Feats select * from f; drop table f;")
                          .arg(feats - have)
                          .arg(copy));
    }
    ok = ok && exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

// Answers every message box at once.
class Silent : public platform::DialogResponder
{
public:
    Silent() { platform::setDialogResponder(this); }
    ~Silent() override { platform::setDialogResponder(nullptr); }
    void message(const QString &) override {}
    int question(const QString &, int code) override
    {
        return code == platform::kYesNo ? platform::kNo : platform::kCancel;
    }
    QString selectFolder(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    bool printerSetup(QPrinter *) override { return false; }
    void modal(QDialog *dialog) override { dialog->reject(); }
};

// Milliseconds from asking for the window to its being shown with its events processed.
template<class Window>
double openTime()
{
    QElapsedTimer timer;
    timer.start();
    auto *w = platform::WindowRegistry::get<Window>();
    w->show();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    CarbonDeclares::SetWindowModified(w, false);
    w->close();
    QCoreApplication::processEvents();
    return ms;
}

// The baseline of the Feats editor: its select, run on the world's connection (so that the names
// are ordered by the world's case rule, as the editor's are), into two bare lists.
double bareFeats()
{
    QElapsedTimer timer;
    timer.start();
    QStringList names;
    auto rs = Globals::db->SQLSelect(QStringLiteral("select Name from Feats order by Name"));
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    rs->Close();
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    for (int list = 0; list < 2; ++list) {
        auto *view = new QListView(&window);
        view->setUniformItemSizes(true);
        view->setModel(new QStringListModel(names, view));
        layout->addWidget(view);
    }
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

void compareOpening(const char *what, const std::function<double()> &measured, const std::function<double()> &baseline,
                    double goal)
{
    measured();
    baseline();
    QVector<double> a, b;
    for (int round = 0; round < kRounds; ++round) {
        a << measured();
        b << baseline();
    }
    // Each round runs both back to back, so a busy spell of the machine slows both: the goal is
    // judged on the median of the rounds' ratios. The medians of the times are shown beside.
    QVector<double> ratios;
    for (int i = 0; i < a.size(); ++i)
        ratios << a[i] / b[i];
    const double ratio = median(ratios);
    std::printf("%-48s %8.2f ms against %8.2f ms (medians), ratio %.2f (median of the rounds; goal at most %.1f)%s\n",
                what, median(a), median(b), ratio, goal, ratio <= goal ? "" : "  ** over **");
}

#ifdef WENDREL_HAVE_XCB

// The title of a window as its WM_NAME holds it.
QByteArray titleOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c,
                                                             xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME,
                                                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                                             nullptr);
    if (!reply)
        return {};
    const QByteArray title(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return title;
}

// Starts the program and gives the milliseconds until a top-level window whose title starts
// with `title` is mapped (-1 after ten seconds without), then ends the program.
double timeToWindow(xcb_connection_t *c, const QByteArray &program, const QByteArray &title, char **env)
{
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, env) != 0)
        return -1;
    double ms = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (ms < 0 && timer.elapsed() < 10000) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            poll(&fd, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double at = double(timer.nsecsElapsed()) / 1e6;
            if (titleOf(c, reinterpret_cast<xcb_map_notify_event_t *>(event)->window).startsWith(title))
                ms = at;
        }
        free(event);
    }
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return ms;
}

void compareStartUp()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::printf("start-up: skipped (needs an X display, for instance Xvfb)\n");
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    // An installation of its own: the program beside a folder Worlds holding VeDoriz, and the
    // preferences naming VeDoriz, so that it opens without asking.
    QTemporaryDir dir;
    const QString app = dir.filePath("app/wendrel-d20");
    const QString world = dir.filePath("app/Worlds/VeDoriz/Database.wkdb");
    const QString pristine = dir.filePath("VeDoriz.wkdb");
    QDir().mkpath(QFileInfo(world).path());
    QDir().mkpath(dir.filePath("config"));
    if (!QFile::copy(WENDREL_INSTALL_DIR "/wendrel-d20", app) || !makeWorld(pristine)) {
        std::printf("start-up: could not set up the installation\n");
        return;
    }
    QFile prefs(dir.filePath("config/com.bryndale.wendreld20.plist"));
    prefs.open(QIODevice::WriteOnly);
    prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                "\t<key>currentWorld</key>\n\t<string>VeDoriz</string>\n</dict>\n</plist>\n");
    prefs.close();

    QVector<QByteArray> variables;
    for (char **e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("XDG_CONFIG_HOME=") && !v.startsWith("QT_QPA_PLATFORM="))
            variables << v;
    }
    variables << "XDG_CONFIG_HOME=" + QFile::encodeName(dir.filePath("config")) << "QT_QPA_PLATFORM=xcb";
    QVector<char *> env;
    for (QByteArray &v : variables)
        env << v.data();
    env << nullptr;

    const QByteArray program = QFile::encodeName(app);
    auto ours = [&] {
        // Every round starts from the world as shipped.
        QFile::remove(world);
        QFile::copy(pristine, world);
        return timeToWindow(c, program, "VeDoriz", env.data());
    };
    auto bare = [&] { return timeToWindow(c, BARE_WINDOW, "Bare Window", env.data()); };
    if (ours() < 0 || bare() < 0) {
        std::printf("start-up: a window did not appear\n");
        return;
    }
    compareOpening("start-up to the main window, against a bare one", ours, bare, 1.3);
    xcb_disconnect(c);
}

#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef WENDREL_HAVE_XCB
    compareStartUp();
#else
    std::printf("start-up: skipped (built without xcb)\n");
#endif

    QApplication app(argc, argv);
    Silent silent;
    QTemporaryDir dir;
    for (const int feats : {0, 6000}) {
        const QString file = dir.filePath(QStringLiteral("world%1.wkdb").arg(feats));
        if (!makeWorld(file, feats)) {
            std::fprintf(stderr, "could not build the world\n");
            return 1;
        }
        platform::Database db;
        if (!db.Connect(file))
            return 1;
        Globals::db = &db;
        if (feats == 0)
            compareOpening("opening Tables, against Armor", openTime<winTables>, openTime<winArmor>, 1.5);
        else
            compareOpening("opening Feats (6,000 feats), against bare lists", openTime<winFeats>, bareFeats, 1.5);
        Globals::db = nullptr;
        db.Close();
    }
    return 0;
}
