/*
 * Plays the server end of an FTP control connection on a local port the system picks. Everything
 * the client writes is appended to one raw buffer, and commands() splits that buffer into
 * CRLF-ended lines each time it is called. When onCommand is set, each newly completed line is
 * handed to it once, counted by m_handled. Otherwise a test waits with waitForCommands and answers
 * with send.
 */
#include "ScriptedFtpServer.h"

#include <QTest>

bool ScriptedFtpServer::listen()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *s = m_server.nextPendingConnection();
        // Only the first client is kept; any later connection is aborted, so m_client always names
        // the first one.
        if (m_client) {
            s->abort();
            s->deleteLater();
            return;
        }
        m_client = s;
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            m_raw += s->readAll();
            if (!onCommand)
                return;
            const QStringList lines = commands();
            // commands() parses the whole buffer again, and m_handled skips lines already handled,
            // so a line split across reads is delivered once, when its CRLF arrives.
            while (m_handled < lines.size())
                onCommand(lines.at(m_handled++));
        });
        if (!greeting.isEmpty())
            send(greeting);
    });
    // Port 0 lets the system choose a free port, which port() reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool ScriptedFtpServer::waitForClient()
{
    return QTest::qWaitFor([this] { return !m_client.isNull(); }, 10000);
}

void ScriptedFtpServer::send(const QByteArray &text)
{
    if (!m_client)
        return;
    m_client->write(text);
    m_client->flush();
}

bool ScriptedFtpServer::waitForCommands(int n)
{
    return QTest::qWaitFor([this, n] { return commands().size() >= n; }, 10000);
}

QStringList ScriptedFtpServer::commands() const
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_raw.indexOf("\r\n", start);
        // Bytes after the last CRLF are an unfinished line and are left out until it completes.
        if (end < 0)
            break;
        lines << QString::fromUtf8(m_raw.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool ScriptedFtpServer::parsePort(const QString &command, QHostAddress *address, quint16 *port)
{
    if (!command.startsWith(QLatin1String("PORT ")))
        return false;
    const QStringList parts = command.mid(5).split(QLatin1Char(','));
    if (parts.size() != 6)
        return false;
    QList<int> n;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        // The round trip through QString::number rejects forms such as "010" or "+1", which toInt
        // would accept.
        if (!ok || v < 0 || v > 255 || p != QString::number(v)) // decimal, no leading zeros
            return false;
        n << v;
    }
    *address = QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]));
    *port = quint16(n[4] * 256 + n[5]);
    return true;
}
