#include "app/db/ProcessExit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quarvo::db {

namespace {

// -1 until main has returned: an exit from elsewhere keeps the ordinary clean-up.
std::atomic<int> recordedStatus{-1};

void endNow() {
    const int status = recordedStatus.load();
    if (status < 0) return;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int ProcessExitStatus(int status) {
    recordedStatus.store(status < 0 ? 1 : status);
    return status;
}

void EndWithoutClientCleanUp() {
    // Registered after the client library loaded, so it runs before the library's clean-up.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(endNow); });
}

} // namespace quarvo::db
