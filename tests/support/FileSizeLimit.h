#pragma once

#include <sys/resource.h>

// Limits the size of files this process may write for as long as it lives, so a write fails
// with EFBIG even for root, whom permissions do not stop. SIGXFSZ is ignored meanwhile, so
// the write reports the failure instead of the signal ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};
