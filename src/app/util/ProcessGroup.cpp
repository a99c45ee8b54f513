#include "app/util/ProcessGroup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarvo {

namespace {

// The state and process group of the process `pid` as /proc tells them ("pid (name) state ppid
// pgrp ..."; the name may hold blanks and parentheses): false when it is gone.
bool readStat(const char* pid, char& state, long& group) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char line[512];
    ssize_t n;
    do {
        n = ::read(fd, line, sizeof line - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return false;
    line[n] = '\0';
    const char* close = std::strrchr(line, ')');
    if (!close || close[1] != ' ' || close[2] == '\0') return false;
    state = close[2];
    char* next = nullptr;
    (void)std::strtol(close + 3, &next, 10); // the parent
    group = std::strtol(next, nullptr, 10);
    return true;
}

} // namespace

bool ProcessGroupRuns(pid_t group) {
    // No member at all, zombies included.
    if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
    DIR* proc = ::opendir("/proc");
    if (!proc) return true;
    bool runs = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char state = '?';
        long of = 0;
        if (!readStat(entry->d_name, state, of) || of != group) continue;
        // Z: ended, not yet reaped; X: being removed.
        if (state != 'Z' && state != 'X') {
            runs = true;
            break;
        }
    }
    ::closedir(proc);
    return runs;
}

} // namespace quarvo
