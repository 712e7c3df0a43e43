/*
 * Writes a bus configuration into a temporary folder, starts dbus-daemon on it as a child process
 * and reads the address the daemon prints. Any failure along the way leaves the address empty.
 * Connections opened through connect() are remembered by name, so the destructor can disconnect
 * them before it stops the daemon.
 */
#include "support/PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

namespace {
QString daemonPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}
} // namespace

bool PrivateBus::available()
{
    return !daemonPath().isEmpty();
}

PrivateBus::PrivateBus()
{
    // Returning here leaves m_address empty, which address() reports as a bus that did not start.
    if (!available() || !m_dir.isValid())
        return;
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    // As root in a container the daemon complains that it cannot raise its file limit;
    // what it says is shown only when it does not start.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon a child that QProcess can stop, and --print-address=1 writes its
    // address to standard output.
    m_daemon.start(daemonPath(), {QStringLiteral("--config-file=") + config,
                                  QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        qWarning("dbus-daemon did not start: %s", m_daemon.readAllStandardError().constData());
}

PrivateBus::~PrivateBus()
{
    // Named connections are closed first, while the daemon is still there to see them go.
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    // SIGTERM first, then a kill if the daemon has not ended within 5 seconds.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}
