#pragma once

#include "store/TaskRecord.h"

#include <QStringList>

// The lines a list's context menu shows below its commands for a task: its reminder time when
// armed, then a heading and the comment's lines.
QStringList DescriptionLines(const TaskRecord &record);

// What a screen reader hears about a task's row besides its title: "ringing" while its
// reminder rings, "reminder at" and the reminder's date-time text while one is set, else
// nothing; then, for a repeating task, how it repeats.
QString RowDescription(const TaskRecord &record, bool ringing);

// How a task repeats: "Repeats every week" and the like, "Repeats (custom)" for a rule the
// editor does not offer; empty for a task that rings once.
QString RepeatText(QByteArrayView rule);
