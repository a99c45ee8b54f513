#pragma once

namespace quarvo::db {

// The status the process ends with. A process that gave up a server connection keeps that
// connection's handles untouched (fb::abandon), and the client library's own clean-up at exit
// walks them and crashes: such a process ends with this status once its own objects are gone,
// without the library's clean-up (the server drops the connection as it does a workstation
// switched off). Returns `status`; main returns what this returns.
int ProcessExitStatus(int status);

// Called with the first handle given up: from then on the process ends as above.
void EndWithoutClientCleanUp();

} // namespace quarvo::db
