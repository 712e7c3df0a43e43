#include "platform/StartHeap.h"
#include "platform/StartWorker.h"

#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <future>
#include <vector>

// The blocks taken here are volatile: a block freed unused may otherwise never be taken.
namespace {

std::uintptr_t heapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// How many of the pages in [from, to) are resident.
size_t residentPages(std::uintptr_t from, std::uintptr_t to)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    from &= ~(page - 1);
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void *>(from), to - from, resident.data()) != 0)
        return 0;
    size_t count = 0;
    for (const unsigned char r : resident)
        count += r & 1;
    return count;
}

} // namespace

// The heap the start builds its window in: grown at once, made resident off the GUI thread,
// holding a window's backing store, and handed back after the start.
class StartHeapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startHeap_grownResidentThenGivenBack()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("The heap is not glibc's");
#endif
        if (!StartWorker::available())
            QSKIP("A single core: nothing is made ahead");
        const std::uintptr_t before = heapEnd();
        StartHeap::grow();
        const std::uintptr_t grown = heapEnd();
        QVERIFY2(grown >= before + 2 * 1024 * 1024 - 128 * 1024,
                 qPrintable(QStringLiteral("grew by %1 bytes").arg(grown - before)));
        // The worker's jobs run in order: the heap is resident once a later job has run.
        std::promise<void> ran;
        QVERIFY(StartWorker::post([&ran] { ran.set_value(); }));
        ran.get_future().wait();
        const size_t pages = (grown - before) / size_t(sysconf(_SC_PAGESIZE));
        QVERIFY2(residentPages(before, grown) + 1 >= pages,
                 qPrintable(QStringLiteral("%1 of %2 pages resident")
                                .arg(residentPages(before, grown))
                                .arg(pages)));

        // A backing store's size comes from the grown heap, without a mapping of its own.
        void *volatile store = std::malloc(300 * 1024);
        const auto at = reinterpret_cast<std::uintptr_t>(store);
        QVERIFY(at + 300 * 1024 <= grown && grown - at < 4 * 1024 * 1024);
        std::free(store);
        QCOMPARE(heapEnd(), grown);

        // Afterwards what is left unused goes back, and a large list's blocks (a save's bytes
        // at 10,000 tasks) still come from the heap rather than from fresh pages each time.
        StartHeap::end();
        QVERIFY2(heapEnd() < grown - 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes kept").arg(heapEnd() - before)));
        void *volatile save = std::malloc(3 * 1024 * 1024);
        const auto saveAt = reinterpret_cast<std::uintptr_t>(save);
        QVERIFY(saveAt + 3 * 1024 * 1024 <= heapEnd() && heapEnd() - saveAt < 8 * 1024 * 1024);
        std::free(save);
    }
};

QTEST_GUILESS_MAIN(StartHeapTest)
#include "start_heap_test.moc"
