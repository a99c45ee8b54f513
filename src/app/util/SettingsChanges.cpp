/*
 * Hands out one shared notifier, created by the first call.
 */
#include "app/util/SettingsChanges.h"

namespace quarvo {

SettingsChanges& SettingsChangeNotices() {
    static SettingsChanges notices;
    return notices;
}

} // namespace quarvo
