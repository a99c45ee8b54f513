#pragma once

// Stops, from any thread, the call in flight on a connection that another thread is using (a
// background reader's, as its owner lets it go).

namespace Firebird {
class IAttachment;
}

namespace quarvo::db {

// The embedded engine cancels the call; a server's connection is closed on the program's side
// (neither waits for the server). Nothing in flight: nothing happens.
void CancelCallOf(Firebird::IAttachment* att, bool remote);

} // namespace quarvo::db
