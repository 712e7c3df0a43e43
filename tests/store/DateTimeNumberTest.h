#pragma once

#include <QObject>

// Day numbers, their text form and the integer and floating-point readers.
class DateTimeNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void dayNumbers_data();
    void dayNumbers();
    void milliseconds_surviveNumberAndText();
    void now_comesFromClock();
    void formatFloat_data();
    void formatFloat();
    void parseFloat_data();
    void parseFloat();
    void parseInt_data();
    void parseInt();
    void failureMessages();
    void dateTimeText_data();
    void dateTimeText();
};
