// The production plan of a line: order lines put in by priority (the rows below moved down), never
// beyond what is left of them to produce, rows moved through the parking mark, deleted, deposited
// (the order line's executed quantity with them), the cadence of an article on a line kept, and
// the refusals that write nothing.
#include "production/ProductionPlan.h"
#include "production/LineCalendars.h"
#include "production/OrderConfirmation.h"
#include "production/PlanDeposit.h"
#include "production/ProductionLines.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Exercises the plan operations on one line, L1, and one customer order line, reading the outcome
// back from FPPRODUZ, FDORD and FNUMDOC with plain SQL. Operations find rows by absolute priority
// or by order number, and the tests run them in sequence, so later steps rely on the priorities
// and numbers left by earlier ones. Refusals are checked both by their message and by rows,
// counter or quantities that stay as they were. The dialog checks, CheckDeposit and
// CheckConfirmation, take typed text and are tried from tables of cases.
const QString L1 = QStringLiteral("L1");
// A priority is the date as yyyymmdd followed by two digits for the place in the day. The value
// fits a 32-bit int, whose maximum is 2147483647, but a third digit for the place would not.
const int Day = FirstPriorityOfDay(QDate(2026, 3, 2)); // 2026030201

class ProductionPlanTest : public DataModuleTest {
protected:
    // Leaves an empty plan on L1, a counter at 0 and an order line of 400 pieces in FDORD. Tests
    // change the fields of the order member before an insert, which alters what the screen is
    // taken to show but not the stored order line.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        // With the prefix XOP and a progressive of 0, the first order drawn is XOP1. Tests count
        // on this when they name orders.
        tdb->exec(QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                                 "values ('XOP', 'XOP', 0, 0)"));
        records::TFLINEERecord line = NewLine(AssemblyLineType);
        line.LINEA = L1;
        line.STABILIMENTO = QStringLiteral("SEDE");
        // Pieces an hour, used for an order that brings no cadence of its own.
        line.CADENZA = Decimal(10);
        ASSERT_EQ(InsertLine(*dm, line), QString());
        plan = PlanResourceOf(line);
        // The customer order line of 400 pieces of A100.
        tdb->exec(
            QStringLiteral("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                           "DOCUMENTATA, CODART, QTA, QTAESE, QTACONS) values ('OC', 'C1', '2026-03-01', "
                           "'12', 1, 'N', 'A100', 400, 0, 0)"));
        order.tipo = QStringLiteral("OC");
        order.cliFor = QStringLiteral("C1");
        order.number = QStringLiteral("12");
        order.date = QDate(2026, 3, 1);
        order.delivery = QDate(2026, 3, 20);
        order.line = 1;
        order.article = QStringLiteral("A100");
        // The screen's figure, lower than the 400 stored. Three orders of 100 therefore fit the
        // order line in the tests that need several rows.
        order.residual = Decimal(100);
        order.toProduce = Decimal(100);
    }
    // Priority and number of each open row of the plan, in order.
    QStringList rows() const {
        QStringList out;
        // Ordering by DP_PRIORITA makes the list show the sequence of the plan, including gaps in
        // the numbering.
        for (const db::Row& r : tdb->query(QStringLiteral(
                 "select DP_PRIORITA, DP_NUMORDP, DP_LINEA from FPPRODUZ order by DP_PRIORITA")))
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.integer(QStringLiteral("DP_PRIORITA")) - Day + 1)
                       .arg(r.text(QStringLiteral("DP_NUMORDP")).trimmed(),
                            r.text(QStringLiteral("DP_LINEA")).trimmed());
        return out;
    }
    // The last number drawn, not the next one. An unchanged value after a refusal proves that no
    // number was used up.
    qint64 counter() const {
        return tdb->query(QStringLiteral("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'"))
            .front()
            .integer(QStringLiteral("ND_PROGRESSIVO"));
    }
    // The place at is an absolute priority, such as Day + 1, and not a position from 1. For
    // EmptyPlan the tests pass 0, as there is no row to refer to.
    PlanChange insert(InsertPlace place, int at, Realignment r = Realignment::Manual) {
        return InsertOrderInPlan(*dm, plan, order, place, at, r, Clock::now());
    }
    // Three orders at priorities 1, 2, 3 of the day (relative to Day).
    void threeOrders() {
        ASSERT_TRUE(insert(InsertPlace::EmptyPlan, 0).ok());
        ASSERT_TRUE(insert(InsertPlace::Below, Day).ok());
        ASSERT_TRUE(insert(InsertPlace::Below, Day + 1).ok());
        ASSERT_EQ(rows(), (QStringList{"1 XOP1 L1", "2 XOP2 L1", "3 XOP3 L1"}));
    }

    PlanResource plan;
    PendingOrderLine order;
};

TEST_F(ProductionPlanTest, OrdersTakeTheirPlaceAndTheRowsBelowMoveDown) {
    // Into the empty plan: yyyymmdd01 of today, start and end today until it is re-planned.
    ASSERT_EQ(insert(InsertPlace::EmptyPlan, 0).error, QString());
    const db::Row first = tdb->query(QStringLiteral("select * from FPPRODUZ")).front();
    EXPECT_EQ(first.integer(QStringLiteral("DP_PRIORITA")), 2026030201);
    EXPECT_EQ(first.dateTime(QStringLiteral("DP_DATA_INI")), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    EXPECT_EQ(first.dateTime(QStringLiteral("DP_DATA_FIN")), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    EXPECT_EQ(first.decimal(QStringLiteral("DP_CADENZA")), Decimal(10)); // the line's
    EXPECT_EQ(first.text(QStringLiteral("DP_SALDATO")).trimmed(), QStringLiteral("N"));
    EXPECT_EQ(first.text(QStringLiteral("DP_N_DOCUMENTO")).trimmed(), QStringLiteral("12"));
    // "Manuale": the line is marked as not realigned.
    EXPECT_EQ(GetLine(*dm, L1)->PVALID, 0);

    // Below the only row, then above the second: the second and what follows move down.
    ASSERT_TRUE(insert(InsertPlace::Below, Day).ok());
    // XOP3 takes priority 2 from XOP2, which moves to 3. Numbers follow the order of insertion and
    // priorities the place in the plan, so the two need not agree.
    ASSERT_TRUE(insert(InsertPlace::Above, Day + 1).ok());
    EXPECT_EQ(rows(), (QStringList{"1 XOP1 L1", "2 XOP3 L1", "3 XOP2 L1"}));

    // Above the order in production: refused, no number drawn, nothing moved.
    EXPECT_EQ(insert(InsertPlace::Above, Day).error, NotAboveProductionOrder);
    EXPECT_EQ(counter(), 3);
    EXPECT_EQ(rows(), (QStringList{"1 XOP1 L1", "2 XOP3 L1", "3 XOP2 L1"}));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ProductionPlanTest, AnOrderLineIsPlannedNoFurtherThanWhatIsLeftOfIt) {
    // Sums the requested quantity over the whole table, settled rows included, so a deposit does
    // not lower it.
    const auto planned = [&] {
        return tdb->query(QStringLiteral("select sum(DP_QTA_RICHIESTA) as Q from FPPRODUZ"))
            .front()
            .decimal(QStringLiteral("Q"));
    };
    order.toProduce = Decimal(100);
    ASSERT_TRUE(insert(InsertPlace::EmptyPlan, 0).ok());
    const std::vector<ProductionPlace> first{
        {true, L1, QStringLiteral("LM"), QStringLiteral("XOP1"), Decimal(100)}};
    // A screen that still shows the whole line: more than the 300 left is refused before a number is
    // drawn, naming where the line is in production.
    order.residual = Decimal(400);
    // 350 is within the 400 the screen shows but above the 300 really left (400 less the 100 of
    // XOP1). The refusal must therefore come from the stored data and not from order.residual.
    order.toProduce = Decimal(350);
    EXPECT_EQ(insert(InsertPlace::Below, Day).error, AboveRestMessage(Decimal(300), first));
    EXPECT_EQ(first.front().text(),
              QStringLiteral("linea di montaggio L1, piano di produzione, ordine XOP1: Qta 100"));
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(planned(), Decimal(100));
    order.toProduce = Decimal(300);
    // Exactly the rest is accepted: 100 + 300 uses up the 400, so even one more piece is refused
    // next.
    ASSERT_TRUE(insert(InsertPlace::Below, Day).ok());
    // All of it planned: refused, naming both orders.
    order.toProduce = Decimal(1);
    EXPECT_EQ(insert(InsertPlace::Below, Day).error,
              AllInProductionMessage(
                  {first.front(), {true, L1, QStringLiteral("LM"), QStringLiteral("XOP2"), Decimal(300)}}));
    // 90 made and 10 scrapped settle the first order: the 10 scrapped may be planned again.
    ASSERT_TRUE(
        DepositOnPlan(*dm, {L1, QStringLiteral("XOP"), QStringLiteral("XOP1")}, {Decimal(90), Decimal(10)})
            .ok());
    // One piece above the 10 left. The place is now Day + 1, because XOP1 at Day is settled and
    // XOP2 heads the plan.
    order.toProduce = Decimal(11);
    EXPECT_TRUE(insert(InsertPlace::Below, Day + 1)
                    .error.startsWith(QStringLiteral(
                        "Qta da Produrre > di quella ancora da produrre della riga ordine (10) !")));
    order.toProduce = Decimal(10);
    ASSERT_TRUE(insert(InsertPlace::Below, Day + 1).ok());
    // A line settled or gone meanwhile takes nothing.
    tdb->exec(QStringLiteral("update FDORD set QTA = 500, DOCUMENTATA = 'S'"));
    EXPECT_EQ(insert(InsertPlace::Below, Day + 1).error, OrderLineClosed);
    tdb->exec(QStringLiteral("delete from FDORD"));
    EXPECT_EQ(insert(InsertPlace::Below, Day + 1).error, OrderLineGone);
    // Three inserts succeeded, and the refused ones between and after them drew nothing.
    EXPECT_EQ(counter(), 3);
    // 100 + 300 + 10. This exceeds the original 400 by the 10 scrapped and made again.
    EXPECT_EQ(planned(), Decimal(410));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ProductionPlanTest, AutomaticRealignmentPlacesTheOrdersOneAfterTheOther) {
    // L1 works from 08:00 to 12:00 and from 14:00 to 18:00, Monday to Friday.
    ASSERT_EQ(GenerateYear(*dm, L1, 2026, Decimal(4), Decimal(4)), QString());
    tdb->exec(
        QStringLiteral("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) "
                       "values ('L1', '08:00', '14:00', '1900-01-01', '4999-12-31')"));
    order.toProduce = Decimal(20);
    // 20 pieces at 40 an hour take 30 minutes, from 08:00 to 08:30.
    order.cadence = Decimal(40); // half an hour
    ASSERT_TRUE(insert(InsertPlace::EmptyPlan, 0, Realignment::Automatic).ok());
    // Zero means no cadence of the order's own. 20 pieces at 10 an hour take two hours, from 08:31
    // to 10:31.
    order.cadence = Decimal(0); // the line's 10 an hour: two hours
    ASSERT_TRUE(insert(InsertPlace::Below, Day, Realignment::Automatic).ok());
    const auto r =
        tdb->query(QStringLiteral("select DP_DATA_INI, DP_DATA_FIN from FPPRODUZ order by DP_PRIORITA"));
    EXPECT_EQ(r[0].dateTime(QStringLiteral("DP_DATA_INI")), QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    EXPECT_EQ(r[0].dateTime(QStringLiteral("DP_DATA_FIN")), QDateTime(QDate(2026, 3, 2), QTime(8, 30)));
    // One minute of change-over between the two.
    EXPECT_EQ(r[1].dateTime(QStringLiteral("DP_DATA_INI")), QDateTime(QDate(2026, 3, 2), QTime(8, 31)));
    EXPECT_EQ(r[1].dateTime(QStringLiteral("DP_DATA_FIN")), QDateTime(QDate(2026, 3, 2), QTime(10, 31)));
    // Automatic realignment leaves the line marked as valid, where a manual insert sets 0.
    EXPECT_EQ(GetLine(*dm, L1)->PVALID, 1);
}

TEST_F(ProductionPlanTest, MovesGoThroughTheParkingMarkAndRefusalsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(threeOrders());
    // Each case starts from the same three rows, which holds only because a refused move changes
    // nothing; the loop checks the rows after each one.
    const struct {
        int from, to;
        bool above;
        QString message;
    } refused[] = {
        {Day + 2, Day + 2, true, MoveOntoItself},
        {Day + 2, Day, true, MoveAboveProductionOrder},
        {Day, Day + 2, false, FirstRowNotMovable},
        {Day + 2, Day + 7, false, RowLeftThePlan}, // out of the plan
        {Day + 9, Day + 1, true, RowLeftThePlan},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(MoveInPlan(*dm, plan, c.from, c.to, c.above, Realignment::Manual, Clock::now()).error,
                  c.message)
            << c.from << " " << c.to;
        EXPECT_EQ(rows(), (QStringList{"1 XOP1 L1", "2 XOP2 L1", "3 XOP3 L1"}));
    }
    // The third above the second, then the second (now third) below the first's follower.
    const PlanChange moved = MoveInPlan(*dm, plan, Day + 2, Day + 1, true, Realignment::Manual, Clock::now());
    ASSERT_EQ(moved.error, QString());
    EXPECT_EQ(moved.orderNumber, QStringLiteral("XOP3"));
    EXPECT_EQ(rows(), (QStringList{"1 XOP1 L1", "2 XOP3 L1", "3 XOP2 L1"}));
    // Going below XOP2 at 3 gives XOP3 the priority 4, and the 2 it leaves stays empty. Priorities
    // keep their order but need not be consecutive, so code that reads them must not derive a
    // row's position from the number.
    ASSERT_TRUE(MoveInPlan(*dm, plan, Day + 1, Day + 2, false, Realignment::Manual, Clock::now()).ok());
    EXPECT_EQ(rows(), (QStringList{"1 XOP1 L1", "3 XOP2 L1", "4 XOP3 L1"}));

    // One row left: nothing to move.
    ASSERT_TRUE(DeleteFromPlan(*dm, plan, QStringLiteral("XOP"), QStringLiteral("XOP2"), Realignment::Manual,
                               Clock::now())
                    .ok());
    ASSERT_TRUE(DeleteFromPlan(*dm, plan, QStringLiteral("XOP"), QStringLiteral("XOP3"), Realignment::Manual,
                               Clock::now())
                    .ok());
    // Source and target are the same first row, which would also fit the refusals for a move onto
    // itself or of the first row. The lack of a second row is reported ahead of both.
    EXPECT_EQ(MoveInPlan(*dm, plan, Day, Day, false, Realignment::Manual, Clock::now()).error, NoRowToMove);
    EXPECT_EQ(rows(), QStringList{"1 XOP1 L1"});
}

TEST_F(ProductionPlanTest, DepositsSettleTheRowAndAddToTheOrderLine) {
    ASSERT_TRUE(insert(InsertPlace::EmptyPlan, 0).ok());
    const PlanRowKey key{L1, QStringLiteral("XOP"), QStringLiteral("XOP1")};
    // Gives made, scrapped, settled mark and the order line's executed quantity in one text, so
    // that a single comparison shows whether plan row and order line changed together. It reads
    // the first row only and suits a plan of one order.
    const auto state = [&] {
        const db::Row p = tdb->query(QStringLiteral("select * from FPPRODUZ")).front();
        const db::Row o = tdb->query(QStringLiteral("select QTAESE from FDORD")).front();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(p.decimal(QStringLiteral("DP_QTA_ESEGUITA")).toString(0),
                 p.decimal(QStringLiteral("DP_QTA_SCARTATA")).toString(0),
                 p.text(QStringLiteral("DP_SALDATO")).trimmed(),
                 o.decimal(QStringLiteral("QTAESE")).toString(0));
    };
    const DepositOutcome first = DepositOnPlan(*dm, key, {Decimal(40), Decimal(0)});
    ASSERT_EQ(first.error, QString());
    EXPECT_FALSE(first.settled);
    EXPECT_EQ(state(), QStringLiteral("40 0 N 40"));
    // More than the 60 left, even with a stale screen: refused, nothing written.
    EXPECT_EQ(DepositOnPlan(*dm, key, {Decimal(55), Decimal(6)}).error, DepositAboveResidual);
    EXPECT_EQ(state(), QStringLiteral("40 0 N 40"));
    // Exactly the residual (with scrap): settled, the row leaves the plan.
    const DepositOutcome last = DepositOnPlan(*dm, key, {Decimal(55), Decimal(5)});
    ASSERT_EQ(last.error, QString());
    EXPECT_TRUE(last.settled);
    EXPECT_EQ(state(), QStringLiteral("95 5 S 95"));
    // The settled row is still in FPPRODUZ, as state() just read it, but no longer counts as part
    // of the plan.
    EXPECT_EQ(ReadPlanHead(*dm, L1).rows, 0);
    // The manual insert had set this to 0; with no row left to realign the line is valid again.
    EXPECT_EQ(GetLine(*dm, L1)->PVALID, 1);
    // A settled row takes no deposit.
    EXPECT_FALSE(DepositOnPlan(*dm, key, {Decimal(1), Decimal(0)}).ok());
    EXPECT_EQ(state(), QStringLiteral("95 5 S 95"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ProductionPlanTest, TheDepositDialogRefusesWhatDoesNotFitTheResidual) {
    // All cases are checked against a residual of 60. Only a total above it asks for the field to
    // be reset to the residual; an unreadable, zero or negative value leaves the entry alone. With
    // scrapAsked false an empty scrap text raises no complaint.
    const struct {
        const char* quantity;
        const char* scrap;
        bool scrapAsked;
        const char* message; // null: accepted
        DepositField field;
        bool reset;
    } cases[] = {
        {"60", "0", true, nullptr, DepositField::Quantity, false},
        {"55", "5", true, nullptr, DepositField::Quantity, false},
        {"56", "5", true, "Valore qta non corretto :Qta da Versare>Qta Residua", DepositField::Quantity,
         true},
        {"61", "", false, "Valore qta non corretto :Qta da Versare>Qta Residua", DepositField::Quantity,
         true},
        {"0", "0", true, "Valore qta non corretto:Qta da Versare deve essere maggiore di 0 !",
         DepositField::Quantity, false},
        {"-5", "0", true, "Valore qta non corretto:", DepositField::Quantity, false},
        {"abc", "0", true, "Valore qta non corretto:", DepositField::Quantity, false},
        {"10", "-1", true, "Valore qta scartata non corretto:", DepositField::Scrap, false},
        {"10", "x", true, "Valore qta scartata non corretto:", DepositField::Scrap, false},
    };
    for (const auto& c : cases) {
        // The result is empty when the entry is accepted. The field and reset columns of accepted
        // cases are therefore never compared.
        const auto failure =
            CheckDeposit(QLatin1String(c.quantity), QLatin1String(c.scrap), c.scrapAsked, Decimal(60));
        if (!c.message) {
            EXPECT_FALSE(failure) << c.quantity;
            continue;
        }
        ASSERT_TRUE(failure) << c.quantity;
        // Only the beginning is compared, since several cases list just the fixed part of their
        // message.
        EXPECT_TRUE(failure->message.startsWith(QString::fromUtf8(c.message)))
            << failure->message.toStdString();
        EXPECT_EQ(failure->field, c.field) << c.quantity;
        EXPECT_EQ(failure->resetToResidual, c.reset) << c.quantity;
    }
}

TEST_F(ProductionPlanTest, TheCadenceOfAnArticleOnALineIsInsertedThenUpdated) {
    // Codes are compared without surrounding blanks: the lookup here has a trailing one and the
    // insert below a leading one, yet both mean A100.
    EXPECT_EQ(GetArticleCadence(*dm, QStringLiteral("A100 "), L1), std::nullopt);
    // The last argument tells an insert (false) from an update (true). The caller has to know
    // which applies, as a repeated insert is refused further down and not turned into an update.
    ASSERT_EQ(StoreArticleCadence(*dm, QStringLiteral(" A100"), L1, Decimal(120), false), QString());
    EXPECT_EQ(GetArticleCadence(*dm, QStringLiteral("A100"), L1), Decimal(120));
    ASSERT_EQ(StoreArticleCadence(*dm, QStringLiteral("A100"), L1,
                                  *Decimal::parse(QStringLiteral("514.2857")), true),
              QString());
    // The four decimals come back unrounded.
    EXPECT_EQ(GetArticleCadence(*dm, QStringLiteral("A100"), L1), Decimal::parse(QStringLiteral("514.2857")));
    EXPECT_EQ(
        tdb->query(QStringLiteral("select count(*) as N from FCADXART")).front().integer(QStringLiteral("N")),
        1);
    // A second insert of the same article and line is refused by the table.
    EXPECT_TRUE(StoreArticleCadence(*dm, QStringLiteral("A100"), L1, Decimal(1), false)
                    .startsWith(QStringLiteral("Errore inserimento cadenza per Articolo/Linea: ")));

    // Checked against a residual of 100. "100,0" shows that a decimal comma is read and that the
    // full residual is allowed, while "1e2" is refused although it would equal 100. An empty or
    // zero cadence is accepted, a negative one is not. A negative quantity gets the same message
    // as zero.
    const struct {
        const char* quantity;
        const char* cadence;
        const char* message;
        ConfirmField field;
    } cases[] = {
        {"100", "0", nullptr, ConfirmField::Quantity},
        {"100,0", "", nullptr, ConfirmField::Quantity},
        {"0", "10", "Qta da Produrre Non Corretta: 0 !!", ConfirmField::Quantity},
        {"-3", "10", "Qta da Produrre Non Corretta: 0 !!", ConfirmField::Quantity},
        {"100.5", "10", "Qta da Produrre > di quella residua dell' ordine !!", ConfirmField::Quantity},
        {"1e2", "10", "Qtà da Produrre Non Corretta:Qta Da Produrre", ConfirmField::Quantity},
        {"50", "-1", "Cadenza non Corretta:", ConfirmField::Cadence},
        {"50", "dieci", "Cadenza non Corretta:", ConfirmField::Cadence},
    };
    for (const auto& c : cases) {
        const auto failure =
            CheckConfirmation(QLatin1String(c.quantity), QLatin1String(c.cadence), Decimal(100));
        if (!c.message) {
            EXPECT_FALSE(failure) << c.quantity;
            continue;
        }
        ASSERT_TRUE(failure) << c.quantity;
        EXPECT_TRUE(failure->message.startsWith(QString::fromUtf8(c.message)))
            << failure->message.toStdString();
        EXPECT_EQ(failure->field, c.field) << c.quantity;
    }
}

TEST_F(ProductionPlanTest, ADatabaseOfAnEarlierBuildGainsTheCadencesAndTheSeries) {
    // Takes away what the migration has to bring back. The procedure is dropped before FCAPROD
    // because Firebird refuses to drop a table that a procedure still depends on.
    tdb->exec(QStringLiteral("drop table FCADXART"));
    tdb->exec(QStringLiteral("drop procedure CAPROD_BUSY"));
    tdb->exec(QStringLiteral("drop table FCAPROD"));
    // Removes the counter row made in SetUp, so the insert below can draw a number only from the
    // series the migration creates.
    tdb->exec(QStringLiteral("delete from FNUMDOC where ND_CODICE = 'XOP'"));
    tdb->applyMigration(QStringLiteral("0119_production_plan_cadences_and_series.sql"));
    ASSERT_EQ(StoreArticleCadence(*dm, QStringLiteral("A100"), L1, Decimal(60), false), QString());
    ASSERT_TRUE(insert(InsertPlace::EmptyPlan, 0).ok());
    // XOP1 shows that the restored series has the same prefix and starts again from the beginning.
    EXPECT_EQ(rows(), QStringList{"1 XOP1 L1"});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
