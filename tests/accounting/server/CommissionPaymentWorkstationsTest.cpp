// Two workstations paying commissions to the same web user at once on a Firebird server, each a
// process of its own: this test program run again with the DISABLED_ test at the bottom.
#include "accounting/CommissionPayments.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class CommissionPaymentWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        // A web user, as the web data import stores it, with 100 of commissions matured.
        tdb->exec(
            QStringLiteral("insert into UM_UTENTI (ID, US_RUOLI, US_PERSONA_FISICA, US_COGNOME, US_NOME, "
                           "US_COD_CONTAB) values (1, 32, 'S', 'Rossi', 'Anna', 'F001')"));
        tdb->exec(QStringLiteral("insert into UM_PMATU_VIEW (ID, PM_TOT_DA_PAGARE) values (1, 100)"));
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("commissions"));
    }
    std::unique_ptr<test::ServerDatabase> server;
};

// Both workstations were shown a residue of 100 and pay 60. While the first one's payment is
// not committed the second is refused at once; afterwards it reads the residue again, 40, and
// is refused for the amount. The user is never paid more than matured.
TEST_F(CommissionPaymentWorkstations, TwoPaymentsOfOneUserNeverPassTheResidueTogether) {
    test::OtherWorkstation first("PaysCommission", server->path(), server->programFolder());
    test::OtherWorkstation second("PaysCommission", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("hold");
    ASSERT_EQ(first.said(), "paid");
    second.tell("pay");
    EXPECT_EQ(second.said(),
              "Un'altra postazione sta registrando un pagamento per lo stesso utente: riprovare.");
    first.tell("commit");
    ASSERT_EQ(first.said(), "committed");
    second.tell("pay");
    EXPECT_EQ(second.said(), "Importo maggiore del residuo da pagare !");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
    auto d = server->attach();
    const auto paid =
        d->queryOne(d->readTransaction(),
                    QStringLiteral("select count(*) as N, sum(PM_TOT_PAGATO) as S from UM_PMATU_PAGA"));
    EXPECT_EQ(paid->integer("N"), 1);
    EXPECT_EQ(paid->decimal("S"), Decimal(60));
}

// ---- the other workstation ----

// Pays 60 of user 1's commissions, shown with a residue of 100: "hold" in a transaction kept
// open until "commit", "pay" in one of its own. Says "paid" or the refusal.
TEST(CommissionPaymentWorkstation, DISABLED_PaysCommission) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    CompanyCurrency().CurrencyInitialised = true;
    test::say("ready");
    for (QString order = test::heard(); !order.isEmpty(); order = test::heard()) {
        if (order == "commit") {
            ASSERT_EQ(dm.CommitDbTransaction(), QString());
            test::say("committed");
            continue;
        }
        if (order == "hold") {
            ASSERT_EQ(dm.BeginDbTransaction(), QString());
        }
        CommissionPaymentInput in;
        in.id = 1;
        in.userName = QStringLiteral("ROSSI ANNA");
        in.codContab = QStringLiteral("F001");
        in.residue = Decimal(100);
        in.amount = QStringLiteral("60");
        in.dataPag = Clock::now();
        in.drif = Clock::now();
        const PaymentSaveResult saved = SavePagamento(dm, in);
        test::say(saved.error.isEmpty() ? QStringLiteral("paid") : saved.error);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
