// The coverage semaphore between two workstations on a Firebird server, each a process of its
// own: this test program run again with the DISABLED_ test at the bottom.
#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class CoverageWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec(QStringLiteral(
            "insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO) values ('M1', 'MONTAGGIO', 'LM')"));
        tdb->exec(QStringLiteral("insert into FSPRODUZ (PS_LINEA, PS_TIPOLINEA, PS_PRIO, PS_CODART, PS_QTA, "
                                 "PS_SALDATO, PS_DATA_START) values ('M1', 'LM', 1, 'TELAIO', 1, 'N', "
                                 "date '2030-03-12')"));
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("coverage"));
    }
    std::unique_ptr<test::ServerDatabase> server;
};

// The first workstation runs the coverage and holds its transaction: the second reads the run in
// progress ("E", 0) and has its own run refused, writing nothing; once the first commits, the
// second reads the coverage current.
TEST_F(CoverageWorkstations, RunInProgressIsSeenAndRefusedElsewhere) {
    test::OtherWorkstation first("Coverage", server->path(), server->programFolder());
    test::OtherWorkstation second("Coverage", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    second.tell("light");
    EXPECT_EQ(second.said(), "1");
    first.tell("run");
    ASSERT_EQ(first.said(), "running");
    second.tell("light");
    EXPECT_EQ(second.said(), "0");
    second.tell("run");
    EXPECT_EQ(second.said(),
              "Calcolo disponibilità già in corso su un'altra postazione: riprovare al termine.");
    second.tell("light");
    EXPECT_EQ(second.said(), "0");
    first.tell("commit");
    EXPECT_EQ(first.said(), "committed");
    second.tell("light");
    EXPECT_EQ(second.said(), "1");
    first.tell("end");
    second.tell("end");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
    auto d = server->attach();
    EXPECT_EQ(d->query(d->readTransaction(), QStringLiteral("select FD_ID_ORD from FS_DISPON")).size(), 1u);
}

// ---- the other workstation ----

// "light": says GetDisponSemaphore. "run": runs the coverage in a transaction kept open until
// "commit", saying "running" or the refusal (then rolled back). "end": stops.
TEST(CoverageWorkstation, DISABLED_Coverage) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    for (QString order = test::heard(); order != QLatin1String("end"); order = test::heard()) {
        if (order == QLatin1String("light")) {
            test::say(QString::number(GetDisponSemaphore(dm)));
        } else if (order == QLatin1String("run")) {
            ASSERT_EQ(dm.BeginDbTransaction(), QString());
            const ScheduleCall r = RunElabDispon(dm);
            if (!r.ok) dm.RollbackDbTransaction();
            test::say(r.ok ? QStringLiteral("running") : r.errorText);
        } else if (order == QLatin1String("commit")) {
            ASSERT_EQ(dm.CommitDbTransaction(), QString());
            test::say("committed");
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
