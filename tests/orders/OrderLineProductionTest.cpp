// What of an order line is in production, counted once for everybody: the line schedule's open
// quantity and the open production orders of the plans, as the backlog and the open orders list
// them, as "Sit.&Prod." groups them by line (a work centre and an assembly line apart), and as
// "In produ&Z." reads what is left (or refuses the line, naming where it is). The plan rows are
// made by the plan's own services: put in, deposited (with scrap), deleted.
#include "app/data/OrderLineProduction.h"

#include "BacklogFixture.h"
#include "orders/OpenOrders.h"
#include "orders/ProductionRoads.h"
#include "production/PlanDeposit.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"

#include <QMap>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Fixture with one work centre, C01, and one assembly line, L1, to plan on, and the head of order
// OC 1, to which the tests add their lines. plan() and deposit() go through the plan's services,
// so the quantities read back come from rows those services wrote.
class OrderLineProductionTest : public BacklogFixture {
protected:
    void SetUp() override {
        BacklogFixture::SetUp();
        // What the program makes at its first start, and the work centre and assembly line of the
        // lines form.
        tdb->exec(
            L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values ('XOP', "
              "'XOP', 0, 0)"));
        // The two resources differ in code and type, so the cases can plan the same order line on
        // both and tell the places apart.
        for (const auto& [code, type] :
             {std::pair{"C01", WorkCentreType}, std::pair{"L1", AssemblyLineType}}) {
            records::TFLINEERecord l = NewLine(type);
            l.LINEA = L(code);
            l.STABILIMENTO = L("SEDE");
            l.CADENZA = Decimal(10);
            ASSERT_EQ(InsertLine(*dm, l), QString());
        }
        // A fatal assertion inside a helper ends just that helper; the wrapper makes it end
        // SetUp() too.
        ASSERT_NO_FATAL_FAILURE(SeedAssemblyLine(*dm));
        head("OC", "1");
    }

    // `qty` of line `progressive` of OC 1 put at the end of the plan of `code`; its number.
    QString plan(const char* code, int progressive, const char* qty) {
        // `code` must be a resource made in SetUp(), since the line read here is dereferenced
        // below.
        const auto line = GetLine(*dm, L(code));
        const PlanHead head = ReadPlanHead(*dm, L(code));
        PendingOrderLine o;
        o.tipo = L("OC");
        o.cliFor = L("C1");
        o.number = L("1");
        o.date = QDate(2026, 3, 1);
        o.delivery = QDate(2026, 4, 1);
        o.line = progressive;
        o.article = L("ART1");
        // Both quantities get the requested figure, whatever the order line still has open, so a
        // case decides freely how much it plans.
        o.toProduce = o.residual = D(qty);
        // The cases share one database and their plan rows stay. The first insertion on a resource
        // therefore finds an empty plan, and a later one has to be placed in relation to a row
        // already there.
        const PlanChange c = InsertOrderInPlan(*dm, PlanResourceOf(*line), o,
                                               head.rows ? InsertPlace::Below : InsertPlace::EmptyPlan,
                                               head.firstPriority, Realignment::Manual, Clock::now());
        // A function that returns a value cannot use the fatal assertions of GoogleTest, so a
        // failed insertion is recorded and the number is returned all the same.
        EXPECT_EQ(c.error, QString());
        return c.orderNumber;
    }
    void deposit(const char* code, const QString& number, const char* qty, const char* scrap) {
        // The plan row is found by its resource, the XOP series and the number plan() returned;
        // good pieces and scrap are passed apart.
        const DepositOutcome d = DepositOnPlan(*dm, {L(code), L("XOP"), number}, {D(qty), D(scrap)});
        ASSERT_EQ(d.error, QString());
    }
};

TEST_F(OrderLineProductionTest, WhatIsPlannedCountsOnceInEveryListAndInWhatIsLeft) {
    // Every line: 100 ordered of ART1, 10 delivered.
    struct Case {
        // A case's `make` brings about the production and adds to `where` the texts of the plan
        // places it expects to be told. The quantities are strings so that they become decimals
        // without passing through floating point.
        const char* name;
        std::function<void(int line, QStringList& where)> make;
        const char* scheduled;
        const char* planned;
        const char* backlogRest; // QTA - (QTAESE + in production)
        const char* openRest;    // QTA - (QTACONS + QTAESE + in production)
        bool allInProduction;    // refused naming `where`
    };
    const auto place = [](const char* code, const char* kind, const QString& number, const char* qty) {
        return ProductionPlace{true, L(code), L(kind), number, D(qty)}.text();
    };
    // With 100 ordered and 10 delivered, 60 in production leave 100 - 60 = 40 for the backlog and
    // 100 - 10 - 60 = 30 for the open orders. The second figure may go below zero: with all 100
    // planned it is -10.
    const Case cases[] = {
        {"nothing in production", [](int, QStringList&) {}, "0", "0", "100", "90", false},
        {"partly planned",
         [&](int n, QStringList& where) { where << place("C01", "CM", plan("C01", n, "60"), "60"); }, "0",
         "60", "40", "30", false},
        {"planned in full on a work centre and a line",
         [&](int n, QStringList& where) {
             where << place("C01", "CM", plan("C01", n, "60"), "60");
             where << place("L1", "LM", plan("L1", n, "40"), "40");
         },
         "0", "100", "0", "-10", true},
        {"planned, part made and part scrapped: the scrap is made again",
         [&](int n, QStringList& where) {
             // Of 100 planned, 30 good and 5 scrapped pieces leave 100 - 30 - 5 = 65 on the plan.
             // The backlog rest is then 100 - (30 + 65) = 5, exactly the scrap, which has to be
             // made again.
             const QString number = plan("L1", n, "100");
             deposit("L1", number, "30", "5");
             where << place("L1", "LM", number, "65");
         },
         "0", "65", "5", "-5", false},
        {"plan row settled by its deposits",
         [&](int n, QStringList&) { deposit("C01", plan("C01", n, "100"), "100", "0"); }, "0", "0", "0",
         "-10", false},
        {"plan row settled with scrap",
         [&](int n, QStringList&) { deposit("C01", plan("C01", n, "100"), "90", "10"); }, "0", "0", "10", "0",
         false},
        {"plan row deleted",
         [&](int n, QStringList&) {
             // The row is planned and then deleted, so the whole quantity must be offered again:
             // 100 in the backlog and 90 in the open orders.
             const QString number = plan("L1", n, "100");
             const auto line = GetLine(*dm, L("L1"));
             ASSERT_TRUE(DeleteFromPlan(*dm, PlanResourceOf(*line), L("XOP"), number, Realignment::Manual,
                                        Clock::now())
                             .ok());
         },
         "0", "0", "100", "90", false},
        {"another line of the same article planned",
         [&](int n, QStringList&) {
             // Adding 50 keeps this second line clear of the numbers the cases use, which run from
             // 1 up. It has the same article, so production matched by article instead of by order
             // line would wrongly lower the rest.
             line("OC", "1", n + 50, "ART1", "100");
             plan("C01", n + 50, "100");
         },
         "0", "0", "100", "90", false},
        {"line schedule and plan",
         [&](int n, QStringList& where) {
             // Both sources count: 4 on the line schedule and 50 on the plan leave 100 - 54 = 46.
             // The schedule's place is not added to `where`, because it is checked apart further
             // down.
             ASSERT_NE(ScheduleOnAssemblyLine(*dm, key("OC", "1", n), L("ART1"), D("4")), 0);
             where << place("C01", "CM", plan("C01", n, "50"), "50");
         },
         "4", "50", "46", "36", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Each case gets its own line of OC 1, so what earlier cases left in production does not
        // enter its figures.
        line("OC", "1", n, "ART1", "100", QDate(2026, 4, 1), "C1", QDate(2026, 3, 1), "0", "10");
        QStringList where;
        // Some cases assert inside their lambda; the wrapper stops the test there instead of
        // checking a line that was half prepared.
        ASSERT_NO_FATAL_FAILURE(c.make(n, where));
        const OrderLineKey k = key("OC", "1", n);
        const auto now = ReadOrderLineProduction(*dm, k);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->scheduled, D(c.scheduled));
        EXPECT_EQ(now->planned, D(c.planned));
        // One reading answers both rules, which differ by the quantity delivered: after 60 planned
        // it gives 40 here and 30 on the next line.
        EXPECT_EQ(now->toProduce(ToProduceRule::AfterAvailable), D(c.backlogRest));
        EXPECT_EQ(now->toProduce(ToProduceRule::AfterDeliveredAndAvailable), D(c.openRest));

        // The lists show the same.
        BacklogFilter all;
        all.allTypes = true;
        // Without this flag a backlog that left the line out would pass, since the checks in the
        // loop would not run.
        bool listed = false;
        for (const db::Row& r : LoadBacklog(*dm, all))
            if (OrderLineKeyOf(r) == k) {
                listed = true;
                EXPECT_EQ(r.decimal(L("IN_PROD")), now->inProduction());
                EXPECT_EQ(r.decimal(L("DA_PRODURRE")), D(c.backlogRest));
            }
        EXPECT_TRUE(listed);
        OpenOrderHead h;
        h.tipo = L("OC");
        h.cliFor = L("C1");
        h.date = QDate(2026, 3, 1);
        h.number = L("1");
        for (const db::Row& r : LoadOpenOrderLines(*dm, h))
            if (OrderLineKeyOf(r) == k) {
                EXPECT_EQ(r.decimal(L("IN_PRODUZ")), now->inProduction());
                EXPECT_EQ(r.decimal(L("DA_PRODURRE")), D(c.openRest));
            }
        // "In produ&Z." offers what is left, or names where it all is.
        const ProductionRest rest = ReadProductionRest(*dm, k, ToProduceRule::AfterAvailable);

        // "Sit.&Prod." groups the same plan rows by line.
        QMap<QString, Decimal> expectedByLine;
        // The places also include the line schedule, while the statement below groups plan rows.
        // Schedule places are therefore left out of the expected sums.
        for (const ProductionPlace& p : rest.where)
            if (p.plan) expectedByLine[p.line] += p.qty;
        QMap<QString, Decimal> byLine;
        Decimal total;
        const db::SqlFragment q = ProductionByLineStatement(k);
        for (const db::Row& r : dm->ReadRows(q.sql, q.params)) {
            // The group is assigned, not added, whereas the total adds up each row. A resource
            // returned twice would thus make the map or the total disagree with what is expected.
            byLine[r.text(L("DP_LINEA")).trimmed()] = r.decimal(L("QTA"));
            total += r.decimal(L("QTA"));
        }
        EXPECT_EQ(byLine, expectedByLine);
        EXPECT_EQ(total, D(c.planned));
        QStringList told;
        for (const ProductionPlace& p : rest.where)
            told << p.text();
        // The texts are compared when the case names a place or has something scheduled.
        if (!where.isEmpty() || D(c.scheduled) > Decimal(0)) {
            QStringList expected = where;
            if (D(c.scheduled) > Decimal(0)) {
                // The schedule's place comes after those of the plans. The size is asserted first
                // because back() needs a list that is not empty.
                ASSERT_EQ(told.size(), where.size() + 1);
                // Just the beginning is compared, as the case does not know the order number that
                // follows; the text is then removed so that the plan places can be compared in
                // full.
                EXPECT_TRUE(told.back().startsWith(L("linea LM1, programma di linea, ordine ")))
                    << told.back().toStdString();
                told.removeLast();
            }
            EXPECT_EQ(told, expected);
        }
        // The refusal depends on why nothing is left. Planned in full, the line is refused with
        // its places; made in full, as when 100 of 100 are deposited, it is refused without them.
        if (c.allInProduction) {
            EXPECT_EQ(rest.refusal, AllInProductionMessage(rest.where));
        } else if (D(c.backlogRest) <= Decimal(0)) {
            EXPECT_EQ(rest.refusal, NothingToProduce);
        } else {
            EXPECT_EQ(rest.refusal, QString());
            EXPECT_EQ(rest.rest, D(c.backlogRest));
            EXPECT_EQ(CheckQtyToProduce(rest, rest.rest), QString());
            // The rest itself is accepted, anything above it is not: with 40 left, 40 passes, 40.5
            // is refused with the places, and 0 is refused as not positive.
            EXPECT_EQ(CheckQtyToProduce(rest, rest.rest + D("0.5")), AboveRestMessage(rest.rest, rest.where));
            EXPECT_EQ(CheckQtyToProduce(rest, D("0")), QtyToProduceNotPositive);
        }
    }
    // The readings made above must not leave a transaction open behind them.
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(OrderLineProductionTest, ALineGoneOrSettledIsRefusedAsSuch) {
    line("OC", "1", 1, "ART1", "100");
    tdb->exec(L("update FDORD set DOCUMENTATA = 'S'"));
    EXPECT_EQ(ReadProductionRest(*dm, key("OC", "1", 1), ToProduceRule::AfterAvailable).refusal,
              OrderLineClosed);
    EXPECT_EQ(ReadProductionRest(*dm, key("OC", "1", 2), ToProduceRule::AfterAvailable).refusal,
              OrderLineGone);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
