#pragma once

// Support for the tests: scripted dialogs that record what is shown, and small fixture worlds
// made from SQL text in a temporary folder.

#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testsupport {

// Answers message boxes, questions and dialogs from queues and records every text shown.
// Installed on construction, removed on destruction. A question that has no queued answer is
// recorded as unexpected and answered Cancel (or No for a Yes/No question).
class ScriptedDialogs : public platform::DialogResponder
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue answers.
    ScriptedDialogs &answer(int code);                          // next question
    ScriptedDialogs &folder(const QString &path);               // next folder selection ("" cancels)
    ScriptedDialogs &file(const QString &path);                 // next open-file dialog
    ScriptedDialogs &modal(std::function<void(QDialog *)> act); // next modal dialog
    // Clicks the push button with this object name in the next modal dialog.
    ScriptedDialogs &click(const QString &buttonName);

    QStringList messages;  // plain messages and failures, in order
    QStringList details;   // the details of each failure, in order
    QStringList questions; // question texts, in order
    QList<int> codes;      // the code of each question
    QStringList folderPrompts;
    QList<platform::Sound> sounds;
    QStringList unexpected; // questions or dialogs that had no scripted answer
    QStringList modalsShown; // object names (or class names) of modal dialogs shown

    // Everything shown, messages and questions alike, in order.
    QStringList shown;

    bool allUsed() const { return m_answers.isEmpty() && m_folders.isEmpty() && m_modals.isEmpty(); }

    void message(const QString &text) override;
    void error(const QString &text, const QString &detail) override;
    int question(const QString &text, int code) override;
    QString selectFolder(const QString &title, const QString &prompt, const QString &action,
                         const QString &start) override;
    QString openFile(const QString &title, const QString &start, const QString &filter) override;
    bool printerSetup(QPrinter *printer) override;
    void modal(QDialog *dialog) override;
    void sound(platform::Sound s) override { sounds << s; }

private:
    QQueue<int> m_answers;
    QQueue<QString> m_folders;
    QQueue<QString> m_files;
    QQueue<std::function<void(QDialog *)>> m_modals;
    platform::DialogResponder *m_previous = nullptr;
};

// A world folder in a temporary directory: Database.wkdb made from the world schema (optional)
// and the given SQL text.
class FixtureWorld
{
public:
    explicit FixtureWorld(const QString &sql = QString(), bool withSchema = true, const QString &name = "Fixture");
    bool isValid() const { return m_ok; }
    QString folder() const;     // the world folder
    QString file() const;       // its Database.wkdb
    QString worldsFolder() const; // the folder holding the world folder
    QString root() const { return m_dir.path(); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_name;
    bool m_ok = false;
    QString m_error;
};

// Runs SQL text (several statements) against a database file, creating it when missing.
bool runSql(const QString &file, const QString &sql, QString *error = nullptr);
// The world schema text from the source tree.
QString schemaSql();
// One value from a database file, read outside the editor's connection.
QString queryValue(const QString &file, const QString &sql);

// Every file and folder under folder by relative path, with a checksum of each file's content
// ("folder" for a folder), to show that nothing under it changed.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace testsupport
