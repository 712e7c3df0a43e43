/*
 * Runs FcInit once per process on the start worker, and lets finish() wait on a shared future that
 * the task fulfils.
 */
#include "platform/FontConfigWarmUp.h"

#include "platform/StartWorker.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <memory>
#include <mutex>

namespace {

struct Loading {
    std::mutex lock;
    bool started = false;
    std::shared_future<void> done;
};

Loading &loading()
{
    static Loading instance;
    return instance;
}

} // namespace

void FontConfigWarmUp::start()
{
    Loading &l = loading();
    const std::lock_guard guard(l.lock);
    if (l.started)
        return;
    // Set before posting, so a second start() returns even when the post failed; finish() then
    // finds no valid future and returns at once.
    l.started = true;
    auto loaded = std::make_shared<std::promise<void>>();
    std::shared_future<void> done = loaded->get_future().share();
    if (StartWorker::post([loaded] {
            FcInit();
            loaded->set_value();
        }))
        l.done = std::move(done);
}

void FontConfigWarmUp::finish()
{
    std::shared_future<void> done;
    {
        const std::lock_guard guard(loading().lock);
        done = loading().done;
    }
    if (done.valid())
        done.wait();
}
