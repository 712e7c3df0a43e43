#pragma once

#include <QString>

// Splits a start-up command text: `path` gets every character between pairs of double quotes
// (quotes dropped), `args` every character outside quotes except blanks. Each double quote
// toggles between inside and outside.
void parseRunValue(const QString &value, QString *path, QString *args);

// Start at login, kept as an XDG autostart entry "Karvel.desktop". The value handled here is
// the start-up command text: a double quote, the executable's full path, a double quote and
// optionally a blank and "MIN".
class RunValueStore {
public:
    enum class ReadStatus { Ok, Unreadable };
    enum class WriteStatus { Ok, FolderFailed, EntryFailed };

    explicit RunValueStore(QString autostartDir = defaultDir());

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable is unset or empty.
    static QString defaultDir();

    // The entry's full path.
    QString entryPath() const;

    // Reads the command text back from the entry's Exec key into `value` (empty when there is
    // no folder, no entry or no Exec key). Unreadable when the folder or the entry exists but
    // cannot be read; `value` is then empty.
    ReadStatus read(QString *value) const;

    // Writes a complete desktop entry whose Exec key runs `value` and whose TryExec key names
    // the quoted executable, with the installed icon, creating the folder when it is missing;
    // an empty `value` deletes the entry (a missing entry is no error).
    WriteStatus write(const QString &value);

    // The Exec key's value (before key-file escaping) for a command text. The path (from a
    // leading double quote to the last double quote) becomes one quoted, escaped argument, so
    // no path can add a command or an argument; the words after it keep their blanks, a word
    // holding characters the Exec rules reserve is quoted too, and '%' is doubled throughout.
    static QString execFromRunValue(const QString &value);
    // The reverse of execFromRunValue.
    static QString runValueFromExec(const QString &exec);

private:
    QString m_dir;
};
