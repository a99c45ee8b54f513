#include "app/db/FirebirdApi.h"

#include "app/db/EngineLibraryLookup.h"

namespace quarvo::db::fb {

using namespace Firebird;

IMaster* master() {
    // The engine loads with the first call; its ICU lookups go through the program's own dlopen
    // (EngineLibraryLookup.h), which is linked in with this reference.
    static IMaster* m = (LoadedIcuFolder(), fb_get_master_interface());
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
