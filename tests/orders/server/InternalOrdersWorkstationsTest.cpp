// Two workstations on one internal production order line on a Firebird server, each a process of
// its own (this test program run again with the DISABLED_ test at the bottom): a line another
// workstation is changing is refused at once and left as it is, and production scheduled by
// another workstation after the list was read still refuses the line's deletion.
#include "orders/InternalOrders.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"
#include "orders/ProductionRoads.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class InternalOrdersWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        tdb->applyMigration(L("0132_starter_internal_production_order_type.sql"));
        order("MIX", "1", {{"ART1", "10", "0"}});
        SeedAssemblyLine(*dm);
        server = std::make_unique<ServerDatabase>(*tdb, L("internalorders"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("WorksOnMix1", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }
    void TearDown() override {
        for (auto* station : {&first, &second})
            if (*station) (*station)->tell("quit");
        OrderFixture::TearDown();
    }
    QStringList line() {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(
                 d->readTransaction(), L("select cast(QTACONS as integer) || '/' || DOCUMENTATA from FDORD")))
            out << r.value(0).toString().trimmed();
        return out;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(InternalOrdersWorkstations, ALineUnderChangeElsewhereIsRefusedAtOnceThenSettledOnWhatWasWritten) {
    first->tell("hold");
    ASSERT_EQ(first->said(), "holding");
    second->tell("settle");
    const QString told = second->said();
    EXPECT_TRUE(told.startsWith(L("refused La riga ordine")) &&
                told.endsWith(L("in uso su un'altra postazione: riprovare.")))
        << told.toStdString();
    EXPECT_EQ(line(), QStringList{L("0/N")});
    first->tell("commit");
    ASSERT_EQ(first->said(), "committed");
    second->tell("settle");
    EXPECT_EQ(second->said(), "done");
    EXPECT_EQ(line(), QStringList{L("2/S")});
}

TEST_F(InternalOrdersWorkstations, ProductionScheduledElsewhereRefusesTheDeletion) {
    first->tell("schedule");
    ASSERT_EQ(first->said(), "scheduled");
    second->tell("delete");
    EXPECT_EQ(second->said(), L("refused ") + ProductionExistsMessage());
    EXPECT_EQ(line(), QStringList{L("0/N")});
}

// ---- the other workstation ----

// Works on line 1 of MIX 1 of C1 until told "quit": "hold" delivers 2 of it as an archived
// delivery note does, in a transaction left open ("holding") until "commit"; "schedule" puts 4 of
// it on the line schedule; "settle" and "delete" settle or delete the line, saying "done" or
// "refused" with the message.
TEST(InternalOrdersWorkstation, DISABLED_WorksOnMix1) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    const QDate day(2026, 3, 2);
    const OrderLineKey key{L("MIX"), L("C1"), day, L("1"), 1};
    for (QString heard = test::heard(); !heard.isEmpty() && heard != L("quit"); heard = test::heard()) {
        if (heard == L("hold")) {
            ASSERT_EQ(dm.BeginDbTransaction(), QString());
            Deliver(dm, key, Decimal(2));
            test::say("holding");
        } else if (heard == L("commit")) {
            ASSERT_EQ(dm.CommitDbTransaction(), QString());
            test::say("committed");
        } else if (heard == L("schedule")) {
            ASSERT_NE(ScheduleOnAssemblyLine(dm, key, L("ART1"), Decimal(4)), 0);
            test::say("scheduled");
        } else {
            const QString message =
                heard == L("settle") ? SettleInternalOrderLine(dm, key) : DeleteInternalOrderLine(dm, key);
            test::say(message.isEmpty() ? L("done") : L("refused ") + message);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
