/*
 * Builds date texts from zero-padded numbers and does the calendar arithmetic around them.
 * DateText's slashed form is the base of the dotted and SQL forms, so a change to it reaches them
 * all. An invalid date stays an empty text there, except for SQL, where a fixed date takes its
 * place. Today's text reads Clock, so a fixed clock fixes it too.
 */
#include "app/util/DateHelpers.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

// Pads but does not cut: 7 gives "07", 123 stays "123".
QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}
QString four(int v) {
    return QString::number(v).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString DateText(const QDate& date) {
    if (!date.isValid()) return QString();
    return two(date.day()) + QLatin1Char('/') + two(date.month()) + QLatin1Char('/') + four(date.year());
}

QString DottedDateText(const QDate& date) {
    return DateText(date).replace(QLatin1Char('/'), QLatin1Char('.'));
}

QString DateToSqlText(const QDate& date) {
    if (!date.isValid()) return QStringLiteral("01.01.1900");
    return DottedDateText(date);
}

QString DateTimeToSqlText(const QDateTime& dateTime) {
    QString text = DateToSqlText(dateTime.date());
    const QTime t = dateTime.time();
    // The comparison includes milliseconds, so half a second past midnight still writes 00:00:00.
    if (t.isValid() && t != QTime(0, 0))
        text += QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') +
                two(t.second());
    return text;
}

QString TodayDdMmYyyy() {
    return DateText(Clock::today()).remove(QLatin1Char('/'));
}

QString DateToDdMmYy(const QDate& date) {
    return two(date.day()) + two(date.month()) + QString::number(date.year()).mid(2, 2);
}

QString DateToDdMmYyyy(const QDate& date) {
    int year = date.year();
    // 85 becomes 1985 and 24 becomes 2024; from 1000 on the year is left as it is.
    if (year < 1000) year += (year >= 70 ? 1900 : 2000);
    return two(date.day()) + two(date.month()) + four(year);
}

QString MonthNameIt(int month) {
    static const char* const names[12] = {"GENNAIO",   "FEBBRAIO", "MARZO",    "APRILE",
                                          "MAGGIO",    "GIUGNO",   "LUGLIO",   "AGOSTO",
                                          "SETTEMBRE", "OTTOBRE",  "NOVEMBRE", "DICEMBRE"};
    if (month < 1 || month > 12) return QStringLiteral("?");
    return QString::fromLatin1(names[month - 1]);
}

QString DayAbbrevIt(const QDate& date) {
    // Qt counts Monday as 1 and Sunday as 7.
    static const char* const names[7] = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
    if (!date.isValid()) return QString();
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

int CompareDates(const QDate& a, const QDate& b) {
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
}

int CompareDates(const QDateTime& a, const QDateTime& b) {
    return CompareDates(a.date(), b.date());
}

bool DaysBetween(const QDateTime& a, const QDateTime& b, int& days) {
    // Counted on the calendar and the clock face, so that a change of daylight saving time
    // never makes a day of 23 or 25 hours.
    constexpr qint64 msPerDay = 86400000;
    // From the 10th at 23:00 to the 12th at 01:00 the dates give 48 hours and the times take back
    // 22, so 26 hours count as 1 day. With the arguments swapped the result is -1.
    const qint64 ms = a.date().daysTo(b.date()) * msPerDay +
                      (b.time().msecsSinceStartOfDay() - a.time().msecsSinceStartOfDay());
    days = static_cast<int>(ms / msPerDay); // C++ division cuts towards zero
    return true;
}

Decimal HoursMinutesToDecimal(const Decimal& value) {
    const Decimal whole = value.truncate(0);
    // For 1.30 the rest 0.30 becomes 30 minutes, and 30 / 60 is added to the whole 1.
    const Decimal minutes = (value - whole) * Decimal(100);
    return (whole + Decimal::divide(minutes, Decimal(60), 10)).normalized();
}

bool CadenzaToTimes(const Decimal& cadence, Decimal& seconds, Decimal& minutes) {
    // Answered first, since the divisions below cannot take a zero divisor. A cadence of 60 gives
    // 60 seconds and 1 minute.
    if (cadence.isZero()) {
        seconds = Decimal(0);
        minutes = Decimal(0);
        return true;
    }
    seconds = (Decimal(3600) / cadence).normalized();
    minutes = (Decimal(60) / cadence).normalized();
    return true;
}

void DateToDmy(const QDate& date, Dmy& out) {
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
}

QDate DmyToDate(const Dmy& dmy) {
    return QDate(dmy.year, dmy.month, dmy.day);
}

bool IsLeapYear(int year) {
    // 2024 and 2000 are leap years, 1900 is not: a century year counts only when 400 divides it.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

MonthDaysTable SetFebruaryDays(const Dmy& dmy) {
    MonthDaysTable t{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Index 1 is February, as the table counts months from 0. The table is built anew on each
    // call, so the 29 does not carry over to another year.
    if (IsLeapYear(dmy.year)) t[1] = 29;
    return t;
}

int DaysInMonth(int year, int month) {
    // The month must be checked before it serves as an index into the 12 entries.
    if (month < 1 || month > 12) return 0;
    return SetFebruaryDays(Dmy{year, month, 1})[month - 1];
}

QDateTime EncodeDateHourMin(int year, int month, int day, int hour, int minute) {
    const QDate date(year, month, day);
    // The date is checked first, so a wrong date returns without a message even when the time is
    // wrong too.
    if (!date.isValid()) return QDateTime();
    QTime time(hour, minute, 0);
    if (!time.isValid()) {
        Messages::info(QStringLiteral("EncodeDateTime error H:M ") + QString::number(hour) +
                       QLatin1Char(':') + QString::number(minute));
        time = QTime(0, 0);
    }
    return QDateTime(date, time);
}

QDateTime DateOnly(const QDateTime& dateTime) {
    // Built from a date and a time alone, the result is in local time, whatever time zone the
    // argument carried.
    return QDateTime(dateTime.date(), QTime(0, 0));
}

QDate BlankDate() {
    return QDate(1900, 1, 1);
}

QDate FarFutureDate() {
    return QDate(3000, 12, 12);
}

QDateTime FarFutureDateTime() {
    return QDateTime(FarFutureDate(), QTime(0, 0));
}

bool IsDocumentDate(const QDate& date) {
    // Both end years belong to the range, so BlankDate passes while FarFutureDate, the open end of
    // a validity, does not.
    return date.isValid() && date.year() >= 1900 && date.year() <= 2099;
}

} // namespace quarvo
