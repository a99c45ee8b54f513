#pragma once

// The three boxes of a production resource's pace: cadence in pieces per hour, cycle time in
// seconds and in minutes per piece. Each box typed recomputes the other two; the line card, the
// order confirmation and the work-cycle phases share these rules. No widgets. None of them
// throws: a value whose conversion does not fit gives nullopt, for the caller to refuse.

#include "app/db/Decimal.h"

#include <cstdint>
#include <optional>

namespace quarvo {

struct CycleTimes {
    Decimal seconds; // per piece, 6 decimals
    Decimal minutes; // per piece, 6 decimals
};

// The times shown for a cadence (both 0 for a cadence of 0); nullopt when a time does not fit
// (a cadence of 0.000000000001).
[[nodiscard]] std::optional<CycleTimes> TimesFromCadence(const Decimal& cadence);

// What the seconds box gives: minutes s / 60 and the cadence 3600 / s cut to 4 decimals (never
// increased). Only for s not 0; nullopt when the cadence or the minutes do not fit.
struct CadenceFromTime {
    Decimal cadence;
    Decimal seconds;
    Decimal minutes;
};
[[nodiscard]] std::optional<CadenceFromTime> CadenceFromSeconds(const Decimal& seconds);
[[nodiscard]] std::optional<CadenceFromTime> CadenceFromMinutes(const Decimal& minutes);

// The nearest whole number, a half going to the even one (0.5 gives 0, 1.5 gives 2, -0.5 gives 0):
// how the cadence and the set-up time are judged.
[[nodiscard]] std::int64_t RoundHalfEven(const Decimal& value);

} // namespace quarvo
