// Loading documents taken from open orders and their confirmation: the rows offered and the
// quantities and closings written back to the orders, the movements, the supplier price list,
// the FIFO and transit rows of client loads, and the confirmation that stops or fails with
// nothing of it written.
#include "documents/LoadingDocument.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/StagedDocuments.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The clock is pinned to this day in SetUp, and the documents reopened by key below carry it as
// their date. It differs from OrderDate, so a key built with the wrong one of the two does not
// match.
const QDate FromOrdersToday(2024, 3, 15);
const QDate OrderDate(2024, 3, 1);

using quarvo::test::D;
using quarvo::test::L;

// One order row: article ("" for a descriptive row), ordered, already loaded, first discount.
struct OrderRow {
    const char* article;
    int qta;
    // Rows written as {"VITE", 10, 4} leave the discount at 10, so their net price is 10 x 0.90 x
    // 0.95 = 8.55.
    int qtaCons = 0;
    int discount = 10;
};

// Seeds one supplier, one client, a few articles and the document types, then gives the tests
// helpers to write orders, open a load and pick rows into it. The tests read through dm what the
// edit's open transaction holds, and through tdb what has been committed; swapping the two changes
// what an expectation proves.
class LoadingFromOrdersTest : public DataModuleTest {
protected:
    // The base set-up runs before tdb is touched. A fatal failure in here makes the test body be
    // skipped, so no test runs on a half-seeded database.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(FromOrdersToday, QTime(10, 30)));
        // CompanyCurrency() is shared between tests, so it is reset whole before the two values
        // needed are set; TearDown resets it again.
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // What a new installation starts with: the loading and order types, the main warehouse.
        for (const char* name :
             {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql", "FTIPDOC_order_types.sql"}) {
            QFile script(sourceSchemaDir() + L("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            // The script is cut into statements and each is executed on its own.
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        // F001 is the party that order(), key() and openHead() assume. Suppliers sit in FANAF and
        // clients in FANAC, so C001 has to be passed explicitly where a client is meant.
        tdb->exec(
            L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F001', 'ROSSI SRL', 'N')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"));
        tdb->exec(L(
            "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'BIANCHI SPA', 'N')"));
        // These four are written with PRODUZ_PROPRIA 'C' and SEMI below with 'T'. That difference
        // is what keeps SEMI out of the FIFO rows in the client load test.
        for (const char* code : {"VITE", "DADO", "PERNO", "5COMP"})
            tdb->exec(
                L("insert into FART2 (CODART, DESCART, UMACQ, CNVACQTEC, PRODUZ_PROPRIA) values (?, ?, 'PZ', "
                  "1, 'C')"),
                {L(code), L(code)});
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('SEMI', 'SEMILAVORATO', 'T')"));
        // Only VITE and DADO start with a supplier link; PERNO and 5COMP have none, so a test can
        // tell a link created from one left absent. The starting prices, 9 and 2, differ from the
        // order price of 10, which makes an update visible.
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO) values ('F001', 'RV-1', 'VITE', 9, "
                    "0, 0, 0, 9)"));
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO) values ('F001', 'RD-2', 'DADO', 2, "
                    "0, 0, 0, 2)"));
        // The work-on-account types of the tests: a supplier's (EFL) and a client's (ECL, ELC).
        const QString type =
            L("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, TIPOSHORT, MENU, CF, MOVIMAG, "
              "CAUSALE, NIM, DOCUMENTATO, DOCUMENTA, FATTURA, CONTROPARTITA) values "
              "(?, ?, 'COE', 'BOL', 'BE', ?, 'S', 'ACQ', ?, 'N', ?, 'N', 'N')");
        // EFL names 'OF' in DOCUMENTA, so it can draw on the orders written by order(). ECL and
        // ELC name no order type here; the failing-movement test sets one on ECL before it picks
        // from an order.
        tdb->exec(type, {L("EFL"), L("CARICO C/LAVORO DA ORDINE"), L("F"), L("1"), L("OF")});
        tdb->exec(type, {L("ECL"), L("CARICO COMPONENTI C/L"), L("C"), L("0"), QString()});
        tdb->exec(type, {L("ELC"), L("CARICO C/L IN TRANSITO"), L("C"), L("0"), QString()});
        // Last, so that the message checks of a test see only what the test itself caused.
        Messages::clear();
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // The code must exist in FTIPDOC, because the result is dereferenced. A test that changes a
    // type updates FTIPDOC before it opens the head.
    records::TFTIPDOCRecord type(const char* code) { return *GetTipoDoc(*dm, L(code)); }

    // A supplier order as its editor stores it: list price 10, the row's discount then 5 %.
    void order(const char* number, const std::vector<OrderRow>& rows, const char* party = "F001") {
        // The head and its rows start open, DOCUMENTATA 'N'. The rows are stored with IMPORTO 0,
        // so the amounts expected on loaded lines have to come from quantity, price and discounts.
        tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values "
                    "('OF', ?, ?, ?, 'N')"),
                  {L(party), OrderDate, L(number)});
        int line = 0;
        // Rows are numbered from 1 in the order given, and orderRow() and the staged row calls use
        // that number. A row with an empty article still needs a description, hence the fixed
        // text.
        for (const OrderRow& r : rows)
            tdb->exec(
                L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, "
                  "DESCART, UNMISURA, QTA, QTACONS, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, "
                  "IVA, "
                  "COD_IVA) values ('OF', ?, ?, ?, ?, 'N', ?, ?, 'PZ', ?, ?, 10, ?, 5, 0, 0, 22, '22')"),
                {L(party), OrderDate, L(number), ++line, L(r.article),
                 *r.article ? L(r.article) : L("CONSEGNA FRAZIONATA"), r.qta, r.qtaCons, r.discount});
    }
    // The transaction number ties staged rows to one edit, so the key must come from the session
    // that staged them. The party is fixed to F001; a client's order needs its key built by hand.
    StagedDocumentKey key(const LoadingDocumentSession& s, const char* number) const {
        return {s.transNum(), L("OF"), L("F001"), OrderDate, L(number)};
    }
    void openHead(LoadingDocumentSession& s, const char* type, const char* number,
                  const char* party = "F001") {
        // A fatal assertion only leaves this helper and the calling test runs on, so later
        // failures in the same test may just follow from this one. The this-> is needed because
        // the parameter hides the method.
        ASSERT_TRUE(s.StartNew(this->type(type), LoadingMode::New));
        s.setField(L("C_CLIFOR"), L(party));
        s.setField(L("N_DOCUMENTO"), L(number));
        // The head is confirmed after the party and number are set; lines and staging come after
        // it.
        const HeadCheck v = s.ConfirmHead();
        ASSERT_TRUE(v.ok) << v.message.toStdString();
    }
    // Stages the supplier's orders and loads every ticked row of each order named.
    void loadOrders(LoadingDocumentSession& s, std::initializer_list<const char*> numbers) {
        // Staging is done once per edit. A second call, as after deleting order lines, picks from
        // the rows already staged instead of staging again.
        ASSERT_TRUE(s.staged() || s.StageOpenOrderRows().ok);
        // AddStagedRows reports success as an empty string and a failure as its text.
        for (const char* n : numbers)
            ASSERT_EQ(s.AddStagedRows(key(s, n)), QString()) << n;
    }
    // Takes the first result unchecked, so the order row must exist. It reads committed data,
    // which is how the tests show that an unconfirmed edit has not reached the order.
    db::Row orderRow(const char* number, int line) {
        return tdb
            ->query(L("select QTACONS, DOCUMENTATA from FDORD where N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                    {L(number), line})
            .front();
    }
    QString orderHead(const char* number) {
        return tdb->query(L("select DOCUMENTATA from FTORD where N_DOCUMENTO = ?"), {L(number)})
            .front()
            .text(L("DOCUMENTATA"))
            .trimmed();
    }
    // Counts the rows fetched, so it needs a plain select; a "select count(*)" would give 1
    // whatever the table holds.
    int count(const QString& sql, const db::Params& params = {}) {
        return static_cast<int>(tdb->query(sql, params).size());
    }
    // The supplier's link of an article: gross list price, first discount and net price.
    QString link(const char* article) {
        const auto rows =
            tdb->query(L("select CODARTFOR, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, ULTIMO_IMPORTO from "
                         "FART1 where CODFOR = 'F001' and CODART = ?"),
                       {L(article)});
        // "none" stands for an absent link, which differs from a link whose price was left alone.
        if (rows.empty()) return L("none");
        const db::Row& r = rows.front();
        // normalized() drops trailing zeros, so the comparison does not depend on the scale of the
        // columns: a gross price of 10, a discount of 10 and a net of 8.55 read "RV-1 10 10 8.55".
        return r.text(L("CODARTFOR")).trimmed() + L(" ") +
               r.decimal(L("ULTIMO_LIST_NETTO")).normalized().toString() + L(" ") +
               r.decimal(L("ULTIMO_SCONTO_P1")).normalized().toString() + L(" ") +
               r.decimal(L("ULTIMO_IMPORTO")).normalized().toString();
    }
    // "none" means the article has no balance row in GF-CMP, while "0" means the row exists and
    // has gone back to zero, as after a posted line is deleted.
    QString stock(const char* article) {
        const auto rows = tdb->query(
            L("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = ? and SA_CODICE_MAG = 'GF-CMP'"),
            {L(article)});
        return rows.empty() ? L("none") : rows.front().decimal(L("SA_QTA_GIAC")).normalized().toString();
    }
};

// Three orders, each with 10 ordered and 4 already loaded, are loaded in full, in part, and in
// part but settled. One confirmation then has to write back a different quantity and closing for
// each.
TEST_F(LoadingFromOrdersTest, OpenRowsAreOfferedLoadedAndClosedAtTheConfirmation) {
    struct Case {
        const char* order;
        const char* load; // quantity loaded of the 6 still open
        bool settled;
        const char* qtaCons;
        const char* rowClosed;
        const char* orderClosed;
    };
    // QTACONS grows by what is loaded: 4 + 6 = 10, and 4 + 3 = 7. O2 and O3 end with the same 7
    // and differ only in the settled flag, so that flag alone closes O3.
    const Case cases[] = {
        {"O1", "6", false, "10", "S", "S"}, // all of it, and the descriptive row closes with it
        {"O2", "3", false, "7", "N", "N"},  // part of it: the row stays open
        {"O3", "3", true, "7", "S", "S"},   // part of it, settled by the operator
    };
    order("O1", {{"VITE", 10, 4}, {"", 0}});
    order("O2", {{"VITE", 10, 4}});
    order("O3", {{"VITE", 10, 4}});
    order("FSV7", {{"VITE", 5}}); // not yet saved
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 1");
    ASSERT_TRUE(s.StageOpenOrderRows().ok);
    // Four orders exist and three are offered; FSV7 is the one left out, and its row must still be
    // open at the end.
    EXPECT_EQ(StagedDocuments(*dm, s.transNum()).size(), 3u);
    for (const Case& c : cases) {
        const auto rows = StagedRows(*dm, key(s, c.order));
        ASSERT_EQ(rows.size(), 1u) << c.order << ": the descriptive row is never offered";
        // QTARICH is the quantity still open, 10 - 4 = 6. QTA, the quantity to load, starts equal
        // to it and is what the operator changes.
        EXPECT_EQ(rows[0].decimal(L("QTARICH")), Decimal(6)) << c.order;
        EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(6)) << c.order;
        // O1 is loaded exactly as staged. Only the other two go through SaveStagedRow, which
        // repeats price 10 and discounts 10, 5 and 0 so that just the quantity and the settled
        // flag change.
        if (QLatin1String(c.load) != QLatin1String("6") || c.settled) {
            ASSERT_EQ(SaveStagedRow(*dm, key(s, c.order), 1, D(c.load), D("10"), D("10"), D("5"), Decimal(),
                                    c.settled),
                      QString());
        }
        ASSERT_EQ(s.AddStagedRows(key(s, c.order)), QString()) << c.order;
    }
    ASSERT_EQ(s.lines().size(), 3u);
    // The line holds the net price and keeps the discounts; it names its order row.
    const db::Row& first = s.lines()[0];
    // The net price is 10 x 0.90 x 0.95 = 8.55, and the amount is 6 x 8.55 = 51.3.
    EXPECT_EQ(first.decimal(L("LIST_NETTO")), D("8.55"));
    EXPECT_EQ(first.decimal(L("SCONTO_P1")), D("10"));
    EXPECT_EQ(first.decimal(L("IMPORTO")), D("51.3"));
    EXPECT_EQ(first.text(L("TIPORD")).trimmed(), L("OF"));
    EXPECT_EQ(first.text(L("NUMORD")).trimmed(), L("O1"));
    EXPECT_EQ(first.text(L("NU_DOCUMENTO")).trimmed(), L("O1"));
    EXPECT_EQ(first.integer(L("RIGORD")), 1);
    // Nothing reaches the orders before the confirmation.
    EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(4));

    ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    // Confirming must also end the transaction of the edit, not only write the rows.
    EXPECT_FALSE(dm->InTransaction());
    for (const Case& c : cases) {
        const db::Row row = orderRow(c.order, 1);
        EXPECT_EQ(row.decimal(L("QTACONS")), D(c.qtaCons)) << c.order;
        EXPECT_EQ(row.text(L("DOCUMENTATA")).trimmed(), L(c.rowClosed)) << c.order;
        EXPECT_EQ(orderHead(c.order), L(c.orderClosed)) << c.order;
    }
    EXPECT_EQ(orderRow("O1", 2).text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_EQ(orderRow("FSV7", 1).text(L("DOCUMENTATA")).trimmed(), L("N"));
    // 6 + 3 + 3 = 12. The 4 pieces marked as loaded earlier were only written on the order rows,
    // never to stock, so they do not count here.
    EXPECT_EQ(stock("VITE"), L("12"));
    EXPECT_EQ(count(L("select * from FMOVI where DM_TRANSAZIONE = ?"), {s.transNum()}), 3);
    // The staging went with the edit.
    EXPECT_EQ(count(L("select * from FDOCAP")), 0);
}

TEST_F(LoadingFromOrdersTest, DeletedOrderLinesAreOfferedAgainAndLoadedOnce) {
    order("O1", {{"VITE", 10, 4}, {"DADO", 5}});
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 2");
    loadOrders(s, {"O1"});
    ASSERT_EQ(s.lines().size(), 2u);
    // Once loaded, rows leave the offer, so the same order cannot be picked twice in one edit.
    EXPECT_TRUE(StagedRows(*dm, key(s, "O1")).empty());
    // Deleting one line of the order takes every line of it.
    ASSERT_TRUE(s.DeleteOrderLines(2).ok);
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(StagedRows(*dm, key(s, "O1")).size(), 2u);
    loadOrders(s, {"O1"});
    ASSERT_EQ(s.lines().size(), 2u);
    ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    // 4 + 6 = 10. A row posted twice after the delete and second pick would show 16.
    EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(10));
    EXPECT_EQ(orderRow("O1", 2).decimal(L("QTACONS")), Decimal(5));
    EXPECT_EQ(orderHead("O1"), L("S"));
}

TEST_F(LoadingFromOrdersTest, ACancelledLoadLeavesNoStagedRowsBehind) {
    // Cancelled as the editor does it (cancel, then close): in the edit's own transaction, and
    // inside a caller's transaction that goes on and commits afterwards.
    for (const bool callers : {false, true}) {
        SCOPED_TRACE(callers ? "caller's transaction" : "own transaction");
        // Both rounds use the same order number, so the order of the first round is cleared before
        // it is written again.
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        order("O1", {{"VITE", 10, 4}, {"DADO", 5}});
        // Opened before the session starts, so the edit joins a transaction it does not own. The
        // cancel then has to take back its own rows, because the transaction must stay open for
        // the caller.
        if (callers) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
        }
        LoadingDocumentSession s(*dm);
        openHead(s, "EFA", "DDT 5");
        loadOrders(s, {"O1"});
        ASSERT_EQ(s.lines().size(), 2u);
        // Read through dm, because the staged rows are not committed yet and a tdb query would
        // show none even if they were there.
        const auto staged = [this, &s] {
            return dm->ReadRows(L("select * from FDOCAP where TRANSNUM = ?"), {s.transNum()}).size();
        };
        ASSERT_EQ(staged(), 2u);
        EXPECT_TRUE(s.CancelDocument());
        s.Close();
        EXPECT_EQ(staged(), 0u);
        // The edit's own transaction is over after the close, while the caller's must still be
        // open.
        EXPECT_EQ(dm->InTransaction(), callers);
        // The commit would make any row left by the cancelled edit permanent, so the counts that
        // follow would find it.
        if (callers) {
            ASSERT_EQ(dm->CommitDbTransaction(), QString());
        }
        EXPECT_EQ(count(L("select * from FDOCAP")), 0);
        EXPECT_EQ(count(L("select * from FTEST")), 0);
        EXPECT_EQ(count(L("select * from FDETT")), 0);
        EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(4));
        EXPECT_EQ(orderHead("O1"), L("N"));
    }
}

// The cases share one database, so each starts from the links the previous one left. VITE goes
// from discount 10 to 0 to 50, so every case that lists it needs a real update to pass.
TEST_F(LoadingFromOrdersTest, SupplierLoadsPostTheirLinesAndKeepThePriceList) {
    struct Case {
        const char* type;
        const char* movimag;
        std::vector<OrderRow> rows;
        int movements;
        std::vector<std::pair<const char*, const char*>> links; // article, link after
    };
    // The net prices follow from list price 10 and a second discount of 5: 8.55 at 10 %, 7.6 at 20
    // %, 9.5 at 0 % and 4.75 at 50 %. PERNO had no link, so its new one takes the article code as
    // supplier code. At 100 % the net is zero and DADO keeps its starting price of 2.
    const Case cases[] = {
        // Two lines: the gross price recomputed from net and discounts, a new link for PERNO.
        {"EFA",
         "S",
         {{"VITE", 2}, {"PERNO", 3, 0, 20}},
         2,
         {{"VITE", "RV-1 10 10 8.55"}, {"PERNO", "PERNO 10 20 7.6"}}},
        // No stock: the orders and the price list all the same.
        {"EFA", "N", {{"VITE", 2, 0, 0}}, 0, {{"VITE", "RV-1 10 0 9.5"}}},
        // A component the supplier keeps: no movement, no price.
        {"EFL", "S", {{"5COMP", 4}, {"VITE", 1, 0, 50}}, 1, {{"5COMP", "none"}, {"VITE", "RV-1 10 50 4.75"}}},
        // Given away: the link keeps its price.
        {"EFA", "S", {{"DADO", 1, 0, 100}}, 1, {{"DADO", "RD-2 2 0 2"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        // Set in every round, since the change persists: without it the last EFA case would
        // inherit the 'N' of the second and post no movement.
        tdb->exec(L("update FTIPDOC set MOVIMAG = ? where CODICE = ?"), {L(c.movimag), L(c.type)});
        // Kept in a local because the pointers from constData() are used down to the end of the
        // round.
        const QByteArray number = "O" + QByteArray::number(++n);
        order(number.constData(), c.rows);
        LoadingDocumentSession s(*dm);
        openHead(s, c.type, ("DDT " + number).constData());
        loadOrders(s, {number.constData()});
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        // Filtering on the transaction number leaves out the movements of earlier rounds.
        EXPECT_EQ(count(L("select * from FMOVI where DM_TRANSAZIONE = ?"), {s.transNum()}), c.movements);
        EXPECT_EQ(orderHead(number.constData()), L("S"));
        for (const auto& [article, after] : c.links)
            EXPECT_EQ(link(article), L(after)) << article;
    }
}

TEST_F(LoadingFromOrdersTest, ClientLoadsOpenFifoRowsAndOneTransitRow) {
    // Adds an article line directly, without an order behind it.
    const auto addLine = [](LoadingDocumentSession& s, const char* article, int qty) {
        DocumentLine l;
        l.IsArticolo = true;
        l.CodArt = L(article);
        l.DescArt = L(article);
        l.Qta = Decimal(qty);
        ASSERT_EQ(s.AddLine(l), QString());
    };
    {
        LoadingDocumentSession s(*dm);
        openHead(s, "ECL", "B1", "C001");
        addLine(s, "SEMI", 4); // the client's own semi-finished goods go in no queue
        addLine(s, "DADO", 7);
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    }
    const auto fifo = tdb->query(L("select CODART, TIPO, QTA, QTARESIDUA from FIFOCL"));
    // Two lines were loaded and one queue row is expected, for DADO alone. Nothing has been used
    // from it yet, so the residual quantity equals the loaded 7.
    ASSERT_EQ(fifo.size(), 1u);
    EXPECT_EQ(fifo[0].text(L("CODART")).trimmed(), L("DADO"));
    EXPECT_EQ(fifo[0].decimal(L("QTA")), Decimal(7));
    EXPECT_EQ(fifo[0].decimal(L("QTARESIDUA")), Decimal(7));
    // ECL writes no transit row; the ELC load that follows does.
    EXPECT_EQ(count(L("select * from FTRANS")), 0);

    {
        LoadingDocumentSession s(*dm);
        openHead(s, "ELC", "B2", "C001");
        addLine(s, "VITE", 2);
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    }
    // Reopened, one more line: its movement alone, and the transit row stays one.
    LoadingDocumentSession s(*dm);
    // An existing document is found by type, party, number and date; the date is the pinned one it
    // was entered with.
    ASSERT_TRUE(s.StartExisting({L("ELC"), L("C001"), L("B2"), FromOrdersToday}));
    addLine(s, "DADO", 1);
    ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    EXPECT_EQ(count(L("select * from FMOVI where DM_TIPO_DOC = 'ELC'")), 2);
    // The reopened edit posts only the DADO line. Had it posted VITE again, this would be 2 and
    // the total above 3.
    EXPECT_EQ(count(L("select * from FMOVI where DM_TRANSAZIONE = ?"), {s.transNum()}), 1);
    EXPECT_EQ(count(L("select * from FIFOCL where TIPO = 'ELC'")), 2);
    const auto transit = tdb->query(L("select C_CLIENTE, DDTSPED, FATTPRO, D_DDTSPED from FTRANS"));
    ASSERT_EQ(transit.size(), 1u);
    EXPECT_EQ(transit[0].text(L("C_CLIENTE")).trimmed(), L("C001"));
    EXPECT_EQ(transit[0].text(L("DDTSPED")).trimmed(), L("N"));
    // A fresh transit row has DDTSPED 'N' and the date 1 January 1900 rather than a null one.
    EXPECT_EQ(transit[0].date(L("D_DDTSPED")), QDate(1900, 1, 1));
}

// Confirm() can stop in three ways here: a missing total, a question answered No, and a line
// without its counter-account. Each time the same session must stay usable.
TEST_F(LoadingFromOrdersTest, AStoppedConfirmationKeepsTheEditOpen) {
    // An invoice whose taxable total the lines miss by a cent: the question, then No.
    {
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(type("FCF"), LoadingMode::New));
        s.setField(L("C_CLIFOR"), L("F001"));
        s.setField(L("N_DOCUMENTO"), L("FT 9"));
        // The totals agree with each other, 100 plus 22 % being 122, so the later question can
        // only come from the lines.
        s.setField(L("TOT_IMPONIBILE"), QVariant::fromValue(D("100")));
        s.setField(L("TOT_FATTURA"), QVariant::fromValue(D("122")));
        ASSERT_TRUE(s.ConfirmHead().ok);
        ReceiptLine l;
        l.codArtFor = L("RV-1");
        l.codArt = L("VITE");
        l.qta = Decimal(1);
        // One piece, so price and amount are the same; 99.99 against a taxable total of 100 gives
        // the one cent of difference.
        l.importo = l.listNetto = D("99.99");
        ASSERT_EQ(s.AddReceiptLine(l), QString());
        // Totals cleared in the edit: the last missing one is told, with its box.
        s.setField(L("TOT_FATTURA"), QVariant::fromValue(Decimal()));
        EXPECT_FALSE(s.Confirm());
        EXPECT_EQ(Messages::lastText(), L("Totale Fattura assente"));
        EXPECT_EQ(s.confirmFocus(), L("DBEdit1"));
        s.setField(L("TOT_IMPONIBILE"), QVariant::fromValue(Decimal()));
        // Both totals are missing now, and the message and focus are those of the taxable total.
        // This fixes which of the two the operator is sent to.
        EXPECT_FALSE(s.Confirm());
        EXPECT_EQ(Messages::lastText(), L("Totale Imponibile assente"));
        EXPECT_EQ(s.confirmFocus(), L("cxTot_imponibile"));
        s.setField(L("TOT_IMPONIBILE"), QVariant::fromValue(D("100")));
        s.setField(L("TOT_FATTURA"), QVariant::fromValue(D("122")));
        // The answer must be set before Confirm(), since the question is put and answered inside
        // that call.
        Messages::setNextAnswer(Messages::Answer::No);
        EXPECT_FALSE(s.Confirm());
        EXPECT_EQ(
            Messages::lastText(),
            L("Attenzione! L'importo del documento: 100,00 e' diverso dalla somma degli importi dei singoli "
              "dettagli: 99,99\r\nConfermare il documento ugualmente ?"));
        // After No, the session is still in its lines and no head has been committed, so the same
        // edit can be confirmed below with Yes: the difference asks, it does not forbid.
        EXPECT_TRUE(s.inLines());
        EXPECT_FALSE(s.confirmed());
        EXPECT_EQ(count(L("select * from FTEST")), 0);
        Messages::setNextAnswer(Messages::Answer::Yes);
        EXPECT_TRUE(s.Confirm());
        EXPECT_EQ(count(L("select * from FTEST")), 1);
    }
    // A type that wants counter-accounts: the first line without one.
    tdb->exec(L("update FTIPDOC set CONTROPARTITA = 'S' where CODICE = 'EFA'"));
    // The rows written by order() set no counter-account, so the loaded line lacks the one the
    // type now demands.
    order("O1", {{"VITE", 10}});
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 3");
    loadOrders(s, {"O1"});
    EXPECT_FALSE(s.Confirm());
    EXPECT_EQ(Messages::lastText(), L("Attenzione !!! Contropartita per l'articolo :VITE: non settata !!"));
    EXPECT_EQ(s.confirmFocus(), L("DBGrid1"));
    EXPECT_TRUE(s.inLines());
    EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(0));
}

TEST_F(LoadingFromOrdersTest, AFailingStockMovementLeavesHeadOrdersPriceListAndFifoAsTheyWere) {
    // The ghost was ordered but is no article: the stock procedure refuses it.
    struct Case {
        const char* type;
        const char* party;
        const char* ghost;
    };
    // The supplier round covers the price list and the client round the FIFO rows. The ghosts
    // differ because each round ends by creating its ghost as an article, which would no longer be
    // refused in the next.
    for (const Case& c : {Case{"EFA", "F001", "GHOST1"}, Case{"ECL", "C001", "GHOST2"}}) {
        SCOPED_TRACE(c.type);
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        // Lets the client type draw on 'OF' orders, which is what order() writes; the party passed
        // to it is then the client.
        tdb->exec(L("update FTIPDOC set DOCUMENTA = 'OF' where CODICE = 'ECL'"));
        order("O1", {{"VITE", 10, 4}, {c.ghost, 2}}, c.party);
        // An older FIFO row gives the comparison something to lose: with an empty table, a
        // confirmation that wiped the queue would go unnoticed.
        tdb->exec(L("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, TIPO, QTA, "
                    "QTARESIDUA) values ('DADO', 'C001', '2024-01-10', 'OLD', 1, 'ECL', 3, 3)"));
        // Flattens the tables into text lines, each prefixed with its query, so a failed
        // comparison shows which table changed. It reads through dm to see the state inside the
        // edit, and the lists are compared in order, hence the sorting of the order rows and
        // links.
        const auto snapshot = [this] {
            QStringList out;
            for (const char* sql :
                 {"select * from FTEST", "select QTACONS, DOCUMENTATA from FDORD order by PROGRESSIVO",
                  "select DOCUMENTATA from FTORD", "select * from FART1 order by CODARTFOR",
                  "select * from FIFOCL", "select * from FMOVI", "select * from SALDIMAG"})
                for (const db::Row& r : dm->ReadRows(L(sql))) {
                    QStringList values;
                    for (int i = 0; i < r.columns()->count(); ++i)
                        values << r.value(i).toString();
                    out << L(sql) + L(": ") + values.join(L("|"));
                }
            return out;
        };
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(type(c.type), LoadingMode::New));
        s.setField(L("C_CLIFOR"), L(c.party));
        s.setField(L("N_DOCUMENTO"), L("DDT 4"));
        ASSERT_TRUE(s.ConfirmHead().ok);
        ASSERT_TRUE(s.StageOpenOrderRows().ok);
        // Built by hand because key() is fixed to F001.
        ASSERT_EQ(s.AddStagedRows({s.transNum(), L("OF"), L(c.party), OrderDate, L("O1")}), QString());
        // The ghost is accepted as a line; it is refused only when the confirmation posts its
        // movement.
        ASSERT_EQ(s.lines().size(), 2u);
        const QStringList before = snapshot(); // in the edit, the head and its lines entered
        const QString linkBefore = link("VITE");
        EXPECT_FALSE(s.Confirm());
        // The last message is the general one; the article at fault is named in one of the texts
        // shown, so all of them are searched below.
        EXPECT_EQ(Messages::lastText(), L("ATTENZIONE MAGAZZINO NON AGGIORNATO CAUSA Errore !"));
        EXPECT_TRUE(Messages::shownTexts().join(L("\n")).contains(L(c.ghost)));
        // Nothing of the confirmation in the edit, nothing committed, the edit goes on.
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(s.inLines());
        // The failed confirmation must undo only its own work; ending the whole transaction would
        // lose the head and lines just entered.
        EXPECT_TRUE(dm->InTransaction());
        EXPECT_EQ(count(L("select * from FTEST where TIPO = ?"), {L(c.type)}), 0);
        EXPECT_EQ(count(L("select * from FMOVI where DM_TIPO_DOC = ?"), {L(c.type)}), 0);
        EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(4));
        EXPECT_EQ(count(L("select * from FIFOCL")), 1);
        EXPECT_EQ(link("VITE"), linkBefore);
        // The staged rows stay for another try.
        EXPECT_EQ(dm->ReadRows(L("select * from FDOCAP where TRANSNUM = ?"), {s.transNum()}).size(), 2u);
        // Once the article exists, the same edit confirms.
        ASSERT_EQ(dm->ExecSql(L("FART2"), L("insert into FART2 (CODART, DESCART) values (?, ?)"),
                              {L(c.ghost), L(c.ghost)}),
                  QString());
        // The article was inserted through dm, inside the open transaction, so this second try on
        // the same session sees it.
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        EXPECT_EQ(count(L("select * from FTEST where TIPO = ?"), {L(c.type)}), 1);
        EXPECT_EQ(count(L("select * from FMOVI where DM_TIPO_DOC = ?"), {L(c.type)}), 2);
        EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(10));
        EXPECT_EQ(orderHead("O1"), L("S"));
        // Both rounds insert the same old FIFO row and expect exactly one in the table, so the
        // queue is emptied between them.
        tdb->exec(L("delete from FIFOCL"));
    }
}

TEST_F(LoadingFromOrdersTest, APickThatFailsHalfWayAddsNoLineAndTheRetryLoadsEachRowOnce) {
    // The database refuses a line of a thousand pieces or more: the second row of the pick.
    tdb->exec(L("alter table FDETT add constraint TEST_FDETT_QTA check (QTA < 1000)"));
    // VITE comes first and is within the limit, so its line goes in before the second one fails.
    order("O1", {{"VITE", 5}, {"DADO", 3}});
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 8");
    ASSERT_TRUE(s.StageOpenOrderRows().ok);
    // Staging accepts the 1000; only the write to FDETT hits the constraint, which puts the
    // failure in the middle of the pick.
    ASSERT_EQ(SaveStagedRow(*dm, key(s, "O1"), 2, D("1000"), D("10"), D("10"), D("5"), Decimal(), false),
              QString());
    EXPECT_NE(s.AddStagedRows(key(s, "O1")), QString());
    // The first line, already added, must be taken back too, and the counter with it; otherwise
    // the retry would number its lines from 2.
    EXPECT_TRUE(s.lines().empty());
    EXPECT_EQ(s.lineCounter(), 0);
    EXPECT_EQ(StagedRows(*dm, key(s, "O1")).size(), 2u) << "both rows are still to load";
    // The quantity mended, the pick again: each row once, the lines numbered from 1.
    ASSERT_EQ(SaveStagedRow(*dm, key(s, "O1"), 2, D("3"), D("10"), D("10"), D("5"), Decimal(), false),
              QString());
    ASSERT_EQ(s.AddStagedRows(key(s, "O1")), QString());
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(s.lines()[0].integer(L("PROGRESSIVO")), 1);
    EXPECT_EQ(s.lines()[1].integer(L("PROGRESSIVO")), 2);
    ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    // 5 and not 10: the VITE row picked in both attempts is posted once.
    EXPECT_EQ(stock("VITE"), L("5"));
    EXPECT_EQ(stock("DADO"), L("3"));
    EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(5));
    EXPECT_EQ(orderHead("O1"), L("S"));
}

// A row changed in the pick to an amount IMPORTO does not hold is refused naming the order's row,
// nothing of the change written: the row loads as it was.
TEST_F(LoadingFromOrdersTest, AStagedRowWhoseAmountItsColumnDoesNotHoldIsRefusedNamingIt) {
    order("O1", {{"VITE", 5}});
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 9");
    ASSERT_TRUE(s.StageOpenOrderRows().ok);
    // Row number, order type, order number and date together identify the row, as several orders
    // can be staged at once.
    const QString refusal =
        L("riga 1 dell'ordine OF O1 del 01/03/2024: Importo: numero troppo grande (massimo "
          "999999999999.999999)");
    // The discounts passed are zero, so the amount is the plain product: 1000000 x 1000000 =
    // 1000000000000, just above the maximum of 999999999999.999999.
    const struct {
        const char* qty;
        const char* price;
    } cases[] = {
        {"1000000", "1000000"},                         // 10^12: one unit past the column
        {"99999999999999.9999", "999999999999.999999"}, // past every exact decimal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            SaveStagedRow(*dm, key(s, "O1"), 1, D(c.qty), D(c.price), Decimal(), Decimal(), Decimal(), false),
            refusal)
            << c.qty;
        // Reading the row back shows that neither the quantity nor the price of the refused change
        // was stored.
        const auto rows = StagedRows(*dm, key(s, "O1"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal(5)) << c.qty;
        EXPECT_EQ(rows[0].decimal(L("LIST_NETTO")), Decimal(10)) << c.qty;
    }
    ASSERT_EQ(s.AddStagedRows(key(s, "O1")), QString());
    ASSERT_EQ(s.lines().size(), 1u);
    // 5 x 10 x 0.90 x 0.95 = 42.75. The refused calls passed zero discounts, so an amount of 50
    // here would mean they had been written.
    EXPECT_EQ(s.lines()[0].decimal(L("IMPORTO")), D("42.75"));
}

TEST_F(LoadingFromOrdersTest, DeletingAPostedOrderLineGivesTheOrderRowBackAndReopensTheOrder) {
    order("O1", {{"VITE", 10, 4}, {"DADO", 5}});
    {
        // The starting point: 6 VITE and 5 DADO are loaded, which completes both rows and closes
        // the order.
        LoadingDocumentSession s(*dm);
        openHead(s, "EFA", "DDT 6");
        loadOrders(s, {"O1"});
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    }
    ASSERT_EQ(orderHead("O1"), L("S"));
    const LoadingKey document{L("EFA"), L("F001"), L("DDT 6"), FromOrdersToday};
    // In the edit's transaction: a deletion left unconfirmed leaves the order as it was.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "left");
        // The unconfirmed round comes first and must change nothing, so the second round can
        // delete the same line again.
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartExisting(document));
        ASSERT_TRUE(s.DeletePostedLine(1).ok);
        if (confirmed) {
            ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        } else {
            s.Close();
        }
        // Deleting gives back what this document loaded: 10 - 6 = 4, the quantity from before it.
        // The row reopens, and the order with it although the DADO row stays closed.
        EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(confirmed ? 4 : 10));
        EXPECT_EQ(orderRow("O1", 1).text(L("DOCUMENTATA")).trimmed(), L(confirmed ? "N" : "S"));
        EXPECT_EQ(orderRow("O1", 2).text(L("DOCUMENTATA")).trimmed(), L("S")) << "the other line stays";
        EXPECT_EQ(orderHead("O1"), L(confirmed ? "N" : "S"));
        // The 6 pieces leave stock only with the confirmation. The balance row itself remains,
        // hence "0" and not "none".
        EXPECT_EQ(stock("VITE"), L(confirmed ? "0" : "6"));
    }
    // The goods can be received against the order again.
    LoadingDocumentSession s(*dm);
    openHead(s, "EFA", "DDT 7");
    ASSERT_TRUE(s.StageOpenOrderRows().ok);
    const auto offered = StagedRows(*dm, key(s, "O1"));
    // Only VITE is offered again, with its 6 open pieces; the DADO row is still closed.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].decimal(L("QTARICH")), Decimal(6));
    ASSERT_EQ(s.AddStagedRows(key(s, "O1")), QString());
    ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
    EXPECT_EQ(orderRow("O1", 1).decimal(L("QTACONS")), Decimal(10));
    EXPECT_EQ(orderHead("O1"), L("S"));
    EXPECT_EQ(stock("VITE"), L("6"));
}

TEST_F(LoadingFromOrdersTest, TheFifoRowOfADeletedClientLoadLineGoesWhateverTheSwitch) {
    DocumentLine l;
    l.IsArticolo = true;
    l.CodArt = L("DADO");
    l.DescArt = L("DADO");
    l.Qta = Decimal(7);
    // The same steps run under both values of the setting and must end the same way: the FIFO row
    // is written at the load and gone after the deletion.
    for (const int sw : {0, 1}) {
        SCOPED_TRACE(sw);
        Settings().SwFifoContoLavoro = sw;
        // One number per round, B0 and B1, so the counts of one round never include the other's
        // rows.
        const QString number = L("B%1").arg(sw);
        {
            LoadingDocumentSession s(*dm);
            openHead(s, "ECL", number.toLatin1().constData(), "C001");
            ASSERT_EQ(s.AddLine(l), QString());
            ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        }
        ASSERT_EQ(count(L("select * from FIFOCL where N_DOCUMENTO = ?"), {number}), 1);
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartExisting({L("ECL"), L("C001"), number, FromOrdersToday}));
        ASSERT_TRUE(s.DeletePostedLine(1).ok);
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        EXPECT_EQ(count(L("select * from FIFOCL where N_DOCUMENTO = ?"), {number}), 0);
    }
    // The settings are shared with later tests, so the changed value goes back to its starting
    // one.
    Settings().SwFifoContoLavoro = SettingsStartValues().SwFifoContoLavoro;
}

TEST_F(LoadingFromOrdersTest, AnOlderDatabaseGetsTheTransitTableAndTheOrderLoadingType) {
    // A database of its own, so dropping a table and running migrations does not touch the one the
    // fixture prepared.
    TestDatabase older;
    // Without FTRANS it resembles an installation from before migration 0085, which has to create
    // the table again.
    older.exec(L("drop table FTRANS"));
    older.applyMigration(L("0085_goods_in_transit.sql"));
    older.applyMigration(L("0086_starter_order_loading_type.sql"));
    older.applyMigration(L("0086_starter_order_loading_type.sql")); // a row already there is kept
    const auto efa = older.query(L("select DOCUMENTA, TIPOFORM, CF from FTIPDOC where CODICE = 'EFA'"));
    ASSERT_EQ(efa.size(), 1u);
    EXPECT_EQ(efa[0].text(L("DOCUMENTA")).trimmed(), L("OF"));
    // The recreated table must accept a row that gives only these four columns, so the others need
    // a default or must allow null.
    older.exec(L("insert into FTRANS (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO) values ('C001', 'ELC', "
                 "'2024-03-15', 'B1')"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
