#pragma once

// A real FTP server (pyftpdlib under Debian's Python) on a free port of 127.0.0.1, serving a
// temporary home folder. Used by the publishing tests and the upload benchmark.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PyFtpServer
{
public:
    PyFtpServer(const QString &user, const QString &password);
    ~PyFtpServer();

    // Starts the server; false (with error()) when it could not be started.
    bool start();
    quint16 port() const { return m_port; }
    QString home() const { return m_home.path(); }
    // A path inside the home folder, from a remote path such as "/Users/x/file".
    QString local(const QString &remotePath) const;
    // Makes a remote directory (and its parents).
    bool makeDirectory(const QString &remotePath) const;
    QString error() const { return m_error; }

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_home;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
