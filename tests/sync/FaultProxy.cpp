/*
 * A loopback HTTP proxy in front of an upstream server, whose sockets and network client live on a
 * thread of their own. Each request is recorded, checked against the required Basic credentials
 * and matched against the rules. A matching rule either makes up an answer and breaks it without
 * contacting the server, or lets the request through and breaks the server's answer. Requests,
 * rules and credentials are shared with the test's thread under one mutex. Each connection handles
 * one request at a time, so answers go back in request order.
 */
#include "FaultProxy.h"

#include <QHash>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

// Reason phrases for the statuses the tests use; any other status gets the word "Status".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 207:
        return "Multi-Status";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 412:
        return "Precondition Failed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 507:
        return "Insufficient Storage";
    default:
        return "Status";
    }
}

QByteArray serialize(const FaultProxy::Answer &answer)
{
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    // Content-Length always follows the body, so forwarded answers leave out the server's own
    // value (see hopByHop).
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    return out + answer.body;
}

// Headers that belong to one connection, not to the request or answer they travel with.
bool hopByHop(const QByteArray &name)
{
    // Host is dropped so that the network client sets the upstream's own. Accept-Encoding is
    // dropped because forward sets its own value.
    static const QList<QByteArray> names{"host",       "connection",        "content-length",
                                         "keep-alive", "transfer-encoding", "accept-encoding",
                                         "te",         "upgrade",           "proxy-connection"};
    return names.contains(name.toLower());
}

// A request as recorded, together with every header line in its original case and order for
// forwarding.
struct Parsed {
    FaultProxy::Request request;
    QList<QPair<QByteArray, QByteArray>> headers;
};

} // namespace

// Lives on the proxy's thread: the listening sockets, the connections and the upstream client.
class FaultProxyWorker : public QObject {
public:
    explicit FaultProxyWorker(FaultProxy *proxy) : m_proxy(proxy)
    {
        // The network client and both listeners are children of the worker, so moveToThread takes
        // them to the proxy's thread along with it.
        m_nam.setParent(this);
        // Redirects reach the client as the server sent them, instead of being followed here.
        m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        for (QTcpServer *server : {&m_main, &m_other}) {
            server->setParent(this);
            connect(server, &QTcpServer::newConnection, this, [this, server] {
                while (QTcpSocket *socket = server->nextPendingConnection())
                    accept(socket, server->serverPort());
            });
        }
    }

    bool listen(quint16 port)
    {
        // The second listener is opened once, on a port the system chooses, and stays open across
        // stop() and later starts, so otherOrigin() keeps one port.
        return m_main.listen(QHostAddress::LocalHost, port) &&
               (m_other.isListening() || m_other.listen(QHostAddress::LocalHost));
    }
    quint16 mainPort() const { return m_main.serverPort(); }
    quint16 otherPort() const { return m_other.serverPort(); }

    void stop()
    {
        m_main.close();
        // keys() returns a copy, so sockets that the disconnected handler removes meanwhile do not
        // disturb the loop.
        for (QTcpSocket *socket : m_connections.keys())
            socket->abort();
        for (QNetworkReply *reply : findChildren<QNetworkReply *>())
            reply->abort();
    }

private:
    struct Connection {
        quint16 port = 0;
        QByteArray buffer;
        bool busy = false;
    };

    void accept(QTcpSocket *socket, quint16 port)
    {
        socket->setParent(this);
        // The listener's port is kept with the connection, so each request records which origin it
        // came in on.
        m_connections.insert(socket, Connection{port, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_connections[socket].buffer += socket->readAll();
            next(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }

    // Takes the next whole request off the connection, unless one is under way.
    void next(QTcpSocket *socket)
    {
        const auto it = m_connections.find(socket);
        // A request already under way defers parsing; done() picks up the buffered bytes again
        // once that request's answer is sent.
        if (it == m_connections.end() || it->busy)
            return;
        QByteArray &buffer = it->buffer;
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Parsed parsed;
        FaultProxy::Request &request = parsed.request;
        request.port = it->port;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines.at(i).left(colon).trimmed();
            const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
            const QByteArray lower = name.toLower();
            if (lower == "content-length")
                length = value.toLongLong();
            else if (lower == "host")
                request.host = value;
            else if (lower == "authorization")
                request.authorization = true;
            parsed.headers.append({name, value});
        }
        // Nothing is consumed until the whole body is buffered, and the next readyRead parses
        // again from the start of the head; for example, a head ending at offset 200 with
        // Content-Length 50 waits for 254 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        it->busy = true;
        handle(socket, parsed);
    }

    void done(QTcpSocket *socket)
    {
        const auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        it->busy = false;
        next(socket);
    }

    void handle(QTcpSocket *socket, const Parsed &parsed)
    {
        // The request is recorded before the credentials are checked, so refused requests appear
        // in requests() too.
        const int index = m_proxy->record(parsed.request);
        QByteArray given;
        for (const auto &[name, value] : parsed.headers)
            if (name.toLower() == "authorization")
                given = value;
        // A refused request never reaches takeRule, so it uses up no rule's skip or times.
        if (!m_proxy->authorized(given)) {
            const FaultProxy::Answer refusal{
                401, {{"WWW-Authenticate", "Basic realm=\"test\""}}, "Who are you?"};
            send(socket, refusal, index);
            return;
        }
        FaultProxy::Rule rule;
        const bool hasRule = m_proxy->takeRule(parsed.request, &rule);
        using Fault = FaultProxy::Fault;
        // Drip and Alter always work on the server's answer, and so does any rule marked
        // upstreamFirst; the other faults are carried out on the rule's own answer without
        // contacting the server.
        if (hasRule && !rule.upstreamFirst && rule.fault != Fault::Drip &&
            rule.fault != Fault::Alter) {
            FaultProxy::Answer fabricated = rule.answer;
            if (rule.fault == Fault::Cut && fabricated.status == 0)
                fabricated = {201, {}, {}}; // cut within its head: no answer at all
            strike(socket, rule, fabricated, index);
            return;
        }
        forward(socket, parsed, hasRule ? std::optional<FaultProxy::Rule>(rule) : std::nullopt,
                index);
    }

    void forward(QTcpSocket *socket, const Parsed &parsed, std::optional<FaultProxy::Rule> rule,
                 int index)
    {
        // The request's path and query are put on the upstream URL; the scheme, host and port stay
        // the upstream's.
        QUrl url = m_proxy->m_upstream;
        const QByteArray path = parsed.request.path;
        const qsizetype query = path.indexOf('?');
        url.setPath(QString::fromUtf8(query < 0 ? path : path.left(query)), QUrl::TolerantMode);
        url.setQuery(query < 0 ? QString() : QString::fromUtf8(path.mid(query + 1)));
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : parsed.headers)
            if (!hopByHop(name))
                request.setRawHeader(name, value);
        // Asks for the body without a content encoding, since it is passed on byte for byte.
        request.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply *reply =
            m_nam.sendCustomRequest(request, parsed.request.method, parsed.request.body);
        reply->setParent(this);
        QPointer<QTcpSocket> client(socket);
        connect(reply, &QNetworkReply::finished, this, [this, reply, client, rule, index] {
            reply->deleteLater();
            if (!client)
                return;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) {
                client->abort(); // the server is gone: so is the answer
                return;
            }
            FaultProxy::Answer answer;
            answer.status = status.toInt();
            const QByteArray upstreamRoot = m_proxy->m_upstream.adjusted(QUrl::RemovePath)
                                                .toString(QUrl::FullyEncoded)
                                                .toUtf8();
            const QByteArray ownRoot =
                m_proxy->root().adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded).toUtf8();
            for (auto [name, value] : reply->rawHeaderPairs()) {
                if (hopByHop(name))
                    continue;
                // A redirect to the server's own origin is moved onto the proxy's: a Location of
                // the upstream root plus /dav/x becomes the proxy's root plus /dav/x, so the
                // client keeps going through the proxy.
                if (name.toLower() == "location" && value.startsWith(upstreamRoot))
                    value = ownRoot + value.mid(upstreamRoot.size());
                answer.headers.append({name, value});
            }
            answer.body = reply->readAll();
            // A rule that waited for the server is carried out on its answer now; without a rule,
            // the answer is passed on with only the headers changed.
            if (rule)
                strike(client, *rule, answer, index);
            else
                send(client, answer, index);
        });
    }

    void send(QTcpSocket *socket, const FaultProxy::Answer &answer, int index,
              const QByteArray &fault = {})
    {
        // Records the outcome first, then writes the answer and lets the connection take its next
        // request.
        m_proxy->answered(index, answer.status, fault);
        socket->write(serialize(answer));
        done(socket);
    }

    // Carries out a rule's fault on an answer (the server's, or one made up).
    void strike(QTcpSocket *socket, const FaultProxy::Rule &rule, FaultProxy::Answer answer,
                int index)
    {
        using Fault = FaultProxy::Fault;
        // Marks faults carried out after the server had already handled the request, as in "Status
        // 503 after the server's".
        const QByteArray late = rule.upstreamFirst ? " after the server's" : "";
        switch (rule.fault) {
        case Fault::Status:
            send(socket, rule.answer, index,
                 "Status " + QByteArray::number(rule.answer.status) + late);
            return;
        case Fault::Alter:
            // The answer is a copy, so alter changes only what this client receives.
            if (rule.alter)
                rule.alter(answer);
            send(socket, answer, index, "Alter");
            return;
        case Fault::Replace:
            // Replace, Drop and Cut record status 0, which describe() prints as "no answer".
            m_proxy->answered(index, 0, "Replace" + late);
            socket->write(rule.raw);
            done(socket);
            return;
        case Fault::Drop:
            m_proxy->answered(index, 0, "Drop" + late);
            // Drop and Cut end the connection, so done() is not called and no later request on it
            // is read.
            socket->abort();
            return;
        case Fault::Cut: {
            // Half the body; half the status line where there is no body to cut.
            m_proxy->answered(index, 0, "Cut " + QByteArray::number(answer.status) + late);
            const QByteArray bytes = serialize(answer);
            const qsizetype head = bytes.indexOf("\r\n\r\n") + 4;
            // Without a body, half the status line is written: an empty 201 serializes as
            // "HTTP/1.1 201 Created", 20 bytes before its line end, so 10 bytes go out. With a
            // 100-byte body, the whole head and 50 body bytes go out.
            socket->write(bytes.left(answer.body.isEmpty() ? bytes.indexOf("\r\n") / 2
                                                           : head + answer.body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        case Fault::Drip:
            m_proxy->answered(index, answer.status, "Drip");
            drip(socket, serialize(answer), rule.dripBytes, rule.dripMs);
            return;
        }
    }

    // Writes the next bytes after ms milliseconds and schedules the rest. For example, a 95-byte
    // answer in 10-byte steps every 25 ms goes out in 10 writes over 250 ms, the last of them 5
    // bytes, after which the connection takes its next request.
    void drip(QTcpSocket *socket, QByteArray rest, int bytes, int ms)
    {
        QPointer<QTcpSocket> client(socket);
        QTimer::singleShot(ms, this, [this, client, rest, bytes, ms] {
            // A client gone in the meantime ends the drip without done().
            if (!client)
                return;
            client->write(rest.left(bytes));
            if (rest.size() > bytes)
                drip(client, rest.mid(bytes), bytes, ms);
            else
                done(client);
        });
    }

    FaultProxy *m_proxy;
    QTcpServer m_main;
    QTcpServer m_other;
    QNetworkAccessManager m_nam;
    QHash<QTcpSocket *, Connection> m_connections;
};

// The worker is created on this thread and then moved; it is deleted when the thread finishes,
// after the destructor has quit it.
FaultProxy::FaultProxy(const QUrl &upstream) : m_upstream(upstream)
{
    m_thread.setObjectName(QStringLiteral("fault proxy"));
    m_worker = new FaultProxyWorker(this);
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

FaultProxy::~FaultProxy()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

bool FaultProxy::start(quint16 port)
{
    bool ok = false;
    // The lambda runs on the proxy's thread while this thread blocks, so ok and both ports are set
    // before start() returns; calling this from the proxy's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            ok = m_worker->listen(port);
            m_port = m_worker->mainPort();
            m_otherPort = m_worker->otherPort();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

void FaultProxy::stop()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->stop(); }, Qt::BlockingQueuedConnection);
}

QUrl FaultProxy::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QUrl FaultProxy::otherOrigin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_otherPort));
}

QUrl FaultProxy::translate(const QUrl &upstreamUrl) const
{
    QUrl url = upstreamUrl;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

void FaultProxy::requireAuth(const QByteArray &user, const QByteArray &password)
{
    QMutexLocker lock(&m_mutex);
    // Each call adds one more accepted header value, "Basic " followed by the Base64 of
    // user:password, and any of the added values is accepted.
    m_authorizations.append("Basic " + (user + ':' + password).toBase64());
}

bool FaultProxy::authorized(const QByteArray &header) const
{
    QMutexLocker lock(&m_mutex);
    // With no credentials required, every request is authorized, including one without an
    // Authorization header.
    return m_authorizations.isEmpty() || m_authorizations.contains(header);
}

void FaultProxy::addRule(const Rule &rule)
{
    QMutexLocker lock(&m_mutex);
    m_rules.append(rule);
}

void FaultProxy::clearRules()
{
    QMutexLocker lock(&m_mutex);
    m_rules.clear();
}

QList<FaultProxy::Rule> FaultProxy::rules() const
{
    QMutexLocker lock(&m_mutex);
    return m_rules;
}

QList<FaultProxy::Request> FaultProxy::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FaultProxy::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

int FaultProxy::record(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // The index is the request's position, by which answered() later fills in the outcome.
    return int(m_requests.size()) - 1;
}

void FaultProxy::answered(int index, int status, const QByteArray &fault)
{
    QMutexLocker lock(&m_mutex);
    // clearRequests() may run on the test's thread while a request is in flight, so an index past
    // the end is ignored.
    if (index < m_requests.size()) {
        m_requests[index].answered = status;
        m_requests[index].fault = fault;
    }
}

QString FaultProxy::describe(const QList<Request> &requests)
{
    QStringList lines;
    // Each line reads like "  PROPFIND /dav/ -> 207 (Cut 207)", with "no answer" where status 0
    // was recorded.
    for (const Request &r : requests)
        lines << QStringLiteral("  %1 %2 -> %3%4")
                     .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path))
                     .arg(r.answered ? QString::number(r.answered) : QStringLiteral("no answer"))
                     .arg(r.fault.isEmpty()
                              ? QString()
                              : QStringLiteral(" (%1)").arg(QString::fromLatin1(r.fault)));
    return lines.join(QLatin1Char('\n'));
}

bool FaultProxy::takeRule(const Request &request, Rule *rule)
{
    QMutexLocker lock(&m_mutex);
    // Rules are tried in the order they were added and the first match wins; an empty method,
    // pathContains or bodyContains matches anything.
    for (Rule &r : m_rules) {
        if ((!r.method.isEmpty() && r.method != request.method) ||
            (!r.pathContains.isEmpty() && !request.path.contains(r.pathContains)) ||
            (!r.bodyContains.isEmpty() && !request.body.contains(r.bodyContains)))
            continue;
        // skip counts the matching requests let through before the rule applies: with skip 1 and
        // times 2, the first matching request passes, the next two are struck, and later ones fall
        // to other rules.
        if (r.skip > 0) {
            --r.skip;
            continue;
        }
        // A times of 0 means the rule is used up; a negative times is never decremented, so that
        // rule applies to every match.
        if (r.times == 0)
            continue;
        if (r.times > 0)
            --r.times;
        ++r.applied;
        *rule = r;
        return true;
    }
    return false;
}

bool FaultProxy::credentialsStayedHome(QString *why) const
{
    const QByteArray home = "127.0.0.1:" + QByteArray::number(m_port);
    for (const Request &r : requests()) {
        // Only requests carrying an Authorization header count. They pass only when both the
        // listener and the Host header belong to the main origin, so any sent to otherOrigin() or
        // with another Host fails.
        if (!r.authorization || (r.port == m_port && r.host == home))
            continue;
        if (why)
            *why = QStringLiteral("%1 %2 to port %3, Host %4 carried the password")
                       .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path))
                       .arg(r.port)
                       .arg(QString::fromLatin1(r.host));
        return false;
    }
    return true;
}

FaultProxy::Rule FaultProxy::status(const QByteArray &method, int status, int times,
                                    const QByteArray &retryAfter)
{
    Rule rule;
    rule.method = method;
    rule.times = times;
    rule.fault = Fault::Status;
    rule.answer.status = status;
    if (!retryAfter.isEmpty())
        rule.answer.headers.append({"Retry-After", retryAfter});
    return rule;
}

FaultProxy::Rule FaultProxy::cut(const QByteArray &method, bool upstreamFirst, int times)
{
    Rule rule;
    rule.method = method;
    rule.times = times;
    rule.fault = Fault::Cut;
    // With upstreamFirst the server receives and handles the request before its answer is cut;
    // otherwise the proxy cuts a made-up empty answer.
    rule.upstreamFirst = upstreamFirst;
    return rule;
}
