#pragma once

#include <QString>

namespace quarvo::test {

// A session bus of this test program's own with an unlocked desktop keyring on it (Debian's
// gnome-keyring), so that the program's secret store is the real one. Started on first use,
// before anything in the process has spoken to a session bus; it ends with the program.
// False, with the reason, when it cannot run on this machine.
bool UsePrivateSecretService(QString* why = nullptr);

} // namespace quarvo::test
