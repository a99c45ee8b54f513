/*
 * Drives an order-rows session against a real test database, from opening a document to its lines,
 * stock movements and head checks. A typical test stores orders with plain SQL, opens a session,
 * stages the open order rows in FDOCAP, copies one order into the document and reads the lines
 * back. Staging has to come before copying, because the copy works on the rows staged under the
 * session's transaction number. Settings, clock, messages and company currency are shared by the
 * whole process, so what a test changes there is put back or cleared around it.
 */
#include "orders/OrderRowsSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/shell/MainMenuModel.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DeliveryNoteSources.h"
#include "documents/DocumentTypeRows.h"
#include "partners/VatExemptions.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/StockPosting.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

// Fixture with a small firm: document types, one stock causal, customer C1, a few articles and two
// VAT codes. Tests add their own orders, suppliers and exemptions on top, so a change to this data
// reaches most expected values below.
class OrderRowsSessionTest : public test::DataModuleTest {
protected:
    // The base class goes first, since the inserts below need its database and data module. The
    // fixed clock, 10 March 2026, lies after both order dates and within the exemption period used
    // further down.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        // A full copy, taken before the first change, so that TearDown can undo whatever a test
        // body switches on as well as the line below.
        saved_ = Settings();
        Settings().RequireNumColli = true;
        // Types as the document-type card saves them.
        docType(
            "DDO",
            {{"DOCUMENTA", "OC"}, {"CONTRSOR", "1"}, {"REPORT", "DDT"}, {"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        // DDO and FTO both follow OC orders, while OL is an order type that neither follows. That
        // is what lets a test show that staging leaves the orders of other types out.
        docType("FTO", {{"DOCUMENTA", "OC"}, {"REPORT", "FAT"}, {"TIPOSHORT", "FAT"}, {"FATTURA", "S"}});
        docType("OC", {{"TIPOFORM", "ORD"}, {"TIPOSHORT", "ORD"}});
        docType("OL", {{"TIPOFORM", "ORD"}, {"TIPOSHORT", "ORD"}, {"CF", "F"}, {"TIPOEFF", "OL"}});
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        // DDO names the causal VE and has MOVIMAG set to S. The causal has a single sequence row,
        // and the tests that count FMOVI rows expect one movement for each posted line.
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1) values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('C1', "
                    "'ROSSI SRL', 'RD', 'N')"));
        // A1 and A2 are of kind C, whose rows are staged with the quantity still to deliver. D1
        // below is of kind D and behaves differently: its row is offered with quantity 0.
        for (const char* a : {"A1", "A2"})
            tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values (?, ?, 'C')"),
                      {L(a), L("ARTICOLO ") + L(a)});
        tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('D1', 'DISTINTA', 'D')"));
        // A22 is the code order() writes on its rows and the one expected on taxed charges. E8
        // belongs to the exempt customer in the collection charges test.
        const char* codes[][4] = {{"E8", "ES", "0", "ESENTE ART. 8"}, {"A22", "AL", "22", "IVA 22%"}};
        for (const auto& c : codes)
            tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values (?, ?, ?, ?)"),
                      {L(c[0]), L(c[1]), V(c[2]), L(c[3])});
        // Whatever the setup reported is dropped here, so a message a test finds later comes from
        // its own steps.
        Messages::clear();
    }

    // Settings and clock outlive the fixture, so they are put back even for tests that never
    // touched them. Without this a test that turns on the FIFO would change the results of those
    // run after it.
    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Starts from the row of a new type, fills in common values and then applies the given pairs,
    // so a pair overrides the common value of the same column: OC passes TIPOFORM as ORD and that
    // replaces MOR. A failed save ends this helper but not the test that called it, because ASSERT
    // returns from the current function.
    void docType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L("MOR"));
        row.set(L("TIPOSHORT"), L("BOL"));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // An order of C1 as the order editor stores it, with its rows (article, quantity, delivered,
    // price, VAT).
    struct Row {
        const char* article;
        const char* qty;
        const char* delivered;
        const char* price;
        const char* vat;
    };
    // Writes the head and then its rows. Discounts and IMPORTO are stored as 0, and a test that
    // needs them updates the rows afterwards. COD_IVA is A22 whatever rate is passed, so two rows
    // with rates 22 and 10 differ in IVA alone. The party must be given for anything not belonging
    // to C1.
    void order(const char* tipo, const char* number, const QDate& date, const char* vsRef,
               std::vector<Row> rows, const char* party = "C1") {
        tdb->exec(
            L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, VS_RIFERIMENTO, "
              "CO_PAGAMENTO) values (?, ?, ?, ?, 'N', ?, 'RD')"),
            {L(tipo), L(party), date, L(number), L(vsRef)});
        // Becomes PROGRESSIVO, counted from 1 in the order the rows are passed. The document lines
        // carry the same number as RIGORD, so the sequence of the rows in a test matters.
        int n = 0;
        for (const Row& r : rows)
            tdb->exec(
                L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, DESCART, UNMISURA, QTA, QTACONS, QTAESE, LIST_NETTO, SCONTO_P1, SCONTO_P2, "
                  "SCONTO_P3, IMPORTO, IVA, COD_IVA) values (?, ?, ?, ?, ?, 'N', ?, ?, 'PZ', ?, ?, 0, ?, 0, "
                  "0, 0, 0, ?, 'A22')"),
                {L(tipo), L(party), date, L(number), ++n, L(r.article), L("RIGA ") + L(r.article), V(r.qty),
                 V(r.delivered), V(r.price), V(r.vat)});
    }

    // The key of a stored order as a selection would hand it over, for party C1 with the date at
    // midnight. It does not read the database, so type, number, date and customer reference have
    // to repeat what was given to order().
    static SelectedDocument orderKey(const char* tipo, const char* number, const QDate& date,
                                     const char* vsRef = "") {
        return {L(tipo), L("C1"), QDateTime(date, QTime(0, 0)), L(number), QString(), L(vsRef), QString()};
    }

    // An unknown code makes value() throw, which fails the test at once instead of going on with
    // an empty type.
    records::TFTIPDOCRecord type(const char* code) { return GetTipoDoc(*dm, L(code)).value(); }

    // A new document of the type for C1.
    void open(OrderRowsSession& s, const char* code = "DDO") {
        // The document is started before the party is set, since the party belongs to the head of
        // the open document. Setting C_CLIFOR alone is not enough: PartyChanged is the step that
        // brings in the customer's own values. The session stays open for the caller.
        ASSERT_TRUE(s.StartNew(type(code)));
        s.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(s.PartyChanged());
    }

    // Sorted by type, number and row, so tests may address staged rows by index in the order they
    // were stored.
    std::vector<db::Row> staged(int transNum) {
        return dm->ReadRows(
            L("select * from FDOCAP where TRANSNUM = ? order by TIPO, N_DOCUMENTO, PROGRESSIVO"), {transNum});
    }
    // Refreshes before reading, so the result shows what the last copy, append or delete left. The
    // rows are returned by value and stay as they were when the session changes again.
    std::vector<db::Row> lines(OrderRowsSession& s) {
        s.RefreshLines();
        return s.lines().rows();
    }

    ProgramSettings saved_;
    // Two different order dates, so that a reference line or DATAORD taken from the wrong order
    // would show. The later one also dates the stored delivery notes.
    const QDate d1{2026, 2, 1};
    const QDate d2{2026, 2, 15};
};

// The four numbers are drawn one after the other as production, order, job order and table number:
// if the first were 20, the others would be 21, 22 and 23. This holds because nothing else draws a
// number in between.
TEST_F(OrderRowsSessionTest, ANewDocumentDrawsFourTransactionNumbersAndAProvisionalOne) {
    OrderRowsSession s(*dm);
    open(s);
    // Opening a new document begins a database transaction that lasts for the whole edit, and
    // Close ends it.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_TRUE(s.startNumber().startsWith(L("FSV")));
    EXPECT_EQ(s.field(L("N_DOCUMENTO")), s.startNumber());
    EXPECT_EQ(s.ordTransNum(), s.prodTransNum() + 1);
    EXPECT_EQ(s.comTransNum(), s.ordTransNum() + 1);
    EXPECT_EQ(s.tabTransNum(), s.comTransNum() + 1);
    EXPECT_FALSE(s.headValuesFixed());
    EXPECT_EQ(s.caption(), L("DDO - DOCUMENTO DDO"));
    s.Close();
    EXPECT_FALSE(dm->InTransaction());
}

// With N as the number drawn first here, the session spends N+1 and N+2, fails on the third and
// leaves no transaction open. The next draw gives N+3, which shows that the spent numbers are not
// handed out again.
TEST_F(OrderRowsSessionTest, AFailedThirdTransactionNumberStopsTheOpeningWithTheFirstTwoSpent) {
    const int before = GetNextTransNum(*dm);
    OrderRowsSession s(*dm);
    int calls = 0;
    // The counter is raised before the comparison, so calls 1 and 2 draw real numbers and call 3
    // returns -1. A fourth call would be counted too, and the check below would notice it.
    s.setTransNumSource([&] { return ++calls <= 2 ? GetNextTransNum(*dm) : -1; });
    EXPECT_FALSE(s.StartNew(type("DDO")));
    EXPECT_EQ(calls, 3) << "nothing is drawn after the failure";
    EXPECT_TRUE(Messages::lastText().startsWith(L("ERRORE Lettura n. transazione Com:")))
        << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(GetNextTransNum(*dm), before + 3);
}

// The setup turns the requirement on, DDO leaves it on and FTO, with the report FAT, turns it off.
// The order matters: the setting is shared, so opening FTO first would leave nothing for DDO to
// keep. One session object serves both documents, closed in between.
TEST_F(OrderRowsSessionTest, OnlyDeliveryNoteAndAccompanyingInvoiceTypesKeepThePackagesRequired) {
    OrderRowsSession s(*dm);
    open(s);
    EXPECT_TRUE(Settings().RequireNumColli);
    s.Close();
    open(s, "FTO");
    EXPECT_FALSE(Settings().RequireNumColli);
}

TEST_F(OrderRowsSessionTest, StagingOffersWhatIsLeftToDeliverOfTheOrdersTheTypeFollows) {
    order("OC", "7", d1, "",
          {{"A1", "10", "4", "2", "22"},                        // 6 left
           {"A2", "5", "5", "2", "22"},                         // delivered: not offered
           {"A2", "5", "6", "2", "22"},                         // over-delivered: not offered
           {"D1", "3", "0", "9", "22"}});                       // kind "D": offered with 0
    // FSV is the prefix startNumber() gives to a document without its final number, and staging
    // skips orders whose number begins with it.
    order("OC", "FSV9", d1, "", {{"A1", "1", "0", "2", "22"}}); // still provisional
    order("OL", "8", d1, "", {{"A1", "1", "0", "2", "22"}});    // another order type
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'FORNITORE')"));
    OrderRowsSession s(*dm);
    open(s);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders)) << Messages::lastText().toStdString();
    const auto rows = staged(s.ordTransNum());
    // Of order 7, A1 leaves 10 - 4 = 6 and is staged, the two A2 rows leave 0 and -1 and are not,
    // and D1 comes in by its kind. The orders FSV9 and OL 8 add nothing.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(L("CODART")).trimmed(), L("A1"));
    EXPECT_EQ(rows[0].decimal(L("QTARICH")), Decimal(6));
    EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(6));
    // Two flags compared in one go: the row starts selected (S) and without a forced settlement
    // (N).
    EXPECT_EQ(rows[0].text(L("SELEZIONA")) + rows[0].text(L("SALDOFORZATO")), L("SN"));
    EXPECT_EQ(rows[1].text(L("CODART")).trimmed(), L("D1"));
    EXPECT_EQ(rows[1].decimal(L("QTA")), Decimal(0));
    // Once per edit.
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    // A second staging in the same edit succeeds but adds no rows, so callers may ask for it again
    // without doubling what is offered.
    EXPECT_EQ(staged(s.ordTransNum()).size(), 2u);
    // Cancelling the edit leaves no staging behind.
    s.Close();
    EXPECT_TRUE(dm->ReadRows(L("select * from FDOCAP")).empty());
}

// Both rows are stored with DOCUMENTATA at N and nothing delivered. The staged copy differs by the
// first character of the article code: 3 falls in the range from 2 to 8 and gives S, 9 lies
// outside it and keeps N.
TEST_F(OrderRowsSessionTest, RowsOfASupplierWorkOrderWithCodesTwoToEightAreStagedAsClosed) {
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F1', 'TERZISTA', 'N')"));
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')"));
    // A supplier type (CF is F) that follows OL orders, the kind the other tests expect to be left
    // out.
    docType("DDF", {{"CF", "F"}, {"DOCUMENTA", "OL"}, {"CONTRSOR", "0"}, {"REPORT", "DDT"}});
    for (const char* a : {"3-VITE", "9-VITE"})
        tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values (?, 'VITE', 'C')"), {L(a)});
    order("OL", "5", d1, "", {{"3-VITE", "2", "0", "1", "22"}, {"9-VITE", "2", "0", "1", "22"}}, "F1");
    OrderRowsSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("DDF")));
    // open() is not used here because it would set C1. Staging needs the party in the head and
    // works without PartyChanged.
    s.setField(L("C_CLIFOR"), L("F1"));
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    const auto rows = staged(s.ordTransNum());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_EQ(rows[1].text(L("DOCUMENTATA")).trimmed(), L("N"));
    EXPECT_FALSE(s.articleEnabled()) << "a supplier's document takes no article lines";
}

// Six lines are expected: order 7 gives its reference and two articles, order 9 the customer's
// reference, its own and one article. The total is 6 x 2.5 + 3 x 4 + 1 x 4 = 31.
TEST_F(OrderRowsSessionTest, TakingAnOrderWritesItsReferenceLinesAndRowsWithTheirOrderReferences) {
    order("OC", "7", d1, "", {{"A1", "10", "4", "2.5", "22"}, {"A2", "3", "0", "4", "22"}});
    order("OC", "9", d2, "MAIL 12", {{"A2", "1", "0", "4", "22"}});
    OrderRowsSession s(*dm);
    open(s);
    // One staging serves both orders. Each copy then takes from it the rows that match its key.
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)))
        << Messages::lastText().toStdString();
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "9", d2, "MAIL 12")));
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 6u);
    // The first order has no customer reference: only the order line.
    EXPECT_EQ(l[0].text(L("DESCART")).trimmed(), L(">Rif.Ordine n.7 del 01/02/2026 (OC)"));
    EXPECT_EQ(l[1].text(L("CODART")).trimmed(), L("A1"));
    EXPECT_EQ(l[1].decimal(L("QTA")), Decimal(6));
    EXPECT_EQ(l[1].decimal(L("IMPORTO")), Decimal(15));
    EXPECT_EQ(l[1].text(L("NUMORD")).trimmed() + l[1].text(L("TIPORD")).trimmed(), L("7OC"));
    EXPECT_EQ(l[1].date(L("DATAORD")), d1);
    // Holds the PROGRESSIVO of the order row, so the two articles of order 7 carry 1 and 2
    // whatever their place in the document, where the reference line comes first.
    EXPECT_EQ(l[1].integer(L("RIGORD")), 1);
    // Two different marks tie the line to this edit: MOVITRANS has the table transaction number,
    // while TRANSNUM has the provisional document number as text.
    EXPECT_EQ(l[1].decimal(L("MOVITRANS")), Decimal(s.tabTransNum()));
    EXPECT_EQ(l[1].text(L("TRANSNUM")).trimmed(), s.startNumber());
    EXPECT_EQ(l[2].integer(L("RIGORD")), 2);
    EXPECT_EQ(l[3].text(L("DESCART")).trimmed(), L("Vs. Rif.MAIL 12"));
    EXPECT_EQ(l[4].text(L("DESCART")).trimmed(), L(">Rif.Ordine n.9 del 15/02/2026 (OC)"));
    EXPECT_EQ(s.taxableTotal(), Decimal(31));
    // Taking the same order again copies nothing more.
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    EXPECT_EQ(lines(s).size(), 7u) << "only its reference line";
    // The payment of the orders is collected for the head.
    EXPECT_EQ(s.headerValues().payments, QStringList{L("RD=RIMESSA DIRETTA")});
}

TEST_F(OrderRowsSessionTest, ARowTakenIsPricedAtItsWholeNetPriceAndOnlyTheAmountIsRounded) {
    // 0.0123 less 15%, 10% and 5% is 0.008939025: 100000 pieces make 893.90. A net price cut to
    // six decimals after each discount (0.009410, then 0.008940) would make 894.00.
    const CompanyCurrencyValues savedCurrency = CompanyCurrency();
    const auto restore = qScopeGuard([&] { CompanyCurrency() = savedCurrency; });
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().CurrencyInitialised = true;
    order("OC", "7", d1, "", {{"A1", "100000", "0", "0.0123", "22"}});
    // order() stores no discounts, so they are set afterwards. The statement needs no condition,
    // as this is the one order row in the table.
    tdb->exec(L("update FDORD set SCONTO_P1 = 15, SCONTO_P2 = 10, SCONTO_P3 = 5"));
    OrderRowsSession s(*dm);
    open(s);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 2u);
    // The line keeps the list price and the discounts apart. Just the amount carries the
    // discounted result, 893.9025 rounded to 893.90.
    EXPECT_EQ(l[1].decimal(L("LIST_NETTO")), D("0.0123"));
    EXPECT_EQ(l[1].decimal(L("SCONTO_P2")), Decimal(10));
    EXPECT_EQ(l[1].decimal(L("IMPORTO")), D("893.90"));
}

// The quantities 1, 2, 4 and 8 give a different sum for every combination, so 7 proves that
// exactly the first three rows were merged. The rows share the VAT code A22, hence it is the rate
// that keeps the fourth apart.
TEST_F(OrderRowsSessionTest, GroupingMergesEqualRowsAndKeepsADifferentVatApart) {
    order("OC", "7", d1, "",
          {{"A1", "1", "0", "2", "22"},
           {"A1", "2", "0", "2", "22"},
           {"A1", "4", "0", "2", "22"},
           {"A1", "8", "0", "2", "10"}});
    OrderRowsSession s(*dm);
    open(s);
    // Has to be set before the copy, which is where rows are merged.
    s.setGrouping(true);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].decimal(L("IVA")), Decimal(10));
    EXPECT_EQ(l[1].decimal(L("QTA")), Decimal(8));
    EXPECT_EQ(l[2].decimal(L("IVA")), Decimal(22));
    EXPECT_EQ(l[2].decimal(L("QTA")), Decimal(7));
    // A merged line stands for several order rows, so it carries 0 in place of a row number.
    EXPECT_EQ(l[2].integer(L("RIGORD")), 0);
}

// Grouping orders the rows by their exact unit amount: a piece of a billion, whose quotient the
// engine's exact numbers would not hold, merges as any other row.
TEST_F(OrderRowsSessionTest, GroupingTakesRowsOfAnyAmount) {
    // The two A1 rows are not neighbours. Their unit amounts are equal, 1000000000 / 1 and
    // 2000000000 / 2, against 15 / 5 = 3 for A2, so ordering by unit amount brings them together.
    order("OC", "7", d1, "",
          {{"A1", "1", "0", "1000000000", "22"},
           {"A2", "5", "0", "3", "22"},
           {"A1", "2", "0", "1000000000", "22"}});
    // The amounts as the order editor stores them.
    for (const auto& [row, amount] :
         {std::pair{1, "1000000000"}, std::pair{2, "15"}, std::pair{3, "2000000000"}})
        tdb->exec(L("update FDORD set IMPORTO = ? where PROGRESSIVO = ?"), {V(amount), row});
    OrderRowsSession s(*dm);
    open(s);
    s.setGrouping(true);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].text(L("CODART")).trimmed(), L("A1"));
    EXPECT_EQ(l[1].decimal(L("QTA")), Decimal(3));
    // 3 pieces of 1000000000 each. The sum is beyond a signed 32-bit integer, so it also shows
    // that the amount is carried as a decimal.
    EXPECT_EQ(l[1].decimal(L("IMPORTO")), D("3000000000"));
    EXPECT_EQ(l[2].text(L("CODART")).trimmed(), L("A2"));
    EXPECT_EQ(l[2].decimal(L("QTA")), Decimal(5));
}

// The two rows would merge under grouping. With the FIFO on, the copy still succeeds, but grouping
// is switched off with a message and both rows arrive singly: one reference line and two articles
// make 3.
TEST_F(OrderRowsSessionTest, GroupingIsRefusedWhileTheFifoOfWorkOnAccountIsOn) {
    Settings().SwFifoContoLavoro = 1;
    order("OC", "7", d1, "", {{"A1", "1", "0", "2", "22"}, {"A1", "2", "0", "2", "22"}});
    OrderRowsSession s(*dm);
    open(s);
    s.setGrouping(true);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    EXPECT_TRUE(Messages::shownTexts().join(L("|")).contains(L("non compatibile con la gestione del FIFO")));
    EXPECT_FALSE(s.grouping());
    EXPECT_EQ(lines(s).size(), 3u);
}

// Line indexes count from 0: the reference line, A1, A2 and then the typed line at 3. Deleting
// through index 2 takes 0 to 2 together, because an order leaves the document as a whole.
TEST_F(OrderRowsSessionTest, DeletingALineOfAnOrderDeletesTheOrderAndOffersItsRowsAgain) {
    order("OC", "7", d1, "", {{"A1", "10", "0", "2", "22"}, {"A2", "3", "0", "4", "22"}});
    OrderRowsSession s(*dm);
    open(s);
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    DocumentLine typed = s.BlankLine();
    // The same article as the order's second row, so the typed line survives for having no order
    // and not for its article code.
    typed.CodArt = L("A2");
    typed.DescArt = L("A MANO");
    typed.Qta = Decimal(1);
    ASSERT_TRUE(s.AppendLine(typed));
    ASSERT_EQ(lines(s).size(), 4u);
    EXPECT_FALSE(s.isOrderLine(3));
    ASSERT_TRUE(s.isOrderLine(2));
    ASSERT_TRUE(s.DeleteOrderLines(2));
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 1u);
    // The mark of a line that comes from no order.
    EXPECT_EQ(l[0].text(L("NUMORD")).trimmed(), L("UNSET"));
    // CARICATO back at 0 makes the staged rows available again. Without it the copy below would
    // add a reference line and no articles, as when an order is taken twice.
    for (const db::Row& r : staged(s.ordTransNum()))
        EXPECT_EQ(r.integer(L("CARICATO")), 0);
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
    EXPECT_EQ(lines(s).size(), 4u);
}

TEST_F(OrderRowsSessionTest, InTheCallersTransactionRowsTakenMoveStockAtOnceAndNothingIsEnded) {
    // A stored delivery note from orders, without lines.
    tdb->exec(
        L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CAUSALE, "
          "NAZIONALITA, VALUTA, CO_PAGAMENTO) values ('DDO', 'C1', 'N', ?, '12', 'VE', 'N', 'EU', 'RD')"),
        {d2});
    order("OC", "7", d1, "", {{"A1", "10", "0", "2", "22"}});
    // The caller begins the transaction, and an empty string means success. All that follows,
    // stock movements included, is undone by the rollback at the end.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        // The session lives in its own block, so the check after it also covers what its
        // destructor does to the caller's transaction.
        OrderRowsSession s(*dm);
        // The false makes the session work inside the transaction already open. The test that
        // changes a stored line begins none and passes true.
        ASSERT_TRUE(s.StartExisting({L("DDO"), L("N"), L("C1"), L("12"), d2}, false));
        EXPECT_TRUE(s.headValuesFixed());
        ASSERT_TRUE(s.StageRows(StagingKind::Orders));
        ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("OC", "7", d1)));
        const auto moves = dm->ReadRows(L("select * from FMOVI"));
        ASSERT_EQ(moves.size(), 1u) << "an existing stock-moving document posts at once";
        s.Close();
        EXPECT_TRUE(dm->InTransaction()) << "the caller's transaction stays open";
        // The reference line and A1 stay in the document after Close, while the staging rows are
        // removed even though no transaction is ended.
        EXPECT_EQ(dm->ReadRows(L("select * from FDETS")).size(), 2u);
        EXPECT_TRUE(dm->ReadRows(L("select * from FDOCAP")).empty());
    }
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
}

// Each check returns one message, so the order of the checks decides what the user sees. The cases
// fill one field wrong at a time, and the last steps correct the head until the packages and then
// the date are what is refused.
TEST_F(OrderRowsSessionTest, HeadChecksStopAtTheFirstExpenseFailureAndKeepTheLastOtherOne) {
    OrderRowsSession s(*dm);
    open(s);
    s.setField(L("ASPETTOBENI"), L("SCATOLE"));
    s.setField(L("A_MEZZO"), L("V"));
    // Zero packages does not disturb the cases below although packages are required, because
    // ValidateHead looks at them when its first argument is true.
    s.setField(L("N_COLLI"), 0);
    struct Case {
        const char* column;
        QVariant value;
        const char* rate;
        const char* message;
    } cases[] = {
        {"SPESE_NOIVA", V("0"), "0", ""},
        {"SPESE_NOIVA", V("5"), "0", "Tipo spese esenti richiesto"},
        {"SPESE_IVA", V("5"), "abc", "Tipo spese soggette richiesto"},
    };
    // Both amounts are reset on each round, so the 5 of one case does not cause the refusal of the
    // next. In the third case both the type and the rate are wrong, and the lack of a type is what
    // gets reported.
    for (const Case& c : cases) {
        s.setField(L("SPESE_NOIVA"), V("0"));
        s.setField(L("SPESE_IVA"), V("0"));
        s.setField(L(c.column), c.value);
        s.setTaxedRateText(L(c.rate));
        const HeadCheck v = s.ValidateHead(false, false);
        if (QString::fromLatin1(c.message).isEmpty())
            EXPECT_TRUE(v.ok) << v.message.toStdString();
        else
            EXPECT_EQ(v.message, L(c.message));
    }
    s.setField(L("SPESE_IVA"), V("5"));
    s.setField(L("TIP_SPESAI"), L("NTRASP"));
    s.setTaxedRateText(L("abc"));
    // With the type filled in, the same amount and the same rate text now reach the conversion of
    // abc, which fails.
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Errore conversione aliquota per spese soggette"));
    s.setField(L("SPESE_IVA"), V("0"));
    s.setField(L("TIP_SPESAI"), QString());
    s.setTaxedRateText(L("0"));
    // Zero packages: refused while they are required, accepted once they are not.
    EXPECT_EQ(s.ValidateHead(true, false).message, L("Numero colli richiesto !"));
    Settings().RequireNumColli = false;
    EXPECT_TRUE(s.ValidateHead(true, false).ok) << s.ValidateHead(true, false).message.toStdString();
    // A year typed wrong in the document's date.
    s.setField(L("D_DOCUMENTO"), QDate(2100, 1, 1));
    // The fixed clock stands in 2026, so a date in 2100 is refused. The result also names the
    // field to return to.
    EXPECT_EQ(s.ValidateHead(true, false).message, L("Data documento errata !"));
    EXPECT_EQ(s.ValidateHead(true, false).focus, headbox::Date);
}

TEST_F(OrderRowsSessionTest, ANewPartyOfATransportDocumentReplacesTheTransportFieldsWithItsOwn) {
    tdb->exec(L(
        "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('V1', 'TRASPORTI VELOCI', 'N')"));
    // Links V1 to its FANAF entry. The carrier's name expected further down is the one stored
    // there.
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'V1', '12')"));
    tdb->exec(
        L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CODDEST, VETTORE, FLAG1, "
          "FLAG2) values ('C2', 'BIANCHI SNC', 'RD', 'N', 'D1', 'V1', 'F', 'V')"));
    tdb->exec(
        L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP) values "
          "('C2', 'D1', 'BIANCHI DEPOSITO', 'VIA PO 1', 'MILANO', 'MI', '20100')"));
    OrderRowsSession s(*dm);
    open(s);
    // Values that belong to neither customer, so the test can tell a replaced field from one that
    // was just left alone.
    s.setField(L("C_VETTORE"), L("ZZ"));
    s.setField(L("L_DESTINAZIONE"), L("ZZ"));
    // The answer has to be ready before PartyChanged, which asks about the alternative destination
    // while it runs.
    Messages::setNextAnswer(Messages::Answer::Yes);
    s.setField(L("C_CLIFOR"), L("C2"));
    ASSERT_TRUE(s.PartyChanged());
    EXPECT_EQ(Messages::lastText(),
              L("Utilizzare Destinazione Alternativa :\r\nBIANCHI DEPOSITO VIA PO 1\r\nda anagrafica ? "));
    // Four fields joined in one comparison: destination D1, carrier V1, A_MEZZO V from FLAG2 and
    // PORTO F from FLAG1. The two flags are crossed compared with the order of the fields here.
    EXPECT_EQ(s.field(L("L_DESTINAZIONE")) + s.field(L("C_VETTORE")) + s.field(L("A_MEZZO")) +
                  s.field(L("PORTO")),
              L("D1V1VF"));
    EXPECT_EQ(s.display(morfield::CarrierText), L("TRASPORTI VELOCI"));
    // A party without defaults leaves them all empty.
    s.setField(L("C_CLIFOR"), L("C1"));
    // C1 has no transport defaults, and the values of C2 must not remain: an empty default clears
    // the field.
    ASSERT_TRUE(s.PartyChanged());
    EXPECT_EQ(s.field(L("L_DESTINAZIONE")) + s.field(L("C_VETTORE")) + s.field(L("A_MEZZO")) +
                  s.field(L("PORTO")),
              QString());
}

// Once the e-invoice data name a destination, the head has to agree with it. D1 passes, D2 is
// refused both on leaving the field and at the final checks, with the same text.
TEST_F(OrderRowsSessionTest, ADestinationOtherThanTheEInvoiceOneIsRefusedWhenLeftAndAtTheChecks) {
    for (const char* d : {"D1", "D2"})
        tdb->exec(L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA) values ('C1', ?, "
                    "'ROSSI', 'VIA PO', 'MILANO')"),
                  {L(d)});
    OrderRowsSession s(*dm);
    open(s);
    s.setField(L("L_DESTINAZIONE"), L("D1"));
    // The record prepared for the dialog is the base of the answer below, which changes the
    // destination and adds the document code, as a user confirming the dialog would.
    auto input = s.PrepareEInvoiceData();
    ASSERT_TRUE(input);
    EInvoiceDialogResult given;
    given.record = input->record;
    given.record.coddest = L("D1");
    given.sdiCode = L("TD01");
    s.ApplyEInvoiceData(given);
    QString message;
    EXPECT_TRUE(s.DestinationLeft(message));
    s.setField(L("L_DESTINAZIONE"), L("D2"));
    EXPECT_FALSE(s.DestinationLeft(message));
    const QString expected = L("La destinazione merce deve essere coerente con la destinazione inserita nei "
                               "documenti di riferimento (D1)");
    EXPECT_EQ(message, expected);
    const HeadCheck v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, expected);
    // The final check repeats the rule because the destination can be set without leaving its
    // field, and it sends the focus back there.
    EXPECT_EQ(v.focus, morfield::Destination);
}

TEST_F(OrderRowsSessionTest, ACustomerPayingCollectionChargesGetsThemOnTheTaxedOrTheExemptSide) {
    // Must come before open(), whose PartyChanged reads the customer's charge settings.
    tdb->exec(L("update FANAC set BOLLI_SPESE = 'S' where C_CLIFOR = 'C1'"));
    tdb->exec(
        L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, BOLLI_SPESE) values ('C2', "
          "'ESENTE SRL', 'RD', 'N', 'S')"));
    records::TFCLI1Record ex = NewFcli1Row(L("C2"));
    ex.FC_ESENZIONE = exemptionKind::Exempt;
    ex.COD_IVA = L("E8");
    // The period covers all of 2026, so the fixed date of 10 March falls inside it and the
    // exemption applies.
    ex.FC_DATA_INI = db::wallClockDateTime(QDate(2026, 1, 1), QTime(0, 0));
    ex.FC_DATA_FIN = db::wallClockDateTime(QDate(2026, 12, 31), QTime(0, 0));
    ASSERT_EQ(SaveFcli1(*dm, ex, true), QString());
    OrderRowsSession s(*dm);
    open(s, "FTO");
    // C1 has no exemption, so the charge goes to the taxed side with code A22 and the exempt
    // amount stays zero.
    EXPECT_EQ(s.field(L("TIP_SPESAI")), L("NINCASSO"));
    EXPECT_EQ(s.field(L("COD_IVAI")), L("A22"));
    EXPECT_TRUE(s.head().decimal(L("SPESE_NOIVA")).isZero());
    s.setField(L("C_CLIFOR"), L("C2"));
    ASSERT_TRUE(s.PartyChanged());
    EXPECT_EQ(s.field(L("TIP_SPESAN")), L("NINCASSO"));
    EXPECT_EQ(s.field(L("COD_IVAN")), L("E8"));
    // Changing to the exempt customer moves the charge to the other side. The taxed type has to be
    // emptied, or the charge of C1 would remain on the head next to the new one.
    EXPECT_EQ(s.field(L("TIP_SPESAI")), QString());
    EXPECT_TRUE(s.ValidateHead(false, false).ok) << s.ValidateHead(false, false).message.toStdString();
}

// The document is already stored, so each change to a line posts at once. Traced by quantity: 5
// out for A1, 2 more out when it becomes 7, then 7 of A1 back and 7 of A2 out.
TEST_F(OrderRowsSessionTest, ChangingALineOfAStoredStockMovingDocumentPostsWhatChanged) {
    tdb->exec(
        L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CAUSALE, "
          "NAZIONALITA, VALUTA, CO_PAGAMENTO) values ('DDO', 'C1', 'N', ?, '12', 'VE', 'N', 'EU', 'RD')"),
        {d2});
    OrderRowsSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("DDO"), L("N"), L("C1"), L("12"), d2}, true));
    DocumentLine typed = s.BlankLine();
    typed.CodArt = L("A1");
    typed.DescArt = L("ARTICOLO A1");
    typed.Qta = Decimal(5);
    ASSERT_TRUE(s.AppendLine(typed));
    // Reads the movements again on every call, in the order they were booked, so m[0] to m[3]
    // follow the steps of the test.
    const auto moved = [this] {
        std::vector<std::pair<QString, Decimal>> out;
        for (const db::Row& r : dm->ReadRows(L("select * from FMOVI order by DM_SEQUENZA")))
            out.emplace_back(r.text(L("DM_CODICE_ART")).trimmed(), r.decimal(L("DM_QTA")));
        return out;
    };
    ASSERT_EQ(moved().size(), 1u) << "a line added to a stored document moves stock at once";
    EXPECT_TRUE(s.StockLineOfStoredDocument(0)) << "only descriptive lines may go";
    typed.Qta = Decimal(7);
    ASSERT_TRUE(s.ModifyLine(0, typed));
    EXPECT_EQ(moved().size(), 2u) << "the quantity alone: its difference";
    typed.CodArt = L("A2");
    ASSERT_TRUE(s.ModifyLine(0, typed));
    const auto m = moved();
    ASSERT_EQ(m.size(), 4u) << "another article: the old one back, the new one out";
    // Signed as the causal books them: the first unloads 5, the difference 2 more, the old
    // article comes back by 7, the new one goes by 7.
    EXPECT_EQ(m[1].second, m[0].second * Decimal(2) / Decimal(5));
    EXPECT_EQ(m[2].first + m[3].first, L("A1A2"));
    EXPECT_EQ(m[2].second, -m[3].second);
    EXPECT_EQ(m[3].second, m[0].second * Decimal(7) / Decimal(5));
    // Counts the movements posted in this session, and has to agree with the four rows found in
    // FMOVI.
    EXPECT_EQ(s.movementCounter(), 4);
    s.Close();
}

TEST_F(OrderRowsSessionTest, JobOrdersBeyondTheBufferAreStillWrittenButNotKeptForSettling) {
    order("OC", "7", d1, "", {{"A1", "10", "0", "3", "22"}, {"A2", "4", "0", "5", "22"}});
    // Job number, order row, article and finished quantity. The order row leads back to the price:
    // J2 points to row 2, priced 5.
    const char* jobs[][4] = {{"J1", "1", "A1", "2"}, {"J2", "2", "A2", "4"}};
    for (const auto& j : jobs)
        tdb->exec(
            L("insert into FCOMMESSE (CM_NUMERO, CM_DATA, CM_PRIORITA, CM_QTA_RICHIESTA, CM_QTA_ESEGUITA, "
              "CM_QTA_SALDATA, CM_TIPOORD, CM_DATAORD, CM_NUMORD, CM_RIGORD, CM_C_CLIFOR, CM_CODART, "
              "CM_ORDINECLI, CM_COMMESSACLI) values (?, ?, 1, ?, ?, 0, 'OC', ?, '7', ?, 'C1', ?, 'ORD-44', "
              "'')"),
            {L(j[0]), d2, V(j[3]), V(j[3]), d1, QString::fromLatin1(j[1]).toInt(), L(j[2])});
    OrderRowsSession s(*dm);
    open(s);
    // The buffer one short of full: the first job order is kept, the second only written.
    for (int i = 0; i < JobOrderBuffer::Capacity - 1; ++i)
        ASSERT_TRUE(s.jobOrders().Add(JobOrderEntry{}));
    // The buffer is passed in so that jobs already held can be taken into account. The blank
    // entries in it hide neither of the two jobs.
    const auto rows = ListFinishedJobOrders(*dm, L("C1"), QString(), &s.jobOrders());
    ASSERT_EQ(rows.size(), 2u);
    const auto out = s.TakeJobOrders(rows);
    // Both jobs reach the document and no store failure is reported, although the second finds the
    // buffer full. The message further down is the sole sign that J2 will not be settled from it.
    EXPECT_EQ(out.stored, 2);
    EXPECT_FALSE(out.storeFailed);
    EXPECT_EQ(s.jobOrders().count(), JobOrderBuffer::Capacity);
    // Entries count from 1, so Capacity is the last place, and J1 took it.
    EXPECT_EQ(s.jobOrders().entry(JobOrderBuffer::Capacity).cmNumero.trimmed(), L("J1"));
    EXPECT_TRUE(Messages::shownTexts().join(L("|")).contains(L("Errore in memorizzazione commessa !")));
    const auto l = lines(s);
    ASSERT_EQ(l.size(), 3u) << "one reference line for the one customer order";
    EXPECT_EQ(l[0].text(L("DESCART")).trimmed(), L("(Rif.Vs.Ord.N.ORD-44- Comm. N.)"));
    EXPECT_EQ(l[2].text(L("CODART")).trimmed(), L("A2"));
    EXPECT_EQ(l[2].decimal(L("QTA")), Decimal(4));
    EXPECT_EQ(l[2].decimal(L("LIST_NETTO")), Decimal(5));
    // 4 finished pieces at 5. The quantity is that of the job order and the price that of the
    // customer's order row.
    EXPECT_EQ(l[2].decimal(L("IMPORTO")), Decimal(20));
    // A line from a job order is not treated as taken from an order, even though the job names
    // order 7.
    EXPECT_EQ(l[2].text(L("NUMORD")).trimmed(), L("UNSET"));
}

// A1 uses 2 COMP each, so 4 pieces need 8. The older note gives its 5, the newer one 3 of its 10,
// and each note used is named on a line below the article.
TEST_F(OrderRowsSessionTest, ContractWorkRowsPlanTheirComponentsOnTheCustomersFifoAndNameItsNotes) {
    Settings().SwFifoContoLavoro = 1;
    // The percent sign is a pattern: the type follows every order type whose code begins with CL,
    // here CLC.
    docType("DCL", {{"DOCUMENTA", "CL%"}, {"CONTRSOR", "0"}, {"REPORT", "DDT"}});
    docType("CLC", {{"TIPOFORM", "ORD"}, {"TIPOSHORT", "ORD"}});
    tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('COMP', 'COMPONENTE', 'C')"));
    tdb->exec(L(
        "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('A1', 'COMP', 2)"));
    // The customer sent COMP with two notes: 5 on the older, 10 on the newer.
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 1, 10), L("7"), 1, L("BCL"), Decimal(5)),
              QString());
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 2, 3), L("12"), 2, L("BCL"), Decimal(10)),
              QString());
    order("CLC", "3", d1, "", {{"A1", "4", "0", "1", "22"}});
    OrderRowsSession s(*dm);
    open(s, "DCL");
    ASSERT_TRUE(s.StageRows(StagingKind::Orders));
    ASSERT_TRUE(s.CopyOrderRows(s.ordTransNum(), orderKey("CLC", "3", d1)))
        << Messages::lastText().toStdString();
    QStringList texts;
    for (const db::Row& r : lines(s))
        texts << r.text(L("DESCART")).trimmed();
    EXPECT_EQ(texts,
              (QStringList{L(">Rif.Ordine n.3 del 01/02/2026 (CLC)"), L("RIGA A1"),
                           L("Vs.Rif. DDT N..:7 del:10/01/2025"), L("Vs.Rif. DDT N..:12 del:03/02/2025")}));
    // 8 components: 5 from the older note, 3 from the newer, both for the article line.
    const FifoPlan& plan = s.plannedFifoUnloads();
    ASSERT_EQ(plan.count(), 2);
    EXPECT_EQ(plan.at(0).quantity + plan.at(1).quantity, Decimal(8));
    EXPECT_EQ(plan.at(0).line, 2);
    // The order's lines deleted: nothing is planned any more.
    ASSERT_TRUE(s.DeleteOrderLines(1));
    // The plan must follow the lines. Left in place, it would unload components for an article no
    // longer in the document.
    EXPECT_EQ(s.plannedFifoUnloads().count(), 0);
}

// A contract-work order names the kind of appliance the customer's goods are, when the firm
// wants it, on one line with the customer's reference.
TEST_F(OrderRowsSessionTest, AContractWorkOrderNamesItsApplianceKindWithTheCustomersReference) {
    docType("DCL", {{"DOCUMENTA", "CL%"}, {"CONTRSOR", "0"}, {"REPORT", "DDT"}});
    struct Case {
        const char* type;
        const char* vsRef;
        bool namesKind;
        const char* line; // after the order's line; "" for none
        bool warning;     // the kind is not recognised
    };
    // The last letter of the type picks the appliance: F and L give a text, C gives none without
    // complaint, and X is unknown and warns. Kind and customer reference share a line, so an order
    // with neither gets no extra line. With the setting off, just the reference is left.
    const Case cases[] = {
        {"CLF", "", true, "Frigoriferi di Vs. proprieta personalizzati", false},
        {"CLL", "R-9", true, "Lavastoviglie di Vs. proprieta personalizzati Vs. Rif. R-9", false},
        {"CLC", "R-9", true, "Vs. Rif. R-9", false},
        {"CLC", "", true, "", false},
        {"CLX", "R-9", true, "Vs. Rif. R-9", true},
        {"CLF", "R-9", false, "Vs. Rif. R-9", false},
        {"CLF", "", false, "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.vsRef + (c.namesKind ? " on" : " off"));
        // CLF and CLC come up more than once, and a type is stored on its first use.
        if (GetTipoDoc(*dm, L(c.type)) == std::nullopt)
            docType(c.type, {{"TIPOFORM", "ORD"}, {"TIPOSHORT", "ORD"}});
        Settings().SwTipoElettrodomestico = c.namesKind;
        // Orders stay in the database between cases, so a new number keeps the keys of those with
        // the same type and date apart.
        const QString number = QString::number(++n);
        // The temporary byte array lives until the end of the whole statement, so the pointer is
        // valid for the call. Keeping the pointer in a variable would leave it dangling.
        order(c.type, number.toLatin1().constData(), d1, c.vsRef, {{"A1", "1", "0", "1", "22"}});
        // The check for the warning looks through all messages shown, so those of the previous
        // case have to go first.
        Messages::clear();
        OrderRowsSession s(*dm);
        open(s, "DCL");
        ASSERT_TRUE(s.StageRows(StagingKind::Orders));
        ASSERT_TRUE(
            s.CopyOrderRows(s.ordTransNum(), orderKey(c.type, number.toLatin1().constData(), d1, c.vsRef)))
            << Messages::lastText().toStdString();
        QStringList texts;
        for (const db::Row& r : lines(s))
            texts << r.text(L("DESCART")).trimmed();
        QStringList expected{L(">Rif.Ordine n.") + number + L(" del 01/02/2026 (") + L(c.type) + L(")")};
        // An empty text stands for no line at all and adds nothing to the expected list.
        if (*c.line) expected << L(c.line);
        expected << L("RIGA A1");
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(Messages::shownTexts().contains(L("FDOCMOR:Errore riconoscimento materiale di C/L")),
                  c.warning);
        // Ends the transaction of this case before the next one stores its order and opens a
        // session.
        s.Close();
    }
}

// The starter scripts have to give an older database a DDO type that appears in the menu and opens
// without any message. Applying the second script twice checks that it can be repeated.
TEST_F(OrderRowsSessionTest, AnOlderDatabaseGetsTheDeliveryNoteFromOrdersOnceInTheCustomersMenu) {
    // Without the fixture's own type of that code.
    tdb->exec(L("delete from FTIPDOC where CODICE = 'DDO'"));
    tdb->applyMigration(L("0033_starter_document_types.sql"));
    tdb->applyMigration(L("0077_starter_order_row_types.sql"));
    tdb->applyMigration(L("0077_starter_order_row_types.sql")); // a second run adds nothing
    EXPECT_EQ(tdb->query(L("select * from FTIPDOC where CODICE = 'DDO'")).size(), 1u);
    // Builds the menu from the stored types, so the check covers what the scripts wrote and not
    // fixed entries.
    const DocMenuPlan plan = BuildDocumentMenuPlan(ReadDocumentTypesForMenu(*dm).rows);
    EXPECT_TRUE(std::any_of(plan.entries.begin(), plan.entries.end(), [](const DocMenuEntry& m) {
        return m.submenu == L("DDT1") && m.code.trimmed() == L("DDO") &&
               m.command == DocMenuCommand::DeliveryNote;
    }));
    OrderRowsSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("DDO")));
    // VEN comes from the scripts. The fixture's own DDO had VE, so this also shows which of the
    // two was opened.
    EXPECT_EQ(s.field(L("CAUSALE")), L("VEN"));
    EXPECT_TRUE(s.ordersEnabled());
    s.Close();
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L(" // ")).toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
