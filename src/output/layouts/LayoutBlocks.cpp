/*
 * Formats a decimal amount for print through FormatNumberIt with the caller's number of decimals.
 */
#include "output/layouts/LayoutBlocks.h"

#include "app/util/TextHelpers.h"

namespace quarvo {

namespace layoutblocks {

QString Amount(const Decimal& value, int decimals) {
    return FormatNumberIt(value, 0, decimals);
}

} // namespace layoutblocks

} // namespace quarvo
