// One supplier barcode linked to two articles by two workstations at the same time, on a Firebird
// server, each workstation a process of its own: this test program run again with the DISABLED_
// tests at the bottom.
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "articles/Barcodes.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class BarcodeWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec("INSERT INTO FART2 (CODART, DESCART) VALUES ('A1', 'VITE M6')");
        tdb->exec("INSERT INTO FART2 (CODART, DESCART) VALUES ('A2', 'DADO M6')");
        for (int n = 1; n <= 3; ++n) {
            const QString supplier = QStringLiteral("F%1").arg(n);
            tdb->exec(QStringLiteral("INSERT INTO FANAF (C_CLIFOR, RAGIONESOCIALE) VALUES (?, 'FORNITORE')"),
                      {supplier});
            tdb->exec(QStringLiteral("INSERT INTO FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) "
                                     "VALUES (?, ?, '10')"),
                      {n, supplier});
        }
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("barcodes"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    QStringList owners() {
        auto d = server->attach();
        QStringList out;
        for (const db::Row& r :
             d->query(d->readTransaction(), "select trim(BF_CODART) as A from FBARCOFOR where BF_BARCO = "
                                            "'8001234567890' order by 1"))
            out << r.text("A");
        return out;
    }
};

// The first workstation links the EAN to A1 and has not yet committed when the second links it to
// A2: the second is refused, then refused again naming A1 once the first committed; the EAN
// belongs to A1 alone.
TEST_F(BarcodeWorkstations, TheSecondLinkOfOneBarcodeToAnotherArticleIsRefused) {
    test::OtherWorkstation first("LinksAndHolds", server->path(), server->programFolder());
    test::OtherWorkstation second("Links", server->path(), server->programFolder());
    ASSERT_EQ(first.said(), "ready");
    ASSERT_EQ(second.said(), "ready");
    first.tell("A1");
    ASSERT_EQ(first.said(), "held");
    second.tell("A2");
    EXPECT_EQ(second.said(),
              "barcode:8001234567890 in assegnazione su un'altra postazione: riprovare fra poco.");
    first.tell("commit");
    ASSERT_EQ(first.said(), "committed");
    second.tell("A2");
    EXPECT_EQ(second.said(), "barcode:8001234567890 gia' assegnato a:A1");
    // The same article through another supplier is still welcome.
    second.tell("A1");
    EXPECT_EQ(second.said(), "ok");
    first.tell("");
    second.tell("");
    EXPECT_TRUE(first.endedWell());
    EXPECT_TRUE(second.endedWell());
    EXPECT_EQ(owners(), (QStringList{"A1", "A1"}));
}

// ---- the other workstations ----

DataModule* openWorkstation(DataModule& dm) {
    if (!dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {})) return nullptr;
    dm.DB1();
    return &dm;
}

// Links the EAN to the article it hears, inside a transaction it keeps open ("held") until it
// hears "commit" ("committed").
TEST(BarcodeWorkstation, DISABLED_LinksAndHolds) {
    DataModule dm;
    ASSERT_TRUE(openWorkstation(dm));
    test::say("ready");
    const QString article = test::heard();
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    SupplierBarcodeLink link{article, QString(), "8001234567890"};
    const auto refused = SaveSupplierBarcodeLink(dm, link, std::nullopt);
    test::say(refused ? refused->message : QStringLiteral("held"));
    for (QString line = test::heard(); !line.isEmpty(); line = test::heard())
        if (line == "commit") test::say(dm.CommitDbTransaction().isEmpty() ? "committed" : "not committed");
}

// Links the EAN to each article it hears, through supplier F<n> the n-th time: "ok" or the refusal.
TEST(BarcodeWorkstation, DISABLED_Links) {
    DataModule dm;
    ASSERT_TRUE(openWorkstation(dm));
    test::say("ready");
    int n = 0;
    for (QString article = test::heard(); !article.isEmpty(); article = test::heard()) {
        SupplierBarcodeLink link{article, QStringLiteral("F%1").arg(++n), "8001234567890"};
        const auto refused = SaveSupplierBarcodeLink(dm, link, std::nullopt);
        test::say(refused ? refused->message : QStringLiteral("ok"));
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
