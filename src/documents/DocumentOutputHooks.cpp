/*
 * Holds the program's one shared set of output hooks and routes a step's message to its caller or
 * the screen.
 */
#include "documents/DocumentOutputHooks.h"

#include "app/util/Messages.h"

namespace quarvo {

DocumentOutputHooks& DocumentOutput() {
    static DocumentOutputHooks hooks;
    return hooks;
}

void TellOrShow(const Tell& tell, const QString& message) {
    if (tell)
        tell(message);
    else
        Messages::error(message);
}

} // namespace quarvo
