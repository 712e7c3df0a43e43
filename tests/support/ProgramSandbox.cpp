/*
 * Copies the built program into a temporary folder and starts it with an environment that selects
 * the offscreen platform and points the runtime, configuration and data paths at private folders.
 * Every started process stays owned by the sandbox, which kills any still running when it is
 * destroyed. catchesTermination reads the kernel's mask of caught signals for a pid.
 */
#include "support/ProgramSandbox.h"

#include <QDir>
#include <QFile>

#include <csignal>

bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A pid with no status file, such as a process that has ended, counts as not catching.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        // The mask is hexadecimal after the seven characters of "SigCgt:", with bit n-1 for signal
        // n: SIGHUP 1, SIGINT 2 and SIGTERM 15 give 0x1, 0x2 and 0x4000, so all of 0x4003 must be
        // set.
        const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
        const auto bit = [](int signal) { return 1ULL << (signal - 1); };
        const qulonglong wanted = bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT);
        return ok && (caught & wanted) == wanted;
    }
    return false;
}

ProgramSandbox::ProgramSandbox(const QString &program)
{
    QFile::copy(program, exe());
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
}

ProgramSandbox::~ProgramSandbox()
{
    for (auto &p : processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QString ProgramSandbox::exe() const
{
    return dir.filePath(QStringLiteral("karvel"));
}

QString ProgramSandbox::path(const QString &name) const
{
    return dir.filePath(name);
}

void ProgramSandbox::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray ProgramSandbox::readFile(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QProcess *ProgramSandbox::start(const QStringList &arguments)
{
    // The process is kept even when it fails to start, so the destructor still accounts for it.
    auto *p = processes.emplace_back(std::make_unique<QProcess>()).get();
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QDir::tempPath());
    p->setProcessChannelMode(channelMode);
    // The modifier runs in the child between fork and exec.
    if (childSetup)
        p->setChildProcessModifier(childSetup);
    p->start(exe(), arguments);
    return p->waitForStarted(10000) ? p : nullptr;
}
