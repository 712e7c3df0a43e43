#include "platform/StartWorker.h"

#include <QTest>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

// The start's worker runs what it is given off the caller's thread, one job at a time in the
// order given, and comes back for jobs posted after it has run out.
class StartWorkerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jobs_runInOrderOffTheCallersThread_alsoAfterRunningOut()
    {
        if (!StartWorker::available())
            QSKIP("A single core: the worker is not used");
        std::mutex lock;
        std::vector<int> order;
        std::vector<std::thread::id> threads;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> firstRound;
        // The first job holds the others back, so that they queue behind it.
        QVERIFY(StartWorker::post([&, released] {
            released.wait();
            const std::lock_guard guard(lock);
            order.push_back(0);
            threads.push_back(std::this_thread::get_id());
        }));
        for (int job = 1; job < 5; ++job) {
            QVERIFY(StartWorker::post([&, job] {
                const std::lock_guard guard(lock);
                order.push_back(job);
                threads.push_back(std::this_thread::get_id());
                if (job == 4)
                    firstRound.set_value();
            }));
        }
        release.set_value();
        firstRound.get_future().wait();

        // Run out by now or soon: a later job still runs.
        std::promise<std::thread::id> later;
        QVERIFY(StartWorker::post([&later] { later.set_value(std::this_thread::get_id()); }));
        const std::thread::id laterThread = later.get_future().get();

        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4}));
        for (const std::thread::id thread : threads) {
            QVERIFY(thread != std::this_thread::get_id());
            QVERIFY(thread == threads.front());
        }
        QVERIFY(laterThread != std::this_thread::get_id());
    }
};

QTEST_GUILESS_MAIN(StartWorkerTest)
#include "start_worker_test.moc"
