#pragma once

// How every planner reads a month of a production calendar (FCALEN: per line, year and month,
// the morning GGd and afternoon PGGd hours of each day as hh.mm): the days walked are the days
// the month has, 29 February of a leap year included, whatever its QGG column says; a day's
// working minutes are its hours turned into minutes. The assembly-line planner, the work-centre
// scheduler and the line schedule's re-planning walk the calendars through these. No widgets.

#include <QDate>
#include <QString>

namespace quarvo {

namespace db {
class Row;
}

// The days a planner walks in the month of an FCALEN row (its ANNO and MESE).
[[nodiscard]] int CalendarMonthDays(const db::Row& month);
// The working minutes of day `day` of an FCALEN row: the morning's (GGd) or the afternoon's (PGGd).
[[nodiscard]] int CalendarDayMinutes(const db::Row& month, int day, bool afternoon);
// A calendar that holds the days from `from` to `to` without one working minute.
[[nodiscard]] QString NoWorkingDayMessage(const QString& line, const QDate& from, const QDate& to);

} // namespace quarvo
