// The coverage semaphore between two workstations on a Firebird server, each a process of its
// own: this test program run again with the DISABLED_ test at the bottom.
#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/db/Row.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>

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
        // Two orders of a frame on M1, each requesting 10 wheels; 15 wheels in stock.
        for (const auto& [order, day] :
             {std::pair{1, QDate(2030, 3, 12)}, std::pair{3, QDate(2030, 3, 14)}}) {
            tdb->exec(
                QStringLiteral("insert into FSPRODUZ (PS_ID, PS_ID_PADRE, PS_P_ID, PS_LIVELLO, PS_LINEA, "
                               "PS_TIPOLINEA, PS_PRIO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO, "
                               "PS_PIAN_FLAG, PS_DATA_START, PS_DATA_START_PADRE) values (?, 0, 0, 0, "
                               "'M1', 'LM', 1, 'TELAIO', 10, 0, 'N', 'S', ?, ?)"),
                {order, day, day});
            tdb->exec(
                QStringLiteral("insert into FSPRODUZ (PS_ID, PS_ID_PADRE, PS_P_ID, PS_LIVELLO, PS_LINEA, "
                               "PS_TIPOLINEA, PS_PRIO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_QTA_PADRE, "
                               "PS_SALDATO, PS_PIAN_FLAG, PS_DATA_START, PS_DATA_START_PADRE) values (?, ?, "
                               "?, 1, '', '00', 1, 'RUOTA', 10, 0, 10, 'N', 'S', ?, ?)"),
                {order + 1, order, order, day, day});
        }
        tdb->exec(
            QStringLiteral("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, "
                           "SA_QTA_IMPEGNATA) values ('RUOTA', 'GF-CMP', 'I', 15, 0)"));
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
    EXPECT_EQ(d->query(d->readTransaction(), QStringLiteral("select FD_ID_ORD from FS_DISPON")).size(), 4u);
}

// The coverage: both workstations start a run at the same moment; one runs and the other is
// refused, and every workstation then reads the same coverage, the stock used once: the first
// day's wheels from stock, the second day's 5 left.
TEST_F(CoverageWorkstations, TwoRunsStartedTogetherCoverOnceAndAgree) {
    test::OtherWorkstation first("Coverage", server->path(), server->programFolder());
    test::OtherWorkstation second("Coverage", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("run");
    second.tell("run");
    const QString a = first.said();
    const QString b = second.said();
    const QString busy =
        QStringLiteral("Calcolo disponibilità già in corso su un'altra postazione: riprovare al termine.");
    ASSERT_TRUE((a == "running" && b == busy) || (a == busy && b == "running"))
        << a.toStdString() << " / " << b.toStdString();
    test::OtherWorkstation& winner = a == "running" ? first : second;
    test::OtherWorkstation& loser = a == "running" ? second : first;
    winner.tell("commit");
    EXPECT_EQ(winner.said(), "committed");
    const QString covered = QStringLiteral("2:C:10 4:S:5");
    for (test::OtherWorkstation* ws : {&first, &second}) {
        ws->tell("cover");
        EXPECT_EQ(ws->said(), covered);
    }
    // The other one's run now goes through and comes to the same.
    loser.tell("run");
    EXPECT_EQ(loser.said(), "running");
    loser.tell("commit");
    EXPECT_EQ(loser.said(), "committed");
    winner.tell("cover");
    EXPECT_EQ(winner.said(), covered);
    first.tell("end");
    second.tell("end");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
}

// A run stopped half-way (its workstation killed with the run's transaction open) leaves the
// light at "E". The next workstation reads it as a run in progress while the run lives, then,
// once the server has let the dead connection go, as to be recalculated, and runs the coverage.
TEST_F(CoverageWorkstations, AKilledRunIsToldFromALiveOneAndTheNextWorkstationRuns) {
    test::OtherWorkstation first("Coverage", server->path(), server->programFolder());
    test::OtherWorkstation second("Coverage", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("run");
    ASSERT_EQ(first.said(), "running");
    second.tell("light");
    EXPECT_EQ(second.said(), "0");
    first.kill();
    // The server ends the dead connection on its own: the light is read until it has.
    QString light = QStringLiteral("0");
    QElapsedTimer clock;
    clock.start();
    while (light == QLatin1String("0") && clock.elapsed() < test::kPatienceMs) {
        second.tell("light");
        light = second.said();
        if (light == QLatin1String("0")) QThread::msleep(20);
    }
    EXPECT_EQ(light, "-1");
    second.tell("run");
    EXPECT_EQ(second.said(), "running");
    second.tell("commit");
    EXPECT_EQ(second.said(), "committed");
    second.tell("light");
    EXPECT_EQ(second.said(), "1");
    second.tell("cover");
    EXPECT_EQ(second.said(), "2:C:10 4:S:5");
    second.tell("end");
    EXPECT_TRUE(second.endedWell());
}

// ---- the other workstation ----

// "light": says GetDisponSemaphore. "run": runs the coverage in a transaction kept open until
// "commit", saying "running" or the refusal (then rolled back). "cover": says each request's
// coverage ("id:state:quantity", by id). "end": stops.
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
        } else if (order == QLatin1String("cover")) {
            QStringList out;
            for (const db::Row& r : dm.ReadRows(QStringLiteral(
                     "select D.FD_ID_ORD, D.FD_STATO, D.FD_QTA_IMPE from FS_DISPON D join FSPRODUZ P on "
                     "P.PS_ID = D.FD_ID_ORD where P.PS_LIVELLO > 0 order by D.FD_ID_ORD")))
                out << QStringLiteral("%1:%2:%3")
                           .arg(r.integer(QStringLiteral("FD_ID_ORD")))
                           .arg(r.text(QStringLiteral("FD_STATO")).trimmed())
                           .arg(r.decimal(QStringLiteral("FD_QTA_IMPE")).normalized().toString());
            test::say(out.join(QLatin1Char(' ')));
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
