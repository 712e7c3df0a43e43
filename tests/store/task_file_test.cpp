/*
 * Tests TaskFile, which reads the XML task file into items and writes the whole document back
 * after changes. Each test gets a new temporary folder in init, with default.xml as the path, and
 * cleanup deletes it; writeFixture puts raw bytes at that path before a TaskFile opens it.
 * Failures arrive as Failure exceptions whose message holds a reason, a "Line:" line and an
 * excerpt of that line. A refused file stays byte for byte as it was. WholeDocument keeps the same
 * document as one pugixml tree, so savedBytes can require that after every step TaskFile's saved
 * bytes equal what writing that tree gives.
 */
#include "messages/Failure.h"
#include "platform/BackgroundFileWriter.h"
#include "store/CommaText.h"
#include "store/TaskFile.h"
#include "store/XmlWrite.h"
#include "support/FileSizeLimit.h"
#include "support/HeldWrites.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <memory>

// The XML task file: reading, writing, saving and every failure the user can be shown.
class TaskFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init before and cleanup after every test function, so each one starts with an
    // empty folder.
    void init();
    void cleanup();
    void missingFile_startsEmptyAndWritesOnFirstSave();
    void handOrderedFile_keepsChildOrderAndDropsIndentation();
    void missingContent_readsEmptyAndIsAddedAtTheEnd();
    void alarmText_data();
    void alarmText();
    void readFailures_data();
    void readFailures();
    void openFailures_data();
    void openFailures();
    void conformanceSuite_refusesNotWellFormedAndOpensTheRest();
    void internalEntities_areExpandedAndSavedExpanded();
    void documents_readAsXmlSaysAndSavedAsUtf8_data();
    void documents_readAsXmlSaysAndSavedAsUtf8();
    void otherEncodings_readAndSavedAsUtf8_data();
    void otherEncodings_readAndSavedAsUtf8();
    void extremeValues_openAgainAfterSave();
    void unreadableFile_failsWithSystemReason();
    void blankTextsBetweenItems_areNoItems();
    void controlCharacters_areLeftOut();
    void longTitle_readsAs255BytesAndStaysWholeInFile();
    void findItemIndex_findsFirstAndFollowsChanges();
    void failedWrite_keepsOldFileWhole();
    void missingFolder_isMadeOnSave_fileInItsPlaceFails();
    void savedBytes_areTheWholeDocumentWritten_data();
    void savedBytes_areTheWholeDocumentWritten();
    void textBytes_openOnlyWhereXmlAllowsThem_data();
    void textBytes_openOnlyWhereXmlAllowsThem();
    void failedRead_thenSaveAndLookUp_keepsWhatReadingAdded();
    void changesDuringABackgroundSave_endInOneFileHoldingAll();
    void batch_savesOnceAtItsEnd();

private:
    // Writes content over m_path and returns the path; a failed open leaves the file as it was and
    // is not reported.
    QString writeFixture(const QByteArray &content);
    // Held by pointer so cleanup can destroy it, which deletes the folder and everything a test
    // left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The task file's path inside the folder; init does not create the file.
    QString m_path;
};

namespace {

QByteArray readAll(const QString &path)
{
    // A path that cannot be opened reads as an empty array, so a missing file and an empty one
    // compare alike.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString dataFile(const char *name)
{
    // KARVEL_STORE_TEST_DATA expands to a string literal, so it joins "/" at compile time.
    return QStringLiteral(KARVEL_STORE_TEST_DATA "/") + QLatin1String(name);
}

// The fields every item needs but SID and Title.
const QByteArray OtherFields = "<PID>0</PID><Priority>0</Priority><CreateTime>45351.5</CreateTime>"
                               "<Content>c</Content><Alarm>FALSE</Alarm><AlarmTime>0</AlarmTime>"
                               "<DoneTime>0</DoneTime><DeleteTime>0</DeleteTime>";

QByteArray document(const QByteArray &items)
{
    // Karvel's declaration and root with no white space between them, the layout TaskFile writes.
    return "<?xml version=\"1.0\"?><Todo>" + items + "</Todo>";
}

QByteArray item(const QByteArray &children)
{
    return "<TODOItem>" + children + "</TODOItem>";
}

QList<qint32> sids(TaskFile &file)
{
    // Reads every item, so a field that fails to read throws here.
    QList<qint32> result;
    for (int i = 0; i < file.ItemCount(); ++i)
        result << file.ReadItem(i).SID;
    return result;
}

// The task file as it was kept before items were kept as bytes: one document parsed by pugixml,
// changed in place and written whole. The bytes Karvel writes must stay these. `content` is
// UTF-8 and refers to no entity of its own (pugixml would not expand it).
class WholeDocument {
public:
    // Parses with comments, processing instructions, declaration and doctype kept, so they are
    // written back. Then it drops the declaration's encoding, because the output is UTF-8. It
    // removes blank text under the root and blank text that is an item's only child, and it
    // records the root's remaining children as items.
    explicit WholeDocument(const QByteArray &content)
    {
        // parse_ws_pcdata_single keeps white-space text only where it is an element's sole child,
        // as in a title of blanks; blank text between elements is left out by the parser.
        const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                 pugi::parse_declaration | pugi::parse_doctype |
                                 pugi::parse_ws_pcdata_single;
        // encoding_utf8 is forced, so content must already be UTF-8; a document that does not
        // parse aborts the test run through qFatal.
        if (!m_doc.load_buffer(content.constData(), size_t(content.size()), options,
                               pugi::encoding_utf8))
            qFatal("the document does not parse");
        for (pugi::xml_node node = m_doc.first_child(); node; node = node.next_sibling())
            if (node.type() == pugi::node_declaration)
                node.remove_attribute("encoding");
        const auto blank = [](pugi::xml_node node) {
            return node.type() == pugi::node_pcdata && QByteArray(node.value()).trimmed().isEmpty();
        };
        pugi::xml_node root = m_doc.document_element();
        // next is taken first because removing node would leave no sibling to follow.
        for (pugi::xml_node node = root.first_child(); node;) {
            const pugi::xml_node next = node.next_sibling();
            if (blank(node))
                root.remove_child(node);
            else if (blank(node.first_child()) && !node.first_child().next_sibling())
                node.remove_child(node.first_child());
            node = next;
        }
        // Every remaining child of the root is an item by position, whatever its kind, as in
        // TaskFile, where a comment under the root fails to read as an item.
        for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
            m_items.push_back(node);
    }

    // What reading an item does to it: each field's element and its text are created when
    // missing, in the order of reading; returns false where reading fails.
    bool read(int position, const std::vector<const char *> &names = ReadOrder)
    {
        // A missing element is appended at the item's end in the order of names, and an empty
        // element gets an empty text node, so it is written in two tags. An element whose first
        // child is not text, or that has a second child, returns false, and the elements created
        // before it stay.
        for (const char *name : names) {
            pugi::xml_node element = m_items[size_t(position)].child(name);
            if (!element)
                element = m_items[size_t(position)].append_child(name);
            const pugi::xml_node first = element.first_child();
            if (!first)
                element.append_child(pugi::node_pcdata);
            else if (first.type() != pugi::node_pcdata || first.next_sibling())
                return false;
        }
        return true;
    }
    void write(int position, const std::vector<std::pair<const char *, QByteArray>> &texts)
    {
        for (const auto &[name, text] : texts) {
            pugi::xml_node element = m_items[size_t(position)].child(name);
            if (!element)
                element = m_items[size_t(position)].append_child(name);
            if (!element.first_child())
                element.append_child(pugi::node_pcdata);
            element.first_child().set_value(text.constData());
        }
    }
    void append() { m_items.push_back(m_doc.document_element().append_child("TODOItem")); }
    // Removes from both the tree and m_items, so later positions move down by one, as TaskFile's
    // indices do.
    void remove(int position)
    {
        m_doc.document_element().remove_child(m_items[size_t(position)]);
        m_items.erase(m_items.begin() + position);
    }
    int count() const { return int(m_items.size()); }
    // Serialised by WriteXmlDocument, the function named for the program's own writing, so the
    // compared bytes come from the same writer.
    QByteArray saved() const { return WriteXmlDocument(m_doc); }

    // The order in which reading appends missing fields, so where several are missing it decides
    // their order in the saved file.
    static inline const std::vector<const char *> ReadOrder = {
        "SID",        "PID",   "Priority",  "Title",    "Content",
        "CreateTime", "Alarm", "AlarmTime", "DoneTime", "DeleteTime"};

private:
    // Owns every node; m_items holds handles into it.
    pugi::xml_document m_doc;
    // The items by position, kept in step with the root's children by append and remove.
    std::vector<pugi::xml_node> m_items;
};

// A record and the texts writing it puts into the item, in the order of writing.
std::pair<TaskRecord, std::vector<std::pair<const char *, QByteArray>>> written(qint32 sid,
                                                                                const char *title)
{
    // Fields not set here keep TaskRecord's defaults, and the texts show them written as "0" or
    // empty. This writing order puts CreateTime before Title, unlike ReadOrder, as the first saved
    // file in missingFile_startsEmptyAndWritesOnFirstSave also shows.
    TaskRecord r;
    r.SID = sid;
    r.Priority = 1;
    r.CreateTime = 45351.5;
    r.Title = title;
    r.Alarm = true;
    r.AlarmTime = 45352.25;
    return {r,
            {{"SID", QByteArray::number(sid)},
             {"PID", "0"},
             {"Priority", "1"},
             {"CreateTime", "45351.5"},
             {"Title", title},
             {"Content", ""},
             {"Alarm", "TRUE"},
             {"AlarmTime", "45352.25"},
             {"DoneTime", "0"},
             {"DeleteTime", "0"}}};
}

} // namespace

void TaskFileTest::init()
{
    // A new folder per test; isValid fails when it could not be made.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the path is fixed here; a test that needs a file calls writeFixture.
    m_path = m_dir->filePath(QStringLiteral("default.xml"));
}

void TaskFileTest::cleanup()
{
    // Deletes the folder with whatever the test wrote into it.
    m_dir.reset();
}

QString TaskFileTest::writeFixture(const QByteArray &content)
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return m_path;
}

void TaskFileTest::missingFile_startsEmptyAndWritesOnFirstSave()
{
    TaskFile file;
    // Opening a missing file gives zero items and creates nothing; the file appears with the first
    // write.
    file.OpenTaskFile(m_path);
    QCOMPARE(file.ItemCount(), 0);
    QVERIFY(!QFile::exists(m_path));

    TaskRecord r;
    r.SID = 1;
    r.CreateTime = 45351.5;
    r.Title = "Milk & <eggs>";
    // A field with a blank is quoted, so Content becomes "a b",c.
    r.Content = EncodeCommaText({"a b", "c"});
    r.Alarm = true;
    r.AlarmTime = 45351.75;
    // WriteItem saves at once, so the file can be read right after it.
    file.WriteItem(file.AppendItem(), r);

    // In text, &, < and > are escaped and double quotes are not.
    QCOMPARE(readAll(m_path),
             QByteArray("<?xml version=\"1.0\"?><Todo><TODOItem><SID>1</SID><PID>0</PID>"
                        "<Priority>0</Priority><CreateTime>45351.5</CreateTime>"
                        "<Title>Milk &amp; &lt;eggs&gt;</Title><Content>\"a b\",c</Content>"
                        "<Alarm>TRUE</Alarm><AlarmTime>45351.75</AlarmTime><DoneTime>0</DoneTime>"
                        "<DeleteTime>0</DeleteTime></TODOItem></Todo>"));
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ItemCount(), 1);
    QCOMPARE(reopened.ReadItem(0), r);
}

void TaskFileTest::handOrderedFile_keepsChildOrderAndDropsIndentation()
{
    writeFixture(readAll(dataFile("hand-ordered.xml")));
    TaskFile file;
    file.OpenTaskFile(m_path);
    QCOMPARE(file.ItemCount(), 2);

    // A title of three blanks must read back as blanks, not as empty.
    TaskRecord first{7,        0, 2, 45350.5, "Call the plumber", "\"first line\",second", true,
                     45351.75, 0, 0, {}};
    const TaskRecord second{9, 3, 0, 45351.0416666667, "   ", "", false, 0, 45352.5, 0, {}};
    QCOMPARE(file.ReadItem(0), first);
    QCOMPARE(file.ReadItem(1), second);

    first.Alarm = false;
    first.DoneTime = 45352.25;
    file.WriteItem(file.ItemAt(0), first);
    // The write rewrites the whole file without the fixture's indentation; the expected file is
    // trimmed because the saved one ends with no line break.
    QCOMPARE(readAll(m_path), readAll(dataFile("hand-ordered-saved.xml")).trimmed());

    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ReadItem(0), first);
    QCOMPARE(reopened.ReadItem(1), second); // the title of blanks included
}

void TaskFileTest::missingContent_readsEmptyAndIsAddedAtTheEnd()
{
    const QByteArray children = "<SID>1</SID><PID>0</PID><Priority>0</Priority>"
                                "<CreateTime>45351.5</CreateTime><Title>t</Title>"
                                "<Alarm>FALSE</Alarm><AlarmTime>0</AlarmTime>"
                                "<DoneTime>0</DoneTime><DeleteTime>0</DeleteTime>";
    writeFixture(document(item(children)));
    TaskFile file;
    file.OpenTaskFile(m_path);
    // A missing Content reads as empty, and reading adds the element, which the next save puts
    // after DeleteTime in two-tag form.
    QCOMPARE(file.ReadItem(0).Content, QByteArray());
    file.SaveTaskFile();
    QCOMPARE(readAll(m_path), document(item(children + "<Content></Content>")));
}

void TaskFileTest::alarmText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("alarm");
    // Only TRUE counts as an alarm, in any letter case; a leading blank, 1, yes or empty text
    // reads as false.
    for (const char *text : {"TRUE", "true", "True", "tRuE"})
        QTest::newRow(text) << QByteArray(text) << true;
    for (const char *text : {"FALSE", "1", "", " TRUE", "yes"})
        QTest::newRow(text) << QByteArray(text) << false;
}

void TaskFileTest::alarmText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, alarm);
    writeFixture(
        document(item("<SID>1</SID><Title>t</Title><Alarm>" + text + "</Alarm>" + OtherFields)));
    TaskFile file;
    file.OpenTaskFile(m_path);
    QCOMPARE(file.ReadItem(0).Alarm, alarm);
}

void TaskFileTest::readFailures_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("message");
    const QString notText = QStringLiteral("Element does not contain a single text node");
    const QByteArray title = "<Title>t</Title>";
    // A missing SID reads as empty text, so the message quotes ''.
    QTest::newRow("missing SID") << item(title + OtherFields) << "'' is not a valid integer value";
    QTest::newRow("SID not a number")
        << item("<SID>abc</SID>" + title + OtherFields) << "'abc' is not a valid integer value";
    QTest::newRow("empty Priority") << item("<SID>1</SID><Priority/>" + title + OtherFields)
                                    << "'' is not a valid integer value";
    // Numbers take a point only; a comma is not a decimal separator.
    QTest::newRow("comma as separator")
        << item("<SID>1</SID>" + title + "<CreateTime>45351,5</CreateTime>" + OtherFields)
        << "'45351,5' is not a valid floating point value";
    // Only the second item fails, so the loop in readFailures must reach it.
    QTest::newRow("second item fails")
        << item("<SID>1</SID>" + title + OtherFields) + item("<SID>1.5</SID>" + OtherFields)
        << "'1.5' is not a valid integer value";
    // A field must hold one text node and nothing else; an element, a CDATA section or a comment
    // inside it fails with the same message.
    QTest::newRow("element inside title")
        << item("<SID>1</SID><Title>a<b/></Title>" + OtherFields) << notText;
    QTest::newRow("two elements inside title")
        << item("<SID>1</SID><Title><a/><b/></Title>" + OtherFields) << notText;
    QTest::newRow("CDATA title") << item("<SID>1</SID><Title><![CDATA[t]]></Title>" + OtherFields)
                                 << notText;
    QTest::newRow("comment inside SID")
        << item("<SID>1<!-- x --></SID>" + title + OtherFields) << notText;
    // Anything under the root that is not an element is still taken as an item, and reading it
    // fails.
    QTest::newRow("comment under the root") << QByteArray("<!-- note -->") << notText;
    QTest::newRow("processing instruction under the root") << QByteArray("<?note x?>") << notText;
    QTest::newRow("text under the root") << QByteArray("stray") << notText;
}

void TaskFileTest::readFailures()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, message);
    writeFixture(document(items));
    TaskFile file;
    // These documents all open; each failure comes only from ReadItem.
    file.OpenTaskFile(m_path);
    try {
        for (int i = 0; i < file.ItemCount(); ++i)
            file.ReadItem(i);
        QFAIL("no failure");
    } catch (const Failure &f) {
        QCOMPARE(f.message(), message);
    }
}

void TaskFileTest::openFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QByteArray declaration = "<?xml version=\"1.0\"?>";
    const QByteArray title = "<Todo><TODOItem><SID>1</SID><Title>";
    // The message is the reason, "Line:" with a line number counted from 1, and at most 40
    // characters of that line from its start; in this row the excerpt ends after "A rather ", the
    // 40th character.
    QTest::newRow("mismatched end tag, long line")
        << declaration + "\n<Todo>\n  <TODOItem><SID>1</SID></TODOItem>\n"
                         "  <TODOItem><SID>2</SID><Title>A rather long title</Titel></TODOItem>\n"
                         "</Todo>\n"
        << "End tag 'Titel' does not match start tag 'Title'\nLine: 4\n"
           "  <TODOItem><SID>2</SID><Title>A rather ";
    QTest::newRow("element left open, CR LF line ends")
        << declaration + "\r\n<Todo>\r\n<TODOItem><SID>1</SID>\r\n"
        << "Element 'TODOItem' not closed\nLine: 4\n";
    QTest::newRow("lone CR line ends")
        << declaration + "\r<Todo>\r<TODOItem>\r</Todo>\r"
        << "End tag 'Todo' does not match start tag 'TODOItem'\nLine: 4\n</Todo>";
    QTest::newRow("LF, CR LF and CR each end one line")
        << QByteArray("<Todo>\n<a>\r\n<b>\r</a></Todo>")
        << "End tag 'a' does not match start tag 'b'\nLine: 4\n</a></Todo>";
    QTest::newRow("empty file") << QByteArray() << "No element found\nLine: 1\n";
    QTest::newRow("not XML") << QByteArray("hello") << "Syntax error\nLine: 1\nhello";
    QTest::newRow("bad character in name")
        << QByteArray("<Todo>\n<TODOItem><SID>1</SID><&/></TODOItem></Todo>")
        << "Not well-formed (invalid token)\nLine: 2\n<TODOItem><SID>1</SID><&/></TODOItem></T";
    QTest::newRow("text after the root")
        << QByteArray("<Todo/>junk") << "Junk after document element\nLine: 1\n<Todo/>junk";
    QTest::newRow("second root") << declaration + "<Todo></Todo>\n<Todo></Todo>"
                                 << "Junk after document element\nLine: 2\n<Todo></Todo>";
    QTest::newRow("undefined entity")
        << title + "&foo;</Title></TODOItem></Todo>"
        << "Undefined entity\nLine: 1\n<Todo><TODOItem><SID>1</SID><Title>&foo;";
    QTest::newRow("reference to NUL") << title + "a&#0;b</Title></TODOItem></Todo>"
                                      << "Reference to invalid character number\nLine: 1\n"
                                         "<Todo><TODOItem><SID>1</SID><Title>a&#0;";
    QTest::newRow("reference to a control character")
        << "<Todo>\n" + title + "&#x1;</Title></TODOItem></Todo>"
        << "Reference to invalid character number\nLine: 2\n"
           "<Todo><TODOItem><SID>1</SID><Title>&#x1;";
    QTest::newRow("declaration not at the start")
        << "\n" + declaration + "<Todo/>"
        << "XML or text declaration not at start of entity\nLine: 2\n<?xml "
           "version=\"1.0\"?><Todo/>";
    // The excerpt is decoded text: the byte that is not UTF-8 shows as U+FFFD.
    QTest::newRow("bytes that are not UTF-8") << title + "\xC3\x28</Title></TODOItem></Todo>"
                                              << "Not well-formed (invalid token)\nLine: "
                                                 "1\n<Todo><TODOItem><SID>1</SID><Title>\uFFFD(</T";
    // Declared US-ASCII, the byte above 0x7F is refused, and the excerpt shows it as é.
    QTest::newRow("byte outside the declared US-ASCII")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<Todo>\xE9</Todo>")
        << "Not well-formed (invalid token)\nLine: 2\n<Todo>\u00E9</Todo>";
    QTest::newRow("8-bit bytes declared UTF-16")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Todo/>")
        << "Encoding specified in XML declaration is incorrect\nLine: 1\n"
           "<?xml version=\"1.0\" encoding=\"UTF-16\"?><";
    QTest::newRow("unsupported encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Todo/>")
        << "Encoding 'Shift_JIS' is not supported\nLine: 1\n"
           "<?xml version=\"1.0\" encoding=\"Shift_JIS\"";
    // A SYSTEM entity is refused rather than read.
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE Todo [\n<!ENTITY e SYSTEM \"/etc/passwd\">\n]>\n<Todo>&e;</Todo>")
        << "External entity 'e' (external entities are not read)\nLine: 4\n<Todo>&e;</Todo>";
    QTest::newRow("entity inside itself")
        << QByteArray("<!DOCTYPE Todo [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n<Todo>&a;</Todo>")
        << "Recursive entity reference\nLine: 2\n<Todo>&a;</Todo>";
    QByteArray laughs = "<!DOCTYPE Todo [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
                  QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    // After a reference to a parameter entity that is not read, later declarations do not count,
    // so e is undeclared.
    QTest::newRow("entity after an unread parameter entity")
        << QByteArray("<!DOCTYPE Todo [<!ENTITY % x SYSTEM \"x.dtd\">%x;<!ENTITY e \"v\">]>\n"
                      "<Todo>&e;</Todo>")
        << "Entity 'e' is not declared in the document (parameter entities and the external DTD "
           "are not read)\nLine: 2\n<Todo>&e;</Todo>";
    QTest::newRow("entity only the external subset could declare")
        << QByteArray("<!DOCTYPE Todo SYSTEM \"d.dtd\">\n<Todo>\n&e;</Todo>")
        << "Entity 'e' is not declared in the document (parameter entities and the external DTD "
           "are not read)\nLine: 3\n&e;</Todo>";
    QTest::newRow("entity declared by an internal parameter entity")
        << QByteArray("<!DOCTYPE Todo [<!ENTITY % p \"<!ENTITY e 'v'>\">%p;]><Todo>&e;</Todo>")
        << "Entity 'e' is not declared in the document (parameter entities and the external DTD "
           "are not read)\nLine: 1\n<!DOCTYPE Todo [<!ENTITY % p \"<!ENTITY e";
    QByteArray chain = "<!DOCTYPE Todo [";
    for (int i = 0; i < 40; ++i)
        chain +=
            "<!ENTITY e" + QByteArray::number(i) + " \"&e" + QByteArray::number(i + 1) + ";\">\n";
    QTest::newRow("entities nested too deep") << chain + "<!ENTITY e40 \"end\">]><Todo>&e0;</Todo>"
                                              << "Entities nest more than 32 levels deep\nLine: "
                                                 "41\n<!ENTITY e40 \"end\">]><Todo>&e0;</Todo>";
    // 10001 nested elements exceed the limit of 10000; the excerpt is the first 40 characters of
    // the repeated "<a>".
    QTest::newRow("elements nested too deep")
        << QByteArray("<a>").repeated(10001) + QByteArray("</a>").repeated(10001)
        << "Elements nest more than 10000 levels deep\nLine: 1\n" +
               QString(40, u'x').replace(u"x"_qs, u"<a>"_qs).left(40);
    QTest::newRow("attribute repeated")
        << QByteArray("<Todo a0='1' a1='1' a2='1' a1='2'/>")
        << "Duplicate attribute\nLine: 1\n<Todo a0='1' a1='1' a2='1' a1='2'/>";
    // A UTF-16LE byte-order mark, then <T>, a lone high surrogate and </T>, 18 bytes; the
    // surrogate appears in the excerpt as it stands.
    QTest::newRow("unpaired UTF-16 surrogate")
        << QByteArray("\xFF\xFE<\0T\0>\0\x00\xD8<\0/\0T\0>\0", 18)
        << u"Element 'T' not closed\nLine: 1\n<T>"_qs + QChar(0xD800) + u"</T>"_qs;
    // UTF-32 is not recognised: the zero bytes are invalid, and each shows as U+FFFD in the
    // excerpt.
    QTest::newRow("UTF-32")
        << QByteArray("\0\0\0<\0\0\0T\0\0\0/\0\0\0>", 16)
        << "Not well-formed (invalid token)\nLine: 1\n"
           "\uFFFD\uFFFD\uFFFD<\uFFFD\uFFFD\uFFFDT\uFFFD\uFFFD\uFFFD/\uFFFD\uFFFD\uFFFD>";
    // A UTF-8 byte-order mark contradicts the declared ISO-8859-1, and the document is refused for
    // it.
    QTest::newRow("UTF-8 byte-order mark, other encoding declared")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Todo/>")
        << "The document is not in the encoding it declares (ISO-8859-1)\nLine: 1\n"
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1";
    QTest::newRow("billion laughs")
        << laughs + "]>\n<Todo>&lol9;</Todo>"
        << "Limit on input amplification factor (from DTD and entities) breached\nLine: 13\n"
           "<Todo>&lol9;</Todo>";
}

void TaskFileTest::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    writeFixture(content);
    TaskFile file;
    try {
        file.OpenTaskFile(m_path);
        QFAIL("no failure");
    } catch (const Failure &f) {
        QCOMPARE(f.message(), message);
    }
    // Refused, never changed.
    QCOMPARE(readAll(m_path), content);
    // QDir::Hidden lists dot-files too, so a hidden temporary file left behind would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("default.xml")});
}

void TaskFileTest::conformanceSuite_refusesNotWellFormedAndOpensTheRest()
{
    // Beside the project's folder, or where KARVEL_XMLCONF_DIR says.
    const QDir suite(
        qEnvironmentVariable("KARVEL_XMLCONF_DIR", QStringLiteral(KARVEL_XMLCONF_DIR)));
    // Skipped rather than failed when the suite's not-wf/sa folder is absent.
    if (!suite.exists(QStringLiteral("not-wf/sa")))
        QSKIP("The XML conformance suite is not there (KARVEL_XMLCONF_DIR)");
    // Empty when the file opens; otherwise the failure message.
    const auto openFailure = [](const QString &path) {
        try {
            TaskFile file;
            file.OpenTaskFile(path);
            return QString();
        } catch (const Failure &f) {
            return f.message();
        }
    };
    // A refusal must have the three-part shape: a one-line reason, a line number from 1, and an
    // excerpt without line breaks.
    const QRegularExpression parseMessage(QStringLiteral("^[^\n]+\nLine: [1-9][0-9]*\n[^\n]*$"));
    int refused = 0;
    for (const QFileInfo &document :
         QDir(suite.filePath(QStringLiteral("not-wf/sa"))).entryInfoList({u"*.xml"_qs})) {
        const QString message = openFailure(document.filePath());
        QVERIFY2(parseMessage.match(message).hasMatch(),
                 qPrintable(document.fileName() + QStringLiteral(": ") + message));
        ++refused;
    }
    // More than 100 documents must have been seen, so a folder that exists but is wrong cannot
    // pass with nothing checked.
    QVERIFY(refused > 100);
    int opened = 0;
    for (const QFileInfo &document :
         QDir(suite.filePath(QStringLiteral("valid/sa"))).entryInfoList({u"*.xml"_qs})) {
        const QString message = openFailure(document.filePath());
        // A valid document that fails to open fails the test with its name and the reason.
        QVERIFY2(message.isEmpty(),
                 qPrintable(document.fileName() + QStringLiteral(": ") + message));
        ++opened;
    }
    QVERIFY(opened > 100);
}

void TaskFileTest::internalEntities_areExpandedAndSavedExpanded()
{
    // co is nested inside call, so the title expands two levels deep, and the &amp; in co's value
    // becomes a literal &.
    writeFixture("<?xml version=\"1.0\"?>\n<!DOCTYPE Todo [\n<!ENTITY co \"Acme &amp; Sons\">\n"
                 "<!ENTITY call \"Call &co;\">\n]>\n<Todo><TODOItem><SID>1</SID><Title>&call;!"
                 "</Title>" +
                 OtherFields + "</TODOItem></Todo>");
    TaskFile file;
    file.OpenTaskFile(m_path);
    TaskRecord r = file.ReadItem(0);
    QCOMPARE(r.Title, QByteArray("Call Acme & Sons!"));
    r.Priority = 2;
    file.WriteItem(file.ItemAt(0), r);
    // The saved file holds the expanded text, escaped again, not the entity reference.
    QVERIFY(readAll(m_path).contains("<Title>Call Acme &amp; Sons!</Title>"));
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ReadItem(0), r);
}

// What XML makes of a document, written back as UTF-8: entities expanded (markup and attribute
// values included), line ends and attribute white space normalised, other encodings converted.
void TaskFileTest::documents_readAsXmlSaysAndSavedAsUtf8_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray declaration = "<?xml version=\"1.0\"?>";
    // The CR LF inside the attribute becomes one blank, the euro reference becomes its UTF-8
    // bytes, and the declaration is written in its plain form.
    QTest::newRow("no entities of its own")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<d a='&lt;\r\n'>x&amp;y&#x20AC;</d>")
        << declaration + "<d a=\"&lt; \">x&amp;y\xE2\x82\xAC</d>";
    QTest::newRow("text entity") << QByteArray("<!DOCTYPE d [<!ENTITY e \"x&amp;y\">]><d>&e;!</d>")
                                 << declaration +
                                        "<!DOCTYPE d [<!ENTITY e \"x&amp;y\">]><d>x&amp;y!</d>";
    // An entity's markup becomes elements, and the reference inside its attribute is expanded too;
    // the DOCTYPE is written back as read.
    QTest::newRow("markup from nested entities")
        << QByteArray("<!DOCTYPE d [<!ENTITY i \"<b k='&j;'>&j;</b>\"><!ENTITY j \"t\">]>"
                      "<d>&i;&i;</d>")
        << declaration + "<!DOCTYPE d [<!ENTITY i \"<b k='&j;'>&j;</b>\"><!ENTITY j \"t\">]>"
                         "<d><b k=\"t\">t</b><b k=\"t\">t</b></d>";
    // In an attribute, the entity's white space becomes blanks, a character reference's stays.
    QTest::newRow("attribute value")
        << QByteArray("<!DOCTYPE d [<!ENTITY q '\"&#9;&#38;#60;'>]><d a=\"x&q;y&#9;\"/>")
        << declaration +
               "<!DOCTYPE d [<!ENTITY q '\"&#9;&#38;#60;'>]><d a=\"x&quot; &lt;y&#09;\"/>";
    // A CR from a character reference survives and is written as &#13;, while the literal CR LF in
    // the entity value becomes LF.
    QTest::newRow("character reference to CR stays a CR")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"a&#13;b\r\nc\">]><d>&e;</d>")
        << declaration + "<!DOCTYPE d [<!ENTITY e \"a&#13;b\r\nc\">]><d>a&#13;b\nc</d>";
    // The second declaration of e is ignored, so the text is 1.
    QTest::newRow("first declaration counts")
        << QByteArray("<!DOCTYPE d [<!ENTITY e \"1\"><!ENTITY e \"2\">]><d>&e;</d>")
        << declaration + "<!DOCTYPE d [<!ENTITY e \"1\"><!ENTITY e \"2\">]><d>1</d>";
    QTest::newRow("ISO-8859-1")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><!DOCTYPE d [<!-- \xE9 -->]>"
                      "<d>\xE9</d>")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE d [<!-- \xC3\xA9 -->]><d>\xC3\xA9</d>");
    // UTF-16 big-endian with a byte-order mark; the emoji's surrogate pair is saved as its four
    // UTF-8 bytes.
    auto utf16 = QStringEncoder(QStringEncoder::Utf16BE);
    QTest::newRow("UTF-16") << QByteArray("\xFE\xFF") +
                                   QByteArray(utf16(u"<!DOCTYPE d><d>\U0001F600</d>"_qs))
                            << declaration + "<!DOCTYPE d><d>\xF0\x9F\x98\x80</d>";
}

void TaskFileTest::documents_readAsXmlSaysAndSavedAsUtf8()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, saved);
    writeFixture(content);
    TaskFile file;
    file.OpenTaskFile(m_path);
    file.SaveTaskFile();
    QCOMPARE(readAll(m_path), saved);
}

void TaskFileTest::otherEncodings_readAndSavedAsUtf8_data()
{
    QTest::addColumn<QByteArray>("content");
    // One document with %1 in place of the encoding, so each row differs only in encoding; the
    // title é must read as its UTF-8 bytes in all of them.
    const QString xml = u"<?xml version=\"1.0\" encoding=\"%1\"?><Todo><TODOItem><SID>1</SID>"
                        "<Title>Caf\u00E9</Title>"_qs +
                        QString::fromUtf8(OtherFields) + u"</TODOItem></Todo>"_qs;
    QTest::newRow("ISO-8859-1") << xml.arg(u"ISO-8859-1"_qs).toLatin1();
    auto utf16 = QStringEncoder(QStringEncoder::Utf16LE);
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xFF\xFE") + QByteArray(utf16(xml.arg(u"UTF-16"_qs)));
    auto utf16be = QStringEncoder(QStringEncoder::Utf16BE);
    // Without a byte-order mark, the UTF-16 byte order is taken from how the first character, '<',
    // is laid out.
    QTest::newRow("UTF-16 big-endian without byte-order mark")
        << QByteArray(utf16be(xml.arg(u"UTF-16"_qs)));
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + xml.arg(u"UTF-8"_qs).toUtf8();
}

void TaskFileTest::otherEncodings_readAndSavedAsUtf8()
{
    QFETCH(QByteArray, content);
    writeFixture(content);
    TaskFile file;
    file.OpenTaskFile(m_path);
    QCOMPARE(file.ReadItem(0).Title, QByteArray("Caf\xC3\xA9"));
    file.SaveTaskFile();
    // The save writes a declaration without encoding and the title as UTF-8, whatever the input's
    // encoding was.
    QVERIFY(readAll(m_path).startsWith("<?xml version=\"1.0\"?><Todo><TODOItem><SID>1</SID>"
                                       "<Title>Caf\xC3\xA9</Title>"));
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ReadItem(0).Title, QByteArray("Caf\xC3\xA9"));
}

void TaskFileTest::extremeValues_openAgainAfterSave()
{
    TaskFile file;
    file.OpenTaskFile(m_path);
    const double max = std::numeric_limits<double>::max();
    QList<TaskRecord> records;
    // The limits of qint32 and double, the smallest subnormal, a value with 16 significant digits,
    // and one just below the double maximum.
    for (const auto &[sid, time] :
         {std::pair{std::numeric_limits<qint32>::max(), max},
          std::pair{std::numeric_limits<qint32>::min(), -max},
          std::pair{0, std::numeric_limits<double>::denorm_min()}, std::pair{-1, 999999999999999.9},
          std::pair{1, 1.7976931348623151e308}}) {
        TaskRecord r;
        // Every integer field gets sid and every time field gets time, so each limit passes
        // through every field.
        r.SID = r.PID = r.Priority = sid;
        r.CreateTime = r.AlarmTime = r.DoneTime = r.DeleteTime = time;
        r.Title = "line one\rline two\r\nthree"; // a CR stays a CR
        file.WriteItem(file.AppendItem(), r);
        records << r;
    }
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    for (int i = 0; i < records.size(); ++i) {
        const TaskRecord back = reopened.ReadItem(i);
        QCOMPARE(back.SID, records[i].SID);
        QCOMPARE(back.Title, records[i].Title);
        // The time reads back as the double nearest to its 15 (or more) written digits.
        QVERIFY(std::fabs(back.CreateTime - records[i].CreateTime) <=
                std::fabs(records[i].CreateTime) * 5.2e-15);
    }
}

void TaskFileTest::unreadableFile_failsWithSystemReason()
{
    // A folder with the file's name cannot be read as a file, so opening fails with the system's
    // reason.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("default.xml")));
    TaskFile file;
    try {
        file.OpenTaskFile(m_path);
        QFAIL("no failure");
    } catch (const Failure &f) {
        const QStringList parts = f.message().split(QLatin1Char('\n'));
        // Three lines: the reason, "Line: 0" because no line was reached, and the excerpt.
        QCOMPARE(parts.size(), 3);
        QVERIFY(!parts[0].isEmpty());
        QCOMPARE(parts[1], QStringLiteral("Line: 0"));
    }
}

void TaskFileTest::blankTextsBetweenItems_areNoItems()
{
    // The blank line between the root's tags is white-space text, not an item.
    writeFixture("<?xml version=\"1.0\"?>\n<Todo>\n  \n</Todo>\n");
    TaskFile file;
    file.OpenTaskFile(m_path);
    QCOMPARE(file.ItemCount(), 0);
}

void TaskFileTest::controlCharacters_areLeftOut()
{
    TaskFile file;
    file.OpenTaskFile(m_path);
    TaskRecord r;
    r.SID = 1;
    // The literal is split so that \x01 and \x0B do not take the following b and c as further hex
    // digits.
    r.Title = "a\x01"
              "b\x0B"
              "c\td\x7F";
    r.Content = "\"x\x1Fy\"";
    file.WriteItem(file.AppendItem(), r);

    // The saved file must be well-formed to a second parser, which a raw control character would
    // break.
    QXmlStreamReader xml(readAll(m_path));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    const TaskRecord back = reopened.ReadItem(0);
    // Control characters XML 1.0 forbids are dropped; tab and DEL remain.
    QCOMPARE(back.Title, QByteArray("abc\td\x7F"));
    QCOMPARE(back.Content, QByteArray("\"xy\""));
}

void TaskFileTest::longTitle_readsAs255BytesAndStaysWholeInFile()
{
    // 300 copies of é are 600 UTF-8 bytes.
    const QByteArray longTitle = QString(300, QChar(0xE9)).toUtf8();
    writeFixture(document(item("<SID>1</SID><Title>" + longTitle + "</Title>" + OtherFields) +
                          item("<SID>2</SID><Title>t</Title>" + OtherFields)));
    TaskFile file;
    file.OpenTaskFile(m_path);
    const TaskRecord first = file.ReadItem(0);
    // Reading cuts to 255 bytes without splitting a character: 127 copies of é are 254 bytes, and
    // a 128th would need 256.
    QCOMPARE(first.Title, QString(127, QChar(0xE9)).toUtf8());

    TaskRecord second = file.ReadItem(1);
    second.Title = "changed";
    file.WriteItem(file.ItemAt(1), second);
    // Writing another item leaves this one's bytes in the file, so the full title is still there.
    QVERIFY(readAll(m_path).contains("<Title>" + longTitle + "</Title>"));

    // Writing the cut record back replaces the long title.
    file.WriteItem(file.ItemAt(0), first);
    QVERIFY(!readAll(m_path).contains(longTitle));
}

void TaskFileTest::findItemIndex_findsFirstAndFollowsChanges()
{
    QByteArray items;
    for (const char *sid : {"5", "3", "5", "8"})
        items += item("<SID>" + QByteArray(sid) + "</SID><Title>" + sid + "</Title>" + OtherFields);
    writeFixture(document(items));
    TaskFile file;
    file.OpenTaskFile(m_path);
    QCOMPARE(sids(file), (QList<qint32>{5, 3, 5, 8}));
    // SID 5 appears twice; the first index is returned.
    QCOMPARE(file.FindItemIndex(5), 0);
    QCOMPARE(file.FindItemIndex(8), 3);
    // -1 means no item has the SID.
    QCOMPARE(file.FindItemIndex(4), -1);

    file.RemoveItem(file.FindItemIndex(5));
    QCOMPARE(file.ItemCount(), 3);
    // With index 0 removed, the later 5 has moved to index 1.
    QCOMPARE(file.FindItemIndex(5), 1);
    QCOMPARE(file.ReadItem(0).SID, 3);

    TaskRecord added;
    added.SID = 9;
    file.WriteItem(file.AppendItem(), added);
    // An appended item is found as soon as it is written.
    QCOMPARE(file.FindItemIndex(9), 3);

    TaskRecord changed = file.ReadItem(1);
    changed.SID = 11;
    // Changing an SID by writing updates lookups: 5 is gone and 11 is found at the same index.
    file.WriteItem(file.ItemAt(1), changed);
    QCOMPARE(file.FindItemIndex(5), -1);
    QCOMPARE(file.FindItemIndex(11), 1);

    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    // Every change above was saved, in order, so a fresh open sees the same SIDs.
    QCOMPARE(sids(reopened), (QList<qint32>{3, 11, 8, 9}));
}

void TaskFileTest::failedWrite_keepsOldFileWhole()
{
    const QByteArray original = readAll(dataFile("hand-ordered.xml"));
    writeFixture(original);
    TaskFile file;
    file.OpenTaskFile(m_path);
    TaskRecord r = file.ReadItem(0);
    r.Title = "changed";

    // A file size limit makes the write itself fail (the tests run as root, so
    // permissions would not stop it). SIGXFSZ is ignored so that write() reports EFBIG.
    QString message;
    {
        // The limit holds only inside this block, so the reads afterwards are not cut short.
        const FileSizeLimit limit(64);
        try {
            file.WriteItem(file.ItemAt(0), r);
        } catch (const Failure &f) {
            message = f.message();
        }
    }
    // The message names the path and the system's reason.
    QCOMPARE(message,
             QStringLiteral("Unable to write to ") + m_path + QStringLiteral(": File too large"));
    // The failed write left the old bytes whole and no temporary file beside them.
    QCOMPARE(readAll(m_path), original);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("default.xml")});
}

void TaskFileTest::missingFolder_isMadeOnSave_fileInItsPlaceFails()
{
    // The per-user data folder appears with the first save.
    const QString path = m_dir->filePath(QStringLiteral("gone/default.xml"));
    TaskFile file;
    // Opening a path inside a folder that does not exist is not a failure.
    file.OpenTaskFile(path);
    TaskRecord r;
    r.SID = 1;
    file.WriteItem(file.AppendItem(), r);
    file.SaveTaskFile();
    QVERIFY(QFile::exists(path));

    // A file standing where the folder must go fails the save.
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    // An empty file named blocker stands where the folder would go, so the folder cannot be made.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString blocked = m_dir->filePath(QStringLiteral("blocker/default.xml"));
    TaskFile other;
    other.OpenTaskFile(blocked);
    // The save fails with a Failure rather than writing elsewhere.
    QVERIFY_THROWS_EXCEPTION(Failure, other.SaveTaskFile());
}

void TaskFileTest::savedBytes_areTheWholeDocumentWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    // Every item as reading it writes it: its bytes are the file's from the start.
    QTest::addColumn<bool>("ownForm");
    // The same document as pugixml is to parse it for the comparison, where it differs: with
    // its own entities expanded.
    QTest::addColumn<QByteArray>("expanded");
    const QByteArray fields = "<PID>0</PID><Priority>0</Priority><CreateTime>45351.5</CreateTime>"
                              "<Alarm>FALSE</Alarm><AlarmTime>0</AlarmTime><DoneTime>0</DoneTime>"
                              "<DeleteTime>0</DeleteTime>";
    // An item from an SID, the given children and the fields; Content is there only when inside
    // supplies it.
    const auto task = [&fields](const QByteArray &sid, const QByteArray &inside) {
        return "<TODOItem><SID>" + sid + "</SID>" + inside + fields + "</TODOItem>";
    };
    const QByteArray plain = task("1", "<Title>one</Title><Content>c</Content>");
    // Karvel's own form: every field present and escaped as the writer escapes it, so ownForm is
    // true.
    QTest::newRow("as Karvel writes it")
        << "<?xml version=\"1.0\"?><Todo>" + plain +
               task("2", "<Title>two &amp; &lt;2&gt; \"q\" 'a'</Title><Content></Content>") +
               task("3", "<Title>   </Title><Content>\"x\",y</Content>") + "</Todo>"
        << true << QByteArray();
    // Escapes the writer does not use and a CDATA section in a foreign element; a save must render
    // them the way writing the whole tree does.
    QTest::newRow("escaped other than the writer escapes")
        << "<Todo>" + task("1", "<Title>a>b</Title>") +
               task("2", "<Title>&quot;c&quot; &apos;d&apos; &#x26;</Title>") +
               task("3", "<Title>e</Title><Content>f</Content><X><![CDATA[g]]></X>") + "</Todo>"
        << false << QByteArray();
    QTest::newRow("hand-edited layout")
        << readAll(dataFile("hand-ordered.xml")) << false << QByteArray();
    QTest::newRow("CR LF line ends and tabs")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<Todo>\r\n\t") + plain +
               "\r\n\t<TODOItem>\r\n\t\t<SID>2</SID>\r\n\t\t<Title>a\r\nb\tc</Title>" + fields +
               "<Content/>\r\n\t</TODOItem>\r\n</Todo>\r\n"
        << false << QByteArray();
    QTest::newRow("references and entities")
        << "<Todo>" +
               task("1", "<Title>&#xE9;&#233;&quot;&apos;&gt;&#13;&#10;&#9;x</Title>"
                         "<Content>&#32;</Content>") +
               "</Todo>"
        << false << QByteArray();
    // pugixml does not expand the document's own entities, so expanded gives the same document
    // with &me; replaced, for the tree's side only.
    QTest::newRow("internal entity; CR and tab in an attribute")
        << "<!DOCTYPE Todo [<!ENTITY me \"a &#38;amp; b\">]><Todo>" +
               task("1", "<Title>&me;</Title><Content n=\"x&#13;&#9;y\">c</Content>") + "</Todo>"
        << false
        << "<!DOCTYPE Todo [<!ENTITY me \"a &#38;amp; b\">]><Todo>" +
               task("1", "<Title>a &amp; b</Title><Content n=\"x&#13;&#9;y\">c</Content>") +
               "</Todo>";
    // Declaration with encoding and standalone, doctype, comments and processing instructions
    // before and after the root must all survive a save.
    QTest::newRow("declaration with encoding, doctype, comments and PIs around the root")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!DOCTYPE Todo>\n"
           "<!-- before --><?app keep?>\n<Todo>" +
               plain + "</Todo>\n<!-- after -->\n<?app after?>"
        << false << QByteArray();
    QTest::newRow("attributes on the root and the items")
        << "<Todo version=\"2\" note=\"a &amp; b &gt; c\">" +
               QByteArray(plain).replace("<TODOItem>", "<TODOItem id='7' x=\"&quot;\">") + "</Todo>"
        << false << QByteArray();
    QTest::newRow("foreign elements, comments, CDATA and PIs inside items")
        << "<Todo>" +
               task("1", "<Title>t</Title><Content>c</Content><!-- note --><Note>"
                         "<![CDATA[a<b>]]><?pi x?>mixed <b>bold</b> text</Note><Empty></Empty>"
                         "<Self/><Deep><a><b><c>d</c></b></a></Deep>") +
               "<TODOItem><SID>2</SID><Title>x</Title><Note> <b/> </Note><Note2>&#32;<i/></Note2>"
               "<Tricky a=\"&gt;/&gt;\"></Tricky>" +
               fields + "<Content>c</Content></TODOItem></Todo>"
        << false << QByteArray();
    // Fields out of order, some missing, and empty ones as <X/> or <X></X>; reading adds and
    // rewrites them as the tree does.
    QTest::newRow("missing fields, empty fields in both forms, children in another order")
        << "<Todo><TODOItem><Title/><SID>4</SID><Alarm>true</Alarm><PID>1</PID>"
           "<Priority>2</Priority><CreateTime>1</CreateTime><AlarmTime>2</AlarmTime><DoneTime>0</"
           "DoneTime>"
           "<DeleteTime>0</DeleteTime></TODOItem>" +
               task("5", "<Content></Content>").replace("<Alarm>FALSE</Alarm>", "<Alarm/>") +
               "</Todo>"
        << false << QByteArray();
    // A UTF-8 byte-order mark before a root without a declaration, with blank text between the
    // items that must not become items.
    QTest::newRow("byte-order mark, no declaration, blank items")
        << "\xEF\xBB\xBF<Todo>\n  \n" + plain + "\n  " + task("2", "<Title>  </Title>") +
               "\n</Todo>"
        << false << QByteArray();
    QTest::newRow("no items, root in two tags")
        << QByteArray("<?xml version=\"1.0\" ?><Todo></Todo>") << true << QByteArray();
    QTest::newRow("no items, root in one tag, attributes")
        << QByteArray("<!-- c --><Todo a=\"1\"/><!-- d -->") << false << QByteArray();
    // Two identical items, so lookups and changes meet two items with one SID.
    QTest::newRow("two items with one SID")
        << "<Todo>" + plain + plain + "</Todo>" << true << QByteArray();
    // Fields out of order and every reference the writer makes still count as the own form, since
    // reading them adds nothing.
    QTest::newRow("own form: every reference the writer makes, fields in another order")
        << QByteArray("<Todo><TODOItem><DeleteTime>0</DeleteTime><Content>a&#13;\nb\tc &amp; "
                      "&lt;d&gt;"
                      "</Content><Title></Title><SID>9</SID><Alarm>true</Alarm><PID>0</PID>"
                      "<Priority>0</Priority><CreateTime>1.5</CreateTime><AlarmTime>2</AlarmTime>"
                      "<DoneTime>0</DoneTime></TODOItem></Todo><!-- after -->")
        << true << QByteArray();
}

// Every step a run takes (reading all at start, changes, additions, removals, reading again)
// leaves the file holding exactly the whole document changed in place and written.
void TaskFileTest::savedBytes_areTheWholeDocumentWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ownForm);
    QFETCH(QByteArray, expanded);
    writeFixture(content);
    // expanded stands in for content only on the tree's side; TaskFile always opens content
    // itself.
    WholeDocument whole(expanded.isEmpty() ? content : expanded);
    // An item in the own form is written as it is read: an empty field in two tags.
    for (int i = 0; ownForm && i < whole.count(); ++i)
        QVERIFY(whole.read(i));
    TaskFile file;
    file.OpenTaskFile(m_path);
    // Compares the file with the tree's output and prints both on a difference, naming the step
    // that went wrong.
    const auto same = [&](const char *step) {
        const QByteArray saved = readAll(m_path);
        if (saved != whole.saved())
            qWarning("%s:\n  saved %s\n  whole %s", step, saved.constData(),
                     whole.saved().constData());
        return saved == whole.saved();
    };

    // Saved before any item was read, as a close right after the start would.
    file.SaveTaskFile();
    QVERIFY(same("save unread"));

    // The start reads every item (a failure would end the program before anything is saved).
    for (int i = 0; i < file.ItemCount(); ++i) {
        // Both sides read item i, so every field reading creates appears in the tree too.
        QVERIFY(whole.read(i));
        file.ReadItem(i);
    }
    file.SaveTaskFile();
    QVERIFY(same("start"));

    const int original = file.ItemCount();
    if (original > 0) {
        // written gives the record and the texts WriteItem puts into the item; the tree gets the
        // same texts in the same order.
        auto [changed, texts] = written(11, "changed & <more>");
        file.WriteItem(file.ItemAt(0), changed);
        whole.write(0, texts);
        QVERIFY(same("change the first"));
    }

    auto [added, addedTexts] = written(12, "added");
    file.WriteItem(file.AppendItem(), added);
    whole.append();
    whole.write(whole.count() - 1, addedTexts);
    QVERIFY(same("add"));

    // An item added and not written yet has no SID: looking one up reads its SID, creating it.
    file.AppendItem();
    whole.append();
    // Searching for 99 reaches the unwritten item last, and its empty SID fails to parse; the tree
    // records only the SID element that reading added.
    QVERIFY_THROWS_EXCEPTION(Failure, file.FindItemIndex(99));
    whole.read(whole.count() - 1, {"SID"});
    file.SaveTaskFile();
    QVERIFY(same("look up past an unwritten item"));
    // The unwritten item is removed again, so later steps deal only with written items.
    file.RemoveItem(file.ItemCount() - 1);
    whole.remove(whole.count() - 1);

    // Removes an original item, not the added one, when there are at least two.
    if (original > 1) {
        file.RemoveItem(1);
        whole.remove(1);
        file.SaveTaskFile();
        QVERIFY(same("remove"));
    }

    // Items whose bytes were taken long ago, read and changed again.
    for (int i = 0; i < file.ItemCount(); ++i) {
        whole.read(i);
        file.ReadItem(i);
    }
    file.SaveTaskFile();
    QVERIFY(same("read again"));
    // CR LF and a tab in a title must save the way the tree writes them.
    auto [last, lastTexts] = written(13, "last\r\ntab\tend");
    file.WriteItem(file.ItemAt(file.ItemCount() - 1), last);
    whole.write(whole.count() - 1, lastTexts);
    QVERIFY(same("change the last"));
}

// Documents shaped as Karvel writes them with texts, declarations and what follows the root
// at the edges of what XML allows: each opens exactly when XML allows it (refused with the
// reason otherwise), and reads as it does with a comment before the root.
void TaskFileTest::textBytes_openOnlyWhereXmlAllowsThem_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("refusal");
    const QByteArray plain = "<?xml version=\"1.0\"?>";
    const QString invalid = u"Not well-formed (invalid token)"_qs;
    QTest::newRow("own form") << QByteArray("a &amp; b") << plain << QByteArray() << QString();
    // The lowest and highest code points of one to four UTF-8 bytes around the surrogate and
    // non-character gaps, all characters XML allows.
    QTest::newRow("every width of UTF-8")
        << QByteArray("\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 "
                      "\xEF\xBF\xBD \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF")
        << plain << QByteArray() << QString();
    // Lone continuation bytes, overlong forms, surrogates, U+FFFE and U+FFFF, code points past
    // U+10FFFF and cut-off sequences are refused as invalid tokens.
    QTest::newRow("lone continuation byte")
        << QByteArray("a\x80") << plain << QByteArray() << invalid;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << plain << QByteArray() << invalid;
    QTest::newRow("overlong of three")
        << QByteArray("\xE0\x9F\xBF") << plain << QByteArray() << invalid;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << plain << QByteArray() << invalid;
    QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << plain << QByteArray() << invalid;
    QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << plain << QByteArray() << invalid;
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << plain << QByteArray() << invalid;
    QTest::newRow("cut short") << QByteArray("\xE2\x82") << plain << QByteArray() << invalid;
    // With ISO-8859-1 declared, the lone byte is é and reads as its UTF-8 bytes.
    QTest::newRow("Latin-1 declared")
        << QByteArray("caf\xE9") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
        << QByteArray() << QString();
    // Declared US-ASCII, bytes above 0x7F are refused even though they are valid UTF-8.
    QTest::newRow("US-ASCII declared, UTF-8 in the text")
        << QByteArray("caf\xC3\xA9") << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>")
        << QByteArray() << invalid;
    QTest::newRow("no declaration") << QByteArray("t") << QByteArray() << QByteArray() << QString();
    QTest::newRow("comment and blank after the root")
        << QByteArray("t") << plain << QByteArray("\n<!-- kept -->\n") << QString();
    QTest::newRow("text after the root")
        << QByteArray("t") << plain << QByteArray("junk") << u"Junk after document element"_qs;
    QTest::newRow("second root") << QByteArray("t") << plain << QByteArray("<Todo></Todo>")
                                 << u"Junk after document element"_qs;
    // Two hyphens inside a comment are not allowed.
    QTest::newRow("end tag in a comment")
        << QByteArray("t") << plain << QByteArray("<!-- </Todo> -- -->") << invalid;
}

void TaskFileTest::textBytes_openOnlyWhereXmlAllowsThem()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, after);
    QFETCH(QString, refusal);
    const QByteArray item = "<TODOItem><SID>1</SID><PID>0</PID><Priority>0</Priority>"
                            "<CreateTime>45351.5</CreateTime><Title>" +
                            title +
                            "</Title><Content></Content><Alarm>FALSE</Alarm>"
                            "<AlarmTime>0</AlarmTime><DoneTime>0</DoneTime>"
                            "<DeleteTime>0</DeleteTime></TODOItem>";
    // Two identical items, so both reads are compared.
    const QByteArray content = declaration + "<Todo>" + item + item + "</Todo>" + after;
    writeFixture(content);
    TaskFile file;
    if (!refusal.isEmpty()) {
        try {
            file.OpenTaskFile(m_path);
            QFAIL("opened a document XML does not allow");
        } catch (const Failure &failure) {
            // Only the first line, the reason, is checked; the line number and excerpt vary by
            // row.
            QVERIFY2(failure.message().startsWith(refusal + u'\n'), qPrintable(failure.message()));
        }
        // A refused document is left on disk unchanged.
        QCOMPARE(readAll(m_path), content);
        return;
    }
    file.OpenTaskFile(m_path);
    // The same document with a comment before the root must read identically.
    writeFixture(declaration + "<!-- around --><Todo>" + item + item + "</Todo>" + after);
    TaskFile around;
    around.OpenTaskFile(m_path);
    QCOMPARE(file.ItemCount(), 2);
    QCOMPARE(around.ItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(file.ReadItem(i), around.ReadItem(i));
    // The expected title is the fixture's bytes in UTF-8, with &amp; resolved below.
    QByteArray expected =
        declaration.contains("ISO-8859-1") ? QString::fromLatin1(title).toUtf8() : title;
    QCOMPARE(file.ReadItem(0).Title, expected.replace("&amp;", "&"));
}

void TaskFileTest::failedRead_thenSaveAndLookUp_keepsWhatReadingAdded()
{
    // CreateTime "x" fails after SID, PID, Priority, Title and Content are read, so the missing
    // Alarm and later fields are never reached.
    const QByteArray content =
        "<Todo><TODOItem><SID>1</SID><PID>0</PID><Priority>0</Priority><Title/>"
        "<Content></Content><CreateTime>x</CreateTime></TODOItem></Todo>";
    writeFixture(content);
    WholeDocument whole(content);
    TaskFile file;
    file.OpenTaskFile(m_path);
    QVERIFY_THROWS_EXCEPTION(Failure, file.ReadItem(0));
    // The tree mirrors exactly the reads that happened before the failure, so an empty text is
    // added to <Title/>.
    whole.read(0, {"SID", "PID", "Priority", "Title", "Content", "CreateTime"});
    file.SaveTaskFile();
    QCOMPARE(readAll(m_path), whole.saved());
    // A lookup reads only SID and finds item 0, adding nothing, so the second save matches too.
    QCOMPARE(file.FindItemIndex(1), 0);
    file.SaveTaskFile();
    QCOMPARE(readAll(m_path), whole.saved());
}

void TaskFileTest::changesDuringABackgroundSave_endInOneFileHoldingAll()
{
    writeFixture(document(item("<SID>1</SID><Title>a</Title>" + OtherFields) +
                          item("<SID>2</SID><Title>b</Title>" + OtherFields)));
    HeldWrites held;
    // The first change starts a background save; the second change and the added item arrive while
    // it is held. After release, exactly two writes are expected, the last holding all three
    // items.
    TaskFile file(std::make_unique<BackgroundFileWriter>(held.function()));
    file.OpenTaskFile(m_path);
    TaskRecord first = file.ReadItem(0);
    TaskRecord second = file.ReadItem(1);

    first.Title = "first changed";
    file.WriteItem(file.ItemAt(0), first);
    held.waitUntilWriting();
    second.Title = "second changed";
    file.WriteItem(file.ItemAt(1), second);
    TaskRecord added;
    added.SID = 3;
    file.WriteItem(file.AppendItem(), added);
    held.release();
    // Waited for before the file is read back.
    file.WaitForSaves();

    QCOMPARE(held.written().size(), 2);
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ItemCount(), 3);
    QCOMPARE(reopened.ReadItem(0), first);
    QCOMPARE(reopened.ReadItem(1), second);
    QCOMPARE(reopened.ReadItem(2), added);
}

// A batch of changes (a sync's) is one save, also when saves go to a background writer.
void TaskFileTest::batch_savesOnceAtItsEnd()
{
    TaskFile file;
    file.OpenTaskFile(m_path);
    TaskRecord r;
    r.CreateTime = 45351.5;
    // Batches nest: only the outermost endBatch saves.
    file.beginBatch();
    file.beginBatch();
    for (qint32 sid = 1; sid <= 3; ++sid) {
        r.SID = sid;
        file.WriteItem(file.AppendItem(), r);
    }
    file.endBatch();
    QVERIFY(!QFile::exists(m_path)); // the outer batch is still open
    file.RemoveItem(0);
    // A save asked for inside a batch waits too.
    file.SaveTaskFile();
    QVERIFY(!QFile::exists(m_path));
    file.endBatch();
    TaskFile reopened;
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ItemCount(), 2);
    // The removed item had SID 1, so 2 comes first.
    QCOMPARE(reopened.ReadItem(0).SID, 2);

    // A batch without a save asked for writes nothing.
    const QByteArray before = readAll(m_path);
    file.beginBatch();
    file.endBatch();
    QCOMPARE(readAll(m_path), before);

    // Saving in the background, the batch is one write too.
    HeldWrites held;
    // Released before any save, so the background writes are not held back here.
    held.release();
    TaskFile background(std::make_unique<BackgroundFileWriter>(held.function()));
    background.OpenTaskFile(m_path);
    background.beginBatch();
    for (qint32 sid = 4; sid <= 6; ++sid) {
        r.SID = sid;
        background.WriteItem(background.AppendItem(), r);
    }
    background.endBatch();
    background.WaitForSaves();
    // Three appended writes in one batch make a single background write.
    QCOMPARE(held.written().size(), 1);
    // Opening reopened again reads the file fresh, now with five items.
    reopened.OpenTaskFile(m_path);
    QCOMPARE(reopened.ItemCount(), 5);
    QCOMPARE(reopened.ReadItem(4).SID, 6);
}

// Builds a main function that runs this class without a GUI application.
QTEST_GUILESS_MAIN(TaskFileTest)
#include "task_file_test.moc"
