#include "app/CommandLine.h"

#include "platform/Database.h"
#include "store/WorldCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

void write(FILE *f, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
}

QString usage()
{
    return QStringLiteral(
        "Usage: wendrel-d20 [--check PATH | --help | --version]\n"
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
        "  --help         Show this help and exit.\n"
        "  --version      Show the version and exit.\n");
}

bool isOption(const QString &a, const char *longName, const char *shortName)
{
    return a == QLatin1String(longName) || (shortName && a == QLatin1String(shortName));
}

} // namespace

namespace CommandLine {

bool isCommandLineMode(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (isOption(a, "--check", nullptr) || a.startsWith(QLatin1String("--check=")) || isOption(a, "--help", "-h")
            || isOption(a, "--version", "-v"))
            return true;
    }
    return false;
}

int run(const QStringList &arguments, const QString &version, FILE *out, FILE *err)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (isOption(a, "--help", "-h")) {
            write(out, usage());
            return Clean;
        }
        if (isOption(a, "--version", "-v")) {
            write(out, QStringLiteral("Wendrel d20 ") + version + QLatin1Char('\n'));
            return Clean;
        }
        if (a.startsWith(QLatin1String("--check="))) {
            const QString path = a.mid(8);
            if (path.isEmpty())
                break;
            return checkWorld(path, out, err);
        }
        if (a == QLatin1String("--check")) {
            if (i + 1 >= arguments.size())
                break;
            return checkWorld(arguments.at(i + 1), out, err);
        }
    }
    write(err, QStringLiteral("wendrel-d20: --check needs the path of a world folder.\n\n") + usage());
    return Unusable;
}

int checkWorld(const QString &path, FILE *out, FILE *err)
{
    const QFileInfo info(path);
    QString file = path;
    if (info.isDir())
        file = QDir(path).filePath(QStringLiteral("Database.wkdb"));
    if (!QFileInfo(file).isFile()) {
        write(err, QStringLiteral("wendrel-d20: %1 is not a world folder: it holds no Database.wkdb.\n")
                       .arg(QDir::toNativeSeparators(path)));
        return Unusable;
    }
    // Read only: no write lock, so a world open in the editor is checked as last saved, and
    // the editor's journal of unsaved changes is left alone.
    platform::Database db;
    if (!db.ConnectReadOnly(file)) {
        write(err, QStringLiteral("wendrel-d20: could not read the world database %1: %2\n")
                       .arg(QDir::toNativeSeparators(file), db.lastError()));
        return Unusable;
    }
    const QVector<WorldProblem> problems = WorldCheck::Run(&db);
    db.Close();
    write(out, WorldCheck::ReportText(problems));
    write(out, WorldCheck::Summary(problems) + QLatin1Char('\n'));
    std::fflush(out);
    return WorldCheck::Errors(problems).isEmpty() ? Clean : ProblemsFound;
}

} // namespace CommandLine
