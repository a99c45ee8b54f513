// Open orders: which heads are listed, the lines appended one by one with their numbers and
// transactions, the figures of a line, and closing a head once no line is left open.
#include "orders/OpenOrders.h"

#include "OrderFixture.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// These tests work on one open order, OA/1 of customer C1. Its tests take the head from head(),
// feed lines through a scripted editor() and then read the FDORD rows back.
class OpenOrdersTest : public OrderFixture {
protected:
    // The base SetUp must run first, since it inserts the customer C1 updated here and docType()
    // saves into its database. The price class, requested date and causal set here are the values
    // that the appended line is later expected to show.
    void SetUp() override {
        OrderFixture::SetUp();
        docType("OA", {{"CF", "C"}, {"ORDINE", "S"}, {"APERTO", "S"}, {"DESCRIZIONE", "ORDINE APERTO"}});
        tdb->exec(L("update FANAC set SCONTI = 'B' where C_CLIFOR = 'C1'"));
        order("OA", "1");
        // Only order 1 gets a requested date and a causal; heads added later by a test have
        // neither.
        tdb->exec(L("update FTORD set DATARICHIESTA = '2026-05-20', CAUSALE = 'VE' where N_DOCUMENTO = '1'"));
    }
    // Hides the base fixture's order(), so calls in this class write a bare head without lines,
    // for C1 and dated 2026-03-01. The state goes to DOCUMENTATA: "N" is open, "S" closed.
    void order(const char* type, const char* number, const char* state = "N") {
        tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                    "values (?, 'C1', '2026-03-01', ?, ?)"),
                  {L(type), L(number), L(state)});
    }
    // Reads the head through the same statement the list uses, so it finds order 1 only while that
    // is still listed. A missing order is recorded with ADD_FAILURE because a fatal assertion
    // cannot be used in a function that returns a value; the caller then goes on with an empty
    // head.
    OpenOrderHead head() {
        const db::SqlFragment q = OpenOrdersStatement(L("C1"));
        const auto rows = dm->ReadRows(q.sql, q.params);
        for (const db::Row& r : rows)
            if (r.text(L("N_DOCUMENTO")).trimmed() == L("1")) return OpenOrderHeadOf(r);
        ADD_FAILURE() << "the order is not listed";
        return {};
    }
    QStringList listedOrders(const QString& customer = QString()) {
        QStringList out;
        const db::SqlFragment q = OpenOrdersStatement(customer);
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            out << r.text(L("TIPO")).trimmed() + L("/") + r.text(L("N_DOCUMENTO")).trimmed();
        return out;
    }
    // A line editor that confirms the given lines in turn, then cancels; what it was handed.
    OrderLineEditor editor(std::vector<DocumentLine> lines) {
        // The lambda keeps its own copy of the lines and its position, hence mutable. It also
        // writes to the fixture through this, so it must not outlive the test.
        return [this, lines, i = size_t(0)](
                   const LineHead& h, const DocumentLine& blank) mutable -> std::optional<DocumentLine> {
            // Recorded before the choice to confirm or cancel, so the cancelling call counts too:
            // three lines leave four entries.
            handed.push_back(blank);
            heads.push_back(h.typeCode + L("|") + h.party + L("|") + h.date.toString(Qt::ISODate));
            inTransaction.push_back(dm->InTransaction());
            if (i >= lines.size()) return std::nullopt;
            return lines[i++];
        };
    }
    // Reads the whole of FDORD without filtering by order, so it suits tests that put lines on a
    // single order.
    QStringList lineNumbers() {
        return column("select PROGRESSIVO || ':' || trim(CODART) from FDORD order by PROGRESSIVO");
    }

    std::vector<DocumentLine> handed;
    QStringList heads;
    std::vector<bool> inTransaction;
};

TEST_F(OpenOrdersTest, ListsTheHeadsOfOpenTypesNotClosedNorProvisional) {
    order("OC", "2");      // not an open type
    order("OA", "3", "S"); // closed
    order("OA", "FSV4");   // provisional
    order("OA", "5");
    // Written by hand because order() is tied to C1.
    tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) "
                "values ('OA', 'C0', '2026-03-01', '6', 'N')"));
    tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                "('C0', 'ALFA', 'RD', 'N')"));
    // C0 comes before C1 by code and ALFA before ROSSI SRL by name, so this expectation holds for
    // either sort key.
    EXPECT_EQ(listedOrders(), (QStringList{L("OA/6"), L("OA/1"), L("OA/5")}));
    EXPECT_EQ(listedOrders(L("C1")), (QStringList{L("OA/1"), L("OA/5")}));
}

TEST_F(OpenOrdersTest, LinesAreNumberedFromOneAndAfterTheHighestAlsoWhenLowerOnesWereDeleted) {
    const OpenOrderHead h = head();
    EXPECT_EQ(NextOrderLineNumber(*dm, h), 1);
    const auto last = AddOrderLines(
        *dm, h, editor({article("ART1", "2", "4"), article("ART2", "3", "6"), article("ART1", "1", "2")}));
    ASSERT_TRUE(last);
    // The returned line is the last one confirmed, with the number it was given, and not the blank
    // that was cancelled after it.
    EXPECT_EQ(last->article, L("ART1"));
    EXPECT_EQ(last->line, 3);
    EXPECT_EQ(lineNumbers(), (QStringList{L("1:ART1"), L("2:ART2"), L("3:ART1")}));
    // Each line was entered in a transaction of its own, committed before the next.
    EXPECT_EQ(inTransaction, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(dm->InTransaction());

    ASSERT_EQ(DeleteOrderLine(*dm, {L("OA"), L("C1"), QDate(2026, 3, 1), L("1"), 1}), QString());
    EXPECT_EQ(NextOrderLineNumber(*dm, h), 4);
    ASSERT_EQ(DeleteOrderLine(*dm, {L("OA"), L("C1"), QDate(2026, 3, 1), L("1"), 3}), QString());
    EXPECT_EQ(NextOrderLineNumber(*dm, h), 3);
}

TEST_F(OpenOrdersTest, AnAppendedLineCarriesTheHeadAndTheFixedValues) {
    const OpenOrderHead h = head();
    ASSERT_TRUE(AddOrderLines(*dm, h, editor({article("ART1", "2", "4")})));
    // The editor got the order's type, customer and date, and a blank article line with the
    // customer's price class and the requested date.
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(heads.front(), L("OA|C1|2026-03-01"));
    EXPECT_TRUE(handed.front().IsArticolo);
    EXPECT_EQ(handed.front().ClassePrezzo, L("B"));
    EXPECT_EQ(handed.front().DataConsegna, QDate(2026, 5, 20));
    // VE is the causal set on the head in SetUp, and DATAORD is the fixture's fixed clock. The
    // extended description is filled although article() leaves it unset, and the references to
    // other documents hold UNSET and 1900-01-01 rather than nulls.
    EXPECT_EQ(
        column("select DOCUMENTATA || '|' || trim(DESCR_ESTESA) || '|' || QTAESE || '|' || QTACONS || '|' || "
               "DA_DOCUMENTO || '|' || trim(NU_DOCUMENTO) || '|' || trim(NUMORD) || '|' || RIGORD || '|' || "
               "trim(CAUSALE) || '|' || trim(TRANSNUM) || '|' || DATAORD from FDORD"),
        QStringList{
            L("N|ARTICOLO ART1|0.0000|0.0000|1900-01-01|UNSET|UNSET|0|VE|1|2026-03-10 09:05:00.0000")});
}

TEST_F(OpenOrdersTest, CancellingTheFirstLineAddsNothingAndLeavesNoTransaction) {
    EXPECT_FALSE(AddOrderLines(*dm, head(), editor({})));
    // The editor was opened once, for the line that was then cancelled.
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(lineNumbers().isEmpty());
}

TEST_F(OpenOrdersTest, InsideTheCallersTransactionNothingIsCommitted) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(AddOrderLines(*dm, head(), editor({article("ART1", "2", "4"), article("ART2", "1", "2")})));
    // Checked before the rollback: had AddOrderLines committed or closed the caller's transaction,
    // both lines would survive it.
    ASSERT_TRUE(dm->InTransaction());
    dm->RollbackDbTransaction();
    EXPECT_TRUE(lineNumbers().isEmpty());
}

TEST_F(OpenOrdersTest, AMissingTypeAddsNothing) {
    OpenOrderHead h = head();
    // No type ZZ is set up, so the lookup fails before the editor is opened, which the empty
    // handed shows.
    h.tipo = L("ZZ");
    EXPECT_FALSE(AddOrderLines(*dm, h, editor({article("ART1", "2", "4")})));
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(Messages::lastText(), L("Tipo documento  non trovato:ZZ"));
}

TEST_F(OpenOrdersTest, FiguresOfALine) {
    const OpenOrderHead h = head();
    ASSERT_TRUE(AddOrderLines(*dm, h, editor({article("ART1", "10", "20")})));
    // The line of 10 now has 2 delivered and 3 made available. The schedule row below asks for 4
    // with 1 already handed over, leaving 4 - 1 = 3 in production; still to deliver are 10 - 2 =
    // 8.
    tdb->exec(L("update FDORD set QTACONS = 2, QTAESE = 3"));
    tdb->exec(L(
        "insert into FSPRODUZ (PS_ID, PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO, "
        "PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) values (1, 'OA', 'C1', '2026-03-01', '1', 1, 'ART1', 4, "
        "1, 'N')"));
    const auto lines = LoadOpenOrderLines(*dm, h);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].decimal(L("IN_PRODUZ")), D("3"));
    EXPECT_EQ(lines[0].decimal(L("DA_CONSEGNARE")), D("8"));
    // Here the delivered quantity is subtracted as well. The backlog's column of the same name
    // leaves it out: there 10 ordered, 3 available and 4 in production give 3, whatever was
    // delivered.
    EXPECT_EQ(lines[0].decimal(L("DA_PRODURRE")), D("2")); // 10 - (2 + 3 + 3)
}

TEST_F(OpenOrdersTest, AHeadClosesOnlyOnceNoLineIsOpenAndThenLeavesTheList) {
    const OpenOrderHead h = head();
    ASSERT_TRUE(AddOrderLines(*dm, h, editor({article("ART1", "2", "4")})));
    EXPECT_TRUE(HasOpenLines(*dm, h));
    // Settling the last open line does not close the head; that takes the separate CloseOpenOrder
    // call below.
    ASSERT_EQ(SettleOrderLine(*dm, {L("OA"), L("C1"), QDate(2026, 3, 1), L("1"), 1}), QString());
    // With every line settled the order stays listed, with no lines, until it is closed.
    EXPECT_FALSE(HasOpenLines(*dm, h));
    EXPECT_TRUE(LoadOpenOrderLines(*dm, h).empty());
    EXPECT_EQ(listedOrders(), QStringList{L("OA/1")});
    ASSERT_EQ(CloseOpenOrder(*dm, h), QString());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(listedOrders().isEmpty());
}

// Uses a database of its own instead of the fixture, so none of the fixture's document types are
// present.
TEST(StarterOpenOrderType, AnOlderDatabaseGetsTheOpenCustomerOrderTypeOnce) {
    TestDatabase db;
    db.applyMigration(L("0087_starter_open_order_type.sql"));
    // The second run must change nothing: a repeated insert would show as a second OCA row below.
    db.applyMigration(L("0087_starter_open_order_type.sql"));
    const auto rows =
        db.query(L("select CF, APERTO, ORDINE, TIPOFORM, NUME from FTIPDOC where CODICE = 'OCA'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L("CF")).trimmed(), L("C"));
    EXPECT_EQ(rows[0].text(L("APERTO")).trimmed(), L("S"));
    EXPECT_EQ(rows[0].text(L("ORDINE")).trimmed(), L("S"));
    EXPECT_EQ(rows[0].text(L("TIPOFORM")).trimmed(), L("ORD"));
    EXPECT_EQ(rows[0].text(L("NUME")).trimmed(), L("ORDC"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
