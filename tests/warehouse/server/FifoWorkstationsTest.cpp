// The queue of customer components consumed by two workstations at once on a Firebird server,
// each a process of its own: this test program run again with the DISABLED_ test at the bottom.
#include "warehouse/FifoQueue.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

#include <QThread>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class FifoWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        // Customer C1: 5 held on an older note, 10 on a newer one. Customer C2: 5 on one note.
        const QString row = QStringLiteral("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, "
                                           "PROGRESSIVO, TIPO, QTA, QTARESIDUA) values ('COMP', ?, ?, ?, 1, "
                                           "'ECL', ?, ?)");
        tdb->exec(row, {QStringLiteral("C1"), QDate(2025, 1, 10), QStringLiteral("7"), 5, 5});
        tdb->exec(row, {QStringLiteral("C1"), QDate(2025, 2, 3), QStringLiteral("12"), 10, 10});
        tdb->exec(row, {QStringLiteral("C2"), QDate(2025, 1, 10), QStringLiteral("8"), 5, 5});
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("fifo"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    Decimal residual(const char* customer, const char* number) {
        auto d = server->attach();
        return d
            ->queryOne(d->readTransaction(),
                       QStringLiteral("select QTARESIDUA from FIFOCL where C_CLIFOR = ? and N_DOCUMENTO = ?"),
                       {QLatin1String(customer), QLatin1String(number)})
            ->decimal("QTARESIDUA");
    }
};

// Two workstations plan 5 of the customer's component over the same row, which holds 5. The
// first saves and holds its transaction; the second finds the row held, waits for the commit,
// then reads the row again: it is empty, so the second unload goes to the customer's next row,
// or, when there is none, is refused with its quantity told. No row goes below zero.
TEST_F(FifoWorkstations, TwoPlansOverOneRowNeverTakeItBelowZero) {
    const struct {
        const char* customer;
        const char* secondSays;
        const char* firstRowLeft;
        const char* nextRow;
        const char* nextRowLeft;
    } cases[] = {
        {"C1", "applied", "7", "12", "5"},
        {"C2",
         "Scarico FIFO, errore:coda FIFO insufficiente per l'articolo COMP del cliente C2: quantita' non "
         "scaricata 5",
         "8", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        test::OtherWorkstation first("UnloadsFifo", server->path(), server->programFolder());
        test::OtherWorkstation second("UnloadsFifo", server->path(), server->programFolder());
        ASSERT_EQ(first.said(), "ready");
        ASSERT_EQ(second.said(), "ready");
        first.tell(QStringLiteral("plan %1").arg(QLatin1String(c.customer)));
        second.tell(QStringLiteral("plan %1").arg(QLatin1String(c.customer)));
        EXPECT_EQ(first.said(), "planned 5 from the oldest row");
        EXPECT_EQ(second.said(), "planned 5 from the oldest row");
        first.tell("hold");
        ASSERT_EQ(first.said(), "applied");
        second.tell("apply");
        EXPECT_EQ(second.said(), "waiting"); // the row is the first one's until it commits
        first.tell("commit");
        EXPECT_EQ(first.said(), "committed");
        second.tell("go on");
        EXPECT_EQ(second.said(), QLatin1String(c.secondSays));
        EXPECT_TRUE(first.endedWell());
        EXPECT_TRUE(second.endedWell());
        EXPECT_EQ(residual(c.customer, c.firstRowLeft), Decimal(0));
        if (c.nextRow) {
            EXPECT_EQ(residual(c.customer, c.nextRow), Decimal::fromString(c.nextRowLeft));
        }
    }
}

// ---- the other workstation ----

// "plan C": plans 5 of customer C's component COMP. Then "hold": applies the plan in a
// transaction kept open until "commit"; or "apply": applies it in a transaction of its own,
// saying "waiting" at its first pause and going on at "go on". Says "applied" or the refusal.
TEST(FifoWorkstation, DISABLED_UnloadsFifo) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    const QStringList order = test::heard().split(QLatin1Char(' '));
    ASSERT_EQ(order.size(), 2);
    FifoPlan plan;
    ASSERT_TRUE(PlanFifoUnload(dm, order[1], QStringLiteral("COMP"), Decimal(5), FifoPlan(), plan));
    const bool oldest =
        plan.count() == 1 && plan.at(0).quantity == Decimal(5) && plan.at(0).residual.isZero();
    test::say(oldest ? QStringLiteral("planned 5 from the oldest row") : QStringLiteral("planned otherwise"));
    const bool hold = test::heard() == "hold";
    if (hold) {
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
    }
    const RetryPause pause = test::sayWaitingOnce();
    Messages::clear();
    const bool applied = ApplyFifoUnload(dm, plan, pause);
    test::say(applied ? QStringLiteral("applied") : Messages::lastText());
    if (hold) {
        ASSERT_EQ(test::heard(), "commit");
        ASSERT_EQ(dm.CommitDbTransaction(), QString());
        test::say("committed");
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
