#pragma once

#include "TestServer.h"

#include <QProcess>
#include <QString>

#include <memory>

class QTemporaryDir;

// Radicale on 127.0.0.1 at a free port, with its own storage folder and a users file,
// started and stopped by the test.
class RadicaleServer : public TestServer {
public:
    // Whether the radicale program is installed.
    static bool available();

    RadicaleServer();
    ~RadicaleServer() override;

    Kind kind() const override { return Kind::Radicale; }
    bool start(quint16 port = 0) override;
    // Serves Radicale through this Python script (CONFIG HOST PORT) instead of Radicale's own
    // server, from the next start.
    void setFrontEnd(const QString &script) { m_frontEnd = script; }
    void stop() override;
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    quint16 port() const override { return m_port; }
    bool usersApart() const override { return true; }

    // The folder on disk that holds a collection's resources (one .ics file each).
    QString storageFolder(const QUrl &collection) const;

protected:
    QString homeOf(const QString &user) const override { return QLatin1Char('/') + user + '/'; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_frontEnd;
};
