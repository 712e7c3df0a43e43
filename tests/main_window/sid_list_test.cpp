// The watched and ringing SID lists and the choice of due reminders.
#include "main_window/DueReminders.h"
#include "main_window/SidList.h"

#include <QTest>

namespace {

// Turns C strings into a QStringList, for the expected texts in the data rows.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out.append(QLatin1String(item));
    return out;
}

// Builds a list through insertMany in one call, the same path the bulk case of the first test
// checks.
SidList listOf(std::initializer_list<qint32> sids)
{
    SidList list;
    list.insertMany(std::vector<qint32>(sids));
    return list;
}

} // namespace

class SidListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sidList_keepsTextOrderOnce_data()
    {
        QTest::addColumn<QList<qint32>>("first");
        QTest::addColumn<QList<qint32>>("more");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("added");
        // Order is by decimal text, not by value: "1" < "10" < "100" < "2" < "9". Of 100 and 2,
        // both are new, so added is 2.
        QTest::newRow("text order") << QList<qint32>{9, 10, 1} << QList<qint32>{100, 2}
                                    << texts({"1", "10", "100", "2", "9"}) << 2;
        // {5, 5} stores 5 once. From {5, 7, 7}, only the first 7 is new, so added is 1.
        QTest::newRow("duplicates")
            << QList<qint32>{5, 5} << QList<qint32>{5, 7, 7} << texts({"5", "7"}) << 1;
        // '-' sorts before the digits, and '2' before '3', giving "-20", "-3", "3".
        QTest::newRow("negative") << QList<qint32>{3} << QList<qint32>{-20, -3}
                                  << texts({"-20", "-3", "3"}) << 2;
        QTest::newRow("empty") << QList<qint32>{} << QList<qint32>{} << QStringList{} << 0;
    }

    // One at a time and many at once give the same list.
    void sidList_keepsTextOrderOnce()
    {
        QFETCH(QList<qint32>, first);
        QFETCH(QList<qint32>, more);
        QFETCH(QStringList, expected);
        QFETCH(int, added);

        SidList single, bulk;
        for (qint32 sid : first) {
            single.insert(sid);
            bulk.insert(sid);
        }
        int newOnes = 0;
        for (qint32 sid : more)
            newOnes += single.insert(sid) ? 1 : 0;
        QCOMPARE(newOnes, added);
        // insertMany returns how many SIDs were new, and must count each duplicate within one call
        // only once.
        QCOMPARE(bulk.insertMany(std::vector<qint32>(more.begin(), more.end())), added);
        QCOMPARE(single.texts(), expected);
        QCOMPARE(bulk.texts(), expected);
        for (int i = 0; i < bulk.size(); ++i)
            QCOMPARE(QString::number(bulk.sidAt(i)), expected.at(i));

        // The first remove succeeds and a second remove of the same SID reports false, with the
        // size one smaller than before.
        if (!expected.isEmpty()) {
            const qint32 sid = bulk.sidAt(0);
            QVERIFY(bulk.remove(sid));
            QVERIFY(!bulk.remove(sid));
            QVERIFY(!bulk.contains(sid));
            QCOMPARE(bulk.size(), expected.size() - 1);
        }
    }

    // Due reminders ring in watched (text) order from the pass's position on, once each.
    void dueReminders_inWatchedOrderFromPosition_data()
    {
        QTest::addColumn<QList<qint32>>("armed");
        QTest::addColumn<QList<qint32>>("ringing");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<qint32>>("due");
        // Watched: 1, 10, 2, 9 in text order (positions 0..3); 5 is armed but not watched.
        QTest::newRow("text order, not time order")
            << QList<qint32>{9, 2, 10} << QList<qint32>{} << 0 << QList<qint32>{10, 2, 9};
        QTest::newRow("ringing left out")
            << QList<qint32>{9, 2, 10} << QList<qint32>{2} << 0 << QList<qint32>{10, 9};
        // From position 2, SIDs 1 and 10 at positions 0 and 1 are skipped, leaving 2 and 9.
        QTest::newRow("from a position")
            << QList<qint32>{1, 9, 2, 10} << QList<qint32>{} << 2 << QList<qint32>{2, 9};
        QTest::newRow("unwatched left out")
            << QList<qint32>{5, 1} << QList<qint32>{} << 0 << QList<qint32>{1};
        QTest::newRow("none armed") << QList<qint32>{} << QList<qint32>{} << 0 << QList<qint32>{};
    }
    void dueReminders_inWatchedOrderFromPosition()
    {
        QFETCH(QList<qint32>, armed);
        QFETCH(QList<qint32>, ringing);
        QFETCH(int, from);
        QFETCH(QList<qint32>, due);
        const SidList watched = listOf({1, 2, 9, 10});
        SidList ringingList;
        for (qint32 sid : ringing)
            ringingList.insert(sid);
        QList<qint32> got;
        for (const DueReminder &d : SelectDueReminders(
                 std::vector<qint32>(armed.begin(), armed.end()), watched, ringingList, from)) {
            // Each result's position must point back to its own SID in the watched list.
            QCOMPARE(watched.sidAt(d.position), d.sid);
            got.append(d.sid);
        }
        QCOMPARE(got, due);
    }
};

// No widgets are needed here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(SidListTest)
#include "sid_list_test.moc"
