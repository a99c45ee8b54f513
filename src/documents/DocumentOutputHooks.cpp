#include "documents/DocumentOutputHooks.h"

namespace quarvo {

DocumentOutputHooks& DocumentOutput() {
    static DocumentOutputHooks hooks;
    return hooks;
}

} // namespace quarvo
