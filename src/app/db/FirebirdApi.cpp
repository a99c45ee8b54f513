#include "app/db/FirebirdApi.h"

namespace quarvo::db::fb {

using namespace Firebird;

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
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
