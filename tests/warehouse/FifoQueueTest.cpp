#include "warehouse/FifoQueue.h"

#include "warehouse/FifoQueuePrint.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {

class FifoQueueTest : public test::DataModuleTest {
protected:
    // Two receipts of customer C1's component COMP: 5 held on an older note, 10 on a newer one.
    void SetUp() override {
        DataModuleTest::SetUp();
        ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("COMP"), QStringLiteral("C1"), QDate(2025, 1, 10),
                                QStringLiteral("7"), 1, QStringLiteral("BCL"), Decimal(5)),
                  QString());
        ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("COMP"), QStringLiteral("C1"), QDate(2025, 2, 3),
                                QStringLiteral("12"), 2, QStringLiteral("BCL"), Decimal(10)),
                  QString());
    }
    Decimal residual(const char* number) {
        return tdb
            ->query(QStringLiteral("select QTARESIDUA from FIFOCL where N_DOCUMENTO = ?"),
                    {QLatin1String(number)})
            .at(0)
            .decimal(QStringLiteral("QTARESIDUA"));
    }
};

TEST_F(FifoQueueTest, PlanTakesTheOldestRowsFirstBeyondWhatIsAlreadyPlanned) {
    FifoPlan document;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(8), FifoPlan(), document));
    ASSERT_EQ(document.count(), 2);
    EXPECT_EQ(document.at(0).number, QStringLiteral("7"));
    EXPECT_EQ(document.at(0).quantity, Decimal(5));
    EXPECT_EQ(document.at(0).residual, Decimal(0));
    EXPECT_EQ(document.at(1).quantity, Decimal(3));
    EXPECT_EQ(document.at(1).residual, Decimal(7));

    // A second line of the same component: each row offers what the document has not taken
    // from it yet, so the older row has nothing left and the newer one 7, of which 4 go.
    FifoPlan line;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(4), document, line));
    ASSERT_EQ(line.count(), 1);
    EXPECT_EQ(line.at(0).number, QStringLiteral("12"));
    EXPECT_EQ(line.at(0).quantity, Decimal(4));
    EXPECT_EQ(line.at(0).residual, Decimal(3));

    // Planned on a row of another customer or article, nothing is taken off these rows.
    FifoPlan elsewhere;
    ASSERT_TRUE(elsewhere.AddSorted("COMP", "BCL", Decimal(5), "7", QDate(2025, 1, 10), "C2", 1, Decimal()));
    ASSERT_TRUE(elsewhere.AddSorted("OTHER", "BCL", Decimal(5), "7", QDate(2025, 1, 10), "C1", 1, Decimal()));
    FifoPlan first;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(5), elsewhere, first));
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.at(0).number, QStringLiteral("7"));
    EXPECT_EQ(first.at(0).quantity, Decimal(5));

    // More than the queue holds: every row taken whole, still true.
    FifoPlan all;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(100), FifoPlan(), all));
    EXPECT_EQ(all.SumQtaCliArt(QStringLiteral("C1"), QStringLiteral("COMP")), Decimal(15));

    // Every row already planned in full, or another customer: false, nothing added.
    FifoPlan none;
    EXPECT_FALSE(PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(1), all, none));
    EXPECT_FALSE(
        PlanFifoUnload(*dm, QStringLiteral("C2"), QStringLiteral("COMP"), Decimal(1), FifoPlan(), none));
    EXPECT_EQ(none.count(), 0);
}

TEST_F(FifoQueueTest, ApplyingThePlanLowersTheResidualsInTheCallersTransaction) {
    FifoPlan plan;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(8), FifoPlan(), plan));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(ApplyFifoUnload(*dm, plan));
    // Relative: a second application subtracts again.
    ASSERT_TRUE(ApplyFifoUnload(*dm, plan));
    dm->RollbackDbTransaction();
    EXPECT_EQ(residual("7"), Decimal(5));
    ASSERT_TRUE(ApplyFifoUnload(*dm, plan));
    EXPECT_EQ(residual("7"), Decimal(0));
    EXPECT_EQ(residual("12"), Decimal(7));
}

TEST_F(FifoQueueTest, PlanKeepsKeyOrderAndStopsAtOneHundred) {
    FifoPlan plan;
    const QDate day(2025, 3, 1);
    ASSERT_TRUE(plan.AddSorted("A", "BCL", Decimal(1), "2", day, "C1", 1, Decimal()));
    ASSERT_TRUE(plan.AddSorted("B", "BCL", Decimal(2), "1", day, "C1", 1, Decimal()));
    ASSERT_TRUE(plan.AddSorted("C", "BCL", Decimal(3), "1", day, "C1", 1, Decimal()));
    ASSERT_TRUE(plan.AddSorted("D", "AAA", Decimal(4), "9", day.addDays(5), "C1", 1, Decimal()));
    // Type first, then date and number; an equal key goes before the one already held.
    QStringList order;
    for (int i = 0; i < plan.count(); ++i)
        order << plan.at(i).article;
    EXPECT_EQ(order, (QStringList{"D", "C", "B", "A"}));

    Messages::clear();
    FifoPlan full;
    for (int i = 0; i < FifoPlan::MaxEntries; ++i)
        ASSERT_TRUE(full.AddSorted("A", "BCL", Decimal(1), "1", day, "C1", i, Decimal()));
    EXPECT_FALSE(full.AddSorted("A", "BCL", Decimal(1), "1", day, "C1", 999, Decimal()));
    EXPECT_EQ(full.count(), FifoPlan::MaxEntries);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Fatal error FIFO DOC Overflow !"));

    SourceDocuments docs;
    ASSERT_TRUE(docs.AddDoc("7", "7", day, "C1"));
    EXPECT_TRUE(docs.HasDoc("7", "7", day, "C1"));
    EXPECT_FALSE(docs.HasDoc("7", "7", day.addDays(1), "C1"));
}

TEST_F(FifoQueueTest, PrintoutListsEachRowUnderTheHeadingOfItsView) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('COMP', 'VITE M6')"));
    const auto rows = tdb->query(QStringLiteral("select FIFOCL.*, FART2.DESCART from FIFOCL, FART2 where "
                                                "FIFOCL.CODART = FART2.CODART order by D_DOCUMENTO"));
    const report::RecordedReport printed =
        report::RecordReport(FifoQueueReport(QString(), QStringLiteral(" TUTTI"), rows));
    EXPECT_EQ(printed.pageCount, 1);
    for (const char* text : {"SITUAZIONE MAGAZZINO COMPONENTI ", " TUTTI", "Pag. 1", "Qta Res", "10/01/2025",
                             "12", "10,00", "VITE M6"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;
}

} // namespace
} // namespace quarvo
