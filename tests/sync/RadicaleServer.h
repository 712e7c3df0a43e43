#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QTemporaryDir;

// A real CalDAV server for the tests: Radicale on 127.0.0.1 at a free port, with its own
// storage folder and a users file, started and stopped by the test.
class RadicaleServer {
public:
    // Users that exist on every server; all have the password "secret".
    static const QStringList Users;
    static QString password() { return QStringLiteral("secret"); }

    // Whether the radicale program is installed.
    static bool available();

    RadicaleServer();
    ~RadicaleServer();

    // Starts the server, on `port` or a free one, and waits until it answers. Storage
    // survives a stop and a start.
    bool start(quint16 port = 0);
    // Serves Radicale through this Python script (CONFIG HOST PORT) instead of Radicale's own
    // server, from the next start.
    void setFrontEnd(const QString &script) { m_frontEnd = script; }
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    quint16 port() const { return m_port; }

    // http://127.0.0.1:<port>/
    QUrl root() const;
    // A new empty task list of `user`, e.g. http://127.0.0.1:<port>/alice/tasks-3/.
    QUrl makeTaskList(const QString &user = QStringLiteral("alice"),
                      const QString &displayName = QString());

    // Plain requests as another client would send them, with alice's credentials unless a
    // user is given. Returns the status; the body and ETag go to the pointers when given.
    int request(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {},
                QByteArray *answer = nullptr, QByteArray *etag = nullptr,
                const QString &user = QStringLiteral("alice"));

    // The folder on disk that holds a collection's resources (one .ics file each).
    QString storageFolder(const QUrl &collection) const;

    // Every resource of a collection: path -> iCalendar text.
    QMap<QString, QByteArray> resources(const QUrl &collection,
                                        const QString &user = QStringLiteral("alice"));

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    int m_lists = 0;
    QString m_frontEnd;
    QNetworkAccessManager m_nam;
};
