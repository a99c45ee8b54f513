/*
 * Holds one process-wide flag, atomic so that threads may set and read it without a mutex.
 */
#include "app/util/ProgramEnd.h"

#include <atomic>

namespace quarvo {

namespace {
std::atomic<bool> g_confirmed{false};
} // namespace

void ConfirmProgramEnd() {
    g_confirmed = true;
}

bool ProgramEndConfirmed() {
    return g_confirmed;
}

void ForgetProgramEnd() {
    g_confirmed = false;
}

} // namespace quarvo
