#pragma once

#include <QDateTime>

#include <functional>

// The program's one source of the current local date and time. Everything that asks for
// "now" comes here, so tests can stop and advance time.
namespace Clock {

QDateTime now();

// Replaces the source of "now"; an empty function restores the system clock.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
