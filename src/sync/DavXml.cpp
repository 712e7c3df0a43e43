#include "sync/DavXml.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString Dav = QStringLiteral("DAV:");
const QString CalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

QByteArray escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

const char Head[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char Namespaces[] = " xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"";
const char DataProps[] = "<d:prop><d:getetag/><c:calendar-data/></d:prop>";

int statusCode(const QString &line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// Reads the current element's text, also when it holds CDATA; nested elements are skipped.
QString elementText(QXmlStreamReader &xml)
{
    return xml.readElementText(QXmlStreamReader::SkipChildElements);
}

// The hrefs inside the current element (principal, home set).
QStringList hrefsIn(QXmlStreamReader &xml)
{
    QStringList hrefs;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("href"))
            hrefs << QUrl::fromPercentEncoding(elementText(xml).trimmed().toUtf8());
        else
            xml.skipCurrentElement();
    }
    return hrefs;
}

void readProp(QXmlStreamReader &xml, DavXml::Resource *r)
{
    while (xml.readNextStartElement()) {
        const auto ns = xml.namespaceUri();
        const auto name = xml.name();
        if (ns == Dav && name == QLatin1String("getetag")) {
            r->etag = elementText(xml).trimmed().toUtf8();
        } else if (ns == CalDav && name == QLatin1String("calendar-data")) {
            r->calendarData = elementText(xml).toUtf8();
            r->hasCalendarData = true;
        } else if (ns == Dav && name == QLatin1String("resourcetype")) {
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("collection"))
                    r->isCollection = true;
                if (xml.namespaceUri() == CalDav && xml.name() == QLatin1String("calendar"))
                    r->isCalendar = true;
                xml.skipCurrentElement();
            }
        } else if (ns == CalDav && name == QLatin1String("supported-calendar-component-set")) {
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == CalDav && xml.name() == QLatin1String("comp"))
                    r->components << xml.attributes().value(QLatin1String("name")).toString();
                xml.skipCurrentElement();
            }
        } else if (ns == Dav && name == QLatin1String("displayname")) {
            r->displayName = elementText(xml).trimmed();
        } else if (ns == Dav && name == QLatin1String("current-user-principal")) {
            const QStringList hrefs = hrefsIn(xml);
            if (!hrefs.isEmpty())
                r->principal = hrefs.first();
        } else if (ns == CalDav && name == QLatin1String("calendar-home-set")) {
            r->calendarHomes = hrefsIn(xml);
        } else if (ns == Dav && name == QLatin1String("supported-report-set")) {
            // supported-report-set > supported-report > report > sync-collection
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("sync-collection"))
                        r->offersSyncCollection = true;
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readResponse(QXmlStreamReader &xml, DavXml::Multistatus *ms)
{
    DavXml::Resource r;
    bool haveHref = false;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (xml.namespaceUri() != Dav) {
            xml.skipCurrentElement();
        } else if (name == QLatin1String("href") && !haveHref) {
            r.href = QUrl::fromPercentEncoding(elementText(xml).trimmed().toUtf8());
            haveHref = true;
        } else if (name == QLatin1String("status")) {
            r.status = statusCode(elementText(xml));
        } else if (name == QLatin1String("propstat")) {
            DavXml::Resource props;
            int status = 0;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("prop"))
                    readProp(xml, &props);
                else if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("status"))
                    status = statusCode(elementText(xml));
                else
                    xml.skipCurrentElement();
            }
            if (status >= 200 && status < 300) {
                // Only the properties the server found count.
                if (!props.etag.isEmpty())
                    r.etag = props.etag;
                if (props.hasCalendarData) {
                    r.calendarData = std::move(props.calendarData);
                    r.hasCalendarData = true;
                }
                r.isCollection |= props.isCollection;
                r.isCalendar |= props.isCalendar;
                r.components += props.components;
                if (!props.displayName.isEmpty())
                    r.displayName = props.displayName;
                if (!props.principal.isEmpty())
                    r.principal = props.principal;
                r.calendarHomes += props.calendarHomes;
                r.offersSyncCollection |= props.offersSyncCollection;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    if (haveHref)
        ms->resources.append(std::move(r));
}

} // namespace

namespace DavXml {

QByteArray propfindDiscovery()
{
    return QByteArray(Head) + "<d:propfind" + Namespaces +
           "><d:prop><d:resourcetype/><d:displayname/><d:current-user-principal/>"
           "<c:calendar-home-set/><c:supported-calendar-component-set/>"
           "<d:supported-report-set/></d:prop></d:propfind>";
}

QByteArray syncCollection(const QByteArray &token, bool withData)
{
    return QByteArray(Head) + "<d:sync-collection" + Namespaces + "><d:sync-token>" +
           escaped(token) + "</d:sync-token><d:sync-level>1</d:sync-level>" +
           (withData ? DataProps : "<d:prop><d:getetag/></d:prop>") + "</d:sync-collection>";
}

QByteArray calendarQuery(bool withData)
{
    return QByteArray(Head) + "<c:calendar-query" + Namespaces + ">" +
           (withData ? DataProps : "<d:prop><d:getetag/></d:prop>") +
           "<c:filter><c:comp-filter name=\"VCALENDAR\"><c:comp-filter name=\"VTODO\"/>"
           "</c:comp-filter></c:filter></c:calendar-query>";
}

QByteArray calendarMultiget(const QStringList &hrefs)
{
    QByteArray body = QByteArray(Head) + "<c:calendar-multiget" + Namespaces + ">" + DataProps;
    for (const QString &href : hrefs)
        body += "<d:href>" + escaped(QUrl::toPercentEncoding(href, "/")) + "</d:href>";
    return body + "</c:calendar-multiget>";
}

QByteArray mkcalendar(const QString &displayName)
{
    return QByteArray(Head) + "<c:mkcalendar" + Namespaces + "><d:set><d:prop><d:displayname>" +
           escaped(displayName.toUtf8()) +
           "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VTODO\"/>"
           "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
}

Multistatus parseMultistatus(const QByteArray &bytes)
{
    Multistatus ms;
    QXmlStreamReader xml(bytes);
    bool root = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            ms.error = QStringLiteral("a document type declaration");
            return ms;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!root) {
            if (xml.namespaceUri() != Dav || xml.name() != QLatin1String("multistatus")) {
                ms.error = QStringLiteral("not a multistatus answer");
                return ms;
            }
            root = true;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("response"))
                    readResponse(xml, &ms);
                else if (xml.namespaceUri() == Dav && xml.name() == QLatin1String("sync-token"))
                    ms.syncToken = elementText(xml).trimmed().toUtf8();
                else
                    xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        ms.error = xml.errorString();
        ms.resources.clear();
        return ms;
    }
    if (!root) {
        ms.error = QStringLiteral("an empty answer");
        return ms;
    }
    ms.ok = true;
    return ms;
}

} // namespace DavXml
