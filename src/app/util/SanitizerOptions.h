#pragma once

// Options of the sanitizers' runtimes for a program built with QUARVO_SANITIZE (see
// cmake/Sanitize.cmake): reports carry their stack and stop the program, and leaks of the
// libraries we use are suppressed by the project's list. Included once, by the file of main().
//
// intercept_tls_get_addr=0: GCC's runtime (up to GCC 13) takes some dynamic TLS blocks of today's
// glibc for the old layout with a header and reads an address from before them, so the leak
// check at exit can die in its own tracer ("Tracer caught signal 11") after a clean run.

#ifdef QUARVO_LSAN_SUPPRESSIONS
extern "C" {
__attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
__attribute__((visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
__attribute__((visibility("default"))) const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0:suppressions=" QUARVO_LSAN_SUPPRESSIONS;
}
}
#endif
