#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The XML of WebDAV and CalDAV: request bodies, a defensive reader of multistatus answers, and
// the grammar every value from a server is checked against before Karvel uses it in a request.

namespace DavXml {

// PROPFIND for discovery: resource types, display name, principal, calendar home, the
// components a calendar holds, the reports it offers.
QByteArray propfindDiscovery();
// sync-collection (RFC 6578) from `token` (empty: everything), with ETags, and with calendar
// data when asked.
QByteArray syncCollection(const QByteArray &token, bool withData);
// calendar-query for every VTODO, with calendar data or with ETags only.
QByteArray calendarQuery(bool withData);
// calendar-multiget of `hrefs` (paths), with ETags and calendar data.
QByteArray calendarMultiget(const QStringList &hrefs);
// MKCALENDAR for a task list named `displayName`.
QByteArray mkcalendar(const QString &displayName);

struct Resource {
    QString href;    // as the server wrote it, percent-decoded
    int status = 0;  // the response's own status (404: removed, in sync-collection)
    QByteArray etag; // an entity-tag (isEntityTag); empty when none or not a valid one
    QByteArray calendarData;
    bool hasCalendarData = false;
    bool isCollection = false;
    bool isCalendar = false;
    QStringList components; // supported-calendar-component-set (empty: not given)
    QString displayName;
    QString principal;         // current-user-principal
    QStringList calendarHomes; // calendar-home-set
    bool offersSyncCollection = false;
};

struct Multistatus {
    bool ok = false;
    bool cancelled = false; // reading stopped because the sync was cancelled
    QString error;          // why the answer could not be read
    QList<Resource> resources;
    QByteArray syncToken; // isSyncToken; empty when none or not a valid one
};

// The limits of an answer Karvel reads; a deeper or wider document is refused. WebDAV answers
// nest eight deep and declare a handful of namespaces.
inline constexpr int MaxDepth = 64;
inline constexpr int MaxAttributes = 64;        // on one element, namespace declarations too
inline constexpr int MaxNamespacesInScope = 64; // declared by an element and its ancestors

// Reads a multistatus answer with QXmlStreamReader, in time linear in its size, and without
// recursion. A document with a DTD, one that is not well-formed, one over the limits above, or
// one whose root is not DAV:multistatus gives ok false; so does `cancelled` becoming true
// while it reads (then `cancelled` is set too). A response whose href is not a valid address
// makes the whole answer unreadable: Karvel cannot tell which resource it names.
Multistatus parseMultistatus(const QByteArray &xml, const std::atomic<bool> *cancelled = nullptr);

// RFC 7232 entity-tag: an optional W/ and a quoted string of visible characters.
bool isEntityTag(const QByteArray &value);
// A sync token (RFC 6578): visible ASCII characters (a URI, or a server's bare hash).
bool isSyncToken(const QByteArray &value);
// An href or a Location as written: a URI reference without white space or control characters.
bool isUriReference(const QByteArray &value);

} // namespace DavXml
