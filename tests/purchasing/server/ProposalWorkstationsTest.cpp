// Two workstations on one purchase proposal on a Firebird server, each a process of its own (this
// test program run again with the DISABLED_ test at the bottom). The proposal is claimed under
// lock before its order is written: while one workstation holds it in its editor (the head posted
// by a save under way), or generates its order at the same time, the other's "GENERA ORDINE" is
// refused and writes nothing, neither an order nor an archived copy of one, nor draws a number.
#include "purchasing/PurchaseProposalOrders.h"
#include "purchasing/PurchaseProposalSave.h"
#include "purchasing/PurchaseProposalSession.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"
#include "warehouse/StockPosting.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const char* const Refused = "refused Ordine a fornitore non generato: ";
const char* const InUse = "la proposta e' in uso su un'altra postazione (ordine in generazione o proposta in "
                          "modifica): riprovare fra poco.";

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
        series = onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'");
        ASSERT_EQ(series.size(), 1);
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

    // One order of the proposal's two lines and the proposal closed; no order archived, the order
    // series moved by one.
    void expectOneOrder() {
        EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("1")});
        EXPECT_EQ(onServer("select count(*) from FDORD where NUMORD = '1' and TIPORD = 'PRA'"),
                  QStringList{L("2")});
        EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("0")});
        EXPECT_EQ(onServer("select count(*) from ADORD"), QStringList{L("0")});
        EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'"),
                  QStringList{QString::number(series.value(0).toInt() + 1)});
        EXPECT_EQ(onServer("select distinct DOCUMENTATA from FTPROPA"), QStringList{L("S")});
        EXPECT_EQ(onServer("select distinct DOCUMENTATA from FDPROPA"), QStringList{L("S")});
    }

    std::unique_ptr<ServerDatabase> server;
    // The supplier order series before any generation.
    QStringList series;
    std::unique_ptr<OtherWorkstation> editing, ordering;
};

TEST_F(ProposalWorkstations, TwoWorkstationsGeneratingTheSameProposalAtOnceMakeOneOrder) {
    // Both find the proposal open and stage its lines before either writes its order.
    for (auto* station : {&editing, &ordering}) {
        (*station)->tell("stage");
        ASSERT_EQ((*station)->said(), "staged");
    }
    editing->tell("generate");
    ordering->tell("generate");
    const QStringList told{editing->said(), ordering->said()};
    EXPECT_EQ(told.filter(L("generated ")).size(), 1) << told.join(L(" | ")).toStdString();
    const QStringList refused = told.filter(L(Refused));
    ASSERT_EQ(refused.size(), 1) << told.join(L(" | ")).toStdString();
    EXPECT_TRUE(refused[0] ==
                    L(Refused) + L("Proposta d'acquisto gia' chiusa: l'ordine e' gia' stato generato !") ||
                refused[0] == L(Refused) + L(InUse))
        << refused[0].toStdString();
    EXPECT_TRUE(editing->endedWell());
    EXPECT_TRUE(ordering->endedWell());
    expectOneOrder();
}

TEST_F(ProposalWorkstations, AProposalHeldByAnotherWorkstationIsRefusedBeforeAnOrderIsWritten) {
    editing->tell("hold");
    ASSERT_EQ(editing->said(), "holding");
    ordering->tell("stage");
    ASSERT_EQ(ordering->said(), "staged");
    ordering->tell("generate");
    EXPECT_EQ(ordering->said(), L(Refused) + L(InUse));
    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'"), series);
    EXPECT_EQ(onServer("select distinct DOCUMENTATA from FTPROPA"), QStringList{L("N")});

    editing->tell("release");
    ASSERT_EQ(editing->said(), "released");
    ordering->tell("generate");
    EXPECT_TRUE(ordering->said().startsWith(L("generated ")));
    EXPECT_TRUE(editing->endedWell());
    EXPECT_TRUE(ordering->endedWell());
    expectOneOrder();
}

// ---- the other workstation ----

// "hold": proposal 1 opened in the editor and its head posted by a save under way; says
// "holding", waits for "release", leaves the editor and says "released". "stage": its lines
// staged as offered (every open line ticked); says "staged". "generate": the order of type OF from
// the staged rows; says "generated" with the order's number or "refused" with the reason. Repeats
// until the test ends.
TEST(ProposalWorkstation, DISABLED_WorksOnProposal1) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    int transNum = 0;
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
        } else if (what == L("stage")) {
            transNum = GetNextTransNum(dm);
            ASSERT_TRUE(StageProposalLines(dm, transNum, Proposal));
            test::say("staged");
        } else if (what == L("generate")) {
            const ProposalOrderResult g = GenerateOrderFromProposal(dm, Proposal, L("OF"), transNum);
            test::say(g.ok ? L("generated ") + g.order.number : L("refused ") + g.message);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
