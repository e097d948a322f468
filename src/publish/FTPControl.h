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
#include <QTimer>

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

    // How long the client waits for a reply to a command (the greeting included), and for
    // the server to open the data connection, in milliseconds.
    int replyTimeout = 30000;

    // Connects to host:port (21 unless the settings say otherwise) and logs in as the server's
    // replies ask for it. A second Login leaves the earlier connection to end by itself (QUIT)
    // and opens a fresh one.
    void Login(const QString &host, const QString &user, const QString &password, FTPData *data, quint16 port = 21);
    void ChangeDir(const QString &path);
    // Stores the local file under its own name in the current remote directory.
    void SendFile(const QString &file, FTPTimer *timer);
    // Retrieves the remote file that has the local file's name into a new local file.
    void GetFile(const QString &file, FTPTimer *timer);
    // Asks whether a remote file exists: answered by FileExits() or FileDoesNotExist().
    void FileExits(const QString &name);
    // Stops whatever is under way, at once: a transfer's data connection is cut off (nothing
    // more of the file reaches the server) and the session ends with QUIT. Raises nothing; a
    // new Login starts afresh.
    void Cancel();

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
    // The session failed: a reply of code 4xx or 5xx (other than a refused login, which is
    // LoginFailed, and the answer to an existence test), a connection that could not be made or
    // was lost, or a server that did not answer in time. The code is 0 when the server said
    // nothing; the message is the server's reply text or says what happened. A transfer in
    // progress has been stopped.
    void Failed(int code, const QString &message);
    // Every complete reply, before it is acted on.
    void ReplyReceived(const QString &code, const QString &text);

private:
    void onReadyRead();
    void handleReply(const FTPReply &reply);
    void sendCommand(const QString &command, const QString &argument = QString());
    void startTransfer(const QString &file, FTPTimer *timer, const QString &transferMode);
    void sendTransferCommand();
    void onDataConnected();
    void onDataSent();
    void onDataLost();
    void onSocketError();
    void retire(QTcpSocket *socket);
    // A store is complete once the data have gone and the server has confirmed them.
    void completeStore();
    void stopTransfer();
    void fail(int code, const QString &message);
    void awaitReply();

    QPointer<QTcpSocket> m_socket;
    FTPReplyReader m_reader;
    bool m_portPending = false;     // PORT sent, its 200 not yet seen
    bool m_portAnswered = false;    // a 200 came for PORT without naming it; waiting for the server to connect
    bool m_typeSent = false;
    bool m_transfer = false;        // a store or retrieve is under way
    bool m_dataSent = false;        // the store's data have all gone
    bool m_confirmed = false;       // the server has confirmed the store (226 or 250)
    bool m_commandSent = false;     // STOR or RETR has been sent
    bool m_existenceTest = false;   // the last command was RNFR
    bool m_connected = false;       // the control connection has been made
    QString m_host;
    QTimer *m_replyWait = nullptr;  // a command (or the greeting) waits for its reply
    QTimer *m_dataWait = nullptr;   // a transfer waits for the server's data connection
};
