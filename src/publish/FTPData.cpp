#include "publish/FTPData.h"

#include "publish/FTPTimer.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0 // the socket layer keeps SIGPIPE away by a socket option there
#endif
#endif
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace {

bool sameAddress(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

// How long the data connection may stay open after the server's 226 while retrieving; servers
// close it before they send 226, so this only guards against one that does not.
constexpr int kRetrieveGrace = 2000;

// The time-out timer is restarted at most this often (milliseconds) while data moves.
constexpr qint64 kRestartEvery = 20;

// How often (milliseconds) a store looks at what the server has taken.
constexpr int kTakenPoll = 10;

#ifndef Q_OS_LINUX
// Where the system cannot tell what the server has acknowledged, the send queue is kept small,
// so that what has been handed over is close to what the server has taken.
constexpr int kSendQueue = 16 * 1024;
#endif

} // namespace

FTPData::FTPData(QObject *parent)
    : QObject(parent)
    , m_takenPoll(new QTimer(this))
{
    m_takenPoll->setInterval(kTakenPoll);
    connect(m_takenPoll, &QTimer::timeout, this, &FTPData::checkTaken);
}

FTPData::~FTPData()
{
    Close();
}

bool FTPData::Listen(const QHostAddress &local, const QHostAddress &peer)
{
    prepare();
    m_peer = peer;
    if (!m_server) {
        m_server = new QTcpServer(this);
        m_server->setMaxPendingConnections(4);
        connect(m_server, &QTcpServer::newConnection, this, &FTPData::onNewConnection);
    }
    m_server->close();
    if (!m_server->listen(local, port)) {
        // The chosen port is taken: let the system pick one; PORT announces whatever we got.
        if (!m_server->listen(local, 0))
            return false;
    }
    port = m_server->serverPort();
    return true;
}

void FTPData::Close()
{
    if (m_server)
        m_server->close();
    dropConnection();
    m_sending = false;
    m_allHanded = false;
    m_takenPoll->stop();
    if (b.isOpen())
        b.close();
}

bool FTPData::isListening() const
{
    return m_server && m_server->isListening();
}

bool FTPData::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool FTPData::pollConnection()
{
    if (m_socket)
        return true;
    if (isListening())
        m_server->waitForNewConnection(0);
    return m_socket != nullptr;
}

void FTPData::prepare()
{
    dropConnection();
    if (b.isOpen())
        b.close();
    m_accepted = false;
    m_sending = false;
    m_allHanded = false;
    m_done = false;
    m_finishWanted = false;
    m_pumpQueued = false;
    m_blockLength = m_blockOffset = 0;
    m_handed = m_taken = m_blocksTaken = 0;
    m_takenPoll->stop();
    m_sinceRestart.invalidate();
}

void FTPData::transferAccepted()
{
    m_accepted = true;
    if (m_done)
        return;
    if (mode == QLatin1String("Sending")) {
        if (isConnected() && !m_sending && b.isOpen())
            beginSending();
    } else if (m_socket) {
        openTarget();
    }
}

void FTPData::onNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *s = m_server->nextPendingConnection();
        if (m_socket || !sameAddress(s->peerAddress(), m_peer)) {
            // Only the server we are talking to may connect, and only once; anyone else is
            // dropped and the socket keeps listening.
            s->abort();
            s->deleteLater();
            continue;
        }
        acceptConnection(s);
    }
}

void FTPData::acceptConnection(QTcpSocket *socket)
{
    m_socket = socket;
    socket->setParent(this);
    m_server->close();
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
    connect(socket, &QTcpSocket::readyRead, this, &FTPData::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &FTPData::onDisconnected);
    bufferSize = 512;

    if (mode == QLatin1String("Sending")) {
        b.setFileName(f);
        if (!b.open(QIODevice::ReadOnly)) {
            emit NoFile();
            dropConnection();
            return;
        }
        fileSize = double(b.size());
#ifndef Q_OS_LINUX
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendQueue);
#endif
        restartTimer();
        emit Connected();
        if (m_accepted)
            beginSending();
        return;
    }

    // The local file is made once the server takes the retrieve (or data arrives), so that a
    // server that connects on PORT and then answers 550 leaves no empty file behind.
    emit Connected();
    if (m_accepted)
        openTarget();
}

bool FTPData::openTarget()
{
    if (b.isOpen())
        return true;
    b.setFileName(f);
    if (b.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    emit NoFile();
    dropConnection();
    return false;
}

void FTPData::beginSending()
{
    m_sending = true;
    m_takenPoll->start();
    if (!b.atEnd() && !takeBlock())
        return;
    pump();
}

void FTPData::pump()
{
    if (!m_sending || m_pumping || !m_socket)
        return;
    m_pumping = true;
    QElapsedTimer spent;
    spent.start();
    int blocks = 0;
    // The next block is read only when the one held has left the socket. Blocks are handed to
    // the system directly, so while it takes them the next one follows without a pass of the
    // event loop; the loop still yields now and then.
    while (m_sending && m_socket) {
        if (m_socket->bytesToWrite() > 0 || !flushBlock())
            break; // the held block has not left yet: bytesWritten or writability resumes
        if (b.atEnd()) {
            finishSending();
            break;
        }
        if (++blocks >= 64 && spent.elapsed() >= 20) {
            if (!m_pumpQueued) {
                m_pumpQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_pumpQueued = false;
                    pump();
                });
            }
            break;
        }
        if (!takeBlock())
            break;
    }
    m_pumping = false;
}

bool FTPData::takeBlock()
{
    if (m_block.size() != bufferSize)
        m_block.resize(bufferSize);
    const qint64 n = b.read(m_block.data(), bufferSize);
    if (n <= 0) {
        // Not at the end yet nothing could be read: the file failed. Abort, so that the server
        // does not take a cut file for a whole one.
        connectionLost();
        return false;
    }
    m_blockLength = n;
    m_blockOffset = 0;
    flushBlock();
    if (!m_sending)
        return false;
    emit BlockSent(int(n));
    return m_sending;
}

bool FTPData::flushBlock()
{
    while (m_blockOffset < m_blockLength) {
        const qint64 accepted = writeNow(m_block.constData() + m_blockOffset, m_blockLength - m_blockOffset);
        if (accepted < 0) {
            connectionLost();
            return false;
        }
        if (accepted == 0) {
            waitUntilWritable();
            return false;
        }
        m_blockOffset += accepted;
        m_handed += accepted;
    }
    return true;
}

qint64 FTPData::writeNow(const char *data, qint64 length)
{
#ifdef Q_OS_UNIX
    // Straight to the system: what send takes has left the socket; nothing is buffered here.
    const int fd = int(m_socket->socketDescriptor());
    for (;;) {
        const ssize_t sent = ::send(fd, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            return qint64(sent);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
#else
    // Elsewhere through the socket's own buffer: the block has left once bytesToWrite() is
    // zero, and bytesWritten resumes the pump.
    const qint64 written = m_socket->write(data, length);
    m_socket->flush();
    return written;
#endif
}

void FTPData::waitUntilWritable()
{
    if (!m_writable) {
        m_writable = new QSocketNotifier(m_socket->socketDescriptor(), QSocketNotifier::Write, this);
        connect(m_writable, &QSocketNotifier::activated, this, [this] {
            m_writable->setEnabled(false);
            pump();
        });
    }
    m_writable->setEnabled(true);
}

void FTPData::releaseNotifier()
{
    if (!m_writable)
        return;
    m_writable->setEnabled(false);
    m_writable->deleteLater();
    m_writable = nullptr;
}

void FTPData::connectionLost()
{
    m_sending = false;
    m_allHanded = false;
    m_takenPoll->stop();
    b.close();
    dropConnection();
    emit ConnectionLost();
}

void FTPData::finishSending()
{
    // Every block has been handed over; the store ends when the server has taken them all.
    m_sending = false;
    m_allHanded = true;
    b.close();
    releaseNotifier();
    checkTaken();
}

qint64 FTPData::unacknowledged() const
{
#ifdef Q_OS_LINUX
    // The bytes written to the connection that the server's system has not yet acknowledged
    // (whether still queued here or on their way). What it has acknowledged it holds for the
    // server, which reads it in the order it came.
    int queued = 0;
    if (::ioctl(int(m_socket->socketDescriptor()), SIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
#else
    // Only what this socket still holds is known; the small send queue bounds the rest.
    return m_socket->bytesToWrite();
#endif
}

void FTPData::checkTaken()
{
    if (m_done || !m_socket || (!m_sending && !m_allHanded))
        return;
    const qint64 queued = unacknowledged();
    if (queued < 0)
        return; // nothing known this time
    const qint64 taken = qBound(m_taken, m_handed - queued, m_handed);
    if (taken > m_taken) {
        // The server is taking data: the transfer is alive, whatever the time since the last
        // block was handed over.
        m_taken = taken;
        restartTimer();
        const bool whole = m_allHanded && m_taken == m_handed;
        const qint64 blocks = whole ? (m_handed + bufferSize - 1) / bufferSize : m_taken / bufferSize;
        while (m_blocksTaken < blocks) {
            // No Progress for the first block.
            if (++m_blocksTaken > 1)
                emit Progress();
            if (m_done || !m_socket || (!m_sending && !m_allHanded))
                return; // a handler ended the transfer
        }
    }
    if (m_allHanded && m_taken == m_handed)
        completeSending();
}

void FTPData::completeSending()
{
    m_allHanded = false;
    m_done = true;
    m_takenPoll->stop();
    if (timeOut)
        timeOut->stop();
    if (m_socket)
        m_socket->disconnectFromHost();
    emit DataSent();
}

void FTPData::onReadyRead()
{
    if (!m_socket)
        return;
    if (mode == QLatin1String("Sending")) {
        m_socket->readAll();
        return;
    }
    restartTimer();
    const QByteArray data = m_socket->readAll();
    if (!m_done && openTarget())
        b.write(data);
}

void FTPData::onDisconnected()
{
    QTcpSocket *s = m_socket;
    if (!s)
        return;
    if (mode != QLatin1String("Sending")) {
        const QByteArray rest = s->readAll();
        if (!rest.isEmpty() && !m_done && openTarget())
            b.write(rest);
        if (m_finishWanted)
            completeRetrieve();
        else if (b.isOpen())
            b.flush();
        return;
    }
    const bool cut = !m_done && (m_sending || m_allHanded || b.isOpen());
    if (cut) {
        // The server went away before it had taken the whole file: stop reading the file.
        m_sending = false;
        m_allHanded = false;
        m_takenPoll->stop();
        b.close();
    }
    releaseNotifier();
    m_socket = nullptr;
    s->deleteLater();
    if (cut)
        emit ConnectionLost();
}

void FTPData::finishRetrieve()
{
    m_finishWanted = true;
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        completeRetrieve();
        return;
    }
    QTimer::singleShot(kRetrieveGrace, this, [this] {
        if (m_finishWanted)
            completeRetrieve();
    });
}

void FTPData::completeRetrieve()
{
    if (m_done)
        return;
    m_done = true;
    m_finishWanted = false;
    if (m_socket) {
        const QByteArray rest = m_socket->readAll();
        if (!rest.isEmpty() && openTarget())
            b.write(rest);
    }
    openTarget(); // an empty remote file makes an empty local one
    dropConnection();
    if (b.isOpen())
        b.close();
    if (timeOut)
        timeOut->stop();
    emit Downloaded();
}

void FTPData::dropConnection()
{
    releaseNotifier();
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    m_socket = nullptr;
    s->disconnect(this);
    if (s->state() != QAbstractSocket::UnconnectedState) {
#ifdef Q_OS_UNIX
        if (mode == QLatin1String("Sending") && !m_done && s->socketDescriptor() >= 0) {
            // A store cut off: the system would otherwise go on sending what it has queued
            // after the close, and the server would get the whole file after all. A reset
            // drops the queue.
            const struct linger reset = {1, 0};
            ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
#endif
        s->abort();
    }
    s->deleteLater();
}

void FTPData::restartTimer()
{
    // Restarting a timer costs a round through the event dispatcher; while blocks stream out,
    // once every few milliseconds is as good as once per block.
    if (m_sinceRestart.isValid() && m_sinceRestart.elapsed() < kRestartEvery)
        return;
    m_sinceRestart.start();
    if (timeOut)
        timeOut->setPeriod(transferPeriod);
}
