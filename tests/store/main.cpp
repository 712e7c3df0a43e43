/*
 * Runs three QTest classes in turn with the same arguments; the exit status is the sum of the
 * failure counts qExec returns.
 */
#include "CommaTextTest.h"
#include "DateTimeNumberTest.h"
#include "TaskFileTest.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    CommaTextTest commaText;
    failures += QTest::qExec(&commaText, argc, argv);
    DateTimeNumberTest numbers;
    failures += QTest::qExec(&numbers, argc, argv);
    TaskFileTest taskFile;
    failures += QTest::qExec(&taskFile, argc, argv);
    return failures;
}
