/*
 * Runs the radicale program as a child process in a temporary folder and talks to it as a plain
 * client. The constructor writes a users file with every user and the shared password; start
 * writes a config that points at that file and at a collections folder, launches radicale or a
 * Python front end, and polls the port until it accepts connections; stop ends the process. The
 * request helpers block on a nested event loop, so each returns only once its answer is in, and
 * resources reads a collection back through a REPORT.
 */
#include "RadicaleServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

const QStringList RadicaleServer::Users{QStringLiteral("alice"), QStringLiteral("bob"),
                                        QStringLiteral("carol"), QStringLiteral("dave"),
                                        QStringLiteral("erin")};

bool RadicaleServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty();
}

RadicaleServer::RadicaleServer() : m_dir(std::make_unique<QTemporaryDir>())
{
    // One "user:password" line per user, the format the config's plain htpasswd setting reads.
    QFile users(m_dir->filePath(QStringLiteral("users")));
    if (users.open(QIODevice::WriteOnly))
        for (const QString &user : Users)
            users.write(user.toUtf8() + ':' + password().toUtf8() + '\n');
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

QUrl RadicaleServer::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

bool RadicaleServer::start(quint16 port)
{
    // Port 0: a throwaway listener lets the system pick a free port, and the probe frees it again
    // when it goes out of scope, so that radicale can bind it.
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
    // The config is rewritten on each start, but the collections folder stays in the temporary
    // folder, so stored data survives a stop and a start; owner_only keeps each user to their own
    // collections.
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
    // Radicale's error output goes to the test's own stderr; its standard output stays in the
    // process object.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With a front end, python3 runs the script with the config path, host and port in place of
    // radicale's own server.
    if (m_frontEnd.isEmpty())
        m_process.start(QStringLiteral("radicale"), {QStringLiteral("-C"), config});
    else
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {m_frontEnd, config, QStringLiteral("127.0.0.1"), QString::number(port)});
    if (!m_process.waitForStarted(10'000))
        return false;
    // For up to 20 s a fresh socket tries to connect about every 250 ms (200 ms timeout plus 50 ms
    // sleep); a process that has already exited ends the wait at once with false.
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
    // Nothing runs: return, so the destructor may follow an explicit stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Killed only when it has not ended within 10 s of terminate.
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}

QUrl RadicaleServer::makeTaskList(const QString &user, const QString &displayName)
{
    // The counter is shared by all users of this object and starts at 1, so alice's list and then
    // bob's give /alice/tasks-1/ and /bob/tasks-2/.
    const QUrl url =
        root().resolved(QUrl(QStringLiteral("/%1/tasks-%2/").arg(user).arg(++m_lists)));
    // An empty display name sends an empty mkcalendar; otherwise the name goes in as it stands, so
    // it must be valid XML text, together with a VTODO component set.
    const QByteArray name = displayName.isEmpty()
                                ? QByteArray()
                                : "<d:set><d:prop><d:displayname>" + displayName.toUtf8() +
                                      "</d:displayname>"
                                      "<c:supported-calendar-component-set><c:comp name=\"VTODO\"/>"
                                      "</c:supported-calendar-component-set></d:prop></d:set>";
    const QByteArray body = "<?xml version=\"1.0\"?><c:mkcalendar xmlns:d=\"DAV:\" "
                            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">" +
                            name + "</c:mkcalendar>";
    // A failure only logs a warning; the URL is returned all the same.
    if (request("MKCALENDAR", url, body, {}, nullptr, nullptr, user) != 201)
        qWarning("MKCALENDAR %s failed", qPrintable(url.toString()));
    return url;
}

int RadicaleServer::request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                            const QList<QPair<QByteArray, QByteArray>> &headers, QByteArray *answer,
                            QByteArray *etag, const QString &user)
{
    QNetworkRequest req(url);
    // Basic credentials of `user` with the shared password go on every request; entries in
    // `headers` are set after and replace any header of the same name.
    req.setRawHeader("Authorization",
                     "Basic " + (user.toUtf8() + ':' + password().toUtf8()).toBase64());
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      method == "PUT" ? QByteArray("text/calendar; charset=utf-8")
                                      : QByteArray("application/xml; charset=utf-8"));
    for (const auto &[name, value] : headers)
        req.setRawHeader(name, value);
    QNetworkReply *reply = m_nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks the caller until the reply finishes while still delivering this thread's events.
    loop.exec();
    if (answer)
        *answer = reply->readAll();
    if (etag)
        *etag = reply->rawHeader("ETag");
    // A reply without an HTTP status, as when nothing listens on the port, gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

QString RadicaleServer::storageFolder(const QUrl &collection) const
{
    // e.g. /alice/tasks-1/ maps to <temp>/collections/collection-root/alice/tasks-1/.
    return m_dir->filePath(QStringLiteral("collections/collection-root") + collection.path());
}

QMap<QString, QByteArray> RadicaleServer::resources(const QUrl &collection, const QString &user)
{
    // Depth 1 with only a VCALENDAR filter asks for every resource of the collection together with
    // its iCalendar text.
    const QByteArray query =
        "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    QByteArray answer;
    request("REPORT", collection, query, {{"Depth", "1"}}, &answer, nullptr, user);
    QMap<QString, QByteArray> out;
    QXmlStreamReader xml(answer);
    QString href;
    // Each calendar-data is stored under the last href read before it; a failed request leaves the
    // answer empty, and so the map.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("href"))
            href = xml.readElementText();
        else if (xml.name() == QLatin1String("calendar-data"))
            out.insert(href, xml.readElementText().toUtf8());
    }
    return out;
}
