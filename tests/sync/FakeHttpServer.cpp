/*
 * Accepts connections on a loopback port the system chooses, buffers each socket's bytes and
 * parses every complete request out of the buffer: the request line, the headers and a body of
 * Content-Length bytes. Each request is recorded and handed to answer, or answered 404 when answer
 * is unset.
 */
#include "FakeHttpServer.h"

#include <QTcpSocket>

FakeHttpServer::FakeHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parenting each socket to the server ties its lifetime to the server's.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QByteArray FakeHttpServer::base() const
{
    return "http://127.0.0.1:" + QByteArray::number(port());
}

QByteArray FakeHttpServer::reply(int status, const QByteArray &body,
                                 const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Whatever\r\n";
    bool length = false;
    for (const auto &[name, value] : headers) {
        out += name + ": " + value + "\r\n";
        // A Content-Length the caller gives is kept as it is, and one that does not match the body
        // is sent unchanged.
        length |= name.toLower() == "content-length";
    }
    if (!length)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

void FakeHttpServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // A missing Content-Length counts as an empty body. While the body is incomplete the bytes
        // stay buffered for the next readyRead; for example, a head ending at offset 100 with
        // length 10 needs 114 buffered bytes.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        requests.append(request);
        // After answering, the loop looks for a further request in what remains of the buffer.
        const QByteArray bytes = answer ? answer(request) : reply(404);
        if (!bytes.isEmpty())
            socket->write(bytes);
        if (closeAfterAnswer) {
            socket->disconnectFromHost();
            return;
        }
    }
}
