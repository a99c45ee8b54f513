#pragma once

namespace quarvo::test {
// Per-process set-up shared by the test mains: a private Firebird lock folder, messages in
// test mode, fixed C locale.
void initTestProcess();
} // namespace quarvo::test
