// Two workstations work on the same quote at once on a Firebird server, each a process of its own
// (this test program run again with the DISABLED_ test at the bottom): both find the customer order
// made from a confirmed quote and reopen the quote deleting it; both cancel the same open quote.
// What the first changed is read again under lock by the second, which is refused and writes nothing.
#include "sales/QuoteList.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QDate QuoteDay(2026, 3, 5);

class QuoteWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        docType("PRQ", {{"CF", "C"}, {"REPORT", "PREV"}, {"TIPOSTAMPA", "G"}, {"PREVENTIVO", "S"}});
        for (const char* number : {"7", "8"}) {
            const QString documentata = QString::fromLatin1(number) == L("7") ? L("S") : L("N");
            tdb->exec(L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values "
                        "('PRQ', 'C1', ?, ?, ?)"),
                      {QuoteDay, L(number), documentata});
            tdb->exec(
                L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, QTA) values ('PRQ', 'C1', ?, ?, 1, ?, 'ART1', 2)"),
                {QuoteDay, L(number), documentata});
        }
        // The order made from quote 7.
        order("OC", "10", {{"ART1", "2", "0"}});
        tdb->exec(L("update FDORD set TIPORD = 'PRQ', NUMORD = '7', DATAORD = ?, NU_DOCUMENTO = '7', "
                    "DA_DOCUMENTO = ?"),
                  {QDateTime(QuoteDay, QTime(0, 0)), QuoteDay});
        server = std::make_unique<ServerDatabase>(*tdb, L("quotes"));
        for (auto* station : {&first, &second}) {
            *station = std::make_unique<OtherWorkstation>("WorksOnTheQuotes", server->path(),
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

TEST_F(QuoteWorkstations, TheSecondReopeningOfTheSameQuoteIsRefusedAndDeletesNoOrder) {
    first->tell("find 7");
    ASSERT_EQ(first->said(), "order OC 10");
    second->tell("find 7");
    ASSERT_EQ(second->said(), "order OC 10");
    first->tell("reopen 7");
    EXPECT_EQ(first->said(), "done");
    second->tell("reopen 7");
    EXPECT_EQ(second->said(), QStringLiteral("refused Il Preventivo N° 7 del 05/03/2026 non è più tra quelli "
                                             "confermati: è stato già ripristinato da un'altra postazione."));
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select DOCUMENTATA from FTPREVC where N_DOCUMENTO = '7'"), QStringList{L("N")});
    EXPECT_EQ(onServer("select count(*) from ATORD"), QStringList{L("1")});
    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("0")});
}

TEST_F(QuoteWorkstations, TheSecondCancelOfTheSameQuoteIsRefused) {
    first->tell("cancel 8");
    EXPECT_EQ(first->said(), "done");
    second->tell("cancel 8");
    const QString told = second->said();
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("refused Il Preventivo N° 8 del 05/03/2026 non è più tra quelli "
                                       "non confermati")))
        << told.toStdString();
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());
    EXPECT_EQ(onServer("select count(*) from ATPREVC"), QStringList{L("1")});
    EXPECT_EQ(onServer("select count(*) from ADPREVC"), QStringList{L("1")});
    EXPECT_EQ(onServer("select count(*) from FTPREVC where N_DOCUMENTO = '8'"), QStringList{L("0")});
}

// ---- the other workstation ----

// "find N": says the open order made from quote N ("order TYPE NUMBER", or "none"); "reopen N":
// reopens the confirmed quote N deleting the order it found; "cancel N": cancels the open quote N.
// Says "done", or "refused" with the reason.
TEST(QuoteWorkstation, DISABLED_WorksOnTheQuotes) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    test::say("ready");
    std::optional<QuoteOrder> found;
    for (;;) {
        const QStringList command = test::heard().split(QLatin1Char(' '));
        const QString number = command.value(1);
        if (command.value(0) == L("find")) {
            found = FindOrderFromQuote(dm, {L("PRQ"), L("S"), L("C1"), number, QuoteDay});
            test::say(found ? L("order ") + found->tipo + L(" ") + found->number : L("none"));
            continue;
        }
        QString err;
        if (command.value(0) == L("reopen"))
            err = ReopenQuote(dm, {L("PRQ"), L("S"), L("C1"), number, QuoteDay}, found);
        else
            err = CancelQuote(dm, {L("PRQ"), L("N"), L("C1"), number, QuoteDay});
        test::say(err.isEmpty() ? L("done") : L("refused ") + err);
        return;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
