#pragma once

#include <QByteArray>
#include <QString>

// One task, always copied whole. Title and Content are byte strings in the locale's
// 8-bit encoding (UTF-8 here), at most MaxTextBytes each.
struct TaskRecord {
    qint32 SID = 0;
    qint32 PID = 0;
    qint32 Priority = 0;
    double CreateTime = 0;
    QByteArray Title;
    QByteArray Content;
    bool Alarm = false;
    double AlarmTime = 0;
    double DoneTime = 0;
    double DeleteTime = 0;
    QByteArray Repeat; // the RRULE value of a repeating reminder, empty when it rings once

    friend bool operator==(const TaskRecord &, const TaskRecord &) = default;
};

inline constexpr int MaxTextBytes = 255;

// The text in the locale's 8-bit encoding, cut to at most maxBytes bytes. The cut never
// splits a multi-byte character: it falls before the character that would cross the limit.
QByteArray ToAnsi(const QString &text, int maxBytes = MaxTextBytes);

// ToAnsi of UTF-8 text, without the detour through a QString where the bytes are already the
// answer.
QByteArray Utf8ToAnsi(QByteArrayView utf8, int maxBytes = MaxTextBytes);

// Bytes cut to at most maxBytes without splitting a multi-byte character.
QByteArray CutBytes(const QByteArray &bytes, int maxBytes = MaxTextBytes);

// Bytes of the locale's 8-bit encoding as text.
QString FromAnsi(const QByteArray &bytes);
