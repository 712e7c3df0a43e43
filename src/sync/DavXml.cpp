/*
 * Builds the XML bodies of the CalDAV requests as fixed strings with escaped inserts, checks
 * ETags, sync tokens and URI references against small grammars, and parses multistatus answers
 * into resources. Parsing runs in three steps. scanLimits first refuses input the reader would be
 * slow on. markControls then swaps forbidden control characters for noncharacters. Finally a
 * QXmlStreamReader walk keeps a stack of element contexts to pick out hrefs, statuses and
 * properties. Properties of a propstat with a 2xx status are merged into their response. Any
 * failure clears the result and records a reason.
 */
#include "sync/DavXml.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Compared with the reader's namespace URI, so whatever prefixes a server chooses do not matter.
const QString Dav = QStringLiteral("DAV:");
const QString CalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// The round trip through QString turns invalid UTF-8 into U+FFFD, and toHtmlEscaped replaces &, <,
// > and the double quote.
QByteArray escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// Every body starts with Head and declares the d: and c: prefixes that the fixed strings use.
const char Head[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char Namespaces[] = " xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"";
const char DataProps[] = "<d:prop><d:getetag/><c:calendar-data/></d:prop>";

// A line with fewer than two fields or a non-numeric code yields 0, which no caller takes as 2xx.
int statusCode(const QByteArray &line)
{
    // "HTTP/1.1 404 Not Found"
    const QList<QByteArray> parts = line.simplified().split(' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

bool isControl(char c)
{
    return uchar(c) < 0x20 || uchar(c) == 0x7f;
}

// A null pointer means the caller offered no way to cancel. The flag is only polled, so a relaxed
// load is enough.
bool cancelledNow(const std::atomic<bool> *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

enum class Scan { Ok, Refused, Cancelled };

// QXmlStreamReader takes time quadratic in the attributes of one element and in the
// namespace declarations in scope. One linear pass over the bytes first refuses what it would
// be slow on: an element with too many attributes, nesting too deep, and any document type
// declaration (so that nothing is ever expanded). It knows just enough XML to skip comments,
// CDATA sections, processing instructions and quoted attribute values; whatever else is wrong
// the reader finds.
Scan scanLimits(const QByteArray &bytes, const std::atomic<bool> *cancelled, QString *why)
{
    const char *const data = bytes.constData();
    const qsizetype n = bytes.size();
    // Returns the index just past `end`, or n when `end` is missing, which ends the outer loop.
    const auto skipPast = [&](qsizetype from, const char *end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? n : at + qsizetype(qstrlen(end));
    };
    int depth = 0;
    qsizetype tags = 0;
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i < n; i = bytes.indexOf('<', i)) {
        // Polled every 4096 tags, keeping the atomic load off the common path.
        if (++tags % 4096 == 0 && cancelledNow(cancelled))
            return Scan::Cancelled;
        const QByteArrayView rest(data + i, n - i);
        if (rest.startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipPast(i + 2, "?>");
        } else if (rest.startsWith("<!")) {
            *why = QStringLiteral("a document type declaration");
            return Scan::Refused;
        } else if (rest.startsWith("</")) {
            // An end tag only lowers the count; a mismatched pair is left for the reader to
            // refuse.
            --depth;
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: count the attributes (each has one '=' outside quotes).
            int attributes = 0;
            char quote = 0;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char c = data[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
            }
            if (attributes > DavXml::MaxAttributes) {
                *why = QStringLiteral("an element with too many attributes");
                return Scan::Refused;
            }
            // j < n means a '>' was found. A tag ending "/>" opens nothing, so it leaves the depth
            // alone.
            if (j < n && data[j - 1] != '/' && ++depth > DavXml::MaxDepth) {
                *why = QStringLiteral("elements nested too deep");
                return Scan::Refused;
            }
            i = j + 1;
        }
    }
    return Scan::Ok;
}

// XML allows no control character but tab, line feed and carriage return, not even as a
// character reference. The reader would refuse the whole answer for one "&#0;" in one task's
// calendar data, and so one task no one can read would stop every sync. Such a character is
// carried through the reader as one of the noncharacters U+FDD0..U+FDEF (one for each of the
// 32 controls) and put back in the text read: the task's reading then refuses that one task,
// the href check the whole answer. An answer that holds one of these noncharacters itself is
// passed on as it is (the reader then refuses it as before), so nothing is ever mistaken.
constexpr char16_t FirstMark = 0xFDD0;

// Tab, LF and CR are the controls XML allows.
bool isXmlControl(uint c)
{
    return c < 0x20 && c != 0x9 && c != 0xa && c != 0xd;
}

QByteArray markControls(const QByteArray &bytes, bool *marked)
{
    *marked = false;
    const char *const data = bytes.constData();
    const qsizetype n = bytes.size();
    // EF B7 followed by 90..AF is the UTF-8 form of U+FDD0..U+FDEF. When one is already present,
    // the input is returned as it is and *marked stays false.
    for (qsizetype at = bytes.indexOf("\xEF\xB7"); at >= 0 && at + 2 < n;
         at = bytes.indexOf("\xEF\xB7", at + 2))
        if (uchar(data[at + 2]) >= 0x90 && uchar(data[at + 2]) <= 0xaf)
            return bytes;
    QByteArray out;
    const auto mark = [&](uint c) {
        *marked = true;
        // Three UTF-8 bytes for FirstMark + c; control 0x01, for example, becomes U+FDD1.
        out += QString(QChar(char16_t(FirstMark + c))).toUtf8();
    };
    qsizetype copied = 0; // the bytes from here on are not in out yet
    // Appends the input bytes from `copied` up to `upTo`. The output is reserved on first use,
    // when the first mark is made.
    const auto flush = [&](qsizetype upTo) {
        if (out.isEmpty())
            out.reserve(n + 64);
        out.append(data + copied, upTo - copied);
    };
    for (qsizetype i = 0; i < n;) {
        const uchar c = uchar(data[i]);
        // Raw controls inside the section are marked. The loop stops at "]]>", or at the end when
        // it is missing, and normal scanning resumes there.
        if (c == '<' && QByteArrayView(data + i, n - i).startsWith("<![CDATA[")) {
            // Inside a CDATA section "&#0;" is text, not a reference.
            const qsizetype end = bytes.indexOf("]]>", i + 9);
            const qsizetype stop = end < 0 ? n : end;
            for (i += 9; i < stop; ++i)
                if (isXmlControl(uchar(data[i]))) {
                    flush(i);
                    mark(uchar(data[i]));
                    copied = i + 1;
                }
            continue;
        }
        if (isXmlControl(c)) {
            flush(i);
            mark(c);
            copied = ++i;
            continue;
        }
        // Only a lowercase 'x' starts hex. Example: "&#x1F;" reads 31 from two digits and is
        // replaced by U+FDEF; "&#9;" is a tab and stays.
        if (c == '&' && i + 2 < n && data[i + 1] == '#') {
            const bool hex = data[i + 2] == 'x';
            qsizetype k = i + 2 + (hex ? 1 : 0);
            uint value = 0;
            int digits = 0;
            // At most 8 digits, so the value cannot overflow a uint.
            for (; k < n && digits < 8; ++k, ++digits) {
                const char d = data[k];
                if (d >= '0' && d <= '9')
                    value = value * (hex ? 16 : 10) + uint(d - '0');
                else if (hex && ((d | 0x20) >= 'a' && (d | 0x20) <= 'f'))
                    value = value * 16 + uint((d | 0x20) - 'a' + 10);
                else
                    break;
            }
            // The digits must be followed at once by ';', or the text is copied unchanged.
            if (digits > 0 && k < n && data[k] == ';' && isXmlControl(value)) {
                flush(i);
                mark(value);
                copied = i = k + 1;
                continue;
            }
        }
        ++i;
    }
    // With nothing marked, no copy is returned.
    if (!*marked)
        return bytes;
    flush(n);
    return out;
}

// Inverse of mark: each U+FDD0 + c goes back to control c.
QString unmarked(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (c.unicode() >= FirstMark && c.unicode() < FirstMark + 0x20)
            c = QChar(char16_t(c.unicode() - FirstMark));
    return out;
}

// What an open element is to the reader.
enum class Ctx {
    // Any element not recognized in its parent; it is also what children of resourcetype and of
    // the component set become.
    Other,
    Multistatus,
    Response,
    Href,
    Status,
    Propstat,
    // The status inside a propstat, kept apart from the status of the whole response.
    PropstatStatus,
    Prop,
    Etag,
    CalendarData,
    ResourceType,
    ComponentSet,
    DisplayName,
    Principal,
    PrincipalHref,
    HomeSet,
    HomeHref,
    ReportSet,
    SyncToken,
};

// Only these contexts collect character data into `text`; the characters of every other element
// are dropped.
bool holdsText(Ctx c)
{
    switch (c) {
    case Ctx::Href:
    case Ctx::Status:
    case Ctx::PropstatStatus:
    case Ctx::Etag:
    case Ctx::CalendarData:
    case Ctx::DisplayName:
    case Ctx::PrincipalHref:
    case Ctx::HomeHref:
    case Ctx::SyncToken:
        return true;
    default:
        return false;
    }
}

// The context of an element named ns:local inside `parent`.
Ctx contextOf(Ctx parent, QStringView ns, QStringView local)
{
    // An element is recognized only by namespace URI and local name within its expected parent, so
    // a DAV:href anywhere else is Other.
    const bool dav = ns == Dav;
    const bool cal = ns == CalDav;
    switch (parent) {
    case Ctx::Multistatus:
        if (dav && local == u"response")
            return Ctx::Response;
        if (dav && local == u"sync-token")
            return Ctx::SyncToken;
        break;
    case Ctx::Response:
        if (dav && local == u"href")
            return Ctx::Href;
        if (dav && local == u"status")
            return Ctx::Status;
        if (dav && local == u"propstat")
            return Ctx::Propstat;
        break;
    case Ctx::Propstat:
        if (dav && local == u"prop")
            return Ctx::Prop;
        if (dav && local == u"status")
            return Ctx::PropstatStatus;
        break;
    case Ctx::Prop:
        if (dav && local == u"getetag")
            return Ctx::Etag;
        if (cal && local == u"calendar-data")
            return Ctx::CalendarData;
        if (dav && local == u"resourcetype")
            return Ctx::ResourceType;
        if (cal && local == u"supported-calendar-component-set")
            return Ctx::ComponentSet;
        if (dav && local == u"displayname")
            return Ctx::DisplayName;
        if (dav && local == u"current-user-principal")
            return Ctx::Principal;
        if (cal && local == u"calendar-home-set")
            return Ctx::HomeSet;
        if (dav && local == u"supported-report-set")
            return Ctx::ReportSet;
        break;
    case Ctx::Principal:
        if (dav && local == u"href")
            return Ctx::PrincipalHref;
        break;
    case Ctx::HomeSet:
        if (dav && local == u"href")
            return Ctx::HomeHref;
        break;
    default:
        break;
    }
    return Ctx::Other;
}

// An href as written, checked, and percent-decoded; empty when it is not a valid address.
QString checkedHref(const QByteArray &text)
{
    // Checked twice: as written, then decoded, since percent-encoding can hide a control; "%0A"
    // decodes to LF and is refused.
    const QByteArray raw = text.trimmed();
    if (!DavXml::isUriReference(raw))
        return {};
    const QString decoded = QUrl::fromPercentEncoding(raw);
    if (std::any_of(decoded.cbegin(), decoded.cend(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return {};
    return decoded;
}

// Later propstats replace etag, display name and calendar data only when they carry them, and a
// principal only when they hold one. Flags are OR'd and lists appended.
void merge(DavXml::Resource &&props, DavXml::Resource *r)
{
    if (!props.etag.isEmpty())
        r->etag = props.etag;
    if (props.hasCalendarData) {
        r->calendarData = std::move(props.calendarData);
        r->hasCalendarData = true;
    }
    r->isCollection |= props.isCollection;
    r->isCalendar |= props.isCalendar;
    r->components += props.components;
    if (!props.displayName.isEmpty())
        r->displayName = props.displayName;
    if (!props.principal.isEmpty())
        r->principal = props.principal;
    r->calendarHomes += props.calendarHomes;
    r->offersSyncCollection |= props.offersSyncCollection;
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

// The token is XML-escaped into the body; sync-level 1 asks for the collection's direct members.
QByteArray syncCollection(const QByteArray &token, bool withData)
{
    return QByteArray(Head) + "<d:sync-collection" + Namespaces + "><d:sync-token>" +
           escaped(token) + "</d:sync-token><d:sync-level>1</d:sync-level>" +
           (withData ? DataProps : "<d:prop><d:getetag/></d:prop>") + "</d:sync-collection>";
}

QByteArray calendarQuery(bool withData)
{
    // The filter keeps only VTODO components inside VCALENDAR.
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

// Example: W/"abc" gives start 2, a quote at index 2 and at the end, and inner bytes that are all
// allowed. A lone quote is refused by the size check.
bool isEntityTag(const QByteArray &value)
{
    // entity-tag = [ "W/" ] DQUOTE *etagc DQUOTE; etagc = %x21 / %x23-7E / obs-text
    const qsizetype start = value.startsWith("W/") ? 2 : 0;
    if (value.size() - start < 2 || value.size() > 1024 || value.at(start) != '"' ||
        !value.endsWith('"'))
        return false;
    return std::all_of(value.cbegin() + start + 1, value.cend() - 1, [](char c) {
        return uchar(c) >= 0x80 || (c > 0x20 && c < 0x7f && c != '"');
    });
}

bool isSyncToken(const QByteArray &value)
{
    // RFC 6578 asks for a URI; Xandikos sends a bare hash. A token only ever goes back inside
    // an XML body, escaped: visible ASCII of a sane length is enough.
    return !value.isEmpty() && value.size() <= 4096 &&
           std::all_of(value.cbegin(), value.cend(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool isUriReference(const QByteArray &value)
{
    // The byte check runs first, so a space or a control refuses the value whatever QUrl would
    // make of it.
    if (value.isEmpty() || value.size() > 8192 ||
        std::any_of(value.cbegin(), value.cend(), [](char c) { return c == ' ' || isControl(c); }))
        return false;
    return QUrl::fromEncoded(value).isValid();
}

Multistatus parseMultistatus(const QByteArray &bytes, const std::atomic<bool> *cancelled)
{
    Multistatus ms;
    // Clears every partial result, so a caller never sees half an answer, and returns a copy of
    // ms.
    const auto stop = [&](QString why) {
        ms.ok = false;
        ms.resources.clear();
        ms.syncToken.clear();
        ms.error = std::move(why);
        return ms;
    };
    const auto cancel = [&] {
        ms.cancelled = true;
        return stop(QStringLiteral("cancelled"));
    };
    QString why;
    switch (scanLimits(bytes, cancelled, &why)) {
    case Scan::Cancelled:
        return cancel();
    case Scan::Refused:
        return stop(why);
    case Scan::Ok:
        break;
    }

    bool marked = false;
    // `readable` is `bytes` itself unless something was marked.
    const QByteArray readable = markControls(bytes, &marked);
    QXmlStreamReader reader(readable);
    std::vector<Ctx> open;
    // The count in scope rises by each element's own declarations and falls by the same count when
    // that element ends.
    std::vector<int> declared; // namespace declarations of each open element
    int inScope = 0;
    // Counts nesting, so a DAV:sync-collection at any depth under supported-report-set sets the
    // flag.
    int reportSetDepth = 0; // open elements at and below a supported-report-set
    QByteArray text;
    Resource response;
    bool haveHref = false;
    Resource props;
    int propstatStatus = 0;
    bool sawRoot = false;
    qsizetype tokens = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (++tokens % 4096 == 0 && cancelledNow(cancelled))
            return cancel();
        switch (token) {
        // A reference to an undeclared entity also fails here, so no entity is ever expanded.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return stop(QStringLiteral("a document type declaration"));
        case QXmlStreamReader::StartElement: {
            const int own = int(reader.namespaceDeclarations().size());
            inScope += own;
            declared.push_back(own);
            if (inScope > MaxNamespacesInScope)
                return stop(QStringLiteral("too many namespace declarations"));
            if (open.size() >= size_t(MaxDepth))
                return stop(QStringLiteral("elements nested too deep"));
            const QStringView ns = reader.namespaceUri();
            const QStringView local = reader.name();
            Ctx ctx = Ctx::Other;
            // The first element must be DAV:multistatus. No later element is Other at the root, so
            // open.back() always has an element.
            if (!sawRoot) {
                sawRoot = true;
                if (ns != Dav || local != u"multistatus")
                    return stop(QStringLiteral("not a multistatus answer"));
                ctx = Ctx::Multistatus;
            } else {
                ctx = contextOf(open.back(), ns, local);
            }
            if (reportSetDepth > 0) {
                ++reportSetDepth;
                if (ns == Dav && local == u"sync-collection")
                    props.offersSyncCollection = true;
            } else if (ctx == Ctx::ReportSet) {
                // Set to 1 on entering the report set; the decrement at its end brings the count
                // back to 0.
                reportSetDepth = 1;
            }
            switch (ctx) {
            case Ctx::Response:
                response = Resource();
                haveHref = false;
                break;
            case Ctx::Propstat:
                props = Resource();
                propstatStatus = 0;
                break;
            case Ctx::CalendarData:
                // Set at the start, so an empty calendar-data element still counts as present.
                props.hasCalendarData = true;
                break;
            case Ctx::Other:
                if (open.back() == Ctx::ResourceType) {
                    props.isCollection |= ns == Dav && local == u"collection";
                    props.isCalendar |= ns == CalDav && local == u"calendar";
                } else if (open.back() == Ctx::ComponentSet && ns == CalDav && local == u"comp") {
                    // Example: <c:comp name="VTODO"/> adds "VTODO".
                    props.components << reader.attributes().value(QLatin1String("name")).toString();
                }
                break;
            default:
                break;
            }
            open.push_back(ctx);
            if (holdsText(ctx))
                text.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty() && holdsText(open.back()))
                text += marked ? unmarked(reader.text()).toUtf8() : reader.text().toUtf8();
            break;
        case QXmlStreamReader::EndElement: {
            const Ctx ctx = open.back();
            open.pop_back();
            inScope -= declared.back();
            declared.pop_back();
            if (reportSetDepth > 0)
                --reportSetDepth;
            switch (ctx) {
            case Ctx::Href:
                // The first href of a response wins. An href that is not an address refuses the
                // whole answer, not just that resource.
                if (!haveHref) {
                    response.href = checkedHref(text);
                    if (response.href.isEmpty())
                        return stop(QStringLiteral("an href that is not an address"));
                    haveHref = true;
                }
                break;
            case Ctx::Status:
                response.status = statusCode(text);
                break;
            case Ctx::PropstatStatus:
                propstatStatus = statusCode(text);
                break;
            case Ctx::Etag: {
                const QByteArray etag = text.trimmed();
                // An entity-tag that breaks the grammar leaves the etag empty.
                props.etag = isEntityTag(etag) ? etag : QByteArray();
                break;
            }
            case Ctx::CalendarData:
                props.calendarData = std::move(text);
                break;
            case Ctx::DisplayName:
                props.displayName = QString::fromUtf8(text).trimmed();
                break;
            case Ctx::PrincipalHref:
            // Every home href is kept, but only the first principal.
            case Ctx::HomeHref: {
                const QString href = checkedHref(text);
                if (href.isEmpty())
                    return stop(QStringLiteral("an href that is not an address"));
                if (ctx == Ctx::HomeHref)
                    props.calendarHomes << href;
                else if (props.principal.isEmpty())
                    props.principal = href;
                break;
            }
            case Ctx::Propstat:
                // Only the properties the server found count.
                if (propstatStatus >= 200 && propstatStatus < 300)
                    merge(std::move(props), &response);
                // Reset whether or not the status was 2xx, so refused properties never leak into
                // the next propstat.
                props = Resource();
                break;
            case Ctx::Response:
                // A response without an href is dropped.
                if (haveHref)
                    ms.resources.append(std::move(response));
                response = Resource();
                break;
            case Ctx::SyncToken: {
                const QByteArray value = text.trimmed();
                // A token that breaks the check is stored empty.
                ms.syncToken = isSyncToken(value) ? value : QByteArray();
                break;
            }
            default:
                break;
            }
            if (holdsText(ctx))
                text.clear();
            break;
        }
        default:
            break;
        }
    }
    // Malformed XML fails here, as does an answer that already held a noncharacter and so was
    // passed on unmarked.
    if (reader.hasError())
        return stop(reader.errorString());
    if (!sawRoot)
        return stop(QStringLiteral("an empty answer"));
    ms.ok = true;
    return ms;
}

} // namespace DavXml
