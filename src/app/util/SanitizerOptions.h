#pragma once

// Options of the sanitizers' runtimes for a program built with QUARVO_SANITIZE (see
// cmake/Sanitize.cmake): reports carry their stack and stop the program, and leaks of the
// libraries we use are suppressed by the project's list. Included once, by the file of main().

#ifdef QUARVO_LSAN_SUPPRESSIONS
extern "C" {
__attribute__((visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
__attribute__((visibility("default"))) const char* __lsan_default_options() {
    return "suppressions=" QUARVO_LSAN_SUPPRESSIONS;
}
}
#endif
