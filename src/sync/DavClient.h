#pragma once

#include "sync/SyncRunner.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>

class QNetworkReply;

// One request to a WebDAV server.
struct DavRequest {
    QByteArray method;
    QUrl url;
    QByteArray body;
    QByteArray contentType;      // "application/xml; charset=utf-8" unless given
    QByteArray depth;            // "0", "1" or empty (no header)
    QByteArray ifMatch;          // an ETag as the server wrote it: the write is conditional on it
    bool ifNoneMatchAny = false; // "If-None-Match: *": create only
    qint64 maxBytes = 0;         // the answer's limit; 0: the client's default
};

struct DavResponse {
    enum Outcome {
        Answered,     // the server answered; see status
        NetworkError, // no answer: connection refused, reset, name not found
        CutShort,     // the answer broke off before its end: taken as no answer at all
        TimedOut,
        TooLarge,    // the answer went over its size limit and was cut off
        Refused,     // not sent: plain http to another computer, or a downgrade to http
        OtherServer, // not sent: the address (or a redirect) leads away from the server's origin
        TlsError,    // the server's certificate was not accepted
        Cancelled,
    };
    Outcome outcome = NetworkError;
    int status = 0;
    QByteArray body;
    QByteArray etag;     // the ETag header of the answer; empty unless a valid entity-tag
    QByteArray location; // the Location header of a redirect; empty unless a URI reference
    QUrl url;            // where the answer came from, after redirects

    bool ok() const { return outcome == Answered && status >= 200 && status < 300; }
    // The failure in plain words for the status line; never holds a credential.
    QString failureText() const;
};

// HTTP for the sync, on the thread that makes it: one QNetworkAccessManager, one request at a
// time, asynchronous underneath; send() waits in a local event loop of the calling (worker)
// thread. Every request goes to the origin (scheme, host, port) of `server` and nowhere else,
// redirects included (followed by hand; one to another origin is refused, never adopted), so
// Basic authentication reaches that origin only. Nothing a server sent goes into a header
// raw: an If-Match that is not a valid entity-tag fails as a 412 without being sent, and an
// ETag or Location header that breaks its grammar is taken as absent. Plain http is allowed
// only for loopback addresses; TLS certificate errors are failures.
class DavClient {
public:
    DavClient(const QUrl &server, const QString &user, const QString &password,
              const DavLimits &limits = {});
    ~DavClient();
    DavClient(const DavClient &) = delete;
    DavClient &operator=(const DavClient &) = delete;

    DavResponse send(const DavRequest &request);

    // From any thread: the request under way ends with Cancelled, and so does every later one.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // Requests sent since construction (each redirect hop counts).
    int requestCount() const { return m_requests; }

    // Whether a request may go to `url`; `why` gets the reason when not.
    static bool allowedUrl(const QUrl &url, QString *why = nullptr);
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    DavResponse sendOnce(const DavRequest &request, const QUrl &url);

    QNetworkAccessManager m_nam;
    QUrl m_server;
    QByteArray m_authorization;
    DavLimits m_limits;
    std::atomic<bool> m_cancelled{false};
    QPointer<QNetworkReply> m_current;
    int m_requests = 0;
};
