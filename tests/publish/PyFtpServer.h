#pragma once

// A real FTP server (pyftpdlib under Debian's Python) on a free port of 127.0.0.1, serving a
// temporary home folder. Used by the publishing tests and the upload benchmark.

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PyFtpServer
{
public:
    PyFtpServer(const QString &user, const QString &password);
    ~PyFtpServer();

    // Bytes per second at which the server takes the data of a store; 0 (as fast as it can)
    // unless set before start().
    int readLimit = 0;

    // Starts the server; false (with error()) when it could not be started.
    bool start();
    quint16 port() const { return m_port; }
    QString home() const { return m_home.path(); }
    // A path inside the home folder, from a remote path such as "/Users/x/file".
    QString local(const QString &remotePath) const;
    // Makes a remote directory (and its parents).
    bool makeDirectory(const QString &remotePath) const;
    QString error() const { return m_error; }
    // The sizes of the files kept by the server, one for every store whose data connection has
    // closed (the file whole or cut off), in order.
    QList<qint64> stores() const { return m_stores; }

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_home;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QList<qint64> m_stores;
};
