#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The XML of WebDAV and CalDAV: request bodies and a defensive reader of multistatus answers.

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
    QString href;   // as the server wrote it, percent-decoded
    int status = 0; // the response's own status (404: removed, in sync-collection)
    QByteArray etag;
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
    QString error; // why the answer could not be read
    QList<Resource> resources;
    QByteArray syncToken;
};

// Reads a multistatus answer (with pugixml: a first sync reads megabytes of it). A document
// with a DTD, one that is not well-formed, or one whose root is not DAV:multistatus gives ok
// false.
Multistatus parseMultistatus(const QByteArray &xml);

} // namespace DavXml
