#pragma once

#include <sys/types.h>

namespace quarvo {

// Whether a process of the process group `group` still runs. A member that has ended and waits to
// be reaped by its parent (a zombie, which may wait for ever where nobody reaps orphans) does not.
[[nodiscard]] bool ProcessGroupRuns(pid_t group);

} // namespace quarvo
