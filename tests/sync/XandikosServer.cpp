/*
 * Runs a Xandikos process as a test server behind a FaultProxy. start picks a free loopback port
 * once, builds the proxy for that port with Basic credentials for each user in Users, launches
 * Xandikos on the port and polls until it accepts connections, and only then starts the proxy on
 * the port the test asked for. stop does not reset the port or the proxy, so a later start reuses
 * them and keeps the same backend address. stop stops the proxy first, then the process.
 */
#include "XandikosServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

bool XandikosServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xandikos")).isEmpty();
}

XandikosServer::XandikosServer() = default;

XandikosServer::~XandikosServer()
{
    stop();
}

QUrl XandikosServer::directRoot() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_directPort));
}

bool XandikosServer::start(quint16 port)
{
    // Only the first start picks a port. A QTcpServer listening on port 0 is given a free one by
    // the system, and the probe closes when it goes out of scope, which leaves the port free for
    // Xandikos.
    if (m_directPort == 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        m_directPort = probe.serverPort();
    }
    if (!m_front) {
        m_front = std::make_unique<FaultProxy>(directRoot());
        for (const QString &user : Users)
            m_front->requireAuth(user.toUtf8(), password().toUtf8());
    }
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Its informational lines go to stderr; keep them out of the test's output.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("log")));
    m_process.start(QStringLiteral("xandikos"),
                    {QStringLiteral("-d"), m_dir.filePath(QStringLiteral("data")),
                     QStringLiteral("--autocreate"), QStringLiteral("-l"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                     QString::number(m_directPort), QStringLiteral("--current-user-principal"),
                     QStringLiteral("/alice/")});
    if (!m_process.waitForStarted(10'000))
        return false;
    const QDeadlineTimer deadline(30'000);
    bool up = false;
    // If each connect waits its full 200 ms and is followed by the 50 ms sleep, the 30 s deadline
    // allows about 120 tries. A process that exits meanwhile ends the wait at once instead of
    // waiting for the deadline.
    while (!deadline.hasExpired() && !up) {
        if (m_process.state() != QProcess::Running)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_directPort);
        up = socket.waitForConnected(200);
        if (!up)
            QThread::msleep(50);
    }
    // The proxy starts only after Xandikos answers, so the port it reports never forwards to a
    // backend that is not yet listening.
    return up && m_front->start(port);
}

void XandikosServer::stop()
{
    if (m_front)
        m_front->stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A process that is still running 10 s after terminate is killed.
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}
