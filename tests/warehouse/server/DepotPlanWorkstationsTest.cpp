// Two workstations make the month's plan of the same depot at once on a Firebird server, each a
// process of its own: this test program run again with the DISABLED_ test at the bottom.
#include "warehouse/DepotSupplyPlans.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class DepotPlanWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->applyMigration(QStringLiteral("0125_starter_depot_plan_type.sql"));
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SPA')"));
        tdb->exec(QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                                 "values ('SEDE', 'D1', 'F', 'DEPOSITO ROSSI')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A100', 'STAFFA')"));
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("depotplan"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    int plans() {
        auto d = server->attach();
        return static_cast<int>(
            d->query(d->readTransaction(),
                     QStringLiteral("select N_DOCUMENTO from FTESTPM where DEPOSITO = 'D1'"))
                .size());
    }
};

// The first workstation saves the plan of D1 and keeps its transaction open; the second, saving
// the same depot meanwhile, is told the depot is being planned elsewhere and writes nothing; once
// the first commits, the second is told the month is planned (which plan) and still writes
// nothing. One plan, one number.
TEST_F(DepotPlanWorkstations, OneDepotGetsOnePlanWhenTwoWorkstationsMakeItAtOnce) {
    test::OtherWorkstation first("MakesPlan", server->path(), server->programFolder());
    test::OtherWorkstation second("MakesPlan", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("hold");
    ASSERT_EQ(first.said(), "saved PM1");
    second.tell("save");
    EXPECT_EQ(second.said(),
              "Il deposito D1 e' in pianificazione su un'altra postazione: riprovare fra poco.");
    first.tell("commit");
    EXPECT_EQ(first.said(), "committed");
    second.tell("save");
    EXPECT_TRUE(
        second.said().startsWith(QStringLiteral("Il deposito D1 ha gia' la pianifica aperta N. PM1")));
    second.tell("end");
    first.tell("end");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
    EXPECT_EQ(plans(), 1);
}

// ---- the other workstation ----

// "hold": saves the plan of D1 in a transaction kept open until "commit". "save": saves it in a
// transaction of its own. Says "saved" and the number, or what it was told; "end" ends.
TEST(DepotPlanWorkstation, DISABLED_MakesPlan) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    const auto type = GetTipoDoc(dm, DepotPlanType);
    ASSERT_TRUE(type);
    test::say("ready");
    for (QString order = test::heard(); order != QLatin1String("end") && !order.isEmpty();
         order = test::heard()) {
        records::TFTESTPMRecord head = NewDepotPlanHead(*type, Clock::now(), QStringLiteral("EU"));
        head.C_CliFor = QStringLiteral("C1");
        head.deposito = QStringLiteral("D1");
        head.Da_articolo = head.a_articolo = QStringLiteral("A100");
        const bool hold = order == QLatin1String("hold");
        if (hold) {
            ASSERT_EQ(dm.BeginDbTransaction(), QString());
        }
        Messages::clear();
        const auto saved = SaveNewDepotPlan(dm, *type, head);
        test::say(saved ? QStringLiteral("saved ") + saved->N_Documento : Messages::lastText());
        if (hold) {
            ASSERT_EQ(test::heard(), "commit");
            ASSERT_EQ(dm.CommitDbTransaction(), QString());
            test::say("committed");
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
