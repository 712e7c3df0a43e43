/*
 * Tests the settings file reader and writer: how readString finds a value by section and key and
 * cleans it, and how writeString followed by save changes a file. Each test works on one settings
 * file in a temporary folder. Where a starting file is needed, the test writes raw bytes first and
 * compares the saved bytes afterwards. The cases pin down matching that ignores case, quote
 * stripping, the 2047-character cut, and line breaks of every kind. They also cover keeping
 * untouched lines byte for byte and what save does when the file cannot be written.
 */
#include "messages/Failure.h"
#include "platform/ProfileFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns a marker instead of an empty array on failure, so a missing file never compares equal to
// expected empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes the bytes exactly, with no text conversion, so tests control every byte and line break.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class ProfileFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        // The folder lives for the whole run; removing the file gives each test a start with no
        // file.
        m_path = m_dir.filePath(QStringLiteral("karvel.ini"));
        QFile::remove(m_path);
    }

    void readString_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Shared by the first four rows, which look up keys inside, outside and across its two
        // sections.
        const QByteArray plain = "[Window]\nLeft=12\nTop=34\n[Remind]\nSoundFile=Ding.Wav\n";
        QTest::newRow("plain") << plain << "Window"
                               << "Top"
                               << "34";
        // Left exists only under Window, so asking for it under Remind gives the default.
        QTest::newRow("key in other section") << plain << "Remind"
                                              << "Left"
                                              << "<def>";
        QTest::newRow("missing section") << plain << "Title"
                                         << "Color"
                                         << "<def>";
        // Both the section and the key match regardless of case.
        QTest::newRow("names ignore case") << plain << "wINDOW"
                                           << "lEFT"
                                           << "12";
        // Blanks and tabs around the bracketed name, the key and the value are all dropped.
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ Title ]  \n\t Color \t=\t 255  \n") << "Title"
            << "Color"
            << "255";
        // Keys compare without case, so "K" duplicates "k" and the earlier line's 1 wins.
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << "A"
                                        << "k"
                                        << "1";
        // Only the first section called A in any case is searched: it holds x alone, so the k
        // lines under the later [a] and [A] are never reached and the default comes back.
        QTest::newRow("first section wins") << QByteArray("[A]\nx=0\n[a]\nk=2\n[A]\nk=3\n") << "A"
                                            << "k"
                                            << "<def>";
        // The value is first trimmed to a quoted string, then one matching pair of quotes goes,
        // keeping the blanks inside: " a b ".
        QTest::newRow("double quotes stripped") << QByteArray("[A]\nk= \" a b \" \n") << "A"
                                                << "k"
                                                << " a b ";
        QTest::newRow("single quotes stripped") << QByteArray("[A]\nk='x'\n") << "A"
                                                << "k"
                                                << "x";
        // A double quote at the start and a single one at the end do not pair, so both stay.
        QTest::newRow("unmatched quotes kept") << QByteArray("[A]\nk=\"x'\n") << "A"
                                               << "k"
                                               << "\"x'";
        // One quote alone is both the first and the last character but not a pair, so it is kept.
        QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << "A"
                                         << "k"
                                         << "\"";
        // An empty value after "=" gives an empty string, not the default.
        QTest::newRow("empty value is not absent") << QByteArray("[A]\nk=\n") << "A"
                                                   << "k"
                                                   << "";
        // The key ends at the first "=", and later ones belong to the value.
        QTest::newRow("equals sign in value") << QByteArray("[A]\nk=a=b\n") << "A"
                                              << "k"
                                              << "a=b";
        QTest::newRow("crlf lines") << QByteArray("[A]\r\nk=v\r\nm=w\r\n") << "A"
                                    << "k"
                                    << "v";
        QTest::newRow("last line without break") << QByteArray("[A]\nk=v") << "A"
                                                 << "k"
                                                 << "v";
        // A line starting with ";" is a comment, so k is first set on the next line.
        QTest::newRow("comment line is no key") << QByteArray("[A]\n;k=1\nk=2\n") << "A"
                                                << "k"
                                                << "2";
        // A UTF-8 byte order mark before the first header is skipped.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A"
                                         << "k"
                                         << "v";
        // Values are decoded as UTF-8.
        QTest::newRow("utf-8 value") << QByteArray("[A]\nk=Gr\xC3\xBC\xC3\x9F\n") << "A"
                                     << "k" << QStringLiteral("Gr\u00FC\u00DF");
        // 3000 characters come back as the first 2047.
        QTest::newRow("value cut to 2047")
            << (QByteArray("[A]\nk=") + QByteArray(3000, 'x') + '\n') << "A"
            << "k" << QString(2047, QLatin1Char('x'));
        // 2049 characters with the quotes; stripping first leaves 2047, which fit, whereas cutting
        // first would keep the opening quote.
        QTest::newRow("quotes stripped before cut")
            << (QByteArray("[A]\nk=\"") + QByteArray(2047, 'x') + "\"\n") << "A"
            << "k" << QString(2047, QLatin1Char('x'));
    }

    void readString()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeAll(m_path, file);
        const ProfileFile ini(m_path);
        // The "<def>" default tells an absent key apart from an empty value.
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
    }

    void missingFile_readsDefaults_andCreatesNothing()
    {
        const ProfileFile ini(m_path);
        QCOMPARE(
            ini.readString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("0")),
            QStringLiteral("0"));
        // Reading a missing file does not create it.
        QVERIFY(!QFile::exists(m_path));
    }

    void save_changesOnlyItsKeys_keepingEveryOtherByte()
    {
        const QByteArray before = "; Karvel settings\r\n"
                                  "\r\n"
                                  "[window]\r\n"
                                  "  left = 10 \r\n"
                                  "Foreign=keep me\r\n"
                                  "; a comment inside\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "x=\"quoted\"   \r\n"
                                  "  odd   spacing  \r\n";
        writeAll(m_path, before);

        ProfileFile ini(m_path);
        // The existing "  left = 10 " line matches Left despite the case; only the value changes,
        // and the trailing blank goes with the old value.
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("250"));
        // Top is new to Window, so it lands right after Foreign, ahead of the comment and blank
        // line that close the section.
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("40"));
        ini.writeString(QStringLiteral("Remind"), QStringLiteral("PlaySound"), QStringLiteral("T"));
        // A line break inside a value is written as a blank, as the expected "a b" shows, so a
        // value cannot start a line of its own.
        ini.writeString(QStringLiteral("Remind"), QStringLiteral("SoundFile"),
                        QStringLiteral("a\nb"));
        ini.save();

        // The key keeps its spelling and spacing; a new key follows its section's last key;
        // a new section goes at the end; new lines use the file's CR LF.
        const QByteArray after = "; Karvel settings\r\n"
                                 "\r\n"
                                 "[window]\r\n"
                                 "  left = 250\r\n"
                                 "Foreign=keep me\r\n"
                                 "Top=40\r\n"
                                 "; a comment inside\r\n"
                                 "\r\n"
                                 "[Other]\r\n"
                                 "x=\"quoted\"   \r\n"
                                 "  odd   spacing  \r\n"
                                 "[Remind]\r\n"
                                 "PlaySound=T\r\n"
                                 "SoundFile=a b\r\n";
        QCOMPARE(readAll(m_path), after);

        // A fresh reader of the saved file sees the new values.
        const ProfileFile reread(m_path);
        QCOMPARE(reread.readString(QStringLiteral("Window"), QStringLiteral("Left"), {}),
                 QStringLiteral("250"));
        QCOMPARE(reread.readString(QStringLiteral("Remind"), QStringLiteral("SoundFile"), {}),
                 QStringLiteral("a b"));
    }

    // Written again and again, a value reads back as it went in and the line never grows.
    void values_readBackAndNeverGrow_data()
    {
        QTest::addColumn<QString>("value");
        // The bytes expected after "SoundFile=" once saved.
        QTest::addColumn<QByteArray>("line");
        // What a later readString must return.
        QTest::addColumn<QString>("read");
        // A leading blank would be trimmed on reading, so the value is written inside double
        // quotes to keep it.
        QTest::newRow("leading blank") << u" x"_qs << QByteArray("\" x\"") << u" x"_qs;
        QTest::newRow("trailing tab") << u"x\t"_qs << QByteArray("\"x\t\"") << u"x\t"_qs;
        // A value already in quotes gets one more pair, and reading strips only the outer pair.
        QTest::newRow("quotes around") << u"\"x\""_qs << QByteArray("\"\"x\"\"") << u"\"x\""_qs;
        QTest::newRow("single quotes around") << u"'x'"_qs << QByteArray("\"'x'\"") << u"'x'"_qs;
        // An unpaired quote is not stripped on reading, so it goes in raw.
        QTest::newRow("one quote") << u"\"x"_qs << QByteArray("\"x") << u"\"x"_qs;
        // CR and LF each become a blank, giving "  x", whose leading blanks then need quotes; it
        // reads back as "  x", not the value written.
        QTest::newRow("line break first") << u"\r\nx"_qs << QByteArray("\"  x\"") << u"  x"_qs;
        // A blank inside the value survives trimming, so no quotes are added.
        QTest::newRow("blank inside") << u"a b"_qs << QByteArray("a b") << u"a b"_qs;
    }

    void values_readBackAndNeverGrow()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QFETCH(QString, read);
        // Each round opens the file left by the previous save and writes the same value over the
        // existing line; identical bytes every time show that no quotes or blanks pile up.
        for (int save = 0; save < 3; ++save) {
            ProfileFile ini(m_path);
            ini.writeString(QStringLiteral("Remind"), QStringLiteral("SoundFile"), value);
            ini.save();
            // A file made from nothing gets LF breaks.
            QCOMPARE(readAll(m_path), "[Remind]\nSoundFile=" + line + "\n");
        }
        QCOMPARE(ProfileFile(m_path).readString(QStringLiteral("Remind"),
                                                QStringLiteral("SoundFile"), {}),
                 read);
    }

    // A lone CR ends a line as LF and CR LF do, also at the very end of the file, where a
    // new line's break would otherwise join it into CR LF and change what the lines are.
    void loneCr_endsALine()
    {
        // The header lacks its closing bracket and ends in a lone CR, with a byte order mark in
        // front.
        writeAll(m_path, "\xEF\xBB\xBF[remind\r");
        {
            ProfileFile ini(m_path);
            // Writing an empty string still creates the key.
            ini.writeString(QStringLiteral("Remind"), QStringLiteral("SoundFile"), QString());
            ini.save();
        }
        // The key goes under the unclosed header instead of a new [Remind] section, and its line
        // ends in a lone CR, the break the file already uses.
        QCOMPARE(readAll(m_path), QByteArray("\xEF\xBB\xBF[remind\rSoundFile=\r"));
        // The "-" default is not returned, because the key now exists with an empty value.
        QCOMPARE(ProfileFile(m_path).readString(QStringLiteral("Remind"),
                                                QStringLiteral("SoundFile"), QStringLiteral("-")),
                 QString());

        // Lone CRs, an empty line and one LF are mixed here, and the last line has no break.
        writeAll(m_path, "[Window]\rLeft=5\r\rTop=7\n[Remind]");
        ProfileFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("Window"), QStringLiteral("Top"), {}), u"7"_qs);
        // KeepBar follows the unbroken [Remind] header, so a break is first added to that header;
        // both new breaks are lone CRs like the file's first line, not the LF that appears later.
        ini.writeString(QStringLiteral("Remind"), QStringLiteral("KeepBar"), QStringLiteral("T"));
        // Left=5 is rewritten in place as Left=6, leaving the empty line and Top=7 as they were.
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("6"));
        ini.save();
        QCOMPARE(readAll(m_path), QByteArray("[Window]\rLeft=6\r\rTop=7\n[Remind]\rKeepBar=T\r"));
    }

    void valueReadAndWrittenBack_keepsItsLineByteForByte()
    {
        // Each line has quoting, spacing or length that a plain rewrite would change;
        // "Broken=a\rb" is two lines to the reader, "Broken=a" and "b".
        const QByteArray before = "[Remind]\r\nSoundFile =  'Ding.Wav'  \r\nKeepBar=\tT\r\n"
                                  "Path=\"  spaced  \"\r\nLong=" +
                                  QByteArray(3000, 'a') + "\r\nBroken=a\rb\r\n";
        writeAll(m_path, before);
        ProfileFile ini(m_path);
        // Writing back exactly what was read counts as no change, so none of these lines is
        // rewritten.
        for (const char *key : {"SoundFile", "KeepBar", "Path", "Long", "Broken"}) {
            const QString value = ini.readString(QStringLiteral("Remind"), QLatin1String(key), {});
            ini.writeString(QStringLiteral("Remind"), QLatin1String(key), value);
        }
        // The reader cuts Long to 2047 characters, yet the saved file below still holds all 3000,
        // so the write back left that line alone.
        QCOMPARE(ini.readString(QStringLiteral("Remind"), QStringLiteral("Long"), {}).size(), 2047);
        ini.save();
        QCOMPARE(readAll(m_path), before);
    }

    void save_newFile_usesLfAndOrderOfWriting()
    {
        ProfileFile ini(m_path);
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("0"));
        ini.writeString(QStringLiteral("Title"), QStringLiteral("Backgound"),
                        QStringLiteral("128"));
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Top"), QStringLiteral("5"));
        ini.save();
        // With no file to copy, lines end in LF; Top joins Window, the section it was written to,
        // even though Title was written in between.
        QCOMPARE(readAll(m_path), QByteArray("[Window]\nLeft=0\nTop=5\n[Title]\nBackgound=128\n"));
    }

    void save_keyAfterHeaderOnly_andLastLineWithoutBreak()
    {
        // [A] has no keys, and the file's last line k=1 has no break.
        writeAll(m_path, "[A]\n[B]\nk=1");
        ProfileFile ini(m_path);
        ini.writeString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("x"));
        ini.writeString(QStringLiteral("B"), QStringLiteral("m"), QStringLiteral("y"));
        ini.writeString(QStringLiteral("C"), QStringLiteral("o"), QStringLiteral("z"));
        ini.save();
        // n follows [A] directly, k=1 gets a break before m=y, C is a new section at the end, and
        // the saved file ends with a break.
        QCOMPARE(readAll(m_path), QByteArray("[A]\nn=x\n[B]\nk=1\nm=y\n[C]\no=z\n"));
    }

    void save_whenItCannotWrite_throwsAndKeepsOldFile_data()
    {
        QTest::addColumn<QString>("relativePath");
        // The parent folder cannot be made because a plain file has its name.
        QTest::newRow("a file where the folder must go") << QStringLiteral("plain/karvel.ini");
        // A folder stands at the settings file's path.
        QTest::newRow("directory in place of the file") << QStringLiteral("dir.ini");
    }

    void save_whenItCannotWrite_throwsAndKeepsOldFile()
    {
        QFETCH(QString, relativePath);
        const QString path = m_dir.filePath(relativePath);
        // Both blockers are set up in every row, so the entryList check below sees "plain" as the
        // only file.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("dir.ini"))));
        QFile plain(m_dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        ProfileFile ini(path);
        ini.writeString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("1"));
        try {
            ini.save();
            QFAIL("save() did not throw");
        } catch (const Failure &failure) {
            // The message gives the path first and then the cause.
            QVERIFY2(failure.message().startsWith(QStringLiteral("Unable to write to ") + path +
                                                  QStringLiteral(": ")),
                     qPrintable(failure.message()));
        }
        // Nothing left behind: no file in place of the folder, no temporary file.
        QVERIFY(!QFileInfo(path).isFile());
        // Only the blocker remains, so the failed save left no partial or temporary file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain")});
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("dir.ini"))).isDir());
        // Removing the blocker leaves the shared folder with only the files later tests make.
        QVERIFY(plain.remove());
    }

    void failedWrite_throwsAndLeavesExistingFileWhole()
    {
        // Tests run as root, so permissions block nothing: a file size limit makes the
        // writing itself fail.
        const QByteArray old = "[Window]\nLeft=7\n";
        writeAll(m_path, old);
        ProfileFile ini(m_path);
        // A 4096-character value cannot fit under the 1024 limit set below.
        ini.writeString(QStringLiteral("Remind"), QStringLiteral("SoundFile"),
                        QString(4096, QLatin1Char('x')));

        QString message;
        {
            // The limit holds only for this block, so the reads and listings afterwards run
            // without it.
            const FileSizeLimit limit(1024);
            try {
                ini.save();
            } catch (const Failure &failure) {
                message = failure.message();
            }
        }
        // The cause is the system's text for going past the file size limit.
        QCOMPARE(message, QStringLiteral("Unable to write to ") + m_path +
                              QStringLiteral(": File too large"));
        // The failed save left the old file whole and nothing else in the folder.
        QCOMPARE(readAll(m_path), old);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("karvel.ini")});
    }
};

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(ProfileFileTest)
#include "profile_file_test.moc"
