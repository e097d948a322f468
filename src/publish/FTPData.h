#pragma once

// The data connection of the FTP client, in active mode: it listens on a local port that the
// control connection announces with PORT, accepts the server's connection (only from the
// control connection's peer), and then either sends a local file in blocks of 512 bytes, the
// next block read only once the previous one has left the socket, or writes what arrives into
// a new local file.
//
// A block that has left the socket may still sit in the system's send queue: on a slow link
// the whole file can be queued long before the server has it. So a store counts the bytes the
// server has taken (acknowledged by the server's system) apart from the bytes handed over:
// progress, the time-out and the end of the store follow what the server has taken.

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTcpSocket>

class FTPTimer;
class QTcpServer;
class QTimer;

class FTPData : public QObject
{
    Q_OBJECT
public:
    explicit FTPData(QObject *parent = nullptr);
    ~FTPData() override;

    QString f;             // the local file to send or to create
    QFile b;               // the open local file
    double fileSize = 0;   // length of the file being sent
    int bufferSize = 512;  // block size, set when the connection opens
    QPointer<FTPTimer> timeOut; // the transfer's time-out timer (owned by the caller)
    QString mode;          // "Sending" or "Getting"
    quint16 port = 0;      // the local port to listen on

    // The period the time-out timer gets when data moves: 200 seconds.
    int transferPeriod = 200000;

    // Starts listening on `port` at the given local address for a connection from `peer`. When
    // that port is taken, the system picks a free one and `port` tells which.
    bool Listen(const QHostAddress &local, const QHostAddress &peer);
    // Stops listening and closes any connection. A store that the server has not yet taken
    // whole is cut off at once: what is still queued is dropped, not sent after the close.
    void Close();
    bool isListening() const;
    bool isConnected() const;
    // Takes a connection that is already waiting to be accepted; true when one is (now) open.
    bool pollConnection();
    // The server has accepted the store or retrieve command (reply 125 or 150): a store may now
    // send. Some servers connect as soon as they accept PORT, before STOR, and take no data
    // until the command has come.
    void transferAccepted();
    // Reply 226 while retrieving: the file is complete once the server has closed the
    // connection and everything sent has been written; then Downloaded is emitted.
    void finishRetrieve();
    // Forgets the state of the last transfer before a new one.
    void prepare();

    // The open data connection, or nullptr.
    QTcpSocket *connection() const { return m_socket; }

signals:
    void NoFile();
    // The whole file has been sent and the server has confirmed it (raised by the control
    // connection on the server's 226 or 250).
    void SendCompleted();
    // The server has taken one more block of the file, other than the first.
    void Progress();
    // A valid data connection has been opened by the server.
    void Connected();
    // One block has been written to the connection (its size in bytes).
    void BlockSent(int bytes);
    // A retrieve has been written completely (the control connection reports FileDownloaded).
    void Downloaded();
    // The server has taken the whole file and the connection is closing; the control
    // connection raises SendCompleted once the server has confirmed the file.
    void DataSent();
    // The connection closed or failed before the whole file was sent.
    void ConnectionLost();

private:
    void onNewConnection();
    void acceptConnection(QTcpSocket *socket);
    void beginSending();
    void pump();
    bool takeBlock();
    bool flushBlock();
    qint64 writeNow(const char *data, qint64 length);
    void waitUntilWritable();
    void releaseNotifier();
    void connectionLost();
    void finishSending();
    void checkTaken();
    qint64 unacknowledged() const;
    void completeSending();
    void onReadyRead();
    void onDisconnected();
    void completeRetrieve();
    bool openTarget();
    void dropConnection();
    void restartTimer();

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QHostAddress m_peer;
    bool m_accepted = false;   // 125/150 seen for this transfer
    bool m_sending = false;    // blocks are being sent
    bool m_allHanded = false;  // every block has been handed over; waiting for the server to take them
    bool m_pumping = false;
    bool m_pumpQueued = false;
    bool m_done = false;       // the store or retrieve has finished
    bool m_finishWanted = false;
    QElapsedTimer m_sinceRestart;
    QByteArray m_block; // the one block held while sending
    qint64 m_blockLength = 0;
    qint64 m_blockOffset = 0; // bytes of it that have left
    qint64 m_handed = 0;      // bytes of the file handed to the connection
    qint64 m_taken = 0;       // bytes of the file the server has taken
    qint64 m_blocksTaken = 0; // blocks the server has taken (Progress raised for all but the first)
    QTimer *m_takenPoll = nullptr; // looks at what the server has taken while a store runs
    QPointer<QSocketNotifier> m_writable;
};
