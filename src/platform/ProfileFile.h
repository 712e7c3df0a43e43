#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI file read once and written once, behaving like the classic profile functions:
// section and key names match without regard to ASCII case, the first occurrence wins, and a
// write touches only the line of its own key, keeping every other byte of the file. CR LF, a
// lone CR and a lone LF each end a line.
class ProfileFile {
public:
    // Reads the file at `path`; a missing or unreadable file reads as empty.
    explicit ProfileFile(const QString &path);

    // The value of `key` in `section` with surrounding blanks dropped and one pair of matching
    // quotes (double or single) stripped, cut to 2047 characters; `def` when the key is absent.
    QString readString(const QString &section, const QString &key, const QString &def) const;

    // Sets `key` in `section` to `value` in memory: an existing key's line is rewritten in
    // place (and left byte for byte as it is when it already reads as `value`), a missing key
    // is added after the last key line of its section, a missing section is appended at the
    // end of the file. Line breaks in `value` are turned into blanks; a value with blanks at
    // its ends or a pair of quotes around it is written quoted, so it reads back unchanged.
    void writeString(const QString &section, const QString &key, const QString &value);

    // Writes the file atomically, creating a missing folder (mode 0700) first. Throws
    // Failure("Unable to write to <path>: <reason>") when it cannot, or when the file exists but
    // could not be read; the file on disk then stays as it was.
    void save();

    QString path() const { return m_path; }

private:
    struct Line {
        QByteArray text; // without its line break
        QByteArray eol;  // "\r\n", "\n", "\r" or empty (last line without a break)
    };
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key, int *lastKeyLine) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_bom;
    QByteArray m_newEol = "\n";
    // Why a file that exists could not be read; null when it was read (or is missing).
    QString m_unreadable;
};
