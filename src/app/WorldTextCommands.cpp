// The world-as-text modes of the command line: --export, --import, --dump and --diff.

#include "app/CommandLine.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "store/WorldCheck.h"
#include "store/WorldDiff.h"
#include "store/WorldText.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

void write(FILE *f, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
}

// Writes the reason after the program name, flushes it at once and returns Unusable, so that each
// mode can simply return its result.
int failed(FILE *err, const QString &reason)
{
    write(err, (QStringLiteral("wendrel-d20: ") + reason + QLatin1Char('\n')).toUtf8());
    std::fflush(err);
    return CommandLine::Unusable;
}

// What was written must have reached its destination (a full disk, a closed pipe): a report
// that could not be written is a failure, not a result.
int finish(FILE *out, FILE *err, int code)
{
    // The given code is returned only when the flush succeeds and the stream has no error flag;
    // otherwise the failure is reported on err and the result becomes Unusable.
    if (std::fflush(out) == 0 && !std::ferror(out))
        return code;
    return failed(err,
                  QStringLiteral("the output could not be written: ") + QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

namespace CommandLine {

int exportWorld(const QString &world, const QString &folder, FILE *out, FILE *err)
{
    QString error;
    if (!WorldText::exportWorld(world, folder, &error))
        return failed(err, error);
    return finish(out, err, Clean);
}

int importWorld(const QString &folder, const QString &newWorld, FILE *out, FILE *err)
{
    QString error;
    // The new world is built from the folder, starting from the template world file.
    if (!WorldText::importWorld(folder, newWorld, platform::templateWorldFile(), &error))
        return failed(err, error);
    write(out, QStringLiteral("Imported %1.\n").arg(QDir::toNativeSeparators(newWorld)).toUtf8());
    platform::Database db;
    // The new world is reopened for reading and checked, and the check's report and summary are
    // written after the import message.
    if (!WorldText::openForReading(newWorld, db, &error))
        return failed(err, error);
    const QVector<WorldProblem> problems = WorldCheck::Run(&db);
    // The database is closed before anything is reported, because the problems list is all that is
    // still needed.
    db.Close();
    write(out, (WorldCheck::ReportText(problems) + WorldCheck::Summary(problems) + QLatin1Char('\n')).toUtf8());
    // Only errors give ProblemsFound, so problems that are not errors still leave the result
    // Clean.
    return finish(out, err, WorldCheck::Errors(problems).isEmpty() ? Clean : ProblemsFound);
}

int dumpWorld(const QString &world, FILE *out, FILE *err)
{
    QByteArray text;
    QString error;
    if (!WorldText::dumpWorld(world, &text, &error))
        return failed(err, error);
    write(out, text);
    return finish(out, err, Clean);
}

int diffWorlds(const QString &a, const QString &b, FILE *out, FILE *err)
{
    QVector<WorldDiff::RecordChange> changes;
    QString error;
    if (!WorldDiff::compareWorlds(a, b, &changes, &error))
        return failed(err, error);
    write(out, (WorldDiff::reportText(changes) + WorldDiff::summary(changes) + QLatin1Char('\n')).toUtf8());
    // Any difference at all gives ProblemsFound, and identical worlds give Clean.
    return finish(out, err, changes.isEmpty() ? Clean : ProblemsFound);
}

} // namespace CommandLine
