/*
 * Checks the yearly working calendars of production lines and the periods that give their daily
 * starting times. Calendars are generated or regenerated through the data module, read back as
 * twelve months and edited one month at a time, while raw SQL prepares rows and counts them
 * independently. Writing functions return an empty string on success and a message on refusal; the
 * validators return an optional failure that also names the day or box at fault. Hours are written
 * as hours.minutes throughout, so 4.30 means four and a half hours. The last test applies the
 * migration script that creates the period and work-cycle tables.
 */
#include "production/LineCalendars.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The parse result is dereferenced without a check, so pass only well-formed numbers with a
// decimal point.
Decimal D(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

class LineCalendarsTest : public test::DataModuleTest {
protected:
    // The query must name its result column N and return at least one row, which a count(*) does.
    qint64 count(const QString& sql) const { return tdb->query(sql).front().integer(QStringLiteral("N")); }
    // FCALEN holds one row per month, so a complete year counts 12 and an absent one 0.
    qint64 months(const char* line, int year) const {
        return count(QStringLiteral("select count(*) as N from FCALEN where LINEA = '%1' and ANNO = %2")
                         .arg(QLatin1String(line))
                         .arg(year));
    }
    // Takes the month as 1 to 12 and relies on the year being in month order. The reference points
    // into the vector passed in: when that is a temporary, copy the month within the same
    // statement.
    const CalendarMonth& month(const std::vector<CalendarMonth>& year, int m) const {
        return year.at(static_cast<size_t>(m - 1));
    }
};

// The digits after the point are minutes: 8.59 is valid, 8.60 is not, and 7.5 stands for 7.50. At
// most two decimals are allowed, and 24.00 is the inclusive upper limit.
TEST(HoursMinutes, ValidValuesAndDaysWithin24Hours) {
    const struct {
        const char* value;
        bool valid;
    } values[] = {{"0", true},   {"8.59", true}, {"8.60", false}, {"24.00", true},  {"24.01", false},
                  {"-1", false}, {"4.30", true}, {"7.5", true},   {"8.305", false}, {"-0.01", false}};
    for (const auto& v : values)
        EXPECT_EQ(IsValidHoursMinutes(D(v.value)), v.valid) << v.value;

    // Hours and minutes add as times, not as decimals.
    const struct {
        const char* morning;
        const char* afternoon;
        bool fits;
    } days[] = {{"12.30", "11.30", true}, {"12.30", "11.40", false}, {"12.30", "12.00", false},
                {"24.00", "0", true},     {"8", "4.30", true},       {"23.59", "0.01", true}};
    // 12.30 + 11.30 is 750 + 690 = 1440 minutes, exactly a day. 12.30 + 11.40 is ten minutes too
    // long, although as decimals it would give 23.70 and seem to fit.
    for (const auto& d : days)
        EXPECT_EQ(DayFitsIn24Hours(D(d.morning), D(d.afternoon)), d.fits) << d.morning << "+" << d.afternoon;
}

// A leap year separates two things that usually agree: the stored day count, which stays at 28 for
// February, and the hours, which are filled in for the 29th too.
TEST_F(LineCalendarsTest, GeneratingALeapYearFillsEveryWeekdayAndKeepsTheFixedDayCounts) {
    ASSERT_EQ(GenerateYear(*dm, QStringLiteral("L1"), 2024, D("8"), D("4.30")), QString());
    const auto year = ReadCalendarYear(*dm, QStringLiteral("L1"), 2024);
    ASSERT_EQ(year.size(), 12u);
    for (const CalendarMonth& m : year) {
        SCOPED_TRACE(m.month);
        EXPECT_EQ(m.days, DaysInMonth(m.month));
        for (int d = 1; d <= 31; ++d) {
            // Every month is walked to 31, so some dates do not exist. isValid() has to be tested
            // as well, because dayOfWeek() returns 0 for an invalid date and would pass the <= 5
            // test as a weekday.
            const QDate date(2024, m.month, d);
            const bool working = date.isValid() && date.dayOfWeek() <= 5;
            // Day d sits in slot d - 1, so index 28 below is the 29th.
            EXPECT_EQ(m.morning[d - 1], working ? D("8") : D("0")) << d;
            EXPECT_EQ(m.afternoon[d - 1], working ? D("4.30") : D("0")) << d;
        }
    }
    const CalendarMonth& february = month(year, 2);
    EXPECT_EQ(february.days, 28);
    // 29 February 2024 is a Thursday: worked like any other; 30 and 31 do not exist.
    EXPECT_EQ(february.morning[28], D("8"));
    EXPECT_EQ(february.afternoon[28], D("4.30"));
    EXPECT_EQ(february.morning[29], D("0"));
    EXPECT_EQ(february.afternoon[30], D("0"));
    // 6 and 7 January 2024 are Saturday and Sunday.
    EXPECT_EQ(month(year, 1).morning[5], D("0"));
    EXPECT_EQ(month(year, 1).afternoon[6], D("0"));
    EXPECT_EQ(month(year, 4).days, 30);
    EXPECT_EQ(month(year, 12).days, 31);
}

TEST_F(LineCalendarsTest, TheNextYearFollowsTheLastOneGenerated) {
    // The year passed in is used only while the line has no calendar; afterwards the answer is the
    // last generated year plus one.
    EXPECT_EQ(NextCalendarYear(*dm, QStringLiteral("L1"), 2026), 2026);
    EXPECT_TRUE(CalendarYears(*dm, QStringLiteral("L1")).empty());
    ASSERT_EQ(GenerateYear(*dm, QStringLiteral("L1"), 2026, D("8"), D("0")), QString());
    EXPECT_EQ(NextCalendarYear(*dm, QStringLiteral("L1"), 2026), 2027);
    ASSERT_EQ(GenerateYear(*dm, QStringLiteral("L1"), 2027, D("8"), D("0")), QString());
    EXPECT_EQ(CalendarYears(*dm, QStringLiteral("L1")), (std::vector<int>{2026, 2027}));
    // Another line's calendar is its own.
    EXPECT_EQ(NextCalendarYear(*dm, QStringLiteral("L2"), 2026), 2026);
}

// Tries each way a generation can fail and counts the rows afterwards, so that a year is found
// either complete or unchanged.
TEST_F(LineCalendarsTest, AFailedGenerationOrRegenerationLeavesTheYearAsItWas) {
    // Refused hours write nothing.
    for (const auto& [am, pm] : {std::pair{"8.60", "0"}, {"8", "24.01"}, {"-1", "4"}, {"12.30", "11.40"}}) {
        EXPECT_NE(GenerateYear(*dm, QStringLiteral("L1"), 2024, D(am), D(pm)), QString()) << am << "+" << pm;
        EXPECT_EQ(months("L1", 2024), 0) << am << "+" << pm;
    }
    // A month already there stops the generation: no month of it stays.
    tdb->exec(QStringLiteral("insert into FCALEN (LINEA, ANNO, MESE, QGG) values ('L1', 2024, 7, 31)"));
    EXPECT_NE(GenerateYear(*dm, QStringLiteral("L1"), 2024, D("8"), D("4")), QString());
    // The one row left is the July inserted by hand: any months written before the clash have been
    // undone.
    EXPECT_EQ(months("L1", 2024), 1);

    tdb->exec(QStringLiteral("delete from FCALEN"));
    ASSERT_EQ(GenerateYear(*dm, QStringLiteral("L1"), 2024, D("8"), D("4")), QString());
    // Regenerating with refused hours keeps the old year whole.
    EXPECT_NE(RegenerateYear(*dm, QStringLiteral("L1"), 2024, D("8"), D("16.01")), QString());
    // 8 and 16.01 are each valid alone but add up to 24 hours and 1 minute, so only the check on
    // the sum can refuse them.
    ASSERT_EQ(months("L1", 2024), 12);
    // Slot 1 is 2 January 2024, a Tuesday, so it carries working hours.
    EXPECT_EQ(ReadCalendarYear(*dm, QStringLiteral("L1"), 2024).front().afternoon[1], D("4"));
    ASSERT_EQ(RegenerateYear(*dm, QStringLiteral("L1"), 2024, D("7.30"), D("0")), QString());
    // Regenerating replaces the months already there, where GenerateYear would refuse; the count
    // stays at 12 and does not double.
    EXPECT_EQ(months("L1", 2024), 12);
    const auto year = ReadCalendarYear(*dm, QStringLiteral("L1"), 2024);
    EXPECT_EQ(year.front().morning[1], D("7.30"));
    EXPECT_EQ(year.front().afternoon[1], D("0"));
}

// Edits one day of February at a time and checks both the validator and the update, then reads the
// month back to see what was stored.
TEST_F(LineCalendarsTest, AMonthIsCheckedDayByDayBeforeItIsWritten) {
    ASSERT_EQ(GenerateYear(*dm, QStringLiteral("L1"), 2024, D("8"), D("4")), QString());
    // Copied by value, since the vector returned by ReadCalendarYear ends with this statement.
    const CalendarMonth february = month(ReadCalendarYear(*dm, QStringLiteral("L1"), 2024), 2);
    const struct {
        int day;
        const char* morning;
        const char* afternoon;
        const char* message; // empty: written
        // Tells which box of the day the failure points to. When the sum of the two is wrong, as
        // with 12.30 + 12.00 = 24 hours 30, it is the morning one.
        bool afternoonFocused;
    } cases[] = {
        {3, "8.60", "0", "ATTENZIONE!!Valore Ore per Giorno 3 FEBBRAIO  2024 non corretto !! ", false},
        {3, "24.01", "0", "ATTENZIONE!!Valore Ore per Giorno 3 FEBBRAIO  2024 non corretto !! ", false},
        {4, "0", "-1", "ATTENZIONE!!Valore Ore per Giorno 4 FEBBRAIO  2024 non corretto !! ", true},
        {5, "12.30", "12.00",
         "ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) per  5 FEBBRAIO  2024 non corretto !! ", false},
        {29, "12.30", "11.40",
         "ATTENZIONE!!Intervallo tempo lavorativo (HHAM+HHPM) per  29 FEBBRAIO  2024 non corretto !! ",
         false},
        {6, "8.59", "0", "", false},
        {7, "24.00", "0", "", false},
        {29, "12.30", "11.30", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // Each case starts again from the generated month, so the day under test is its only
        // difference.
        CalendarMonth m = february;
        m.morning[c.day - 1] = D(c.morning);
        m.afternoon[c.day - 1] = D(c.afternoon);
        const auto failure = ValidateMonth(m);
        // The update runs the checks itself and reports the same text as the table, whether or not
        // the caller validated first.
        EXPECT_EQ(UpdateCalendarMonth(*dm, m), QString::fromUtf8(c.message));
        const CalendarMonth stored = month(ReadCalendarYear(*dm, QStringLiteral("L1"), 2024), 2);
        if (*c.message) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->day, c.day);
            EXPECT_EQ(failure->afternoon, c.afternoonFocused);
            // Refused days are compared with the generated hours, so an accepted case for the same
            // day must not come right before. Day 29 is therefore refused first and accepted at
            // the end.
            EXPECT_EQ(stored.morning[c.day - 1], february.morning[c.day - 1]);
            EXPECT_EQ(stored.afternoon[c.day - 1], february.afternoon[c.day - 1]);
        } else {
            EXPECT_FALSE(failure);
            EXPECT_EQ(stored.morning[c.day - 1], D(c.morning));
            EXPECT_EQ(stored.afternoon[c.day - 1], D(c.afternoon));
        }
    }
}

// Covers the two typed boxes of a generation. Bad text in one box is reported on that box; a sum
// over 24 hours is reported on the afternoon.
TEST(GenerationHours, TypedHoursAreTakenAsTypedOrRefusedNamingTheBox) {
    const struct {
        const char* morning;
        const char* afternoon;
        const char* startOfMessage; // empty: taken
        HoursField field;
    } cases[] = {
        {"8", "4.30", "", HoursField::Morning},
        {"7,5", "0", "", HoursField::Morning},
        {"8.60", "0", "Numero Ore AM errato:", HoursField::Morning},
        {"24.01", "0", "Numero Ore AM errato:", HoursField::Morning},
        {"-1", "0", "Numero Ore AM errato:", HoursField::Morning},
        {"otto", "0", "Numero Ore AM errato:", HoursField::Morning},
        {"8.305", "0", "Numero Ore AM errato:", HoursField::Morning},
        {"8", "4.75", "Numero Ore PM errato:", HoursField::Afternoon},
        {"12.30", "11.40", "ATTENZIONE!!Intervallo tempo lavorativo", HoursField::Afternoon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.morning) + " / " + c.afternoon);
        GenerationHours hours;
        const auto failure = ReadGenerationHours(QLatin1String(c.morning), QLatin1String(c.afternoon), hours);
        // For accepted input there is no failure to inspect, so the field given in those rows is
        // not compared.
        if (!*c.startOfMessage) {
            EXPECT_FALSE(failure);
            continue;
        }
        ASSERT_TRUE(failure);
        // Only the beginning is compared, which is enough to tell the AM, PM and sum messages
        // apart.
        EXPECT_TRUE(failure->message.startsWith(QLatin1String(c.startOfMessage)))
            << failure->message.toStdString();
        EXPECT_EQ(failure->field, c.field);
    }
    GenerationHours hours;
    // The comma acts as a decimal point and outer blanks are dropped. 7,5 becomes 7.50, that is 7
    // hours 50 minutes and not seven and a half hours.
    ASSERT_FALSE(ReadGenerationHours(QStringLiteral("7,5"), QStringLiteral(" 4.30 "), hours));
    EXPECT_EQ(hours.morning, D("7.50"));
    EXPECT_EQ(hours.afternoon, D("4.30"));
}

TEST_F(LineCalendarsTest, WorkingPeriodsFollowOneAnotherWithoutOverlapping) {
    // With no period stored, the line starts from this fixed first date.
    EXPECT_EQ(NextValidityStart(*dm, QStringLiteral("L1")), QDate(1900, 1, 1));
    tdb->exec(
        QStringLiteral("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) "
                       "values ('L1', '08:00', '14:00', '2024-01-01', '2024-06-30')"));
    tdb->exec(QStringLiteral("insert into FORLAV (FL_LINEA, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) "
                             "values ('L2', '2024-01-01', '2025-12-31')"));
    // The next start is the day after the last stored end: 30 June gives 1 July, and 31 December
    // 2025 gives 1 January 2026.
    EXPECT_EQ(NextValidityStart(*dm, QStringLiteral("L1")), QDate(2024, 7, 1));
    EXPECT_EQ(NextValidityStart(*dm, QStringLiteral("L2")), QDate(2026, 1, 1));
    const WorkingPeriod next = NewWorkingPeriod(*dm, QStringLiteral("L2"));
    EXPECT_EQ(next.start, QDate(2026, 1, 1));
    // A new period is proposed as open-ended, with this far date standing for no end.
    EXPECT_EQ(next.end, QDate(4999, 12, 31));
    EXPECT_EQ(next.morningStart, QStringLiteral("08:00"));
    EXPECT_EQ(next.afternoonStart, QStringLiteral("14:00"));

    const struct {
        const char* am;
        const char* pm;
        QDate start;
        QDate end;
        // Original start date of the stored period being edited, empty for a new one. It
        // identifies the row to leave out of the overlap check.
        std::optional<QDate> edited;
        const char* message; // empty: accepted
        PeriodField field;
    } cases[] = {
        {"08:00", "14:00", QDate(2024, 7, 1), QDate(4999, 12, 31), {}, "", PeriodField::Start},
        {"08:00",
         "14:00",
         QDate(2024, 8, 1),
         QDate(2024, 7, 31),
         {},
         "Date inizio > DataFine ",
         PeriodField::Start},
        {"08:00",
         "14:00",
         QDate(2024, 6, 30),
         QDate(2024, 12, 31),
         {},
         "Periodo sovrapposto a quello dal 01/01/2024 al 30/06/2024 !",
         PeriodField::Start},
        {"08:00",
         "14:00",
         QDate(2023, 1, 1),
         QDate(2024, 1, 1),
         {},
         "Periodo sovrapposto a quello dal 01/01/2024 al 30/06/2024 !",
         PeriodField::Start},
        // The period edited does not overlap itself.
        {"07:30", "13:30", QDate(2024, 1, 1), QDate(2024, 5, 31), QDate(2024, 1, 1), "", PeriodField::Start},
        {"8:00",
         "14:00",
         QDate(2024, 7, 1),
         QDate(4999, 12, 31),
         {},
         "Inizio Lav. AM errato: ora di inizio del mattino hh:mm (da 00:00 a 23:59) !",
         PeriodField::MorningStart},
        {"08:00",
         "24:00",
         QDate(2024, 7, 1),
         QDate(4999, 12, 31),
         {},
         "Inizio Lav. PM errato: ora di inizio del pomeriggio hh:mm (da 00:00 a 23:59) !",
         PeriodField::AfternoonStart},
        {"08:00", "14:00", QDate(), QDate(4999, 12, 31), {}, "DA DATA mancante !", PeriodField::Start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WorkingPeriod p;
        // Only periods of the same line can clash: the first case starts on 1 July 2024, inside
        // the period stored for L2, and is still accepted.
        p.line = QStringLiteral("L1");
        p.morningStart = QLatin1String(c.am);
        p.afternoonStart = QLatin1String(c.pm);
        p.start = c.start;
        p.end = c.end;
        // Both ends of a period belong to it, so sharing a single day is an overlap: a start on 30
        // June 2024 or an end on 1 January 2024 clashes with the stored period. Times need two
        // digits for the hour and stop at 23:59, which rules out "8:00" and "24:00".
        const auto failure = ValidatePeriod(*dm, p, c.edited);
        if (!*c.message) {
            EXPECT_FALSE(failure) << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->field, c.field);
    }
}

TEST_F(LineCalendarsTest, ADatabaseOfAnEarlierBuildGainsTheWorkingTimesAndCycles) {
    // Both tables are dropped to recreate a database without them, so what follows tests what the
    // script creates.
    tdb->exec(QStringLiteral("drop table FORLAV"));
    tdb->exec(QStringLiteral("drop table FCICLIXART"));
    tdb->applyMigration(QStringLiteral("0118_working_times_and_work_cycles.sql"));
    // Gives only the line and start date, leaving the other columns to the defaults set by the
    // script.
    tdb->exec(QStringLiteral("insert into FORLAV (FL_LINEA, FL_DATA_INI_VAL) values ('L1', '2024-01-01')"));
    const auto rows = tdb->query(QStringLiteral("select * from FORLAV"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().text(QStringLiteral("FL_INIAM")), QStringLiteral("08:00"));
    EXPECT_EQ(rows.front().date(QStringLiteral("FL_DATA_FIN_VAL")), QDate(4999, 12, 31));
    // One start per line.
    EXPECT_THROW(tdb->exec(QStringLiteral("insert into FORLAV (FL_LINEA, FL_DATA_INI_VAL) values ('L1', "
                                          "'2024-01-01')")),
                 db::DbError);
    // The article and phase together must be unique, so the same pair is refused the second time.
    tdb->exec(QStringLiteral("insert into FCICLIXART (FC_CODART, FC_FASE) values ('A100', 10)"));
    EXPECT_THROW(tdb->exec(QStringLiteral("insert into FCICLIXART (FC_CODART, FC_FASE) values ('A100', 10)")),
                 db::DbError);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
