/*
 * Checks how delivered quantities are booked against a ten-week depot plan. The booking rule is
 * first tried on weeks held in memory, then on stored plans. There, SuggestDepotPlan finds the
 * open plan of a depot, and its key and count decide what UpdateMonthlyPlan writes to the plan's
 * article rows.
 */
#include "warehouse/DepotPlan.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Index 0 is week 1. Just the open quantities are filled; the delivered ones keep their initial
// value, which the expected results take to be zero.
PlanWeeks weeks(std::array<int, 10> open) {
    PlanWeeks w;
    for (int i = 0; i < 10; ++i)
        w.open[i] = Decimal(open[i]);
    return w;
}

// The quantity is used up from week 1 onward, taking from each week no more than is open. For 30,
// week 1 takes 10 and week 3 takes 5, and the remaining 15 go to week 7 even though nothing is
// open there, leaving it at -15.
TEST(DepotPlanBooking, QuantitiesFillTheOpenWeeksAndWeekSevenTakesTheRest) {
    struct Case {
        const char* name;
        std::array<int, 10> open;
        int quantity;
        std::array<int, 10> openAfter;
        std::array<int, 10> delivered;
    } cases[] = {
        {"30 over weeks 1, 3 and 7",
         {10, 0, 5, 0, 0, 0, 0, 8, 8, 8},
         30,
         {0, 0, 0, 0, 0, 0, -15, 8, 8, 8},
         {10, 0, 5, 0, 0, 0, 15, 0, 0, 0}},
        {"10 over 4, 0, 3, 5",
         {4, 0, 3, 5, 0, 0, 0, 0, 0, 0},
         10,
         {0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
         {4, 0, 3, 3, 0, 0, 0, 0, 0, 0}},
        {"4 within week 1",
         {10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         4,
         {6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative weeks are skipped",
         {-2, 3, 0, 0, 0, 0, 4, 9, 0, 0},
         5,
         {-2, 0, 0, 0, 0, 0, 2, 9, 0, 0},
         {0, 3, 0, 0, 0, 0, 2, 0, 0, 0}},
        {"weeks 8 to 10 are never booked",
         {0, 0, 0, 0, 0, 0, 0, 50, 50, 50},
         7,
         {0, 0, 0, 0, 0, 0, -7, 50, 50, 50},
         {0, 0, 0, 0, 0, 0, 7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlanWeeks w = weeks(c.open);
        BookPlanQuantity(w, Decimal(c.quantity));
        // In each case open plus delivered stays equal to the week's original open quantity:
        // booking moves amounts between the two and loses none. Week 7 of the first case gives -15
        // + 15 = 0.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(w.open[i], Decimal(c.openAfter[i])) << c.name << " week " << i + 1;
            EXPECT_EQ(w.delivered[i], Decimal(c.delivered[i])) << c.name << " week " << i + 1;
        }
    }
}

class DepotPlanTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Messages::clear();
    }

    void plan(const char* number, const char* depot, const char* documentata = "N") {
        tdb->exec(L("insert into FTESTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DEPOSITO, "
                    "ACT_WEEK) "
                    "values ('PMD', 'C9', ?, ?, ?, ?, ?)"),
                  {date, L(number), L(documentata), L(depot), week.startOfDay()});
    }

    // Opens quantities in weeks 1 and 3 and sets week 7 to zero. The requested quantity starts
    // equal to week 1, so a booking that changed it as well would be noticed.
    void planRow(const char* number, const char* article, int w1, int w3) {
        tdb->exec(
            L("insert into FDETTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ACT_WEEK, CODART, QTAOUTW1, "
              "QTACONSW1, QTAOUTW3, QTACONSW3, QTAOUTW7, QTACONSW7, QTARICHW1) values ('PMD', 'C9', ?, ?, ?, "
              "?, ?, 0, ?, 0, 0, 0, ?)"),
            {date, L(number), week, L(article), w1, w3, w1});
    }

    const QDate date{2026, 3, 1};
    const QDate week{2026, 3, 2};
};

TEST_F(DepotPlanTest, OneOpenPlanIsTakenSeveralAreLeftToTheOperator) {
    plan("P1", "DEP1");
    plan("P2", "DEP2");
    plan("P3", "DEP2");
    plan("P4", "DEP1", "S"); // closed
    plan("FSV9", "DEP1");    // provisional
    // DEP1 has three plans, but the closed one and the one with an FSV number do not count. One
    // candidate remains and can be chosen without asking.
    PlanSuggestion s = SuggestDepotPlan(*dm, L("DEP1"));
    EXPECT_EQ(s.count, 1);
    ASSERT_TRUE(s.plan);
    EXPECT_EQ(s.plan->number, L("P1"));
    EXPECT_EQ(s.plan->cliFor, L("C9"));
    EXPECT_EQ(s.plan->actWeek.date(), week);
    // With two candidates the count is reported and plan stays empty, so a caller must test plan
    // before using it.
    s = SuggestDepotPlan(*dm, L("DEP2"));
    EXPECT_EQ(s.count, 2);
    EXPECT_FALSE(s.plan);
    EXPECT_EQ(SuggestDepotPlan(*dm, L("DEP3")).count, 0);
}

TEST_F(DepotPlanTest, OnlyTheLinesAddedInTheEditAreBookedAndMissingArticlesAreReported) {
    plan("P1", "DEP1");
    planRow("P1", "A1", 10, 5);
    const DepotPlanKey key = SuggestDepotPlan(*dm, L("DEP1")).plan.value();
    const std::vector<PlanLine> lines{
        {1, L("A1"), Decimal(100)}, // there when the note was opened
        {2, L("A1"), Decimal(30)},
        {3, L("ZZ"), Decimal(1)},
        {4, QString(), Decimal(9)}, // descriptive
    };
    EXPECT_TRUE(UpdateMonthlyPlan(*dm, 1, key, lines, 1));
    const db::Row r = tdb->query(L("select * from FDETTPM where CODART = 'A1'")).front();
    EXPECT_EQ(r.decimal(L("QTAOUTW1")), Decimal(0));
    EXPECT_EQ(r.decimal(L("QTACONSW1")), Decimal(10));
    EXPECT_EQ(r.decimal(L("QTAOUTW3")), Decimal(0));
    EXPECT_EQ(r.decimal(L("QTACONSW3")), Decimal(5));
    EXPECT_EQ(r.decimal(L("QTAOUTW7")), Decimal(-15));
    EXPECT_EQ(r.decimal(L("QTACONSW7")), Decimal(15));
    EXPECT_EQ(r.decimal(L("QTARICHW1")), Decimal(10)); // requested stays
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{L("Attenzione articolo:ZZ: assente nella pianifica specificata !")});

    // No plan offered: nothing is booked.
    EXPECT_TRUE(UpdateMonthlyPlan(*dm, 0, key, lines, 0));
    EXPECT_EQ(tdb->query(L("select QTACONSW7 from FDETTPM")).front().decimal(L("QTACONSW7")), Decimal(15));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
