/*
 * A loopback HTTP server for tests. Each connection's bytes are buffered per socket across reads
 * until the header block and the Content-Length body have fully arrived. Then the form is parsed
 * and the request is recorded in requests. The responder's bytes are sent as a 200 reply and the
 * connection is closed. Buffers are dropped on disconnect. listen picks a free port, so url gives
 * the real address only after a successful listen.
 */
#include "MiniHttpServer.h"

#include <QTcpSocket>

// Returns the first field with that name, or an empty string when there is none.
QString MiniHttpServer::Request::field(const QString &name) const
{
    for (const auto &f : form)
        if (f.first == name)
            return f.second;
    return QString();
}

QStringList MiniHttpServer::Request::names() const
{
    QStringList n;
    for (const auto &f : form)
        n << f.first;
    return n;
}

MiniHttpServer::MiniHttpServer(Responder responder)
    : m_responder(std::move(responder))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal may announce several.
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.remove(s);
                s->deleteLater();
            });
        }
    });
}

bool MiniHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString MiniHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/tolvane/scripts/publishWorld.php").arg(m_server.serverPort());
}

void MiniHttpServer::serve(QTcpSocket *socket)
{
    // The buffer outlives this call because a request may arrive over several readyRead signals.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> head = buffer.left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> first = head.value(0).trimmed().split(' ');
    request.method = QString::fromLatin1(first.value(0));
    request.path = QString::fromLatin1(first.value(1));
    qsizetype length = 0;
    for (const QByteArray &line : head.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "content-type")
            request.contentType = value;
    }
    // Without a Content-Length header, length stays 0 and the body is taken as empty.
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.form = publish::parseForm(buffer.mid(headEnd + 4, length));
    // Clearing the buffer lets a later request on the same socket start fresh.
    buffer.clear();
    requests << request;
    const QByteArray body = m_responder(request);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
