// Two workstations propose supplier orders for the same confirmed quote at once on a Firebird
// server, each a process of its own (this test program run again with the DISABLED_ test at the
// bottom): the second run's filling does not erase the first run's proposals, an order generated
// by one leaves the other's proposals to order, and each run removes only its own rows.
#include "purchasing/SupplierOrderProposals.h"

#include "app/db/TestServer.h"
#include "purchasing/SupplierProposalFixture.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class ProposalRunWorkstations : public SupplierProposalFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        ASSERT_NO_FATAL_FAILURE(SupplierProposalFixture::SetUp());
        quoteWithOrder();
        server = std::make_unique<ServerDatabase>(*tdb, L("proposals"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("ProposesForQuote", server->path(),
                                                          server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }

    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(ProposalRunWorkstations, TwoRunsAtOnceKeepTheirOwnProposals) {
    first->tell("fill");
    ASSERT_EQ(first->said(), "proposals 3");
    second->tell("fill");
    ASSERT_EQ(second->said(), "proposals 3");
    first->tell("rows");
    EXPECT_EQ(first->said(), "proposals 3");
    first->tell("generate");
    EXPECT_EQ(first->said(), "generated");
    first->tell("rows");
    EXPECT_EQ(first->said(), "proposals 2");
    second->tell("rows");
    EXPECT_EQ(second->said(), "proposals 3");
    EXPECT_EQ(onServer("select count(*) from FSTKOUT1 where STK1_CARICATO = 0"), QStringList{L("5")});
    first->tell("end");
    EXPECT_EQ(first->said(), "ended");
    second->tell("rows");
    EXPECT_EQ(second->said(), "proposals 3");
    second->tell("end");
    EXPECT_EQ(second->said(), "ended");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(onServer("select count(*) from FSTKOUT1"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from FTORD where TIPO = 'OF'"), QStringList{L("1")});
}

// ---- the other workstation ----

// "fill": a new run filled from the quote, says "proposals" with its rows; "rows": the rows of
// its run still to order; "generate": the order of F1's proposals, says "generated" or
// "refused" with the reason; "end": the run ends. Ends when the test closes its input.
TEST(ProposalRunWorkstation, DISABLED_ProposesForQuote) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    Messages::setTestMode(true);
    test::say("ready");

    const QuoteKey quote{L("PRV"), L("S"), L("C1"), L("000007"), QDate(2026, 3, 5)};
    std::unique_ptr<SupplierProposalRun> run;
    for (QString line = test::heard(); !line.isEmpty(); line = test::heard()) {
        if (line == L("fill")) {
            run = std::make_unique<SupplierProposalRun>(dm);
            const QString error = run->Fill(quote, L("OF"));
            test::say(error.isEmpty() ? L("proposals ") + QString::number(run->Rows().size())
                                      : L("refused ") + error);
        } else if (line == L("rows") && run) {
            test::say(L("proposals ") + QString::number(run->Rows().size()));
        } else if (line == L("generate") && run) {
            std::vector<SupplierProposal> rows = run->Rows();
            SupplierProposalRun::PreselectFirstSupplier(rows);
            const auto checked = run->Check(rows, 0);
            if (checked.refusal) {
                test::say(L("refused ") + checked.refusal->message);
                continue;
            }
            const auto out = run->Generate({L("OF"), checked.plan->supplier, OrderToday, 1, false});
            test::say(out.order ? L("generated") : L("refused ") + out.refusal->message);
        } else if (line == L("end")) {
            run.reset();
            test::say("ended");
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
