/*
 * Checks the date helpers against fixed results, with null dates, midnight, leap years and
 * out-of-range values among the inputs. Results come back as return values, through output
 * parameters or, for a time that cannot be built, also as a shown message; the test that reads
 * messages therefore clears them first. The clock is fixed for a single check and reset right
 * after it, so the other tests do not depend on it.
 */
#include "app/util/DateHelpers.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Without an hour it gives midnight, which is how the tests below write a bare day as a QDateTime.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(DateHelpers, Texts) {
    const QDate d(2024, 8, 7);
    EXPECT_EQ(DateToSqlText(d), "07.08.2024");
    // A null date still gives a real date in the SQL text, while the texts for display further
    // down give an empty string.
    EXPECT_EQ(DateToSqlText(QDate()), "01.01.1900");
    EXPECT_EQ(DateToSqlText(QDate(1899, 12, 30)), "30.12.1899");
    EXPECT_EQ(DateToDdMmYy(d), "070824");
    EXPECT_EQ(DateToDdMmYyyy(d), "07082024");
    // Years under 100 are completed to the century: 85 becomes 1985 and 24 becomes 2024. DateText
    // below does not do so with three digits: 987 is only padded to 0987.
    EXPECT_EQ(DateToDdMmYyyy(QDate(85, 1, 2)), "02011985");
    EXPECT_EQ(DateToDdMmYyyy(QDate(24, 1, 2)), "02012024");
    // At midnight the time is left out; at 09:05 it is written with its seconds.
    EXPECT_EQ(DateTimeToSqlText(at(2024, 8, 7)), "07.08.2024");
    EXPECT_EQ(DateTimeToSqlText(at(2024, 8, 7, 9, 5)), "07.08.2024 09:05:00");
    EXPECT_EQ(DateText(QDate(987, 3, 4)), "04/03/0987");
    EXPECT_EQ(DateText(QDate()), "");
    EXPECT_EQ(DottedDateText(d), "07.08.2024");
    EXPECT_EQ(DottedDateText(QDate()), "");

    Clock::setFixed(at(2025, 1, 9, 10, 0));
    EXPECT_EQ(TodayDdMmYyyy(), "09012025");
    // Reached even when the check above fails, since EXPECT does not leave the test; otherwise the
    // fixed time would stay for the tests that follow.
    Clock::reset();

    EXPECT_EQ(MonthNameIt(1), "GENNAIO");
    EXPECT_EQ(MonthNameIt(9), "SETTEMBRE");
    EXPECT_EQ(MonthNameIt(12), "DICEMBRE");
    EXPECT_EQ(MonthNameIt(0), "?");
    EXPECT_EQ(MonthNameIt(13), "?");
    EXPECT_EQ(DayAbbrevIt(QDate(2024, 9, 1)), "DOM");
    EXPECT_EQ(DayAbbrevIt(QDate(2024, 9, 2)), "LUN");
    EXPECT_EQ(DayAbbrevIt(QDate(2024, 9, 7)), "SAB");
}

TEST(DateHelpers, CompareAndMeasure) {
    struct Cmp {
        QDateTime a, b;
        int want;
    };
    // Only the calendar day counts. 23:00 and 01:00 of 5 March compare equal, while 31 December
    // 23:59 and the next midnight, one minute apart, already differ.
    const Cmp cmps[] = {
        {at(2024, 3, 5, 23), at(2024, 3, 5, 1), 0},     {at(2025, 1, 1), at(2024, 12, 31, 23, 59), 1},
        {at(2024, 12, 31, 23, 59), at(2025, 1, 1), -1}, {at(2024, 2, 1), at(2024, 1, 31), 1},
        {at(2023, 12, 1), at(2024, 1, 1), -1},
    };
    for (const auto& c : cmps) {
        EXPECT_EQ(CompareDates(c.a, c.b), c.want) << c.a.toString().toStdString();
        EXPECT_EQ(CompareDates(c.a.date(), c.b.date()), c.want);
    }

    struct Between {
        QDateTime a, b;
        int days;
    };
    // The result is the second time minus the first in whole days, cut towards zero: 46 hours are
    // 1.9 days and give 1, or -1 the other way round. Where summer time starts on 31 March 2024,
    // the last pair is only 47 real hours apart, and cutting those would give 1 instead of 2.
    const Between betweens[] = {
        {at(2024, 3, 1, 18), at(2024, 3, 2, 6), 0},
        {at(2024, 3, 2, 6), at(2024, 3, 1, 18), 0},
        {at(2024, 3, 1, 0), at(2024, 3, 2, 22), 1},  // 1.9 days
        {at(2024, 3, 2, 22), at(2024, 3, 1, 0), -1}, // -1.9 days
        {at(2024, 2, 1), at(2024, 3, 1), 29},
        {at(2024, 3, 30), at(2024, 4, 1), 2}, // across the change to summer time
    };
    for (const auto& c : betweens) {
        // A value that no case expects, so a call that leaves it unset is noticed.
        int days = 99;
        EXPECT_TRUE(DaysBetween(c.a, c.b, days));
        EXPECT_EQ(days, c.days) << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
    }

    // The digits after the point are minutes, not hundredths: 2.45 is 2 hours and 45 minutes, and
    // 45/60 makes it 2.75.
    EXPECT_EQ(HoursMinutesToDecimal(Decimal::fromString("2.45")), Decimal::fromString("2.75"));
    EXPECT_EQ(HoursMinutesToDecimal(Decimal::fromString("0.30")), Decimal::fromString("0.5"));
    EXPECT_EQ(HoursMinutesToDecimal(Decimal::fromString("1.30")), Decimal::fromString("1.5"));
    EXPECT_EQ(HoursMinutesToDecimal(Decimal(3)), Decimal(3));

    Decimal sec, min;
    // The first value is a rate per hour: 120 gives 3600/120 = 30 seconds and 60/120 = 0.5 minutes
    // each. A rate of 0 gives zero times instead of a division by zero.
    EXPECT_TRUE(CadenzaToTimes(Decimal(120), sec, min));
    EXPECT_EQ(sec, Decimal(30));
    EXPECT_EQ(min, Decimal::fromString("0.5"));
    EXPECT_TRUE(CadenzaToTimes(Decimal(0), sec, min));
    EXPECT_TRUE(sec.isZero());
    EXPECT_TRUE(min.isZero());
}

TEST(DateHelpers, MonthDays) {
    struct Case {
        int year;
        int february;
    };
    // Years divisible by 100 are leap years only when 400 divides them too, hence 1900 and 2100
    // with 28 days but 2000 and 2400 with 29.
    const Case cases[] = {{1900, 28}, {2000, 29}, {2023, 28}, {2024, 29}, {2100, 28}, {2400, 29}};
    for (const auto& c : cases) {
        const MonthDaysTable t = SetFebruaryDays(Dmy{c.year, 5, 17});
        // The table counts months from 0, so February is entry 1, while DaysInMonth counts them
        // from 1.
        EXPECT_EQ(t[1], c.february) << c.year;
        EXPECT_EQ(DaysInMonth(c.year, 2), c.february) << c.year;
    }
    // The same table every time, whatever year was asked before.
    const MonthDaysTable want{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A leap year is asked first on purpose: a table kept between calls would carry its 29 into
    // the next result.
    SetFebruaryDays(Dmy{2024, 1, 1});
    EXPECT_EQ(SetFebruaryDays(Dmy{2023, 1, 1}), want);
    EXPECT_EQ(DaysInMonth(2024, 0), 0);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysInMonth(2024, m), QDate(2024, m, 1).daysInMonth()) << m;

    Dmy r;
    DateToDmy(QDate(2024, 8, 7), r);
    EXPECT_EQ(r, (Dmy{2024, 8, 7}));
    EXPECT_EQ(DmyToDate(r), QDate(2024, 8, 7));
    // A day the month does not have gives an invalid date; it does not roll over to 1 March.
    EXPECT_FALSE(DmyToDate(Dmy{2023, 2, 29}).isValid());
}

TEST(DateHelpers, BuildingDates) {
    Messages::clear();
    EXPECT_EQ(EncodeDateHourMin(2024, 5, 10, 14, 30), at(2024, 5, 10, 14, 30));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    struct Bad {
        int hour, minute;
        const char* message;
    };
    const Bad bad[] = {{25, 0, "EncodeDateTime error H:M 25:0"},
                       {10, 60, "EncodeDateTime error H:M 10:60"},
                       {-1, 5, "EncodeDateTime error H:M -1:5"}};
    for (const auto& b : bad) {
        Messages::clear();
        // A wrong hour or minute costs only the time: the day comes back at midnight, and the
        // message repeats the two numbers as given, without padding.
        EXPECT_EQ(EncodeDateHourMin(2024, 5, 10, b.hour, b.minute), at(2024, 5, 10)) << b.message;
        EXPECT_EQ(Messages::lastText(), QString(b.message));
    }
    // A day that does not exist leaves nothing to fall back on, so the result is invalid.
    EXPECT_FALSE(EncodeDateHourMin(2023, 2, 29, 10, 0).isValid());

    EXPECT_EQ(DateOnly(at(2024, 5, 10, 17, 45)), at(2024, 5, 10));
    EXPECT_EQ(FarFutureDate(), QDate(3000, 12, 12));
    EXPECT_EQ(FarFutureDateTime(), at(3000, 12, 12));
}

} // namespace QUARVO_TEST_FILE
} // namespace
