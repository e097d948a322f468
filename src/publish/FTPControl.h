#pragma once

// The control connection of the FTP client: log in, change directory, start a store or a
// retrieve in active mode, test whether a remote file exists. Every step is started by a reply
// of the server and results are reported through signals; a signal nobody is connected to is
// simply not delivered.

#include "publish/FTPReplyReader.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

class FTPData;
class FTPTimer;

class FTPControl : public QObject
{
    Q_OBJECT
public:
    explicit FTPControl(QObject *parent = nullptr);
    ~FTPControl() override;

    QString userName;
    QString password;
    QPointer<FTPData> dataSocket; // owned by the caller
    int dataPort = 0;
    QString crlf;
    QString fItem; // the local file of the transfer in progress
    QString mode;  // "Sending" or "Getting"

    // Connects to host:port (21 unless the settings say otherwise) and logs in as the server's
    // replies ask for it. A second Login leaves the earlier connection to end by itself (QUIT)
    // and opens a fresh one.
    void Login(const QString &host, const QString &user, const QString &password, FTPData *data,
               quint16 port = 21);
    void ChangeDir(const QString &path);
    // Stores the local file under its own name in the current remote directory.
    void SendFile(const QString &file, FTPTimer *timer);
    // Retrieves the remote file that has the local file's name into a new local file.
    void GetFile(const QString &file, FTPTimer *timer);
    // Asks whether a remote file exists: answered by FileExits() or FileDoesNotExist().
    void FileExits(const QString &name);

    // The argument of PORT: the address with "," for ".", then the port's high and low byte.
    static QString portArgument(const QHostAddress &local, int port);

    // The connection to the server (nullptr before the first Login).
    QTcpSocket *socket() const { return m_socket; }

signals:
    void LoginFailed();
    void LoginOK();
    void FileExits();
    void FileDoesNotExist();
    void FileDownloaded();
    void ErrorEvent(int code, const QString &message);
    void DirectoryChanged();
    // Every complete reply, before it is acted on.
    void ReplyReceived(const QString &code, const QString &text);

private:
    void onReadyRead();
    void handleReply(const FTPReply &reply);
    void sendCommand(const QString &command, const QString &argument = QString());
    void startTransfer(const QString &file, FTPTimer *timer, const QString &transferMode);
    void sendTransferCommand();
    void onDataConnected();
    void retire(QTcpSocket *socket);

    QPointer<QTcpSocket> m_socket;
    FTPReplyReader m_reader;
    bool m_portPending = false;     // PORT sent, its 200 not yet seen
    bool m_portAnswered = false;    // a 200 came for PORT without naming it; waiting for the server to connect
    bool m_typeSent = false;
};
