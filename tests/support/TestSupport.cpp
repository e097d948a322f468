/*
 * Implements the test helpers declared in the header. ScriptedDialogs installs itself as the
 * platform dialog responder for its lifetime, answers each question, folder, file and modal
 * request from its own first-in-first-out queue, and logs every text into public lists that tests
 * inspect afterwards. The free functions use the SQLite C API directly, so they can build fixture
 * databases from SQL text and read single values without going through the editor's connection.
 * FixtureWorld builds a Worlds/<name>/Database.wkdb tree in a temporary folder from the schema
 * plus the given SQL. snapshot hashes a folder tree so that two calls can be compared.
 */
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sqlite3.h>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs()
{
    // Keeps the responder that was installed before, so the destructor can put it back; nested
    // instances restore correctly when they are destroyed in reverse order of creation.
    m_previous = platform::dialogResponder();
    platform::setDialogResponder(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::setDialogResponder(m_previous);
}

// Each queueing method returns *this so calls can be chained, e.g. answer(a).folder(p).click(n);
// each queue is consumed in the order it was filled.
ScriptedDialogs &ScriptedDialogs::answer(int code)
{
    m_answers.enqueue(code);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::folder(const QString &path)
{
    m_folders.enqueue(path);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::file(const QString &path)
{
    m_files.enqueue(path);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::modal(std::function<void(QDialog *)> act)
{
    m_modals.enqueue(std::move(act));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::click(const QString &buttonName)
{
    // The button is looked up by object name among the dialog's descendants only when the dialog
    // is shown. A missing or disabled button rejects the dialog instead, so the dialog is still
    // closed.
    return modal([buttonName](QDialog *d) {
        auto *b = d->findChild<QAbstractButton *>(buttonName);
        if (b && b->isEnabled())
            b->click();
        else
            d->reject();
    });
}

void ScriptedDialogs::message(const QString &text)
{
    messages << text;
    shown << text;
}

void ScriptedDialogs::error(const QString &text, const QString &detail)
{
    // The detail is stored before the text goes through message, so a failure appears in messages
    // and shown like a plain message, while details holds one entry per failure.
    details << detail;
    message(text);
}

int ScriptedDialogs::question(const QString &text, int code)
{
    // The question is recorded before the queue is checked, so questions, codes and shown also
    // hold questions that had no answer.
    questions << text;
    codes << code;
    shown << text;
    if (m_answers.isEmpty()) {
        unexpected << text;
        // With an empty queue, a kYesNoCancel question returns kCancel and any other code returns
        // kNo.
        return code == platform::kYesNoCancel ? platform::kCancel : platform::kNo;
    }
    return m_answers.dequeue();
}

QString ScriptedDialogs::selectFolder(const QString &title, const QString &prompt, const QString &action,
                                      const QString &start)
{
    Q_UNUSED(action);
    Q_UNUSED(start);
    // Title and prompt are joined with "|" so a test can match both in one string; action and
    // start are ignored.
    folderPrompts << title + "|" + prompt;
    if (m_folders.isEmpty()) {
        unexpected << "folder: " + title;
        // This is the same empty value that a queued "" returns, so the caller cannot tell the two
        // apart; only unexpected shows the difference.
        return QString();
    }
    return m_folders.dequeue();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &, const QString &)
{
    if (m_files.isEmpty()) {
        unexpected << "file: " + title;
        return QString();
    }
    return m_files.dequeue();
}

bool ScriptedDialogs::printerSetup(QPrinter *)
{
    // Printer setup is never scripted: it always returns false and leaves the printer untouched.
    return false;
}

void ScriptedDialogs::modal(QDialog *dialog)
{
    // Falls back to the class name when the dialog has no object name, so every shown modal gets a
    // non-empty entry.
    modalsShown << (dialog->objectName().isEmpty() ? QString(dialog->metaObject()->className()) : dialog->objectName());
    if (m_modals.isEmpty()) {
        unexpected << "modal: " + modalsShown.constLast();
        dialog->reject();
        return;
    }
    // The queued action receives the live dialog and decides how it is closed.
    m_modals.dequeue()(dialog);
}

// ---------------------------------------------------------------------------------------------

bool runSql(const QString &file, const QString &sql, QString *error)
{
    // sqlite3_open creates the file when it is missing, and it can return a handle even when it
    // fails, which is why the failure path still closes it.
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        if (error)
            *error = "cannot open " + file;
        sqlite3_close(db);
        return false;
    }
    // Fixture files are thrown away: no need to wait for the disk after every statement.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    char *err = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first failure;
    // statements that already ran stay applied.
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(err ? err : "error");
    // sqlite3_free accepts null, so this is correct whether or not an error message was set.
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}

QString schemaSql()
{
    QFile f(QStringLiteral(WENDREL_SOURCE_DIR "/data/schema.sql"));
    // An empty result means the schema file could not be read; FixtureWorld reports it as "schema
    // not found".
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString queryValue(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    QString result;
    // A read-only open fails instead of creating a missing file. Only the first column of the
    // first row is read, and a failed open, a failed prepare or an empty result all return an
    // empty string.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

FixtureWorld::FixtureWorld(const QString &sql, bool withSchema, const QString &name)
    : m_name(name)
{
    // If the temporary folder could not be created, the fixture stays invalid and the error
    // explains why.
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    // The world folder is created first because SQLite does not create missing folders.
    QDir(m_dir.path()).mkpath("Worlds/" + name);
    QString text = withSchema ? schemaSql() : QString();
    if (withSchema && text.isEmpty()) {
        m_error = "schema not found";
        return;
    }
    // The schema comes before the given SQL so that the SQL can insert into its tables; without
    // the schema the text is just a newline followed by the SQL.
    text += "\n" + sql;
    // This is the only place m_ok is set, so every early return leaves isValid false with m_error
    // filled in.
    m_ok = runSql(file(), text, &m_error);
}

QString FixtureWorld::worldsFolder() const
{
    return m_dir.path() + "/Worlds";
}

QString FixtureWorld::folder() const
{
    return worldsFolder() + "/" + m_name;
}

QString FixtureWorld::file() const
{
    return folder() + "/Database.wkdb";
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    // Hidden and system entries are included so they are compared too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get the fixed marker "folder" and unreadable files get "unreadable", so these
        // entries still compare equal when nothing changed.
        QByteArray sum = "folder";
        if (it.fileInfo().isFile()) {
            QFile f(path);
            sum = f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray("unreadable");
        }
        // The key is the path with the root removed, e.g. root "/tmp/x" and entry "/tmp/x/a/b.txt"
        // give "/a/b.txt", so snapshots of the same tree compare equal. QMap keeps the keys
        // sorted, so the order of iteration does not matter.
        entries.insert(path.mid(folder.size()), sum);
    }
    return entries;
}

} // namespace testsupport
