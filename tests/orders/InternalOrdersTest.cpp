// Internal production orders ("MIX"): the starter type and its series, the heads listed, the
// figures of a line, line numbers, and the line changes refused while a line is in production
// or below what is produced, each leaving the order as it was.
#include "orders/InternalOrders.h"
#include "app/shell/MainMenuModel.h"
#include "orders/OpenOrders.h"
#include "orders/OrderSession.h"

#include "OrderFixture.h"
#include "ProductionRoads.h"

#include <algorithm>
#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Orders are seeded on top of the MIX type and an assembly line. Except for one impossible state,
// deliveries and production go through the helpers of the production tests, so the order line and
// the schedule agree as they would after real commands.
class InternalOrdersTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        tdb->applyMigration(L("0132_starter_internal_production_order_type.sql"));
        SeedAssemblyLine(*dm);
    }
    // A head without lines, dated 2026-03-02; the state "N" is open and "S" is closed.
    void head(const char* type, const char* number, const char* state = "N") {
        tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                    "values (?, 'C1', '2026-03-02', ?, ?)"),
                  {L(type), L(number), L(state)});
    }
    // Asks for the orders without naming a customer, while mixHead asks for those of C1.
    QStringList listed() {
        QStringList out;
        const db::SqlFragment q = InternalOrdersStatement(QString());
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            out << r.text(L("TIPO")).trimmed() + L("/") + r.text(L("N_DOCUMENTO")).trimmed();
        return out;
    }
    // A missing order is recorded as a failure and an empty head is returned, so the test runs on
    // and the later checks may fail as well.
    OpenOrderHead mixHead(const char* number = "1") {
        const db::SqlFragment q = InternalOrdersStatement(L("C1"));
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            if (r.text(L("N_DOCUMENTO")).trimmed() == L(number)) return OpenOrderHeadOf(r);
        ADD_FAILURE() << "the order is not listed";
        return {};
    }
    // The line 1 of MIX/1: 10 ordered, 2 delivered, 3 produced and deposited, `inProduction`
    // still in the line schedule (none when empty).
    OrderLineKey mixLine(const char* inProduction) {
        order("MIX", "1", {{"ART1", "10", "0"}});
        // A net price of 3.33 x 0.9 = 2.997 needs more than two decimals, which makes any rounding
        // of the amount visible. The update has no condition, so the new line should be the only
        // one in the table.
        tdb->exec(L("update FDORD set LIST_NETTO = 3.33, SCONTO_P1 = 10"));
        const OrderLineKey key{L("MIX"), L("C1"), orderDate, L("1"), 1};
        Deliver(*dm, key, D("2"));
        const Decimal open = *inProduction ? D(inProduction) : Decimal(0);
        // The 3 to be deposited are scheduled together with what must stay open: "4" schedules 7
        // and leaves 4, an empty text schedules 3 and leaves none. A negative figure counts as
        // zero here, so that the deposit still finds its 3.
        const int job = ScheduleOnAssemblyLine(*dm, key, L("ART1"), D("3") + std::max(open, Decimal(0)));
        DepositProduced(*dm, job, D("3"));
        // Less than nothing in production comes from no command of the program: only written here.
        if (open < Decimal(0))
            tdb->exec(L("update FSPRODUZ set PS_QTA = PS_QTA_VERS + ?, PS_SALDATO = 'N' where PS_ID = ?"),
                      {QVariant::fromValue(open), job});
        return key;
    }
    // One text per line, as "1:N:7.0000:20.979000:2026-04-30": number, state, quantity, amount,
    // delivery date. The date is coalesced because joining a null would turn the whole text into
    // null.
    QStringList lines() {
        return column("select PROGRESSIVO || ':' || DOCUMENTATA || ':' || QTA || ':' || IMPORTO || ':' || "
                      "coalesce(DATACONSEGNA, '') from FDORD order by PROGRESSIVO");
    }
};

TEST_F(InternalOrdersTest, TheStarterTypeIsAnOpenCustomerOrderWithItsOwnSeriesAndKeepsTheFirmsRows) {
    // A counter already in use: if the second run wrote the series again, the 41 would be lost.
    tdb->exec(L("update FNUMDOC set ND_PROGRESSIVO = 41 where ND_CODICE = 'ORDI'"));
    tdb->applyMigration(L("0132_starter_internal_production_order_type.sql")); // a second run adds nothing
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'ORDI'"), QStringList{L("41")});
    const auto type = GetTipoDoc(*dm, L("MIX"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->CF, L("C"));
    EXPECT_EQ(type->APERTO.trimmed(), L("S"));
    EXPECT_EQ(type->ORDINE, L("S"));
    EXPECT_EQ(type->MOVIMAG, L("N"));
    const DocMenuPlan plan = BuildDocumentMenuPlan(ReadDocumentTypesForMenu(*dm).rows);
    EXPECT_TRUE(std::any_of(plan.entries.begin(), plan.entries.end(), [](const DocMenuEntry& m) {
        return m.submenu == L("Ordini1") && m.code.trimmed() == L("MIX");
    }));
    OrderSession s(*dm);
    ASSERT_TRUE(s.StartNew(*type));
    // A new order opens with a provisional number, not with 42, the next of the series.
    EXPECT_EQ(s.docNumber(), L("FSV1"));
    s.Close();
    // Neither opening nor closing the session may have shown a message.
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L(" // ")).toStdString();
}

// Three heads must stay out, each for one reason only: another type, closed, provisional. For the
// line that remains, 10 ordered less 2 delivered leaves 8 to deliver; taking off the 3 produced
// and the 4 in production as well leaves 1 to produce.
TEST_F(InternalOrdersTest, ListsOnlyOpenInternalOrdersWithTheFiguresOfTheirOpenLines) {
    docType("OA", {{"CF", "C"}, {"ORDINE", "S"}, {"APERTO", "S"}});
    head("OA", "2");       // an open order of another type
    head("MIX", "3", "S"); // closed
    head("MIX", "FSV4");   // provisional
    mixLine("4");
    // A settled line in the same open order: the head stays listed, this line does not.
    tdb->exec(
        L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, CODART, "
          "QTA, QTACONS, QTAESE) values ('MIX', 'C1', ?, '1', 2, 'S', 'ART2', 1, 0, 0)"),
        {orderDate});
    EXPECT_EQ(listed(), QStringList{L("MIX/1")});
    const auto rows = LoadOpenOrderLines(*dm, mixHead());
    ASSERT_EQ(rows.size(), 1u); // the settled line is not shown
    EXPECT_EQ(rows[0].decimal(L("DA_CONSEGNARE")), D("8"));
    EXPECT_EQ(rows[0].decimal(L("DA_PRODURRE")), D("1"));
    EXPECT_EQ(rows[0].decimal(L("IN_PRODUZ")), D("4"));
}

TEST_F(InternalOrdersTest, ALineAddedTakesTheNumberAfterTheHighest) {
    order("MIX", "1", {{"ART1", "1", "0"}, {"ART1", "1", "0"}});
    // Leaves the numbers 1 and 5, and the row inserted next takes 2. The expected 6 thus differs
    // from the count of lines plus one, which is 4, and from the number after the last one
    // inserted, which is 3.
    tdb->exec(L("update FDORD set PROGRESSIVO = 5 where PROGRESSIVO = 2"));
    tdb->exec(
        L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, CODART, "
          "QTA, QTACONS, QTAESE) values ('MIX', 'C1', ?, '1', 2, 'N', 'ART2', 1, 0, 0)"),
        {orderDate});
    QString error;
    EXPECT_EQ(AppendOrderLine(*dm, mixHead(), article("ART2", "6", "12"), error), std::optional<int>(6));
    EXPECT_EQ(error, QString());
    // The columns of the originating document get placeholder values; a null in one of them would
    // make the joined text null and fail the comparison.
    EXPECT_EQ(column("select trim(NU_DOCUMENTO) || '|' || trim(NUMORD) || '|' || DA_DOCUMENTO from FDORD "
                     "where PROGRESSIVO = 6"),
              QStringList{L("UNSET|UNSET|1900-01-01")});
}

// Each case rebuilds the same line, runs one command on it and compares the message, the stored
// lines and the transaction state. The line has 2 delivered and 3 deposited, so 5 is the least
// quantity it can be given.
TEST_F(InternalOrdersTest, RefusedChangesSayWhyAndWriteNothing) {
    struct Case {
        const char* name;
        // Passed to mixLine: what is still in production, or empty for nothing.
        const char* inProduction;
        // Returns the reason for a refusal, or an empty text when the change is done.
        std::function<QString(DataModule&, const OrderLineKey&)> run;
        QString message;
    };
    // Not only the quantity but also this new delivery date would show up in lines() if a refused
    // change had been written in part.
    const QDate later(2026, 4, 30);
    const Case cases[] = {
        {"deleting a line in production", "4", DeleteInternalOrderLine, ProductionExistsMessage()},
        {"settling a line in production", "4", SettleInternalOrderLine, ProductionExistsMessage()},
        {"settling a line with less than nothing in production", "-1", SettleInternalOrderLine,
         ProductionExistsMessage()},
        {"a quantity below what is produced", "",
         [&](DataModule& d, const OrderLineKey& k) {
             // 4.5 is more than the 2 delivered but less than the 5 produced, so the deposited
             // pieces must count in the limit.
             return ChangeInternalOrderLine(d, k, later, D("4.5"), false);
         },
         QuantityBelowProducedMessage(D("5"))},
        {"closing at a quantity below what is produced", "",
         [&](DataModule& d, const OrderLineKey& k) {
             // Closing the line does not lift the limit, even at exactly the quantity delivered.
             return ChangeInternalOrderLine(d, k, later, D("2"), true);
         },
         QuantityBelowProducedMessage(D("5"))},
        {"a line settled meanwhile", "",
         [&](DataModule& d, const OrderLineKey& k) {
             // Settles the line after its key was taken, as another workstation could. 12 is above
             // the limit of 5, so only the settled state can be the cause of the refusal.
             tdb->exec(L("update FDORD set DOCUMENTATA = 'S'"));
             return ChangeInternalOrderLine(d, k, later, D("12"), false);
         },
         L("La riga ordine è già evasa o saldata !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mixLine writes MIX/1 again for each case and updates all order lines, so the rows of the
        // previous case must go first.
        tdb->exec(L("delete from FSPRODUZ"));
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        const OrderLineKey key = mixLine(c.inProduction);
        QStringList before = lines();
        const QString message = c.run(*dm, key);
        EXPECT_EQ(message, c.message);
        // In this case the run itself turns the line from N to S before the refusal; that one
        // change is expected, all else must be equal.
        if (QString::fromLatin1(c.name).contains(QLatin1String("meanwhile")))
            before[0].replace(L(":N:"), L(":S:"));
        EXPECT_EQ(lines(), before);
        // A refusal must also end the transaction it may have begun, or the next command would run
        // inside it.
        EXPECT_FALSE(dm->InTransaction());
    }
    EXPECT_TRUE(QString::fromUtf8(QuantityBelowProducedMessage(D("5")).toUtf8()).startsWith(L("Qta:")));
}

// With an empty text nothing is left in production, so the same commands refused above are
// accepted. The steps build on each other: change, close, roll back, settle, delete, with the line
// reopened by hand in between.
TEST_F(InternalOrdersTest, ChangesGoAheadWithNothingInProductionAndAClosingChangeIsWrittenWhole) {
    const OrderLineKey key = mixLine("");
    // 7 x 3.33 x 0.9 = 20.979: the amount keeps its six decimals, nothing else.
    EXPECT_EQ(ChangeInternalOrderLine(*dm, key, QDate(2026, 4, 30), D("7"), false), QString());
    EXPECT_EQ(lines(), QStringList{L("1:N:7.0000:20.979000:2026-04-30")});
    // Closed at what was produced (2 delivered and 3 ready): 5 x 3.33 x 0.9.
    EXPECT_EQ(ChangeInternalOrderLine(*dm, key, QDate(2026, 5, 2), D("5"), true), QString());
    EXPECT_EQ(lines(), QStringList{L("1:S:5.0000:14.985000:2026-05-02")});
    // The order is still found by mixHead although its only line is closed; it just has no open
    // lines to show.
    EXPECT_EQ(LoadOpenOrderLines(*dm, mixHead()).size(), 0u);

    // Inside the caller's transaction the change and the closing are both undone with it.
    tdb->exec(L("update FDORD set DOCUMENTATA = 'N'"));
    const QStringList before = lines();
    // The command must join the transaction already open. Had it committed on its own, the
    // rollback below would leave the line closed with the date 2026-06-01.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_EQ(ChangeInternalOrderLine(*dm, key, QDate(2026, 6, 1), D("5"), true), QString());
    dm->RollbackDbTransaction();
    EXPECT_EQ(lines(), before);

    EXPECT_EQ(SettleInternalOrderLine(*dm, key), QString());
    // The line was settled just above, so deleting it is refused until its state is set back to N.
    // Deliveries and deposits already made do not prevent the deletion, only open production does.
    EXPECT_EQ(DeleteInternalOrderLine(*dm, key), L("La riga ordine è già evasa o saldata !"));
    tdb->exec(L("update FDORD set DOCUMENTATA = 'N'"));
    EXPECT_EQ(DeleteInternalOrderLine(*dm, key), QString());
    EXPECT_EQ(lines(), QStringList());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
