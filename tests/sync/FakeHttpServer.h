#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTcpServer>

#include <functional>

// A tiny HTTP server on 127.0.0.1 for answers no real server gives: hostile, broken, huge or
// missing ones. Each request is handed to `answer`, which returns the raw bytes to send (an
// empty text: send nothing and keep the connection open).
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeHttpServer();
    quint16 port() const { return m_server.serverPort(); }
    QByteArray base() const; // "http://127.0.0.1:<port>"

    std::function<QByteArray(const Request &)> answer;
    // The connection is closed once an answer is sent, as a server that broke off would.
    bool closeAfterAnswer = false;
    QList<Request> requests;

    // A complete HTTP/1.1 answer.
    static QByteArray reply(int status, const QByteArray &body = {},
                            const QList<QPair<QByteArray, QByteArray>> &headers = {});

private:
    void serve(class QTcpSocket *socket);
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
