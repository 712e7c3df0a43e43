#include "RadicaleServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

bool RadicaleServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty();
}

RadicaleServer::RadicaleServer() : m_dir(std::make_unique<QTemporaryDir>())
{
    QFile users(m_dir->filePath(QStringLiteral("users")));
    if (users.open(QIODevice::WriteOnly))
        for (const QString &user : Users)
            users.write(user.toUtf8() + ':' + password().toUtf8() + '\n');
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

bool RadicaleServer::start(quint16 port)
{
    if (port == 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        port = probe.serverPort();
    }
    m_port = port;
    const QString config = m_dir->filePath(QStringLiteral("config"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                              "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                              "htpasswd_encryption = plain\ndelay = 0\n"
                              "[rights]\ntype = owner_only\n"
                              "[storage]\nfilesystem_folder = %3\n"
                              "[logging]\nlevel = error\n"
                              "[web]\ntype = none\n")
                   .arg(port)
                   .arg(m_dir->filePath(QStringLiteral("users")),
                        m_dir->filePath(QStringLiteral("collections")))
                   .toUtf8());
    file.close();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (m_frontEnd.isEmpty())
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("-C"), config});
    else
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {m_frontEnd, config, QStringLiteral("127.0.0.1"), QString::number(port)});
    if (!m_process.waitForStarted(10'000))
        return false;
    const QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void RadicaleServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}

QString RadicaleServer::storageFolder(const QUrl &collection) const
{
    return m_dir->filePath(QStringLiteral("collections/collection-root") + collection.path());
}
