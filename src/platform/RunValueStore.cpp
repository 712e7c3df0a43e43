#include "platform/RunValueStore.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QLatin1String EntryName("Karvel.desktop");

// Characters that force an Exec argument into quotes.
bool isReserved(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c) || c.unicode() < 0x20;
}

// One Exec argument in double quotes, with '"', '`', '$' and '\' escaped and '%' doubled.
QString quoteArgument(QStringView argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QLatin1Char('\\');
        else if (c == u'%')
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Escaping of string values in the key file format.
QString escapeKeyValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && (i == 0 || i == value.size() - 1))
            out += QStringLiteral("\\s"); // readers drop blanks at either end of a value
        else
            out += c;
    }
    return out;
}

QString unescapeKeyValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u's')
            out += QLatin1Char(' ');
        else if (next == u'n')
            out += QLatin1Char('\n');
        else if (next == u't')
            out += QLatin1Char('\t');
        else if (next == u'r')
            out += QLatin1Char('\r');
        else
            out += next;
    }
    return out;
}

// The Exec value of the "[Desktop Entry]" group, still key-file escaped; null if absent.
QString execLine(const QByteArray &data)
{
    bool inGroup = false;
    for (const QByteArray &rawLine : data.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && QStringView(line).left(eq).trimmed() == QLatin1String("Exec"))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The entry for an Exec value. TryExec names the executable itself, so a session skips the
// entry once that copy of the program is gone; the icon is the one the installation puts
// into the icon theme.
QString desktopEntry(const QString &exec, const QString &executable)
{
    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Version=1.4\n"
                                   "Name=Karvel\n"
                                   "Comment=To-do list with timed reminders\n"
                                   "Exec=") +
                    escapeKeyValue(exec) + QLatin1Char('\n');
    if (!executable.isEmpty())
        entry += QStringLiteral("TryExec=") + escapeKeyValue(executable) + QLatin1Char('\n');
    return entry + QStringLiteral("Icon=" KARVEL_APP_ID "\n"
                                  "Terminal=false\n"
                                  "Categories=Utility;\n"
                                  "X-GNOME-Autostart-enabled=true\n");
}
} // namespace

void parseRunValue(const QString &value, QString *path, QString *args)
{
    path->clear();
    args->clear();
    bool inside = false;
    for (const QChar c : value) {
        if (c == u'"')
            inside = !inside;
        else if (inside)
            *path += c;
        else if (c != u' ')
            *args += c;
    }
}

RunValueStore::RunValueStore(QString autostartDir) : m_dir(std::move(autostartDir)) {}

QString RunValueStore::defaultDir()
{
    // A relative value is ignored, as the base directory rules ask: it would put the entry
    // under whatever folder the program was started from.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString RunValueStore::entryPath() const
{
    return QDir(m_dir).filePath(EntryName);
}

QString RunValueStore::execFromRunValue(const QString &value)
{
    // The value is a quoted path and the text after it; the path runs from the first double
    // quote to the last, so a path holding quotes stays one argument.
    QString exec;
    QStringView rest(value);
    const qsizetype lastQuote = value.lastIndexOf(QLatin1Char('"'));
    if (value.startsWith(QLatin1Char('"')) && lastQuote > 0) {
        exec = quoteArgument(QStringView(value).mid(1, lastQuote - 1));
        rest = rest.mid(lastQuote + 1);
    }
    // Blanks separate the remaining arguments and stay as they stand; an argument holding
    // anything the Exec rules reserve is quoted.
    qsizetype i = 0;
    while (i < rest.size()) {
        if (rest.at(i) == u' ') {
            exec += QLatin1Char(' ');
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < rest.size() && rest.at(end) != u' ')
            ++end;
        const QStringView word = rest.mid(i, end - i);
        if (std::any_of(word.begin(), word.end(), isReserved))
            exec += quoteArgument(word);
        else
            exec += word.toString().replace(QLatin1Char('%'), QStringLiteral("%%"));
        i = end;
    }
    return exec;
}

QString RunValueStore::runValueFromExec(const QString &exec)
{
    // Splits by the Exec rules, keeping the blanks between arguments; the first argument, when
    // quoted, is the path and gets its double quotes back.
    QString value;
    bool firstArgument = true;
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec.at(i) == u' ') {
            value += QLatin1Char(' ');
            ++i;
            continue;
        }
        QString argument;
        bool quoted = false;
        while (i < exec.size() && exec.at(i) != u' ') {
            const QChar c = exec.at(i);
            if (c == u'"') {
                quoted = true;
                ++i;
                while (i < exec.size() && exec.at(i) != u'"') {
                    if (exec.at(i) == u'\\' && i + 1 < exec.size())
                        ++i;
                    else if (exec.at(i) == u'%' && i + 1 < exec.size() && exec.at(i + 1) == u'%')
                        ++i;
                    argument += exec.at(i++);
                }
                ++i; // closing quote
            } else if (c == u'%' && i + 1 < exec.size()) {
                // "%%" is a percent sign; any other field code expands to nothing at login.
                if (exec.at(i + 1) == u'%')
                    argument += QLatin1Char('%');
                i += 2;
            } else {
                argument += c;
                ++i;
            }
        }
        if (firstArgument && quoted)
            value += QLatin1Char('"') + argument + QLatin1Char('"');
        else
            value += argument;
        firstArgument = false;
    }
    return value;
}

RunValueStore::ReadStatus RunValueStore::read(QString *value) const
{
    value->clear();
    const QFileInfo dir(m_dir);
    if (!dir.exists())
        return ReadStatus::Ok; // no autostart folder yet: nothing starts at login
    if (!dir.isDir())
        return ReadStatus::Unreadable;
    const QFileInfo entry(entryPath());
    if (!entry.exists() && !entry.isSymLink())
        return ReadStatus::Ok;
    QFile file(entryPath());
    if (entry.isDir() || !file.open(QIODevice::ReadOnly))
        return ReadStatus::Unreadable;
    const QString exec = execLine(file.readAll());
    if (exec.isNull())
        return ReadStatus::Ok;
    *value = runValueFromExec(unescapeKeyValue(exec));
    return ReadStatus::Ok;
}

RunValueStore::WriteStatus RunValueStore::write(const QString &value)
{
    const QFileInfo dir(m_dir);
    if (dir.exists() ? !dir.isDir() : !QDir().mkpath(m_dir))
        return WriteStatus::FolderFailed;

    const QFileInfo entry(entryPath());
    if (value.isEmpty()) {
        if (!entry.exists() && !entry.isSymLink())
            return WriteStatus::Ok;
        return QFile::remove(entryPath()) ? WriteStatus::Ok : WriteStatus::EntryFailed;
    }

    QString executable;
    QString arguments;
    parseRunValue(value, &executable, &arguments);
    const QByteArray data = desktopEntry(execFromRunValue(value), executable).toUtf8();
    // The caller tells the user in its own words and goes on.
    return AtomicFile::tryWrite(entryPath(), data).isEmpty() ? WriteStatus::Ok
                                                             : WriteStatus::EntryFailed;
}
