/*
 * Unit tests for DavXml: the parser of WebDAV multistatus answers and its three grammar checks,
 * isEntityTag, isSyncToken and isUriReference. Each test gives parseMultistatus a document built
 * from the Open and Close fragments plus response snippets, then checks ok, error, cancelled and
 * the fields it fills for each resource. The cases cover matching by namespace URI rather than
 * prefix, and dropping ETags and tokens that break their grammar while refusing the whole answer
 * over a bad href. They also cover passing control characters through to calendar data, limiting
 * nesting depth and namespace declarations in scope, refusing a document type, and stopping
 * through an atomic cancel flag.
 */
#include "sync/DavXml.h"

#include <QObject>
#include <QTest>

// The reader of a server's multistatus answers: namespaces by their URI, the grammar of the
// values Karvel sends back, and answers built to crash or stall a reader.
class DavXmlTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grammar_data();
    void grammar();
    void answer_readsByNamespaceNotByPrefix();
    void valuesBreakingTheirGrammar_areDroppedOrRefused();
    void controlCharacters_reachTheTaskNotRefuseTheAnswer();
    void hostileShapes_refusedOrReadWithoutCrash_data();
    void hostileShapes_refusedOrReadWithoutCrash();
    void cancel_stopsTheReading();
};

namespace {

// Open binds d to DAV: and c to CalDAV, and the snippets below rely on those prefixes. Close ends
// the root element.
const QByteArray Open = "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
                        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
const QByteArray Close = "</d:multistatus>";

// One response whose getetag is found (200). href and etag are pasted in unescaped, so a test can
// put entity references or raw bytes into them.
QByteArray member(const QByteArray &href, const QByteArray &etag)
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
           "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
           "</d:response>";
}

} // namespace

void DavXmlTest::grammar_data()
{
    // Each row says which of the three checks accept the value. In these rows a quoted ETag,
    // strong or weak, also passes as a token and as an href. Bare words, URIs and hashes pass as
    // tokens and hrefs but not as ETags. UTF-8 bytes pass only as an href. A space, a tab, a
    // control character or an empty value passes none.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("etag");
    QTest::addColumn<bool>("token");
    QTest::addColumn<bool>("href");
    QTest::newRow("strong ETag") << QByteArray("\"abc-1\"") << true << true << true;
    QTest::newRow("weak ETag") << QByteArray("W/\"1\"") << true << true << true;
    QTest::newRow("empty quoted ETag") << QByteArray("\"\"") << true << true << true;
    QTest::newRow("ETag without quotes") << QByteArray("abc") << false << true << true;
    QTest::newRow("ETag with CR LF")
        << QByteArray("\"1\"\r\nHost: evil\r\n\r\nGET / HTTP/1.1") << false << false << false;
    QTest::newRow("ETag with a quote inside") << QByteArray("\"a\"b\"") << false << true << true;
    QTest::newRow("ETag with a space") << QByteArray("\"a b\"") << false << false << false;
    // The explicit length 5 keeps the NUL inside the QByteArray; without it the literal would end
    // at the NUL.
    QTest::newRow("ETag with NUL") << QByteArray("\"a\0b\"", 5) << false << false << false;
    QTest::newRow("token URI") << QByteArray("http://radicale.org/ns/sync/7f3a") << false << true
                               << true;
    QTest::newRow("token data URI") << QByteArray("data:,42") << false << true << true;
    QTest::newRow("token as a bare hash") << QByteArray("9f2c41") << false << true << true;
    QTest::newRow("token with LF") << QByteArray("data:,4\n2") << false << false << false;
    QTest::newRow("path") << QByteArray("/cal/a%20b.ics") << false << true << true;
    QTest::newRow("UTF-8 path") << QByteArray("/cal/\xc3\xa4.ics") << false << false << true;
    QTest::newRow("path with a space") << QByteArray("/cal/a b.ics") << false << false << false;
    QTest::newRow("path with a tab") << QByteArray("/cal/a\tb.ics") << false << false << false;
    QTest::newRow("empty") << QByteArray() << false << false << false;
}

void DavXmlTest::grammar()
{
    QFETCH(QByteArray, value);
    // QTEST compares each result with the column of the same name in the current row.
    QTEST(DavXml::isEntityTag(value), "etag");
    QTEST(DavXml::isSyncToken(value), "token");
    QTEST(DavXml::isUriReference(value), "href");
}

void DavXmlTest::answer_readsByNamespaceNotByPrefix()
{
    // Default namespaces, a prefix bound to another URI in an inner scope, CDATA, and the
    // sync-collection report deep inside supported-report-set.
    const QByteArray xml =
        "<multistatus xmlns=\"DAV:\"><response><href>/cal/</href><propstat><prop>"
        "<resourcetype><collection/><C:calendar xmlns:C=\"urn:ietf:params:xml:ns:caldav\"/>"
        "</resourcetype><displayname> Tasks </displayname>"
        "<supported-report-set><supported-report><report><sync-collection/></report>"
        "</supported-report></supported-report-set>"
        "<x:supported-calendar-component-set xmlns:x=\"urn:ietf:params:xml:ns:caldav\">"
        "<x:comp name=\"VTODO\"/><x:comp name=\"VEVENT\"/></x:supported-calendar-component-set>"
        "</prop><status>HTTP/1.1 200 OK</status></propstat>"
        "<propstat><prop><getetag>\"lost\"</getetag></prop><status>HTTP/1.1 404 Not Found"
        "</status></propstat></response>"
        "<response xmlns:d=\"urn:not-dav\"><href>/cal/a.ics</href><propstat><prop>"
        "<getetag>\"1\"</getetag><d:getetag>\"2\"</d:getetag>"
        "<cd:calendar-data xmlns:cd=\"urn:ietf:params:xml:ns:caldav\"><![CDATA[BEGIN:X&<]]>"
        "</cd:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
        "<sync-token>data:,7</sync-token></multistatus>";
    // The first response uses DAV: as the default namespace, puts a CalDAV element under its own
    // prefix, and has a 404 propstat whose getetag must be ignored. The second rebinds d to
    // another URI, so only the unprefixed getetag, which is in DAV:, counts. Its calendar-data
    // arrives through CDATA with & and < unescaped.
    const DavXml::Multistatus ms = DavXml::parseMultistatus(xml);
    QVERIFY2(ms.ok, qPrintable(ms.error));
    QCOMPARE(ms.resources.size(), 2);
    const DavXml::Resource &list = ms.resources.at(0);
    QCOMPARE(list.href, QStringLiteral("/cal/"));
    QVERIFY(list.isCollection && list.isCalendar && list.offersSyncCollection);
    // The display name is trimmed: " Tasks " becomes "Tasks".
    QCOMPARE(list.displayName, QStringLiteral("Tasks"));
    // The components keep the order of their comp elements.
    QCOMPARE(list.components, QStringList({"VTODO", "VEVENT"}));
    QVERIFY(list.etag.isEmpty()); // only properties the server found count
    const DavXml::Resource &task = ms.resources.at(1);
    QCOMPARE(task.etag, QByteArray("\"1\""));
    QVERIFY(task.hasCalendarData);
    QCOMPARE(task.calendarData, QByteArray("BEGIN:X&<"));
    QCOMPARE(ms.syncToken, QByteArray("data:,7"));

    // A root named multistatus but in a namespace other than DAV: fails with its own error text.
    const DavXml::Multistatus other =
        DavXml::parseMultistatus("<d:multistatus xmlns:d=\"urn:not-dav\"/>");
    QVERIFY(!other.ok);
    QCOMPARE(other.error, QStringLiteral("not a multistatus answer"));
}

void DavXmlTest::valuesBreakingTheirGrammar_areDroppedOrRefused()
{
    // An ETag or token that is not one is as if not given: nothing of it is ever sent back.
    const DavXml::Multistatus ms = DavXml::parseMultistatus(
        Open + member("/cal/a.ics", "\"1\"&#13;&#10;Host: evil.example&#13;&#10;&#13;&#10;x") +
        member("/cal/b.ics", "unquoted") + member("/cal/c.ics", " \"3\" ") +
        "<d:sync-token>two&#10;lines</d:sync-token>" + Close);
    // The first ETag carries CR LF through character references, which the parser expands, so it
    // fails the grammar. The second lacks quotes. The third is kept once its surrounding spaces
    // are trimmed. The token holds a line feed and is dropped too, yet ok stays true.
    QVERIFY2(ms.ok, qPrintable(ms.error));
    QCOMPARE(ms.resources.size(), 3);
    QVERIFY(ms.resources.at(0).etag.isEmpty());
    QVERIFY(ms.resources.at(1).etag.isEmpty());
    QCOMPARE(ms.resources.at(2).etag, QByteArray("\"3\""));
    QVERIFY(ms.syncToken.isEmpty());

    // An href names the resource: one that is not an address makes the answer unreadable.
    for (const QByteArray &href :
         {QByteArray("/cal/a.ics&#13;&#10;Host: evil"), QByteArray("/cal/a%0D%0AHost:%20evil.ics"),
          QByteArray("/cal/a b.ics"), QByteArray("")}) {
        // Each of the four hrefs fails the whole answer: CR LF as references, CR LF
        // percent-encoded, a raw space, and an empty href. A failed answer keeps no resources at
        // all.
        const DavXml::Multistatus bad =
            DavXml::parseMultistatus(Open + member(href, "\"1\"") + Close);
        QVERIFY2(!bad.ok, href.constData());
        QVERIFY(bad.resources.isEmpty());
    }
}

void DavXmlTest::controlCharacters_reachTheTaskNotRefuseTheAnswer()
{
    // XML allows no control character, not even as a reference. One task holding one must not
    // make the whole answer unreadable: the character reaches the task's reading, which refuses
    // that task alone.
    const auto withData = [](const QByteArray &href, const QByteArray &data) {
        // One response whose calendar-data is pasted in unescaped, under the c prefix from Open.
        return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><c:calendar-data>" +
               data +
               "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
               "</d:response>";
    };
    // Four tasks: a NUL, a control character and a CR given as numeric references; raw SOH and VT
    // bytes beside an allowed tab; a reference inside CDATA, which stays literal text; and a
    // three-byte UTF-8 sequence that must come through byte for byte.
    const DavXml::Multistatus ms =
        DavXml::parseMultistatus(Open + withData("/cal/a.ics", "SUMMARY:Mi&#0;ne&#x1F;&#13;") +
                                 withData("/cal/b.ics", QByteArray("UID:\x01x\x0bx\tx")) +
                                 withData("/cal/c.ics", "<![CDATA[&#0;\x02]]>") +
                                 withData("/cal/d.ics", "\xEF\xB7\x80") + Close);
    QVERIFY2(ms.ok, qPrintable(ms.error));
    QCOMPARE(ms.resources.size(), 4);
    // The length 15 counts the NUL: "SUMMARY:Mi" is 10 bytes, then the NUL, "ne" (2), and 0x1F and
    // CR (2).
    QCOMPARE(ms.resources.at(0).calendarData, QByteArray("SUMMARY:Mi\0ne\x1f\r", 15));
    QCOMPARE(ms.resources.at(1).calendarData, QByteArray("UID:\x01x\x0bx\tx"));
    // Inside CDATA, &#0; is no reference, so it arrives as those four characters followed by the
    // raw 0x02 byte.
    QCOMPARE(ms.resources.at(2).calendarData, QByteArray("&#0;\x02"));
    QCOMPARE(ms.resources.at(3).calendarData, QByteArray("\xEF\xB7\x80"));

    // In an href it still refuses the answer; so does one beside a noncharacter that the
    // reading uses to carry them (it could not be told apart).
    for (const QByteArray &xml : {Open + withData("/cal/a&#1;.ics", "x") + Close,
                                  Open + withData("/cal/a.ics", "&#1;\xEF\xB7\x91") + Close}) {
        // A control reference in an href, or one directly before the sequence the reading carries
        // control characters in, fails the whole answer and leaves no resources.
        const DavXml::Multistatus bad = DavXml::parseMultistatus(xml);
        QVERIFY2(!bad.ok, xml.constData());
        QVERIFY(bad.resources.isEmpty());
    }
}

void DavXmlTest::hostileShapes_refusedOrReadWithoutCrash_data()
{
    // resources is the count expected on success, or -1 for a refused answer. syncCollection is
    // checked only when at least one resource is read.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("resources"); // -1: refused
    QTest::addColumn<bool>("syncCollection");

    // selfOpen and selfClose wrap content in the prop of a single response for /cal/, so nested
    // test elements sit inside a property.
    const QByteArray selfOpen = Open + "<d:response><d:href>/cal/</d:href><d:propstat><d:prop>";
    const QByteArray selfClose =
        "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" + Close;
    {
        // 50,000 elements nested in supported-report-set (about 350 KB).
        QByteArray xml = selfOpen + "<d:supported-report-set>";
        // Nesting beyond the depth limit refuses the answer even though a sync-collection sits at
        // the bottom, and so that report is never seen.
        for (int i = 0; i < 50'000; ++i)
            xml += "<d:x>";
        xml += "<d:sync-collection/>";
        for (int i = 0; i < 50'000; ++i)
            xml += "</d:x>";
        QTest::newRow("50,000 deep")
            << xml + "</d:supported-report-set>" + selfClose << -1 << false;
    }
    {
        // 160,000 namespace declarations on the root, and as many elements (3.7 MB).
        QByteArray xml = "<d:multistatus xmlns:d=\"DAV:\"";
        // The elements here are flat, so only the number of declarations in scope on the root can
        // get this answer refused.
        for (int i = 0; i < 160'000; ++i)
            xml += " xmlns:n" + QByteArray::number(i) + "=\"u\"";
        xml += '>';
        for (int i = 0; i < 160'000; ++i)
            xml += "<d:x/>";
        QTest::newRow("160,000 declarations on one element") << xml + Close << -1 << false;
    }
    {
        // 160,000 elements each declaring its own namespace: no more than one in scope.
        QByteArray xml = Open;
        // Each element brings its own declaration and drops it when it closes, so no more than one
        // n binding is in scope beside the root's. The answer reads, with 0 resources because d:x
        // is no response.
        for (int i = 0; i < 160'000; ++i)
            xml += "<n:x xmlns:n=\"urn:n" + QByteArray::number(i % 10) + "\"/>";
        QTest::newRow("160,000 declarations one at a time") << xml + Close << 0 << false;
    }
    {
        // Declarations piling up down a nesting within the depth limit.
        QByteArray xml = selfOpen + "<d:supported-report-set>";
        // 50 levels each rebind n0 to n59 to a new URI, so 3,000 bindings pile up while the depth
        // stays under its limit. The answer is still refused, so a limit on bindings in scope
        // applies besides the one on depth.
        for (int i = 0; i < 50; ++i) {
            xml += "<d:x";
            for (int j = 0; j < 60; ++j)
                xml += " xmlns:n" + QByteArray::number(j) + "=\"u" + QByteArray::number(i) + '"';
            xml += '>';
        }
        for (int i = 0; i < 50; ++i)
            xml += "</d:x>";
        QTest::newRow("declarations piling up")
            << xml + "</d:supported-report-set>" + selfClose << -1 << false;
    }
    {
        // Deep enough for every real answer.
        QByteArray xml = selfOpen + "<d:supported-report-set>";
        // 40 levels, each with an attribute, still read, and the sync-collection at the bottom
        // sets offersSyncCollection. So the depth limit lies above the envelope plus 40.
        for (int i = 0; i < 40; ++i)
            xml += "<d:x a=\"1\">";
        xml += "<d:sync-collection/>";
        for (int i = 0; i < 40; ++i)
            xml += "</d:x>";
        QTest::newRow("40 deep") << xml + "</d:supported-report-set>" + selfClose << 1 << true;
    }
    // Open.mid(22) drops Open's 21-character XML declaration and its newline, since a second
    // declaration after the DOCTYPE would not be well-formed. The internal subset defines an
    // entity that the body then uses, and the answer is refused.
    QTest::newRow("document type")
        << "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]>" + Open.mid(22) + "&a;" + Close
        << -1 << false;
    // Text that looks like markup inside a comment and inside attribute values, including a raw >
    // in single quotes, is not markup. The answer reads with no resources.
    QTest::newRow("markup in comments and values")
        << Open + "<!-- <!DOCTYPE x> <d:x> --><d:x a=\"&lt;d:y>\" b='>'/>" + Close << 0 << false;
}

void DavXmlTest::hostileShapes_refusedOrReadWithoutCrash()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, resources);
    QFETCH(bool, syncCollection);
    const DavXml::Multistatus ms = DavXml::parseMultistatus(xml);
    // ok must match whether the row expects the answer to be read, and a refused answer must keep
    // no resources and give an error text.
    QCOMPARE(ms.ok, resources >= 0);
    QCOMPARE(ms.resources.size(), std::max(resources, 0));
    if (resources > 0)
        QCOMPARE(ms.resources.first().offersSyncCollection, syncCollection);
    if (!ms.ok)
        QVERIFY(!ms.error.isEmpty());
}

void DavXmlTest::cancel_stopsTheReading()
{
    QByteArray xml = Open;
    // 20,000 members make a long document. The first read, with the flag false, returns all of
    // them, which shows the flag alone stops the second.
    for (int i = 0; i < 20'000; ++i)
        xml += member("/cal/" + QByteArray::number(i) + ".ics", "\"1\"");
    xml += Close;
    std::atomic<bool> cancelled{false};
    QCOMPARE(DavXml::parseMultistatus(xml, &cancelled).resources.size(), 20'000);
    // The flag is set before the call, so the reading stops, reports cancelled and keeps no
    // resource.
    cancelled = true;
    const DavXml::Multistatus ms = DavXml::parseMultistatus(xml, &cancelled);
    QVERIFY(!ms.ok);
    QVERIFY(ms.cancelled);
    QVERIFY(ms.resources.isEmpty());
}

QTEST_GUILESS_MAIN(DavXmlTest)
#include "dav_xml_test.moc"
