#include "warehouse/FifoQueue.h"

#include "warehouse/FifoQueuePrint.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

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

// One planned entry: the queue row's document number, the quantity taken, the residual left.
struct Taken {
    const char* number;
    int quantity;
    int residual;
};

// The fixture's component is no article of the catalogue: the queue is planned all the same.
TEST_F(FifoQueueTest, PlanTakesTheOldestRowsFirstBeyondWhatTheDocumentAlreadyTakes) {
    const QDate older(2025, 1, 10);
    const QDate newer(2025, 2, 3);
    FifoPlan firstLine; // 8 planned on the first line: 5 from note 7, 3 from note 12
    ASSERT_TRUE(firstLine.AddSorted("COMP", "BCL", Decimal(5), "7", older, "C1", 1, Decimal(0), 1));
    ASSERT_TRUE(firstLine.AddSorted("COMP", "BCL", Decimal(3), "12", newer, "C1", 2, Decimal(7), 1));
    FifoPlan elsewhere; // planned on the same rows but for another customer or component
    ASSERT_TRUE(elsewhere.AddSorted("COMP", "BCL", Decimal(5), "7", older, "C2", 1, Decimal(), 1));
    ASSERT_TRUE(elsewhere.AddSorted("OTHER", "BCL", Decimal(5), "7", older, "C1", 1, Decimal(), 1));
    const FifoPlan nothing;
    FifoPlan everything;
    ASSERT_TRUE(everything.AddSorted("COMP", "BCL", Decimal(5), "7", older, "C1", 1, Decimal(0), 1));
    ASSERT_TRUE(everything.AddSorted("COMP", "BCL", Decimal(10), "12", newer, "C1", 2, Decimal(0), 1));

    const struct {
        const char* name;
        const char* customer;
        int need;
        const FifoPlan& already;
        bool planned;
        std::vector<Taken> entries;
    } cases[] = {
        {"need 8 over 5 and 10", "C1", 8, nothing, true, {{"7", 5, 0}, {"12", 3, 7}}},
        // Each row offers what the document has not taken from it yet: 7 on the newer one.
        {"second line of the same component", "C1", 4, firstLine, true, {{"12", 4, 3}}},
        {"a second line that needs what is left", "C1", 7, firstLine, true, {{"12", 7, 0}}},
        {"planned for others takes nothing here", "C1", 5, elsewhere, true, {{"7", 5, 0}}},
        {"need above the queue: every row whole", "C1", 100, nothing, true, {{"7", 5, 0}, {"12", 10, 0}}},
        {"every row already planned", "C1", 1, everything, false, {}},
        {"customer without a queue", "C2", 1, nothing, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FifoPlan plan;
        EXPECT_EQ(PlanFifoUnload(*dm, QLatin1String(c.customer), QStringLiteral("COMP"), Decimal(c.need),
                                 c.already, plan),
                  c.planned);
        ASSERT_EQ(plan.count(), static_cast<int>(c.entries.size()));
        for (int i = 0; i < plan.count(); ++i) {
            EXPECT_EQ(plan.at(i).number, QLatin1String(c.entries[i].number));
            EXPECT_EQ(plan.at(i).quantity, Decimal(c.entries[i].quantity));
            EXPECT_EQ(plan.at(i).residual, Decimal(c.entries[i].residual));
            EXPECT_EQ(plan.at(i).customer, QLatin1String(c.customer));
        }
    }
}

TEST_F(FifoQueueTest, ApplyingThePlanLowersTheResidualsInTheCallersTransaction) {
    FifoPlan plan;
    ASSERT_TRUE(
        PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(8), FifoPlan(), plan));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(ApplyFifoUnload(*dm, plan));
    dm->RollbackDbTransaction();
    EXPECT_EQ(residual("7"), Decimal(5));
    ASSERT_TRUE(ApplyFifoUnload(*dm, plan));
    EXPECT_EQ(residual("7"), Decimal(0));
    EXPECT_EQ(residual("12"), Decimal(7));
}

// Two documents planned over the same rows, saved one after the other (as two workstations
// would): the second meets the residuals the first left and never takes a row below zero. What
// a row no longer holds is taken from the customer's other rows, oldest first; what none holds
// is refused with its quantity told.
TEST_F(FifoQueueTest, APlanThatNoLongerFitsIsPlannedAgainOrRefusedNeverBelowZero) {
    ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("COMP"), QStringLiteral("C1"), QDate(2025, 3, 1),
                            QStringLiteral("15"), 1, QStringLiteral("BCL"), Decimal(2)),
              QString());
    const struct {
        const char* name;
        int first;
        int second;
        bool applied;
        std::vector<int> residuals; // of notes 7, 12, 15
    } cases[] = {
        {"5 and 5 over the oldest row: the second goes to the next one", 5, 5, true, {0, 5, 2}},
        {"the second takes the last piece of every row", 5, 12, true, {0, 0, 0}},
        {"the second needs more than is left", 8, 12, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->exec(QStringLiteral("update FIFOCL set QTARESIDUA = QTA"));
        Messages::clear();
        FifoPlan first;
        FifoPlan second;
        ASSERT_TRUE(PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(c.first),
                                   FifoPlan(), first));
        ASSERT_TRUE(PlanFifoUnload(*dm, QStringLiteral("C1"), QStringLiteral("COMP"), Decimal(c.second),
                                   FifoPlan(), second));
        ASSERT_TRUE(ApplyFifoUnload(*dm, first));
        EXPECT_EQ(ApplyFifoUnload(*dm, second), c.applied);
        EXPECT_EQ(residual("7"), Decimal(c.residuals[0]));
        EXPECT_EQ(residual("12"), Decimal(c.residuals[1]));
        EXPECT_EQ(residual("15"), Decimal(c.residuals[2]));
        if (c.applied) {
            EXPECT_TRUE(Messages::lastText().isEmpty()) << Messages::lastText().toStdString();
        } else {
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Scarico FIFO, errore:coda FIFO insufficiente per "
                                                           "l'articolo COMP del cliente C1: quantita' non "
                                                           "scaricata 3"));
        }
    }
    // One row's unload by itself: refused whole when the row holds less.
    QString error;
    EXPECT_FALSE(ScaricaFifoDoc(*dm, QStringLiteral("BCL"), QStringLiteral("15"), QStringLiteral("C1"),
                                QDate(2025, 3, 1), 1, Decimal(1), error));
    EXPECT_EQ(residual("15"), Decimal(0));
    tdb->exec(QStringLiteral("update FIFOCL set QTARESIDUA = QTA"));
    EXPECT_TRUE(ScaricaFifoDoc(*dm, QStringLiteral("BCL"), QStringLiteral("15"), QStringLiteral("C1"),
                               QDate(2025, 3, 1), 1, Decimal(2), error));
    EXPECT_EQ(residual("15"), Decimal(0));
}

TEST_F(FifoQueueTest, PlanKeepsKeyOrderAndHoldsALongDocument) {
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
    EXPECT_EQ(plan.DropLine(0), 4);
    EXPECT_EQ(plan.count(), 0);

    // Far more than a hundred unloads and source documents: none is dropped, all are applied.
    Messages::clear();
    FifoPlan longNote;
    SourceDocuments docs;
    for (int i = 1; i <= 150; ++i) {
        const QString number = QString::number(1000 + i);
        ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("COMP"), QStringLiteral("C9"), day, number, 1,
                                QStringLiteral("BCL"), Decimal(2)),
                  QString());
        ASSERT_TRUE(docs.AddDoc("BCL", number, day, "C9"));
    }
    ASSERT_TRUE(PlanFifoUnload(*dm, QStringLiteral("C9"), QStringLiteral("COMP"), Decimal(300), FifoPlan(),
                               longNote));
    EXPECT_EQ(longNote.count(), 150);
    EXPECT_EQ(docs.count(), 150);
    EXPECT_TRUE(docs.HasDoc("BCL", "1150", day, "C9"));
    EXPECT_FALSE(docs.HasDoc("BCL", "1150", day.addDays(1), "C9"));
    ASSERT_TRUE(ApplyFifoUnload(*dm, longNote));
    EXPECT_EQ(
        tdb->query(QStringLiteral("select 1 from FIFOCL where C_CLIFOR = 'C9' and QTARESIDUA = 0")).size(),
        150u);
    EXPECT_TRUE(Messages::lastText().isEmpty());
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

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
