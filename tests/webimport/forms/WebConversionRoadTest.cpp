// The web shop becomes the firm's records as an operator sees it: the import run from "Web" >
// "&Import Dati" downloads the web shop's tables and converts them; the articles, the customer
// and the supplier with their banks and destination, and the two orders are then in the program,
// the orders in the backlogs of "Sit. ordini cliente" and "Sit. ordini a fornitore". A second
// import follows an article the web shop gave a new code.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "orders/forms/OrderBacklogForm.h"
#include "webimport/forms/WebImportForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestHttpServer.h"
#include "support/WebStagingRows.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using webimport::WebImportForm;

// Fixture for the web import road: TestWebService plays the web shop on this machine, serveShop
// fills its tables, importFromTheWeb drives the import form, and rows, one and backlogLines read
// back what reached the database and the order forms.
class WebConversionRoad : public ProgramRoadTest {
protected:
    // The base set-up runs first, because the seeding below already goes through dm. A failed
    // ASSERT here ends SetUp, and gtest then skips the test body, so the import never runs without
    // the VAT code.
    void SetUp() override {
        ProgramRoadTest::SetUp();
        // With a hook that does nothing, a request to open something through the shell has no
        // effect during the test.
        SetOpenWithShellHook([](const QString&) {});
        workInEuro();
        Settings().SwWeb = true;
        Settings().SwOrdiniCliente = true;
        Settings().SwOrdiniFornitore = true;
        Settings().WebHost = L("127.0.0.1");
        // The port is whatever the service reports; the service is a member, so it already exists
        // when SetUp runs.
        Settings().WebPort = service.port();
        // The firm's code of the web shop's 22% rate, as entered in its VAT codes.
        ASSERT_EQ(dm->ExecSql(L("seed"), L("update FCTCI set CTCI_TICO = 'AL', CTCI_CLAT01 = 'AW' where "
                                           "CTCI_RIVA = 22 and CTCI_RIND = 0")),
                  QString());
    }
    void TearDown() override {
        // The hook is set outside the fixture and would outlive it, so it is emptied before the
        // base tears down.
        SetOpenWithShellHook({});
        ProgramRoadTest::TearDown();
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    // Gives the first column of the first row, trimmed. The column is found through its reported
    // name, so queries such as count(*) need no alias. With no row at all the result is
    // "<nessuna>", which keeps a missing record apart from a blank value.
    QString one(const char* sql) {
        const auto r = rows(sql);
        return r.empty() ? L("<nessuna>") : r.front().text(r.front().columnName(0)).trimmed();
    }
    // Fills the six tables the import reads here, with figures that agree across tables. With a
    // null renamedArticle the codes run from WEB-1 to WEB-12; otherwise article 3 alone takes the
    // given code, while its id 3 and supplier code H-3 stay the same.
    void serveShop(const char* renamedArticle = nullptr) {
        // User 1 is expected in FANAC as C001 and user 5 in FANAF as F0005. The articles, order
        // lines and supplier order below refer to the supplier by the id 5, not by its code.
        service.setRows(L("um_utenti"), {WebTableRow("um_utenti", 1,
                                                     {{"US_COD_CONTAB", L("C001")},
                                                      {"US_RUOLI", L("16")},
                                                      {"ID_NAZIONE", L("1")},
                                                      {"US_PERSONA_FISICA", L("N")},
                                                      {"US_RAGIONE_SOCIALE", L("Bar Sport snc")},
                                                      {"US_COGNOME", L("Rossi")},
                                                      {"US_NOME", L("Mario")},
                                                      {"US_VIA", L("Via Roma 1")},
                                                      {"US_CITTA", L("Bergamo")},
                                                      {"US_PROVINCIA", L("BG")},
                                                      {"US_ZIPCODE", L("24100")},
                                                      {"US_PARTITA_IVA", L("01234567897")},
                                                      {"US_IBAN", L("IT60X0542811101000000123456")}}),
                                         WebTableRow("um_utenti", 5,
                                                     {{"US_COD_CONTAB", L("F0005")},
                                                      {"US_RUOLI", L("4")},
                                                      {"ID_NAZIONE", L("2")},
                                                      {"US_PERSONA_FISICA", L("N")},
                                                      {"US_RAGIONE_SOCIALE", L("Holz GmbH")},
                                                      {"US_IBAN", L("DE89370400440532013000")}})});
        QStringList articles;
        // The prices agree with the 22% rate: 50 net plus 11 of VAT gives 61.
        for (int id = 1; id <= 12; ++id)
            articles << WebTableRow(
                "um_articoli", id,
                {{"ID_FORNITORE", L("5")},
                 {"AR_CODICE_INTERNO", id == 3 && renamedArticle ? L(renamedArticle) : L("WEB-%1").arg(id)},
                 {"AR_CODICE_FORNITORE", L("H-%1").arg(id)},
                 {"AR_NOME_PRODOTTO", L("Sedia modello %1").arg(id)},
                 {"AR_IVA", L("22")},
                 {"AR_UN_MISURA", L("PZ")},
                 {"AR_COSTO_ACQ", L("40")},
                 {"AR_PZ_SCONTATO", L("50")},
                 {"AR_SCONTATO_IVATO", L("61")}});
        service.setRows(L("um_articoli"), articles);
        // The totals follow from the two lines below: 50 + 100 = 150 net, and 183 with 22% VAT.
        // The recipient differs from the customer, so the order needs a destination of its own.
        service.setRows(L("um_tord"), {WebTableRow("um_tord", 1,
                                                   {{"ID_FATTDETS", L("1")},
                                                    {"TO_NUM_ORD", L("42")},
                                                    {"TO_DATA_ORD", L("20260305")},
                                                    {"TO_DATA_PAGAMENTO", L("20260306")},
                                                    {"TO_TOT_IMPONIBILE", L("150")},
                                                    {"TO_TOT_DOCUMENTO", L("183")},
                                                    {"TO_IN_SCOGNOME", L("Verdi")},
                                                    {"TO_IN_SNOME", L("Anna")},
                                                    {"TO_IN_SVIA", L("Via Po 1")},
                                                    {"TO_IN_SCITTA", L("Torino")},
                                                    {"TO_IN_SPROVINCIA", L("TO")},
                                                    {"TO_IN_SZIPCODE", L("10100")}})});
        QStringList lines;
        for (int id : {1, 2})
            lines << WebTableRow("um_dord", id,
                                 {{"ID_TORD", L("1")},
                                  {"ID_FORNITORE", L("5")},
                                  {"DO_COD_INTERNO", L("WEB-%1").arg(id)},
                                  {"DO_DESC_ART", L("Sedia modello %1").arg(id)},
                                  {"DO_QTA", QString::number(id)},
                                  {"DO_PZ_IMPON_UNI", L("50")},
                                  {"DO_PZ_IMPON_TOT", QString::number(50 * id)},
                                  {"DO_IVA", L("22")}});
        service.setRows(L("um_dord"), lines);
        // The supplier order hangs on customer order 1 through ID_TORD and brings no lines of its
        // own. Its total is at purchase cost: 1 x 40 + 2 x 40 = 120.
        service.setRows(L("um_ordf"), {WebTableRow("um_ordf", 1,
                                                   {{"ID_TORD", L("1")},
                                                    {"ID_FORN", L("5")},
                                                    {"OF_NUM_ORD", L("42-1")},
                                                    {"OF_DATA_ORD", L("20260307")},
                                                    {"OF_DATA_EMAIL", L("20260307")},
                                                    {"OF_DATA_SPEDIZIONE", L("20260312")},
                                                    {"OF_TOT_IMPONIBILE_FORN", L("120")}})});
        service.setRows(L("um_cat0"), {WebTableRow("um_cat0", 7, {{"CT0_DESCRI", L("Sedie")}})});
    }
    // "Web" > "&Import Dati": the counts, then the run.
    void importFromTheWeb() {
        // The handler is registered before the menu action is triggered, since the modal form
        // holds up trigger() until it is closed.
        whenModal<WebImportForm>([](WebImportForm* f) {
            click(f, "btnUpdateCnt");
            click(f, "btnUpdateUtenti");
            EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata correttamente !"))
                << Messages::shownTexts().join(L(" // ")).toStdString();
            // Closing the form lets trigger() return.
            click(f, "closeButton");
        });
        w->menuItem(L("ImportDati1"))->trigger();
        // The import must leave no transaction open on the connection that the test's own queries
        // use.
        EXPECT_FALSE(dm->InTransaction());
    }
    // The lines of the backlog of every order type behind `item`.
    size_t backlogLines(const char* item) {
        size_t out = 0;
        whenModal<OrderBacklogForm>([&](OrderBacklogForm* f) {
            click(f, "allTypesButton");
            // The lines are counted while the form is still open, before reject() closes it.
            out = f->lines().size();
            f->reject();
        });
        QAction* all = w->menuItem(L(item));
        // Triggering a disabled action does nothing, so the count would stay 0 and look like an
        // empty backlog. The explicit failure names the menu item instead.
        if (!all || !all->isEnabled()) {
            ADD_FAILURE() << item << " not offered";
            return 0;
        }
        all->trigger();
        return out;
    }

    // Built with the fixture, so it is there before SetUp and until after TearDown.
    TestWebService service;
};

// Runs two imports over the same database: the first must create the records, the second must
// update them without adding any.
TEST_F(WebConversionRoad, TheWebShopBecomesArticlesPartiesAndOrdersOfTheFirm) {
    openMainWindow(true);
    serveShop();
    importFromTheWeb();

    EXPECT_EQ(one("select count(*) from FART2 where CODART starting with 'WEB-'"), L("12"));
    EXPECT_EQ(one("select count(*) from FART1 where CODFOR = 'F0005'"), L("12"));
    // The Italian IBAN is spread over four columns; joined in this order they must give it back
    // whole.
    EXPECT_EQ(one("select trim(RAGIONESOCIALE) || '|' || trim(BANCA_IBAN) || trim(BANCA_CIN) || "
                  "trim(BANCA_ABI_CAB) "
                  "|| trim(BANCA_N_CC) from FANAC where C_CLIFOR = 'C001'"),
              L("BAR SPORT SNC|IT60X0542811101000000123456"));
    // The foreign IBAN is kept whole in a single column, unlike the customer's.
    EXPECT_EQ(one("select trim(NS_BANCA_COD_BBAN) || '|' || NAZIONALITA from FANAF where C_CLIFOR = 'F0005'"),
              L("DE89370400440532013000|E"));
    // The destination code is the web order number, 42, padded to five digits.
    EXPECT_EQ(one("select trim(RAGIONESOCIALE) || '|' || trim(CITTA) from FLUDE where CODCLI = 'C001' and "
                  "CODDEST = '00042'"),
              L("Verdi Anna|Torino"));
    // Category id 7 becomes W0007, with its description in capitals.
    EXPECT_EQ(one("select trim(DESCRIZIONE) from CLASSIPROD where CODICE = 'W0007'"), L("SEDIE"));
    // The two orders, in the backlogs the operator opens.
    EXPECT_EQ(backlogLines("ODCtutti"), 2u);
    // The supplier order also shows two lines, although um_ordf served only a header.
    EXPECT_EQ(backlogLines("ODFtutti"), 2u);
    // The customer order must point to the destination checked above.
    EXPECT_EQ(one("select trim(L_DESTINAZIONE) from FTORD where TIPO = 'CAW'"), L("00042"));

    // The web shop gives article 3 a new code: the next import renames it, without a copy.
    serveShop("SEDIA-3-NUOVA");
    importFromTheWeb();
    // The count has no filter, so a copy under the new code would make it 13.
    EXPECT_EQ(one("select count(*) from FART2"), L("12"));
    EXPECT_EQ(one("select count(*) from FART2 where CODART = 'WEB-3'"), L("0"));
    // The article is looked up by its supplier code, which the rename left unchanged.
    EXPECT_EQ(one("select trim(CODART) from FART1 where CODARTFOR = 'H-3'"), L("SEDIA-3-NUOVA"));
    // The orders were converted once.
    EXPECT_EQ(one("select count(*) from FTORD"), L("2"));
    // Two orders of two lines each; converting them again would add to the 4.
    EXPECT_EQ(one("select count(*) from FDORD"), L("4"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
