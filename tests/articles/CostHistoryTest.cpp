/*
 * Checks the cost history kept in FARTSTOPC, which holds one row of six costs per article and day.
 * Rows go in through InsertStorico for a chosen day or WriteStoricoOggi for the current one, and
 * are read back by SQL. The fixture fixes the clock, because the update takes its day from there
 * and not from a parameter.
 */
#include "articles/CostHistory.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// Also fixes the dates in the expected texts: 15/06/2026 in the duplicate message and days 15 to
// 19 in the period test.
const QDate HistoryToday(2026, 6, 15);

class CostHistoryTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(HistoryToday, QTime(9, 0)));
        Messages::clear();
    }
    // The clock is shared by the whole process, so the fixed day must be lifted for later tests.
    void TearDown() override {
        Clock::reset();
        test::DataModuleTest::TearDown();
    }
    // Six consecutive numbers, so a value stored in the wrong column shows up. With base 8, PZ_STD
    // is 8, COSTOIN 11, PZ_LISTINO 12 and PZ_IMPONIBILE 13.
    static CostSnapshot snapshot(int base) {
        return {Decimal(base),     Decimal(base + 1), Decimal(base + 2),
                Decimal(base + 3), Decimal(base + 4), Decimal(base + 5)};
    }
    // PZ_STD of the article's row of the day; -1 when there is none.
    int standard(const char* code, const QDate& day) const {
        const auto rows =
            tdb->query(QStringLiteral("select PZ_STD from FARTSTOPC where CODART = ? and DATA_VAR = ?"),
                       {QString::fromLatin1(code), day});
        return rows.empty() ? -1 : static_cast<int>(rows.at(0).integer(QStringLiteral("PZ_STD")));
    }
};

TEST_F(CostHistoryTest, TheUpdateAlwaysTargetsTodaysRow) {
    const QDate yesterday = HistoryToday.addDays(-1);
    EXPECT_TRUE(IsStoricoVuoto(*dm));
    ASSERT_TRUE(InsertStorico(*dm, QStringLiteral("A"), yesterday, snapshot(1)));
    EXPECT_FALSE(IsStoricoVuoto(*dm));
    EXPECT_TRUE(StoricoExists(*dm, QStringLiteral("A"), yesterday));
    EXPECT_FALSE(StoricoExists(*dm, QStringLiteral("A"), HistoryToday));
    // No row of today: nothing changes, and that is no failure.
    EXPECT_TRUE(UpdateStorico(*dm, QStringLiteral("A"), snapshot(50)));
    EXPECT_EQ(standard("A", yesterday), 1);

    // The first call finds no row of today and inserts one; the second overwrites it, so 8
    // replaces 7 without a duplicate message.
    ASSERT_TRUE(WriteStoricoOggi(*dm, QStringLiteral("A"), snapshot(7)));
    ASSERT_TRUE(WriteStoricoOggi(*dm, QStringLiteral("A"), snapshot(8)));
    EXPECT_EQ(standard("A", HistoryToday), 8);
    EXPECT_EQ(standard("A", yesterday), 1);
    const auto row =
        tdb->query(QStringLiteral("select * from FARTSTOPC where DATA_VAR = ?"), {HistoryToday}).at(0);
    EXPECT_EQ(row.decimal(QStringLiteral("COSTOIN")), Decimal(11));
    EXPECT_EQ(row.decimal(QStringLiteral("PZ_LISTINO")), Decimal(12));
    EXPECT_EQ(row.decimal(QStringLiteral("PZ_IMPONIBILE")), Decimal(13));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(CostHistoryTest, ARowOfTheDayWrittenElsewhereMeanwhileIsReportedAsADuplicate) {
    ASSERT_TRUE(InsertStorico(*dm, QStringLiteral("A"), HistoryToday, snapshot(1)));
    // The plain insert does not fall back to an update: it reports the duplicate, returns false
    // and leaves the first values standing.
    EXPECT_FALSE(InsertStorico(*dm, QStringLiteral("A"), HistoryToday, snapshot(2)));
    EXPECT_EQ(Messages::lastText().toStdString(),
              std::string("Attenzione ! Storico articolo per data 15/06/2026 gia' esistente"));
    EXPECT_EQ(standard("A", HistoryToday), 1);
}

TEST_F(CostHistoryTest, DeletingAPeriodTakesEveryArticleFirstAndLastDayIncluded) {
    // Days 15 to 19 for two articles. Deleting 16 to 18 must leave the outer days of both, as the
    // call takes no article code.
    for (int d = 0; d < 5; ++d) {
        ASSERT_TRUE(InsertStorico(*dm, QStringLiteral("A"), HistoryToday.addDays(d), snapshot(d)));
        ASSERT_TRUE(InsertStorico(*dm, QStringLiteral("B"), HistoryToday.addDays(d), snapshot(d)));
    }
    EXPECT_TRUE(DeleteStoricoPeriodo(*dm, HistoryToday.addDays(1), HistoryToday.addDays(3)));
    QStringList left;
    for (const auto& r : tdb->query(QStringLiteral("select CODART, DATA_VAR from FARTSTOPC order by 1, 2")))
        left << r.text(QStringLiteral("CODART")).trimmed() +
                    r.date(QStringLiteral("DATA_VAR")).toString(QStringLiteral("dd"));
    EXPECT_EQ(left, (QStringList{QStringLiteral("A15"), QStringLiteral("A19"), QStringLiteral("B15"),
                                 QStringLiteral("B19")}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
