#include "app/db/FirebirdApi.h"

#include "app/db/DbError.h"
#include "app/db/EngineLibraryLookup.h"
#include "app/db/ProcessExit.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace quarvo::db::fb {

using namespace Firebird;

IMaster* master() {
    // fbclient, and the engine with it, load with the first call, on the thread that opens the
    // database rather than with the program. The engine's ICU lookups go through the program's
    // own dlopen (EngineLibraryLookup.h), which is linked in with this reference.
    static IMaster* const m = [] {
        (void)LoadedIcuFolder();
        void* library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_GLOBAL);
        using GetMaster = IMaster* (*)();
        const auto get =
            library ? reinterpret_cast<GetMaster>(dlsym(library, "fb_get_master_interface")) : nullptr;
        return get ? get() : nullptr;
    }();
    if (!m)
        throw DbError(
            QStringLiteral("Database non disponibile: la libreria client di Firebird (libfbclient.so.2) "
                           "non è installata."));
    return m;
}

IUtil* util() {
    return master()->getUtilInterface();
}

namespace {

struct ThreadStatus {
    IStatus* raw = master()->getStatus();
    ThrowStatusWrapper wrapper{raw};
    ~ThreadStatus() { raw->dispose(); }
};

} // namespace

ThrowStatusWrapper* status() {
    thread_local ThreadStatus s;
    return &s.wrapper;
}

void abandon(IReferenceCounted* handle) {
    if (!handle) return;
    // Made once and never destroyed: the handles stay reachable to the end of the process.
    static std::mutex* const m = new std::mutex;
    static std::vector<IReferenceCounted*>* const kept = new std::vector<IReferenceCounted*>;
    std::lock_guard g(*m);
    kept->push_back(handle);
    EndWithoutClientCleanUp();
}

Xpb::Xpb(unsigned kind) : b_(util()->getXpbBuilder(status(), kind, nullptr, 0)) {}
Xpb::~Xpb() {
    b_->dispose();
}
unsigned Xpb::length() const {
    return b_->getBufferLength(status());
}
const unsigned char* Xpb::buffer() const {
    return b_->getBuffer(status());
}

} // namespace quarvo::db::fb
