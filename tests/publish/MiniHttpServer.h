#pragma once

// A small HTTP endpoint for the publishing tests: it records every form posted to it and
// answers each with the body the test's responder gives for that form.

#include "publish/PublishProtocol.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class MiniHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QString method;
        QString path;
        QByteArray contentType;
        publish::FormFields form;
        QString field(const QString &name) const;
        QStringList names() const;
    };
    using Responder = std::function<QByteArray(const Request &)>;

    explicit MiniHttpServer(Responder responder);
    bool listen();
    QString url() const; // the publishing script's address on this server

    QList<Request> requests;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Responder m_responder;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
