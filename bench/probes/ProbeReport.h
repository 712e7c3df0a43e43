#pragma once

// What a start-up probe reports once its window is filled, on one line of standard output,
// before it ends at once: "cpu_ms=<CPU time so far> rss_kib=<resident now> hwm_kib=<peak>".

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Probe {

inline long long statusKib(const QByteArray &status, const char *key)
{
    const qsizetype at = status.indexOf(key);
    if (at < 0)
        return 0;
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + qsizetype(qstrlen(key)), end - at - qsizetype(qstrlen(key)))
        .trimmed()
        .split(' ')
        .first()
        .toLongLong();
}

[[noreturn]] inline void reportAndEnd()
{
    timespec cpu = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    QFile file(QStringLiteral("/proc/self/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    std::printf("cpu_ms=%.3f rss_kib=%lld hwm_kib=%lld\n",
                double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, statusKib(status, "VmRSS:"),
                statusKib(status, "VmHWM:"));
    std::fflush(stdout);
    std::_Exit(0);
}

// Ends the program once `painted` has been painted: the paint is done when the event loop
// comes back to the next queued call.
class WhenPainted : public QObject {
public:
    explicit WhenPainted(bool (*painted)(const QWidget *)) : m_painted(painted) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            m_painted(static_cast<const QWidget *>(watched))) {
            m_seen = true;
            QTimer::singleShot(0, [] { reportAndEnd(); });
        }
        return false;
    }

private:
    bool (*m_painted)(const QWidget *);
    bool m_seen = false;
};

} // namespace Probe
