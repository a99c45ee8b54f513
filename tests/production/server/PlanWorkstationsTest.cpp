// Two workstations keep the production plans on a Firebird server, each a process of its own
// (this test program run again with the DISABLED_ test at the bottom): a production-order number
// drawn while another workstation holds the series in its open insertion is another number once
// that one commits; a deposit reads the order's residual again under lock, so that what another
// workstation deposited meanwhile counts; and an order line sent to production from two
// workstations at once is planned once, the second told where the first planned it.
#include "production/PlanDeposit.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A message as a workstation says it: on one line.
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

class PlanWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec(QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "values ('XOP', 'XOP', 0, 0)"));
        for (const char* line : {"L1", "L2"})
            tdb->exec(
                QStringLiteral("insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) "
                               "values (?, 'SEDE', 10, 1, 1, 'LM')"),
                {QLatin1String(line)});
        tdb->exec(
            QStringLiteral("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                           "DOCUMENTATA, CODART, QTA, QTAESE, QTACONS) values ('OC', 'C1', '2026-03-01', "
                           "'12', 1, 'N', 'A100', 200, 0, 0)"));
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("plan"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("KeepsThePlan", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }
    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), QLatin1String(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    void ask(OtherWorkstation& station, const char* line, const QString& answer) {
        station.tell(QLatin1String(line));
        EXPECT_EQ(station.said(), answer) << line;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(PlanWorkstations, ANumberDrawnWhileAnotherInsertionHoldsTheSeriesIsAnotherOne) {
    // The first puts an order into L1 and has not committed yet: the series row is held.
    ask(*first, "begin", "begun");
    ask(*first, "insert L1", "inserted XOP1");
    // The second draws meanwhile: the row is busy, it waits...
    ask(*second, "draw", "waiting");
    ask(*first, "commit", "committed");
    // ... and once the first committed it gets the next number.
    ask(*second, "go on", "drew XOP2");
    // An insertion on the second goes on from there.
    ask(*second, "insert L2", "inserted XOP3");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'"), QStringList{"3"});
    EXPECT_EQ(onServer("select trim(DP_LINEA) || ':' || trim(DP_NUMORDP) from FPPRODUZ order by DP_NUMORDP"),
              (QStringList{"L1:XOP1", "L2:XOP3"}));
}

TEST_F(PlanWorkstations, ADepositCountsWhatAnotherWorkstationDepositedMeanwhile) {
    ask(*first, "insert L1", "inserted XOP1");
    // The first deposits 60 and holds its transaction: the second, whose screen still shows 100
    // left, is refused at once.
    ask(*first, "begin", "begun");
    ask(*first, "deposit 60", "deposited open");
    second->tell(QStringLiteral("deposit 60"));
    EXPECT_TRUE(second->said().startsWith(QStringLiteral("refused Errore in Versamento Produzione:")));
    ask(*first, "commit", "committed");
    // Committed: 40 are left, so 60 is too much and 40 settles the order.
    ask(*second, "deposit 60", QStringLiteral("refused ") + DepositAboveResidual);
    ask(*second, "deposit 40", "deposited settled");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select cast(DP_QTA_ESEGUITA as integer) || ':' || trim(DP_SALDATO) from FPPRODUZ"),
              QStringList{"100:S"});
    EXPECT_EQ(onServer("select cast(QTAESE as integer) from FDORD"), QStringList{"100"});
}

TEST_F(PlanWorkstations, AnOrderLineSentFromTwoWorkstationsAtOnceIsPlannedOnce) {
    // Both screens show the 200 of the line still to produce. The first puts 120 into L1 and has not
    // committed yet: the second, sending all 200 to L2, is refused at once.
    ask(*first, "begin", "begun");
    ask(*first, "send 120 L1", "inserted XOP1");
    ask(*second, "send 200 L2", QStringLiteral("refused ") + OrderLineInUse);
    ask(*first, "commit", "committed");
    // Committed: only 80 are left, and the second is told where the rest is.
    const ProductionPlace inL1{true, QStringLiteral("L1"), QStringLiteral("LM"), QStringLiteral("XOP1"),
                               Decimal(120)};
    ask(*second, "send 200 L2", QStringLiteral("refused ") + oneLine(AboveRestMessage(Decimal(80), {inL1})));
    ask(*second, "send 80 L2", "inserted XOP2");
    ask(*first, "send 80 L1",
        QStringLiteral("refused ") +
            oneLine(AllInProductionMessage(
                {inL1,
                 {true, QStringLiteral("L2"), QStringLiteral("LM"), QStringLiteral("XOP2"), Decimal(80)}})));
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select trim(DP_LINEA) || ':' || trim(DP_NUMORDP) || ':' || cast(DP_QTA_RICHIESTA as "
                       "integer) from FPPRODUZ order by DP_NUMORDP"),
              (QStringList{"L1:XOP1:120", "L2:XOP2:80"}));
    // No number spent on the refusals.
    EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'"), QStringList{"2"});
}

// ---- the other workstation ----

// "begin" and "commit" hold and end a transaction; "insert LINE" puts 100 of the order line into
// the line's empty plan, "send Q LINE" Q of it at the end of the line's plan, "draw" draws an
// "XOP" number (saying "waiting" at its first pause, going on when told), "deposit Q" deposits on
// XOP1 of L1. Ends when the test closes the line.
TEST(PlanWorkstation, DISABLED_KeepsThePlan) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    PendingOrderLine order;
    order.tipo = QStringLiteral("OC");
    order.cliFor = QStringLiteral("C1");
    order.number = QStringLiteral("12");
    order.date = QDate(2026, 3, 1);
    order.delivery = QDate(2026, 3, 20);
    order.line = 1;
    order.article = QStringLiteral("A100");
    order.residual = order.toProduce = Decimal(100);
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("insert")) {
            const auto line = GetLine(dm, w.value(1));
            const PlanChange c = InsertOrderInPlan(dm, PlanResourceOf(*line), order, InsertPlace::EmptyPlan,
                                                   0, Realignment::Manual, QDateTime());
            say(c.ok() ? QStringLiteral("inserted ") + c.orderNumber : QStringLiteral("refused ") + c.error);
        } else if (w[0] == QLatin1String("send")) {
            const auto line = GetLine(dm, w.value(2));
            const PlanHead head = ReadPlanHead(dm, w.value(2));
            PendingOrderLine sent = order;
            // The screen still shows the 200 of the line to produce, whatever was planned since.
            sent.residual = Decimal(200);
            sent.toProduce = Decimal(w.value(1).toInt());
            const PlanChange c = InsertOrderInPlan(dm, PlanResourceOf(*line), sent,
                                                   head.rows ? InsertPlace::Below : InsertPlace::EmptyPlan,
                                                   head.firstPriority, Realignment::Manual, QDateTime());
            say(c.ok() ? QStringLiteral("inserted ") + c.orderNumber
                       : QStringLiteral("refused ") + oneLine(c.error));
        } else if (w[0] == QLatin1String("draw")) {
            say(QStringLiteral("drew ") + NextDocumentNumber(dm, ProductionOrderSeries, sayWaitingOnce())
                                              .value_or(QStringLiteral("-")));
        } else if (w[0] == QLatin1String("deposit")) {
            const DepositOutcome d =
                DepositOnPlan(dm, {QStringLiteral("L1"), QStringLiteral("XOP"), QStringLiteral("XOP1")},
                              {Decimal(w.value(1).toInt()), Decimal(0)});
            say(d.ok() ? QStringLiteral("deposited ") +
                             (d.settled ? QStringLiteral("settled") : QStringLiteral("open"))
                       : QStringLiteral("refused ") + d.error);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
