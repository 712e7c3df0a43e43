// The main window's shell: tray icon and menu, the option, help and about buttons, quitting,
// the start-up argument, a broken task file, and the export of done tasks.
#include <QAbstractButton> // before the fixture, which presses message-box buttons

#include "MainWindowFixture.h"

#include "messages/Errors.h"
#include "messages/Failure.h"
#include "platform/ProfileFile.h"
#include "support/FileSizeLimit.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <optional>
#include <unistd.h>

namespace {

// Runs `answer` once `dialog` is the modal window in front.
void whenShowing(QWidget *dialog, std::function<void()> answer)
{
    // The callback reports false for any other modal window, and true only after it has run
    // `answer` for `dialog` itself. A test can therefore arm several of these, one per dialog, and
    // each reacts only to its own dialog.
    Modal::answer([dialog, answer](QWidget *w) {
        if (w != dialog)
            return false;
        answer();
        return true;
    });
}

// Finds the box by object name among the dialog's descendants. A misspelt name gives null, as
// findChild does.
QCheckBox *optionBox(TfrmOption *dialog, const char *name)
{
    return dialog->findChild<QCheckBox *>(QLatin1String(name));
}

QPushButton *optionButton(TfrmOption *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Reads the template kept with the program's resources, found relative to the test source by
// QFINDTESTDATA. If that file cannot be opened, it returns an empty array, so the export tests
// would then work from an empty template.
QByteArray shippedTemplate()
{
    QFile f(QFINDTESTDATA("../../resources/Templet.htm"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own MainWindowFixture, starts the main window and drives it through the
// members reached by ui(main). It then checks what the window did: the files in the fixture's
// folder, the pages handed to fx.opener, and the message boxes shown.
class MainwinShellExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function. A QVERIFY that fails inside a modal handler returns early
    // and can leave a dialog open, and closing it here keeps that dialog from blocking the next
    // test.
    void cleanup() { MainWindowFixture::closeModals(); }

    void trayMenu_itemsInOrder_upDownNamesTheAction()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start();
        const QList<QAction *> items = ui(main).pmTray->actions();
        // An empty string stands for a separator. The loop checks both that and the text for each
        // of the nine entries, so an item added, dropped or moved fails the test.
        const QStringList expected = {QStringLiteral("&New item"), QStringLiteral("Minimize"),
                                      QStringLiteral("Option"),    QString(),
                                      QStringLiteral("About"),     QLatin1String(HomePageAddress),
                                      QStringLiteral("Help"),      QString(),
                                      QStringLiteral("&Exit")};
        QCOMPARE(items.size(), expected.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->isSeparator(), expected.at(i).isEmpty());
            QCOMPARE(items.at(i)->text(), expected.at(i));
        }
        // The second entry must be the very action whose text the menu handler swaps, not just a
        // look-alike with the same text.
        QCOMPARE(items.at(1), ui(main).tmUpDown);

        // The menu is never really shown, so aboutToShow is emitted by hand. That runs the handler
        // that names the item from the rolled-up state: "Restore" while rolled up, "Minimize"
        // otherwise.
        main->SetRolledUp(true);
        Q_EMIT ui(main).pmTray->aboutToShow();
        QCOMPARE(ui(main).tmUpDown->text(), QStringLiteral("Restore"));
        main->SetRolledUp(false);
        Q_EMIT ui(main).pmTray->aboutToShow();
        QCOMPARE(ui(main).tmUpDown->text(), QStringLiteral("Minimize"));

        // The address item does nothing at all.
        ui(main).tmVisit->trigger();
        // Lets any queued reaction to the trigger run before checking that nothing was opened, no
        // modal window came up and the window was not rolled up.
        QApplication::processEvents();
        QVERIFY(fx.opener.opened.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!main->rolledUp());
    }

    void trayIcon_showsTipUntilRemoved()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start();
        QVERIFY(ui(main).trayIcon);
        QVERIFY(ui(main).trayIcon->isVisible());
        QCOMPARE(ui(main).trayIcon->toolTip(), QStringLiteral("Karvel"));
        QCOMPARE(ui(main).trayIcon->contextMenu(), ui(main).pmTray);
        // After removal the icon object still exists, since ui(main).trayIcon is used here, but it
        // is no longer visible.
        main->RemoveTrayIcon();
        QVERIFY(!ui(main).trayIcon->isVisible());
    }

    // Each dialog item does nothing while its own dialog shows; "Option" still opens the
    // options dialog over the item editor.
    void trayDialogItems_doNothingWhileTheirDialogShows()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start();
        // These pointers are taken before any dialog opens, and whenShowing compares the modal
        // window against them. The accessors must therefore hand back the same objects that the
        // items show later.
        QWidget *detail = ui(main).frmDetail();
        QWidget *option = ui(main).frmOption();
        QWidget *about = ui(main).frmAbout();
        // The tray items are expected to act by clicking these tool buttons. Each spy's count is
        // therefore the number of times an item really acted, not the number of times it was
        // triggered.
        QSignalSpy newClicks(ui(main).spAdd, &QToolButton::clicked);
        QSignalSpy optionClicks(ui(main).spOptions, &QToolButton::clicked);
        QSignalSpy aboutClicks(ui(main).spAbout, &QToolButton::clicked);

        // "&New item" over the editor; then "Option" over it opens the options dialog.
        bool optionShown = false;
        // Inside the editor: "&New item" again must leave the editor in front. Then the options
        // dialog is armed and "Option" is triggered over the editor; that handler cancels the
        // options, and the editor is then cancelled.
        whenShowing(detail, [&] {
            ui(main).tmNew->trigger();
            QCOMPARE(QApplication::activeModalWidget(), detail);
            whenShowing(option, [&] {
                optionShown = true;
                optionButton(ui(main).frmOption(), "bCancel")->click();
            });
            ui(main).tmOption->trigger();
            ui(ui(main).frmDetail()).bCancel->click();
        });
        // The outer trigger returns only after the whole nested sequence, because the editor is
        // modal. Only the outer trigger counts, so newClicks is 1. The editor was cancelled, so
        // the task list is still empty.
        ui(main).tmNew->trigger();
        QCOMPARE(newClicks.count(), 1);
        QVERIFY(optionShown);
        QCOMPARE(optionClicks.count(), 1);
        QCOMPARE(ui(main).todoShow->count(), 0);

        // Second run of the same pattern: triggering "Option" while the options show changes
        // nothing, so optionClicks rises from 1 to 2 only through the outer trigger.
        whenShowing(option, [&] {
            ui(main).tmOption->trigger();
            QCOMPARE(QApplication::activeModalWidget(), option);
            optionButton(ui(main).frmOption(), "bCancel")->click();
        });
        ui(main).tmOption->trigger();
        QCOMPARE(optionClicks.count(), 2);

        // Same again for About: the inner About1 trigger is ignored and Button1 closes the dialog,
        // so aboutClicks ends at 1.
        whenShowing(about, [&] {
            ui(main).About1->trigger();
            QCOMPARE(QApplication::activeModalWidget(), about);
            child<QPushButton>(ui(main).frmAbout(), "Button1")->click();
        });
        ui(main).About1->trigger();
        QCOMPARE(aboutClicks.count(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A start builds none of the three dialogs (building them took a twentieth of it): each is
    // built when first opened and kept for the session, and the options dialog built then
    // still shows the sync, when there is one, on its "Sync" page.
    void dialogs_builtWhenFirstOpened_thenKept_data()
    {
        QTest::addColumn<bool>("withSync");
        QTest::newRow("with the sync") << true;
        QTest::newRow("without") << false;
    }
    void dialogs_builtWhenFirstOpened_thenKept()
    {
        QFETCH(bool, withSync);
        MainWindowFixture fx;
        fx.withSync = withSync;
        TfrmMain *main = fx.start();
        QApplication::processEvents(); // the sync starts
        // findChild searches the main window's descendants, so a dialog built at start as a child
        // of the window would show up here.
        QVERIFY(!main->findChild<TfrmDetail *>());
        QVERIFY(!main->findChild<TfrmAbout *>());
        QVERIFY(!main->findChild<TfrmOption *>());

        QList<TfrmDetail *> editors;
        // Opens the editor twice through mNew, recording the editor that shows each time and
        // cancelling it.
        for (int i = 0; i < 2; ++i) {
            Modal::answerAs<TfrmDetail>([&editors](TfrmDetail *editor) {
                editors.append(editor);
                ui(editor).bCancel->click();
            });
            ui(main).mNew->trigger();
        }
        QCOMPARE(editors.size(), 2);
        // The same pointer both times, and exactly one TfrmDetail child, shows the editor was kept
        // and not rebuilt. Opening the editor must also not have built either of the other two
        // dialogs.
        QCOMPARE(editors[1], editors[0]);
        QCOMPARE(main->findChildren<TfrmDetail *>(), QList<TfrmDetail *>{editors[0]});
        QVERIFY(!main->findChild<TfrmAbout *>());
        QVERIFY(!main->findChild<TfrmOption *>());

        // An enabled server field is taken as the sign that the options dialog shows the sync. The
        // handler overwrites the starting value, so the result must equal withSync.
        bool syncShown = !withSync;
        Modal::answerAs<TfrmOption>([&syncShown](TfrmOption *options) {
            syncShown = child<QLineEdit>(options, "eServer")->isEnabled();
            optionButton(options, "bCancel")->click();
        });
        ui(main).spOptions->click();
        QCOMPARE(syncShown, withSync);
    }

    void trayRestore_bringsHiddenWindowBackAtItsHeight_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("double-click") << false;
        QTest::newRow("menu item") << true;
    }
    void trayRestore_bringsHiddenWindowBackAtItsHeight()
    {
        QFETCH(bool, byMenu);
        MainWindowFixture fx;
        // Height 420, state 0 and KeepBar off. With KeepBar off, rolling up hides the whole
        // window, so restoring must bring it back at the stored height.
        fx.writeFile(QStringLiteral("karvel.ini"),
                     "[Window]\nHeight=420\nState=0\n[Remind]\nKeepBar=F\n");
        TfrmMain *main = fx.start(true);
        QVERIFY(main->isVisible());
        // The menu path emits aboutToShow before triggering, the same as a real menu opening. The
        // other path sends the tray icon a double-click activation.
        const auto toggle = [&] {
            if (byMenu) {
                Q_EMIT ui(main).pmTray->aboutToShow();
                ui(main).tmUpDown->trigger();
            } else {
                Q_EMIT ui(main).trayIcon->activated(QSystemTrayIcon::DoubleClick);
            }
        };
        toggle();
        QVERIFY(main->rolledUp());
        QVERIFY(!main->isVisible());
        toggle();
        QVERIFY(!main->rolledUp());
        QVERIFY(main->isVisible());
        QCOMPARE(main->height(), 420);
    }

    // "&Exit" and the bar's close button: save first, then ask; only Yes quits.
    void quit_savesThenAsks_onlyYesQuits_data()
    {
        // byCloseButton chooses the bar's close button over "&Exit"; yes chooses the answer to the
        // question; hidden runs the quit with the window rolled up out of sight.
        QTest::addColumn<bool>("byCloseButton");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("exit item, No") << false << false << false;
        QTest::newRow("exit item, Yes") << false << true << false;
        QTest::newRow("close button, No") << true << false << false;
        QTest::newRow("exit item, window hidden, No") << false << false << true;
        QTest::newRow("exit item, window hidden, Yes") << false << true << true;
    }
    void quit_savesThenAsks_onlyYesQuits()
    {
        QFETCH(bool, byCloseButton);
        QFETCH(bool, yes);
        QFETCH(bool, hidden);
        MainWindowFixture fx;
        TfrmMain *main = fx.start(true);
        // With KeepBar off, rolling up hides the window, so the question must come up even with no
        // visible main window.
        if (hidden) {
            main->setKeepBar(false);
            main->SetRolledUp(true);
            QVERIFY(!main->isVisible());
        }
        int quits = 0;
        // quitConfirmed is counted here instead of letting the application end. It must fire once
        // on Yes and never on No.
        QObject::connect(main, &TfrmMain::quitConfirmed, [&quits] { ++quits; });
        bool savedBeforeQuestion = false;
        QString question;
        // The check runs while the question is still showing. Both files already existing at that
        // moment proves that the save happens before the question, not after it.
        MainWindowFixture::whenModal([&](QWidget *w) {
            savedBeforeQuestion = QFile::exists(fx.path(QStringLiteral("default.xml"))) &&
                                  QFile::exists(fx.path(QStringLiteral("karvel.ini")));
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            question = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        if (byCloseButton)
            ui(main).SpeedButton2->click();
        else
            ui(main).Exit1->trigger();
        QCOMPARE(question, QLatin1String(Msg::QuitQuestion));
        QVERIFY(savedBeforeQuestion);
        QCOMPARE(quits, yes ? 1 : 0);
        // The window stays visible only when the answer is No and it was not hidden. A Yes hides
        // both it and the tray icon.
        QCOMPARE(main->isVisible(), !yes && !hidden);
        QCOMPARE(ui(main).trayIcon->isVisible(), !yes);
    }

    void optionsCancel_stillReappliesAlwaysOnTop()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start();
        QVERIFY(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The flag and the window disagree; showing the options must put them in step.
        main->SetAlwaysOnTop(false);
        whenShowing(ui(main).frmOption(), [&] {
            // Unticking KeepBar and ticking Load before Cancel shows that Cancel applies neither
            // of them. KeepBar stays on, no autostart value is written and no settings file is
            // saved.
            optionBox(ui(main).frmOption(), "cbKeepBar")->setChecked(false);
            optionBox(ui(main).frmOption(), "cbLoad")->setChecked(true);
            optionButton(ui(main).frmOption(), "bCancel")->click();
        });
        ui(main).spOptions->click();
        QVERIFY(!main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(main->keepBar());
        QString run;
        fx.runValues.read(&run);
        QVERIFY(run.isEmpty());
        QVERIFY(!QFile::exists(fx.path(QStringLiteral("karvel.ini"))));
    }

    void optionsOk_appliesKeepBarAtOnce_savesAndWritesAutostart()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start(true);
        // With KeepBar on, a rolled-up window stays visible. Unticking KeepBar and pressing OK
        // must hide it at once, without another roll.
        main->SetRolledUp(true);
        QVERIFY(main->isVisible());
        whenShowing(ui(main).frmOption(), [&] {
            optionBox(ui(main).frmOption(), "cbKeepBar")->setChecked(false);
            optionBox(ui(main).frmOption(), "cbLoad")->setChecked(true);
            optionBox(ui(main).frmOption(), "cbMin")->setChecked(true);
            optionBox(ui(main).frmOption(), "cbPlaySound")->setChecked(false);
            optionButton(ui(main).frmOption(), "mOk")->click();
        });
        ui(main).spOptions->click();
        QVERIFY(!main->isVisible());
        QVERIFY(!main->keepBar());
        QVERIFY(!main->reminderOptions().PlaySound);
        QString run;
        fx.runValues.read(&run);
        // Ticking Load and Min writes the autostart value as the quoted executable path followed
        // by " MIN". That is the first argument that ApplyArguments accepts below.
        QCOMPARE(run, QLatin1Char('"') + AppPaths::executablePath() + QStringLiteral("\" MIN"));
        const ProfileFile ini(fx.path(QStringLiteral("karvel.ini")));
        QCOMPARE(ini.readString(QStringLiteral("Remind"), QStringLiteral("KeepBar"), QString()),
                 QStringLiteral("F"));
        QCOMPARE(ini.readString(QStringLiteral("Remind"), QStringLiteral("PlaySound"), QString()),
                 QStringLiteral("F"));
        // State is saved as 1 because the window was rolled up when OK was pressed. A settings
        // file with State=1 starts the window rolled up.
        QCOMPARE(ini.readString(QStringLiteral("Window"), QStringLiteral("State"), QString()),
                 QStringLiteral("1"));

        // Next time the boxes come back ticked; unticking "Load" removes the entry.
        bool loadShown = false;
        // Reopening the dialog must show Load and Min ticked again. Unticking Load alone and
        // pressing OK must then clear the value and delete the entry file as well.
        whenShowing(ui(main).frmOption(), [&] {
            loadShown = optionBox(ui(main).frmOption(), "cbLoad")->isChecked() &&
                        optionBox(ui(main).frmOption(), "cbMin")->isChecked();
            optionBox(ui(main).frmOption(), "cbLoad")->setChecked(false);
            optionButton(ui(main).frmOption(), "mOk")->click();
        });
        ui(main).tmOption->trigger();
        QVERIFY(loadShown);
        fx.runValues.read(&run);
        QVERIFY(run.isEmpty());
        QVERIFY(!QFile::exists(fx.runValues.entryPath()));
    }

    void helpAboutAndBanner_openTheirTargets()
    {
        MainWindowFixture fx;
        TfrmMain *main = fx.start();
        // No help folder exists here: the page is handed over all the same, without a word.
        ui(main).spHelp->click();
        ui(main).Help1->trigger();
        QApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        // Both the tool button and the tray item hand over the same page, so the list holds it
        // twice, even though the folder does not exist.
        const QString help = AppPaths::appDir() + QStringLiteral("help/help.htm");
        QCOMPARE(fx.opener.opened, QStringList({help, help}));

        fx.opener.opened.clear();
        QTest::mouseClick(ui(main).BrindleAd, Qt::LeftButton);
        QCOMPARE(fx.opener.opened, QStringList{QLatin1String(HomePageAddress)});
        // Like a link: a press dragged off the banner before the release opens nothing, and
        // neither does the right button.
        QTest::mousePress(ui(main).BrindleAd, Qt::LeftButton, {}, QPoint(10, 10));
        // The press is at x 10 and the release at x 120, which the test takes to be off the
        // banner. Together with the right-button click, the opened list must stay at the one
        // address from the left click.
        QTest::mouseRelease(ui(main).BrindleAd, Qt::LeftButton, {}, QPoint(120, 10));
        QTest::mouseClick(ui(main).BrindleAd, Qt::RightButton);
        QCOMPARE(fx.opener.opened, QStringList{QLatin1String(HomePageAddress)});

        // Where no browser can be started (no xdg-open), Help says so and where the page is;
        // the banner names the address it could not open.
        fx.opener.starts = false;
        {
            // Collects the text of every message box shown while it is in scope. Two are expected,
            // in order: the help one and then the banner one.
            Modal::MessageBoxLog shown;
            ui(main).spHelp->click();
            QTest::mouseClick(ui(main).BrindleAd, Qt::LeftButton);
            QCOMPARE(shown.texts,
                     QStringList({u"No browser could be started to show the help. The help page "
                                  u"is "_qs +
                                      help,
                                  u"No browser could be started to open "_qs +
                                      QLatin1String(HomePageAddress) + u"."_qs}));
        }
        // Lets the opener start again so that it does not affect the About check that follows.
        fx.opener.starts = true;

        bool aboutShown = false;
        whenShowing(ui(main).frmAbout(), [&] {
            aboutShown = true;
            child<QPushButton>(ui(main).frmAbout(), "Button1")->click();
        });
        ui(main).spAbout->click();
        QVERIFY(aboutShown);
        QVERIFY(!ui(main).frmAbout()->isVisible());
    }

    void minArgument_onlyFirstArgumentInAnyCase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("rolled");
        QTest::newRow("MIN") << QStringList{"karvel", "MIN"} << true;
        QTest::newRow("min") << QStringList{"karvel", "min"} << true;
        // U+0131 upper-cases to an ASCII I, so a Unicode-aware case-insensitive match would accept
        // "mın" as MIN. Expecting false means the comparison must fold ASCII letters only.
        QTest::newRow("dotless i is no ASCII letter")
            << QStringList{"karvel", QStringLiteral("m\u0131n")} << false;
        QTest::newRow("Min") << QStringList{"karvel", "Min"} << true;
        // Only the first argument after the program name counts: MIN in the second place, or with
        // a slash or hyphen in front, does nothing.
        QTest::newRow("second argument") << QStringList{"karvel", "x", "MIN"} << false;
        QTest::newRow("slash") << QStringList{"karvel", "/MIN"} << false;
        QTest::newRow("hyphen") << QStringList{"karvel", "-MIN"} << false;
        QTest::newRow("none") << QStringList{"karvel"} << false;
    }
    void minArgument_onlyFirstArgumentInAnyCase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, rolled);
        MainWindowFixture fx;
        fx.writeFile(QStringLiteral("karvel.ini"), "[Window]\nHeight=400\nState=0\n");
        TfrmMain *main = fx.start();
        // Arguments are applied after start. Unrolling afterwards must bring back the height of
        // 400 from the settings file, whether or not the argument rolled the window up.
        main->ApplyArguments(arguments);
        QCOMPARE(main->rolledUp(), rolled);
        main->SetRolledUp(false);
        QCOMPARE(main->height(), 400);
    }

    void startRolledUpInSettings_comesUpRolled()
    {
        MainWindowFixture fx;
        fx.writeFile(QStringLiteral("karvel.ini"), "[Window]\nHeight=400\nState=1\n");
        TfrmMain *main = fx.start();
        // With only the program name, nothing comes from the argument, so the rolled-up state can
        // come only from State=1 in the settings file.
        main->ApplyArguments({QStringLiteral("karvel")});
        QVERIFY(main->rolledUp());
        QVERIFY(main->isVisible()); // KeepBar defaults to on
    }

    void malformedTaskFile_failsWithReasonAndLine_fileUntouched()
    {
        MainWindowFixture fx;
        const QByteArray broken = "<?xml version=\"1.0\"?>\n<Todo>\n<TODOItem><SID>1</SID>\n"
                                  "<Title>unclosed</Titel>\n</TODOItem>\n</Todo>\n";
        fx.writeFile(QStringLiteral("default.xml"), broken);
        QString message;
        // start throws the Failure instead of opening a window. The message must hold the parser's
        // reason on its first line, the line number and the offending text.
        try {
            fx.start();
            QFAIL("a broken task file must not open");
        } catch (const Failure &failure) {
            message = failure.message();
        }
        QVERIFY2(message.contains(QStringLiteral("Line: 4")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("<Title>unclosed")), qPrintable(message));
        QVERIFY(message.section(QLatin1Char('\n'), 0, 0).size() > 0); // the parser's reason
        // The broken file keeps its exact bytes, and no settings file is written, so a failed open
        // saves nothing.
        QCOMPARE(fx.readFile(QStringLiteral("default.xml")), broken);
        QVERIFY(!QFile::exists(fx.path(QStringLiteral("karvel.ini"))));
    }

    // --- export ---

    void export_writesDoneTasksInListOrder()
    {
        MainWindowFixture fx;
        // The template is copied into the fixture's folder under the name the export reads it
        // from.
        fx.writeFile(QStringLiteral("Templet.htm"), shippedTemplate());
        TfrmMain *main = fx.start();
        const double created = DateTimeToNumber(QDateTime(QDate(2026, 2, 1), QTime(9, 30, 15)));
        const double done = DateTimeToNumber(QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
        // The first title holds &, < and > so the page shows whether titles are copied as they
        // are. The check below finds the raw text in the page.
        TaskRecord first = MainWindowFixture::task(7, "Zebra & <b>bold</b>", false, 0, done);
        first.CreateTime = created;
        first.Content = "\"line one\",\"line two\"";
        TaskRecord second = MainWindowFixture::task(3, "Apples", true, created + 1, done + 0.5);
        TaskRecord third = MainWindowFixture::task(5, "Middle", false, 0, done + 1);
        // Added with SIDs 7, 3, 5. The page order Zebra, Apples, Middle shows that list order
        // decides the output, not SID order.
        for (const TaskRecord &r : {first, second, third})
            main->AddTask(r);
        const QString out = fx.path(QStringLiteral("done.htm"));
        // Setting exportFileName makes the export take this file as the chosen name. Clearing it
        // below makes the export behave as if the choice was cancelled.
        fx.exportFileName = out;

        ui(main).spExport->click();
        const QByteArray page = fx.readFile(QStringLiteral("done.htm"));
        // The page uses CRLF line ends. Every LoopBegin marker and every {{ placeholder must be
        // gone from the output.
        QVERIFY(page.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(!page.contains("<!--LoopBegin-->"));
        QVERIFY(!page.contains("{{"));
        const qsizetype a = page.indexOf("Zebra & <b>bold</b>");
        const qsizetype b = page.indexOf("Apples");
        const qsizetype c = page.indexOf("Middle");
        QVERIFY(a > 0 && a < b && b < c);
        // One LoopEnd per done task, three in all, shows the loop body was repeated once for each
        // task.
        QCOMPARE(page.count("<!--LoopEnd-->"), 3);
        // The content "line one","line two" comes out as each quoted line followed by <Br>, with
        // the quotes and the comma dropped.
        QVERIFY(page.contains("line one<Br>line two<Br>"));
        QVERIFY(page.contains("\r\n" + DateTimeText(created).toUtf8() + "\r\n"));
        QVERIFY(page.contains("\r\n" + DateTimeText(created + 1).toUtf8() + "\r\n"));
        QVERIFY(page.contains("\r\n" + DateTimeText(done).toUtf8() + "\r\n"));
        // Each time stands on its own CRLF-bounded line. The two tasks given 0 in their fourth
        // argument each show "NA" in its place, hence two of them; the task given created + 1
        // there shows that time instead.
        QCOMPARE(page.count("\r\nNA\r\n"), 2);
        QCOMPARE(lastLine(page), QByteArray("</html>"));
        // The next export offers the same file again.
        fx.exportFileName.clear();
        ui(main).spExport->click();
        QCOMPARE(fx.offeredExportNames, (QStringList{QString(), out}));
    }

    void export_templateProblems_data()
    {
        QTest::addColumn<bool>("haveTemplate");
        QTest::addColumn<QByteArray>("templet");
        QTest::addColumn<QString>("message");
        // No template file: a box with Msg::TemplateMissing is expected. A lowercase "loopbegin"
        // marker does not count as the loop marker, and no box is expected for it.
        QTest::newRow("missing") << false << QByteArray()
                                 << QString::fromLatin1(Msg::TemplateMissing);
        QTest::newRow("no loop marker")
            << true << QByteArray("<html>\n<!--loopbegin-->{{title}}\n</html>\n") << QString();
    }
    void export_templateProblems()
    {
        QFETCH(bool, haveTemplate);
        QFETCH(QByteArray, templet);
        QFETCH(QString, message);
        MainWindowFixture fx;
        if (haveTemplate)
            fx.writeFile(QStringLiteral("Templet.htm"), templet);
        TfrmMain *main = fx.start();
        main->AddTask(MainWindowFixture::task(1, "Done one", false, 0, 46001));
        const QString out = fx.path(QStringLiteral("out.htm"));
        fx.writeFile(QStringLiteral("out.htm"), "old content");
        fx.exportFileName = out;
        QString shown;
        // The message box is answered only in the row that expects one. In the other row, a box
        // would still be left as the active modal window, which the check below catches.
        if (!message.isEmpty())
            MainWindowFixture::answerMessageBox(QMessageBox::Ok, &shown);
        ui(main).spExport->click();
        QApplication::processEvents();
        QCOMPARE(shown, message);
        QVERIFY(!QApplication::activeModalWidget());
        // In both rows the old file is left in place but empty: the "old content" is gone and
        // nothing new is written.
        QVERIFY(QFile::exists(out));
        QCOMPARE(QFileInfo(out).size(), 0);
    }

    void export_cancelledWritesNothing()
    {
        MainWindowFixture fx;
        fx.writeFile(QStringLiteral("Templet.htm"), shippedTemplate());
        TfrmMain *main = fx.start();
        fx.exportFileName.clear();
        ui(main).spExport->click();
        // Only the template remains in the folder, so a cancelled export creates no file at all.
        QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Templet.htm")});
    }

    // A file that cannot be written is told in the one writer's words; nothing is written and
    // the window goes on, so the next export to a good place works. Root passes a folder's
    // permissions, so there a file-size limit makes the write fail.
    void export_unwritable_saysWhyAndKeepsRunning_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("missing folder") << QStringLiteral("missing") << false;
        QTest::newRow("read-only folder") << QStringLiteral("locked") << true;
    }
    void export_unwritable_saysWhyAndKeepsRunning()
    {
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        MainWindowFixture fx;
        fx.writeFile(QStringLiteral("Templet.htm"), shippedTemplate());
        TfrmMain *main = fx.start();
        const QString dir = fx.path(folder);
        if (readOnly) {
            // The folder is made readable and searchable by its owner but not writable, so
            // creating out.htm inside it fails for a normal user.
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QString out = dir + QStringLiteral("/out.htm");
        fx.exportFileName = out;
        std::optional<FileSizeLimit> limit;
        // Only as root, where folder permissions do not stop the write, a FileSizeLimit is set up.
        // It is reset right after the click, before the checks and the second export.
        if (readOnly && ::geteuid() == 0)
            limit.emplace(16);
        Modal::MessageBoxLog shown;
        ui(main).spExport->click();
        limit.reset();
        QCOMPARE(shown.texts.size(), 1);
        // Exactly one box, starting with "Unable to write to" and the full path, then a colon and
        // the reason the writer gives.
        QVERIFY2(shown.texts.constFirst().startsWith(u"Unable to write to "_qs + out + u": "_qs),
                 qPrintable(shown.texts.constFirst()));
        QVERIFY(!QFile::exists(out));
        // The read-only folder must be left empty, with not even a hidden file left by the failed
        // write.
        if (readOnly)
            QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        QVERIFY(main->isVisible());

        const QString good = fx.path(QStringLiteral("good.htm"));
        fx.exportFileName = good;
        ui(main).spExport->click();
        QVERIFY(QFile::exists(good));
        // Write permission is given back so that the fixture's temporary folder can be removed
        // afterwards.
        if (readOnly)
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
    }

    // The real save dialog adds ".htm" and offers the chosen name again next time.
    void exportDialog_addsSuffixAndRemembersName()
    {
        MainWindowFixture fx;
        fx.writeFile(QStringLiteral("Templet.htm"), shippedTemplate());
        fx.realExportDialog = true;
        TfrmMain *main = fx.start();
        const QString typed = fx.path(QStringLiteral("report"));
        MainWindowFixture::whenModal([typed](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            // "fileNameEdit" is the object name of the name field in Qt's own, non-native file
            // dialog. The name is typed without a suffix, so the ".htm" has to come from the
            // export.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            static_cast<QDialog *>(dialog)->accept(); // public in QDialog
        });
        ui(main).spExport->click();
        // The typed name had no suffix, so the file existing as report.htm proves the suffix was
        // added.
        const QString chosen = fx.path(QStringLiteral("report.htm"));
        QVERIFY(QFile::exists(chosen));

        QStringList offered;
        MainWindowFixture::whenModal([&offered](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            // The dialog opened for the second export must already select the file chosen the
            // first time.
            offered = dialog->selectedFiles();
            dialog->reject();
        });
        // The file is removed first, so its absence after the cancelled export proves nothing was
        // written.
        QFile::remove(chosen);
        ui(main).spExport->click(); // cancelled: nothing written
        QCOMPARE(offered, QStringList{chosen});
        QVERIFY(!QFile::exists(chosen));
    }

private:
    // Drops one trailing CRLF, then returns what follows the last CRLF that is left. For example,
    // "...</body>\r\n</html>\r\n" becomes "</html>".
    static QByteArray lastLine(const QByteArray &page)
    {
        QByteArray trimmed = page;
        if (trimmed.endsWith("\r\n"))
            trimmed.chop(2);
        return trimmed.mid(trimmed.lastIndexOf("\r\n") + 2);
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets, dialogs and tray icon need.
QTEST_MAIN(MainwinShellExportTest)
#include "mainwin_shell_export_test.moc"
