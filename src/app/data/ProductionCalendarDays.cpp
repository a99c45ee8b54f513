/*
 * Reads a calendar row for the planners: how many days its month has and how many minutes are
 * worked in each half day.
 */
#include "app/data/ProductionCalendarDays.h"

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"

namespace quarvo {

int CalendarMonthDays(const db::Row& month) {
    const QDate first(static_cast<int>(month.integer(QStringLiteral("ANNO"))),
                      static_cast<int>(month.integer(QStringLiteral("MESE"))), 1);
    // A year and month that make no date give 0 days, so a loop over the days does nothing.
    return first.isValid() ? first.daysInMonth() : 0;
}

int CalendarDayMinutes(const db::Row& month, int day, bool afternoon) {
    const QString column = (afternoon ? QStringLiteral("PGG") : QStringLiteral("GG")) + QString::number(day);
    if (month.isNull(column)) return 0;
    // Stored as binary floating point: back to the two decimals written, then hours and minutes.
    const std::int64_t units = Decimal::fromDouble(month.real(column), 2).withScale(2).units();
    // The units are hundredths, the last two digits being minutes: 7.30 gives 730, then 7 * 60 +
    // 30 = 450. Zero or negative hours count as no work.
    return units > 0 ? static_cast<int>(units / 100 * 60 + units % 100) : 0;
}

QString NoWorkingDayMessage(const QString& line, const QDate& from, const QDate& to) {
    return QStringLiteral("Nessun giorno lavorativo nel calendario della linea ") + line.trimmed() +
           QStringLiteral(" dal ") + DateText(from) + QStringLiteral(" al ") + DateText(to) +
           QStringLiteral(" !");
}

} // namespace quarvo
