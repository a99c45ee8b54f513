// Two workstations turn the same open quote into a customer order at once on a Firebird server,
// each a process of its own (this test program run again with the DISABLED_ test at the bottom).
// The quote's head is closed under lock before its order is written, in the order's transaction:
// one order is made, the other workstation is refused and writes nothing, neither an order nor an
// archived copy of one. A workstation killed before its commit leaves neither order nor closing.
#include "sales/QuoteConversion.h"
#include "sales/QuoteSave.h"
#include "sales/QuoteSession.h"

#include "app/db/DbError.h"
#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"
#include "warehouse/StockPosting.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const char* const Refused = "refused Ordine cliente non generato: ";

class QuoteConversionWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        tdb->applyMigration(L("0117_starter_quote_type.sql"));
        tdb->exec(L("update FTIPDOC set ORDINE = 'S', RIGACONAI = 'N' where CODICE = 'OC'"));
        // Quote 1 of C1 with two lines, saved and its print confirmed as the editor does.
        {
            QuoteSession s(*dm);
            ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("PRV"))));
            s.setField(L("C_CLIFOR"), L("C1"));
            ASSERT_TRUE(s.PartyChanged());
            ASSERT_TRUE(s.AppendLine(article("ART1", "3", "6")));
            ASSERT_TRUE(s.AppendLine(article("ART2", "5", "10")));
            DocumentOutputHooks hooks;
            hooks.printLayout = [](const QString&, const DocumentPrintRequest&) { return true; };
            hooks.confirmPrint = [](const records::TFTIPDOCRecord&, bool, const QString&) {
                return PrintConfirmationAnswer{true, 0, QString()};
            };
            ASSERT_EQ(SaveQuote(s, {}, hooks).outcome, DocumentSaveResult::Outcome::Saved);
            ASSERT_EQ(column("select trim(N_DOCUMENTO) || DOCUMENTATA from FTPREVC"), QStringList{L("1N")});
        }
        beforeServer();
        server = std::make_unique<ServerDatabase>(*tdb, L("quoteorders"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("ConvertsQuote1", server->path(), server->programFolder());
            ASSERT_EQ((*station)->said(), "ready");
        }
    }

    // What a test adds to the database before it is put on the server.
    virtual void beforeServer() {}

    QStringList onServer(const char* sql) {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r : d->query(d->readTransaction(), L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // One order of the quote's two lines and the quote closed; no order archived, the order
    // series moved by one.
    void expectOneOrder() {
        EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("1")});
        EXPECT_EQ(onServer("select count(*) from FDORD where TIPORD = 'PRV' and NUMORD = '1'"),
                  QStringList{L("2")});
        EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("0")});
        EXPECT_EQ(onServer("select count(*) from ADORD"), QStringList{L("0")});
        EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'"), QStringList{L("1")});
        EXPECT_EQ(onServer("select distinct DOCUMENTATA from FTPREVC"), QStringList{L("S")});
        EXPECT_EQ(onServer("select distinct DOCUMENTATA from FDPREVC"), QStringList{L("S")});
    }

    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<OtherWorkstation> first, second;
};

TEST_F(QuoteConversionWorkstations, TwoWorkstationsConvertingTheSameQuoteAtOnceMakeOneOrder) {
    // Both find the quote open and stage its lines before either writes its order.
    for (auto* station : {&first, &second}) {
        (*station)->tell("stage");
        ASSERT_EQ((*station)->said(), "staged");
    }
    first->tell("generate");
    second->tell("generate");
    const QStringList told{first->said(), second->said()};
    EXPECT_EQ(told.filter(L("generated ")).size(), 1) << told.join(L(" | ")).toStdString();
    const QStringList refused = told.filter(L(Refused));
    ASSERT_EQ(refused.size(), 1) << told.join(L(" | ")).toStdString();
    EXPECT_TRUE(refused[0] == L(Refused) + L("Preventivo gia' chiuso: l'ordine e' gia' stato generato !") ||
                refused[0].contains(L("in uso su un'altra postazione")))
        << refused[0].toStdString();
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    expectOneOrder();
}

TEST_F(QuoteConversionWorkstations, AQuoteHeldByAnotherWorkstationIsRefusedBeforeAnOrderIsWritten) {
    first->tell("hold");
    ASSERT_EQ(first->said(), "holding");
    second->tell("stage");
    ASSERT_EQ(second->said(), "staged");
    second->tell("generate");
    EXPECT_EQ(second->said(), L(Refused) + L("il preventivo e' in uso su un'altra postazione (ordine in "
                                             "generazione o preventivo in modifica): riprovare fra poco."));
    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'"), QStringList{L("0")});
    EXPECT_EQ(onServer("select distinct DOCUMENTATA from FTPREVC"), QStringList{L("N")});

    first->tell("release");
    ASSERT_EQ(first->said(), "released");
    second->tell("generate");
    EXPECT_TRUE(second->said().startsWith(L("generated ")));
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    expectOneOrder();
}

// A workstation killed once its order is written (head, lines, the quote's closing) and before
// its commit: a trigger put there by the test holds its last statement, the staging mark, until
// the test has killed it. The server drops the dead workstation's transaction whole: no order,
// no number spent, the quote and its staged rows open; converting it again makes the one order.
class QuoteConversionKilled : public QuoteConversionWorkstations {
protected:
    void beforeServer() override {
        tdb->exec(L("create table KILL_POINT (STATE varchar(10))"));
        tdb->exec(L("create trigger FDOCAP_KILL_POINT for FDOCAP before update as begin "
                    "if (new.CARICATO = 1 and old.CARICATO = 0) then begin "
                    "in autonomous transaction do insert into KILL_POINT (STATE) values ('reached'); "
                    "while (not exists(select 1 from KILL_POINT where STATE = 'killed')) do begin end "
                    "end end"));
    }
    // Waits until `sql` on the server answers `expected`; false at the end of patience.
    bool serverSays(const char* sql, const QStringList& expected) {
        QElapsedTimer clock;
        clock.start();
        while (onServer(sql) != expected) {
            if (clock.elapsed() > test::kPatienceMs) return false;
            QThread::msleep(20);
        }
        return true;
    }
    // Waits until the quote's head can be changed again: the dead workstation's transaction is
    // gone from the server.
    bool quoteFreed() {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            try {
                auto d = server->attach();
                auto tx = d->begin();
                d->execute(*tx, L("update FTPREVC set NOTA2 = NOTA2"));
                tx->rollback();
                return true;
            } catch (const db::DbError& e) {
                if (!e.isLockConflict() || clock.elapsed() > test::kPatienceMs) return false;
            }
            QThread::msleep(20);
        }
    }
};

TEST_F(QuoteConversionKilled, AWorkstationKilledBeforeItsCommitLeavesNeitherTheOrderNorTheQuoteClosed) {
    first->tell("stage");
    ASSERT_EQ(first->said(), "staged");
    first->tell("generate");
    ASSERT_TRUE(serverSays("select count(*) from KILL_POINT where STATE = 'reached'", {L("1")}))
        << "the conversion never reached its staging mark";
    first->kill();
    auto d = server->attach();
    auto tx = d->begin();
    d->execute(*tx, L("insert into KILL_POINT (STATE) values ('killed')"));
    tx->commit();
    ASSERT_TRUE(quoteFreed());

    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from FDORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("0")});
    EXPECT_EQ(onServer("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'"), QStringList{L("0")});
    EXPECT_EQ(onServer("select distinct DOCUMENTATA from FTPREVC"), QStringList{L("N")});
    EXPECT_EQ(onServer("select distinct DOCUMENTATA from FDPREVC"), QStringList{L("N")});
    EXPECT_EQ(onServer("select distinct CARICATO from FDOCAP"), QStringList{L("0")});

    second->tell("stage");
    ASSERT_EQ(second->said(), "staged");
    second->tell("generate");
    EXPECT_TRUE(second->said().startsWith(L("generated ")));
    EXPECT_TRUE(second->endedWell());
    expectOneOrder();
}

// ---- the other workstation ----

// "stage": quote 1's lines staged and confirmed as offered (every row ticked, its whole
// quantity); says "staged". "generate": the customer order of type OC from the staged rows; says
// "generated" with the order's number or "refused" with the reason. "hold": quote 1 opened in
// the editor and its head posted by a save under way; says "holding", waits for "release", leaves
// the editor and says "released". Ends on an empty line.
TEST(QuoteConversionWorkstation, DISABLED_ConvertsQuote1) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    const QuoteKey quote{L("PRV"), L("N"), L("C1"), L("1"), OrderToday};
    int transNum = 0;
    test::say("ready");
    for (QString what = test::heard(); !what.isEmpty(); what = test::heard()) {
        if (what == L("stage")) {
            transNum = GetNextTransNum(dm);
            ASSERT_EQ(StageQuoteLines(dm, transNum, quote), QString());
            std::vector<StagedQuoteChoice> choices;
            for (const db::Row& r : StagedQuoteRows(dm, transNum, L("DATACONSEGNA")))
                choices.push_back({static_cast<int>(r.integer(L("PROGRESSIVO"))), r.decimal(L("QTA")), true});
            ASSERT_EQ(SaveStagedQuoteChoices(dm, transNum, quote, choices), QString());
            test::say("staged");
        } else if (what == L("generate")) {
            const QuoteOrderResult g =
                GenerateOrderFromQuote(dm, quote, {L("OC"), OrderToday, false}, transNum);
            test::say(g.ok ? L("generated ") + g.order.number : L("refused ") + g.message);
        } else if (what == L("hold")) {
            QuoteSession s(dm);
            ASSERT_TRUE(s.StartExisting(quote));
            s.setField(L("NOTA2"), L("IN MODIFICA"));
            ASSERT_EQ(s.PostAndReopenHead(), QString());
            test::say("holding");
            EXPECT_EQ(test::heard(), "release");
            s.Close();
            test::say("released");
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
