#pragma once

// The full device, for the tests of an output that takes no byte. Such a test checks it first:
// where /dev/full is missing, opening it for writing (or an output linked to it) would make a
// file there, and where it is a file, the test would fill it and take it for a device. Neither
// may happen on any machine, so the test fails saying what it found, before anything opens it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

namespace quarvo::test {

inline constexpr const char* FullDevicePath = "/dev/full";
// How the failure begins, whatever was found.
inline constexpr const char* NoFullDeviceSaid = "/dev/full is not the full device";

// Success when /dev/full is the kernel's full device: a character device, major 1, minor 7.
inline ::testing::AssertionResult IsTheFullDevice() {
    struct stat st {};
    const auto failure = [] {
        return ::testing::AssertionFailure() << NoFullDeviceSaid << " (character device 1, 7): ";
    };
    const char* const untouched =
        "; a test of an output that takes no byte needs it, and writes nothing there";
    if (::stat(FullDevicePath, &st) != 0)
        return failure() << (errno == ENOENT ? "there is nothing by that name" : std::strerror(errno))
                         << untouched;
    if (S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 7)
        return ::testing::AssertionSuccess();
    if (S_ISCHR(st.st_mode))
        return failure() << "it is character device " << major(st.st_rdev) << ", " << minor(st.st_rdev)
                         << untouched;
    if (S_ISREG(st.st_mode))
        return failure() << "it is a regular file of " << st.st_size << " bytes" << untouched;
    if (S_ISDIR(st.st_mode)) return failure() << "it is a folder" << untouched;
    return failure() << "it is neither a device nor a file" << untouched;
}

} // namespace quarvo::test
