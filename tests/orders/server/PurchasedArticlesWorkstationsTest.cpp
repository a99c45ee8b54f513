// The purchased-articles register updated by two workstations at once on a Firebird server,
// each a process of its own: this test program run again with the DISABLED_ test at the bottom.
#include "documents/PurchasedArticles.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

#include <QThread>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class PurchasedArticlesWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
    }
};

// Two workstations save a purchase of the same customer, article and description at the same
// time: the second finds the row held by the first, waits for its commit and adds to what it
// committed. Both amounts stay, whether the row was there before or both purchases are the
// first.
TEST_F(PurchasedArticlesWorkstations, TwoSavesAtOnceKeepBothAmounts) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "row already there" : "both purchases are the first");
        tdb->exec(QStringLiteral("delete from FCLAR"));
        if (existing)
            tdb->exec(QStringLiteral("insert into FCLAR (C_CLIFOR, CODART, DESCART, U_NETTO, U_QTA, U_DATA, "
                                     "D_PRIMO_ACQ, T_SPESA, T_QTA) values ('C001', 'VITE', 'VITE M6', 1, 1, "
                                     "'2026-01-05', '2026-01-05', 1, 1)"));
        test::ServerDatabase server(*tdb, QStringLiteral("register"));
        test::OtherWorkstation first("Buys", server.path(), server.programFolder());
        test::OtherWorkstation second("Buys", server.path(), server.programFolder());
        ASSERT_EQ(first.said(), "ready");
        ASSERT_EQ(second.said(), "ready");
        first.tell("hold 10.5");
        ASSERT_EQ(first.said(), "updated");
        second.tell("buy 2.25");
        EXPECT_EQ(second.said(), "waiting"); // the row is the first one's until it commits
        first.tell("commit");
        EXPECT_EQ(first.said(), "committed");
        second.tell("go on");
        EXPECT_EQ(second.said(), "updated");
        EXPECT_TRUE(first.endedWell());
        EXPECT_TRUE(second.endedWell());

        auto d = server.attach();
        const auto rows = d->query(d->readTransaction(), QStringLiteral("select * from FCLAR"));
        ASSERT_EQ(rows.size(), 1u);
        const Decimal before = existing ? Decimal(1) : Decimal();
        EXPECT_EQ(rows[0].decimal("T_QTA"), before + Decimal::fromString("12.75"));
        EXPECT_EQ(rows[0].decimal("T_SPESA"), before + Decimal::fromString("25.5"));
    }
}

// ---- the other workstation ----

// "hold Q": buys Q at 2 in a transaction kept open until "commit". "buy Q": buys Q at 2 in a
// transaction of its own, saying "waiting" at its first pause and going on at "go on".
TEST(PurchasedArticlesWorkstation, DISABLED_Buys) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    const QStringList order = test::heard().split(QLatin1Char(' '));
    ASSERT_EQ(order.size(), 2);
    const bool hold = order[0] == "hold";
    if (hold) {
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
    }
    const RetryPause pause = test::sayWaitingOnce();
    const bool ok = UpdateVenduto(dm, "C001", "VITE", "VITE M6", Decimal(2), Decimal::fromString(order[1]),
                                  QDate(2026, 3, 10), pause);
    test::say(ok ? QStringLiteral("updated") : Messages::lastText());
    if (hold) {
        ASSERT_EQ(test::heard(), "commit");
        ASSERT_EQ(dm.CommitDbTransaction(), QString());
        test::say("committed");
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
