#include "sync/DavXml.h"

#include <QUrl>

#include <pugixml.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Dav = "DAV:";
constexpr std::string_view CalDav = "urn:ietf:params:xml:ns:caldav";

QByteArray escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

const char Head[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char Namespaces[] = " xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"";
const char DataProps[] = "<d:prop><d:getetag/><c:calendar-data/></d:prop>";

int statusCode(const QByteArray &line)
{
    // "HTTP/1.1 404 Not Found"
    const QList<QByteArray> parts = line.simplified().split(' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// pugixml reads names as written; the namespaces in scope turn a prefix into its URI.
class Scope {
public:
    explicit Scope(const Scope *outer = nullptr) : m_outer(outer) {}
    void declare(const pugi::xml_node &element)
    {
        for (const pugi::xml_attribute &a : element.attributes()) {
            const std::string_view name = a.name();
            if (name == "xmlns")
                m_names.emplace_back(std::string_view(), a.value());
            else if (name.substr(0, 6) == "xmlns:")
                m_names.emplace_back(name.substr(6), a.value());
        }
    }
    std::string_view uri(std::string_view prefix) const
    {
        for (const Scope *s = this; s; s = s->m_outer)
            for (const auto &[p, u] : s->m_names)
                if (p == prefix)
                    return u;
        return {};
    }

private:
    const Scope *m_outer;
    std::vector<std::pair<std::string_view, std::string_view>> m_names;
};

struct Name {
    std::string_view ns;
    std::string_view local;
    bool is(std::string_view n, std::string_view l) const { return ns == n && local == l; }
};

// An element's namespace and local name; its own declarations join `scope`.
Name nameOf(const pugi::xml_node &element, Scope &scope)
{
    scope.declare(element);
    const std::string_view name = element.name();
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {scope.uri({}), name};
    return {scope.uri(name.substr(0, colon)), name.substr(colon + 1)};
}

// All text of an element, CDATA included.
QByteArray textOf(const pugi::xml_node &element)
{
    QByteArray text;
    for (const pugi::xml_node &child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

QString decodedHref(const pugi::xml_node &element)
{
    return QUrl::fromPercentEncoding(textOf(element).trimmed());
}

QStringList hrefsIn(const pugi::xml_node &element, const Scope &outer)
{
    QStringList hrefs;
    for (const pugi::xml_node &child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Scope scope(&outer);
        if (nameOf(child, scope).is(Dav, "href"))
            hrefs << decodedHref(child);
    }
    return hrefs;
}

bool holds(const pugi::xml_node &element, const Scope &outer, std::string_view ns,
           std::string_view local)
{
    for (const pugi::xml_node &child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Scope scope(&outer);
        const Name n = nameOf(child, scope);
        if (n.is(ns, local) || holds(child, scope, ns, local))
            return true;
    }
    return false;
}

void readProp(const pugi::xml_node &prop, const Scope &outer, DavXml::Resource *r)
{
    for (const pugi::xml_node &child : prop.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Scope scope(&outer);
        const Name n = nameOf(child, scope);
        if (n.is(Dav, "getetag")) {
            r->etag = textOf(child).trimmed();
        } else if (n.is(CalDav, "calendar-data")) {
            r->calendarData = textOf(child);
            r->hasCalendarData = true;
        } else if (n.is(Dav, "resourcetype")) {
            for (const pugi::xml_node &type : child.children()) {
                if (type.type() != pugi::node_element)
                    continue;
                Scope inner(&scope);
                const Name t = nameOf(type, inner);
                r->isCollection |= t.is(Dav, "collection");
                r->isCalendar |= t.is(CalDav, "calendar");
            }
        } else if (n.is(CalDav, "supported-calendar-component-set")) {
            for (const pugi::xml_node &comp : child.children()) {
                if (comp.type() != pugi::node_element)
                    continue;
                Scope inner(&scope);
                if (nameOf(comp, inner).is(CalDav, "comp"))
                    r->components << QString::fromUtf8(comp.attribute("name").value());
            }
        } else if (n.is(Dav, "displayname")) {
            r->displayName = QString::fromUtf8(textOf(child)).trimmed();
        } else if (n.is(Dav, "current-user-principal")) {
            const QStringList hrefs = hrefsIn(child, scope);
            if (!hrefs.isEmpty())
                r->principal = hrefs.first();
        } else if (n.is(CalDav, "calendar-home-set")) {
            r->calendarHomes = hrefsIn(child, scope);
        } else if (n.is(Dav, "supported-report-set")) {
            r->offersSyncCollection |= holds(child, scope, Dav, "sync-collection");
        }
    }
}

void readResponse(const pugi::xml_node &response, const Scope &outer, DavXml::Multistatus *ms)
{
    DavXml::Resource r;
    bool haveHref = false;
    for (const pugi::xml_node &child : response.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Scope scope(&outer);
        const Name n = nameOf(child, scope);
        if (n.ns != Dav)
            continue;
        if (n.local == "href" && !haveHref) {
            r.href = decodedHref(child);
            haveHref = true;
        } else if (n.local == "status") {
            r.status = statusCode(textOf(child));
        } else if (n.local == "propstat") {
            DavXml::Resource props;
            int status = 0;
            for (const pugi::xml_node &part : child.children()) {
                if (part.type() != pugi::node_element)
                    continue;
                Scope inner(&scope);
                const Name p = nameOf(part, inner);
                if (p.is(Dav, "prop"))
                    readProp(part, inner, &props);
                else if (p.is(Dav, "status"))
                    status = statusCode(textOf(part));
            }
            if (status < 200 || status >= 300)
                continue; // only the properties the server found count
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
    pugi::xml_document doc;
    // Entities other than XML's own five stay text: no document can make the reader expand
    // anything. A document type declaration is refused outright.
    const pugi::xml_parse_result result = doc.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_doctype);
    if (!result) {
        ms.error = QString::fromUtf8(result.description());
        return ms;
    }
    for (const pugi::xml_node &node : doc.children()) {
        if (node.type() == pugi::node_doctype) {
            ms.error = QStringLiteral("a document type declaration");
            return ms;
        }
    }
    const pugi::xml_node root = doc.document_element();
    Scope scope;
    if (!root || !nameOf(root, scope).is(Dav, "multistatus")) {
        ms.error =
            root ? QStringLiteral("not a multistatus answer") : QStringLiteral("an empty answer");
        return ms;
    }
    for (const pugi::xml_node &child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        Scope inner(&scope);
        const Name n = nameOf(child, inner);
        if (n.is(Dav, "response"))
            readResponse(child, inner, &ms);
        else if (n.is(Dav, "sync-token"))
            ms.syncToken = textOf(child).trimmed();
    }
    ms.ok = true;
    return ms;
}

} // namespace DavXml
