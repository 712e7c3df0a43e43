#include "platform/StartHeap.h"

#include "platform/StartWorker.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// What the window's building and first paint take at 1,000 tasks, with room to spare.
constexpr int StartHeapBytes = 2 * 1024 * 1024;
// Blocks from this size on get a mapping of their own during the start: the window's
// backing store comes from the heap made resident.
constexpr int StartMmapThreshold = 512 * 1024;

// Setting any of the heap's parameters stops glibc from adjusting two of them by itself: it
// would raise the size from which a block gets a mapping of its own to the largest block
// freed so far (up to 32 MiB), and keep up to twice that free at the heap's top. After the
// start they are set to where it would stand with the blocks a large list frees: a save's
// bytes at 10,000 tasks, 3.6 MB, come from the heap, rather than from fresh pages each time.
constexpr int UsualTopPad = 128 * 1024;
constexpr int MmapThreshold = 4 * 1024 * 1024;
constexpr int TrimThreshold = 2 * MmapThreshold;

bool padded = false;

std::uintptr_t pageDown(std::uintptr_t address)
{
    return address & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
}

} // namespace

void StartHeap::grow()
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (!StartWorker::available())
        return;
    // The heap then grows by the whole amount the next time it grows, and a free at its top
    // leaves that much there.
    if (!mallopt(M_TOP_PAD, StartHeapBytes) || !mallopt(M_MMAP_THRESHOLD, StartMmapThreshold))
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

void StartHeap::end()
{
#if defined(__GLIBC__)
    if (!padded)
        return;
    padded = false;
    mallopt(M_TOP_PAD, UsualTopPad);
    mallopt(M_MMAP_THRESHOLD, MmapThreshold);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
    // What the window did not take goes back now.
    malloc_trim(UsualTopPad);
#endif
}
