// Two workstations deposit production on the same job order at once on a Firebird server, each a
// process of its own (this test program run again with the DISABLED_ test at the bottom): both
// read a residual of 4; while the first holds its deposit the second is refused, and once the
// first has committed the second's deposit is measured against what is left, never against the
// residual it read before.
#include "production/JobOrderDeposit.h"
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/db/TestServer.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class JobOrderDepositWorkstations : public DbTest {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<ServerDatabase>(*tdb, QStringLiteral("joborderdeposit"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("DepositsProduction", server->path(),
                                                          server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
        first->tell(QStringLiteral("seed"));
        const QString seeded = first->said();
        ASSERT_TRUE(seeded.startsWith(QStringLiteral("seeded "))) << seeded.toStdString();
        order = seeded.mid(7);
    }
    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), QLatin1String(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
    QString order;
};

TEST_F(JobOrderDepositWorkstations, TheSecondDepositCountsWhatTheFirstDeposited) {
    // Both read the job order: 4 to produce.
    first->tell(QStringLiteral("read ") + order);
    EXPECT_EQ(first->said(), "residual 4");
    second->tell(QStringLiteral("read ") + order);
    EXPECT_EQ(second->said(), "residual 4");

    first->tell(QStringLiteral("begin"));
    ASSERT_EQ(first->said(), "begun");
    first->tell(QStringLiteral("deposit ") + order + QStringLiteral(" 3"));
    EXPECT_EQ(first->said(), "deposited");
    // The job order is held by the first: refused at once, nothing written.
    second->tell(QStringLiteral("deposit ") + order + QStringLiteral(" 2"));
    EXPECT_EQ(second->said(), "refused Commessa in versamento su un'altra postazione: riprovare tra poco.");
    first->tell(QStringLiteral("commit"));
    EXPECT_EQ(first->said(), "committed");
    // 2 fitted the residual the second read, not the one left.
    second->tell(QStringLiteral("deposit ") + order + QStringLiteral(" 2"));
    EXPECT_EQ(second->said(), "refused Qta versata superiore alla qta residua della commessa (1) !");
    second->tell(QStringLiteral("deposit ") + order + QStringLiteral(" 1"));
    EXPECT_EQ(second->said(), "deposited");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(
        onServer(
            "select cast(PS_QTA_VERS as integer) || ':' || PS_SALDATO from FSPRODUZ where PS_ID_PADRE = 0 "
            "and PS_CODART = 'A100' and PS_PROGRESSIVO = 1"),
        QStringList{QStringLiteral("4:S")});
    EXPECT_EQ(onServer("select cast(QTAESE as integer) from FDORD where PROGRESSIVO = 1"),
              QStringList{QStringLiteral("4")});
    EXPECT_EQ(onServer("select cast(DM_QTA as integer) from FMOVI where DM_CODICE_ART = 'A100' order by "
                       "DM_TRANSAZIONE"),
              (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(onServer("select cast(SA_QTA_GIAC as integer) from SALDIMAG where SA_CODICE_ART = 'A100'"),
              QStringList{QStringLiteral("4")});
}

// ---- the other workstation ----

// "seed" makes the example schedule with its customer order and deposit causal and says the
// job order of its first order; "read ID", "begin", "commit" and "deposit ID QTY" say what came
// of them. Ends when the test closes the line.
TEST(JobOrderDepositWorkstation, DISABLED_DepositsProduction) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say(QStringLiteral("ready"));
    for (QString line = heard(); !line.isEmpty(); line = heard()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("seed")) {
            LineScheduleSeed seed(dm);
            const auto o = seed.example();
            seed.depositCausal();
            seed.customerOrder({{"A100", "4"}, {"A100", "2"}, {"C300", "10"}});
            say(QStringLiteral("seeded ") + QString::number(o.a));
        } else if (w[0] == QLatin1String("read")) {
            const JobOrderRead read = LoadJobOrder(dm, w.value(1).toInt());
            say(read.order ? QStringLiteral("residual ") + read.order->residual().normalized().toString()
                           : QStringLiteral("refused ") + read.errorText);
        } else if (w[0] == QLatin1String("begin")) {
            say(dm.BeginDbTransaction().isEmpty() ? QStringLiteral("begun") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("commit")) {
            say(dm.CommitDbTransaction().isEmpty() ? QStringLiteral("committed") : QStringLiteral("failed"));
        } else if (w[0] == QLatin1String("deposit")) {
            const JobOrderDepositResult done = PostJobOrderDeposit(
                dm, w.value(1).toInt(), {Decimal::fromString(w.value(2)), Decimal(0), mayDay(13)});
            say(done.ok ? QStringLiteral("deposited")
                        : QStringLiteral("refused ") + done.errorText.simplified());
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
