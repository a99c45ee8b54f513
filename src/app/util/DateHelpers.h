#pragma once

#include "app/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

namespace quarvo {

// Date and time helpers: the date texts written into SQL texts, file names and keys, Italian
// month and weekday names, comparisons by calendar day, and month lengths. Every text is
// built from the program's fixed date form dd/mm/yyyy, never from the system locale.

// Year, month, day in this order.
struct Dmy {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Dmy&) const = default;
};

using MonthDaysTable = std::array<int, 12>;

// dd/mm/yyyy ("" for an invalid date).
QString DateText(const QDate& date);
// dd.mm.yyyy for the prints and windows that show a date with dots ("" for an invalid date).
QString DottedDateText(const QDate& date);
// dd.mm.yyyy for SQL texts; an invalid date gives the program's empty date "01.01.1900".
QString DateToSqlText(const QDate& date);
// dd.mm.yyyy hh:mm:ss, the time left out at exactly midnight.
QString DateTimeToSqlText(const QDateTime& dateTime);
// Today as ddmmyyyy.
QString TodayDdMmYyyy();
// ddmmyy (characters 3-4 of the year's text).
QString DateToDdMmYy(const QDate& date);
// ddmmyyyy; a year below 1000 is widened first (70 or more to 19xx, below to 20xx).
QString DateToDdMmYyyy(const QDate& date);
// "GENNAIO" ... "DICEMBRE"; "?" outside 1..12.
QString MonthNameIt(int month);
// "DOM", "LUN" ... "SAB".
QString DayAbbrevIt(const QDate& date);

// 1 when a is a later day than b, -1 when earlier, 0 on the same day, whatever the times.
int CompareDates(const QDate& a, const QDate& b);
int CompareDates(const QDateTime& a, const QDateTime& b);
// days = b - a, the fraction of a day cut off towards zero; always true.
bool DaysBetween(const QDateTime& a, const QDateTime& b, int& days);
// hours.minutes to decimal hours: 1.30 gives 1.5.
Decimal HoursMinutesToDecimal(const Decimal& value);
// Seconds and minutes per piece for a cadence in pieces per hour (0 gives 0 and 0); always true.
bool CadenzaToTimes(const Decimal& cadence, Decimal& seconds, Decimal& minutes);

void DateToDmy(const QDate& date, Dmy& out);
// An invalid QDate when the parts make no date.
QDate DmyToDate(const Dmy& dmy);
// Gregorian leap year.
bool IsLeapYear(int year);
// Days of each month of the record's year (February 28 or 29).
MonthDaysTable SetFebruaryDays(const Dmy& dmy);
// Days of month 1..12 of the year; 0 for another month.
int DaysInMonth(int year, int month);
// The date at hour:minute. An invalid time shows "EncodeDateTime error H:M h:m" and gives
// midnight; an invalid date gives an invalid QDateTime.
QDateTime EncodeDateHourMin(int year, int month, int day, int hour, int minute);
QDateTime DateOnly(const QDateTime& dateTime);
// 1 January 1900, the program's empty date: a date column with no date holds it, and the
// earliest day of an open range.
QDate BlankDate();
// 12 December 3000, the open end of validity ranges.
QDate FarFutureDate();
QDateTime FarFutureDateTime();

// Whether a document or stock-movement date can be meant: a valid day from 1 January 1900 to
// 31 December 2099. A year typed wrong in a date box (0001, 9999) falls outside and is refused.
bool IsDocumentDate(const QDate& date);

} // namespace quarvo
