/*
 * Makes the per-user folders ready when the program runs in its installed layout, and does nothing
 * otherwise. PrepareUserData first makes "Worlds". It then copies each sample world from the
 * shared "Worlds" folder, where a sample world is any subfolder holding Database.wkdb, skipping
 * the names already in the record file and any place that is already taken. It then writes the
 * record back and, when missing, makes the publishing settings from the shared publish.ini. A
 * world is copied through a temporary folder and a settings file through a ".part" file, and each
 * is renamed into place only once whole. Each problem goes into the setup paired with its reason
 * in details.
 */
#include "platform/UserData.h"

#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

const char kCopiedSamplesFile[] = "copied-sample-worlds";

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Makes folder and any missing parents, each new one with the given mode (less the umask).
// On failure, *reason names the folder that could not be made and why.
bool makeFolder(const QString &folder, mode_t mode, QString *reason)
{
    // Walks up from the absolute path, collecting the parts that do not exist, outermost first.
    // For example, "/home/u/a/b" with only "/home/u" present gives missing ["/home/u/a",
    // "/home/u/a/b"] and leaves at on "/home/u".
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString at = clean;
    // A dangling symbolic link stops the walk, so mkdir is never tried over it. The root, whose
    // parent is itself, also ends the loop.
    while (!QFileInfo::exists(at) && !QFileInfo(at).isSymLink()) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    // With nothing missing, success needs the path itself to be a folder. When the nearest
    // existing ancestor is not a folder, the error names that ancestor.
    if (missing.isEmpty() || !QFileInfo(at).isDir()) {
        if (QFileInfo(at).isDir())
            return true;
        *reason = native(at) + QStringLiteral(": ") + systemError(ENOTDIR);
        return false;
    }
    for (const QString &path : std::as_const(missing)) {
        // EEXIST is tolerated, for a folder that appeared meanwhile. The check after the loop
        // still makes sure the result is a folder.
        if (::mkdir(QFile::encodeName(path).constData(), mode) != 0 && errno != EEXIST) {
            *reason = native(path) + QStringLiteral(": ") + systemError(errno);
            return false;
        }
    }
    if (!QFileInfo(clean).isDir()) {
        *reason = native(clean) + QStringLiteral(": ") + systemError(ENOTDIR);
        return false;
    }
    return true;
}

// Writes a file's bytes to disk before it is counted as copied.
bool syncFile(QFile &file)
{
    // flush hands Qt's buffer to the system, and fsync then forces it to disk. Both must succeed.
    return file.flush() && ::fsync(file.handle()) == 0;
}

// Copies one file: readable and writable by its owner whatever the installed file's mode.
bool copyFile(const QString &from, const QString &to, QString *reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = native(from) + QStringLiteral(": ") + in.errorString();
        return false;
    }
    QFile out(to);
    // NewOnly makes the open fail when the target exists, so an existing file is never
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *reason = native(to) + QStringLiteral(": ") + out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        // Reading in 1 MiB chunks keeps memory bounded whatever the file's size. An empty chunk
        // counts as a failure only when the device reports an error.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *reason = native(from) + QStringLiteral(": ") + in.errorString();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *reason = native(to) + QStringLiteral(": ") + out.errorString();
            return false;
        }
    }
    if (!syncFile(out)) {
        *reason = native(to) + QStringLiteral(": ") + out.errorString();
        return false;
    }
    // Owner read and write are added to the source's bits, so a read-only installed file becomes
    // writable by its owner in the copy.
    out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Copies the folder from into the new folder to, files and subfolders.
bool copyTree(const QString &from, const QString &to, QString *reason)
{
    if (!makeFolder(to, 0777, reason))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The relative part keeps its leading separator. For example, from "/s/W" and path
        // "/s/W/x/y.db" give to + "/x/y.db".
        const QString target = to + path.mid(from.size());
        const QFileInfo info = it.fileInfo();
        // makeFolder makes any missing parents, so a file is placed correctly whatever order the
        // iterator yields entries in. Entries that are neither folder nor file are skipped.
        if (info.isDir()) {
            if (!makeFolder(target, 0777, reason))
                return false;
        } else if (info.isFile()) {
            if (!copyFile(path, target, reason))
                return false;
        }
    }
    return true;
}

QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable record reads as an empty list. Blank lines, including the one after
    // the trailing newline, are dropped.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The sample worlds: the folders of the installed "Worlds" that hold a world.
QStringList sampleWorlds(const QString &installed)
{
    QStringList names;
    const QDir dir(installed);
    // The folders are sorted by name, so samples are copied in a fixed order.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        if (QFileInfo(dir.filePath(name + QStringLiteral("/Database.wkdb"))).isFile())
            names << name;
    }
    return names;
}

// Copies one sample world into place, through its temporary folder.
bool copySample(const QString &from, const QString &worlds, const QString &name, QString *reason)
{
    // The temporary folder sits in the same folder as the target, e.g. worlds "/w" and name "Keep"
    // give "/w/.Keep.copying".
    const QString temporary = sampleCopyFolder(worlds, name);
    // What an interrupted start left behind is not a world: it is made again whole.
    if (QFileInfo::exists(temporary) && !QDir(temporary).removeRecursively()) {
        *reason = native(temporary) + QStringLiteral(": could not be removed");
        return false;
    }
    if (!copyTree(from, temporary, reason)) {
        // A partial copy is removed, so the next start finds nothing left over.
        QDir(temporary).removeRecursively();
        return false;
    }
    // The rename never replaces anything: a folder that has appeared meanwhile stays.
    const QString target = QDir(worlds).filePath(name);
    if (!QDir().rename(temporary, target)) {
        *reason = native(target) + QStringLiteral(": the copy could not be moved into place");
        QDir(temporary).removeRecursively();
        return false;
    }
    return true;
}

// Makes the publishing settings file from the template, readable and writable by its owner
// only from the moment it exists.
bool makeSettings(const QString &file, const QString &templateFile, QString *reason)
{
    QFile source(templateFile);
    if (!source.open(QIODevice::ReadOnly)) {
        *reason = native(templateFile) + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray text = source.readAll();
    if (!makeFolder(QFileInfo(file).path(), 0700, reason))
        return false;
    const QString part = file + QStringLiteral(".part");
    // A stale ".part" from an earlier run is removed first, since the NewOnly open below would
    // fail on it.
    QFile::remove(part);
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *reason = native(part) + QStringLiteral(": ") + out.errorString();
        return false;
    }
    // The file counts as written only when every byte went out and reached the disk.
    const bool written = out.write(text) == text.size() && syncFile(out);
    if (!written)
        *reason = native(part) + QStringLiteral(": ") + out.errorString();
    out.close();
    if (written && QDir().rename(part, file))
        return true;
    // The rename message is set only when the write succeeded, so a write error's reason is kept.
    // The ".part" file is removed on every failure.
    if (written)
        *reason = native(file) + QStringLiteral(": the file could not be moved into place");
    QFile::remove(part);
    return false;
}

} // namespace

QString sampleCopyFolder(const QString &worlds, const QString &name)
{
    return QDir(worlds).filePath(QLatin1Char('.') + name + QStringLiteral(".copying"));
}

UserDataSetup PrepareUserData()
{
    UserDataSetup setup;
    // Outside the installed layout the default setup is returned: usable, with no problems.
    if (layout() != Layout::Installed)
        return setup;

    const QString data = userDataFolder();
    const QString worlds = worldsFolder();
    QString reason;
    if (data.isEmpty()) {
        setup.usable = false;
        setup.problems << QStringLiteral(
            "Wendrel d20 could not find your home folder, so it has no place to keep your worlds.");
        // The empty detail keeps problems and details paired one to one.
        setup.details << QString();
        return setup;
    }
    // New folders get 0777, less the umask.
    if (!makeFolder(worlds, 0777, &reason)) {
        setup.usable = false;
        setup.problems
            << QStringLiteral("Wendrel d20 could not create the folder for your worlds, ") + native(worlds)
                   + QStringLiteral(
                       ". Check that your home folder can be written to. Nothing has been written anywhere else.");
        setup.details << reason;
        return setup;
    }

    // The sample worlds, each copied once: never over a folder that is there.
    const QString record = QDir(data).filePath(QLatin1String(kCopiedSamplesFile));
    const QStringList recorded = readLines(record);
    const QSet<QString> done(recorded.cbegin(), recorded.cend());
    QStringList added;
    const QString installed = QDir(sharedFolder()).filePath(QStringLiteral("Worlds"));
    for (const QString &name : sampleWorlds(installed)) {
        if (done.contains(name))
            continue;
        const QFileInfo target(QDir(worlds).filePath(name));
        // An occupied place is not copied over, but its name is still recorded. That sample is
        // therefore never copied later, even after the folder is removed.
        if (target.exists() || target.isSymLink()) {
            added << name;
            continue;
        }
        reason.clear();
        if (copySample(QDir(installed).filePath(name), worlds, name, &reason)) {
            setup.copied << name;
            added << name;
        } else {
            setup.problems << QStringLiteral("The sample world ") + name + QStringLiteral(" could not be copied into ")
                                  + native(worlds) + QLatin1Char('.');
            setup.details << reason;
        }
    }
    if (!added.isEmpty()) {
        QSaveFile out(record);
        // The record is rewritten whole as the old lines plus the new ones, each ending in a
        // newline. For example, recorded ["A"] and added ["B"] give "A\nB\n". QSaveFile replaces
        // the old record only on commit.
        if (!out.open(QIODevice::WriteOnly) || out.write((recorded + added).join(QLatin1Char('\n')).toUtf8() + '\n') < 0
            || !out.commit()) {
            setup.problems << QStringLiteral("Wendrel d20 could not note which sample worlds it has copied, in ")
                                  + native(record) + QStringLiteral("; a sample world you delete may be copied again.");
            setup.details << out.errorString();
        }
    }

    const QString settings = publishSettingsFile();
    // Settings are made only when no file exists, and an empty path skips them entirely.
    if (!settings.isEmpty() && !QFileInfo::exists(settings)) {
        reason.clear();
        if (!makeSettings(settings, QDir(sharedFolder()).filePath(QStringLiteral("publish.ini")), &reason)) {
            setup.problems << QStringLiteral("The publishing settings ") + native(settings)
                                  + QStringLiteral(" could not be made; publishing needs them.");
            setup.details << reason;
        }
    }
    return setup;
}

} // namespace platform
