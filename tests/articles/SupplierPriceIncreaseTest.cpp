/*
 * Raises a supplier's list prices in a test database and reads the rows back to see what changed.
 * The tests put articles in FART2 and supplier links in FART1 through tdb, call the code under
 * test through dm, then check the returned outcome and the stored columns together. The fixture
 * sets two shared settings, the install variant that decides the rounding and the switch for
 * selling prices from markup, and puts them back afterwards. The failure tests cover transactions:
 * a failed run undoes its own writes, and a transaction opened by the caller stays open.
 */
#include "articles/SupplierPriceIncrease.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

// Works with one supplier, F1, which link() writes into every link it makes; a run for another
// supplier code therefore finds nothing to raise.
class SupplierPriceIncreaseTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Saved before the two assignments below, so that TearDown puts back the values found here
        // and not those of the tests.
        saved_ = Settings();
        Settings().InstallVariant = 200;
        Settings().CalcPrezzoDaRicarica = false;
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
    }
    void TearDown() override {
        // The cast limits the assignment to the SettingsStartValues part, the same part saved_
        // holds. Without this step a test that picks variant 3 or turns the markup on would change
        // the results of later tests in the same process.
        static_cast<SettingsStartValues&>(Settings()) = saved_;
        DataModuleTest::TearDown();
    }
    // PZ_STD and COSTOIN start at 1, which no raised price here gives, so an untouched article can
    // be told from an updated one. The cost enters the statement unquoted and must be a plain SQL
    // number.
    void article(const char* code, const char* otherCost = "0") {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, COSTOCP, COSTOLA, PZ_STD, COSTOIN) "
                                 "values ('%1', 'ARTICOLO %1', %2, 0, 1, 1)")
                      .arg(QLatin1String(code), QLatin1String(otherCost)));
    }
    // The net starts at 0 and the date at 2020-01-01, so a recomputed net or a new stamp is
    // visible at once. List price and discounts are passed as SQL numbers, the discounts in
    // percent.
    void link(const char* supplierArticle, const char* code, const char* list, const char* d1, const char* d2,
              const char* d3) {
        tdb->exec(
            QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, "
                           "ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO, "
                           "ULTIMO_ACQUISTO) values ('F1', '%1', '%2', %3, %4, %5, %6, 0, '2020-01-01')")
                .arg(QLatin1String(supplierArticle), QLatin1String(code), QLatin1String(list),
                     QLatin1String(d1), QLatin1String(d2), QLatin1String(d3)));
    }
    // Takes the first match without any ordering, so a test must keep a single link per article
    // for the answer to be definite.
    db::Row linkRow(const char* code) {
        return tdb->query(QStringLiteral("select * from FART1 where CODART = '%1'").arg(QLatin1String(code)))
            .at(0);
    }
    db::Row articleRow(const char* code) {
        return tdb->query(QStringLiteral("select * from FART2 where CODART = '%1'").arg(QLatin1String(code)))
            .at(0);
    }

    SettingsStartValues saved_;
};

// The discounts apply one after the other, not as a sum of 15%: 100 raised by 10% is 110, less 10%
// is 99, less 5% is 94.05. The article takes that net as PZ_STD, and COSTOIN becomes 94.05 plus
// the other cost of 2, which is 96.05.
TEST_F(SupplierPriceIncreaseTest, RaisesListRecomputesNetStampsDateAndCarriesCostIntoArticle) {
    article("ART1", "2");
    link("A1", "ART1", "100", "10", "5", "0");
    const PriceIncreaseOutcome out =
        AumentaListinoFornitore(*dm, QStringLiteral("F1"), Decimal(10), QDate(2024, 3, 1), true);
    ASSERT_TRUE(out.ok) << out.failure.toStdString();
    EXPECT_EQ(out.links, 1);
    EXPECT_EQ(out.summary, QStringLiteral("Aggiornamento Listino Concluso Correttamente "));
    const db::Row l = linkRow("ART1");
    EXPECT_EQ(l.decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("110"));
    EXPECT_EQ(l.decimal(QStringLiteral("ULTIMO_IMPORTO")), D("94.05"));
    EXPECT_EQ(l.dateTime(QStringLiteral("ULTIMO_ACQUISTO")).date(), QDate(2024, 3, 1));
    const db::Row a = articleRow("ART1");
    EXPECT_EQ(a.decimal(QStringLiteral("PZ_STD")), D("94.05"));
    EXPECT_EQ(a.decimal(QStringLiteral("COSTOIN")), D("96.05"));
}

// Variant 200 keeps five decimals and variant 3 keeps two: 12.345 raised by 10% is 13.5795, stored
// as 13.58, and its net after 10% and 5% is 11.6109, stored as 11.61. A percentage of 0 still
// rounds the list price and recomputes the net, and a negative one lowers the price.
TEST_F(SupplierPriceIncreaseTest, PercentagesAndDecimalsOfTheVariant) {
    struct Case {
        int variant;
        const char* percent;
        const char* list;
        const char* newList;
        const char* newNet;
    };
    for (const Case& k :
         {Case{200, "0", "12.3456789", "12.34568", "10.55556"}, Case{200, "-10", "100", "90", "76.95"},
          Case{3, "10", "12.345", "13.58", "11.61"}}) {
        // Removes the link of the previous case; otherwise linkRow could return that older row.
        tdb->exec(QStringLiteral("delete from FART1"));
        Settings().InstallVariant = k.variant;
        link("A1", "ART1", k.list, "10", "5", "0");
        // The last argument is false, so the run leaves articles alone and needs no row in FART2
        // for ART1.
        const auto out =
            AumentaListinoFornitore(*dm, QStringLiteral("F1"), D(k.percent), QDate(2024, 3, 1), false);
        ASSERT_TRUE(out.ok) << k.percent;
        const db::Row l = linkRow("ART1");
        EXPECT_EQ(l.decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D(k.newList)) << k.percent;
        EXPECT_EQ(l.decimal(QStringLiteral("ULTIMO_IMPORTO")), D(k.newNet)) << k.percent;
    }
}

// Having nothing to raise counts as success with the normal summary; only the count of 0 links
// tells the caller. The link of F1 is there to show that the supplier filter holds.
TEST_F(SupplierPriceIncreaseTest, SupplierWithoutLinksEndsCorrectlyAndChangesNothing) {
    article("ART1");
    link("A1", "ART1", "100", "0", "0", "0");
    const auto out = AumentaListinoFornitore(*dm, QStringLiteral("F9"), Decimal(10), QDate(2024, 3, 1), true);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.links, 0);
    EXPECT_EQ(out.summary, QStringLiteral("Aggiornamento Listino Concluso Correttamente "));
    EXPECT_EQ(linkRow("ART1").decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("100"));
}

// ART1 alone would succeed, so its unchanged rows show that one failing article cancels the work
// on the others too. ART2 starts at 9223372036850, which the column still takes, but adding the
// net of 110 gives 9223372036960, which it doesn't.
TEST_F(SupplierPriceIncreaseTest, FailingArticleUpdateRollsBackEveryLinkAndArticle) {
    article("ART1");
    // Its total cost overflows the column once the new net is added.
    article("ART2", "9223372036850");
    link("A1", "ART1", "100", "0", "0", "0");
    link("B2", "ART2", "100", "0", "0", "0");

    const auto out = AumentaListinoFornitore(*dm, QStringLiteral("F1"), Decimal(10), QDate(2024, 3, 1), true);
    EXPECT_FALSE(out.ok);
    // The count is 0 after a failure, even though the supplier has two links, because no change
    // remains.
    EXPECT_EQ(out.links, 0);
    EXPECT_TRUE(out.failure.startsWith(QStringLiteral("Errore in Aggiornamento articolo in Anagrafica:")))
        << out.failure.toStdString();
    EXPECT_EQ(out.summary, QStringLiteral("Aggiornamento Listino Concluso CON ERRORI "));
    for (const char* code : {"ART1", "ART2"}) {
        EXPECT_EQ(linkRow(code).decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("100")) << code;
        EXPECT_EQ(linkRow(code).dateTime(QStringLiteral("ULTIMO_ACQUISTO")).date(), QDate(2020, 1, 1))
            << code;
        EXPECT_EQ(articleRow(code).decimal(QStringLiteral("PZ_STD")), D("1")) << code;
    }
    EXPECT_FALSE(dm->InTransaction());
}

// Here the caller has already changed ART1 before the run fails. That description must survive the
// later commit, while the prices written by the run must not.
TEST_F(SupplierPriceIncreaseTest, InsideTheCallersTransactionAFailureUndoesOnlyTheRun) {
    article("ART1");
    article("ART2", "9223372036850");
    link("A1", "ART1", "100", "0", "0", "0");
    link("B2", "ART2", "100", "0", "0", "0");
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    ASSERT_TRUE(dm->ExecSql(QStringLiteral("t"),
                            QStringLiteral("update FART2 set DESCART = 'KEPT' where CODART = 'ART1'"))
                    .isEmpty());
    const auto out = AumentaListinoFornitore(*dm, QStringLiteral("F1"), Decimal(10), QDate(2024, 3, 1), true);
    EXPECT_FALSE(out.ok);
    // Checked before the commit: a run that rolled back the whole transaction would have lost the
    // caller's change as well.
    ASSERT_TRUE(dm->InTransaction());
    ASSERT_TRUE(dm->CommitDbTransaction().isEmpty());
    EXPECT_EQ(articleRow("ART1").text(QStringLiteral("DESCART")).trimmed(), QStringLiteral("KEPT"));
    EXPECT_EQ(articleRow("ART1").decimal(QStringLiteral("PZ_STD")), D("1"));
    EXPECT_EQ(linkRow("ART1").decimal(QStringLiteral("ULTIMO_LIST_NETTO")), D("100"));
}

// COSTOIN is 20 plus the COSTOCP of 1, so 21; the COSTOLA of 3 isn't part of it and goes to the
// price calculation separately. The expected prices come from CurrencyService itself, called with
// factor 1, which is what a VAT code without a known rate has to give.
TEST_F(SupplierPriceIncreaseTest, SellingPricesFromMarkupWithUnknownVatCodeUseFactorOne) {
    Settings().CalcPrezzoDaRicarica = true;
    tdb->exec(
        QStringLiteral("insert into FART2 (CODART, DESCART, COSTOCP, COSTOLA, P_RICARICA, ARROTONDAMENTO, "
                       "COD_IVA) values ('ART1', 'ARTICOLO', 1, 3, 50, 0, 'ZZ')"));
    ASSERT_TRUE(AggiornaCostiArticolo(*dm, QStringLiteral("ART1"), D("20"), D("25")).isEmpty());
    Decimal cost = D("21"), list(0), net(0), step(0), extra = D("3"), markup = D("50"), markedUp(0);
    CurrencyService(*dm).RecalcPrices(cost, list, net, step, extra, markup, markedUp, Decimal(1));
    const db::Row a = articleRow("ART1");
    EXPECT_EQ(a.decimal(QStringLiteral("COSTOIN")), D("21"));
    EXPECT_EQ(a.decimal(QStringLiteral("PZ_STD")), D("20"));
    EXPECT_EQ(a.decimal(QStringLiteral("PZ_RICARICATO")), markedUp);
    EXPECT_EQ(a.decimal(QStringLiteral("PZ_LISTINO")), list);
    // With factor 1 the list price is the taxable one.
    EXPECT_EQ(a.decimal(QStringLiteral("PZ_LISTINO")), a.decimal(QStringLiteral("PZ_IMPONIBILE")));
    // Guards the comparison above, which would also hold if both sides had stayed at zero.
    EXPECT_FALSE(markedUp.isZero());
}

// Unlike the price increase, this refresh doesn't join a caller's transaction: it refuses, and
// leaves the pending work to be committed. Once the transaction is closed the same call succeeds.
TEST_F(SupplierPriceIncreaseTest, ArticleRefreshRefusesWhileATransactionIsOpen) {
    article("ART1");
    link("A1", "ART1", "100", "0", "0", "0");
    // link() writes a net of 0, so the 7 is set here to give the refresh a value it can carry into
    // PZ_STD.
    tdb->exec(QStringLiteral("update FART1 set ULTIMO_IMPORTO = 7"));
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    ASSERT_TRUE(
        dm->ExecSql(QStringLiteral("t"), QStringLiteral("update FART2 set DESCART = 'PENDING'")).isEmpty());
    const auto refused = AggiornaAnagraficaDaLegami(*dm, QStringLiteral("F1"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failure, OpenTransactionRefusal());
    ASSERT_TRUE(dm->InTransaction());
    ASSERT_TRUE(dm->CommitDbTransaction().isEmpty());
    EXPECT_EQ(articleRow("ART1").text(QStringLiteral("DESCART")).trimmed(), QStringLiteral("PENDING"));

    const auto done = AggiornaAnagraficaDaLegami(*dm, QStringLiteral("F1"));
    ASSERT_TRUE(done.ok) << done.failure.toStdString();
    EXPECT_EQ(done.summary, QStringLiteral("Aggiornamento concluso correttamente"));
    EXPECT_EQ(articleRow("ART1").decimal(QStringLiteral("PZ_STD")), D("7"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
