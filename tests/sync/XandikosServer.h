#pragma once

#include "FaultProxy.h"
#include "TestServer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// Xandikos on a free loopback port in a temporary folder, reached through a FaultProxy that
// asks for Basic authentication (Xandikos has none of its own) on the port the test uses.
// Xandikos serves one principal, /alice/, whose task lists live under /alice/calendars/;
// every user of TestServer::Users is let in and sees the same lists.
class XandikosServer : public TestServer {
public:
    static bool available();

    XandikosServer();
    ~XandikosServer() override;

    Kind kind() const override { return Kind::Xandikos; }
    bool start(quint16 port = 0) override;
    void stop() override;
    quint16 port() const override { return m_front ? m_front->port() : 0; }
    bool usersApart() const override { return false; }

    // Xandikos itself, without the front (no password needed).
    QUrl directRoot() const;

protected:
    QString homeOf(const QString &) const override { return QStringLiteral("/alice/calendars/"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_directPort = 0;
    std::unique_ptr<FaultProxy> m_front;
};
