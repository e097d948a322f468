/*
 * Answers the command-line modes without opening the editor. It sorts the arguments into this
 * program's options, the toolkit's own options and anything unknown, then runs the first mode
 * found in argument order, printing to the given streams and returning an exit code. Unknown
 * arguments are judged before any mode runs, so one stray word gives the usage and Unusable even
 * beside a valid option. The world check opens the database read-only and reports through finish,
 * which turns a failed write of the report into Unusable. Separately, expectDisplay installs a
 * message handler around the start of the window system and turns its fatal failure into a plain
 * message and exit code.
 */
#include "app/CommandLine.h"

#include "platform/Database.h"
#include "store/WorldCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Converts the text to the local 8-bit encoding and writes the bytes without a terminating null;
// nothing is flushed here, so callers rely on finish or an explicit fflush.
void write(FILE *f, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
}

QString usage()
{
    // The full help text, printed by --help and appended after each argument error that run
    // reports.
    return QStringLiteral(
        "Usage: wendrel-d20 [--check PATH | --help | --version]\n"
        "       wendrel-d20 --export WORLD DIR | --import DIR NEWWORLD | --dump WORLD | --diff WORLD1 WORLD2\n"
        "       wendrel-d20 --import-csv WORLD TABLE FILE [--yes] | --export-csv WORLD TABLE FILE\n"
        "\n"
        "Without options, opens the world editor.\n"
        "\n"
        "  --check PATH   Check the world in the folder PATH (or the database file PATH): names that\n"
        "                 point at nothing, lists of the wrong length, dice and tag scripts that\n"
        "                 are refused, repeated names and names that break the lists naming them.\n"
        "                 Prints one line per problem (table, record, column and description,\n"
        "                 separated by tabs), then under \"Warnings:\" the likely typos and the\n"
        "                 spells without a spell type, and a summary. Exits 0 when the world has\n"
        "                 no problems (warnings alone do not count), 1 when it has problems, 2 when\n"
        "                 it cannot be read.\n"
        "  --export WORLD DIR\n"
        "                 Write the world (folder or database file) as text into DIR, one JSON file\n"
        "                 per table, made to be kept in version control.\n"
        "  --import DIR NEWWORLD\n"
        "                 Build the new world folder NEWWORLD from the text in DIR, then print its\n"
        "                 world check. Never writes into an existing world. Exits 0 when imported,\n"
        "                 1 when imported with problems, 2 when nothing was imported.\n"
        "  --dump WORLD   Print the world's text on standard output without writing anything; as\n"
        "                 a git text conversion it makes git diff show the records changed.\n"
        "  --diff WORLD1 WORLD2\n"
        "                 List the records added, removed and changed from WORLD1 to WORLD2.\n"
        "                 Exits 0 when they are equal, 1 when they differ, 2 on an error.\n"
        "  --import-csv WORLD TABLE FILE [--yes]\n"
        "                 Show what importing the comma-separated values in FILE into TABLE of the\n"
        "                 world would do: the new records, the changed ones and every refused row\n"
        "                 with its line and reason. Writes nothing unless --yes is given; then\n"
        "                 writes the import as one change and saves the world. Exits 0 when the\n"
        "                 file can be imported (with --yes: was written and saved), 1 when rows are\n"
        "                 refused (nothing is written), 2 when the file or the world cannot be used.\n"
        "  --export-csv WORLD TABLE FILE\n"
        "                 Write TABLE of the world as comma-separated values to FILE, a header row\n"
        "                 naming the columns. Exits 0 when written, 2 otherwise.\n"
        "  --help         Show this help and exit.\n"
        "  --version      Show the version and exit.\n"
        "\n"
        "Where the worlds are:\n"
        "  Run from its own folder (the \"Tolvane d20\" folder that ./run builds and starts, or a\n"
        "  copy of it), the editor keeps the worlds in Worlds/ and the publishing settings in\n"
        "  publish.ini, both beside the program.\n"
        "  Installed (PREFIX/bin/wendrel-d20 with PREFIX/share/com.bryndale.wendreld20/; the package\n"
        "  installs it under /usr), it keeps your worlds in\n"
        "  ~/.local/share/com.bryndale.wendreld20/Worlds/, copying the sample worlds there at first\n"
        "  start, and the publishing settings in ~/.config/com.bryndale.wendreld20/publish.ini.\n"
        "  The preferences are ~/.config/com.bryndale.wendreld20.plist either way.\n");
}

// Matches either spelling exactly; a null shortName means the option has no short form, as for
// --check, and a value joined with '=' never matches.
bool isOption(const QString &a, const char *longName, const char *shortName)
{
    return a == QLatin1String(longName) || (shortName && a == QLatin1String(shortName));
}

// The toolkit's own options, which it takes from the command line when the editor starts
// (with "-" or "--"), and whether each is followed by a value.
bool isToolkitOption(const QString &a, bool *takesValue)
{
    // Names compared after one or two leading dashes are dropped; each of these takes a value,
    // either joined with '=' or as the next argument.
    static const char *const withValue[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "session",
                                            "display",
                                            "geometry",
                                            "name",
                                            "title",
                                            "icon",
                                            "style",
                                            "stylesheet"};
    // Flags that take no value; written with '=' they are not accepted.
    static const char *const alone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    if (!a.startsWith(QLatin1Char('-')))
        return false;
    // Example: "--style" and "-style" both give the name "style".
    QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
    *takesValue = false;
    // The QML debugger option carries its settings after '=' and is accepted as it stands, with no
    // value to skip.
    if (name.startsWith(QLatin1String("qmljsdebugger=")))
        return true;
    // equals > 0 requires a name before the '='. For "-style=fusion" equals is 5, the name becomes
    // "style" and no further argument is consumed, while "-=x" keeps its whole text and matches
    // nothing.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool valueAttached = equals > 0;
    if (valueAttached)
        name.truncate(equals);
    for (const char *o : withValue) {
        if (name == QLatin1String(o)) {
            *takesValue = !valueAttached;
            return true;
        }
    }
    for (const char *o : alone) {
        if (!valueAttached && name == QLatin1String(o))
            return true;
    }
    return false;
}

// The world-as-text options and the number of paths each takes.
int textModePaths(const QString &a)
{
    if (a == QLatin1String("--dump"))
        return 1;
    if (a == QLatin1String("--export") || a == QLatin1String("--import") || a == QLatin1String("--diff"))
        return 2;
    return 0;
}

// The first argument that is neither an option of this program nor one of the toolkit's,
// or "" when there is none. A path after --check belongs to it.
QString unknownArgument(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A text mode's paths are skipped unexamined, so a path that starts with '-' is not taken
        // for an option; with ["--diff", "a", "b"] the loop moves from index 0 to 3.
        if (const int paths = textModePaths(a)) {
            i += paths;
            continue;
        }
        bool takesValue = false;
        // --check always owns the following argument, even one that looks like an option; a
        // toolkit option skips its value only when the value was not joined with '='.
        if (a == QLatin1String("--check") || isToolkitOption(a, &takesValue)) {
            if (a == QLatin1String("--check") || takesValue)
                ++i;
            continue;
        }
        // These stand alone and need no skipping; --check=PATH carries its path inside itself.
        if (a.startsWith(QLatin1String("--check=")) || isOption(a, "--help", "-h") || isOption(a, "--version", "-v"))
            continue;
        // The first unrecognised argument is returned at once, so later ones are not reported.
        return a;
    }
    return QString();
}

// Makes sure that what was written reached its destination; a report that could not be
// written (a full disk, a closed pipe) is a failure, not a result.
int finish(FILE *out, FILE *err, int code)
{
    // fflush pushes out what write buffered; a failed flush, or an error flag set by any earlier
    // write to the stream, makes the run fail.
    if (std::fflush(out) == 0 && !std::ferror(out))
        return code;
    // errno is read before anything else is written, since writing the message could change it.
    const int error = errno;
    write(err, QStringLiteral("wendrel-d20: the output could not be written: %1\n")
                   .arg(QString::fromLocal8Bit(std::strerror(error))));
    std::fflush(err);
    // Unusable replaces whatever code the mode had earned, so a problem-free check whose report
    // was lost does not exit 0.
    return CommandLine::Unusable;
}

// A world database that cannot be checked because it is damaged.
int damaged(FILE *err, const QString &file, const QString &reason)
{
    write(err, QStringLiteral("wendrel-d20: the world database %1 is damaged and cannot be checked: %2\n")
                   .arg(QDir::toNativeSeparators(file), reason));
    return CommandLine::Unusable;
}

// Messages of the toolkit while it starts the window system, held back until it is known
// whether it started.
struct DisplayWatch
{
    // The handler that was installed before the watch, put back when the watch ends.
    QtMessageHandler previous = nullptr;
    // Every non-fatal message, in arrival order, kept until it is known whether the window system
    // started.
    QVector<std::pair<QtMsgType, QString>> held;
};
// Set only between expectDisplay(true) and expectDisplay(false); while it is null the watching
// handler drops every message.
DisplayWatch *g_displayWatch = nullptr;

void watchDisplayMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    DisplayWatch *watch = g_displayWatch;
    if (!watch)
        return;
    // Non-fatal messages are only held; they are neither printed nor passed to the previous
    // handler yet.
    if (type != QtFatalMsg) {
        watch->held.append({type, message});
        return;
    }
    // The window system could not be started: no display to show the editor on. Said plainly,
    // with the toolkit's first reason, and ended with the exit code of an unusable request
    // rather than an abort.
    QString reason;
    // The reason is the first held message above debug level, passing over debug chatter; with
    // none, the first line of the fatal message itself is used.
    for (const auto &m : std::as_const(watch->held)) {
        if (m.first != QtDebugMsg) {
            reason = m.second.trimmed();
            break;
        }
    }
    if (reason.isEmpty())
        reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    Q_UNUSED(context);
    write(stderr, QStringLiteral("wendrel-d20: the editor needs a display, and none can be used (%1). Start it in "
                                 "a desktop session, or set DISPLAY to a running display. The --check, --help and "
                                 "--version options need no display.\n")
                      .arg(reason));
    std::fflush(stderr);
    // _Exit ends the process at once without running destructors or exit handlers, so the fatal
    // message never reaches the toolkit's abort.
    std::_Exit(CommandLine::Unusable);
}

} // namespace

namespace CommandLine {

void expectDisplay(bool on)
{
    // Calling with on true twice, or with on false when no watch is running, does nothing.
    if (on && !g_displayWatch) {
        g_displayWatch = new DisplayWatch;
        g_displayWatch->previous = qInstallMessageHandler(watchDisplayMessages);
    } else if (!on && g_displayWatch) {
        DisplayWatch *watch = g_displayWatch;
        // The earlier handler is restored and the global cleared before the replay, so the held
        // messages go to that handler and not back into the watch.
        qInstallMessageHandler(watch->previous);
        g_displayWatch = nullptr;
        // The window system started: what the toolkit said meanwhile is said now, through the
        // handler put back.
        for (const auto &m : std::as_const(watch->held))
            qt_message_output(m.first, QMessageLogContext(), m.second);
        delete watch;
    }
}

bool isCommandLineMode(const QStringList &arguments)
{
    // An argument that the editor does not know is answered here, with the usage.
    if (!unknownArgument(arguments).isEmpty())
        return true;
    // Any text-mode option, --check in either form, --help or --version anywhere in the list
    // selects command-line mode; toolkit options alone leave the editor to start.
    for (const QString &a : arguments) {
        if (textModePaths(a) > 0)
            return true;
        if (isOption(a, "--check", nullptr) || a.startsWith(QLatin1String("--check=")) || isOption(a, "--help", "-h")
            || isOption(a, "--version", "-v"))
            return true;
    }
    return false;
}

int run(const QStringList &arguments, const QString &version, FILE *out, FILE *err)
{
    // Unknown arguments are refused before any mode runs: the message names the first one, as an
    // option when it starts with '-', then the usage follows.
    const QString unknown = unknownArgument(arguments);
    if (!unknown.isEmpty()) {
        write(err, (unknown.startsWith(QLatin1Char('-')) ? QStringLiteral("wendrel-d20: unknown option %1\n\n")
                                                         : QStringLiteral("wendrel-d20: unexpected argument %1\n\n"))
                           .arg(unknown)
                       + usage());
        return Unusable;
    }
    // The first mode option in argument order wins; with "--version --help" only the version is
    // printed.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (isOption(a, "--help", "-h")) {
            write(out, usage());
            return finish(out, err, Clean);
        }
        if (isOption(a, "--version", "-v")) {
            write(out, QStringLiteral("Wendrel d20 ") + version + QLatin1Char('\n'));
            return finish(out, err, Clean);
        }
        if (a.startsWith(QLatin1String("--check="))) {
            // The prefix "--check=" is 8 characters, so "--check=w" checks "w"; an empty path
            // leaves the loop for the missing-path message.
            const QString path = a.mid(8);
            if (path.isEmpty())
                break;
            return checkWorld(path, out, err);
        }
        if (a == QLatin1String("--check")) {
            // A trailing --check with nothing after it also ends at the missing-path message.
            if (i + 1 >= arguments.size())
                break;
            return checkWorld(arguments.at(i + 1), out, err);
        }
        if (const int paths = textModePaths(a)) {
            // Example: ["--diff", "a"] has i 0 and paths 2, and 2 >= 2 reports that two paths are
            // needed.
            if (i + paths >= arguments.size()) {
                write(err,
                      QStringLiteral("wendrel-d20: %1 needs %2.\n\n")
                              .arg(a, paths == 1 ? QStringLiteral("the path of a world") : QStringLiteral("two paths"))
                          + usage());
                return Unusable;
            }
            const QString first = arguments.at(i + 1);
            // second stays empty for --dump, the one-path mode, which is not given it.
            const QString second = paths == 2 ? arguments.at(i + 2) : QString();
            if (a == QLatin1String("--export"))
                return exportWorld(first, second, out, err);
            if (a == QLatin1String("--import"))
                return importWorld(first, second, out, err);
            if (a == QLatin1String("--dump"))
                return dumpWorld(first, out, err);
            // Only --diff is left among the text modes.
            return diffWorlds(first, second, out, err);
        }
    }
    // Reached when a --check option had no path, or when the loop found no mode option at all.
    write(err, QStringLiteral("wendrel-d20: --check needs the path of a world folder.\n\n") + usage());
    return Unusable;
}

int checkWorld(const QString &path, FILE *out, FILE *err)
{
    const QFileInfo info(path);
    QString file = path;
    // A folder stands for the Database.wkdb inside it; any other path is taken as the database
    // file itself.
    if (info.isDir())
        file = QDir(path).filePath(QStringLiteral("Database.wkdb"));
    // A folder named Database.wkdb inside the world folder is reported as a damaged database
    // rather than as a missing one.
    if (info.isDir() && QFileInfo(file).isDir())
        return damaged(err, file, QStringLiteral("it is a folder, not a file"));
    // A path that is neither a folder holding the file nor a file itself is not a world.
    if (!QFileInfo(file).isFile()) {
        write(err, QStringLiteral("wendrel-d20: %1 is not a world folder: it holds no Database.wkdb.\n")
                       .arg(QDir::toNativeSeparators(path)));
        return Unusable;
    }
    // Read only: no write lock, so a world open in the editor is checked as last saved, and
    // the editor's journal of unsaved changes is left alone.
    platform::Database db;
    if (!db.ConnectReadOnly(file)) {
        // Each kind of open failure gets its own wording; every one of them gives Unusable.
        switch (db.openProblem()) {
        case platform::Database::OpenProblem::Damaged:
            return damaged(err, file, db.lastError());
        case platform::Database::OpenProblem::Unfinished:
            write(err, QStringLiteral("wendrel-d20: the world database %1 was left in the middle of a save by a "
                                      "program that stopped, so it cannot be checked as it is. Open the world in "
                                      "Wendrel d20 once, which puts back what was last saved, then check it again.\n")
                           .arg(QDir::toNativeSeparators(file)));
            return Unusable;
        default:
            write(err, QStringLiteral("wendrel-d20: could not read the world database %1: %2\n")
                           .arg(QDir::toNativeSeparators(file), db.lastError()));
            return Unusable;
        }
    }
    const QVector<WorldProblem> problems = WorldCheck::Run(&db);
    // The connection is closed once the check has run, before the report is written.
    db.Close();
    write(out, WorldCheck::ReportText(problems));
    write(out, WorldCheck::Summary(problems) + QLatin1Char('\n'));
    // Only errors decide the code: warnings are printed but never make the exit code
    // ProblemsFound.
    return finish(out, err, WorldCheck::Errors(problems).isEmpty() ? Clean : ProblemsFound);
}

} // namespace CommandLine
