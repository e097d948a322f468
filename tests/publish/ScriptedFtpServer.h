#pragma once

// An FTP server played by the test: it records every command line the client sends and writes
// exactly the reply text the test gives, in the pieces the test chooses.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class ScriptedFtpServer : public QObject
{
    Q_OBJECT
public:
    bool listen();
    quint16 port() const { return m_server.serverPort(); }

    // Waits for the client to connect.
    bool waitForClient();
    // Writes reply text to the client as one piece.
    void send(const QByteArray &text);
    // Waits until at least n command lines have arrived.
    bool waitForCommands(int n);
    // Command lines received so far, without their line ends.
    QStringList commands() const;
    // Every byte received on the control connection.
    QByteArray raw() const { return m_raw; }
    QTcpSocket *client() const { return m_client; }

    // The address and port of a "PORT h1,h2,h3,h4,p1,p2" command.
    static bool parsePort(const QString &command, QHostAddress *address, quint16 *port);

    // Sent to every client as soon as it connects, when not empty.
    QByteArray greeting;
    // Called for every command line the client sends, once it has been recorded, so that a test
    // can play the server without driving each step.
    std::function<void(const QString &command)> onCommand;

private:
    int m_handled = 0; // command lines passed to onCommand
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_raw;
};
