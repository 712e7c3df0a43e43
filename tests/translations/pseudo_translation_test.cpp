// Every window under a pseudo-translation that marks each text in brackets and makes it a
// third longer. A text shown without its brackets did not go through the translation (or
// lupdate cannot find it), so no translator will ever see it; a caption cut short has no
// room for a longer language. Run at the normal scale and at QT_SCALE_FACTOR=2.
#include "TextCheck.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/TaskDescription.h"
#include "messages/Errors.h"
#include "store/DateTimeNumber.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// Wraps a text in brackets and adds tildes for about a third of its length, rounded up and at
// least one. "Title" (5 characters) gets (5+2)/3 = 2 tildes, giving "[Title~~]", and an empty text
// gives "[~]".
QString marked(const QString &text)
{
    return QLatin1Char('[') + text + QString(std::max<qsizetype>(1, (text.size() + 2) / 3), u'~') +
           QLatin1Char(']');
}

// Surrounding spaces are ignored, so a marked text with leading or trailing spaces still counts as
// marked.
bool isMarked(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

// Stands in for Qt's own translations (its classes' contexts are "Q" and a capital), which
// are no part of Karvel's files: the buttons of a message box, the names of keys.
class QtTextMarker : public QTranslator {
public:
    // Marks every source whose context is "Q" followed by a capital, such as QPlatformTheme. For
    // any other context it returns an empty string, so the lookup falls through to the other
    // installed translators.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (context && source && context[0] == 'Q' && context[1] >= 'A' && context[1] <= 'Z')
            return marked(QString::fromUtf8(source));
        return {};
    }
    // Reporting itself as not empty keeps QCoreApplication from skipping this translator, which
    // loads no file.
    bool isEmpty() const override { return false; }
};

const double Future = 46100.5;
const double Created = 46000.25;

} // namespace

class PseudoTranslationTest : public QObject {
    Q_OBJECT

    QTranslator m_karvel;
    QtTextMarker m_qt;
    // A fresh fixture for each test function, made in init and destroyed in cleanup.
    std::unique_ptr<MainWindowFixture> m_fx;
    TfrmMain *m_window = nullptr;
    // What is the user's data, or no text to translate, and so shows unmarked.
    QStringList m_data;

    // Collects every unmarked text not listed as data and fails once with all of them, each shown
    // as where: "text".
    void expectMarked(const QList<TextCheck::Shown> &texts)
    {
        QStringList unmarked;
        for (const TextCheck::Shown &shown : texts) {
            if (!isMarked(shown.text) && !m_data.contains(shown.text))
                unmarked.append(shown.where + QStringLiteral(": \"") + shown.text +
                                QLatin1Char('"'));
        }
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char('\n'))));
    }

    void expectWhole(QWidget *window)
    {
        const QStringList clipped = TextCheck::clippedCaptions(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    void expectTranslatedAndWhole(QWidget *window)
    {
        expectMarked(TextCheck::shownTexts(window));
        expectWhole(window);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The pseudo file is loaded before any window exists, so every widget's texts are marked
        // when they are first set.
        QVERIFY(m_karvel.load(QStringLiteral(KARVEL_PSEUDO_QM)));
        QVERIFY(QCoreApplication::installTranslator(&m_karvel));
        // Installed after m_karvel, this translator is asked first, because installed translators
        // are searched in reverse order of installation.
        QCoreApplication::installTranslator(&m_qt);
    }

    void init()
    {
        m_fx = std::make_unique<MainWindowFixture>();
        // Writes two tasks before starting: an open one with an alarm and content, and a done one.
        // This gives both list pages and the editor rows and data to show.
        m_fx->writeFile(
            QStringLiteral("default.xml"),
            "<?xml version=\"1.0\"?>\n<Todo>\n"
            "<TODOItem><SID>1</SID><PID>0</PID><Priority>0</Priority><CreateTime>46000.25"
            "</CreateTime><Title>Buy milk</Title><Content>two litres</Content><Alarm>TRUE"
            "</Alarm><AlarmTime>46100.5</AlarmTime><DoneTime>0</DoneTime><DeleteTime>0"
            "</DeleteTime></TODOItem>\n"
            "<TODOItem><SID>2</SID><PID>0</PID><Priority>0</Priority><CreateTime>46000.25"
            "</CreateTime><Title>Old task</Title><Content></Content><Alarm>FALSE</Alarm>"
            "<AlarmTime>0</AlarmTime><DoneTime>46001.5</DoneTime><DeleteTime>0</DeleteTime>"
            "</TODOItem>\n</Todo>\n");
        m_window = m_fx->start();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Texts allowed to stay unmarked: the program name, the main window's object name, the
        // home page address, and the task titles, content and sound name.
        m_data = {AppName(), QStringLiteral("frmMain"), QLatin1String(HomePageAddress),
                  QStringLiteral("Buy milk"), QStringLiteral("Old task"),
                  QStringLiteral("two litres"), QStringLiteral("Ding.Wav"),
                  // The address field's hint is the scheme to type, no word.
                  QStringLiteral("https://")};
    }

    void cleanup()
    {
        Modal::closeAll();
        // Destroying the fixture removes the main window, so the next init starts from scratch.
        m_fx.reset();
    }

    void mainWindow_bothPagesRolledOrNot()
    {
        const MainUi u = ui(m_window);
        for (int page : {0, 1}) {
            u.PageControl1->setCurrentIndex(page);
            expectTranslatedAndWhole(m_window);
        }
        // In the rolled-up state only the marks are checked, not clipping.
        m_window->SetRolledUp(true);
        expectMarked(TextCheck::shownTexts(m_window));
        m_window->SetRolledUp(false);
    }

    void menusAndTheTasksDescriptions()
    {
        const MainUi u = ui(m_window);
        for (bool rolled : {false, true}) {
            m_window->SetRolledUp(rolled);
            // Emits aboutToShow as opening the tray menu would, then reads its items, once
            // unrolled and once rolled up.
            Q_EMIT u.pmTray->aboutToShow();
            expectMarked(TextCheck::menuTexts(u.pmTray));
        }
        expectMarked(TextCheck::menuTexts(u.pmRight));
        expectMarked(TextCheck::menuTexts(u.pmDone));

        TaskRecord armed = MainWindowFixture::task(1, "Buy milk", true, Future);
        const QStringList lines = DescriptionLines(armed);
        // An armed task's description must have two lines, each marked, and its row description
        // must be marked in both forms.
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(isMarked(line), qPrintable(line));
        QVERIFY(isMarked(RowDescription(armed, false)));
        QVERIFY(isMarked(RowDescription(armed, true)));
    }

    void editor_inEveryMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("doneTime");
        // The mode travels through the data table as an int and is cast back; doneTime is 0.0 for
        // a task that is not done.
        QTest::newRow("create") << int(TfrmDetail::ModeCreate) << 0.0;
        QTest::newRow("modify") << int(TfrmDetail::ModeModify) << 0.0;
        QTest::newRow("view done") << int(TfrmDetail::ModeViewDone) << 46001.5;
        QTest::newRow("remind") << int(TfrmDetail::ModeRemind) << 0.0;
    }
    void editor_inEveryMode()
    {
        QFETCH(int, mode);
        QFETCH(double, doneTime);
        TfrmDetail *editor = ui(m_window).frmDetail();
        editor->OpenMode = TfrmDetail::Mode(mode);
        editor->EditedTask = MainWindowFixture::task(1, "Buy milk", true, Future, doneTime);
        editor->EditedTask.CreateTime = Created;
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        expectTranslatedAndWhole(editor);
        editor->hide();
    }

    void editor_blankTitle_asksInMarkedWords()
    {
        TfrmDetail *editor = ui(m_window).frmDetail();
        editor->OpenMode = TfrmDetail::ModeCreate;
        editor->show();
        QList<TextCheck::Shown> texts;
        // Registered before OK is clicked, since a blank title makes the editor open a message box
        // modally. The texts are read while the box is shown, and Ok then closes it.
        Modal::answerAs<QMessageBox>([&texts](QMessageBox *box) {
            texts = TextCheck::shownTexts(box);
            box->button(QMessageBox::Ok)->click();
        });
        child<QPushButton>(editor, "bOk")->click();
        // An empty list would mean no box appeared.
        QVERIFY(!texts.isEmpty());
        expectMarked(texts);
        editor->hide();
    }

    void options_onEveryPage()
    {
        TfrmOption *options = ui(m_window).frmOption();
        options->show();
        QVERIFY(QTest::qWaitForWindowExposed(options));
        auto *pages = child<QTabWidget>(options, "PageControl1");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            expectTranslatedAndWhole(options);
        }
        options->hide();
    }

    void about()
    {
        TfrmAbout *about = ui(m_window).frmAbout();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        expectTranslatedAndWhole(about);
        about->hide();
    }

    void quitQuestion_withQtsOwnButtons()
    {
        QList<TextCheck::Shown> texts;
        QStringList clipped;
        // Closing the main window asks a question in a box whose buttons come from Qt, so
        // QtTextMarker's marks are expected there. Texts and clipping are read inside the handler,
        // because the box is gone once it is answered with No.
        Modal::answerAs<QMessageBox>([&texts, &clipped](QMessageBox *box) {
            texts = TextCheck::shownTexts(box);
            clipped = TextCheck::clippedCaptions(box);
            box->button(QMessageBox::No)->click();
        });
        m_window->close();
        QVERIFY(!texts.isEmpty());
        expectMarked(texts);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PseudoTranslationTest)
#include "pseudo_translation_test.moc"
