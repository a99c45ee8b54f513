// The conversions of a web import run: rows served by a local web data service, downloaded into
// the staging tables and turned into the firm's articles, customers, suppliers, orders and
// classes, with the lines the download log gets.

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"
#include "support/TestHttpServer.h"
#include "support/TestValues.h"
#include "support/WebStagingRows.h"
#include "webimport/StagingTables.h"
#include "webimport/WebConversionFrame.h"
#include "webimport/WebDataClient.h"
#include "webimport/WebImportRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace quarvo;
using namespace quarvo::test;
using namespace quarvo::webimport;

namespace {
namespace QUARVO_TEST_FILE {

using Fields = std::vector<std::pair<const char*, QString>>;

class WebConversion : public DataModuleTest {
public:
    void SetUp() override {
        DataModuleTest::SetUp();
        savedCurrency = CompanyCurrency();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        client = std::make_unique<WebDataClient>(
            WebServiceAddress{L("127.0.0.1"), service.port(), {}, {}, 5, false, {}});
        // The firm's code of the web's 22% rate.
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_RIND, CTCI_CLAT01) values "
                    "('22', 'AL', 22, 0, 'AW')"));
    }
    void TearDown() override {
        CompanyCurrency() = savedCurrency;
        client.reset();
        DataModuleTest::TearDown();
    }

    // One run: download and conversions; the error text, and the log in `logText`.
    QString run() {
        // Every table as this test holds it: the service keeps no rows of an earlier case.
        for (const StagingTable& t : StagingTables()) {
            QStringList list;
            for (const auto& [id, row] : rows[t.requestName])
                list << row;
            service.setRows(t.requestName, list);
        }
        WebImportRun r(*dm, *client);
        const QString error = r.Run(tdb->programFolder(), Clock::now());
        QFile f(r.log().LogFileName());
        logText = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        r.log().CloseDownloadLog();
        return error;
    }
    QString one(const QString& sql, const db::Params& p = {}) {
        const auto r = tdb->query(sql, p);
        return r.empty() ? L("<nessuna>") : r.front().text(r.front().columnName(0)).trimmed();
    }
    int count(const QString& sql, const db::Params& p = {}) { return int(tdb->query(sql, p).size()); }
    int sinc(const char* table, int id) {
        return one(L("select coalesce(WB_SINC, 0) from ") + L(table) + L(" where ID = ?"), {id}).toInt();
    }

    // A row of `table` by column name: `base` first, `more` over it.
    void set(const char* table, int id, const Fields& base, const Fields& more = {}) {
        const auto* t = FindStagingTable(L(table));
        QStringList f = WebTableRow(table, id, {}).split(QLatin1Char('|'));
        for (const Fields* list : {&base, &more})
            for (const auto& [name, value] : *list)
                for (int i = 0; i < int(t->columns.size()); ++i)
                    if (t->columns[size_t(i)].ColumnName == QLatin1String(name)) f[i] = value;
        rows[L(table)][id] = f.join(QLatin1Char('|'));
    }
    void user(int id, const char* code, int roles, const Fields& more = {}) {
        set("um_utenti", id,
            {{"US_COD_CONTAB", L(code)},
             {"US_RUOLI", QString::number(roles)},
             {"ID_NAZIONE", L("1")},
             {"US_PERSONA_FISICA", L("S")},
             {"US_COGNOME", L("Rossi")},
             {"US_NOME", L("Mario %1").arg(id)},
             {"US_VIA", L("Via Roma %1").arg(id)},
             {"US_CITTA", L("Bergamo")},
             {"US_PROVINCIA", L("bg")},
             {"US_ZIPCODE", L("24100")},
             {"US_EMAIL", L("u%1@esempio.it").arg(id)},
             {"US_CODICE_FISCALE", L("RSSMRA80A01A794X")},
             {"US_DATA_INI_VAL", L("20260101")},
             {"US_DATA_FIN_VAL", L("20261231")}},
            more);
    }
    void article(int id, int supplierUser, const char* code, const char* supplierCode,
                 const Fields& more = {}) {
        set("um_articoli", id,
            {{"ID_FORNITORE", QString::number(supplierUser)},
             {"AR_CODICE_INTERNO", L(code)},
             {"AR_CODICE_FORNITORE", L(supplierCode)},
             {"AR_NOME_PRODOTTO", L("Articolo %1").arg(id)},
             {"AR_IVA", L("22")},
             {"AR_UN_MISURA", L("PZ")},
             {"AR_COSTO_ACQ", L("10")},
             {"AR_PZ_SCONTATO", L("12,5")},
             {"AR_SCONTATO_IVATO", L("15.25")}},
            more);
    }

    // A web order of the user `billed` shipped to Anna Verdi at `street`, one line of ART1.
    void shippedOrder(int id, int billed, const char* number, const char* date, const char* street) {
        set("um_tord", id,
            {{"ID_FATTDETS", QString::number(billed)},
             {"TO_NUM_ORD", L(number)},
             {"TO_DATA_ORD", L(date)},
             {"TO_IN_SCOGNOME", L("Verdi")},
             {"TO_IN_SNOME", L("Anna")},
             {"TO_IN_SVIA", L(street)}});
        set("um_dord", id,
            {{"ID_TORD", QString::number(id)},
             {"ID_FORNITORE", L("5")},
             {"DO_COD_INTERNO", L("ART1")},
             {"DO_QTA", L("1")}});
    }

    TestWebService service;
    std::unique_ptr<WebDataClient> client;
    CompanyCurrencyValues savedCurrency;
    std::map<QString, std::map<int, QString>> rows; // served, by table and ID
    QString logText;
};

TEST_F(WebConversion, WebArticlesBecomeArticlesAndFollowTheirCodesFromOneRunToTheNext) {
    user(5, "F0005", 4);
    article(1, 5, "ART1", "F-1",
            {{"ID_CAT0", L("7")}, {"ID_CAT1", L("7")}, {"AR_NOME_PRODOTTO", QString(90, 'v')}});
    article(2, 5, "ART2", "F-2", {{"AR_IVA", L("0")}, {"ID_CAT0", L("12345")}, {"AR_PZ_SCONTATO", L("0")}});
    article(3, 5, "ART3", "F-3", {{"AR_IVA", L("10")}});
    article(4, 99, "ART4", "F-4"); // its supplier is not on the web
    ASSERT_EQ(run().toStdString(), "");

    const struct {
        const char* code;
        const char* column;
        const char* value;
    } written[] = {
        {"ART1", "DESCART",
         "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV"},
        {"ART1", "char_length(DESCR_ESTESA)", "90"},
        {"ART1", "CLASSEPROD", "W0007"},
        {"ART1", "SOTTOCLASSE", "W000007"},
        {"ART1", "COD_IVA", "22"},
        {"ART1", "PZ_IMPONIBILE", "12.500000"},
        {"ART1", "P_RICARICA", "80.0000"},
        {"ART1", "CAT_VENDITA", "0001V"},
        {"ART2", "COD_IVA", "90"},
        {"ART2", "CLASSEPROD", "W12345"},
        {"ART2", "P_RICARICA", "0.0000"},
        {"ART3", "COD_IVA", ""},
    };
    for (const auto& w : written)
        EXPECT_EQ(one(L("select ") + L(w.column) + L(" from FART2 where CODART = ?"), {L(w.code)}),
                  L(w.value))
            << w.code << " " << w.column;
    EXPECT_EQ(one(L("select count(*) from FART1 where CODFOR = 'F0005'")), L("3"));
    EXPECT_EQ(one(L("select ULTIMO_LIST_NETTO from FART1 where CODARTFOR = 'F-1'")), L("10.000000"));
    // The article without its supplier waits for the next run, and the log says why.
    EXPECT_EQ(count(L("select 1 from FART2 where CODART = 'ART4'")), 0);
    EXPECT_EQ(sinc("UM_ARTICOLI", 4), 0);
    EXPECT_EQ(sinc("UM_ARTICOLI", 1), 2);
    EXPECT_TRUE(
        logText.contains(L("-- ARTICOLO NON CONVERTITO ID:4 COD:ART4: FORNITORE WEB 99 INESISTENTE")));

    // The office sets the sales category of ART1; the web renames it and its supplier code,
    // and gives ART3 the supplier code ART2 already has.
    tdb->exec(L("update FART2 set CAT_VENDITA = 'UFF', ESISTENZA = 7 where CODART = 'ART1'"));
    // A quantity being loaded on the supplier link is the office's: the web leaves it.
    tdb->exec(L("update FART1 set QTA_IN_CARICO = 5 where CODARTFOR = 'F-1'"));
    article(1, 5, "ART1B", "F-1B", {{"ID_CAT0", L("7")}, {"ID_CAT1", L("7")}});
    article(3, 5, "ART3", "F-2", {{"AR_IVA", L("10")}});
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(count(L("select 1 from FART2 where CODART = 'ART1'")), 0);
    EXPECT_EQ(one(L("select trim(CAT_VENDITA) || '/' || ESISTENZA from FART2 where CODART = 'ART1B'")),
              L("UFF/7.0000"));
    EXPECT_EQ(one(L("select trim(CODART) || '|' || cast(QTA_IN_CARICO as integer) from FART1 where CODFOR = "
                    "'F0005' and CODARTFOR = 'F-1B'")),
              L("ART1B|5"));
    EXPECT_EQ(one(L("select CODART from FART1 where CODFOR = 'F0005' and CODARTFOR = 'F-2'")), L("ART2"));
    EXPECT_EQ(count(L("select 1 from FART1 where CODARTFOR = 'F-3'")), 1);
    EXPECT_TRUE(logText.contains(L("-- CAMBIO CODICE ARTICOLO INTERNO DA:ART1: A ART1B\n")));
    EXPECT_TRUE(logText.contains(L("-- CAMBIO CODICE ARTICOLO FORNITORE FORN:F0005 DA:F-1: A F-1B\n")));
    EXPECT_TRUE(logText.contains(
        L("-- FALLITO CAMBIO CODICE ARTICOLO FORNITORE FORN:F0005 DA:F-3: A F-2 COPPIA GIA' ESISTENTE")));
    EXPECT_EQ(sinc("UM_ARTICOLI", 3), 2);
}

TEST_F(WebConversion, WebUsersBecomeCustomersAndSuppliersWithTheirBanks) {
    user(1, "C001", 16 + 4, {{"US_IBAN", L("it60 x054 2811 1010 0000 0123 456")}});
    user(2, "B002", 32, {{"ID_NAZIONE", L("2")}, {"US_IBAN", L("DE89370400440532013000")}});
    user(3, "C003", 16, {{"US_IBAN", L("IT60X054281110100000012345")}}); // 26 characters
    user(4, "X004", 1);
    user(5, "", 16);
    user(6, "X006", 3);
    user(7, "F007", 4, {{"US_IBAN", L("IT60X0542811101000000123456")}});
    user(8, "F008", 4, {{"US_IBAN", L("IT60X05428111010000001234567")}}); // 28 characters
    ASSERT_EQ(run().toStdString(), "");

    EXPECT_EQ(count(L("select 1 from FANAF where C_CLIFOR = 'C001'")), 0);
    EXPECT_EQ(one(L("select trim(BANCA_IBAN) || '|' || BANCA_CIN || '|' || BANCA_ABI_CAB || '|' || "
                    "BANCA_AGENZIA_CODICE "
                    "|| '|' || trim(BANCA_N_CC) || '|' || trim(BANCA_CODICE_ISO) || '|' || "
                    "trim(BANCA_COD_BBAN) || '|' || "
                    "PAGAMENTO || '|' || trim(RAGIONESOCIALE) from FANAC where C_CLIFOR = 'C001'")),
              L("IT60|X|0542811101|11101|000000123456|ITA|IT60X0542811101000000123456|W0000|ROSSI MARIO 1"));
    // A supplier's IBAN goes to the firm's-bank columns of its kind, the same six and the whole.
    EXPECT_EQ(
        one(L("select trim(NS_BANCA_IBAN) || '|' || NS_BANCA_CIN || '|' || NS_BANCA_ABI_CAB || '|' || "
              "NS_BANCA_AGENZIA_CODICE || '|' || trim(NS_BANCA_N_CC) || '|' || trim(NS_BANCA_CODICE_ISO) || "
              "'|' || trim(NS_BANCA_COD_BBAN) || '|' || coalesce(trim(BANCA_COD_BBAN), '') from FANAF "
              "where C_CLIFOR = 'F007'")),
        L("IT60|X|0542811101|11101|000000123456|ITA|IT60X0542811101000000123456|"));
    EXPECT_EQ(one(L("select MAILORD from FCLIMAIL where C_CLIFOR = 'C001'")), L("u1@esempio.it"));
    // Both roles: a supplier and a customer of one code, one classification row, the customer's.
    EXPECT_EQ(one(L("select trim(NS_BANCA_COD_BBAN) || '|' || coalesce(trim(NS_BANCA_IBAN), '') || '|' || "
                    "trim(NAZIONALITA) "
                    "|| '|' || coalesce(trim(NAZIONE), '') from FANAF where C_CLIFOR = 'B002'")),
              L("DE89370400440532013000||E|"));
    EXPECT_EQ(one(L("select BANCA_COD_BBAN from FANAC where C_CLIFOR = 'B002'")),
              L("DE89370400440532013000"));
    EXPECT_EQ(
        one(L("select count(*) || trim(CTAN_TP_CATCONTA) || trim(CTAN_CLIFOR) || CTAN_CONTO from FCTAN where "
              "CTAN_CCLIFOR = 'B002' group by CTAN_TP_CATCONTA, CTAN_CLIFOR, CTAN_CONTO")),
        L("120CEC1328"));
    EXPECT_EQ(count(L("select 1 from FFORMAIL where C_CLIFOR = 'B002'")), 1);
    // An Italian IBAN of 26 or 28 characters fails its check: it is kept whole, split into
    // nothing, and logged.
    EXPECT_EQ(one(L("select trim(BANCA_COD_BBAN) || '|' || coalesce(trim(BANCA_IBAN), '') || '|' || "
                    "coalesce(trim(BANCA_ABI_CAB), '') || '|' || coalesce(trim(BANCA_N_CC), '') from FANAC "
                    "where C_CLIFOR = 'C003'")),
              L("IT60X054281110100000012345|||"));
    EXPECT_EQ(one(L("select trim(NS_BANCA_COD_BBAN) || '|' || coalesce(trim(NS_BANCA_IBAN), '') || '|' || "
                    "coalesce(trim(NS_BANCA_N_CC), '') from FANAF where C_CLIFOR = 'F008'")),
              L("IT60X05428111010000001234567||"));
    for (const char* said : {"-- IBAN NON VALIDO CLIENTE:C003 - IBAN (DATI VS. BANCA) errato: un IBAN "
                             "italiano ha 27 caratteri, ne sono stati scritti 26! CONSERVATO PER "
                             "INTERO, SENZA ABI, CAB E CONTO",
                             "-- IBAN NON VALIDO FORNIT.:F008 - IBAN (DATI NS. BANCA) errato: un IBAN "
                             "italiano ha 27 caratteri, ne sono stati scritti 28! CONSERVATO PER "
                             "INTERO, SENZA ABI, CAB E CONTO"})
        EXPECT_TRUE(logText.contains(L(said))) << said << "\n" << logText.toStdString();
    // Roles without a party, and a user without accounting code: the latter waits, logged.
    EXPECT_EQ(count(L("select 1 from FANAC where C_CLIFOR in ('X004', 'X006')")), 0);
    EXPECT_EQ(sinc("UM_UTENTI", 4), 2);
    EXPECT_EQ(sinc("UM_UTENTI", 6), 2);
    EXPECT_EQ(sinc("UM_UTENTI", 5), 0);
    EXPECT_TRUE(
        logText.contains(L("-- UTENTE NON CONVERTITO ID:5 - ROSSI MARIO 5: CODICE CONTABILE MANCANTE")));
    EXPECT_TRUE(
        logText.contains(L("-- Nuovo utente FORNIT.:B002 - ROSSI MARIO 2\n-- Nuovo utente CLIENTE:B002")));

    // Office changes kept by the next run, the web's taken again.
    tdb->exec(L("update FANAC set NOTE = 'buon cliente', PAGAMENTO = 'R30', CODDEST = '00001' where C_CLIFOR "
                "= 'C001'"));
    rows[L("um_utenti")].erase(2);
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(one(L("select trim(NOTE) || '|' || PAGAMENTO || '|' || coalesce(trim(CODDEST), '') from FANAC "
                    "where C_CLIFOR = "
                    "'C001'")),
              L("buon cliente|W0000|"));
}

TEST_F(WebConversion, WebOrdersBecomeCustomerAndSupplierOrdersOnce) {
    // Control characters typed on the web reach no name, address or description.
    const QChar nul(0), bel(7), esc(27);
    user(1, "C001", 16,
         {{"US_RAGIONE_SOCIALE", L("Bar Sport")},
          {"US_IBAN", L("IT60X0542811101000000123456")},
          {"US_COGNOME", L("Ros") + esc + L("si")},
          {"US_VIA", L("Via") + nul + L(" Roma 1")}});
    user(5, "F0005", 4);
    user(6, "F0006", 4);
    user(7, "C007", 16);
    article(1, 5, "ART1", "F-1", {{"AR_NOME_PRODOTTO", L("Vite") + bel + L(" a legno")}});
    article(2, 6, "ART2", "F-2");
    const Fields head{{"ID_FATTDETS", L("1")},
                      {"TO_DATA_ORD", L("20260305")},
                      {"TO_DATA_PAGAMENTO", L("20260306")},
                      {"TO_TOT_IMPONIBILE", L("35.123")},
                      {"TO_TOT_DOCUMENTO", L("42.85")},
                      {"TO_IN_SCOGNOME", L("Verdi")},
                      {"TO_IN_SNOME", L("Anna")},
                      {"TO_IN_SVIA", L("Via Po 1")},
                      {"TO_IN_SCITTA", L("Torino")},
                      {"TO_IN_SPROVINCIA", L("TO")},
                      {"TO_IN_SZIPCODE", L("10100")}};
    set("um_tord", 1, head, {{"TO_NUM_ORD", L("42")}});
    set("um_tord", 2, head, {{"TO_NUM_ORD", L("43")}});                           // an unknown article
    set("um_tord", 3, head, {{"TO_NUM_ORD", L("44")}, {"ID_FATTDETS", L("99")}}); // an unknown customer
    const auto line = [&](int id, int order, const char* code, int supplier) {
        set("um_dord", id,
            {{"ID_TORD", QString::number(order)},
             {"ID_FORNITORE", QString::number(supplier)},
             {"DO_COD_INTERNO", L(code)},
             {"DO_DESC_ART", L("Descrizione") + esc + L(" %1").arg(id)},
             {"DO_OPZIONI", L("rosso")},
             {"DO_QTA", L("2")},
             {"DO_PZ_IMPON_UNI", L("12.5")},
             {"DO_PZ_IMPON_TOT", L("25")},
             {"DO_IVA", L("22")}});
    };
    line(10, 1, "ART1", 5);
    line(11, 1, "ART2", 6);
    line(12, 1, "ART1", 7); // its supplier is a customer
    line(20, 2, "NOPE", 5);
    line(30, 3, "ART1", 5);
    const Fields supplierOrder{{"ID_TORD", L("1")},
                               {"OF_DATA_ORD", L("20260307")},
                               {"OF_DATA_EMAIL", L("20260307")},
                               {"OF_DATA_SPEDIZIONE", L("20260310")},
                               {"OF_TOT_IMPONIBILE_FORN", L("20.5")}};
    set("um_ordf", 1, supplierOrder, {{"ID_FORN", L("5")}, {"OF_NUM_ORD", L("42-1")}});
    set("um_ordf", 2, supplierOrder, {{"ID_FORN", L("6")}, {"OF_NUM_ORD", L("42-2")}});
    ASSERT_EQ(run().toStdString(), "");

    EXPECT_EQ(one(L("select trim(N_DOCUMENTO) || '|' || L_DESTINAZIONE || '|' || TOT_IMPONIBILE || '|' || "
                    "CO_PAGAMENTO "
                    "from FTORD where TIPO = 'CAW' and C_CLIFOR = 'C001'")),
              L("42|00042|35.1200|W0000"));
    EXPECT_EQ(
        one(L("select trim(BANCA_IBAN) || '|' || trim(BANCA_COD_BBAN) || '|' || trim(NAZIONALITA) from FTORD "
              "where TIPO = 'CAW'")),
        L("IT60X0542811101000000123456|IT60X0542811101000000123456|N"));
    EXPECT_EQ(
        one(L("select trim(RAGIONESOCIALE) || '|' || trim(INDIRIZZO) from FANAC where C_CLIFOR = 'C001'")),
        L("ROSSI MARIO 1|VIA ROMA 1"));
    EXPECT_EQ(one(L("select DESCART from FART2 where CODART = 'ART1'")), L("VITE A LEGNO"));
    EXPECT_EQ(one(L("select DESCART from FDORD where TIPO = 'CAW' and RIGORD = 1")), L("Descrizione 10"));
    EXPECT_EQ(one(L("select trim(RAGIONESOCIALE) || '|' || trim(INDIRIZZO) from FLUDE where CODCLI = 'C001' "
                    "and CODDEST = "
                    "'00042'")),
              L("Verdi Anna|Via Po 1"));
    EXPECT_EQ(one(L("select list(RIGORD || ':' || trim(CODART) || ':' || trim(COD_IVA) || ':' || "
                    "CONTROPARTITA, ' ') from "
                    "(select * from FDORD where TIPO = 'CAW' order by RIGORD)")),
              L("1:ART1:22:20938 2:ART2:22:20938"));
    // Each supplier order holds every line of the customer order whose supplier is one.
    EXPECT_EQ(
        one(L("select list(trim(C_CLIFOR) || ':' || trim(N_DOCUMENTO) || ':' || TOT_DOCUMENTO || ':' || "
              "trim(N_ORDINE), ' ') from (select * from FTORD where TIPO = 'OFW' order by C_CLIFOR)")),
        L("F0005:42-1:20.5000:42 F0006:42-2:20.5000:42"));
    EXPECT_EQ(count(L("select 1 from FDORD where TIPO = 'OFW'")), 4);
    // Left pending, and said so: the order of an unknown article, the one of an unknown customer,
    // the line whose supplier is not one.
    EXPECT_EQ(count(L("select 1 from FTORD where N_DOCUMENTO in ('43', '44')")), 0);
    EXPECT_EQ(sinc("UM_TORD", 2), 0);
    EXPECT_EQ(sinc("UM_TORD", 3), 0);
    EXPECT_EQ(sinc("UM_DORD", 12), 0);
    EXPECT_EQ(sinc("UM_TORD", 1), 2);
    EXPECT_EQ(sinc("UM_DORD", 10), 2);
    for (const char* said :
         {"-- ORDINE CLIENTE N.:43 NON CONVERTITO: ARTICOLO NOPE NON CODIFICATO",
          "-- ORDINE CLIENTE N.:44 NON CONVERTITO: CLIENTE NON CODIFICATO (UTENTE WEB 99)",
          "-- RIGA WEB ID:12 DELL'ORDINE CLIENTE N.:42 NON CONVERTITA: FORNITORE NON CODIFICATO",
          "-- Nuovo ordine CLIENTE N.: CAW 42 05/03/2026 D.PAG.:06/03/2026 C.CL.:C001"})
        EXPECT_TRUE(logText.contains(L(said))) << said << "\n" << logText.toStdString();

    // The web sends the converted order again, changed: it stays as converted.
    set("um_tord", 1, head, {{"TO_NUM_ORD", L("42")}, {"TO_IN_SVIA", L("Via Dora 2")}});
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(count(L("select 1 from FTORD")), 3);
    EXPECT_EQ(count(L("select 1 from FDORD")), 6);
    EXPECT_EQ(one(L("select INDIRIZZO from FLUDE where CODDEST = '00042'")), L("Via Po 1"));
    EXPECT_EQ(sinc("UM_TORD", 1), 2);

    // The user of the line left out becomes a supplier too: the orders converted without that
    // line get it, after the lines they have, and nothing else changes.
    user(7, "C007", 32);
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(one(L("select list(RIGORD || ':' || trim(CODART), ' ') from (select * from FDORD where TIPO = "
                    "'CAW' order by RIGORD)")),
              L("1:ART1 2:ART2 3:ART1"));
    EXPECT_EQ(count(L("select 1 from FDORD where TIPO = 'OFW' and RIGORD = 3")), 2);
    EXPECT_EQ(count(L("select 1 from FTORD")), 3);
    EXPECT_TRUE(logText.contains(L("-- ORDINE CLIENTE N.:42 COMPLETATO (2 RIGHE DI 3)")))
        << logText.toStdString();
    EXPECT_EQ(sinc("UM_DORD", 12), 2);
}

// The order lines' first page comes back cut after one row, without a length: the run asks
// again after it, and every order gets every line.
// A customer entered in the office keeps a foreign IBAN as its country and check digits apart
// from the rest: the web order's head carries it whole, as every document takes a party's bank.
TEST_F(WebConversion, AWebOrderCarriesTheCustomersForeignIbanWhole) {
    tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, BANCA_IBAN, BANCA_COD_BBAN, "
                "BANCA_SWIFT) values ('C001', 'MUELLER GMBH', 'E', 'DE89', '370400440532013000', "
                "'COBADEFFXXX')"));
    user(1, "C001", 0); // a web user of the office's customer: no card of its own
    user(5, "F0005", 4);
    article(1, 5, "ART1", "F-1");
    set("um_tord", 1,
        {{"ID_FATTDETS", L("1")},
         {"TO_NUM_ORD", L("42")},
         {"TO_DATA_ORD", L("20260305")},
         {"TO_TOT_IMPONIBILE", L("25")},
         {"TO_TOT_DOCUMENTO", L("30.5")}});
    set("um_dord", 10,
        {{"ID_TORD", L("1")},
         {"ID_FORNITORE", L("5")},
         {"DO_COD_INTERNO", L("ART1")},
         {"DO_DESC_ART", L("Vite")},
         {"DO_QTA", L("2")},
         {"DO_PZ_IMPON_UNI", L("12.5")},
         {"DO_PZ_IMPON_TOT", L("25")},
         {"DO_IVA", L("22")}});
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(one(L("select trim(BANCA_IBAN) || '|' || trim(BANCA_COD_BBAN) || '|' || trim(BANCA_SWIFT) || "
                    "'|' || trim(NAZIONALITA) from FTORD where TIPO = 'CAW' and C_CLIFOR = 'C001'")),
              L("DE89370400440532013000|DE89370400440532013000|COBADEFFXXX|E"));
}

TEST_F(WebConversion, AnOrderLinesPageCutShortLosesNoLine) {
    user(1, "C001", 16);
    user(5, "F0005", 4);
    article(1, 5, "ART1", "F-1");
    for (int order = 1; order <= 4; ++order) {
        set("um_tord", order,
            {{"ID_FATTDETS", L("1")},
             {"TO_NUM_ORD", QString::number(40 + order)},
             {"TO_DATA_ORD", L("20260305")},
             {"TO_DATA_PAGAMENTO", L("20260306")}});
        for (int line : {0, 1})
            set("um_dord", order * 10 + line,
                {{"ID_TORD", QString::number(order)},
                 {"ID_FORNITORE", L("5")},
                 {"DO_COD_INTERNO", L("ART1")},
                 {"DO_QTA", L("1")}});
    }
    service.replyOnce(L("um_dord"), L("select"),
                      {200, (rows[L("um_dord")][10] + L("##\r\n")).toUtf8(), {}, true, Framing::Close});
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(one(L("select list(cast(n as varchar(5)), ' ') from (select count(*) as n from FDORD where "
                    "TIPO = 'CAW' group by "
                    "N_DOCUMENTO order by N_DOCUMENTO)")),
              L("2 2 2 2"));
}

// Orders whose lines named a supplier the firm did not have yet (a company without C.F. and
// P.IVA) get those lines once the supplier is one, each web line matched by its ID: a line left
// out in the middle, two left out and completed one run apart, a line the office deleted, an
// order converted before the lines kept their ID.
TEST_F(WebConversion, ACompletedOrderHoldsTheWebLinesItWasSent) {
    user(1, "C001", 16);
    user(5, "F0005", 4);
    const Fields noIds{
        {"US_PERSONA_FISICA", L("N")}, {"US_RAGIONE_SOCIALE", L("Acme srl")}, {"US_CODICE_FISCALE", {}}};
    user(7, "F0007", 4, noIds);
    user(8, "F0008", 4, noIds);
    article(4, 5, "WA000004", "F-4");
    article(5, 7, "WA000005", "F-5");
    article(6, 5, "WA000006", "F-6");
    const auto order = [&](int id, std::initializer_list<std::pair<const char*, int>> lines) {
        set("um_tord", id,
            {{"ID_FATTDETS", L("1")},
             {"TO_NUM_ORD", QString::number(id)},
             {"TO_DATA_ORD", L("20260305")},
             {"TO_DATA_PAGAMENTO", L("20260306")}});
        int n = 0;
        for (const auto& [code, supplier] : lines)
            set("um_dord", id * 10 + n++,
                {{"ID_TORD", QString::number(id)},
                 {"ID_FORNITORE", QString::number(supplier)},
                 {"DO_COD_INTERNO", L(code)},
                 {"DO_QTA", L("1")}});
        set("um_ordf", id,
            {{"ID_TORD", QString::number(id)},
             {"ID_FORN", L("5")},
             {"OF_NUM_ORD", L("%1-1").arg(id)},
             {"OF_DATA_ORD", L("20260307")}});
    };
    order(41, {{"WA000004", 5}, {"WA000005", 7}, {"WA000006", 5}});
    order(42, {{"WA000005", 7}, {"WA000004", 5}, {"WA000006", 8}});
    order(43, {{"WA000004", 5}, {"WA000005", 7}});
    // The lines of each order of a type, by number: PROGRESSIVO, RIGORD and article.
    const auto held = [&](const char* type) {
        return one(
            L("select list(trim(N_DOCUMENTO) || '=' || PROGRESSIVO || '/' || RIGORD || ':' || trim(CODART), "
              "' ') from (select * from FDORD where TIPO = ? order by N_DOCUMENTO, PROGRESSIVO)"),
            {L(type)});
    };
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(held("CAW"), L("41=1/1:WA000004 41=2/2:WA000006 42=1/1:WA000004 43=1/1:WA000004"));
    // Order 43 as a build that kept no web IDs left it.
    tdb->exec(L("delete from FDORD_WEB where N_DOCUMENTO = '43'"));

    user(7, "F0007", 4,
         {{"US_PERSONA_FISICA", L("N")},
          {"US_RAGIONE_SOCIALE", L("Acme srl")},
          {"US_PARTITA_IVA", L("01234567890")}});
    ASSERT_EQ(run().toStdString(), "");
    const QString afterOne = L("41=1/1:WA000004 41=2/2:WA000006 41=3/3:WA000005 42=1/1:WA000004 "
                               "42=2/2:WA000005 43=1/1:WA000004");
    EXPECT_EQ(held("CAW"), afterOne);
    // The supplier order of 43 kept its web IDs: it is completed.
    EXPECT_EQ(held("OFW"), L("41-1=1/1:WA000004 41-1=2/2:WA000006 41-1=3/3:WA000005 42-1=1/1:WA000004 "
                             "42-1=2/2:WA000005 43-1=1/1:WA000004 43-1=2/2:WA000005"));
    for (const char* said :
         {"-- ORDINE CLIENTE N.:41 COMPLETATO (2 RIGHE DI 3)",
          "-- ORDINE CLIENTE N.:42 COMPLETATO (1 RIGHE DI 2)",
          "-- ORDINE FORNITORE N.:41-1 COMPLETATO (2 RIGHE DI 3)",
          "-- RIGA WEB ID:422 DELL'ORDINE CLIENTE N.:42 NON CONVERTITA: FORNITORE NON CODIFICATO",
          "-- ORDINE CLIENTE N.:43 INCOMPLETO (1 RIGHE DI 2) CONVERTITO DA UNA VERSIONE PRECEDENTE: DA "
          "COMPLETARE A MANO"})
        EXPECT_TRUE(logText.contains(L(said))) << said << "\n" << logText.toStdString();
    EXPECT_EQ(sinc("UM_DORD", 411), 2);
    EXPECT_EQ(sinc("UM_DORD", 422), 0);

    // The second supplier too; and the office deletes a line of order 41, which stays deleted.
    user(8, "F0008", 4,
         {{"US_PERSONA_FISICA", L("N")},
          {"US_RAGIONE_SOCIALE", L("Beta srl")},
          {"US_PARTITA_IVA", L("01234567891")}});
    tdb->exec(L("delete from FDORD where TIPO = 'CAW' and N_DOCUMENTO = '41' and PROGRESSIVO = 1"));
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(held("CAW"), L("41=2/2:WA000006 41=3/3:WA000005 42=1/1:WA000004 42=2/2:WA000005 "
                             "42=3/3:WA000006 43=1/1:WA000004"));
    EXPECT_TRUE(logText.contains(L("-- ORDINE CLIENTE N.:42 COMPLETATO (2 RIGHE DI 3)")))
        << logText.toStdString();
    EXPECT_FALSE(logText.contains(L("N.:41 COMPLETATO"))) << logText.toStdString();
    EXPECT_EQ(count(L("select 1 from FDORD where TIPO = 'OFW'")), 8);

    // Nothing left to complete: the next run adds nothing.
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(count(L("select 1 from FDORD")), 14);
    EXPECT_FALSE(logText.contains(L("COMPLETATO"))) << logText.toStdString();
}

// A web order number longer than a destination code: the order keeps a code of five
// characters made from its number, one that no other destination of the customer holds, or one
// that holds the same address (the same code at every run).
TEST_F(WebConversion, ALongOrderNumberGetsADestinationCodeThatFits) {
    user(1, "C001", 16);
    user(2, "C002", 16);
    user(5, "F0005", 4);
    article(1, 5, "ART1", "F-1");
    // Entered by the office for this customer: it stays as it is.
    tdb->exec(
        L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, RESPONSABILE) values ('C001', "
          "'W0043', 'MAGAZZINO', 'VIA ROMA 9', 'BIANCHI')"));
    const auto order = [&](int id, int billed, const char* number, const char* date, const char* street) {
        shippedOrder(id, billed, number, date, street);
    };
    order(1, 1, "2026000043", "20260305", "Via Po 1");
    order(2, 1, "2025000043", "20260305", "Via Dora 2");
    order(3, 1, "100000", "20260305", "Via Stura 3");
    order(4, 2, "2026000043", "20260305", "Via Sesia 4");
    order(5, 1, "42", "20260305", "Via Tanaro 5");
    ASSERT_EQ(run().toStdString(), "");
    // Each order's destination code and the street of that destination, by customer, number, date.
    const auto destinations = [&] {
        return one(
            L("select list(trim(h.C_CLIFOR) || ':' || trim(h.N_DOCUMENTO) || ':' || h.L_DESTINAZIONE || "
              "':' || trim(d.INDIRIZZO), ' ') from (select * from FTORD where TIPO = 'CAW' order by "
              "C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO) h join FLUDE d on d.CODCLI = h.C_CLIFOR and "
              "d.CODDEST = h.L_DESTINAZIONE"));
    };
    EXPECT_EQ(destinations(), L("C001:100000:W0000:Via Stura 3 C001:2025000043:Y0043:Via Dora 2 "
                                "C001:2026000043:X0043:Via Po 1 C001:42:00042:Via Tanaro 5 "
                                "C002:2026000043:W0043:Via Sesia 4"));
    const QString office = L("select trim(INDIRIZZO) || '|' || trim(RESPONSABILE) from FLUDE where CODCLI = "
                             "'C001' and CODDEST = 'W0043'");
    EXPECT_EQ(one(office), L("VIA ROMA 9|BIANCHI"));

    // The same number on other days: to the same address it finds the same destination, to
    // another one the next free code.
    order(6, 1, "2026000043", "20260310", "Via Po 1");
    order(7, 1, "2026000043", "20260311", "Via Orco 7");
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(destinations(), L("C001:100000:W0000:Via Stura 3 C001:2025000043:Y0043:Via Dora 2 "
                                "C001:2026000043:X0043:Via Po 1 C001:2026000043:X0043:Via Po 1 "
                                "C001:2026000043:Z0043:Via Orco 7 C001:42:00042:Via Tanaro 5 "
                                "C002:2026000043:W0043:Via Sesia 4"));
    EXPECT_EQ(one(office), L("VIA ROMA 9|BIANCHI"));
    EXPECT_EQ(count(L("select 1 from FLUDE")), 7);
}

// A number that fits is its own destination code, which the orders of that number share; but a
// destination another order ships to (here the code a long number took) is never rewritten with
// a different address: the order takes a free code, logged. Converted in one run and in two.
TEST_F(WebConversion, AShortNumberNeverRewritesTheDestinationOfAnotherOrder) {
    const auto order = [&](int id, const char* number, const char* street) {
        shippedOrder(id, 1, number, "20260305", street);
    };
    for (const bool twoRuns : {false, true}) {
        SCOPED_TRACE(twoRuns ? "two runs" : "one run");
        TearDown();
        SetUp();
        rows.clear();
        user(1, "C001", 16);
        user(5, "F0005", 4);
        article(1, 5, "ART1", "F-1");
        tdb->exec(L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO) values ('C001', 'W0043', "
                    "'MAGAZZINO', 'VIA ROMA 9')"));
        order(1, "2027000043", "Via Due 2");
        if (twoRuns) {
            ASSERT_EQ(run().toStdString(), "");
        }
        order(2, "X0043", "Via Tre 3");
        ASSERT_EQ(run().toStdString(), "");
        EXPECT_EQ(
            one(L("select list(trim(h.N_DOCUMENTO) || ':' || h.L_DESTINAZIONE || ':' || trim(d.INDIRIZZO), "
                  "' ') from (select * from FTORD where TIPO = 'CAW' order by N_DOCUMENTO) h join FLUDE d "
                  "on d.CODCLI = h.C_CLIFOR and d.CODDEST = h.L_DESTINAZIONE")),
            L("2027000043:X0043:Via Due 2 X0043:Y0043:Via Tre 3"));
        EXPECT_TRUE(
            logText.contains(L("-- ORDINE CLIENTE N.:X0043: LA DESTINAZIONE X0043 E' GIA' DELL'ORDINE "
                               "2027000043 CON UN ALTRO INDIRIZZO: USATA LA DESTINAZIONE Y0043")))
            << logText.toStdString();
        EXPECT_EQ(one(L("select trim(INDIRIZZO) from FLUDE where CODCLI = 'C001' and CODDEST = 'W0043'")),
                  L("VIA ROMA 9"));
    }
}

// A web value longer than the firm's column it goes to: its row waits, logged, and the run
// converts every other row, each case on a database of its own.
TEST_F(WebConversion, EachOverLongWebValueWaitsLoggedWhileTheOtherRowsAreConverted) {
    const struct {
        const char* what;
        std::function<void(WebConversion&)> stage;
        const char* logged;
        const char* pendingTable;
        int pendingId;
        const char* nothing;   // finds nothing of the row that waits
        const char* converted; // finds the row beside it
    } cases[] = {
        {"an accounting code of 16 characters", [](WebConversion& t) { t.user(2, "C00000000000002X", 16); },
         "-- UTENTE NON CONVERTITO ID:2 - ROSSI MARIO 2: CODICE CONTABILE C00000000000002X TROPPO LUNGO (AL "
         "MASSIMO 15 CARATTERI)",
         "UM_UTENTI", 2, "select 1 from FANAC where C_CLIFOR starting with 'C0000000'",
         "select 1 from FANAC where C_CLIFOR = 'C001'"},
        {"an accounting code of 30 characters",
         [](WebConversion& t) { t.user(2, "F12345678901234567890123456789", 4); },
         "-- UTENTE NON CONVERTITO ID:2 - ROSSI MARIO 2: CODICE CONTABILE F12345678901234567890123456789 "
         "TROPPO "
         "LUNGO (AL MASSIMO 15 CARATTERI)",
         "UM_UTENTI", 2, "select 1 from FANAF where C_CLIFOR <> 'F0005'",
         "select 1 from FANAC where C_CLIFOR = 'C001'"},
        {"an article code of 27 characters",
         [](WebConversion& t) { t.article(2, 5, "ART-CON-CODICE-DI-27-CARATT", "F-2"); },
         "-- ARTICOLO NON CONVERTITO ID:2 COD:ART-CON-CODICE-DI-27-CARATT: CODICE ARTICOLO "
         "ART-CON-CODICE-DI-27-CARATT TROPPO LUNGO (AL MASSIMO 26 CARATTERI)",
         "UM_ARTICOLI", 2, "select 1 from FART1 where CODARTFOR = 'F-2'",
         "select 1 from FART2 where CODART = 'ART1'"},
        {"an article code of 30 characters",
         [](WebConversion& t) { t.article(2, 5, "ART-CON-UN-CODICE-TROPPO-LUNGO", "F-2"); },
         "CODICE ARTICOLO ART-CON-UN-CODICE-TROPPO-LUNGO TROPPO LUNGO (AL MASSIMO 26 CARATTERI)",
         "UM_ARTICOLI", 2, "select 1 from FART1 where CODARTFOR = 'F-2'",
         "select 1 from FART2 where CODART = 'ART1'"},
        {"a supplier's article code of 29 characters",
         [](WebConversion& t) { t.article(2, 5, "ART2", "CODICE-FORNITORE-TROPPO-LUNGO"); },
         "-- ARTICOLO NON CONVERTITO ID:2 COD:ART2: CODICE ARTICOLO DEL FORNITORE "
         "CODICE-FORNITORE-TROPPO-LUNGO "
         "TROPPO LUNGO (AL MASSIMO 26 CARATTERI)",
         "UM_ARTICOLI", 2, "select 1 from FART2 where CODART = 'ART2'",
         "select 1 from FART2 where CODART = 'ART1'"},
        {"an article of a supplier whose accounting code is too long",
         [](WebConversion& t) {
             t.user(6, "F12345678901234567890", 4);
             t.article(2, 6, "ART2", "F-2");
         },
         "-- ARTICOLO NON CONVERTITO ID:2 COD:ART2: CODICE CONTABILE DEL FORNITORE F12345678901234567890 "
         "TROPPO "
         "LUNGO (AL MASSIMO 15 CARATTERI)",
         "UM_ARTICOLI", 2, "select 1 from FART2 where CODART = 'ART2'",
         "select 1 from FART2 where CODART = 'ART1'"},
        {"a unit of measure of 5 characters",
         [](WebConversion& t) {
             t.article(2, 5, "ART2", "F-2", {{"AR_UN_MISURA", L("PEZZI")}});
         },
         "-- ARTICOLO NON CONVERTITO ID:2 COD:ART2: UNITA' DI MISURA PEZZI TROPPO LUNGO (AL MASSIMO 3 "
         "CARATTERI)",
         "UM_ARTICOLI", 2, "select 1 from FART2 where CODART = 'ART2'",
         "select 1 from FART2 where CODART = 'ART1'"},
        {"a web order number of 10 characters, shipped elsewhere",
         [](WebConversion& t) {
             t.set("um_tord", 2,
                   {{"ID_FATTDETS", L("1")},
                    {"TO_NUM_ORD", L("2026000043")},
                    {"TO_DATA_ORD", L("20260305")},
                    {"TO_IN_SCOGNOME", L("Verdi")},
                    {"TO_IN_SVIA", L("Via Po 1")}});
             t.set("um_dord", 2,
                   {{"ID_TORD", L("2")}, {"ID_FORNITORE", L("5")}, {"DO_COD_INTERNO", L("ART1")}});
         },
         "-- Nuovo ordine CLIENTE N.: CAW 2026000043 05/03/2026", nullptr, 0,
         "select 1 from FTORD where char_length(trim(L_DESTINAZIONE)) <> 5",
         "select 1 from FLUDE where CODCLI = 'C001' and CODDEST = 'W0043' and INDIRIZZO = 'Via Po 1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        rows.clear();
        user(1, "C001", 16);
        user(5, "F0005", 4);
        article(1, 5, "ART1", "F-1");
        c.stage(*this);
        ASSERT_EQ(run().toStdString(), "");
        EXPECT_TRUE(logText.contains(L(c.logged))) << logText.toStdString();
        if (c.pendingTable) {
            EXPECT_EQ(sinc(c.pendingTable, c.pendingId), 0);
        }
        EXPECT_EQ(count(L(c.nothing)), 0);
        EXPECT_EQ(count(L(c.converted)), 1);
    }

    // The web corrects both codes of an article that waited: the next run converts it under
    // them, its old codes never having been the firm's.
    TearDown();
    SetUp();
    rows.clear();
    user(5, "F0005", 4);
    article(2, 5, "ART-CON-UN-CODICE-TROPPO-LUNGO", "CODICE-FORNITORE-TROPPO-LUNGO");
    ASSERT_EQ(run().toStdString(), "");
    article(2, 5, "ART2", "F-2");
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(
        count(L("select 1 from FART1 where CODFOR = 'F0005' and CODARTFOR = 'F-2' and CODART = 'ART2'")), 1);
    EXPECT_EQ(sinc("UM_ARTICOLI", 2), 2);
}

// The destination codes a web order number may take: the number itself when it fits, else a
// letter and its last four characters, then codes drawn from the whole number.
TEST(WebDestinationCodes, ANumberThatDoesNotFitHasCodesOfFiveCharactersInAFixedOrder) {
    EXPECT_EQ(WebDestinationCode(L(" 42 ")), L("00042"));
    EXPECT_EQ(WebDestinationCode(L("100000")), QString());
    QStringList codes;
    for (int k = 0; !WebDestinationCandidate(L("2026000043"), k).isEmpty(); ++k)
        codes << WebDestinationCandidate(L("2026000043"), k);
    EXPECT_EQ(codes.mid(0, 5), QStringList({L("W0043"), L("X0043"), L("Y0043"), L("Z0043"), L("A0043")}));
    EXPECT_EQ(codes.size(), 26 + 1000);
    EXPECT_EQ(codes.removeDuplicates(), 0);
    for (const QString& code : codes)
        EXPECT_EQ(code.size(), 5) << code.toStdString();
    EXPECT_NE(WebDestinationCandidate(L("2026000043"), 26), WebDestinationCandidate(L("2025000043"), 26));
}

TEST_F(WebConversion, WebClassesAndSubclassesAreRewrittenAtEveryRun) {
    set("um_cat0", 7, {{"CT0_DESCRI", L("Ferramenta e utensili per la casa e il giardino, varie")}});
    set("um_cat0", 12345, {{"CT0_DESCRI", L("Colori")}});
    set("um_cat1", 7, {{"ID_CAT0", L("3")}, {"CT1_DESCRI", L("Viti")}});
    set("um_cat1", 8, {{"ID_CAT0", L("7")}, {"CT1_DESCRI", L("Chiodi")}});
    set("um_cat1", 1234567, {{"ID_CAT0", L("12345")}, {"CT1_DESCRI", L("Smalti")}});
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(
        one(L("select trim(DESCRIZIONE) || '|' || trim(UTENTE) from CLASSIPROD where CODICE = 'W0007'")),
        L("FERRAMENTA E UTENSILI PER LA CASA E|IMPORTWB"));
    // Web IDs of any size give classes and subclasses: the class an article names exists.
    EXPECT_EQ(one(L("select trim(DESCRIZIONE) from CLASSIPROD where CODICE = 'W12345'")), L("COLORI"));
    EXPECT_EQ(
        one(L("select DESCRIZIONE from SOTTOCLASSI where CODICE = 'W1234567' and CATEGORIA = 'W12345'")),
        L("SMALTI"));
    EXPECT_EQ(one(L("select DESCRIZIONE from SOTTOCLASSI where CODICE = 'W000007' and CATEGORIA = 'W0003'")),
              L("VITI"));

    tdb->exec(L("update CLASSIPROD set DESCRIZIONE = 'CAMBIATA', FRIGO = 'S' where CODICE = 'W0007'"));
    ASSERT_EQ(run().toStdString(), "");
    EXPECT_EQ(one(L("select trim(DESCRIZIONE) || '|' || coalesce(trim(FRIGO), '') from CLASSIPROD where "
                    "CODICE = 'W0007'")),
              L("FERRAMENTA E UTENSILI PER LA CASA E|"));
    EXPECT_EQ(count(L("select 1 from CLASSIPROD")), 2);
    EXPECT_EQ(count(L("select 1 from SOTTOCLASSI")), 3);
}

// What the conversions refuse or leave for a later run, each case on a database of its own: the
// run's message or the log's line names it, and nothing of it is written.
TEST_F(WebConversion, EachRefusalIsNamedAndWritesNothingOfIt) {
    const auto orderOf = [](WebConversion& t, int id, const char* number, int billed, const char* article,
                            const Fields& more = {}) {
        t.user(1, "C001", 16);
        t.user(5, "F0005", 4);
        t.article(1, 5, "ART1", "F-1");
        t.set("um_tord", id,
              {{"ID_FATTDETS", QString::number(billed)},
               {"TO_NUM_ORD", L(number)},
               {"TO_DATA_ORD", L("20260305")},
               {"TO_DATA_PAGAMENTO", L("20260306")}},
              more);
        t.set("um_dord", id,
              {{"ID_TORD", QString::number(id)},
               {"ID_FORNITORE", L("5")},
               {"DO_COD_INTERNO", L(article)},
               {"DO_QTA", L("1")}});
    };
    const struct {
        const char* what;
        std::function<void(WebConversion&)> stage;
        const char* error;   // the run's message; empty when the run goes on
        const char* logged;  // the log's line
        const char* nothing; // finds nothing of what was refused
        const char* pendingTable;
        int pendingId; // the staging row left as it was
    } cases[] = {
        {"an Italian company without C.F. and P.IVA",
         [](WebConversion& t) {
             t.user(1, "C001", 16);
             t.user(2, "C002", 16,
                    {{"US_PERSONA_FISICA", L("N")},
                     {"US_RAGIONE_SOCIALE", L("Acme srl")},
                     {"US_CODICE_FISCALE", {}}});
         },
         "", "-- UTENTE NON CONVERTITO ID:2 - C002 ACME SRL: Mancano sia C.F. che P.IVA !",
         "select 1 from FANAC where C_CLIFOR <> 'C001'", "UM_UTENTI", 2},
        {"an order dated 01/01/0001",
         [&](WebConversion& t) {
             orderOf(t, 4, "45", 1, "ART1", {{"TO_DATA_ORD", L("00010101")}});
         },
         "", "-- ORDINE CLIENTE N.:45 NON CONVERTITO: DATA ORDINE 01/01/0001 ERRATA", "select 1 from FTORD",
         "UM_TORD", 4},
        {"an order paid on 31/12/9999",
         [&](WebConversion& t) {
             orderOf(t, 5, "46", 1, "ART1", {{"TO_DATA_PAGAMENTO", L("99991231")}});
         },
         "", "-- ORDINE CLIENTE N.:46 NON CONVERTITO: DATA PAGAMENTO 31/12/9999 ERRATA",
         "select 1 from FTORD", "UM_TORD", 5},
        {"an IBAN that fails its check",
         [](WebConversion& t) {
             t.user(3, "C003", 16, {{"US_IBAN", L("IT61X0542811101000000123456")}});
         },
         "",
         "-- IBAN NON VALIDO CLIENTE:C003 - IBAN (DATI VS. BANCA) errato: le cifre di controllo non "
         "corrispondono al resto del codice, verificarlo! CONSERVATO PER INTERO, SENZA ABI, CAB E CONTO",
         "select 1 from FANAC where coalesce(BANCA_IBAN, '') <> '' or coalesce(BANCA_ABI_CAB, '') <> '' or "
         "BANCA_COD_BBAN <> 'IT61X0542811101000000123456'",
         nullptr, 0},
        {"an order of an unknown article", [&](WebConversion& t) { orderOf(t, 2, "43", 1, "NOPE"); }, "",
         "-- ORDINE CLIENTE N.:43 NON CONVERTITO: ARTICOLO NOPE NON CODIFICATO", "select 1 from FTORD",
         "UM_TORD", 2},
        {"an order of an unknown customer", [&](WebConversion& t) { orderOf(t, 3, "44", 99, "ART1"); }, "",
         "-- ORDINE CLIENTE N.:44 NON CONVERTITO: CLIENTE NON CODIFICATO (UTENTE WEB 99)",
         "select 1 from FTORD", "UM_TORD", 3},
        {"a supplier pair that exists already",
         [](WebConversion& t) {
             t.user(5, "F0005", 4);
             t.article(2, 5, "ART2", "F-2");
             t.article(3, 5, "ART3", "F-3");
             ASSERT_EQ(t.run().toStdString(), "");
             t.article(3, 5, "ART3", "F-2");
         },
         "", "-- FALLITO CAMBIO CODICE ARTICOLO FORNITORE FORN:F0005 DA:F-3: A F-2 COPPIA GIA' ESISTENTE",
         "select 1 from FART1 where CODART = 'ART3' and CODARTFOR <> 'F-3'", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        rows.clear();
        c.stage(*this);
        const QString error = run();
        if (*c.error)
            EXPECT_TRUE(error.startsWith(L(c.error))) << error.toStdString();
        else
            EXPECT_EQ(error.toStdString(), "");
        if (*c.logged) {
            EXPECT_TRUE(logText.contains(L(c.logged))) << logText.toStdString();
        }
        EXPECT_EQ(count(L(c.nothing)), 0);
        if (c.pendingTable) {
            EXPECT_EQ(sinc(c.pendingTable, c.pendingId), 0);
        }
    }
}

// The web order types and the web payment of a new installation reach an older database with
// the migration, which keeps a payment the firm made under the same code.
TEST(WebOrderTypesMigration, AnOlderDatabaseGetsTheRowsOfANewOneAndKeepsItsOwn) {
    const auto dump = [](db::Database& d, const QString& sql) {
        auto tx = d.begin(true);
        QStringList out;
        for (const db::Row& r : d.query(*tx, sql)) {
            QStringList cells;
            for (int i = 0; i < r.columnCount(); ++i)
                if (r.columnName(i) != QLatin1String("DATAREG"))
                    cells << r.columnName(i) + L("=") +
                                 (r.isNull(r.columnName(i)) ? L("<null>")
                                                            : r.text(r.columnName(i)).trimmed());
            out << cells.join(L("|"));
        }
        tx->commit();
        return out;
    };
    const QString types = L("select * from FTIPDOC where CODICE in ('CAW', 'OFW') order by CODICE");
    const QString payment = L("select * from FPAGA where C_PAGAMENTO = 'W0000'");
    TestDatabase older;
    older.exec(L("drop index UM_DORD_TORD"));
    older.exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('W0000', 'BONIFICO DEL SITO')"));
    older.applyMigration(L("0129_web_orders_and_import_user.sql"));

    QTemporaryDir dir;
    db::Database fresh;
    db::ConnectionParams p;
    p.path = dir.filePath(L("ODRESTA.GDB"));
    db::SchemaRunner(sourceSchemaDir()).createDatabase(fresh, p);
    auto attached = older.attach();
    EXPECT_EQ(dump(*attached, types), dump(fresh, types));
    EXPECT_EQ(dump(fresh, types).size(), 2);
    EXPECT_EQ(older.query(L("select D_PAGAMENTO from FPAGA where C_PAGAMENTO = 'W0000'"))
                  .front()
                  .text(L("D_PAGAMENTO"))
                  .trimmed(),
              L("BONIFICO DEL SITO"));
    EXPECT_EQ(dump(fresh, payment).size(), 1);
    EXPECT_EQ(older.query(L("select 1 from RDB$INDICES where RDB$INDEX_NAME = 'UM_DORD_TORD'")).size(), 1u);
}

// A database made before the web orders' lines kept their web ID gets the table that keeps them.
TEST(WebOrderLineIdsMigration, AnOlderDatabaseGetsTheTableOfANewOne) {
    const QString columns =
        L("select trim(rf.rdb$field_name) || ':' || f.rdb$field_type || ':' || "
          "coalesce(f.rdb$character_length, 0) || ':' || coalesce(rf.rdb$null_flag, 0) as C "
          "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
          "rf.rdb$field_source where rf.rdb$relation_name = 'FDORD_WEB' order by "
          "rf.rdb$field_position");
    TestDatabase fresh;
    QStringList made;
    for (const db::Row& r : fresh.query(columns))
        made << r.text(L("C"));
    TestDatabase older;
    older.exec(L("drop table FDORD_WEB"));
    older.applyMigration(L("0160_web_order_line_ids.sql"));
    QStringList migrated;
    for (const db::Row& r : older.query(columns))
        migrated << r.text(L("C"));
    EXPECT_EQ(migrated, made);
    EXPECT_EQ(made.size(), 6);
}

// A database made before the web's class codes and the orders' whole IBAN: the migrations
// widen the columns and keep the rows.
TEST(WebCodesMigration, AnOlderDatabaseTakesLongClassCodesAndAWholeIbanOnItsOrders) {
    TestDatabase older;
    older.exec(L("drop table SOTTOCLASSI"));
    older.exec(L("drop table CLASSIPROD"));
    older.exec(
        L("create table CLASSIPROD (CODICE char(5) not null, DESCRIZIONE char(50), NOTES char(2), FRIGO "
          "char(2), MOVIMENTA char(2), TIPO char(2), CODSOT char(7), DATAREG timestamp, UTENTE char(10), "
          "constraint PK_CLASSIPROD primary key (CODICE))"));
    older.exec(
        L("create table SOTTOCLASSI (CODICE char(7) not null, CATEGORIA char(5) not null, DESCRIZIONE "
          "char(50), NOTES blob sub_type text, ARROTONDAMENTO numeric(18,4), MOVIMENTA char(2), LISTINO "
          "smallint, TIPO char(2), FRIGO char(2), DATAREG timestamp, UTENTE char(10), constraint "
          "PK_SOTTOCLASSI primary key (CATEGORIA, CODICE))"));
    older.exec(L("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('W0007', 'FERRAMENTA')"));
    older.applyMigration(L("0140_web_class_codes_wider.sql"));
    older.applyMigration(L("0141_order_head_whole_iban.sql"));
    older.exec(L("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('W2147483647', 'COLORI')"));
    older.exec(L("insert into SOTTOCLASSI (CODICE, CATEGORIA) values ('W1234567', 'W2147483647')"));
    EXPECT_EQ(older.query(L("select 1 from CLASSIPROD where CODICE in ('W0007', 'W2147483647')")).size(), 2u);
    EXPECT_EQ(
        older
            .query(L("select f.rdb$character_length as n from rdb$relation_fields r join rdb$fields f on "
                     "f.rdb$field_name = r.rdb$field_source where r.rdb$field_name = 'BANCA_IBAN' and "
                     "r.rdb$relation_name in ('FTORD', 'ATORD', 'FTORD_PRT') and f.rdb$character_length = "
                     "40"))
            .size(),
        3u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
