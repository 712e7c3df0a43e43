/*
 * Checks NextSid against a table. The answer is one more than the largest SID seen, or 1 when that
 * would not be positive. The callback that lists the SIDs in use is expected to run only when
 * qint32's maximum is taken. In that case the answer is the lowest positive SID not in the list.
 */
#include "messages/Failure.h"
#include "store/NextSid.h"

#include <QObject>
#include <QTest>

#include <limits>

// The SID of a new task never overflows and never repeats one in use.
class NextSidTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextSid_data();
    void nextSid();
};

void NextSidTest::nextSid_data()
{
    constexpr qint32 Largest = std::numeric_limits<qint32>::max();
    QTest::addColumn<qint32>("maxSid");
    QTest::addColumn<QList<qint32>>("inUse");
    QTest::addColumn<qint32>("next");
    QTest::addColumn<bool>("searches");
    QTest::newRow("first task") << 0 << QList<qint32>{} << 1 << false;
    QTest::newRow("one above the highest") << 41 << QList<qint32>{3, 41} << 42 << false;
    // A largest SID of -7 still yields 1, so new SIDs start positive.
    QTest::newRow("only SIDs below one seen") << -7 << QList<qint32>{-7, 0} << 1 << false;
    QTest::newRow("up to the largest")
        << Largest - 1 << QList<qint32>{Largest - 1} << Largest << false;
    QTest::newRow("largest taken: lowest free") << Largest << QList<qint32>{Largest} << 1 << true;
    // Duplicates, zero and negatives are passed over: 1 and 2 are taken, so 3 is the lowest free.
    QTest::newRow("largest taken: gap after duplicates and negatives")
        << Largest << QList<qint32>{Largest, 4, 2, -5, 1, 2, 0, 5} << 3 << true;
    QTest::newRow("largest taken: after a run")
        << Largest << QList<qint32>{3, 1, Largest, 2} << 4 << true;
}

void NextSidTest::nextSid()
{
    QFETCH(qint32, maxSid);
    QFETCH(QList<qint32>, inUse);
    QFETCH(qint32, next);
    QFETCH(bool, searches);
    // Set by the callback, so the test can tell whether NextSid asked for the SIDs in use or
    // answered from maxSid alone.
    bool asked = false;
    QCOMPARE(NextSid(maxSid,
                     [&] {
                         asked = true;
                         return inUse;
                     }),
             next);
    QCOMPARE(asked, searches);
}

QTEST_GUILESS_MAIN(NextSidTest)
#include "next_sid_test.moc"
