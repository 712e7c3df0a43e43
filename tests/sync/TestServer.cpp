/*
 * Holds what both server kinds share: it picks the kind from the environment, builds the matching
 * subclass, and acts as a plain client of whichever runs. Task lists are made under the subclass's
 * homeOf path, requests block until answered and carry Basic credentials with the shared password,
 * and resources reads a collection back through a REPORT.
 */
#include "TestServer.h"

#include "RadicaleServer.h"
#include "XandikosServer.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QXmlStreamReader>

const QStringList TestServer::Users{QStringLiteral("alice"), QStringLiteral("bob"),
                                    QStringLiteral("carol"), QStringLiteral("dave"),
                                    QStringLiteral("erin")};

TestServer::Kind TestServer::kindFromEnvironment()
{
    // Only the exact value "xandikos" selects Xandikos; unset, empty or any other spelling gives
    // Radicale.
    return qgetenv("KARVEL_SYNC_SERVER") == "xandikos" ? Kind::Xandikos : Kind::Radicale;
}

QString TestServer::nameOf(Kind kind)
{
    return kind == Kind::Xandikos ? QStringLiteral("xandikos") : QStringLiteral("radicale");
}

bool TestServer::available(Kind kind, QString *why)
{
    const bool ok =
        kind == Kind::Xandikos ? XandikosServer::available() : RadicaleServer::available();
    // `why` is written only when the program is missing.
    if (!ok && why)
        *why = QStringLiteral("%1 is not installed (deps.sh installs it)").arg(nameOf(kind));
    return ok;
}

std::unique_ptr<TestServer> TestServer::make(Kind kind)
{
    // Any kind but Xandikos builds a RadicaleServer.
    if (kind == Kind::Xandikos)
        return std::make_unique<XandikosServer>();
    return std::make_unique<RadicaleServer>();
}

QUrl TestServer::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

QUrl TestServer::makeTaskList(const QString &user, const QString &displayName)
{
    // homeOf gives the user's path, e.g. "/alice/" on Radicale, and the counter, shared by all
    // users, numbers lists from 1: /alice/tasks-1/.
    const QUrl url =
        root().resolved(QUrl(QStringLiteral("%1tasks-%2/").arg(homeOf(user)).arg(++m_lists)));
    // Xandikos fails a MKCALENDAR that sets nothing (500), so there it always sets the kind.
    const QByteArray name =
        displayName.isEmpty() && kind() == Kind::Radicale
            ? QByteArray()
            : "<d:set><d:prop>" +
                  (displayName.isEmpty()
                       ? QByteArray()
                       : "<d:displayname>" + displayName.toUtf8() + "</d:displayname>") +
                  "<c:supported-calendar-component-set><c:comp name=\"VTODO\"/>"
                  "</c:supported-calendar-component-set></d:prop></d:set>";
    const QByteArray body = "<?xml version=\"1.0\"?><c:mkcalendar xmlns:d=\"DAV:\" "
                            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">" +
                            name + "</c:mkcalendar>";
    QByteArray answer;
    const int status = request("MKCALENDAR", url, body, {}, &answer, nullptr, user);
    // Logs the status and the first 300 bytes of the answer, then returns the URL all the same.
    if (status != 201)
        qWarning("MKCALENDAR %s failed (%d): %s", qPrintable(url.toString()), status,
                 answer.left(300).constData());
    return url;
}

int TestServer::request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                        const QList<QPair<QByteArray, QByteArray>> &headers, QByteArray *answer,
                        QByteArray *etag, const QString &user)
{
    QNetworkRequest req(url);
    // Entries in `headers` are set after these and replace any header of the same name,
    // Authorization included.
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
    // Blocks until the reply finishes; a reply without an HTTP status, as when the server is down,
    // gives 0.
    loop.exec();
    if (answer)
        *answer = reply->readAll();
    if (etag)
        *etag = reply->rawHeader("ETag");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

QMap<QString, QByteArray> TestServer::resources(const QUrl &collection, const QString &user)
{
    const QByteArray query =
        "<?xml version=\"1.0\"?><c:calendar-query xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    QByteArray answer;
    // Depth 1 with only a VCALENDAR filter asks for every resource and its iCalendar text; a
    // failed request yields an empty map.
    request("REPORT", collection, query, {{"Depth", "1"}}, &answer, nullptr, user);
    QMap<QString, QByteArray> out;
    QXmlStreamReader xml(answer);
    QString href;
    // Each calendar-data is stored under the last href read before it; the map keeps paths in
    // sorted order.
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
