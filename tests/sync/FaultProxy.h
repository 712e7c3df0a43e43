#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

// An HTTP proxy for the sync tests, on 127.0.0.1 and a thread of its own (so that a test may
// block its own thread, e.g. waiting for another client's process), between a client and a
// real server. It passes every request on to `upstream` and the answer back, records what
// came in, and injects the faults its rules ask for: a connection cut in the middle of an
// answer, an error status (500, 503 with Retry-After, 507, 412, ...), an answer dripped
// slowly, an answer replaced by other bytes or altered on its way back.
//
// It also serves as the Basic-auth front of a server that has none (requireAuth), and has a
// second listening port, "another host" (otherOrigin), that forwards the same way, so that a
// test can see whether the password ever went anywhere but the origin it was given for.
class FaultProxy {
public:
    // One request as it reached the proxy.
    struct Request {
        quint16 port = 0; // the listening port it came in on: port() or otherPort()
        QByteArray method;
        QByteArray host; // its Host header
        QByteArray path; // as written in the request line
        bool authorization = false;
        QByteArray body;
        int answered = 0; // the status sent back; 0: none (yet, or cut or dropped)
        QByteArray fault; // the fault that struck it, e.g. "Cut", "Status 507"
    };
    // An answer on its way back, for Rule::alter and Rule::answer.
    struct Answer {
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers; // without Content-Length
        QByteArray body;
    };
    enum class Fault {
        Status,  // answer `status` (with `headers`, `body`) in place of the server
        Cut,     // send the answer's head and half its body (half its status line when it
                 // has no body), then close the connection; without upstreamFirst, of `answer`
                 // (by default one without a body)
        Drop,    // close the connection without a word
        Drip,    // send the answer `dripBytes` at a time, every `dripMs`
        Replace, // send `raw` bytes as they are
        Alter,   // let `alter` change the server's answer
    };
    struct Rule {
        QByteArray method;       // empty: any
        QByteArray pathContains; // empty: any path
        QByteArray bodyContains; // empty: any body
        int skip = 0;            // let this many matching requests through first
        int times = 1;           // then apply to this many; -1: to every one after
        Fault fault = Fault::Status;
        bool upstreamFirst = false; // Status, Cut, Drop, Replace: the server still gets (and
                                    // carries out) the request; only its answer is lost
        Answer answer;              // Status: what to answer
        QByteArray raw;             // Replace
        int dripBytes = 16;
        int dripMs = 20;
        // Alter: runs on the proxy's thread; keep it to the answer it is given.
        std::function<void(Answer &)> alter;
        int applied = 0; // how often it struck (read it through rules())
    };

    explicit FaultProxy(const QUrl &upstream);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    // Listens on `port` (or a free one) and on a second free port; false when it cannot.
    bool start(quint16 port = 0);
    // Stops listening and closes every connection, as a stopped server would.
    void stop();
    quint16 port() const { return m_port; }
    quint16 otherPort() const { return m_otherPort; }
    // http://127.0.0.1:<port>/ and the same for "another host".
    QUrl root() const;
    QUrl otherOrigin() const;
    // The same path and query on the proxy as `upstreamUrl` has on the server.
    QUrl translate(const QUrl &upstreamUrl) const;

    // From the first call on, requests without the credentials of one of the users so added
    // get 401 and go no further.
    void requireAuth(const QByteArray &user, const QByteArray &password);

    void addRule(const Rule &rule);
    void clearRules();
    QList<Rule> rules() const;

    QList<Request> requests() const;
    void clearRequests();
    // Whether every request that carried credentials came to port() with Host 127.0.0.1:port();
    // `why` names the first one that did not.
    bool credentialsStayedHome(QString *why = nullptr) const;

    // Shorthands for the usual faults.
    static Rule status(const QByteArray &method, int status, int times = 1,
                       const QByteArray &retryAfter = {});
    static Rule cut(const QByteArray &method, bool upstreamFirst, int times = 1);
    // One line a request: method, path, what it got.
    static QString describe(const QList<Request> &requests);

private:
    friend class FaultProxyWorker;
    // Called on the proxy's thread: the rule for this request, counted, or nullptr.
    bool takeRule(const Request &request, Rule *rule);
    int record(const Request &request); // its index
    void answered(int index, int status, const QByteArray &fault);
    bool authorized(const QByteArray &header) const;

    QUrl m_upstream;
    quint16 m_port = 0;
    quint16 m_otherPort = 0;
    QThread m_thread;
    class FaultProxyWorker *m_worker = nullptr;
    mutable QMutex m_mutex;
    QList<Rule> m_rules;
    QList<Request> m_requests;
    QList<QByteArray> m_authorizations; // "Basic ..." the front lets in; empty: any request
};
