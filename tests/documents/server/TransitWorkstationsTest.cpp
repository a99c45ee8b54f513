// Two workstations pass on the same returned load at once on a Firebird server, each a process of
// its own (this test program run again with the DISABLED_ test at the bottom): while the first
// holds its delivery note (or its invoice) open in the editor, the second's run is refused and
// writes nothing; once the first saves, the load has one note and one invoice per client.
#include "documents/TransitGoodsExport.h"
#include "documents/TransitGoodsImport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QFile>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

const QDate LoadDay(2026, 3, 2);
const QDate Today(2026, 3, 10);

QString L(const char* text) {
    return QString::fromUtf8(text);
}

class TransitWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        for (const char* name : {"STABI_TABMAG_main.sql", "FCTCI_vat_codes.sql", "FTIPDOC_document_types.sql",
                                 "FTIPDOC_loading_types.sql", "FTIPDOC_transit_import_types.sql",
                                 "FTIPDOC_transit_export_types.sql"}) {
            QFile script(test::sourceSchemaDir() + L("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        // The subcontractor as the supplier card saves him, classified as a supplier.
        tdb->exec(L(
            "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F2', 'TERZISTA SRL', 'N')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')"));
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SPA', 'N')"));
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, UMTEC, PRODUZ_PROPRIA, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'PZ', 'C', 'A1', 10)"));
        tdb->exec(L("insert into FCLIXART (CL_CLIENTE, CL_CODART) values ('C1', 'A100')"));
        // The subcontractor's invoice as its editor stores it.
        tdb->exec(
            L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) values ('EFT', 'F2', ?, 'FT 7')"),
            {LoadDay});
        tdb->exec(
            L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, "
              "UNMISURA, QTA) values ('EFT', 'F2', ?, 'FT 7', 1, 'A100', 'STAFFA', 'PZ', 100)"),
            {LoadDay});
        // A client's goods for work on account, loaded and in transit.
        tdb->exec(
            L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) values ('ELC', 'C1', ?, 'C 5')"),
            {LoadDay});
        tdb->exec(
            L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, "
              "UNMISURA, QTA, DOCUMENTATA) values ('ELC', 'C1', ?, 'C 5', 1, 'A100', 'STAFFA', 'PZ', 50, "
              "'N')"),
            {LoadDay});
        tdb->exec(L("insert into FTRANS (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO, DDTSPED, FATTPRO) values "
                    "('C1', "
                    "'ELC', ?, 'C 5', 'N', 'N')"),
                  {LoadDay});
        server = std::make_unique<test::ServerDatabase>(*tdb, L("transit"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<test::OtherWorkstation>("PassesOnFT7", server->path(),
                                                                server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }

    // Client notes/invoices/links open/links invoiced/movements of the notes, on the server.
    QString onServer() {
        auto d = server->attach();
        const auto n = [&](const char* sql) {
            return QString::number(d->queryOne(d->readTransaction(), L(sql))->integer(L("N")));
        };
        return n("select count(*) as N from FTESS where TIPO = 'UCL'") + L("/") +
               n("select count(*) as N from FTESS where TIPO = 'FCL'") + L("/") +
               n("select count(*) as N from FTRANSIM where DOCUMENTATA = 'N'") + L("/") +
               n("select count(*) as N from FTRANSIM where DOCUMENTATA = 'S'") + L("/") +
               n("select count(*) as N from FMOVI where DM_TIPO_DOC = 'UCL'");
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<test::OtherWorkstation> first, second;
};

TEST_F(TransitWorkstations, WhileOneWorkstationHoldsTheLoadsDocumentsTheOtherWritesNoSecondOne) {
    first->tell("ddts hold");
    ASSERT_EQ(first->said(), "editing");
    second->tell("ddts");
    const QString refused = second->said();
    EXPECT_TRUE(refused.startsWith(L("done 0"))) << refused.toStdString();
    EXPECT_TRUE(
        refused.contains(L("Numerazione DDT in uso da un'altra postazione: nessun documento registrato, "
                           "riprovare.")))
        << refused.toStdString();
    first->tell("save");
    EXPECT_EQ(first->said(), "done 1");
    EXPECT_EQ(onServer(), L("1/0/1/0/1"));
    // Once saved, the other finds the client served.
    second->tell("ddts");
    EXPECT_TRUE(second->said().startsWith(L("done 0")));
    EXPECT_EQ(onServer(), L("1/0/1/0/1"));

    first->tell("invoices hold");
    ASSERT_EQ(first->said(), "editing");
    second->tell("invoices");
    const QString invoiceRefused = second->said();
    EXPECT_TRUE(invoiceRefused.startsWith(L("invoiced no"))) << invoiceRefused.toStdString();
    EXPECT_TRUE(invoiceRefused.contains(L("Errore in generazione Fattura da DDT")))
        << invoiceRefused.toStdString();
    first->tell("save");
    EXPECT_EQ(first->said(), "invoiced yes");
    EXPECT_EQ(onServer(), L("1/1/0/1/1"));
    second->tell("invoices");
    EXPECT_TRUE(second->said().startsWith(L("invoiced yes")));
    EXPECT_EQ(onServer(), L("1/1/0/1/1"));
    first->tell("");
    second->tell("");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
}

TEST_F(TransitWorkstations, AClientLoadIsShippedOnceWhenTwoWorkstationsShipItAtOnce) {
    first->tell("ship hold");
    ASSERT_EQ(first->said(), "editing");
    second->tell("ship");
    const QString refused = second->said();
    EXPECT_TRUE(refused.startsWith(L("shipped no"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(L("Numerazione DDT in uso"))) << refused.toStdString();
    first->tell("save");
    EXPECT_EQ(first->said(), "shipped yes");
    // Once shipped, the other is told so.
    second->tell("ship");
    const QString again = second->said();
    EXPECT_TRUE(again.contains(L("gia' stato emesso"))) << again.toStdString();
    first->tell("");
    second->tell("");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    auto d = server->attach();
    EXPECT_EQ(d->queryOne(d->readTransaction(), L("select count(*) as N from FTESS where TIPO = 'BFC'"))
                  ->integer(L("N")),
              1);
    EXPECT_EQ(
        d->queryOne(d->readTransaction(), L("select count(*) as N from FMOVI where DM_TIPO_DOC = 'BFC'"))
            ->integer(L("N")),
        1);
}

// ---- the other workstation ----

// Passes on load FT 7 of F2, one command a line, until an empty line: "ddts [hold]" makes the
// client delivery notes, "invoices [hold]" invoices them, "ship [hold]" ships client load C 5 to F2;
// with "hold" each document stays in its
// editor (the run's transaction open) after saying "editing", until "save". Says "done N" with
// the notes made, or "invoiced yes|no", then the messages shown.
TEST(TransitWorkstation, DISABLED_PassesOnFT7) {
    Clock::setFixed(QDateTime(Today, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    const LoadingKey load{L("EFT"), L("F2"), L("FT 7"), LoadDay};
    test::say("ready");
    for (QString line = test::heard(); !line.isEmpty(); line = test::heard()) {
        const QStringList order = line.split(QLatin1Char(' '));
        const bool hold = order.value(1) == QLatin1String("hold");
        Messages::clear();
        TransitImportPrompts prompts;
        prompts.pause = [](int) {};
        prompts.selectLines = [](const ClientLinesRequest&, std::vector<ClientLoadLine>& lines) {
            lines[0].qty = Decimal(60);
            return true;
        };
        const auto edit = [hold](const QString&, const QString&, const QString&, const QDate&) {
            if (hold) {
                test::say("editing");
                EXPECT_EQ(test::heard(), "save");
            }
            return EditOutcome::Saved;
        };
        prompts.editDdt = edit;
        prompts.editInvoice = edit;
        TransitGoodsImport run(dm, prompts);
        QString said;
        if (order[0] == "ship") {
            TransitExportPrompts ship;
            ship.pause = [](int) {};
            ship.editDdt = edit;
            said = TransitGoodsExport(dm, ship).GenerateShippingDdt({L("C1"), L("ELC"), L("C 5"), LoadDay},
                                                                    L("F2"), true)
                       ? L("shipped yes")
                       : L("shipped no");
        } else if (order[0] == "ddts")
            said = L("done ") +
                   QString::number(run.GenerateClientDdts(load, L("TERZISTA SRL"), false).generated);
        else
            said = run.GenerateClientInvoices(load) ? L("invoiced yes") : L("invoiced no");
        const QStringList shown = Messages::shownTexts();
        // One line to the test: a message's own line breaks become " / ".
        QString text = shown.isEmpty() ? said : said + L(" ") + shown.join(L(" // "));
        test::say(text.replace(L("\r\n"), L(" / ")).replace(L("\n"), L(" / ")));
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
