// Two workstations put the same customer-order line into production on a Firebird server, each
// a process of its own (this test program run again with the DISABLED_ test at the bottom), both
// screens still showing all 100 of the line to produce: through the line schedule on both, or
// the line schedule on one and a production plan on the other, in either order. Whoever writes
// first holds the line until it commits (the other is refused at once), and the other is then
// measured against what is left, told where the rest is: never more than the line goes into
// production.
#include "production/LineScheduleSeed.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/ScheduleOrders.h"

#include "app/data/DataModule.h"
#include "app/data/OrderLineProduction.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A message as a workstation says it: on one line.
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

class ScheduleWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("schedule"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("SendsToProduction", server->path(),
                                                          server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
        ask(*first, "seed", "seeded");
    }
    QStringList onServer(const QString& sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), sql))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // What of the order line `line` went into production: its schedule and plan orders, and
    // their sum.
    QString inProduction(int line) {
        return onServer(
                   QStringLiteral(
                       "select (select count(*) || '+' from FSPRODUZ where PS_PROGRESSIVO = %1 and "
                       "PS_ID_PADRE = 0) || (select count(*) from FPPRODUZ where DP_PROGRESSIVO = %1) || "
                       "'=' || cast((select coalesce(sum(PS_QTA), 0) from FSPRODUZ where PS_PROGRESSIVO "
                       "= %1 and PS_ID_PADRE = 0) + (select coalesce(sum(DP_QTA_RICHIESTA), 0) from "
                       "FPPRODUZ where DP_PROGRESSIVO = %1) as integer) from RDB$DATABASE")
                       .arg(line))
            .value(0);
    }
    void ask(OtherWorkstation& station, const QString& line, const QString& answer) {
        station.tell(line);
        EXPECT_EQ(station.said(), answer) << line.toStdString();
    }
    // The order a workstation says it wrote ("scheduled OPM 3", "planned XOP1"), as the places
    // name it; empty when it wrote none.
    static QString orderWritten(const QString& said) {
        const int blank = said.indexOf(QLatin1Char(' '));
        return said.startsWith(QStringLiteral("scheduled ")) || said.startsWith(QStringLiteral("planned "))
                   ? said.mid(blank + 1)
                   : QString();
    }
    // Where `qty` of the line is, sent by `road` as `order`.
    static ProductionPlace place(const QString& road, const QString& order, int qty) {
        return road == QLatin1String("plan")
                   ? ProductionPlace{true, QStringLiteral("L1"), QStringLiteral("LM"), order, Decimal(qty)}
                   : ProductionPlace{false, QStringLiteral("LM1"), QStringLiteral("LM"), order, Decimal(qty)};
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(ScheduleWorkstations, TheSameLineScheduledOnTwoWorkstationsIsScheduledOnce) {
    // The first schedules the 100 of line 1 and has not committed yet: the second, sending the
    // same 100, is refused at once.
    ask(*first, QStringLiteral("begin"), QStringLiteral("begun"));
    first->tell(QStringLiteral("schedule 1 100"));
    const QString made = orderWritten(first->said());
    ASSERT_FALSE(made.isEmpty());
    ask(*second, QStringLiteral("schedule 1 100"), QStringLiteral("refused ") + OrderLineInUse);
    ask(*first, QStringLiteral("commit"), QStringLiteral("committed"));
    // Committed: nothing is left, and the second is told where it all is.
    ask(*second, QStringLiteral("schedule 1 100"),
        QStringLiteral("refused ") +
            oneLine(AllInProductionMessage({place(QStringLiteral("schedule"), made, 100)})));
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(inProduction(1), QStringLiteral("1+0=100"));
}

TEST_F(ScheduleWorkstations, TheScheduleAndAPlanOnTwoWorkstationsNeverTakeMoreThanTheLine) {
    const struct {
        const char* what;
        int line;
        QString firstRoad;
        QString secondRoad;
    } cases[] = {
        {"schedule first, then the plan", 1, QStringLiteral("schedule"), QStringLiteral("plan")},
        {"the plan first, then the schedule", 2, QStringLiteral("plan"), QStringLiteral("schedule")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto send = [&c](const QString& road, int qty) {
            return road + QStringLiteral(" %1 %2").arg(c.line).arg(qty);
        };
        // The first sends 60 and holds its transaction: the second, sending all 100, is refused.
        ask(*first, QStringLiteral("begin"), QStringLiteral("begun"));
        first->tell(send(c.firstRoad, 60));
        const QString firstOrder = orderWritten(first->said());
        ASSERT_FALSE(firstOrder.isEmpty());
        ask(*second, send(c.secondRoad, 100), QStringLiteral("refused ") + OrderLineInUse);
        ask(*first, QStringLiteral("commit"), QStringLiteral("committed"));
        // Committed: 40 are left, and the second is told where the 60 are.
        const ProductionPlace firstPlace = place(c.firstRoad, firstOrder, 60);
        ask(*second, send(c.secondRoad, 100),
            QStringLiteral("refused ") + oneLine(AboveRestMessage(Decimal(40), {firstPlace})));
        second->tell(send(c.secondRoad, 40));
        const QString secondOrder = orderWritten(second->said());
        ASSERT_FALSE(secondOrder.isEmpty());
        // Nothing is left for the first either; the plan's rows are named before the schedule's.
        const ProductionPlace secondPlace = place(c.secondRoad, secondOrder, 40);
        ask(*first, send(c.firstRoad, 1),
            QStringLiteral("refused ") +
                oneLine(AllInProductionMessage(firstPlace.plan ? std::vector{firstPlace, secondPlace}
                                                               : std::vector{secondPlace, firstPlace})));
        EXPECT_EQ(inProduction(c.line), QStringLiteral("1+1=100"));
    }
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
}

// ---- the other workstation ----

// "seed" makes the schedule's masters with assembly line LM1, the customer order OC 25 with two
// lines of 100 A100 and the assembly line L1 of the production plans; "begin" and "commit" hold
// and end a transaction; "schedule LINE Q" puts Q of the order line LINE at the end of LM1's
// schedule, waiting, "plan LINE Q" Q of it at the end of L1's plan, both as their screens do when
// they still show all 100 of the line to produce. Ends when the test closes the line.
TEST(ScheduleWorkstation, DISABLED_SendsToProduction) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        const int orderLine = w.value(1).toInt();
        const Decimal qty(w.value(2).toInt());
        if (w[0] == QLatin1String("seed")) {
            LineScheduleSeed seed(dm);
            seed.masters();
            seed.customerOrder({{"A100", "100"}, {"A100", "100"}});
            for (const char* sql :
                 {"insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values ('XOP', "
                  "'XOP', 0, 0)",
                  "insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values ('L1', "
                  "'SEDE', 10, 1, 1, 'LM')"})
                ASSERT_EQ(dm.ExecSql(QStringLiteral("seed"), QString::fromUtf8(sql)), QString());
            say(QStringLiteral("seeded"));
        } else if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("schedule")) {
            ScheduleOrderLine order;
            order.tipo = QStringLiteral("OC");
            order.cliFor = QStringLiteral("C001");
            order.number = QStringLiteral("25");
            order.date = mayDay(2);
            order.delivery = mayDay(20);
            order.progressivo = orderLine;
            order.article = QStringLiteral("A100");
            order.residual = Decimal(100);
            const auto lm1 = ReadScheduleLine(dm, QStringLiteral("LM1"));
            const ScheduleCommandResult made =
                InsertScheduleOrder(dm, *lm1, order, NewOrderChoice{qty, FarFutureDate(), FarFutureDate()},
                                    PlanFillOf(dm, QStringLiteral("LM1")).empty);
            if (!made.ok) {
                say(QStringLiteral("refused ") + oneLine(made.errorText));
                continue;
            }
            const ScheduleRowRead row = ReadFsProduzById(dm, made.orderId);
            say(QStringLiteral("scheduled ") + row.record->PS_TIPORDP.trimmed() + QLatin1Char(' ') +
                QString::number(row.record->PS_NUMORDP));
        } else if (w[0] == QLatin1String("plan")) {
            PendingOrderLine order;
            order.tipo = QStringLiteral("OC");
            order.cliFor = QStringLiteral("C001");
            order.number = QStringLiteral("25");
            order.date = mayDay(2);
            order.delivery = mayDay(20);
            order.line = orderLine;
            order.article = QStringLiteral("A100");
            order.residual = Decimal(100);
            order.toProduce = qty;
            const auto l1 = GetLine(dm, QStringLiteral("L1"));
            const PlanHead head = ReadPlanHead(dm, QStringLiteral("L1"));
            const PlanChange c = InsertOrderInPlan(dm, PlanResourceOf(*l1), order,
                                                   head.rows ? InsertPlace::Below : InsertPlace::EmptyPlan,
                                                   head.firstPriority, Realignment::Manual, QDateTime());
            say(c.ok() ? QStringLiteral("planned ") + c.orderNumber
                       : QStringLiteral("refused ") + oneLine(c.error));
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
