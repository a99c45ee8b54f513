/*
 * Creates the shared notifier on first use, so senders and listeners meet on one object.
 */
#include "app/data/DocumentTypeEvents.h"

namespace quarvo {

DocumentTypeEvents& DocumentTypeEvents::instance() {
    static DocumentTypeEvents events;
    return events;
}

} // namespace quarvo
