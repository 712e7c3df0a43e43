#pragma once

#include "store/TaskRecord.h"

#include <QStringList>

// The lines a list's context menu shows below its commands for a task: its reminder time when
// armed, then a heading and the comment's lines.
QStringList DescriptionLines(const TaskRecord &record);
