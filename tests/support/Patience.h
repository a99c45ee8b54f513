#pragma once

// How long a test waits for what it expects (a child program to start, answer or end) before it
// gives up: long enough for a machine so busy that a child needs minutes, and short of the test
// runner's limit so that the failure is still reported by the test itself.
namespace quarvo::test {
inline constexpr int kPatienceMs = 240000;
} // namespace quarvo::test
