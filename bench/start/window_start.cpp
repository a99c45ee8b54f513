// Times a program's start as its user sees it: from the moment it is started to the moment a
// top-level window of it is mapped on the X display of DISPLAY (an Xvfb, say), the first one
// or the first whose title holds a given text. It stands in for the window manager that a
// desktop has: each window that maps gets the input focus, so the program sees itself
// activated as on a desktop. Prints the milliseconds, then ends the program. On a loaded machine
// the time on a processor tells more than the elapsed time: the main thread's (the one that
// builds and shows the window) and all threads' are printed beside it.
// Usage: window_start [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]
// Exit status: 0 the window was seen, 1 the program ended or the time ran out first, 2 usage.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!r) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

// The main thread's time on a processor so far, in milliseconds (the scheduler's count).
double mainThreadMs(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", static_cast<int>(pid),
                  static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    unsigned long long ns = 0;
    const bool read = std::fscanf(f, "%llu", &ns) == 1;
    std::fclose(f);
    return read ? static_cast<double>(ns) / 1e6 : -1;
}

// All threads' user and system time so far, in milliseconds (clock ticks).
double allThreadsMs(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // After the command's closing parenthesis: state, then fields 4..; utime and stime are 14, 15.
    const char* p = std::strrchr(buffer, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void endProgram(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    std::string title;
    double timeoutS = 60;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc)
            title = argv[++i];
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutS = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr,
                     "usage: window_start [--title TEXT] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_start: no X display (DISPLAY)\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    xcb_flush(c);

    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("window_start: exec");
        _exit(127);
    }

    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            const xcb_window_t w = map ? m->window : xcb_window_t(XCB_WINDOW_NONE);
            const bool popup = map && m->override_redirect;
            std::free(e);
            if (!map || popup) continue;
            std::string name = property(c, w, netName);
            if (name.empty()) name = property(c, w, XCB_ATOM_WM_NAME);
            if (title.empty() || name.find(title) != std::string::npos) {
                const double elapsed = msSince(t0);
                std::printf("%.1f ms to \"%s\" (main thread %.1f ms on a processor, all threads %.0f ms)\n",
                            elapsed, name.c_str(), mainThreadMs(pid), allThreadsMs(pid));
                std::fflush(stdout);
                endProgram(pid);
                return 0;
            }
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        if (xcb_connection_has_error(c)) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "window_start: the program ended before its window showed\n");
            return 1;
        }
        if (msSince(t0) > timeoutS * 1000) break;
        poll(&pfd, 1, 20);
    }
    std::fprintf(stderr, "window_start: no window within %.0f s\n", timeoutS);
    endProgram(pid);
    return 1;
}
