#pragma once

// The guard the bill-of-materials forms put around every step a button or a key starts: an
// archive error or an unexpected one becomes a message (and drops a busy cursor), never an
// exception out of the slot.

#include <functional>

namespace quarvo {

void RunBomFormStep(const std::function<void()>& step);

} // namespace quarvo
