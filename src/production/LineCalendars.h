#pragma once

// The production calendars of the lines (FCALEN: per line, year and month the morning and
// afternoon hours of each day, written hours.minutes) and their working-time periods (FORLAV:
// from which day to which day the morning and afternoon work start at which time). Generation
// and regeneration of a year, the hours checks, the month writes and the period rules. No
// widgets: the calendar forms and the planners call these.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The plant calendar, for the lines without one of their own.
inline const QString PlantCalendarLine = QStringLiteral("0CALDEFAULT");
inline const QString PlantCalendarDescription = QStringLiteral("Stab.Principale");

// ---- hours.minutes ----

// 0 to 24 with at most two decimals, the decimals (minutes) at most .59: 8.59 and 24.00 are
// valid, 8.60, 24.01 and -1 are not.
[[nodiscard]] bool IsValidHoursMinutes(const Decimal& value);
// The minutes of a valid hours.minutes value: 8.30 gives 510.
[[nodiscard]] int MinutesOfHoursMinutes(const Decimal& value);
// Whether a day's morning and afternoon, added as times, fit in 24 hours: 12.30 and 11.30 do,
// 12.30 and 11.40 (24 hours 10 minutes) do not. Both must be valid values.
[[nodiscard]] bool DayFitsIn24Hours(const Decimal& morning, const Decimal& afternoon);

// ---- the calendar of a line ----

// The days the planners walk in a month: 31, 30, and 28 for February in every year (a leap
// year's 29 February is in the row all the same).
[[nodiscard]] int DaysInMonth(int month);

// One FCALEN row.
struct CalendarMonth {
    QString line;
    int year = 0;
    int month = 0;
    int days = 0;                      // QGG
    std::array<Decimal, 31> morning;   // GG1 ... GG31
    std::array<Decimal, 31> afternoon; // PGG1 ... PGG31
};

// A generated month: every Monday to Friday of it carries the two values, Saturdays, Sundays
// and the days the month has not 0.
[[nodiscard]] CalendarMonth GeneratedMonth(const QString& line, int year, int month, const Decimal& morning,
                                           const Decimal& afternoon);

// The years the line's calendar holds, ascending. Throws db::DbError.
[[nodiscard]] std::vector<int> CalendarYears(DataModule& dm, const QString& line);
// The year the calendar form proposes to generate: the highest year held plus 1, or
// `currentYear` for a line without calendar. Throws db::DbError.
[[nodiscard]] int NextCalendarYear(DataModule& dm, const QString& line, int currentYear);

// Writes the twelve months of the year, all or none, in the open transaction (under a
// savepoint) or in one of its own. Refuses values that are not hours.minutes or a day over 24
// hours. The error text, empty on success.
[[nodiscard]] QString GenerateYear(DataModule& dm, const QString& line, int year, const Decimal& morning,
                                   const Decimal& afternoon);
// Deletes the line's year and generates it again, in one transaction: a failure keeps the
// year as it was. The error text ("Errore Cancellazione Anno :" and the year when the old
// months cannot be deleted), empty on success.
[[nodiscard]] QString RegenerateYear(DataModule& dm, const QString& line, int year, const Decimal& morning,
                                     const Decimal& afternoon);

// The months of the line's year, by month. Throws db::DbError.
[[nodiscard]] std::vector<CalendarMonth> ReadCalendarYear(DataModule& dm, const QString& line, int year);

// The first failure of a month's check, day by day from 1 to 31: the message (as shown) and the
// day and half (false morning, true afternoon) the focus goes to.
struct CalendarDayFailure {
    QString message;
    int day = 0;
    bool afternoon = false;
};
[[nodiscard]] std::optional<CalendarDayFailure> ValidateMonth(const CalendarMonth& month);
// Writes the days of the month (checked first: a month that fails is not written). The error
// text, empty on success.
[[nodiscard]] QString UpdateCalendarMonth(DataModule& dm, const CalendarMonth& month);

// ---- the hours asked for a generation ----

enum class HoursField { Morning, Afternoon };
struct HoursFailure {
    QString message;
    HoursField field;
};
// The hours typed in the generation dialog: each a number (the program's rule of typed numbers)
// and a valid hours.minutes value, and the two within 24 hours.
struct GenerationHours {
    Decimal morning;
    Decimal afternoon;
};
[[nodiscard]] std::optional<HoursFailure>
ReadGenerationHours(const QString& morningText, const QString& afternoonText, GenerationHours& hours);

// ---- working-time periods ----

struct WorkingPeriod {
    QString line;
    QString morningStart = QStringLiteral("08:00");
    QString afternoonStart = QStringLiteral("14:00");
    QDate start;
    QDate end = QDate(4999, 12, 31);
};

// The start a new period is proposed with: the day after the latest end of the line's
// periods, 01/01/1900 when it has none. Throws db::DbError.
[[nodiscard]] QDate NextValidityStart(DataModule& dm, const QString& line);
// A new period of the line as the form starts it.
[[nodiscard]] WorkingPeriod NewWorkingPeriod(DataModule& dm, const QString& line);

enum class PeriodField { MorningStart, AfternoonStart, Start, End };
struct PeriodFailure {
    QString message;
    PeriodField field;
};
inline const QString PeriodStartAfterEnd = QStringLiteral("Date inizio > DataFine ");
// The checks before a period is written, first failing one reported: the two times "hh:mm",
// both dates given, the start not after the end, no overlap with another period of the line
// (`editedStart`: the start the period had before this edit; none for a new period). Throws
// db::DbError.
[[nodiscard]] std::optional<PeriodFailure> ValidatePeriod(DataModule& dm, const WorkingPeriod& period,
                                                          const std::optional<QDate>& editedStart);

// The periods of the line by start. Throws db::DbError.
[[nodiscard]] std::vector<WorkingPeriod> WorkingPeriods(DataModule& dm, const QString& line);

} // namespace quarvo
