// The web import's article conversion while another workstation moves the stock of an article it
// converts, on a Firebird server, each workstation a process of its own: this test program run
// again with the DISABLED_ test at the bottom.

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "orders/OpenOrders.h"
#include "support/TestHttpServer.h"
#include "support/TestValues.h"
#include "support/WebStagingRows.h"
#include "webimport/WebDataClient.h"
#include "webimport/WebImportRun.h"

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

class WebConversionWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        savedCurrency = CompanyCurrency();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    }
    void TearDown() override {
        CompanyCurrency() = savedCurrency;
        DbTest::TearDown();
    }
    void serve(const char* name) {
        service.setRows(L("um_utenti"),
                        {WebTableRow("um_utenti", 5, {{"US_COD_CONTAB", L("F0005")}, {"US_RUOLI", L("4")}})});
        service.setRows(L("um_articoli"), {WebTableRow("um_articoli", 1,
                                                       {{"ID_FORNITORE", L("5")},
                                                        {"AR_CODICE_INTERNO", L("ART1")},
                                                        {"AR_CODICE_FORNITORE", L("F-1")},
                                                        {"AR_NOME_PRODOTTO", L(name)},
                                                        {"AR_UN_MISURA", L("PZ")},
                                                        {"AR_COSTO_ACQ", L("10")},
                                                        {"AR_PZ_SCONTATO", L("12.5")}})});
    }
    QString import(DataModule& dm) {
        webimport::WebDataClient client(
            webimport::WebServiceAddress{L("127.0.0.1"), service.port(), {}, {}, 5, false, {}});
        webimport::WebImportRun run(dm, client);
        const QString error = run.Run(Settings().ProgramFolder, Clock::now());
        run.log().CloseDownloadLog();
        return error;
    }

    TestWebService service;
    CompanyCurrencyValues savedCurrency;
};

// The office moves the stock of an article while the web import converts it: the import finds
// the article held, stops with nothing written and its rows pending; the next import, after the
// office has saved, takes the web's name and keeps the office's stock.
TEST_F(WebConversionWorkstations, AnArticleHeldByTheOfficeStopsThePhaseAndTheNextRunKeepsItsStock) {
    ServerDatabase server(*tdb, L("webconversion"));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server.programFolder() + L("quarvo"), {}));
    serve("Sedia rossa");
    ASSERT_EQ(import(dm).toStdString(), "");

    OtherWorkstation office(L("MovesStock"), server.path(), server.programFolder());
    ASSERT_EQ(office.said(), L("ready"));
    office.tell(L("move"));
    ASSERT_EQ(office.said(), L("moved"));

    serve("Sedia blu");
    const QString refused = import(dm);
    EXPECT_TRUE(refused.startsWith(L("FART2-EDIT ART2FIND:ART1: NEWART:ART1\r\n"))) << refused.toStdString();
    EXPECT_FALSE(dm.InTransaction());
    auto d = server.attach();
    const auto read = [&](const char* sql) {
        const auto rows = d->query(d->readTransaction(), L(sql));
        return rows.empty() ? QString() : rows.front().text(rows.front().columnName(0)).trimmed();
    };
    EXPECT_EQ(read("select DESCART from FART2 where CODART = 'ART1'"), L("SEDIA ROSSA"));
    EXPECT_EQ(read("select WB_SINC from UM_ARTICOLI where ID = 1"), L("0"));

    office.tell(L("commit"));
    EXPECT_EQ(office.said(), L("committed"));
    EXPECT_TRUE(office.endedWell());
    ASSERT_EQ(import(dm).toStdString(), "");
    d = server.attach();
    EXPECT_EQ(read("select trim(DESCART) || '|' || ESISTENZA from FART2 where CODART = 'ART1'"),
              L("SEDIA BLU|7.0000"));
    EXPECT_EQ(read("select WB_SINC from UM_ARTICOLI where ID = 1"), L("2"));
    dm.DataModuleDestroy();
}

// The office closes a web order while the web import completes it with a line left out before:
// the import reads the order again under lock, finds it held, stops with nothing written; the
// next import, after the office has saved, finds the order closed and adds no line to it.
TEST_F(WebConversionWorkstations, AnOrderClosedByTheOfficeWhileTheImportCompletesItGetsNoLine) {
    ServerDatabase server(*tdb, L("weborders"));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server.programFolder() + L("quarvo"), {}));
    const auto user = [](int id, const char* code, int roles, const char* vat) {
        return WebTableRow("um_utenti", id,
                           {{"US_COD_CONTAB", L(code)},
                            {"US_RUOLI", QString::number(roles)},
                            {"ID_NAZIONE", L("1")},
                            {"US_PERSONA_FISICA", L("N")},
                            {"US_RAGIONE_SOCIALE", L("Ditta %1").arg(id)},
                            {"US_PARTITA_IVA", L(vat)}});
    };
    const auto article = [](int id, int supplier) {
        return WebTableRow("um_articoli", id,
                           {{"ID_FORNITORE", QString::number(supplier)},
                            {"AR_CODICE_INTERNO", L("WA%1").arg(id, 6, 10, QLatin1Char('0'))},
                            {"AR_CODICE_FORNITORE", L("F-%1").arg(id)},
                            {"AR_UN_MISURA", L("PZ")},
                            {"AR_PZ_SCONTATO", L("10")}});
    };
    const auto line = [](int id, int article, int supplier) {
        return WebTableRow("um_dord", id,
                           {{"ID_TORD", L("41")},
                            {"ID_FORNITORE", QString::number(supplier)},
                            {"DO_COD_INTERNO", L("WA%1").arg(article, 6, 10, QLatin1Char('0'))},
                            {"DO_QTA", L("1")}});
    };
    // The supplier of the middle line is a company without C.F. and P.IVA: it is left out.
    const auto serveAll = [&](const char* supplierVat) {
        service.setRows(L("um_utenti"),
                        {user(1, "C001", 16, "01234567890"), user(5, "F0005", 4, "01234567891"),
                         user(7, "F0007", 4, supplierVat)});
        service.setRows(L("um_articoli"), {article(4, 5), article(5, 7), article(6, 5)});
        service.setRows(L("um_tord"), {WebTableRow("um_tord", 41,
                                                   {{"ID_FATTDETS", L("1")},
                                                    {"TO_NUM_ORD", L("41")},
                                                    {"TO_DATA_ORD", L("20260305")}})});
        service.setRows(L("um_dord"), {line(410, 4, 5), line(411, 5, 7), line(412, 6, 5)});
    };
    serveAll("");
    ASSERT_EQ(import(dm).toStdString(), "");
    auto d = server.attach();
    const auto read = [&](const char* sql) {
        const auto rows = d->query(d->readTransaction(), L(sql));
        return rows.empty() ? QString() : rows.front().text(rows.front().columnName(0)).trimmed();
    };
    const char* const lines = "select list(trim(CODART), ' ') from (select CODART from FDORD where TIPO = "
                              "'CAW' order by PROGRESSIVO)";
    EXPECT_EQ(read(lines), L("WA000004 WA000006"));

    OtherWorkstation office(L("ClosesOrder"), server.path(), server.programFolder());
    ASSERT_EQ(office.said(), L("ready"));
    office.tell(L("close"));
    ASSERT_EQ(office.said(), L("closed"));

    serveAll("01234567892");
    const QString refused = import(dm);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_FALSE(dm.InTransaction());
    d = server.attach();
    EXPECT_EQ(read(lines), L("WA000004 WA000006"));
    EXPECT_EQ(read("select WB_SINC from UM_TORD where ID = 41"), L("0"));

    office.tell(L("commit"));
    EXPECT_EQ(office.said(), L("committed"));
    EXPECT_TRUE(office.endedWell());
    ASSERT_EQ(import(dm).toStdString(), "");
    d = server.attach();
    EXPECT_EQ(read(lines), L("WA000004 WA000006"));
    EXPECT_EQ(read("select DOCUMENTATA from FTORD where TIPO = 'CAW'"), L("S"));
    EXPECT_EQ(read("select WB_SINC from UM_TORD where ID = 41"), L("2"));
    dm.DataModuleDestroy();
}

// ---- the other workstation ----

// "move": adds 7 to the stock of ART1 in a transaction kept open until "commit".
TEST(WebConversionWorkstation, DISABLED_MovesStock) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(L("ready"));
    ASSERT_EQ(heard(), L("move"));
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    const QString moved = AddEsistenza(dm, L("ART1"), Decimal(7));
    say(moved.isEmpty() ? L("moved") : moved);
    ASSERT_EQ(heard(), L("commit"));
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    say(L("committed"));
}

// "close": closes the open web order 41 as "Ordini aperti" does, in a transaction kept open
// until "commit".
TEST(WebConversionWorkstation, DISABLED_ClosesOrder) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(L("ready"));
    ASSERT_EQ(heard(), L("close"));
    const auto head = dm.ReadOne(L("select * from FTORD where TIPO = 'CAW' and N_DOCUMENTO = '41'"));
    ASSERT_TRUE(head.has_value());
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    const QString closed = CloseOpenOrder(dm, OpenOrderHeadOf(*head));
    say(closed.isEmpty() ? L("closed") : closed);
    ASSERT_EQ(heard(), L("commit"));
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    say(L("committed"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
