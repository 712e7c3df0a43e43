#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// A real CalDAV server that a test starts on 127.0.0.1 in a temporary folder, and the plain
// requests another client would send it. Two kinds: Radicale and Xandikos (behind a Basic-auth
// front, since it has no authentication of its own).
class TestServer {
public:
    enum class Kind { Radicale, Xandikos };

    // Users that exist on every server; all have the password "secret".
    static const QStringList Users;
    static QString password() { return QStringLiteral("secret"); }

    // The kind named by KARVEL_SYNC_SERVER ("radicale", the default, or "xandikos").
    static Kind kindFromEnvironment();
    static QString nameOf(Kind kind);
    // Whether the server's program is installed; `why` says what is missing when not.
    static bool available(Kind kind, QString *why = nullptr);
    static std::unique_ptr<TestServer> make(Kind kind);

    virtual ~TestServer() = default;
    virtual Kind kind() const = 0;

    // Starts the server, on `port` or a free one, and waits until it answers. Storage
    // survives a stop and a start.
    virtual bool start(quint16 port = 0) = 0;
    virtual void stop() = 0;
    virtual quint16 port() const = 0;
    // http://127.0.0.1:<port>/
    QUrl root() const;
    // Whether each user has a home of their own (Xandikos serves one principal to all).
    virtual bool usersApart() const = 0;

    // A new empty task list of `user`, e.g. http://127.0.0.1:<port>/alice/tasks-3/.
    QUrl makeTaskList(const QString &user = QStringLiteral("alice"),
                      const QString &displayName = QString());

    // Plain requests as another client would send them, with alice's credentials unless a
    // user is given. Returns the status; the body and ETag go to the pointers when given.
    int request(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {},
                QByteArray *answer = nullptr, QByteArray *etag = nullptr,
                const QString &user = QStringLiteral("alice"));

    // Every resource of a collection: path -> iCalendar text.
    QMap<QString, QByteArray> resources(const QUrl &collection,
                                        const QString &user = QStringLiteral("alice"));

protected:
    // The path under which `user`'s task lists are made, e.g. "/alice/".
    virtual QString homeOf(const QString &user) const = 0;

private:
    int m_lists = 0;
    QNetworkAccessManager m_nam;
};
