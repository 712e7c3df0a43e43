#include "platform/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace {

// Joined at the process's end if nobody waited for it: a thread still joinable then would
// end the process.
struct Loader {
    std::mutex lock;
    std::thread thread;
    bool started = false;
    ~Loader()
    {
        if (thread.joinable())
            thread.join();
    }
};

Loader &loader()
{
    static Loader instance;
    return instance;
}

} // namespace

void FontConfigWarmUp::start()
{
    Loader &l = loader();
    const std::lock_guard guard(l.lock);
    if (l.started || std::thread::hardware_concurrency() < 2)
        return;
    l.started = true;
    l.thread = std::thread([] { FcInit(); });
}

void FontConfigWarmUp::finish()
{
    Loader &l = loader();
    const std::lock_guard guard(l.lock);
    if (l.thread.joinable())
        l.thread.join();
}
