#pragma once

// The embedded engine looks for ICU by trying dlopen on some 250 versioned names (libicuuc.so.52,
// libicuuc.so.4_19, ... down to the one installed), once in the engine and once in its
// character-set module: each miss is a full library search, which costs over a millisecond on a
// virtual machine and made up most of the time to attach. The program defines dlopen itself: a
// name of an ICU library without a folder is looked up only in the folder of the ICU the
// program already uses (Qt's), so each miss is one failed open; every other call goes to the
// system's dlopen unchanged. Firebird 3 has no setting for the version it looks for.

#include <string>

namespace quarvo::db::fb {

// The folder (with its final '/') of the ICU loaded in this process; empty when there is none.
const std::string& LoadedIcuFolder();

// Where a library name handed to dlopen is looked for: an ICU name without a folder is put in
// `icuFolder` (when there is one); any other name is kept.
std::string EngineLibraryPath(const char* name, const std::string& icuFolder);

} // namespace quarvo::db::fb
