#pragma once

#include "store/TaskRecord.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

// Export of done tasks to an HTML page through a template. The template holds a head, a
// loop body between "<!--LoopBegin-->" and "<!--LoopEnd-->" that is repeated once per task,
// and a tail. The loop body's placeholders "{{createtime}}", "{{title}}", "{{remindtime}}",
// "{{donetime}}" and "{{comment}}" (any letter case) take the task's fields.

// The lines of a text: split at CR LF, lone CR and lone LF; a break at the very end starts
// no further line; an empty text gives no lines; reading stops at the first NUL byte.
QList<QByteArray> SplitLines(const QByteArray &text);

// The bytes of the exported page for the template's bytes and the tasks in list order:
// the head's lines, the lines of the loop body filled in for every task, then the tail's
// lines, each line followed by CR LF. Task texts go in as they are, unescaped and
// unconverted. A template without "<!--LoopBegin-->" gives an empty result.
QByteArray AssembleExport(const QByteArray &templateBytes, const QList<TaskRecord> &records,
                          const QLocale &locale = QLocale::system());

// Reads the whole template file into *bytes; false when it is missing or unreadable.
bool ReadTemplate(const QString &path, QByteArray *bytes);
