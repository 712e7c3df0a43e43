/*
 * Unit tests for DavClient against FakeHttpServer instances and a self-signed TLS server on
 * loopback. Each test builds a client with a base address and the credentials me/pw, sends one or
 * a few DavRequests, and checks two things: the DavResponse (outcome, status, parsed headers,
 * failure text) and what the server actually received, through its recorded requests or the
 * client's requestCount. Together the tests pin down which addresses are allowed, that redirects
 * stay within the origin, that header values are checked before they are used or sent, that a
 * truncated answer counts as none, and that an unaccepted certificate stops the request before any
 * byte leaves.
 */
#include "FakeHttpServer.h"

#include "sync/DavClient.h"

#include <QFile>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

// The rules the sync's HTTP client keeps whatever the server does: where credentials go,
// which addresses it talks to, and that a certificate it cannot check is a failure.
class DavClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allowedUrl_plainHttpOnlyForLoopback_data();
    void allowedUrl_plainHttpOnlyForLoopback();
    void refusedAddress_sendsNothing();
    void redirect_isFollowedWithinTheOriginOnly();
    void redirect_toPlainHttpElsewhere_isRefused();
    void headerValuesFromTheServer_areCheckedAgainstTheirGrammar();
    void answerBrokenOff_isNoAnswer_data();
    void answerBrokenOff_isNoAnswer();
    void untrustedCertificate_isAFailureBeforeAnyRequest();
};

namespace {
// Builds the Authorization value the client is expected to send: "Basic " followed by
// user:password in Base64.
QByteArray basic(const QByteArray &user, const QByteArray &password)
{
    return "Basic " + (user + ':' + password).toBase64();
}
} // namespace

// Plain http passes only for loopback: any 127.x.y.z address, the name localhost and ::1, while a
// LAN address does not. Credentials inside the address, a scheme other than http or https, and a
// missing host are refused even over https.
void DavClientTest::allowedUrl_plainHttpOnlyForLoopback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https anywhere") << "https://dav.example.com/cal/" << true;
    QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:5232/" << true;
    QTest::newRow("http on 127.1.2.3") << "http://127.1.2.3/" << true;
    QTest::newRow("http on localhost") << "http://localhost:5232/" << true;
    QTest::newRow("http on ::1") << "http://[::1]:5232/" << true;
    QTest::newRow("http elsewhere") << "http://dav.example.com/" << false;
    QTest::newRow("http on the LAN") << "http://192.168.1.20/" << false;
    QTest::newRow("credentials in the address") << "https://me:pw@dav.example.com/" << false;
    QTest::newRow("another scheme") << "ftp://dav.example.com/" << false;
    QTest::newRow("no host") << "https:///cal/" << false;
}

void DavClientTest::allowedUrl_plainHttpOnlyForLoopback()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(DavClient::allowedUrl(QUrl(url)), allowed);
}

void DavClientTest::refusedAddress_sendsNothing()
{
    // The base address is plain http to a remote host, so send must refuse without opening a
    // connection. requestCount staying at 0 shows that nothing went out.
    DavClient client(QUrl(QStringLiteral("http://dav.example.com/")), QStringLiteral("me"),
                     QStringLiteral("pw"));
    DavRequest request;
    request.method = "PROPFIND";
    request.url = QUrl(QStringLiteral("http://dav.example.com/cal/"));
    const DavResponse response = client.send(request);
    QCOMPARE(response.outcome, DavResponse::Refused);
    QCOMPARE(client.requestCount(), 0);
    QCOMPARE(response.failureText(),
             QStringLiteral("Plain http is only used for this computer; use an https address."));
}

void DavClientTest::redirect_isFollowedWithinTheOriginOnly()
{
    FakeHttpServer home;
    FakeHttpServer elsewhere;
    // home answers /a/ with a 301 to /b/ in its own origin and /b/ with a 207. Every other path
    // gets a 307 to the second server, which is another origin.
    home.answer = [&](const FakeHttpServer::Request &r) {
        if (r.path == "/a/")
            return FakeHttpServer::reply(301, {}, {{"Location", "/b/"}});
        if (r.path == "/b/")
            return FakeHttpServer::reply(207, "<d:multistatus xmlns:d=\"DAV:\"/>");
        return FakeHttpServer::reply(307, {}, {{"Location", elsewhere.base() + "/c/"}});
    };
    elsewhere.answer = [](const FakeHttpServer::Request &) {
        return FakeHttpServer::reply(207, "<d:multistatus xmlns:d=\"DAV:\"/>");
    };
    DavClient client(QUrl(QString::fromLatin1(home.base() + "/")), QStringLiteral("me"),
                     QStringLiteral("pw"));
    DavRequest request;
    request.method = "PROPFIND";
    request.url = QUrl(QString::fromLatin1(home.base() + "/a/"));
    request.body = "<x/>";
    DavResponse response = client.send(request);
    QCOMPARE(response.status, 207);
    // Exactly two requests reach home: /a/ and the redirected /b/. The second still carries the
    // Basic credentials because the origin did not change.
    QCOMPARE(home.requests.size(), 2);
    QCOMPARE(home.requests.at(1).path, QByteArray("/b/"));
    QCOMPARE(home.requests.at(1).headers.value("authorization"), basic("me", "pw"));
    // The method and body survive a 301 to PROPFIND.
    QCOMPARE(home.requests.at(1).method, QByteArray("PROPFIND"));
    QCOMPARE(home.requests.at(1).body, QByteArray("<x/>"));

    // Another origin is never asked, with or without credentials: the user enters it.
    request.url = QUrl(QString::fromLatin1(home.base() + "/d/"));
    // /d/ gets the 307 to elsewhere. The client reports OtherServer instead of following it, so
    // elsewhere records no request.
    response = client.send(request);
    QCOMPARE(response.outcome, DavResponse::OtherServer);
    QCOMPARE(response.failureText(),
             QStringLiteral("The task lists are on another server: enter its address."));
    QCOMPARE(elsewhere.requests.size(), 0);
    // A request addressed straight to the other origin is refused before sending too, since the
    // client only talks to the origin of its base address.
    request.url = QUrl(QString::fromLatin1(elsewhere.base() + "/c/"));
    QCOMPARE(client.send(request).outcome, DavResponse::OtherServer);
    QCOMPARE(elsewhere.requests.size(), 0);
}

void DavClientTest::redirect_toPlainHttpElsewhere_isRefused()
{
    FakeHttpServer home;
    home.answer = [](const FakeHttpServer::Request &) {
        return FakeHttpServer::reply(302, {}, {{"Location", "http://dav.example.com/cal/"}});
    };
    DavClient client(QUrl(QString::fromLatin1(home.base() + "/")), QStringLiteral("me"),
                     QStringLiteral("pw"));
    DavRequest request;
    request.method = "GET";
    request.url = QUrl(QString::fromLatin1(home.base() + "/x"));
    // The 302 points to plain http on a remote host. The client reports OtherServer after the
    // single request that drew the 302 and never contacts the target.
    QCOMPARE(client.send(request).outcome, DavResponse::OtherServer);
    QCOMPARE(client.requestCount(), 1);
}

void DavClientTest::headerValuesFromTheServer_areCheckedAgainstTheirGrammar()
{
    FakeHttpServer home;
    // /etag sends an ETag without quotes, /good sends a weak one, and any other path sends a
    // Location containing a tab.
    home.answer = [](const FakeHttpServer::Request &r) {
        if (r.path == "/etag")
            return FakeHttpServer::reply(201, {}, {{"ETag", "unquoted"}});
        if (r.path == "/good")
            return FakeHttpServer::reply(201, {}, {{"ETag", "W/\"7\""}});
        // A Location that is not an address is not followed.
        return FakeHttpServer::reply(302, {}, {{"Location", "/a\tb"}});
    };
    DavClient client(QUrl(QString::fromLatin1(home.base() + "/")), QStringLiteral("me"),
                     QStringLiteral("pw"));
    DavRequest request;
    request.method = "PUT";
    request.url = QUrl(QString::fromLatin1(home.base() + "/etag"));
    // An unquoted ETag breaks the entity-tag grammar. The response leaves etag empty rather than
    // keeping a value that could later be sent back in If-Match.
    QVERIFY(client.send(request).etag.isEmpty());
    request.url = QUrl(QString::fromLatin1(home.base() + "/good"));
    QCOMPARE(client.send(request).etag, QByteArray("W/\"7\""));
    request.url = QUrl(QString::fromLatin1(home.base() + "/moved"));
    const DavResponse moved = client.send(request);
    // The 302 comes back as it is, with its status kept and its location emptied, and no redirect
    // request is made: three sends give three requests.
    QCOMPARE(moved.status, 302);
    QVERIFY(moved.location.isEmpty());
    QCOMPARE(home.requests.size(), 3);

    // A condition on an ETag that is not one fails as the server would fail it, unsent.
    request.url = QUrl(QString::fromLatin1(home.base() + "/etag"));
    // The CR LF inside the value would end the If-Match header line and start another. The count
    // staying at 3 below shows that no fourth request left the client.
    request.ifMatch = "\"1\"\r\nHost: evil.example";
    const DavResponse refused = client.send(request);
    QCOMPARE(refused.outcome, DavResponse::Answered);
    QCOMPARE(refused.status, 412);
    QCOMPARE(home.requests.size(), 3);
}

void DavClientTest::answerBrokenOff_isNoAnswer_data()
{
    // Each row is the whole byte stream the server sends before closing. When a declared
    // Content-Length is not reached, the answer is cut short whatever its status: 200 of 400
    // bytes, none of 20, or 2 of 40. A body ended by its length, by a zero-size last chunk, or by
    // the close itself when neither length nor chunking is given is complete.
    QTest::addColumn<QByteArray>("raw"); // all the server sends before it closes the connection
    QTest::addColumn<int>("status");     // 0: no answer
    const QByteArray chunked = "HTTP/1.1 207 Multi-Status\r\nTransfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("200 short of its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n") + QByteArray(200, 'x') << 0;
    QTest::newRow("201 before its body")
        << QByteArray("HTTP/1.1 201 Created\r\nContent-Length: 20\r\nETag: \"1\"\r\n\r\n") << 0;
    QTest::newRow("500 short of its length")
        << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 40\r\n\r\nOo") << 0;
    // Whole answers stay answers, however the connection ends.
    QTest::newRow("whole, then closed")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc") << 200;
    // The chunk "3\r\nabc\r\n", then the zero-size chunk and the empty trailer, mark this body
    // complete.
    QTest::newRow("chunked with its last chunk") << chunked + "3\r\nabc\r\n0\r\n\r\n" << 207;
    // Without Content-Length or chunking, HTTP/1.1 lets the close end the body, so here the close
    // is no break.
    QTest::newRow("no length: the close ends the body")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc") << 200;
    QTest::newRow("204 without a body")
        << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n") << 204;
}

// An answer that broke off is no answer: a write reported done may never have been carried out.
void DavClientTest::answerBrokenOff_isNoAnswer()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    FakeHttpServer home;
    home.closeAfterAnswer = true;
    // The row's bytes are the whole reply to any request, and closeAfterAnswer then closes the
    // connection.
    home.answer = [&](const FakeHttpServer::Request &) { return raw; };
    DavClient client(QUrl(QString::fromLatin1(home.base() + "/")), QStringLiteral("me"),
                     QStringLiteral("pw"));
    DavRequest request;
    request.method = "PUT";
    request.url = QUrl(QString::fromLatin1(home.base() + "/task.ics"));
    request.body = "BEGIN:VCALENDAR";
    const DavResponse response = client.send(request);
    // Rows with a status expect a normal Answered response. Rows with 0 expect CutShort and status
    // 0 even when a full status line arrived, as in the 201 and 500 rows.
    if (status != 0) {
        QCOMPARE(response.outcome, DavResponse::Answered);
        QCOMPARE(response.status, status);
        return;
    }
    QCOMPARE(response.outcome, DavResponse::CutShort);
    QCOMPARE(response.status, 0);
    QCOMPARE(response.failureText(),
             QStringLiteral("The connection broke off before the server's answer was complete."));
}

void DavClientTest::untrustedCertificate_isAFailureBeforeAnyRequest()
{
    // Without a TLS backend neither side could do a handshake, so the test is skipped instead of
    // failing.
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    QFile certFile(QStringLiteral(KARVEL_SYNC_TEST_DATA "/self-signed.crt"));
    QFile keyFile(QStringLiteral(KARVEL_SYNC_TEST_DATA "/self-signed.key"));
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    // The server asks for no client certificate, so only the client's check of the server's
    // self-signed certificate can fail the handshake.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    // For a QSslSocket, readyRead reports decrypted data, so received collects anything the client
    // sent after a completed handshake, on any accepted connection.
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this,
                    [&, socket] { received += socket->readAll(); });
    });

    const QUrl url(QStringLiteral("https://127.0.0.1:%1/cal/").arg(server.serverPort()));
    DavClient client(url, QStringLiteral("me"), QStringLiteral("pw"));
    DavRequest request;
    request.method = "PROPFIND";
    request.url = url;
    // The handshake fails on the certificate. The outcome is TlsError with its own text, and the
    // request with its Authorization header is never written.
    const DavResponse response = client.send(request);
    QCOMPARE(response.outcome, DavResponse::TlsError);
    QCOMPARE(response.failureText(), QStringLiteral("The server's certificate was not accepted."));
    QVERIFY(received.isEmpty()); // not a byte of the request, credentials least of all
}

QTEST_GUILESS_MAIN(DavClientTest)
#include "dav_client_test.moc"
