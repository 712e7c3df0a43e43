#pragma once

#include "sync/SyncFields.h"

#include <QByteArray>
#include <QString>

// One task as one iCalendar VTODO resource, read and written with libical.
//
// SUMMARY is the title; DESCRIPTION the comment's lines joined by line feeds; CREATED and
// DTSTAMP the create time; STATUS:COMPLETED with COMPLETED the done time (STATUS:NEEDS-ACTION
// while pending); an armed reminder is the first VALARM with ACTION:DISPLAY and an absolute
// TRIGGER;VALUE=DATE-TIME in UTC. Everything else in a resource (other properties, other
// alarms, other components) is kept as it is when Karvel writes the task back.

inline constexpr qsizetype MaxResourceBytes = 256 * 1024;

struct IcalTask {
    enum Kind {
        Task,      // a VTODO with a UID: the rest is filled in
        NotATask,  // a well-formed calendar object without a VTODO (an event, say)
        Malformed, // not iCalendar, too large, or a VTODO without a UID
    };
    Kind kind = Malformed;
    QByteArray uid;
    SyncFields fields;
    qint64 created = 0;  // CREATED, else DTSTAMP; UTC seconds, 0 when neither is there
    qint64 modified = 0; // LAST-MODIFIED, else DTSTAMP; 0 when neither is there
    QString problem;     // Malformed: why, in plain words
};

// Reads the task of a resource. Never fails: a text that does not hold a task says so in kind.
IcalTask ReadIcalTask(const QByteArray &resource);

// The resource holding `fields`: `base` (the text last seen on the server, empty for a new
// task) with Karvel's properties set and every other line kept. `created` and `modified` are
// UTC seconds (0: left out). The text uses CRLF line ends and folds long lines.
QByteArray WriteIcalTask(const QByteArray &base, const QByteArray &uid, const SyncFields &fields,
                         qint64 created, qint64 modified);
