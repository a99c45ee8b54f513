// An e-invoice run killed half-way, on a Firebird server: the run is a process of its own (this
// test program run again with the DISABLED_ test at the bottom), stopped for good in the middle
// of its documents and killed there.
#include "einvoice/EInvoiceBatch.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceRegister.h"
#include "support/TestValues.h"

#include <QDir>
#include <QTimer>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

const QDate Today(2026, 5, 10);
constexpr int kDocuments = 5;

using quarvo::test::L;

// The settings the run reads, as the firm keeps them.
void useFirmSettings() {
    Clock::setFixed(QDateTime(Today, QTime(9, 45, 7)));
    EInvoiceSettings().newVersion = true;
    EInvoiceSettings().gpag = L("FPAGA");
}

class EInvoiceBatchKilled : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        saved_ = EInvoiceSettings();
        tdb->exec(
            "insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, LOCALITA, CAP, PROVINCIA, NAZIONE, "
            "CFISCALE, PIVA, REGIMEFISCALE, VALUTA) values (1, 'ROSSI MECCANICA SRL', 'VIA ROMA 1', "
            "'MILANO', '20100', 'MI', 'IT', '01234567890', '01234567890', 'RF01', 'EU')");
        tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, MENU, TIPOEFF, CF) values ('FTI', "
                  "'FATTURA', 'FAT', 'FA', 'FI', 'C')");
        tdb->exec("update FDTBKI set DK_CHAR12 = 'FAFATFI' where DK_CODALF = 'TD01'");
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', "
                  "'IVA 22%', 22)");
        tdb->exec("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
                  "PARTITA_IVA, NAZIONALITA, NAZIONE, PERSONA_FISICA) values ('C1', 'BIANCHI SNC', 'VIA PO "
                  "2', '10121', 'TORINO', 'TO', '09876543210', 'N', 'IT', 'N')");
        tdb->exec("insert into FANAC_FE (C_CLIFOR, CODDESTI) values ('C1', 'ABC1234')");
        for (int n = 1; n <= kDocuments; ++n) {
            tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, "
                      "SCONTO, BOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, "
                      "TOT_IMPONIBILE, TOT_DOCUMENTO) values ('FTI', 'C1', 'S', ?, ?, 'EU', 0, 0, 'N', 0, "
                      "0, 0, 1, 100, 122)",
                      {Today, QString::number(n)});
            tdb->exec("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                      "PROGRESSIVO, DESCART, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('FTI', 'C1', "
                      "'S', ?, ?, 1, 'TORNITURA', 1, 100, 100, 22, '22')",
                      {Today, QString::number(n)});
        }
    }
    void TearDown() override {
        EInvoiceSettings() = saved_;
        Clock::reset();
        DbTest::TearDown();
    }
    EInvoiceConfig saved_;
};

qint64 number(db::Database& d, const char* sql) {
    return d.queryOne(d.readTransaction(), QString::fromLatin1(sql))->integer("N");
}

// The run is killed after its first documents are built, their files written and their register
// rows inserted: the register, the progressives and the rebuilt VAT tables are as before it
// started, the documents are all pending again, and the next run converts them all with the
// progressives the killed one had taken.
TEST_F(EInvoiceBatchKilled, LeavesTheRegisterAndTheProgressivesAsIfItHadNotStarted) {
    test::ServerDatabase server(*tdb, QStringLiteral("einvoice-run"));
    const QString runFolder = server.programFolder();
    qint64 before = 0;
    {
        auto d = server.attach();
        before = number(*d, "select gen_id(SDI_NUM_GEN, 0) as N from RDB$DATABASE");
    }
    {
        test::OtherWorkstation run("RunsUntilStopped", server.path(), runFolder);
        ASSERT_EQ(run.said(), "ready");
        run.tell("go");
        ASSERT_EQ(run.said(), "stopped half-way");
        EXPECT_FALSE(QDir(runFolder + L("FATTURE_FE_OUT")).entryList(QDir::Files).isEmpty());
    } // killed here

    auto d = server.attach();
    EXPECT_EQ(number(*d, "select count(*) as N from FATT_FE"), 0);
    EXPECT_EQ(number(*d, "select count(*) as N from FTESS_DIVA"), 0);
    EXPECT_EQ(number(*d, "select gen_id(SDI_NUM_GEN, 0) as N from RDB$DATABASE"), before);

    useFirmSettings();
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server.programFolder() + "quarvo", {}));
    dm.DB1();
    EXPECT_EQ(PendingEInvoices(dm, EInvoiceBatchPeriod(Today)).size(), static_cast<size_t>(kDocuments));
    const EInvoiceBatchResult r =
        RunEInvoiceBatch(dm, EInvoiceBatchPeriod(Today), [](const QString&) { return true; });
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.correct, kDocuments);
    dm.DataModuleDestroy();
    EXPECT_EQ(number(*d, "select count(*) as N from FATT_FE"), kDocuments);
    EXPECT_EQ(number(*d, "select gen_id(SDI_NUM_GEN, 0) as N from RDB$DATABASE"), before + kDocuments + 1);
}

// ---- the workstation running the batch ----

// At "go" runs the batch; once its first file is written it says "stopped half-way" and waits for
// a line that never comes, inside the run's transaction, until it is killed.
TEST(EInvoiceBatchRun, DISABLED_RunsUntilStopped) {
    useFirmSettings();
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    ASSERT_EQ(test::heard(), "go");
    const QString out = qEnvironmentVariable("QUARVO_WS_PROGRAM") + L("FATTURE_FE_OUT");
    // The run lets events through after each document: the stop comes with the first one after
    // a file is there.
    std::function<void()> stopOnceAFileIsThere = [&] {
        if (QDir(out).entryList(QDir::Files).isEmpty()) {
            QTimer::singleShot(0, stopOnceAFileIsThere);
            return;
        }
        test::say("stopped half-way");
        test::heard();
        std::_Exit(3); // never reached while the test waits: it kills this process
    };
    QTimer::singleShot(0, stopOnceAFileIsThere);
    (void)RunEInvoiceBatch(dm, EInvoiceBatchPeriod(Today), [](const QString&) { return true; });
    test::say("finished");
}

} // namespace QUARVO_TEST_FILE
} // namespace
