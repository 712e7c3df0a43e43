// Each shipped language: the windows load it, its captions fit, Qt's own texts come along,
// the language follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and the files Karvel writes
// are byte for byte those it writes in English.
#include "TextCheck.h"
#include "app/Translations.h"
#include "main_window/MainWindowFixture.h"
#include "messages/Errors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace {

// The shipped translations, copied to where a program in `dir` looks for them.
void placeTranslations(const QString &dir)
{
    // Copies every .qm file from the build's translations folder into <dir>/translations. The
    // count check expects exactly the four shipped languages, and a copy fails if a file of that
    // name is already there. A failing QCOMPARE or QVERIFY here only returns from this helper: the
    // test is marked failed, but the caller goes on.
    QDir(dir).mkpath(QStringLiteral("translations"));
    const QFileInfoList files = QDir(QStringLiteral(KARVEL_TRANSLATIONS_DIR))
                                    .entryInfoList({QStringLiteral("*.qm")}, QDir::Files);
    QCOMPARE(files.size(), 4);
    for (const QFileInfo &qm : files)
        QVERIFY(QFile::copy(qm.filePath(), dir + QStringLiteral("/translations/") + qm.fileName()));
}

} // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

    static void expectWhole(QWidget *window)
    {
        // Fails with one line per problem, so a single run lists every cut caption of the window.
        const QStringList clipped = TextCheck::clippedCaptions(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    // A short session as a user has it: two tasks made in the editor, one with a reminder,
    // the first one done, the options confirmed. Returns the task file and the settings.
    static QByteArray session(const QString &language)
    {
        // Each session gets its own fixture and folder, so the files it compares hold only what
        // this session wrote.
        MainWindowFixture fx;
        placeTranslations(fx.dir.path());
        // install returns an empty string when English stays and the language code otherwise. On a
        // mismatch, a marker text is returned instead of files, which then fails the byte
        // comparison in the caller.
        if (Translations::install({language}) !=
            (language == QLatin1String("en") ? QString() : language))
            return "translation not installed";
        TfrmMain *w = fx.start();
        w->show();
        const MainUi u = ui(w);
        for (const char *title : {"Buy milk", "Call Anna"}) {
            // The answer must be registered before spAdd is clicked, because the click opens the
            // editor modally and only returns once the editor closes. The second title also gets
            // its Alarm box checked.
            Modal::answerAs<TfrmDetail>([title](TfrmDetail *editor) {
                child<QLineEdit>(editor, "Title")->setText(QLatin1String(title));
                if (qstrcmp(title, "Call Anna") == 0)
                    child<QCheckBox>(editor, "Alarm")->setChecked(true);
                child<QPushButton>(editor, "bOk")->click();
            });
            u.spAdd->click();
        }
        // Marks the first row done, so the written file holds one finished task and one open task.
        u.todoShow->selectRow(0);
        u.spDone->click();
        // As with the editor, the answer is registered before the click that opens the options
        // dialog.
        Modal::answerAs<TfrmOption>(
            [](TfrmOption *options) { child<QPushButton>(options, "mOk")->click(); });
        u.spOptions->click();
        // Waits for pending saves before reading; otherwise the files could still hold an earlier
        // state.
        fx.waitForSaves();
        QByteArray files = fx.readFile(QStringLiteral("default.xml"));
        // The task file and the settings are joined with a separator line, so one comparison
        // covers both.
        files += "\n----\n" + fx.readFile(QStringLiteral("karvel.ini"));
        // Switches back to English before returning, so the next session starts from untranslated
        // texts.
        Translations::install({QStringLiteral("en")});
        return files;
    }

private Q_SLOTS:
    // Runs after every test function, including failed ones, so a dialog left open or a language
    // left installed cannot reach the next test.
    void cleanup()
    {
        Modal::closeAll();
        Translations::install({QStringLiteral("en")});
    }

    // Each row holds one language's expected texts: the start of a main window tooltip, its first
    // tab, the editor's title caption and create title, an options check box, and Qt's own "&Yes".
    // The last one shows that Qt's translations are installed along with the program's.
    void eachLanguage_inTheWindows_withQtsTexts_andRoomForAll_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("newTip");
        QTest::addColumn<QString>("todoTab");
        QTest::addColumn<QString>("titleCaption");
        QTest::addColumn<QString>("createTitle");
        QTest::addColumn<QString>("alwaysOnTop");
        QTest::addColumn<QString>("yes");
        QTest::newRow("de") << "de"
                            << "Neu"
                            << "Offen"
                            << "Titel:"
                            << "Neue Aufgabe"
                            << "Immer im Vordergrund"
                            << "&Ja";
        QTest::newRow("fr") << "fr"
                            << "Nouvelle"
                            << "À faire"
                            << "Titre :"
                            << "Nouvelle tâche"
                            << "Toujours au premier plan"
                            << "&Oui";
        QTest::newRow("es") << "es"
                            << "Nueva"
                            << "Pendientes"
                            << "Título:"
                            << "Nueva tarea"
                            << "Siempre visible"
                            << "&Sí";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "新建"
                               << "待办"
                               << "标题："
                               << "新建任务"
                               << "总在最前"
                               << "是(&Y)";
    }
    void eachLanguage_inTheWindows_withQtsTexts_andRoomForAll()
    {
        QFETCH(QString, language);
        QFETCH(QString, newTip);
        QFETCH(QString, todoTab);
        QFETCH(QString, titleCaption);
        QFETCH(QString, createTitle);
        QFETCH(QString, alwaysOnTop);
        QFETCH(QString, yes);
        // The user's list as the system gives it: region first, then the language alone.
        const QString region = language.contains(QLatin1Char('_'))
                                   ? language
                                   : language + QLatin1Char('_') + language.toUpper();
        MainWindowFixture fx;
        placeTranslations(fx.dir.path());
        // The region is passed with a hyphen, as a system list gives it. "de" becomes "de_DE" and
        // then "de-DE", while "zh_CN" stays and becomes "zh-CN". install must return the bare
        // language, "de" or "zh_CN".
        QCOMPARE(
            Translations::install({QString(region).replace(QLatin1Char('_'), QLatin1Char('-'))}),
            language);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);

        TfrmMain *w = fx.start();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const MainUi u = ui(w);
        // startsWith is used because the tooltip may carry more after the translated word.
        QVERIFY2(u.spAdd->toolTip().startsWith(newTip), qPrintable(u.spAdd->toolTip()));
        QCOMPARE(u.PageControl1->tabText(0), todoTab);
        // Each tab page is made current in turn, since widgets on a hidden page are not visible
        // and clippedCaptions would skip them.
        for (int page : {0, 1}) {
            u.PageControl1->setCurrentIndex(page);
            expectWhole(w);
        }
        // The ringing text fits the bar at the window's first width, which is the same in
        // every language.
        w->SetBarText(MsgText(Msg::SomethingToDo));
        // The bar must show a translation rather than the source text, and must not need eliding.
        QVERIFY(u.lBar->text() != QLatin1String(Msg::SomethingToDo));
        QVERIFY2(!u.lBar->isElided(), qPrintable(u.lBar->text()));

        TfrmDetail *editor = u.frmDetail();
        // The three modes show different sets of widgets, so each one is checked, with the same
        // task set again before each show.
        for (TfrmDetail::Mode mode :
             {TfrmDetail::ModeCreate, TfrmDetail::ModeViewDone, TfrmDetail::ModeRemind}) {
            editor->OpenMode = mode;
            editor->EditedTask = MainWindowFixture::task(1, "Buy milk", true, 46100.5, 46001.5);
            editor->show();
            // Only create mode checks the window title and the title caption, which some label in
            // the editor must show exactly.
            if (mode == TfrmDetail::ModeCreate) {
                QCOMPARE(editor->windowTitle(), createTitle);
                bool captioned = false;
                for (const QLabel *label : editor->findChildren<QLabel *>())
                    captioned = captioned || label->text() == titleCaption;
                QVERIFY(captioned);
            }
            expectWhole(editor);
            editor->hide();
        }

        TfrmOption *options = u.frmOption();
        options->show();
        QCOMPARE(child<QCheckBox>(options, "cbAlwaysOnTop")->text(), alwaysOnTop);
        auto *pages = child<QTabWidget>(options, "PageControl1");
        // Every options page is made current before checking, as on the main window.
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            expectWhole(options);
        }
        options->hide();

        TfrmAbout *about = u.frmAbout();
        about->show();
        expectWhole(about);
        about->hide();
    }

    void filesWritten_areTheSameInEveryLanguage()
    {
        // The English files must hold the task title and a settings section, so an empty or failed
        // session cannot match trivially.
        const QByteArray english = session(QStringLiteral("en"));
        QVERIFY(english.contains("Buy milk"));
        QVERIFY(english.contains("[Window]"));
        // Each language's task file and settings must equal the English ones byte for byte.
        for (const char *language : {"de", "fr", "es", "zh_CN"})
            QCOMPARE(session(QLatin1String(language)), english);
    }

    // Each row gives a system language list and the file install should choose, where empty means
    // English. The first entry that can be served wins: "en-GB" before "de-DE" keeps English,
    // "pt-BR" is passed over for "es-MX", and both Traditional Chinese forms find nothing.
    void englishFirst_keepsEnglish_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("English before German") << QStringList{"en-GB", "de-DE"} << "";
        QTest::newRow("C") << QStringList{"C"} << "";
        QTest::newRow("none of ours, then Spanish") << QStringList{"pt-BR", "es-MX"} << "es";
        QTest::newRow("Traditional Chinese has none") << QStringList{"zh-TW", "zh-Hant-TW"} << "";
        QTest::newRow("Simplified Chinese") << QStringList{"zh-CN", "zh-Hans-CN", "zh"} << "zh_CN";
    }
    void englishFirst_keepsEnglish()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        // Points the program's folder at the temporary one so install reads the copied files. The
        // override is cleared before the comparisons, because a failing comparison would otherwise
        // leave it set.
        AppPaths::setAppDirOverride(dir.path());
        placeTranslations(dir.path());
        const QString installed = Translations::install(languages);
        AppPaths::setAppDirOverride(QString());
        QCOMPARE(installed, chosen);
        QCOMPARE(QCoreApplication::translate("TfrmMain", "Todo") == QLatin1String("Todo"),
                 chosen.isEmpty());
    }

    // The real program, its language from the environment as a desktop session sets it.
    void help_followsTheSystemsLanguage_data()
    {
        // Each row sets only its own variables, on a copy of the environment from which all four
        // language variables are removed, so the test machine's settings cannot decide the
        // language. The rows cover LANGUAGE over LANG, an English-first LANGUAGE list, LC_ALL and
        // LC_MESSAGES over LANG, and LANG alone.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("files");
        QTest::newRow("LANGUAGE=de")
            << QStringList{"LANGUAGE=de", "LANG=en_US.UTF-8"} << "Aufruf: karvel"
            << "Dateien:";
        QTest::newRow("LANGUAGE=en:de")
            << QStringList{"LANGUAGE=en:de", "LANG=de_DE.UTF-8"} << "Usage: karvel"
            << "Files:";
        QTest::newRow("LC_ALL=es")
            << QStringList{"LC_ALL=es_ES.UTF-8", "LANG=en_US.UTF-8"} << "Uso: karvel"
            << "Archivos:";
        QTest::newRow("LC_MESSAGES=zh_CN")
            << QStringList{"LC_MESSAGES=zh_CN.UTF-8", "LANG=en_US.UTF-8"} << "用法：karvel"
            << "文件：";
        QTest::newRow("LANG=fr") << QStringList{"LANG=fr_FR.UTF-8"} << "Utilisation : karvel"
                                 << "Fichiers :";
    }
    void help_followsTheSystemsLanguage()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, usage);
        QFETCH(QString, files);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        // Splits at the first '=': "LANG=en_US.UTF-8" gives the name "LANG" and the value
        // "en_US.UTF-8". section from field 1 onward keeps any later '=' inside the value.
        for (const QString &setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0),
                       setting.section(QLatin1Char('='), 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(KARVEL_EXE), {QStringLiteral("--help")});
        // Gives the program up to ten seconds; the help must exit with 0 and print on standard
        // output.
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(printed.startsWith(usage), qPrintable(printed));
        QVERIFY2(printed.contains(files), qPrintable(printed));
    }
};

// Creates the application object and runs every private slot, calling cleanup after each test
// function.
QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
