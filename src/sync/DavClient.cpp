#include "sync/DavClient.h"

#include "sync/DavXml.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
constexpr int MaxRedirects = 5;

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether an answer stopped before all of it came: the connection closed before the length
// the server announced or before the last chunk, or the body could not be decoded. Its status
// line then tells nothing: a write it reports done may never have been carried out.
bool cutShort(const QNetworkReply &reply, const QByteArray &method, qint64 bodySize)
{
    // Errors below 100 are the connection's; those of a status (403, 500...) lie above.
    const QNetworkReply::NetworkError error = reply.error();
    if ((error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
        error == QNetworkReply::ProtocolFailure)
        return true;
    bool given = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&given);
    // Qt reports a cut before the announced length only now and then, and a chunked body cut
    // before its last chunk not always: a body in XML is then refused by its reader (the
    // document is cut short). A compressed body has another length once unpacked.
    return given && method != "HEAD" && reply.rawHeader("Content-Encoding").isEmpty() &&
           bodySize < length;
}
} // namespace

QString DavResponse::failureText() const
{
    switch (outcome) {
    case Answered:
        if (status == 401)
            return QCoreApplication::translate(
                "Sync", "The server did not accept the user name or password.");
        if (status == 403)
            return QCoreApplication::translate("Sync", "The server refused access (403).");
        if (status == 404)
            return QCoreApplication::translate("Sync",
                                               "The address was not found on the server (404).");
        if (status == 507)
            return QCoreApplication::translate("Sync", "The server has no room left (507).");
        if (status >= 500)
            return QCoreApplication::translate("Sync", "The server had an error (%1).").arg(status);
        return QCoreApplication::translate("Sync",
                                           "The server answered with an unexpected status (%1).")
            .arg(status);
    case NetworkError:
        return QCoreApplication::translate("Sync", "Could not reach the server.");
    case CutShort:
        return QCoreApplication::translate(
            "Sync", "The connection broke off before the server's answer was complete.");
    case TimedOut:
        return QCoreApplication::translate("Sync", "The server took too long to answer.");
    case TooLarge:
        return QCoreApplication::translate("Sync", "The server's answer was too large.");
    case Refused:
        return QCoreApplication::translate(
            "Sync", "Plain http is only used for this computer; use an https address.");
    case OtherServer:
        return QCoreApplication::translate(
            "Sync", "The task lists are on another server: enter its address.");
    case TlsError:
        return QCoreApplication::translate("Sync", "The server's certificate was not accepted.");
    case Cancelled:
        return QCoreApplication::translate("Sync", "Cancelled.");
    }
    return {};
}

DavClient::DavClient(const QUrl &server, const QString &user, const QString &password,
                     const DavLimits &limits)
    : m_server(server), m_limits(limits)
{
    // No user and no password: a server that asks for neither.
    if (!user.isEmpty() || !password.isEmpty())
        m_authorization = "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
    // Nothing is kept between runs, and nothing is cached: every answer comes from the server.
    m_nam.setCache(nullptr);
    m_nam.setCookieJar(nullptr);
    m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavClient::~DavClient() = default;

bool DavClient::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool DavClient::allowedUrl(const QUrl &url, QString *why)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        if (why)
            *why = QCoreApplication::translate(
                "Sync", "The server address is not an http or https address.");
        return false;
    }
    if (scheme == QLatin1String("http") && !isLoopback(url)) {
        if (why)
            *why = QCoreApplication::translate(
                "Sync", "Plain http is only used for this computer; use an https address.");
        return false;
    }
    return true;
}

void DavClient::cancel()
{
    m_cancelled = true;
    // The reply lives on the client's thread: abort it there.
    QMetaObject::invokeMethod(
        &m_nam,
        [this] {
            if (m_current)
                m_current->abort();
        },
        Qt::QueuedConnection);
}

DavResponse DavClient::send(const DavRequest &request)
{
    DavRequest current = request;
    for (int hop = 0;; ++hop) {
        if (!sameOrigin(current.url, m_server)) {
            // Only the configured server is ever asked anything: one that sends Karvel
            // elsewhere is refused until the user enters the other address.
            DavResponse refused;
            refused.outcome = DavResponse::OtherServer;
            refused.url = current.url;
            return refused;
        }
        if (!request.ifMatch.isEmpty() && !DavXml::isEntityTag(request.ifMatch)) {
            // Not an ETag the server could hold: the condition fails as the server would fail
            // it, and the value never reaches a header.
            DavResponse failed;
            failed.outcome = DavResponse::Answered;
            failed.status = 412;
            failed.url = current.url;
            return failed;
        }
        DavResponse response = sendOnce(current, current.url);
        if (response.outcome != DavResponse::Answered || !isRedirect(response.status) ||
            hop == MaxRedirects)
            return response;
        const QUrl next = current.url.resolved(QUrl::fromEncoded(response.location));
        if (response.location.isEmpty() || !next.isValid())
            return response;
        if (current.url.scheme() == QLatin1String("https") &&
            next.scheme() != QLatin1String("https")) {
            response.outcome = DavResponse::Refused;
            return response;
        }
        if (response.status == 303) {
            current.method = "GET";
            current.body.clear();
        }
        current.url = next;
    }
}

DavResponse DavClient::sendOnce(const DavRequest &request, const QUrl &url)
{
    DavResponse response;
    response.url = url;
    if (m_cancelled) {
        response.outcome = DavResponse::Cancelled;
        return response;
    }
    if (!allowedUrl(url)) {
        response.outcome = DavResponse::Refused;
        return response;
    }

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    req.setTransferTimeout(m_limits.idleTimeoutMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Karvel"));
    if (!request.body.isEmpty() || request.method == "PUT")
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      request.contentType.isEmpty() ? QByteArray("application/xml; charset=utf-8")
                                                    : request.contentType);
    if (!request.depth.isEmpty())
        req.setRawHeader("Depth", request.depth);
    if (!request.ifMatch.isEmpty())
        req.setRawHeader("If-Match", request.ifMatch);
    if (request.ifNoneMatchAny)
        req.setRawHeader("If-None-Match", "*");
    if (sameOrigin(url, m_server) && !m_authorization.isEmpty())
        req.setRawHeader("Authorization", m_authorization);

    const qint64 limit = request.maxBytes > 0 ? request.maxBytes : m_limits.maxBytes;
    ++m_requests;
    QNetworkReply *reply = m_nam.sendCustomRequest(req, request.method, request.body);
    m_current = reply;

    QEventLoop loop;
    bool tooLarge = false;
    bool timedOut = false;
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!reply->isOpen())
            return;
        body += reply->readAll();
        if (body.size() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    total.start(m_limits.totalTimeoutMs);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the thread is told to quit: the request ends with it.
    if (!reply->isFinished())
        reply->abort();
    total.stop();
    if (!tooLarge && reply->isOpen())
        body += reply->readAll();
    if (body.size() > limit)
        tooLarge = true;

    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (tooLarge) {
        response.outcome = DavResponse::TooLarge;
    } else if (timedOut) {
        response.outcome = DavResponse::TimedOut;
    } else if (m_cancelled && error == QNetworkReply::OperationCanceledError) {
        response.outcome = DavResponse::Cancelled;
    } else if (error == QNetworkReply::OperationCanceledError) {
        response.outcome = DavResponse::TimedOut; // the transfer timeout
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        response.outcome = DavResponse::TlsError;
    } else if (response.status != 0 && cutShort(*reply, request.method, body.size())) {
        response.outcome = DavResponse::CutShort;
    } else if (response.status != 0) {
        response.outcome = DavResponse::Answered;
        response.body = std::move(body);
        const QByteArray etag = reply->rawHeader("ETag");
        if (DavXml::isEntityTag(etag))
            response.etag = etag;
        const QByteArray location = reply->rawHeader("Location").trimmed();
        if (DavXml::isUriReference(location))
            response.location = location;
    } else {
        response.outcome = DavResponse::NetworkError;
    }
    if (response.outcome != DavResponse::Answered)
        response.status = 0;
    m_current = nullptr;
    // Not deleteLater: a long upload runs inside one event-loop turn of the worker.
    delete reply;
    return response;
}
