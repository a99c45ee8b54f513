// One walk of the production calendars for every planner: 29 February of a leap year is a
// working day like any other for the assembly-line planner, the work-centre scheduler and the
// line schedule's re-planning (the calendar as "Genera Anno" writes it, QGG 28 for February), and
// a calendar without one working day says so.
#include "production/CentreScheduler.h"
#include "production/LinePlanner.h"

#include "PlanningFixture.h"

#include "app/data/LineScheduleData.h"
#include "app/data/TransactionScope.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QDateTime Feb28(QDate(2028, 2, 28), QTime(0, 0)); // a Monday

class CalendarWalkTest : public PlanningFixture {
protected:
    void SetUp() override {
        PlanningFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2028, 2, 1), QTime(7, 0)));
        article(QStringLiteral("A100"));
    }
};

// 960 pieces at 60 an hour are two days of eight hours: Monday 28 and Tuesday 29 February.
TEST_F(CalendarWalkTest, EveryPlannerWorksOnTheTwentyNinthOfFebruary) {
    ASSERT_NO_FATAL_FAILURE(calendar(QStringLiteral("L1"), "4", "4", "14:00", 2028));
    const records::TFLINEERecord l1 = line(QStringLiteral("L1"), AssemblyLineType, "60");
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "960"));
    ASSERT_EQ(ReplanLine(*dm, l1.LINEA, AssemblyLineType, Feb28, l1.CADENZA), QString());

    ASSERT_NO_FATAL_FAILURE(calendar(QStringLiteral("C01"), "4", "4", "14:00", 2028));
    const records::TFLINEERecord c01 = line(QStringLiteral("C01"), WorkCentreType, "1");
    ASSERT_NO_FATAL_FAILURE(machine(QStringLiteral("MK1"), QStringLiteral("M01"), 0));
    ASSERT_EQ(InsertCentreMachine(*dm, c01.LINEA, 1, QStringLiteral("MK1")), QString());
    ASSERT_NO_FATAL_FAILURE(phase(QStringLiteral("A100"), 1, QStringLiteral("MK1"), "60"));
    ASSERT_NO_FATAL_FAILURE(order(c01, QStringLiteral("A100"), "960"));
    ASSERT_EQ(ReplanLine(*dm, c01.LINEA, WorkCentreType, Feb28, c01.CADENZA), QString());

    EXPECT_EQ(planRows(), (QStringList{"C01:XOP:A100:960:28 08:00-29 18:00:2028020101",
                                       "L1:XOP:A100:960:28 08:00-29 18:00:2028022801",
                                       "MK1:M01:A100F1:960:28 08:00-29 18:00:2028022801"}));

    // The line schedule: three days of orders re-planned from the 28th take 28, 29 and 1 March.
    for (const QDate& day : {QDate(2028, 3, 6), QDate(2028, 3, 7), QDate(2028, 3, 8)})
        tdb->exec(QStringLiteral("insert into FSPRODUZ (PS_ID, PS_LINEA, PS_DATA_START, PS_PRIO, PS_SALDATO, "
                                 "PS_CODART) values (gen_id(GEN_FSPRODUZ, 1), 'L1', ?, 1, 'N', 'A100')"),
                  {day});
    const WorkingDay leap = IsWorkingDay(*dm, QStringLiteral("L1"), QDate(2028, 2, 29));
    EXPECT_TRUE(leap.ok && leap.working);
    const ShiftResult shifted =
        ShiftLineToWorkingDays(*dm, QStringLiteral("L1"), QStringLiteral("L1"), Feb28.date());
    ASSERT_TRUE(shifted.ok) << shifted.errorText.toStdString();
    QStringList days;
    for (const db::Row& r :
         tdb->query(QStringLiteral("select PS_DATA_START from FSPRODUZ order by PS_DATA_START")))
        days << r.date(QStringLiteral("PS_DATA_START")).toString(QStringLiteral("dd/MM"));
    EXPECT_EQ(days, (QStringList{"28/02", "29/02", "01/03"}));
}

// A year whose days all have 0 hours, with no calendar after it: both walks say that the line's
// calendar has no working day, not that the next year's is missing.
TEST_F(CalendarWalkTest, ACalendarWithoutAWorkingDaySaysSo) {
    ASSERT_NO_FATAL_FAILURE(calendar(QStringLiteral("L1"), "0", "0", "14:00", 2028));
    const records::TFLINEERecord l1 = line(QStringLiteral("L1"), AssemblyLineType, "60");
    ASSERT_NO_FATAL_FAILURE(order(l1, QStringLiteral("A100"), "10"));
    EXPECT_EQ(
        ReplanLine(*dm, l1.LINEA, AssemblyLineType, Feb28, l1.CADENZA),
        QStringLiteral("Errore costruzione calendario per Linea:Nessun giorno lavorativo nel calendario "
                       "della linea L1 dal 28/02/2028 al 31/12/2028 !"));

    tdb->exec(QStringLiteral("insert into FSPRODUZ (PS_ID, PS_LINEA, PS_DATA_START, PS_PRIO, PS_SALDATO, "
                             "PS_CODART) values (1, 'L1', '2028-03-06', 1, 'N', 'A100')"));
    const ShiftResult shifted =
        ShiftLineToWorkingDays(*dm, QStringLiteral("L1"), QStringLiteral("L1"), Feb28.date());
    EXPECT_FALSE(shifted.ok);
    EXPECT_EQ(shifted.errorText, QStringLiteral("Nessun giorno lavorativo nel calendario della linea L1 dal "
                                                "28/02/2028 al 31/12/2028 !"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
