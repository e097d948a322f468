#include "publish/FTPControl.h"

#include "publish/FTPData.h"
#include "publish/FTPTimer.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// How long a connection left behind by a second Login may take to say goodbye.
constexpr int kRetireTime = 60000;
// How long a second Login waits for the server to close the earlier session.
constexpr int kQuitWait = 5000;

bool named(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

FTPControl::FTPControl(QObject *parent)
    : QObject(parent)
    , m_replyWait(new QTimer(this))
    , m_dataWait(new QTimer(this))
{
    m_replyWait->setSingleShot(true);
    m_dataWait->setSingleShot(true);
    connect(m_replyWait, &QTimer::timeout, this, [this] { fail(0, QStringLiteral("The server did not answer.")); });
    connect(m_dataWait, &QTimer::timeout, this,
            [this] { fail(0, QStringLiteral("The server did not open the data connection.")); });
}

FTPControl::~FTPControl()
{
    if (m_socket)
        retire(m_socket);
}

void FTPControl::Login(const QString &host, const QString &user, const QString &pass, FTPData *data, quint16 port)
{
    crlf = QStringLiteral("\r\n");
    userName = user;
    password = pass;
    if (dataSocket && dataSocket != data)
        disconnect(dataSocket, nullptr, this, nullptr);
    dataSocket = data;
    if (data) {
        disconnect(data, nullptr, this, nullptr);
        connect(data, &FTPData::Connected, this, &FTPControl::onDataConnected);
        connect(data, &FTPData::Downloaded, this, &FTPControl::FileDownloaded);
        connect(data, &FTPData::DataSent, this, &FTPControl::onDataSent);
        connect(data, &FTPData::ConnectionLost, this, &FTPControl::onDataLost);
    }
    dataPort = int(QRandomGenerator::global()->generateDouble() * 10000 + 1 + 1024);
    if (data)
        data->port = quint16(dataPort);

    QPointer<QTcpSocket> previous = m_socket;
    m_reader.reset();
    m_portPending = m_portAnswered = m_typeSent = false;
    m_transfer = m_dataSent = m_confirmed = m_existenceTest = false;
    m_replyWait->stop();
    m_dataWait->stop();
    m_host = host;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FTPControl::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &FTPControl::onSocketError);
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_connected = true; });
    m_connected = false;

    // PORT can only name an IPv4 address. The greeting is a reply like any other: a server
    // that does not send it in time fails the login.
    auto open = [this, socket = QPointer<QTcpSocket>(m_socket), host, port, started = std::make_shared<bool>(false)] {
        if (!socket || *started)
            return;
        *started = true;
        if (socket == m_socket)
            awaitReply();
        socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    };
    if (previous && previous->state() == QAbstractSocket::ConnectedState) {
        // The new session starts once the server has closed the old one (or after a short
        // wait): a server then never sees the two overlap, which some servers mishandle.
        connect(previous, &QTcpSocket::disconnected, m_socket, open);
        connect(previous, &QObject::destroyed, m_socket, open);
        QTimer::singleShot(kQuitWait, m_socket, open);
        retire(previous);
        return;
    }
    if (previous)
        retire(previous);
    open();
}

void FTPControl::retire(QTcpSocket *socket)
{
    // Say goodbye and let the server close: a server finishes a transfer in progress before it
    // answers QUIT, so an upload that has just left is not cut off by our going away.
    socket->disconnect(this);
    socket->setParent(nullptr);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->write("QUIT\r\n");
        socket->flush();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        QTimer::singleShot(kRetireTime, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return;
    }
    socket->abort();
    socket->deleteLater();
}

void FTPControl::ChangeDir(const QString &path)
{
    sendCommand(QStringLiteral("cwd "), path);
}

void FTPControl::FileExits(const QString &name)
{
    sendCommand(QStringLiteral("RNFR "), name);
}

// Stops both waits and any upload under way, resetting its data connection.
void FTPControl::stopTransfer()
{
    m_replyWait->stop();
    m_dataWait->stop();
    if (m_transfer && dataSocket) {
        dataSocket->Close();
        if (dataSocket->timeOut)
            dataSocket->timeOut->stop();
    }
    m_transfer = false;
}

void FTPControl::Cancel()
{
    stopTransfer();
    m_reader.reset();
    if (QTcpSocket *s = m_socket) {
        m_socket = nullptr;
        retire(s);
    }
}

void FTPControl::SendFile(const QString &file, FTPTimer *timer)
{
    startTransfer(file, timer, QStringLiteral("Sending"));
}

void FTPControl::GetFile(const QString &file, FTPTimer *timer)
{
    startTransfer(file, timer, QStringLiteral("Getting"));
}

void FTPControl::startTransfer(const QString &file, FTPTimer *timer, const QString &transferMode)
{
    FTPData *data = dataSocket;
    if (!data)
        return;
    m_transfer = false;
    m_dataSent = m_confirmed = m_commandSent = false;
    data->f = file;
    data->timeOut = timer;
    data->mode = transferMode;
    if (transferMode == QLatin1String("Sending") && timer)
        timer->setMode(FTPTimer::Single);
    fItem = file;
    mode = transferMode;

    if (transferMode == QLatin1String("Sending")) {
        // A file that cannot be read is reported before anything is asked of the server, so
        // that no empty file is left behind on it.
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly)) {
            QTimer::singleShot(0, data, [data] { emit data->NoFile(); });
            return;
        }
    }
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;

    QHostAddress local = m_socket->localAddress();
    QHostAddress peer = m_socket->peerAddress();
    bool ok = false;
    const quint32 v4 = local.toIPv4Address(&ok);
    if (!ok || !data->Listen(QHostAddress(v4), peer))
        return;
    dataPort = data->port;
    m_portPending = true;
    m_portAnswered = false;
    m_typeSent = false;
    m_transfer = true;
    sendCommand(QStringLiteral("PORT "), portArgument(QHostAddress(v4), dataPort));
    // From PORT on, the server has this long to open the data connection.
    m_dataWait->start(replyTimeout);
}

QString FTPControl::portArgument(const QHostAddress &local, int port)
{
    return local.toString().replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(',') + QString::number(port / 256)
           + QLatin1Char(',') + QString::number(port % 256);
}

void FTPControl::sendCommand(const QString &command, const QString &argument)
{
    if (!m_socket)
        return;
    if (argument.contains(QLatin1Char('\r')) || argument.contains(QLatin1Char('\n'))) {
        // A line end inside a name would start a command of its own.
        emit ErrorEvent(501, QStringLiteral("A name holds a line end and was not sent."));
        return;
    }
    m_socket->write((command + argument + crlf).toUtf8());
    m_existenceTest = command.startsWith(QLatin1String("RNFR"));
    awaitReply();
}

void FTPControl::awaitReply()
{
    m_replyWait->start(replyTimeout);
}

void FTPControl::fail(int code, const QString &message)
{
    stopTransfer();
    emit Failed(code, message);
}

void FTPControl::onSocketError()
{
    auto *s = qobject_cast<QTcpSocket *>(sender());
    if (!s || s != m_socket)
        return;
    if (s->error() == QAbstractSocket::RemoteHostClosedError) {
        // A server may close an idle session; it fails only what was still waiting.
        if (m_replyWait->isActive() || m_transfer)
            fail(0, QStringLiteral("The server closed the connection."));
        return;
    }
    if (!m_connected)
        fail(0, QStringLiteral("Could not connect to ") + m_host + QStringLiteral(": ") + s->errorString());
    else
        fail(0, QStringLiteral("The connection to the server failed: ") + s->errorString());
}

void FTPControl::onDataSent()
{
    if (!m_transfer)
        return;
    m_dataSent = true;
    if (m_confirmed)
        completeStore();
    else
        awaitReply(); // the server's word that it has stored the file
}

void FTPControl::onDataLost()
{
    if (m_transfer && !m_dataSent)
        fail(0, QStringLiteral("The data connection closed before the whole file was sent."));
}

void FTPControl::completeStore()
{
    m_transfer = false;
    m_replyWait->stop();
    m_dataWait->stop();
    if (dataSocket)
        emit dataSocket->SendCompleted();
}

void FTPControl::onReadyRead()
{
    QTcpSocket *s = m_socket;
    if (!s)
        return;
    const QList<FTPReply> replies = m_reader.feed(s->readAll());
    for (const FTPReply &reply : replies) {
        emit ReplyReceived(reply.code, reply.text);
        handleReply(reply);
        if (m_socket != s)
            return; // a handler logged in again: the rest belongs to the old connection
    }
}

void FTPControl::handleReply(const FTPReply &reply)
{
    const QString &code = reply.code;
    const QChar kind = code.isEmpty() ? QChar() : code.at(0);
    const bool preliminary = kind == QLatin1Char('1');
    const bool existenceTest = m_existenceTest;
    if (!preliminary) {
        // A final reply: nothing waits any longer, unless the action below sends a command.
        m_replyWait->stop();
        m_existenceTest = false;
    }
    const bool storing = m_transfer && mode == QLatin1String("Sending");
    if (storing && (code == QLatin1String("226") || code == QLatin1String("250")) && m_commandSent) {
        // The server has the file: the store is complete once our data have all gone.
        m_confirmed = true;
        if (m_dataSent)
            completeStore();
        return;
    }
    if (code == QLatin1String("220")) {
        sendCommand(QStringLiteral("USER "), userName);
    } else if (code == QLatin1String("331")) {
        sendCommand(QStringLiteral("PASS "), password);
    } else if (code == QLatin1String("230")) {
        emit LoginOK();
    } else if (code == QLatin1String("250")) {
        emit DirectoryChanged();
    } else if (code == QLatin1String("430") || code == QLatin1String("530")) {
        emit LoginFailed();
    } else if (code == QLatin1String("500")) {
        emit ErrorEvent(500, reply.rest);
    } else if (code == QLatin1String("200")) {
        if (named(reply.rest, "PORT")) {
            m_portPending = false;
            m_typeSent = true;
            sendCommand(QStringLiteral("TYPE I"));
        } else if (named(reply.rest, "TYPE")) {
            if (!fItem.isEmpty())
                sendTransferCommand();
        } else if (m_portPending) {
            // A server that connects as soon as it accepts PORT answers with the connection's
            // notice instead of naming PORT. Its connection is then already waiting; otherwise
            // TYPE waits until it arrives.
            m_portPending = false;
            m_portAnswered = true;
            if (dataSocket && dataSocket->pollConnection() && m_portAnswered) {
                m_portAnswered = false;
                m_typeSent = true;
                sendCommand(QStringLiteral("TYPE I"));
            }
        }
    } else if (code == QLatin1String("550")) {
        emit FileDoesNotExist();
    } else if (code == QLatin1String("350")) {
        emit FileExits();
    } else if (code == QLatin1String("226")) {
        if (mode == QLatin1String("Getting") && dataSocket) {
            m_transfer = false;
            m_dataWait->stop();
            dataSocket->finishRetrieve();
        }
    } else if (code == QLatin1String("125") || code == QLatin1String("150")) {
        // The server takes the transfer command: the data may flow now, and the server's next
        // reply comes when they have.
        m_replyWait->stop();
        if (dataSocket)
            dataSocket->transferAccepted();
    }
    // Every refusal or failure that is not a refused login or the answer to an existence test
    // ends what was under way.
    if ((kind == QLatin1Char('4') || kind == QLatin1Char('5')) && code != QLatin1String("430")
        && code != QLatin1String("530") && !existenceTest)
        fail(code.toInt(), reply.text.trimmed());
}

void FTPControl::onDataConnected()
{
    m_dataWait->stop();
    if (m_portAnswered && !m_typeSent) {
        m_portAnswered = false;
        m_typeSent = true;
        sendCommand(QStringLiteral("TYPE I"));
    }
}

void FTPControl::sendTransferCommand()
{
    const QString name = QFileInfo(fItem).fileName();
    m_commandSent = true;
    if (mode == QLatin1String("Sending"))
        sendCommand(QStringLiteral("STOR "), name);
    else
        sendCommand(QStringLiteral("RETR "), name);
}
