#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// Whether the process has its handlers for SIGTERM, SIGHUP and SIGINT in place, which the
// program does once its windows and tray icon are up: the moment a test may signal it.
bool catchesTermination(qint64 pid);

// A folder holding a copy of the program (`exe`, the built executable), with private runtime,
// configuration and data folders, headless by default. Processes still running at the end are
// killed.
class ProgramSandbox {
public:
    explicit ProgramSandbox(const QString &exe);
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox &) = delete;
    ProgramSandbox &operator=(const ProgramSandbox &) = delete;

    QString exe() const;
    QString path(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    // Starts the copy with `env`; null when it did not start.
    QProcess *start(const QStringList &arguments = {});

    QTemporaryDir dir, runtime, config, data;
    QProcessEnvironment env;
    // Standard error goes to the test's output unless a test reads it.
    QProcess::ProcessChannelMode channelMode = QProcess::ForwardedErrorChannel;
    // Runs in the started process before the program (a resource limit, for instance).
    std::function<void()> childSetup;
    std::vector<std::unique_ptr<QProcess>> processes;
};
