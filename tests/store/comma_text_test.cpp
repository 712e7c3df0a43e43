/*
 * Tests comma text and the 255-byte cut applied to task texts. The round-trip rows show how lines
 * are encoded: joined by commas, quoted when they hold a comma, quote, blank or tab, with inner
 * quotes doubled. The decode rows show how leniently such text is read back. The cut rows show a
 * text stored as UTF-8 trimmed to at most MaxTextBytes without splitting a character. They also
 * check that ToAnsi, CutBytes and Utf8ToAnsi agree with one another.
 */
#include "store/CommaText.h"
#include "store/TaskRecord.h"

#include <QObject>
#include <QTest>

// Comma text and the 255-byte cut of task texts.
class CommaTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodeAndDecode_roundTrip_data();
    void encodeAndDecode_roundTrip();
    void decode_data();
    void decode();
    void cutComment_decodesToRestLessLastCharacter();
    void toAnsi_cutsAt255BytesBetweenCharacters_data();
    void toAnsi_cutsAt255BytesBetweenCharacters();
    void utf8ToAnsi_readsBytesAsTheTextReadsThem();
};

using Lines = QList<QByteArray>;

void CommaTextTest::encodeAndDecode_roundTrip_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("text");
    // No lines give empty text, so a lone empty line must be written as two quotes. Between
    // commas, an empty line needs no quotes.
    QTest::newRow("no lines") << Lines{} << QByteArray();
    QTest::newRow("one empty line") << Lines{""} << QByteArray("\"\"");
    QTest::newRow("a, empty, b") << Lines{"a", "", "b"} << QByteArray("a,,b");
    QTest::newRow("a, empty") << Lines{"a", ""} << QByteArray("a,");
    QTest::newRow("empty, a") << Lines{"", "a"} << QByteArray(",a");
    QTest::newRow("comma quoted") << Lines{"x,y"} << QByteArray("\"x,y\"");
    QTest::newRow("quotes doubled") << Lines{"say \"hi\""} << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("blank and tab quoted")
        << Lines{"a b", "c\td", "e"} << QByteArray("\"a b\",\"c\td\",e");
    QTest::newRow("only a blank") << Lines{" "} << QByteArray("\" \"");
    // Bytes above ASCII force no quoting, so multi-byte characters are written as they are.
    QTest::newRow("multi-byte unquoted") << Lines{"café", "naïve"} << QByteArray("café,naïve");
}

void CommaTextTest::encodeAndDecode_roundTrip()
{
    QFETCH(Lines, lines);
    QFETCH(QByteArray, text);
    QCOMPARE(EncodeCommaText(lines), text);
    QCOMPARE(DecodeCommaText(text), lines);
}

void CommaTextTest::decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("unquoted blank splits") << QByteArray("a b") << Lines{"a", "b"};
    // Blanks and tabs before a line are skipped when it is not quoted.
    QTest::newRow("leading blanks skipped") << QByteArray(" \t a") << Lines{"a"};
    QTest::newRow("blanks around comma") << QByteArray("a , b") << Lines{"a", "b"};
    QTest::newRow("trailing comma") << QByteArray("a,b,") << Lines{"a", "b", ""};
    // "a,b," gives three lines but "a, " gives one: a blank after the last comma ends the text
    // with no empty line added.
    QTest::newRow("comma then blank at end") << QByteArray("a, ") << Lines{"a"};
    // An unclosed quote loses its last character: "abc" reads as "ab".
    QTest::newRow("unclosed quote") << QByteArray("\"abc") << Lines{"ab"};
    QTest::newRow("unclosed with doubled") << QByteArray("x,\"ab\"\"c") << Lines{"x", "ab\""};
    // The last character dropped is a whole UTF-8 character: the two bytes of é go, not one.
    QTest::newRow("unclosed ends multi-byte") << QByteArray("\"aé") << Lines{"a"};
    QTest::newRow("unclosed, only multi-byte") << QByteArray("\"€") << Lines{""};
    QTest::newRow("lone quote") << QByteArray("\"") << Lines{""};
    // Text right after a closing quote starts a new line without a comma.
    QTest::newRow("text after closing quote") << QByteArray("\"a b\"c") << Lines{"a b", "c"};
    QTest::newRow("NUL ends the text") << QByteArray("a\0b", 3) << Lines{"a"};
    // A NUL at the start gives no lines at all, not one empty line.
    QTest::newRow("NUL first") << QByteArray("\0,a", 3) << Lines{};
}

void CommaTextTest::decode()
{
    QFETCH(QByteArray, text);
    QFETCH(Lines, lines);
    QCOMPARE(DecodeCommaText(text), lines);
}

void CommaTextTest::cutComment_decodesToRestLessLastCharacter()
{
    const QByteArray long2 = QString(200, QChar(0xE9)).toUtf8(); // 200 × é, 400 bytes
    const QByteArray stored = CutBytes(EncodeCommaText({"first", "a b" + long2}));
    // "first," + '"' + "a b" = 10 bytes, then 122 é fit (254 bytes); the 123rd would cross.
    QCOMPARE(stored.size(), 254);
    // The cut leaves the quoted second line without its closing quote. Decoding then drops its
    // last character, so 122 é read back as 121.
    const Lines lines = DecodeCommaText(stored);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QByteArray("first"));
    QCOMPARE(lines[1], "a b" + QString(121, QChar(0xE9)).toUtf8());
}

void CommaTextTest::toAnsi_cutsAt255BytesBetweenCharacters_data()
{
    const QString e(QChar(0xE9));                               // 2 bytes
    const QString euro(QChar(0x20AC));                          // 3 bytes
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, a surrogate pair
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("255 bytes whole") << QString(255, u'a') << QString(255, u'a');
    QTest::newRow("256 bytes lose the last") << QString(256, u'a') << QString(255, u'a');
    // 300 é are 600 bytes. 127 é make 254, and a 128th would make 256, so 127 are kept.
    QTest::newRow("300 é") << e.repeated(300) << e.repeated(127);
    // 'a' plus 127 é is exactly 255 bytes, so nothing is cut.
    QTest::newRow("255 bytes ending in é") << u'a' + e.repeated(127) << u'a' + e.repeated(127);
    // 254 + 3 = 257 bytes, so the euro sign goes whole rather than leaving one or two of its
    // bytes.
    QTest::newRow("euro crossing") << QString(254, u'a') + euro << QString(254, u'a');
    // 64 faces are 256 bytes; 63 make 252, and the next would cross 255.
    QTest::newRow("four-byte crossing") << face.repeated(64) << face.repeated(63);
    // 254 + 4 bytes would cross, so both halves of the surrogate pair go together.
    QTest::newRow("pair at 255th character") << QString(254, u'a') + face << QString(254, u'a');
    QTest::newRow("empty") << QString() << QString();
}

// Four routes must agree. ToAnsi stays within MaxTextBytes and reads back through FromAnsi as the
// stored text, CutBytes on the UTF-8 gives the stored bytes, and Utf8ToAnsi gives ToAnsi's bytes
// without going through a QString.
void CommaTextTest::toAnsi_cutsAt255BytesBetweenCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const QByteArray bytes = ToAnsi(text);
    QVERIFY(bytes.size() <= MaxTextBytes);
    QCOMPARE(FromAnsi(bytes), stored);
    QCOMPARE(CutBytes(text.toUtf8()), stored.toUtf8());
    QCOMPARE(Utf8ToAnsi(text.toUtf8()), bytes);
}

// Bytes that are not UTF-8, or start with a byte-order mark, are read as QString::fromUtf8
// reads them.
void CommaTextTest::utf8ToAnsi_readsBytesAsTheTextReadsThem()
{
    // Covers a stray byte, a cut two-byte start, an encoded surrogate, a cut four-byte sequence,
    // 300 lone continuation bytes (over 255 before any decoding), and a byte-order mark at the
    // start and in the middle.
    for (const QByteArray &bytes :
         {QByteArray("a\xFF"), QByteArray("\xC3"), QByteArray("\xED\xA0\x80"),
          QByteArray("\xF0\x9F\x98"), QByteArray(300, '\x80'), QByteArray("\xEF\xBB\xBFt"),
          QByteArray("t\xEF\xBB\xBF")})
        QCOMPARE(Utf8ToAnsi(bytes), ToAnsi(QString::fromUtf8(bytes)));
}

QTEST_GUILESS_MAIN(CommaTextTest)
#include "comma_text_test.moc"
