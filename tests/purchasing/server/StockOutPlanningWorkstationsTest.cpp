// Two workstations generate the order of the same planned group at once on a Firebird server,
// each a process of its own (this test program run again with the DISABLED_ test at the bottom):
// while the first operator chooses the rows, the second is refused at once and writes nothing;
// once the first has generated, the rows it ordered are no longer offered to anyone.
#include "purchasing/StockOutPlanning.h"

#include "app/db/TestServer.h"
#include "orders/OrderFixture.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class PlanningWorkstations : public OrderFixture {
protected:
    void SetUp() override {
        if (!testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        OrderFixture::SetUp();
        for (const char* article : {"ART1", "ART2"})
            tdb->exec(
                L("insert into FSTKOUT (STK_DATA_OUT, STK_CODART, STK_DESCART, STK_TIPORD, STK_CLIFOR, "
                  "STK_RAGIONESOCIALE, STK_QTA, STK_QTARICH, STK_LISTNETTO, STK_DERIVAZ, STK_DOCUMENTATO, "
                  "STK_CARICATO) values ('2026-04-10', ?, 'ARTICOLO', 'OF', 'F1', 'TORNERIA BIANCHI', 5, "
                  "5, 2, 'ACQ', 'N', 0)"),
                {L(article)});
        server = std::make_unique<ServerDatabase>(*tdb, L("planning"));
        for (auto* station : {&first, &second}) {
            *station =
                std::make_unique<OtherWorkstation>("GeneratesF1", server->path(), server->programFolder());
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

TEST_F(PlanningWorkstations, TheSecondGenerationOfAGroupIsRefusedWhileTheFirstChoosesAndFindsNothingAfter) {
    first->tell("begin");
    ASSERT_EQ(first->said(), "choosing 2");
    second->tell("begin");
    const QString told = second->said();
    EXPECT_TRUE(told.startsWith(L("refused Errore generazione pianifica ordini"))) << told.toStdString();
    first->tell("generate");
    EXPECT_EQ(first->said(), "generated 2");
    second->tell("begin");
    EXPECT_EQ(second->said(), "choosing 0");
    second->tell("generate");
    EXPECT_EQ(second->said(), "refused Nessuna riga da riportare in ordine !!");
    EXPECT_TRUE(first->endedWell());
    EXPECT_TRUE(second->endedWell());

    EXPECT_EQ(onServer("select count(*) from FTORD"), QStringList{L("1")});
    EXPECT_EQ(onServer("select count(*) from FDORD"), QStringList{L("2")});
    EXPECT_EQ(onServer("select STK_DOCUMENTATO || STK_CARICATO from FSTKOUT"),
              (QStringList{L("S 1"), L("S 1")}));
}

// ---- the other workstation ----

// "begin": takes the group OF / F1 and says "choosing" with the rows offered, or "refused" with
// the reason; "generate": generates every offered row and says "generated" with the order's
// lines, or "refused" with the reason. Ends when the test closes its input.
TEST(PlanningWorkstation, DISABLED_GeneratesF1) {
    Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    Messages::setTestMode(true);
    test::say("ready");

    PlanningGroup group{QDate(2026, 4, 10), L("OF"), L("ORDINE OF"), L("F1"), L("TORNERIA BIANCHI")};
    std::unique_ptr<PlanningGeneration> generation;
    std::vector<PlannedStockOut> rows;
    for (QString line = test::heard(); !line.isEmpty(); line = test::heard()) {
        if (line == L("begin")) {
            generation = std::make_unique<PlanningGeneration>(dm, group);
            if (const auto refusal = generation->Begin()) {
                generation.reset();
                test::say(L("refused ") + refusal->message.simplified());
                continue;
            }
            rows = generation->Rows();
            test::say(L("choosing ") + QString::number(rows.size()));
        } else if (line == L("generate") && generation) {
            if (const auto refusal = generation->Confirm(rows)) {
                generation.reset();
                test::say(L("refused ") + refusal->message);
                continue;
            }
            const auto out = generation->Generate();
            generation.reset();
            test::say(out.order ? L("generated ") + QString::number(out.order->rows)
                                : L("refused ") + out.refusal->message);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
