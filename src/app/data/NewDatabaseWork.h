#pragma once

// The work a new database leaves for after the start (its guard passwords' own hashes, on an
// attachment of its own): DataModule::DataModuleDestroy waits for it, and so may a caller that
// reads what it writes. Kept out of DataModule.h, which most of the program includes.

namespace quarvo {

// Returns when the last such work has ended (at once when there is none).
void WaitForNewDatabaseWork();

} // namespace quarvo
