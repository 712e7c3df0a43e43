#include "platform/Memory.h"

#include "platform/StartWorker.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// What the window's building and first paint take at 1,000 tasks, with room to spare.
constexpr int StartHeapBytes = 2 * 1024 * 1024;
// glibc's own step for growing the heap.
constexpr int UsualTopPad = 128 * 1024;
// Setting any of the heap's parameters stops glibc from raising its mmap threshold by itself
// (it starts at 128 KiB), so it is set once, to what glibc would soon have raised it to.
constexpr int MmapThreshold = 512 * 1024;

bool padded = false;

std::uintptr_t pageDown(std::uintptr_t address)
{
    return address & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
}

} // namespace

void Memory::releaseFree()
{
    malloc_trim(0);
}

void Memory::growHeapForStart()
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (!StartWorker::available())
        return;
    // The heap then grows by the whole amount the next time it grows, and a free at its top
    // leaves that much there.
    if (!mallopt(M_TOP_PAD, StartHeapBytes) || !mallopt(M_MMAP_THRESHOLD, MmapThreshold))
        return;
    padded = true;
    // Grows it now: blocks are taken until they come from a padded heap. Under another
    // allocator (a sanitizer's) the break never moves, and nothing is made resident.
    const auto breakNow = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    const std::uintptr_t before = breakNow();
    // Volatile, or the compiler may drop blocks freed unused.
    void *volatile taken[8] = {};
    for (void *volatile &block : taken) {
        block = std::malloc(64 * 1024);
        if (breakNow() != before)
            break;
    }
    for (void *block : taken)
        std::free(block);
    const std::uintptr_t from = pageDown(before);
    const std::uintptr_t to = pageDown(breakNow());
    if (to <= from)
        return;
    // Pages in use already are left as they are; a kernel without the call refuses it.
    StartWorker::post(
        [from, to] { madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE); });
#endif
}

void Memory::endStartHeap()
{
#if defined(__GLIBC__)
    if (padded)
        mallopt(M_TOP_PAD, UsualTopPad);
    padded = false;
#endif
}
