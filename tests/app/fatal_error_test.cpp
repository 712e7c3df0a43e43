// The fatal-error handler: a failure escaping an event handler is shown in a box captioned
// "Karvel", the tray icon goes, and the process ends with exit code 0.
#include "app/KarvelApplication.h"
#include "messages/Failure.h"
#include "support/Modal.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Thrown by the test's exitProcess so the handler never returns into its caller. It derives
// from nothing, so no handler for std::exception can swallow it.
struct ProcessEnded {
    int code;
};

class Thrower : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw Failure(QStringLiteral("Disk full\nwhile saving"));
        return QObject::event(e);
    }
};

} // namespace

class FatalErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One failure per process: the handler is one-shot, as the real process ends with it.
    void failureInEventHandler_showsMessageRemovesTrayAndExitsZero()
    {
        auto *app = qobject_cast<KarvelApplication *>(qApp);
        QVERIFY(app);
        QStringList steps;
        app->beforeExit = [&steps] {
            steps << QStringLiteral("tray removed");
            throw Failure(QStringLiteral("ignored"));
        };
        app->exitProcess = [&steps](int code) {
            steps << QStringLiteral("exit %1").arg(code);
            throw ProcessEnded{code};
        };
        QString text, title;
        Modal::answerAs<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            title = box->windowTitle();
            steps << QStringLiteral("shown");
            box->button(QMessageBox::Ok)->click();
        });

        Thrower receiver;
        QEvent event(QEvent::User);
        try {
            app->notify(&receiver, &event);
            QFAIL("the handler returned");
        } catch (const ProcessEnded &ended) {
            QCOMPARE(ended.code, 0);
        }
        QCOMPARE(text, QStringLiteral("Disk full\nwhile saving"));
        QCOMPARE(title, QStringLiteral("Karvel"));
        QCOMPARE(steps, QStringList({QStringLiteral("shown"), QStringLiteral("tray removed"),
                                     QStringLiteral("exit 0")}));
    }
};

int main(int argc, char **argv)
{
    KarvelApplication app(argc, argv);
    FatalErrorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fatal_error_test.moc"
