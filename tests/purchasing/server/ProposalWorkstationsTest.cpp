// Two workstations on one purchase proposal on a Firebird server, each a process of its own (this
// test program run again with the DISABLED_ test at the bottom): while one holds the proposal in
// its editor (the head posted by a save under way), the other's "GENERA ORDINE" cannot close it,
// so the order it wrote goes again and the proposal stays open; once released, the order is
// generated and the proposal closed.
#include "purchasing/PurchaseProposalOrders.h"
#include "purchasing/PurchaseProposalSave.h"
#include "purchasing/PurchaseProposalSession.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"
#include "warehouse/StockPosting.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const DocumentEditKey Proposal{QStringLiteral("PRA"), QStringLiteral("N"), QStringLiteral("F1"),
                               QStringLiteral("1"), OrderToday};

class ProposalWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        tdb->applyMigration(L("0124_starter_purchase_proposal_type.sql"));
        tdb->exec(L("update FTIPDOC set TIPOEFF = 'OF', RIGACONAI = 'N' where CODICE = 'OF'"));
        // Proposal 1 of F1 with two lines, as the editor saves it.
        {
            PurchaseProposalSession s(*dm);
            ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("PRA"))));
            s.setField(L("C_CLIFOR"), L("F1"));
            ASSERT_TRUE(s.ValidateHead(false, false).ok);
            ASSERT_TRUE(s.AppendLine(article("ART1", "3", "6")));
            ASSERT_TRUE(s.AppendLine(article("ART2", "5", "10")));
            Messages::setNextAnswer(Messages::Answer::Yes);
            ASSERT_EQ(SaveProposal(s, {}).outcome, DocumentSaveResult::Outcome::Saved);
        }
        server = std::make_unique<ServerDatabase>(*tdb, L("proposal"));
        for (auto* station : {&editing, &ordering}) {
            *station = std::make_unique<OtherWorkstation>("WorksOnProposal1", server->path(),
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
    std::unique_ptr<OtherWorkstation> editing, ordering;
};

TEST_F(ProposalWorkstations, AProposalHeldByAnotherWorkstationIsNotClosedAndItsOrderGoesAgain) {
    editing->tell("hold");
    ASSERT_EQ(editing->said(), "holding");
    ordering->tell("generate");
    const QString told = ordering->said();
    EXPECT_TRUE(
        told.startsWith(L("refused Ordine a fornitore non generato: Errore chiusura Proposta Testata:")))
        << told.toStdString();
    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("1")});
    EXPECT_EQ(onServer("select DOCUMENTATA from FTPROPA"), QStringList{L("N")});

    editing->tell("release");
    ASSERT_EQ(editing->said(), "released");
    ordering->tell("generate");
    EXPECT_TRUE(ordering->said().startsWith(L("generated")));
    EXPECT_TRUE(editing->endedWell());
    EXPECT_TRUE(ordering->endedWell());
    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("1")});
    EXPECT_EQ(onServer("select count(*) from FDORD where NUMORD = '1' and TIPORD = 'PRA'"),
              QStringList{L("2")});
    EXPECT_EQ(onServer("select DOCUMENTATA from FTPROPA"), QStringList{L("S")});
}

// ---- the other workstation ----

// "hold": proposal 1 opened in the editor and its head posted by a save under way; says
// "holding", waits for "release", leaves the editor and says "released". "generate": its lines
// staged and the order of type OF generated; says "generated" with the order's number or
// "refused" with the reason. Repeats until the test ends.
TEST(ProposalWorkstation, DISABLED_WorksOnProposal1) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    test::say("ready");
    for (QString what = test::heard(); !what.isEmpty(); what = test::heard()) {
        if (what == L("hold")) {
            PurchaseProposalSession s(dm);
            ASSERT_TRUE(s.StartExisting(Proposal));
            s.setField(L("NOTA2"), L("IN MODIFICA"));
            ASSERT_EQ(s.PostAndReopenHead(), QString());
            test::say("holding");
            EXPECT_EQ(test::heard(), "release");
            s.Close();
            test::say("released");
        } else if (what == L("generate")) {
            const int transNum = GetNextTransNum(dm);
            ASSERT_TRUE(StageProposalLines(dm, transNum, Proposal));
            const ProposalOrderResult g = GenerateOrderFromProposal(dm, Proposal, L("OF"), transNum);
            test::say(g.ok ? L("generated ") + g.order.number : L("refused ") + g.message);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
