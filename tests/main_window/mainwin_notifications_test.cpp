// The desktop notification of a ringing reminder whose dialog the user cannot see, against a
// fake notification service on a private session bus: when it is posted, what it says, and
// that its two actions do what the reminder dialog's answers do.
#include "MainWindowFixture.h"

#include "platform/DBusNotifier.h"
#include "store/CommaText.h"
#include "store/TaskFile.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"

#include <QElapsedTimer>
#include <QPushButton>

namespace {

constexpr double OneMs = 1.0 / 86400000.0;
constexpr double FiveMinutes = 5.0 / 24 / 60;

// The window with a notifier talking to a fake service, and one task due a second ago.
struct Setup {
    explicit Setup(const QStringList &capabilities = {QStringLiteral("actions"),
                                                      QStringLiteral("body")})
        : service(bus.connect(QStringLiteral("service")), capabilities),
          notifier(bus.connect(QStringLiteral("karvel")))
    {
        f.notifier = &notifier;
        main = f.start();
        TaskRecord task =
            MainWindowFixture::task(1, "Call Anna", true, DateTimeToNumber(f.now) - 1000 * OneMs);
        task.Content = EncodeCommaText({"About the trip", "and the tickets"});
        main->AddTask(task);
    }
    void setPopup(bool on)
    {
        changeReminderOptions(main, [on](ReminderOptions &o) { o.PopupWindow = on; });
    }
    // Runs `action` once the notification for the task is shown, from the event loop (so
    // also while a dialog is open); gives up after five seconds. A dialog still open five
    // seconds later is closed with no answer, so a fault fails the test instead of hanging it.
    void whenShown(std::function<void()> action)
    {
        auto *poll = new QTimer(main);
        auto *started = new QElapsedTimer;
        started->start();
        QObject::connect(poll, &QTimer::timeout, main, [=, this] {
            const bool shown = notifier.isShown(QStringLiteral("1"));
            if (!shown && started->elapsed() < 5000)
                return;
            poll->deleteLater();
            delete started;
            if (shown)
                action();
        });
        poll->start(10);
        QTimer::singleShot(10000, main, [this] {
            if (ui(main).frmDetail()->isVisible())
                ui(main).frmDetail()->done(TfrmDetail::ResultCancel);
        });
    }
    uint notificationId() const { return service.posted.last().id; }

    PrivateBus bus;
    MainWindowFixture f;
    FakeNotificationService service;
    DBusNotifier notifier;
    TfrmMain *main = nullptr;
};

} // namespace

class MainwinNotificationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!PrivateBus::available())
            QSKIP("dbus-daemon is not installed (deps.sh installs dbus-daemon)");
    }
    void cleanup() { MainWindowFixture::closeModals(); }

    // Posted only when the dialog is off, or the window is rolled up with its bar hidden
    // (the dialog then opens as well); the dialog's answer takes the notification away.
    void postedOnlyWhenDialogUnseen_answerWithdrawsIt_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("rolledUp");
        QTest::addColumn<bool>("keepBar");
        QTest::addColumn<bool>("notified");
        QTest::newRow("dialog shown") << true << false << true << false;
        QTest::newRow("rolled up, bar kept") << true << true << true << false;
        QTest::newRow("rolled up, bar hidden") << true << true << false << true;
        QTest::newRow("dialog off") << false << false << true << true;
    }
    void postedOnlyWhenDialogUnseen_answerWithdrawsIt()
    {
        QFETCH(bool, popup);
        QFETCH(bool, rolledUp);
        QFETCH(bool, keepBar);
        QFETCH(bool, notified);
        Setup s;
        QVERIFY(s.service.registered());
        s.setPopup(popup);
        s.main->setKeepBar(keepBar);
        s.main->SetRolledUp(rolledUp);

        bool postedWhileDialogOpen = false;
        if (popup) {
            Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
                // Let a notification (if any) arrive before answering "Keep it!".
                QTest::qWait(200);
                postedWhileDialogOpen = !s.service.posted.isEmpty();
                ui(d).bKeep->click();
            });
        }
        fire(ui(s.main).tmAlarm);
        QVERIFY(s.main->IsRinging(1) != popup);
        if (!notified) {
            QTest::qWait(200);
            QVERIFY(s.service.posted.isEmpty());
            return;
        }
        QTRY_COMPARE(s.service.posted.size(), 1);
        QCOMPARE(postedWhileDialogOpen, popup);
        const FakeNotificationService::Posted p = s.service.posted.first();
        QCOMPARE(p.summary, QStringLiteral("Call Anna"));
        QCOMPARE(p.body, QStringLiteral("About the trip"));
        QCOMPARE(p.actions, QStringList({QStringLiteral("done"), QStringLiteral("Have done it!"),
                                         QStringLiteral("remind-5"),
                                         QStringLiteral("Remind me again in 5 Minutes")}));
        if (!popup) {
            // Answered in the window after all: Modify opens the dialog for the ringing task.
            QTRY_VERIFY(s.notifier.isShown(QStringLiteral("1")));
            Modal::answerAs<TfrmDetail>([](TfrmDetail *d) { ui(d).bKeep->click(); });
            ui(s.main).todoShow->selectRow(ui(s.main).todoShow->firstRow(1));
            ui(s.main).spModify->click();
        }
        QVERIFY(!s.main->IsRinging(1));
        QTRY_COMPARE(s.service.closed, QList<uint>{p.id});
        QVERIFY(!storedTask(s.f, 1).Alarm);
    }

    // The two actions act as "Have done it!" and "Remind me again in" 5 Minutes do, also
    // while the reminder dialog for the task is open (it then closes with that answer).
    void actions_actAsTheDialogsAnswers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("done") << "done" << false;
        QTest::newRow("remind again in 5 minutes") << "remind-5" << false;
        QTest::newRow("done, dialog open") << "done" << true;
        QTest::newRow("remind again, dialog open") << "remind-5" << true;
    }
    void actions_actAsTheDialogsAnswers()
    {
        QFETCH(QString, key);
        QFETCH(bool, dialogOpen);
        Setup s;
        s.setPopup(dialogOpen);
        s.main->setKeepBar(false);
        s.main->SetRolledUp(true);
        QList<int> results;
        QObject::connect(ui(s.main).frmDetail(), &QDialog::finished, s.main,
                         [&results](int result) { results.append(result); });
        s.whenShown([&] { s.service.invoke(s.notificationId(), key); });

        fire(ui(s.main).tmAlarm); // returns once the dialog has closed, when one opened
        if (!dialogOpen)
            QTRY_VERIFY(!s.main->IsRinging(1));
        QCOMPARE(results,
                 dialogOpen ? QList<int>{key == QLatin1String("done") ? 3 : 6} : QList<int>());
        QVERIFY(!s.main->IsRinging(1));
        QVERIFY(!ui(s.main).tmTodoItemFlash->isActive());
        QCOMPARE(s.main->barText(), QStringLiteral("Karvel"));
        // As after the dialog; without one, as after any other MarkDone of the last watched task.
        QCOMPARE(ui(s.main).tmAlarm->isActive(), dialogOpen || key == QLatin1String("remind-5"));

        const double now = DateTimeToNumber(s.f.now);
        const TaskRecord stored = storedTask(s.f, 1);
        if (key == QLatin1String("done")) {
            QVERIFY(ui(s.main).doneShow->firstRow(1) >= 0);
            QVERIFY(ui(s.main).todoShow->firstRow(1) < 0);
            QVERIFY(!s.main->watchedIds().contains(1));
            QVERIFY(qAbs(stored.DoneTime - now) < OneMs);
            return;
        }
        QVERIFY(ui(s.main).todoShow->firstRow(1) >= 0);
        QVERIFY(s.main->watchedIds().contains(1));
        QVERIFY(stored.Alarm);
        QVERIFY(qAbs(stored.AlarmTime - (now + FiveMinutes)) < OneMs);
        // It rings again after five minutes, and not before.
        s.main->SetRolledUp(false);
        s.setPopup(false);
        s.f.advance(5 * 60 * 1000 - 1000);
        fire(ui(s.main).tmAlarm);
        QVERIFY(!s.main->IsRinging(1));
        s.f.advance(2000);
        fire(ui(s.main).tmAlarm);
        QVERIFY(s.main->IsRinging(1));
        QTRY_COMPARE(s.service.posted.size(), 2);
    }

    // On a repeating task "done" leaves a done copy and arms the task for its next time.
    void doneAction_onARepeatingTask_armsTheNextOccurrence()
    {
        Setup s;
        s.setPopup(false);
        TaskRecord task = *ui(s.main).todoShow->recordAt(0);
        task.Repeat = "FREQ=DAILY";
        s.main->UpdateTask(task);
        s.whenShown([&] { s.service.invoke(s.notificationId(), QStringLiteral("done")); });
        fire(ui(s.main).tmAlarm);
        QTRY_VERIFY(!s.main->IsRinging(1));

        QVERIFY(ui(s.main).todoShow->firstRow(1) >= 0);
        QCOMPARE(ui(s.main).doneShow->count(), 1);
        QVERIFY(s.main->watchedIds().contains(1));
        const TaskRecord stored = storedTask(s.f, 1);
        QVERIFY(stored.Alarm);
        QCOMPARE(stored.Repeat, QByteArray("FREQ=DAILY"));
        QVERIFY(qAbs(stored.AlarmTime - (task.AlarmTime + 1)) < OneMs);
        const TaskRecord copy = *ui(s.main).doneShow->recordAt(0);
        QCOMPARE(copy.Title, QByteArray("Call Anna"));
        QVERIFY(copy.Repeat.isEmpty() && !copy.Alarm);
    }

    // While the editor is open for something else it may hold this very task: the action
    // changes nothing, and the task rings on in the window the user works in.
    void actionWhileEditorBusy_changesNothing()
    {
        Setup s;
        s.setPopup(false);
        fire(ui(s.main).tmAlarm);
        QTRY_VERIFY(s.notifier.isShown(QStringLiteral("1")));
        const QByteArray before = s.f.readFile(QStringLiteral("default.xml"));

        bool stillRinging = false;
        Modal::answerAs<TfrmDetail>([&](TfrmDetail *d) {
            s.service.invoke(s.notificationId(), QStringLiteral("done"));
            QTest::qWait(200);
            stillRinging = s.main->IsRinging(1);
            d->reject();
        });
        ui(s.main).spAdd->click();
        QVERIFY(stillRinging);
        QVERIFY(s.main->IsRinging(1));
        QCOMPARE(s.f.readFile(QStringLiteral("default.xml")), before);
    }
};

QTEST_MAIN(MainwinNotificationsTest)
#include "mainwin_notifications_test.moc"
