#include "app/KarvelApplication.h"

#include "app/Translations.h"

#include "messages/Errors.h"
#include "messages/Failure.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalFds[2] = {-1, -1};

void onSignal(int signal)
{
    // Only async-signal-safe work here: hand the number to the event loop.
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(signalFds[0], &byte, 1);
}

QString describe(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&e))
        return failure->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

KarvelApplication::KarvelApplication(int &argc, char **argv)
    : QApplication(argc, argv), exitProcess([](int code) { std::_Exit(code); })
{
    setApplicationName(AppName());
    Translations::install();
    // Closing a window or a message box never ends the program by itself.
    setQuitOnLastWindowClosed(false);
}

bool KarvelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        fatal(describe(e));
    }
}

void KarvelApplication::guard(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        fatal(describe(e));
    }
}

void KarvelApplication::fatal(const QString &message)
{
    // A second failure while the message is up ends the process without a second box.
    if (!m_failing) {
        m_failing = true;
        ShowInfo(message);
    }
    if (beforeExit) {
        try {
            beforeExit();
        } catch (...) {
            // The process ends anyway; a tray icon that will not go is no reason to stay.
        }
    }
    exitProcess(0);
    std::_Exit(0);
}

void KarvelApplication::watchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalFds[1], &byte, 1) == 1)
            Q_EMIT terminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}
