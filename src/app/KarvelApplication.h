#pragma once

#include <QApplication>

#include <functional>

// The application object. It is the program's one fatal-error handler: a failure that
// escapes any event handler, or the start-up, is shown to the user, the tray icon is taken
// away and the process ends at once with exit code 0. Nothing is saved then.
class KarvelApplication : public QApplication {
    Q_OBJECT
public:
    KarvelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs work, sending any failure to fatal().
    void guard(const std::function<void()> &work);

    // Shows the message, runs beforeExit (its own failures ignored) and ends the process.
    [[noreturn]] void fatal(const QString &message);

    // Removes the tray icon and lets the last save finish before the process ends.
    std::function<void()> beforeExit;
    // Ends the process with the code at once and never returns. A test's stand-in must not
    // return either: it throws a type of its own, not derived from std::exception.
    std::function<void(int)> exitProcess;

    // Turns SIGTERM, SIGHUP and SIGINT into terminationRequested() on the event loop.
    void watchTerminationSignals();

Q_SIGNALS:
    void terminationRequested();

private:
    bool m_failing = false;
};
