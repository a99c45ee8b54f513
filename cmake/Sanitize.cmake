# QUARVO_SANITIZE=ON builds the program, the tests and the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own:
#   QUARVO_SANITIZE=ON BUILD_DIR=build-asan scripts/test.sh
# Every report stops the process, so a test that meets one fails. Leaks of the libraries we use
# (Qt, the Firebird client and engine) are suppressed by cmake/lsan.supp; ours are not.
option(QUARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUARVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Under the sanitizers' instrumentation GCC takes values for possibly uninitialised that are not
  # (the call through a member-function pointer, for one); the normal build keeps the warning.
  add_compile_options(-Wno-maybe-uninitialized)
  # The programs' main() files hand these to the sanitizers' runtimes (see SanitizerOptions.h).
  add_compile_definitions(QUARVO_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
endif()
