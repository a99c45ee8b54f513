/*
 * Keeps the job orders in a fixed array with a running count: Add writes at index count_ and then
 * advances it, so entry n sits at index n - 1.
 */
#include "documents/JobOrderBuffer.h"

#include "app/util/Messages.h"

#include <stdexcept>

namespace quarvo {

bool JobOrderBuffer::Add(const JobOrderEntry& entry) {
    if (count_ >= Capacity) {
        Messages::error(QStringLiteral("Buffer delle commesse in overflow !"));
        return false;
    }
    entries_[static_cast<size_t>(count_)] = entry;
    ++count_;
    return true;
}

const JobOrderEntry& JobOrderBuffer::entry(int n) const {
    if (n < 1 || n > count_) throw std::out_of_range("job-order buffer entry out of range");
    return entries_[static_cast<size_t>(n - 1)];
}

} // namespace quarvo
