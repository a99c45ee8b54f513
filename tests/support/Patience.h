#pragma once

// How long a test waits for what it expects (a child program to start, answer or end) before it
// gives up: long enough for a machine so busy that a child needs minutes, and short of the test
// runner's limit so that the failure is still reported by the test itself.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace quarvo::test {
inline constexpr int kPatienceMs = 240000;

// Lets this thread's event loop run until `done`, as long as patience allows (false when it ran
// out): for tests without Qt Test.
inline bool waitForEvents(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kPatienceMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
} // namespace quarvo::test
