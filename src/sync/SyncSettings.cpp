/*
 * Reads and writes the sync settings in the Sync section of an ini file through ProfileFile.
 * read() parses the server (trimmed), user and interval; write() reads the stored values first,
 * writes only the keys that differ and saves the file only when one did.
 */
#include "sync/SyncSettings.h"

#include "platform/ProfileFile.h"
#include "store/DateTimeNumber.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

const QString Section = QStringLiteral("Sync");

SyncSettings readFrom(const ProfileFile &file)
{
    SyncSettings s;
    s.server = file.readString(Section, QStringLiteral("Server"), {}).trimmed();
    s.user = file.readString(Section, QStringLiteral("User"), {});
    qint32 interval = 0;
    // An interval that fails to parse or falls outside MinInterval..MaxInterval leaves s.interval
    // at its default.
    if (TryParseInt(file.readString(Section, QStringLiteral("Interval"), {}), &interval) &&
        interval >= SyncSettings::MinInterval && interval <= SyncSettings::MaxInterval)
        s.interval = interval;
    return s;
}

} // namespace

QString SyncSettings::addressProblem(const QString &server)
{
    const QString typed = server.trimmed();
    // Without a scheme, "alice:pw@host" reads as the scheme "alice": read it as an address.
    const QUrl url(typed.contains(QLatin1String("://")) ? typed
                                                        : QStringLiteral("https://") + typed);
    // An empty result means the address carries no user name or password.
    if (url.userInfo().isEmpty())
        return {};
    return QCoreApplication::translate("Sync",
                                       "Put the user name and password in their own fields.");
}

SyncSettings SyncSettings::read(const QString &iniPath)
{
    return readFrom(ProfileFile(iniPath));
}

void SyncSettings::write(const QString &iniPath) const
{
    ProfileFile file(iniPath);
    const SyncSettings stored = readFrom(file);
    bool changed = false;
    // An address with user info is never stored: the file keeps its previous server, while user
    // and interval are still written.
    if (server.trimmed() != stored.server && addressProblem(server).isEmpty()) {
        file.writeString(Section, QStringLiteral("Server"), server.trimmed());
        changed = true;
    }
    if (user != stored.user) {
        file.writeString(Section, QStringLiteral("User"), user);
        changed = true;
    }
    if (interval != stored.interval) {
        file.writeString(Section, QStringLiteral("Interval"), QString::number(interval));
        changed = true;
    }
    if (changed)
        file.save();
}
