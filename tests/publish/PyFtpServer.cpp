/*
 * Runs an FTP server script under python3 as a child process, serving a temporary home folder, and
 * learns the server's port from the first line the script prints. start() launches the script with
 * the home path, user, password and, when set, the read limit. It waits up to 30 seconds for that
 * line and parses it as the port. Each later output line of the form "stored N" adds N to the
 * store list as it arrives. The destructor closes the child's input and kills it if it has not
 * exited after five seconds.
 */
#include "PyFtpServer.h"

#include <QDeadlineTimer>
#include <QDir>

#ifndef PUBLISH_TEST_DIR
#error PUBLISH_TEST_DIR must name the folder of pyftpd.py
#endif

PyFtpServer::PyFtpServer(const QString &user, const QString &password)
    : m_user(user)
    , m_password(password)
{
}

PyFtpServer::~PyFtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel(); // the server stops when its input closes
        // Five seconds for a clean exit; only after that is the process killed and waited for
        // without a limit.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool PyFtpServer::start()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral(PUBLISH_TEST_DIR "/pyftpd.py"), m_home.path(), m_user, m_password};
    // The limit is passed only when positive, so an unlimited server gets four arguments and a
    // limited one gets five.
    if (readLimit > 0)
        arguments << QString::number(readLimit);
    m_process.start(python, arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = python + QStringLiteral(" could not be started: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(30000);
    // waitForReadyRead can return with only part of a line, so this loops until a whole line is
    // there, the process has exited, or the 30-second deadline passes.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (!m_process.canReadLine()) {
        m_error = QStringLiteral("the FTP server did not start (python3-pyftpdlib installed?): ")
                  + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    bool ok = false;
    // A line such as "2121\n" trims to 2121; text that is not a number, or 0, is rejected below.
    m_port = quint16(m_process.readLine().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        m_error = QStringLiteral("the FTP server gave no port");
        return false;
    }
    // Later lines report the stores.
    auto readNotices = [this] {
        while (m_process.canReadLine()) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.size() == 2 && words.first() == "stored")
                m_stores << words.last().toLongLong();
        }
    };
    // The process object is the context, so the lambda is dropped with it.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, readNotices);
    // Lines already buffered before the connection was made raise no new signal, so they are read
    // here once.
    readNotices();
    return true;
}

QString PyFtpServer::local(const QString &remotePath) const
{
    // The leading slash is dropped so that "/pub/a.txt" resolves inside the home folder rather
    // than as an absolute path.
    return QDir(m_home.path()).filePath(remotePath.mid(remotePath.startsWith(QLatin1Char('/')) ? 1 : 0));
}

bool PyFtpServer::makeDirectory(const QString &remotePath) const
{
    return QDir().mkpath(local(remotePath));
}
