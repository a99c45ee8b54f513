#include "app/db/CancelCall.h"

#include "app/db/FirebirdApi.h"

namespace quarvo::db {

void CancelCallOf(Firebird::IAttachment* att, bool remote) {
    if (!att) return;
    try {
        att->cancelOperation(fb::status(), remote ? fb_cancel_abort : fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // Nothing in flight to cancel: the call ends by itself.
    }
}

} // namespace quarvo::db
