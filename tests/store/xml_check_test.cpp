/*
 * Tests CheckXml, which checks that an XML document is well formed and, on success, returns it as
 * UTF-8 text with the internal subset's entity references replaced by their text, while leaving
 * documents that declare no entities byte for byte as they came. Each refusal reports a message
 * and a 1-based line, and the text stays empty. XmlPositionAt is tested on its own: it turns a
 * byte offset into a line number and that line's text, counting CR LF, a lone CR and a lone LF
 * each as one break. The data functions feed rows to the test functions of the same name, QtTest's
 * usual pairing.
 */
#include "store/XmlCheck.h"

#include <QObject>
#include <QStringEncoder>
#include <QTest>

// The well-formedness check: what it hands the parser, what it refuses, and where.
class XmlCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void expansion_data();
    void expansion();
    void refusals_data();
    void refusals();
    void deepNesting_isCheckedWithoutRecursion();
    void positions_data();
    void positions();
};

void XmlCheckTest::expansion_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("text");
    // With no DOCTYPE, the CR LF, the predefined entities and the character references all pass
    // through as written.
    const QByteArray plain = "<?xml version=\"1.0\"?>\r\n<d a='&lt;'>x&amp;y&#x20AC;</d>";
    QTest::newRow("no entities of its own: the bytes as they are") << plain << plain;
    // The entity's replacement text goes in as written, so its &amp; is not turned into a bare
    // ampersand.
    QTest::newRow("text entity") << QByteArray("<!DOCTYPE d [<!ENTITY e \"x&amp;y\">]><d>&e;!</d>")
                                 << QByteArray(
                                        "<!DOCTYPE d [<!ENTITY e \"x&amp;y\">]><d>x&amp;y!</d>");
    // j is declared after i but is resolved where i is used, inside both an attribute and content,
    // and each of the two uses of i is expanded again.
    QTest::newRow("markup from nested entities")
        << QByteArray("<!DOCTYPE d [<!ENTITY i \"<b k='&j;'>&j;</b>\"><!ENTITY j \"t\">]>"
                      "<d>&i;&i;</d>")
        << QByteArray("<!DOCTYPE d [<!ENTITY i \"<b k='&j;'>&j;</b>\"><!ENTITY j \"t\">]>"
                      "<d><b k='t'>t</b><b k='t'>t</b></d>");
    // In an attribute, the entity's white space becomes blanks, a character reference's stays.
    QTest::newRow("attribute value")
        << QByteArray("<!DOCTYPE d [<!ENTITY q '\"&#9;&#38;#60;'>]><d a=\"x&q;y&#9;\"/>")
        << QByteArray("<!DOCTYPE d [<!ENTITY q '\"&#9;&#38;#60;'>]><d a=\"x&quot; &lt;y&#9;\"/>");
    // The literal CR LF in the entity becomes LF, while the CR from the character reference is
    // written back as &#13; so it survives as a CR.
    QTest::newRow("character reference to CR stays a CR")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"a&#13;b\r\nc\">]><d>&e;</d>")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"a&#13;b\r\nc\">]><d>a&#13;b\nc</d>");
    // Declarations produced by expanding %p; inside the internal subset count, so e is known.
    QTest::newRow("entity declared by a parameter entity")
        << QByteArray("<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e 'v'>\">%p;]><d>&e;</d>")
        << QByteArray("<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e 'v'>\">%p;]><d>v</d>");
    // A repeated declaration is ignored, so e keeps the value 1.
    QTest::newRow("first declaration counts")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"1\"><!ENTITY e \"2\">]><d>&e;</d>")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"1\"><!ENTITY e \"2\">]><d>1</d>");
    // The characters are re-encoded as UTF-8, but the encoding declaration is left as written.
    QTest::newRow("ISO-8859-1 as UTF-8")
        << QByteArray("<?xml version='1.0' encoding='latin1'?><d>\xE9</d>")
        << QByteArray("<?xml version='1.0' encoding='latin1'?><d>\xC3\xA9</d>");
    auto utf16 = QStringEncoder(QStringEncoder::Utf16BE);
    // The FE FF byte-order mark selects big-endian UTF-16. The output has no mark, and the
    // character outside the basic plane comes out as one four-byte UTF-8 sequence.
    QTest::newRow("UTF-16 as UTF-8")
        << QByteArray("\xFE\xFF") + QByteArray(utf16(u"<d>\U0001F600</d>"_qs))
        << QByteArray("<d>\xF0\x9F\x98\x80</d>");
}

void XmlCheckTest::expansion()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, text);
    const CheckedXml checked = CheckXml(document);
    QCOMPARE(checked.error, QString());
    // A success is an empty error together with the exact expected text.
    QCOMPARE(checked.text, text);
}

void XmlCheckTest::refusals_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("line");
    QTest::newRow("entity after an unread external parameter entity")
        << QByteArray("<!DOCTYPE d [<!ENTITY % x SYSTEM \"x.dtd\">%x;<!ENTITY e \"v\">]>\n"
                      "<d>&e;</d>")
        << "Undeclared entity 'e'" << 2;
    QTest::newRow("entity only the external subset could declare")
        << QByteArray("<!DOCTYPE d SYSTEM \"d.dtd\">\n<d>\n&e;</d>") << "Undeclared entity 'e'"
        << 3;
    QByteArray chain = "<!DOCTYPE d [";
    for (int i = 0; i < 40; ++i)
        chain +=
            "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i + 1) + ";\">\n";
    QTest::newRow("entities nested too deep")
        << chain + "<!ENTITY e40 \"end\">]><d>&e0;</d>"
        << "Entity references nest deeper than 32 levels" << 41;
    // 300 nested groups, over the limit of 256.
    QTest::newRow("content model nested too deep")
        << "<!DOCTYPE d [<!ELEMENT d " + QByteArray(300, '(') + "a" + QByteArray(300, ')') +
               ">]><d/>"
        << "Content model nests deeper than 256 groups" << 1;
    QByteArray attributes = "<d";
    for (int i = 0; i < 20; ++i)
        attributes += " a" + QByteArray::number(i) + "='1'";
    // a0 to a19 come first, so a11 is the twelfth attribute, and the duplicate comes after all
    // twenty.
    QTest::newRow("twelfth attribute repeated") << attributes + " a11='2'/>"
                                                << "Attribute 'a11' appears twice in 'd'" << 1;
    auto utf16 = QStringEncoder(QStringEncoder::Utf16LE);
    QTest::newRow("unpaired UTF-16 surrogate")
        << QByteArray("\xFF\xFE") + QByteArray(utf16(u"<d>"_qs)) + QByteArray("\x00\xD8", 2) +
               QByteArray(utf16(u"</d>"_qs))
        << "Bytes that are not valid UTF-16" << 1;
    // The length 4 keeps the leading NUL bytes, which the char-pointer constructor would stop at.
    QTest::newRow("UTF-32") << QByteArray("\0\0\0<", 4) << "Encoding UTF-32 is not supported" << 1;
    QTest::newRow("UTF-8 byte-order mark, other encoding declared")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d/>")
        << "The document is not in the encoding it declares (ISO-8859-1)" << 1;
    QTest::newRow("name character of a later edition")
        << QByteArray("<d\xCD\xBF/>") << "White space expected between attributes" << 1;
}

void XmlCheckTest::refusals()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, error);
    QFETCH(int, line);
    const CheckedXml checked = CheckXml(document);
    QCOMPARE(checked.error, error);
    QCOMPARE(checked.errorLine, line);
    // A refused document yields no text.
    QVERIFY(checked.text.isEmpty());
}

void XmlCheckTest::deepNesting_isCheckedWithoutRecursion()
{
    const int depth = 200000;
    // 200000 levels of nesting, a depth meant to fail if each level used a stack frame.
    QByteArray document = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    QCOMPARE(CheckXml(document).error, QString());
    document.chop(4);
    const CheckedXml open = CheckXml(document);
    QCOMPARE(open.error, QStringLiteral("Element 'a' not closed"));
    QCOMPARE(open.errorLine, 1);
}

void XmlCheckTest::positions_data()
{
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("sourceLine");
    // "one" CR LF "two" CR "three" LF "four"
    QTest::newRow("first line") << qsizetype(2) << 1 << "one";
    QTest::newRow("on the CR of CR LF") << qsizetype(3) << 1 << "one";
    QTest::newRow("between CR and LF") << qsizetype(4) << 1 << "one";
    QTest::newRow("after CR LF") << qsizetype(5) << 2 << "two";
    QTest::newRow("after a lone CR") << qsizetype(9) << 3 << "three";
    QTest::newRow("after LF") << qsizetype(15) << 4 << "four";
    QTest::newRow("past the end") << qsizetype(99) << 4 << "four";
}

void XmlCheckTest::positions()
{
    QFETCH(qsizetype, offset);
    QFETCH(int, line);
    QFETCH(QString, sourceLine);
    const XmlPosition position = XmlPositionAt("one\r\ntwo\rthree\nfour", offset);
    QCOMPARE(position.line, line);
    QCOMPARE(position.sourceLine, sourceLine);
}

// This runs under QCoreApplication, with no GUI. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(XmlCheckTest)
#include "xml_check_test.moc"
