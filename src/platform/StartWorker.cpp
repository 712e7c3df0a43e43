/*
 * Runs posted jobs in order on one background thread, started when a job arrives while none runs
 * and exiting once the queue empties. A single static Worker holds the queue and flags under one
 * mutex; at process end it drops pending jobs and joins the thread, after which post refuses.
 */
#include "platform/StartWorker.h"

#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Worker {
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    std::thread thread;
    bool running = false;
    bool ending = false;

    // A thread still joinable at the process's end would end the process.
    ~Worker()
    {
        {
            const std::lock_guard guard(lock);
            ending = true;
            jobs.clear();
        }
        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        std::unique_lock guard(lock);
        // The lock is released while a job runs, so a job may post more.
        while (!jobs.empty()) {
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            guard.unlock();
            job();
            guard.lock();
        }
        running = false;
    }
};

Worker &worker()
{
    static Worker instance;
    return instance;
}

} // namespace

bool StartWorker::available()
{
    // An unknown count reads as zero, so no worker then.
    return std::thread::hardware_concurrency() >= 2;
}

bool StartWorker::post(std::function<void()> job)
{
    if (!available())
        return false;
    Worker &w = worker();
    const std::lock_guard guard(w.lock);
    if (w.ending)
        return false;
    w.jobs.push_back(std::move(job));
    if (!w.running) {
        // The thread before has left its loop and only returns now.
        if (w.thread.joinable())
            w.thread.join();
        w.running = true;
        w.thread = std::thread([&w] { w.run(); });
    }
    return true;
}
