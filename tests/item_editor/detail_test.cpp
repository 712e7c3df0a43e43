/*
 * Tests the task detail dialog TfrmDetail. Each test starts from a fresh dialog and a clock fixed
 * at m_now, sets EditedTask and OpenMode, then calls FormShow or show directly, or runs the dialog
 * modally through runModal, whose action drives the widgets through ui(d). Afterwards it checks
 * the exec result and what was written back into EditedTask. The modes used are 0 create, 1
 * modify, 3 view done and 5 remind, while mode 2 raises a Failure. The results seen are 1 Ok, 2
 * Cancel or close box, 3 done, 4 keep, 5 delete and 6 remind again.
 */
#include "item_editor/Detail.h"
#include "support/DetailUi.h"
#include "support/Modal.h"

#include "messages/Errors.h"
#include "messages/Failure.h"
#include "platform/Clock.h"
#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QTimeEdit>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

// One millisecond as a day number, the resolution of the date and time boxes.
constexpr double OneMs = 1.0 / 86400000;

// Runs the dialog modally; `action` runs once it is up. A check failing inside `action`
// closes the dialog, so the test ends instead of waiting forever.
int runModal(TfrmDetail &dialog, std::function<void()> action)
{
    // The callback is handed a widget and acts only when it is this dialog, returning false for
    // any other widget, such as a message box the action opens itself.
    Modal::answer([&dialog, action](QWidget *w) {
        if (w != &dialog)
            return false;
        action();
        // A passing action must end the dialog itself, with a button, done or close. Only a failed
        // check gets the forced -1, a result no test expects, so the later comparison of the
        // result fails as well.
        if (dialog.isVisible() && QTest::currentTestFailed())
            dialog.done(-1);
        return true;
    });
    // exec blocks until the dialog ends; its return value is the result code the tests compare.
    return dialog.exec();
}

// Every field holds a value a fresh record would not have, so a write-back to the wrong field
// shows up in a whole-record comparison.
TaskRecord sampleTask()
{
    TaskRecord task;
    task.SID = 7;
    task.PID = 3;
    task.Priority = 2;
    // Times are day numbers whose fraction is the time of day: 45000.5 is noon of that day, and
    // AlarmTime 45362.75 is 18:00.
    task.CreateTime = 45000.5;
    task.Title = "Call the plumber";
    task.Content = EncodeCommaText({"first line", "second"});
    task.Alarm = true;
    task.AlarmTime = 45362.75;
    task.DoneTime = 0;
    task.DeleteTime = 0;
    return task;
}

} // namespace

class DetailTest : public QObject {
    Q_OBJECT

private:
    // The one "now" the dialog sees through Clock. Tests move it to model time passing, and init
    // resets it because they do.
    QDateTime m_now{QDate(2024, 3, 10), QTime(14, 30, 15)};
    // Held by pointer so that cleanup can destroy the dialog and init build a new one for every
    // test and data row.
    std::unique_ptr<TfrmDetail> m_dialog;

    // m_now as a day number, comparable with the time fields of TaskRecord.
    double now() const { return DateTimeToNumber(m_now); }

private Q_SLOTS:
    void init()
    {
        m_now = QDateTime(QDate(2024, 3, 10), QTime(14, 30, 15));
        // The lambda reads m_now when it is called, so a test that changes m_now mid-dialog
        // changes what the dialog sees. cleanup clears this source after the dialog that reads it
        // is gone.
        Clock::setSource([this] { return m_now; });
        m_dialog = std::make_unique<TfrmDetail>();
        // Every task created in create mode gets SID 42, which okInCreate checks.
        m_dialog->setNextSidSource([] { return 42; });
    }

    void cleanup()
    {
        // Windows a failed test left open are closed before the dialog is destroyed, and the clock
        // source is cleared last.
        Modal::closeAll();
        m_dialog.reset();
        Clock::setSource({});
    }

    // Before any FormShow the dialog keeps its designed size.
    // formShow_centresByPreviousSizeAndKeepsTop relies on this 397 height as the "previous size".
    void newDialog_startsWithEveryPanelWrapAndFirstInterval()
    {
        TfrmDetail &d = *m_dialog;
        // 321 wide as designed, wider only where the font needs a wider caption column.
        QCOMPARE(d.height(), 397);
        QVERIFY(d.width() >= 321);
        // Equal minimum and maximum sizes make the dialog fixed-size; FormShow later changes the
        // height per mode.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(ui(d).cbWordwrap->isChecked());
        // Thirteen snooze intervals, from "1 Minute" at index 0 to "30 Days" at index 12.
        QCOMPARE(ui(d).cbTimes->count(), 13);
        QCOMPARE(ui(d).cbTimes->currentIndex(), 0);
        QCOMPARE(ui(d).cbTimes->currentText(), QStringLiteral("1 Minute"));
        QCOMPARE(ui(d).cbTimes->itemText(12), QStringLiteral("30 Days"));
        // The item data counts minutes: 30 days × 24 × 60 = 43200.
        QCOMPARE(ui(d).cbTimes->itemData(12).toInt(), 43200);
        QCOMPARE(ui(d).AlarmDate->maximumDate(), QDate(2100, 1, 1));
        QVERIFY(ui(d).AlarmDate->calendarPopup());
        QCOMPARE(ui(d).AlarmTime->displayFormat(), QStringLiteral("h:mm:ss AP"));
        QVERIFY(ui(d).CreateTime->isReadOnly());
        // The read-only create time is painted with the button colour rather than the input
        // colour.
        QCOMPARE(ui(d).CreateTime->palette().color(QPalette::Base),
                 d.palette().color(QPalette::Button));
    }

    // Each row lists the visible panels top to bottom. The height is 9 plus the heights of those
    // panels, so create's 260 is 9 + pMain + pButton.
    void formShow_laysOutEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("editable");
        using P = QStringList;
        // View done (mode 3) keeps the "Modify" caption but is read-only, like remind.
        QTest::newRow("create") << 0 << P{"pMain", "pButton"} << 260 << "Create" << true;
        QTest::newRow("modify") << 1 << P{"pCreate", "pMain", "pButton"} << 285 << "Modify" << true;
        QTest::newRow("view done")
            << 3 << P{"pCreate", "pDone", "pMain", "pButton"} << 309 << "Modify" << false;
        QTest::newRow("remind") << 5 << P{"pCreate", "pMain", "pAlarm"} << 315 << "Remind" << false;
    }

    // Runs once per row of formShow_laysOutEachMode_data, with init and cleanup around each row.
    void formShow_laysOutEachMode()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, panels);
        QFETCH(int, height);
        QFETCH(QString, caption);
        QFETCH(bool, editable);
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        d.OpenMode = quint8(mode);
        d.show(); // runs FormShow

        QCOMPARE(d.height(), height);
        QVERIFY(d.width() >= 321);
        QCOMPARE(d.windowTitle(), caption);
        const QStringList all{"pCreate", "pDone", "pDelete", "pMain", "pAlarm", "pButton"};
        // The first panel starts 9 below the top. Each shown panel must start where the previous
        // one ended, and the final sum must equal the dialog height, so there is no gap at the
        // bottom either.
        int top = 9;
        for (const QString &name : all) {
            QWidget *panel = d.findChild<QWidget *>(name);
            const bool expected = panels.contains(name);
            QCOMPARE(panel->isVisible(), expected);
            if (!expected)
                continue;
            QCOMPARE(panel->y(), top); // stacked in the fixed order, no gaps
            top += panel->height();
        }
        QCOMPARE(top, height);
        // Hidden button and alarm panels are also disabled, which is what keeps their keys away in
        // keys_reachOnlyShownButtons.
        QCOMPARE(ui(d).pButton->isEnabled(), panels.contains("pButton"));
        QCOMPARE(ui(d).pAlarm->isEnabled(), panels.contains("pAlarm"));
        QCOMPARE(ui(d).Title->isReadOnly(), !editable);
        QCOMPARE(ui(d).Desc->isReadOnly(), !editable);
        QCOMPARE(ui(d).AlarmTime->isEnabled(), editable);
        QCOMPARE(ui(d).Desc->palette().color(QPalette::Base),
                 d.palette().color(editable ? QPalette::Base : QPalette::Button));
        QVERIFY(ui(d).cbWordwrap->isEnabled());
        // In create mode the title starts empty whatever EditedTask holds, so only the other modes
        // show the sample title.
        if (mode != 0)
            QCOMPARE(ui(d).Title->text(), QStringLiteral("Call the plumber"));
        d.done(2);
    }

    // FormShow centres by the height the dialog had before it relays out. The first call uses the
    // designed 397 and then sets 260, and the second call centres by 260. On a 1080-high screen
    // the top moves from (1080−397)/2 = 341 to (1080−260)/2 = 410.
    void formShow_centresByPreviousSizeAndKeepsTop()
    {
        TfrmDetail &d = *m_dialog;
        const QRect screen = QApplication::primaryScreen()->geometry();
        const int width = d.width();
        d.OpenMode = 0;
        d.FormShow();
        // The width is measured before FormShow and is expected to stay the same in create mode.
        QCOMPARE(d.pos(), QPoint((screen.width() - width) / 2, (screen.height() - 397) / 2));
        QCOMPARE(d.height(), 260);
        d.FormShow();
        QCOMPARE(d.pos(), QPoint((screen.width() - width) / 2, (screen.height() - 260) / 2));
    }

    // Mode 5 is laid out first, so any change mode 2 made before failing would show in the title,
    // height or alarm panel.
    void formShow_unknownModeFailsBeforeTouchingTheDialog()
    {
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        d.OpenMode = 5;
        d.FormShow();
        d.OpenMode = 2;
        // FormShow is expected to throw; reaching the next line means it returned normally.
        try {
            d.FormShow();
            QFAIL("no failure raised");
        } catch (const Failure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("Inner Error:Unknow Open Type"));
        }
        // Still the remind layout: the failing mode changed nothing.
        QCOMPARE(d.windowTitle(), QStringLiteral("Remind"));
        QCOMPARE(d.height(), 315);
        QVERIFY(ui(d).pAlarm->isVisibleTo(&d));
    }

    // The checks run in order and the first failure is the one reported. An empty title wins over
    // a past reminder, and a title of blanks counts as a title. An armed reminder must be strictly
    // later than now, while an unarmed one is not checked at all. An empty message means the input
    // passes.
    void validateInput_reportsFirstFailingCheck_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<int>("secondsFromNow");
        QTest::addColumn<QString>("message");
        const QString blank = QString::fromLatin1(Msg::TitleBlank);
        const QString past = QString::fromLatin1(Msg::ReminderInPast);
        // Both checks fail here; only the title message is expected.
        QTest::newRow("empty title before past reminder") << "" << true << -60 << blank;
        QTest::newRow("empty title, unarmed") << "" << false << 600 << blank;
        QTest::newRow("blanks are a title") << "   " << false << 600 << QString();
        QTest::newRow("armed, past") << "x" << true << -1 << past;
        // Exactly now is already in the past; one second later passes.
        QTest::newRow("armed, this very second") << "x" << true << 0 << past;
        QTest::newRow("armed, next second") << "x" << true << 1 << QString();
        // A whole day in the past passes because the reminder is not ticked.
        QTest::newRow("unarmed, past") << "x" << false << -86400 << QString();
    }

    // Runs once per row of validateInput_reportsFirstFailingCheck_data, starting from a
    // create-mode layout.
    void validateInput_reportsFirstFailingCheck()
    {
        QFETCH(QString, title);
        QFETCH(bool, armed);
        QFETCH(int, secondsFromNow);
        QFETCH(QString, message);
        TfrmDetail &d = *m_dialog;
        d.OpenMode = 0;
        d.FormShow();
        ui(d).Title->setText(title);
        const QDateTime at = m_now.addSecs(secondsFromNow);
        ui(d).AlarmDate->setDate(at.date());
        ui(d).AlarmTime->setTime(at.time());
        ui(d).Alarm->setChecked(armed); // after the boxes, whose change ticks it

        QString shown;
        // The next message box is answered Ok and its text is kept in shown, which stays empty
        // when no box appears.
        Modal::answerMessageBox(QMessageBox::Ok, &shown);
        QCOMPARE(d.ValidateInput(), message.isEmpty());
        QCOMPARE(shown, message);
    }

    // The record carries stale identity, priority and done or delete times, which create mode must
    // all replace.
    void okInCreate_fillsNewTaskWithOfferedReminder()
    {
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        d.EditedTask.DoneTime = 45001;
        d.EditedTask.DeleteTime = 45002;
        d.OpenMode = 0;
        const int result = runModal(d, [&] {
            QCOMPARE(ui(d).Title->text(), QString());
            QCOMPARE(ui(d).Desc->toPlainText(), QString());
            QVERIFY(!ui(d).Alarm->isChecked());
            QTest::keyClicks(ui(d).Title, QStringLiteral("Buy milk"));
            // CreateTime must be the clock at Ok, while the offered reminder stays based on the
            // time the dialog opened.
            m_now = m_now.addSecs(30); // the task is created later than the dialog opened
            QTest::keyClick(ui(d).Title, Qt::Key_Return);
        });
        // Return in the title box ends the dialog as Ok does.
        QCOMPARE(result, 1);
        const TaskRecord &t = d.EditedTask;
        QCOMPARE(t.SID, 42);
        QCOMPARE(t.PID, 0);
        QCOMPARE(t.Priority, 0);
        QCOMPARE(t.DoneTime, 0.0);
        QCOMPARE(t.DeleteTime, 0.0);
        QCOMPARE(t.CreateTime, now());
        QCOMPARE(t.Title, QByteArray("Buy milk"));
        QCOMPARE(t.Content, QByteArray());
        QVERIFY(!t.Alarm);
        // The offered reminder is the opening time, 30 seconds before now, plus
        // DefaultReminderOffset. It is stored even though Alarm stays unticked, and compared
        // within one millisecond because the boxes hold milliseconds.
        const double offered = DateTimeToNumber(m_now.addSecs(-30)) + DefaultReminderOffset;
        QVERIFY2(qAbs(t.AlarmTime - offered) <= OneMs,
                 qPrintable(QString::number(t.AlarmTime - offered)));
    }

    // Ok with an empty title shows TitleBlank and keeps the dialog open; Cancel then ends with 2,
    // leaving the whole record as it was.
    void okWithEmptyTitle_keepsDialogOpen()
    {
        TfrmDetail &d = *m_dialog;
        d.OpenMode = 0;
        const TaskRecord before = d.EditedTask;
        QString shown;
        const int result = runModal(d, [&] {
            Modal::answerMessageBox(QMessageBox::Ok, &shown);
            ui(d).bOk->click();
            // Still open after Ok: the failed check did not end the dialog.
            QVERIFY(d.isVisible());
            ui(d).bCancel->click();
        });
        QCOMPARE(result, 2);
        QCOMPARE(shown, QString::fromLatin1(Msg::TitleBlank));
        // Nothing of the refused input reached the record.
        QCOMPARE(d.EditedTask, before);
    }

    void userChangingDateOrTime_ticksReminder_data()
    {
        QTest::addColumn<bool>("timeBox");
        QTest::newRow("time") << true;
        QTest::newRow("date") << false;
    }

    // A key press on the focused box changes its value as a user would, and that ticks the
    // reminder. The values the dialog put in the boxes itself while showing did not.
    void userChangingDateOrTime_ticksReminder()
    {
        QFETCH(bool, timeBox);
        TfrmDetail &d = *m_dialog;
        d.OpenMode = 0;
        d.show();
        QVERIFY(!ui(d).Alarm->isChecked()); // the dialog setting the boxes is no change
        QAbstractSpinBox *box = timeBox ? static_cast<QAbstractSpinBox *>(ui(d).AlarmTime)
                                        : static_cast<QAbstractSpinBox *>(ui(d).AlarmDate);
        box->setFocus();
        // Key_Up steps the section under the cursor of the focused date or time box.
        QTest::keyClick(box, Qt::Key_Up);
        QVERIFY(ui(d).Alarm->isChecked());
        d.done(2);
    }

    void modify_offersOwnReminderOnlyWhenArmed_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::newRow("armed") << true;
        QTest::newRow("unarmed") << false;
    }

    // An armed task keeps its own reminder. An unarmed one is offered now plus
    // DefaultReminderOffset, so AlarmTime changes even though Alarm stays false.
    void modify_offersOwnReminderOnlyWhenArmed()
    {
        QFETCH(bool, armed);
        TfrmDetail &d = *m_dialog;
        TaskRecord task = sampleTask();
        task.Alarm = armed;
        task.AlarmTime = 45400.25; // 2024-04-18 06:00
        d.EditedTask = task;
        d.OpenMode = 1;
        const int result = runModal(d, [&] {
            QCOMPARE(ui(d).Alarm->isChecked(), armed);
            QCOMPARE(ui(d).CreateTime->text(), DateTimeText(task.CreateTime));
            ui(d).Title->setText(QStringLiteral("Call the plumber today"));
            ui(d).bOk->click();
        });
        QCOMPARE(result, 1);
        // For the unarmed row the offer uses now() at Ok time; the clock does not move in this
        // test.
        const double expected = armed ? 45400.25 : now() + DefaultReminderOffset;
        QVERIFY(qAbs(d.EditedTask.AlarmTime - expected) <= OneMs);
        QCOMPARE(d.EditedTask.Alarm, armed);
        QCOMPARE(d.EditedTask.Title, QByteArray("Call the plumber today"));
        // Identity, times and the untouched comment are the caller's.
        TaskRecord rest = d.EditedTask;
        rest.Title = task.Title;
        rest.Alarm = task.Alarm;
        rest.AlarmTime = task.AlarmTime;
        QCOMPARE(rest, task);
    }

    // Each row is the box text, the lines read from it and the comma text stored. A lone line
    // break is one empty line stored as "". A break after text adds no line, but "a\n\n" ends with
    // an empty line stored as nothing after the comma. A space makes a line quoted, as in "b c".
    void commentLines_followTheBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty box") << "" << QList<QByteArray>{} << QByteArray();
        // An empty line is written quoted, which keeps it apart from no lines at all.
        QTest::newRow("lone line break") << "\n" << QList<QByteArray>{""} << QByteArray("\"\"");
        QTest::newRow("two lines")
            << "a\nb c" << QList<QByteArray>{"a", "b c"} << QByteArray("a,\"b c\"");
        QTest::newRow("trailing break") << "a\nb\n"
                                        << QList<QByteArray>{"a", "b"} << QByteArray("a,b");
        QTest::newRow("empty last line") << "a\n\n"
                                         << QList<QByteArray>{"a", ""} << QByteArray("a,");
    }

    // Runs once per row of commentLines_followTheBox_data, on a dialog that has never been shown.
    void commentLines_followTheBox()
    {
        QFETCH(QString, text);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, content);
        TfrmDetail &d = *m_dialog;
        ui(d).Desc->setPlainText(text);
        QCOMPARE(d.commentLines(), lines);
        d.StoreToRecord();
        QCOMPARE(d.EditedTask.Content, content);

        // Loading the stored comment shows the same lines again.
        d.LoadFromRecord();
        QCOMPARE(d.commentLines(), lines);
    }

    // The text is 12 × "wrapping words " + "end", 183 characters in all, which wraps into at least
    // three pieces at the box's width.
    void wordWrap_countsEachDisplayedPiece()
    {
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("wrapping words ");
        text += QStringLiteral("end");
        TfrmDetail &d = *m_dialog;
        ui(d).Desc->setPlainText(text);

        // Read before the dialog was ever shown, the box must wrap at its real width.
        const QList<QByteArray> hidden = d.commentLines();
        QVERIFY2(hidden.size() >= 3, qPrintable(QString::number(hidden.size())));
        // The pieces keep their spaces, so joining them gives the text back byte for byte.
        QCOMPARE(hidden.join(), text.toUtf8());
        const QFontMetrics metrics(ui(d).Desc->font());
        // Each piece fits the viewport once trimmed, since a trailing space may run past the edge.
        for (const QByteArray &piece : hidden)
            QVERIFY(metrics.horizontalAdvance(QString::fromUtf8(piece).trimmed()) <=
                    ui(d).Desc->viewport()->width());

        d.OpenMode = 0;
        d.show();
        ui(d).Desc->setPlainText(text);
        QCOMPARE(d.commentLines(), hidden);
        // The vertical bar is always on, in both wrap modes.
        QCOMPARE(ui(d).Desc->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(ui(d).Desc->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        ui(d).cbWordwrap->click();
        QVERIFY(!ui(d).cbWordwrap->isChecked());
        QCOMPARE(ui(d).Desc->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(ui(d).Desc->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(ui(d).Desc->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(ui(d).Desc->toPlainText(), text);
        // Without wrapping, the whole 183-character text is one line.
        QCOMPARE(d.commentLines(), QList<QByteArray>{text.toUtf8()});

        // The choice holds for the next showing.
        d.done(2);
        // FormShow does not reset the word-wrap box, so the unticked choice survives done and a
        // new showing.
        d.show();
        QVERIFY(!ui(d).cbWordwrap->isChecked());
        QCOMPARE(ui(d).Desc->lineWrapMode(), QPlainTextEdit::NoWrap);
        d.done(2);
    }

    // The title box takes 255 characters. At two bytes each, 255 × é is 510 bytes, and storing
    // cuts it to 254 bytes, 127 whole é, because 255 bytes would end inside a character.
    void longTexts_areCutWithoutSplittingCharacters()
    {
        TfrmDetail &d = *m_dialog;
        const QString e = QString(QChar(0xE9)); // two bytes in UTF-8
        ui(d).Title->setText(e.repeated(300));
        QCOMPARE(ui(d).Title->text().size(), 255);
        d.StoreToRecord();
        QCOMPARE(d.EditedTask.Title.size(), 254);
        QCOMPARE(QString::fromUtf8(d.EditedTask.Title), e.repeated(127));

        // The comment box takes no more than 255 characters from the user.
        ui(d).Desc->setFocus();
        // 250 characters are in the box, so only "abcde" of the ten typed fit the 255-character
        // limit.
        ui(d).Desc->insertPlainText(QStringLiteral("x").repeated(250));
        ui(d).Desc->insertPlainText(QStringLiteral("abcdefghij"));
        QCOMPARE(ui(d).Desc->toPlainText(),
                 QStringLiteral("x").repeated(250) + QStringLiteral("abcde"));

        // A comma text beyond 255 bytes is cut, never inside a character.
        ui(d).cbWordwrap->setChecked(false);
        // With wrapping off, "a b" stays one line instead of being wrapped into pieces.
        d.ApplyWordWrap();
        ui(d).Desc->setPlainText(QStringLiteral("a b\n") + e.repeated(200));
        d.StoreToRecord();
        // 204 characters fit the box but make 406 bytes. The quoted first line and its comma take
        // 6 bytes, which leaves room for 124 whole é (248 bytes), 254 in all; a 125th would need
        // 256.
        QCOMPARE(d.EditedTask.Content.size(), 254);
        QVERIFY(QString::fromUtf8(d.EditedTask.Content).endsWith(e));
    }

    // Needs a dialog loaded in modify mode, so the comment is put into the box by the dialog
    // rather than typed.
    void commentLimit_neverTakesAwayTextThatWasThere()
    {
        // A loaded comment may already be longer than the box's limit (every line gets its
        // line break back); typing then loses only what was typed.
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        // Decodes to 126 lines "a" and one "xyz". With every line given its break back that is 126
        // × 2 + 4 = 256 characters, one over the limit.
        d.EditedTask.Content = QByteArray("a,").repeated(126) + "xyz";
        d.OpenMode = 1;
        d.FormShow();
        const QString loaded = ui(d).Desc->toPlainText();
        QVERIFY(loaded.size() > 255);
        ui(d).Desc->setFocus();
        ui(d).Desc->moveCursor(QTextCursor::Start);
        // The typed Q is refused, and none of the loaded text is removed to make room for it.
        QTest::keyClicks(ui(d).Desc, QStringLiteral("Q"));
        QCOMPARE(ui(d).Desc->toPlainText(), loaded);
    }

    // Day numbers are worked out from the date and time of day, not through local time, so a time
    // skipped by daylight saving still gives its number.
    void reminderTime_isDayArithmeticEvenInADaylightSavingGap()
    {
        // 02:30 on the day clocks go forward does not exist as local time; the chosen
        // reminder is still that date and that time of day.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read the changed TZ; the scope guard restores it, or unsets it
        // if it was unset, even when a check fails.
        tzset();
        const auto restore = qScopeGuard([&] {
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
            tzset();
        });
        TfrmDetail &d = *m_dialog;
        ui(d).AlarmDate->setDate(QDate(2025, 3, 30));
        ui(d).AlarmTime->setTime(QTime(2, 30));
        // 30 March 2025 is day 45746 and 02:30 is 2.5/24 of a day.
        QCOMPARE(d.ChosenReminderTime(), 45746.0 + 2.5 / 24);
        ui(d).AlarmDate->setDate(QDate(1899, 12, 29));
        ui(d).AlarmTime->setTime(QTime(6, 0));
        // Before day 0, the time of day adds to the magnitude. 29 December 1899 is day −1, and
        // 06:00 (0.25) gives −1.25, not −0.75.
        QCOMPARE(d.ChosenReminderTime(), -1.25);
    }

    // Remind again moves only AlarmTime and ends with 6. The chosen interval is still selected at
    // the next showing, where Keep ends with 4 and changes nothing.
    void remindAgain_snoozesAndRemembersInterval()
    {
        TfrmDetail &d = *m_dialog;
        const TaskRecord task = sampleTask();
        d.EditedTask = task;
        d.OpenMode = 5;
        int result = runModal(d, [&] {
            // Index 4 is "1 Hour", one of the thirteen intervals.
            ui(d).cbTimes->setCurrentIndex(4);
            QCOMPARE(ui(d).cbTimes->currentText(), QStringLiteral("1 Hour"));
            ui(d).bRemind->click();
        });
        QCOMPARE(result, 6);
        // 60 minutes as a day number is 60/24/60, added to the clock at the click.
        QCOMPARE(d.EditedTask.AlarmTime, 60.0 / 24 / 60 + now());
        TaskRecord rest = d.EditedTask;
        rest.AlarmTime = task.AlarmTime;
        QCOMPARE(rest, task); // nothing else written back

        // The task is reset so that the second run starts from the original record again.
        d.EditedTask = task;
        result = runModal(d, [&] {
            QCOMPARE(ui(d).cbTimes->currentText(), QStringLiteral("1 Hour"));
            ui(d).bKeep->click();
        });
        QCOMPARE(result, 4);
        QCOMPARE(d.EditedTask, task);
    }

    // Each row is a mode, a button that must end the dialog with its own code, and that code. None
    // of these buttons writes anything back.
    void answerButtons_endWithTheirResult_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        // Done, Keep and Delete are only on the remind layout.
        QTest::newRow("done") << 5 << "bDone" << 3;
        QTest::newRow("keep") << 5 << "bKeep" << 4;
        QTest::newRow("delete") << 5 << "bDelete" << 5;
        QTest::newRow("view done ok") << 3 << "bOk" << 1;
        QTest::newRow("view done cancel") << 3 << "bCancel" << 2;
        QTest::newRow("modify cancel") << 1 << "bCancel" << 2;
    }

    // The task gets a done time, so that view-done mode has one to show.
    void answerButtons_endWithTheirResult()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, result);
        TfrmDetail &d = *m_dialog;
        TaskRecord task = sampleTask();
        task.DoneTime = 45100.5;
        d.EditedTask = task;
        d.OpenMode = quint8(mode);
        const int got = runModal(d, [&] {
            if (mode == 3)
                QCOMPARE(ui(d).DoneTime->text(), DateTimeText(45100.5));
            // The title is changed here, yet Ok in view-done mode and every other button listed
            // must leave the record untouched.
            ui(d).Title->setText(QStringLiteral("edited")); // as the program could, not the user
            d.findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(got, result);
        QCOMPARE(d.EditedTask, task);
    }

    // A result of 0 means the key left the dialog open, and the test then ends it with the close
    // box, which gives 2.
    void keys_reachOnlyShownButtons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // 0: the dialog stays open
        QTest::newRow("create, Esc") << 0 << int(Qt::Key_Escape) << 2;
        QTest::newRow("modify, Enter") << 1 << int(Qt::Key_Return) << 1;
        QTest::newRow("remind, Esc") << 5 << int(Qt::Key_Escape) << 0;
        QTest::newRow("remind, Enter") << 5 << int(Qt::Key_Return) << 0;
    }

    void keys_reachOnlyShownButtons()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        QFETCH(int, result);
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        // Setting the reminder a day after the clock means Ok in modify mode passes the
        // past-reminder check for the armed sample task.
        d.EditedTask.AlarmTime = now() + 1;
        d.OpenMode = quint8(mode);
        bool stayed = false;
        const int got = runModal(d, [&] {
            // The key goes to a control: in remind mode a button, which must not take
            // Enter either.
            QWidget *target = mode == 5 ? static_cast<QWidget *>(ui(d).bDone) : ui(d).Title;
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key));
            stayed = d.isVisible();
            if (stayed)
                d.close(); // the close box
        });
        // In remind mode neither Esc nor Enter reaches a button, because the button panel is
        // hidden and disabled there.
        QCOMPARE(stayed, result == 0);
        // The close box ends the dialog like Cancel, with 2.
        QCOMPARE(got, result == 0 ? 2 : result);
    }

    // Every caption shows whole, and none runs under another control, in every mode. CTest
    // runs this once more at twice the scale.
    void captions_showWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("create") << 0;
        QTest::newRow("modify") << 1;
        QTest::newRow("view done") << 3;
        QTest::newRow("remind") << 5;
    }

    // Every visible label and button must be at least as large as its text needs, and its
    // rectangle must not overlap any other visible input. Buttons count as inputs too, so two
    // overlapping buttons are reported as well.
    void captions_showWhole()
    {
        QFETCH(int, mode);
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        d.OpenMode = quint8(mode);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Buttons count as inputs here as well as captions, so a label overlapping a button is
        // caught.
        const auto isInput = [](const QWidget *w) {
            return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
                   qobject_cast<const QAbstractSpinBox *>(w) ||
                   qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractButton *>(w);
        };
        const QList<QWidget *> all = d.findChildren<QWidget *>();
        int captions = 0;
        QStringList problems;
        for (QWidget *caption : all) {
            const auto *label = qobject_cast<QLabel *>(caption);
            const auto *button = qobject_cast<QAbstractButton *>(caption);
            if (!caption->isVisible() || (!label && !button))
                continue;
            ++captions;
            const QString text = label ? label->text() : button->text();
            QSize needed = caption->sizeHint();
            // A push button's size hint has a minimum width, so the needed size is worked out from
            // the text width plus the style's margin and frame on both sides.
            if (qobject_cast<const QPushButton *>(caption)) {
                // A push button's hint has a least width of its own: ask for the text.
                const QStyle *style = caption->style();
                const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
                const int margin = 2 * style->pixelMetric(QStyle::PM_ButtonMargin);
                QString shown = text;
                // An ampersand only marks the shortcut letter and takes no space on screen.
                shown.remove(QLatin1Char('&'));
                const QFontMetrics metrics = caption->fontMetrics();
                needed = QSize(metrics.horizontalAdvance(shown) + margin + frame,
                               metrics.height() + frame);
            }
            if (needed.width() > caption->width() || needed.height() > caption->height())
                problems.append(QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                                    .arg(text)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(caption->width())
                                    .arg(caption->height()));
            // Both rectangles are mapped into dialog coordinates, since a caption and an input may
            // sit in different panels.
            const QRect place(caption->mapTo(&d, QPoint(0, 0)), caption->size());
            for (QWidget *other : all) {
                // A control is never compared with itself, and hidden controls cannot cover
                // anything.
                if (other == caption || !other->isVisible() || !isInput(other))
                    continue;
                if (place.intersects(QRect(other->mapTo(&d, QPoint(0, 0)), other->size())))
                    problems.append(
                        QStringLiteral("\"%1\" runs under %2").arg(text, other->objectName()));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // Guards against the loop finding no captions and so passing vacuously.
        QVERIFY(captions >= 5);
        d.done(2);
    }

    // Each showing puts the focus where a user starts in that mode, whatever the last showing
    // left behind.
    void focus_setAfreshAtEveryShowing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("focused");
        QTest::newRow("create") << 0 << "Title";
        QTest::newRow("modify") << 1 << "Title";
        QTest::newRow("view done") << 3 << "bOk";
        QTest::newRow("remind") << 5 << "bDone";
    }

    // Each data row is checked after all four previous modes, so 16 pairs in all, each previous
    // showing ending with the focus in the comment or the interval list.
    void focus_setAfreshAtEveryShowing()
    {
        QFETCH(int, mode);
        QFETCH(QString, focused);
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        // The previous showing ends with the focus somewhere else in every mode.
        for (const int before : {0, 1, 3, 5}) {
            // The previous showing ends with done right after moving the focus, leaving it away
            // from the start widget.
            d.OpenMode = quint8(before);
            runModal(d, [&] {
                d.findChild<QWidget *>(before == 5 ? "cbTimes" : "Desc")->setFocus();
                d.done(2);
            });
            d.OpenMode = quint8(mode);
            QString got;
            // The focus is read from inside the modal run, while the dialog is up.
            runModal(d, [&] {
                got = d.focusWidget() ? d.focusWidget()->objectName() : QString();
                d.done(2);
            });
            // The focus must be where this mode starts, whatever the previous mode left.
            QCOMPARE(got, focused);
        }
    }

    // New, Tab, Esc, New, type a title, Alt+O: the title lands in Title and is stored.
    void typedTitle_afterFocusLeftInComment_isStored()
    {
        // Tab moves from the title to the comment, and Esc ends that showing. The next showing
        // must start in the title again, or the typed words would land in the comment.
        TfrmDetail &d = *m_dialog;
        d.OpenMode = 0;
        runModal(d, [&] {
            QVERIFY(d.focusWidget());
            // The first showing is expected to start with the focus in the title.
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            QCOMPARE(d.focusWidget(), ui(d).Desc);
            QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
        });
        // Stops before a second modal run if the first part already failed.
        if (QTest::currentTestFailed())
            return;
        // Typed text goes to whatever has the focus, so this only passes if the focus is back on
        // Title.
        const int result = runModal(d, [&] {
            QVERIFY(d.focusWidget());
            QTest::keyClicks(d.focusWidget(), QStringLiteral("Buy milk"));
            // Alt+O ends the dialog with 1, as Ok does, and stores the typed title.
            QTest::keyClick(d.focusWidget(), Qt::Key_O, Qt::AltModifier);
        });
        QCOMPARE(result, 1);
        QCOMPARE(d.EditedTask.Title, QByteArray("Buy milk"));
        QCOMPARE(d.EditedTask.Content, QByteArray());
    }

    // What a screen reader hears: every control named by its caption, read from the
    // accessibility interface; the reminder dialog is an alert with the ringing text. (Qt on
    // Linux names a drop-down list by its current row, so cbTimes is left out.)
    void accessibleNames_comeFromCaptions()
    {
        // Pairs of object name and the exact text a screen reader should get, colon included where
        // the caption has one.
        TfrmDetail &d = *m_dialog;
        const QList<std::pair<const char *, const char *>> names = {
            {"CreateTime", "Create time:"},
            {"DoneTime", "Done time:"},
            {"DeletedTime", "Deleted time:"},
            {"Title", "Title:"},
            {"Desc", "Comment:"},
            {"cbWordwrap", "Word wrap"},
            {"Alarm", "Remind me at:"},
            {"AlarmDate", "Reminder date"},
            {"AlarmTime", "Reminder time"},
            {"bDone", "Have done it!"},
            {"bKeep", "Keep it!"},
            {"bDelete", "Delete it!"},
            {"bRemind", "Remind me again in"},
            {"bOk", "Ok"},
            {"bCancel", "Cancel"},
        };
        // Each name is read from the accessibility interface rather than from the widget's own
        // text.
        for (const auto &[object, name] : names) {
            QAccessibleInterface *iface =
                QAccessible::queryAccessibleInterface(d.findChild<QWidget *>(object));
            QVERIFY2(iface, object);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromLatin1(name));
        }

        // "Repeat:" labels its drop-down, which is how Qt on Linux names one.
        QAccessibleInterface *repeat = QAccessible::queryAccessibleInterface(ui(d).cbRepeat);
        // The label relations of cbRepeat must name exactly one label.
        QStringList labels;
        for (const auto &[label, relation] : repeat->relations(QAccessible::Label))
            labels.append(label->text(QAccessible::Name));
        QCOMPARE(labels, QStringList{QStringLiteral("Repeat:")});

        // Role and description follow OpenMode at once, before any FormShow. The accessible name
        // "Remind" appears only after FormShow sets the window title.
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&d);
        d.OpenMode = 0;
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        // A plain dialog has no description; only the alert carries the SomethingToDo text.
        QCOMPARE(dialog->text(QAccessible::Description), QString());
        d.EditedTask = sampleTask();
        d.OpenMode = 5;
        QCOMPARE(dialog->role(), QAccessible::AlertMessage);
        QCOMPARE(dialog->text(QAccessible::Description), QString::fromLatin1(Msg::SomethingToDo));
        // FormShow sets the title, which is what the accessible name is read from.
        d.FormShow();
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Remind"));
    }

    // "Repeat:" below the reminder: "Never" for a new task, open only while the reminder is
    // ticked, and a choice the editor offers written as its rule.
    void repeat_newTaskChoosesAKindOnlyWithAReminder()
    {
        // The leftover FREQ=DAILY must not show in create mode: the list starts at "Never" with
        // six offered entries. It stays disabled until the reminder is ticked, and the weekday
        // entry at index 2 is stored as its rule.
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        d.EditedTask.Repeat = "FREQ=DAILY"; // left over from an earlier task
        d.OpenMode = 0;
        const int result = runModal(d, [&] {
            QComboBox *repeat = ui(d).cbRepeat;
            // Six offered entries, with no custom entry for a new task.
            QCOMPARE(repeat->count(), 6);
            QCOMPARE(repeat->currentText(), QStringLiteral("Never"));
            QCOMPARE(repeat->itemText(2), QStringLiteral("Every weekday (Mon\u2013Fri)"));
            // Disabled until the reminder is ticked.
            QVERIFY(!repeat->isEnabled());
            ui(d).Alarm->click();
            QVERIFY(repeat->isEnabled());
            repeat->setCurrentIndex(2);
            ui(d).Title->setText(QStringLiteral("water the plants"));
            ui(d).bOk->click();
        });
        QCOMPARE(result, 1);
        QVERIFY(d.EditedTask.Alarm);
        // The weekday entry is stored as its full rule, not as its text.
        QCOMPARE(d.EditedTask.Repeat, QByteArray("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"));

        // Not ticked, nothing repeats, whatever the drop-down was left at.
        runModal(d, [&] {
            // Ticking, choosing index 1 and unticking again leaves the reminder off. The dialog
            // still holds the record from the first run in create mode.
            ui(d).Alarm->click();
            ui(d).cbRepeat->setCurrentIndex(1);
            ui(d).Alarm->click();
            ui(d).Title->setText(QStringLiteral("t"));
            ui(d).bOk->click();
        });
        // With the reminder off no rule is stored, whatever entry the list shows.
        QCOMPARE(d.EditedTask.Repeat, QByteArray());
    }

    // A rule the list does not offer is shown as "Repeats (custom)" and kept, even when the date
    // moves, until another entry is chosen. The last-day monthly rule shows as "Every month" and
    // is kept while the reminder stays on 29 February 2024. Moving 15 days to 15 March stores
    // plain FREQ=MONTHLY. Choosing index 4 again keeps the rule, Never (index 0) empties it, and
    // so does unticking the reminder.
    void repeat_modifyKeepsOrReplacesTheRule_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choose"); // -1: leave it
        QTest::addColumn<int>("moveDays");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QByteArray>("stored");
        // The month's last day: the list shows it as "Every month".
        const QByteArray lastDay = "FREQ=MONTHLY;BYMONTHDAY=-1";
        const QByteArray custom = "FREQ=WEEKLY;INTERVAL=2";
        QTest::newRow("custom, untouched")
            << custom << "Repeats (custom)" << -1 << 0 << false << custom;
        QTest::newRow("custom, time moved")
            << custom << "Repeats (custom)" << -1 << 3 << false << custom;
        QTest::newRow("custom replaced")
            << custom << "Repeats (custom)" << 3 << 0 << false << QByteArray("FREQ=WEEKLY");
        // The reminder sits on 29 February 2024, the month's last day, for the 31st.
        QTest::newRow("31st kept on a short month's end")
            << lastDay << "Every month" << -1 << 0 << false << lastDay;
        // Once the date is off the month's end, the last-day part no longer holds and plain
        // FREQ=MONTHLY is stored.
        QTest::newRow("month's day moved")
            << lastDay << "Every month" << -1 << 15 << false << QByteArray("FREQ=MONTHLY");
        QTest::newRow("chosen again") << lastDay << "Every month" << 4 << 0 << false << lastDay;
        QTest::newRow("to never") << lastDay << "Every month" << 0 << 0 << false << QByteArray();
        QTest::newRow("reminder switched off")
            << lastDay << "Every month" << -1 << 0 << true << QByteArray();
    }

    // Runs once per row of repeat_modifyKeepsOrReplacesTheRule_data.
    void repeat_modifyKeepsOrReplacesTheRule()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, shown);
        QFETCH(int, choose);
        QFETCH(int, moveDays);
        QFETCH(bool, untick);
        QFETCH(QByteArray, stored);
        // The clock is set to 15 January, before the 29 February reminder, so Ok on the armed task
        // passes the past-reminder check.
        m_now = QDateTime(QDate(2024, 1, 15), QTime(12, 0));
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        // 29 February 2024 at 08:00, the last day of that February.
        d.EditedTask.AlarmTime = DateTimeToNumber(QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
        d.EditedTask.Repeat = rule;
        d.OpenMode = 1;
        const int result = runModal(d, [&] {
            QCOMPARE(ui(d).cbRepeat->currentText(), shown);
            QVERIFY(ui(d).cbRepeat->isEnabled());
            if (choose >= 0)
                ui(d).cbRepeat->setCurrentIndex(choose);
            if (moveDays != 0)
                ui(d).AlarmDate->setDate(ui(d).AlarmDate->date().addDays(moveDays));
            if (untick)
                ui(d).Alarm->click();
            ui(d).bOk->click();
        });
        QCOMPARE(result, 1);
        QCOMPARE(d.EditedTask.Repeat, stored);

        // The custom entry belongs to the task that has such a rule.
        d.EditedTask = sampleTask();
        d.OpenMode = 1;
        // sampleTask sets no rule, so the list is back to its six entries with "Never" shown.
        runModal(d, [&] {
            QCOMPARE(ui(d).cbRepeat->count(), 6);
            QCOMPARE(ui(d).cbRepeat->currentText(), QStringLiteral("Never"));
            ui(d).bCancel->click();
        });
    }

    // In remind mode the rule is shown but cannot be changed, and Keep leaves it as it was.
    void repeat_shownReadOnlyWhileReminding()
    {
        TfrmDetail &d = *m_dialog;
        d.EditedTask = sampleTask();
        // A rule the list offers, so it shows under its own entry "Every year".
        d.EditedTask.Repeat = "FREQ=YEARLY";
        d.OpenMode = 5;
        runModal(d, [&] {
            QCOMPARE(ui(d).cbRepeat->currentText(), QStringLiteral("Every year"));
            QVERIFY(!ui(d).cbRepeat->isEnabled());
            ui(d).bKeep->click();
        });
        QCOMPARE(d.EditedTask.Repeat, QByteArray("FREQ=YEARLY"));
    }

    // Return in the comment box starts a new line instead of ending the dialog as Ok would. The
    // two typed lines are stored as two comma-text lines.
    void enterInComment_startsNewLine()
    {
        TfrmDetail &d = *m_dialog;
        d.OpenMode = 0;
        const int result = runModal(d, [&] {
            ui(d).Title->setText(QStringLiteral("t"));
            ui(d).Desc->setFocus();
            QTest::keyClicks(ui(d).Desc, QStringLiteral("a"));
            // The dialog must still be open after Return, with the line break inserted between a
            // and b.
            QTest::keyClick(ui(d).Desc, Qt::Key_Return);
            QTest::keyClicks(ui(d).Desc, QStringLiteral("b"));
            QVERIFY(d.isVisible());
            ui(d).bOk->click();
        });
        QCOMPARE(result, 1);
        // Decoding the stored comma text gives back the two typed lines.
        QCOMPARE(DecodeCommaText(d.EditedTask.Content), (QList<QByteArray>{"a", "b"}));
    }
};

QTEST_MAIN(DetailTest)
#include "detail_test.moc"
