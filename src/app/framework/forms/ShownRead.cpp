/*
 * Shows the caller's text as an error, with the reason below when given.
 */
#include "app/framework/forms/ShownRead.h"

#include "app/util/Messages.h"

namespace quarvo {

void ShowLostRow(const QString& lostText, const QString& reason) {
    Messages::error(reason.isEmpty() ? lostText : lostText + QStringLiteral("\r\n") + reason);
}

} // namespace quarvo
