/*
 * Checks how costs and list prices are worked out from an article's bill of materials. The fixture
 * plants articles in FART2 and bill lines in DISBASE, the tests run the calculation, and the
 * results are read back from the article's own columns. RiCalcolaCosto works from the components
 * up and writes each article it passes, so one call changes more than the article named. List
 * prices take a separate way, through RiCalcolaListino and AggiornaListino. The price switch in
 * the global settings changes what the cost run writes, so it is set before the run.
 */
#include "articles/CostRollup.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

const QDate Day(2026, 6, 15);
// Half past ten, while bill lines are stored with midnight dates: a line ending on Day must still
// count, so validity goes by the day and not the time.
const QDateTime At(Day, QTime(10, 30));

class CostRollupTest : public test::DataModuleTest {
protected:
    // The firm's row with its currency must be there before InitCompanyCurrency is called. VAT
    // code 22 is the one every planted article uses.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(FirmCode);
        tdb->exec(
            QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
        Messages::clear();
    }
    // Tests turn CalcPrezzoDaRicarica on and off, so the global settings are put back afterwards.
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // standard cost, processing cost, purchase conversion
    void article(const char* code, const char* standard = "0", const char* processing = "0",
                 const char* conversion = "1") {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, COD_IVA, PZ_STD, COSTOLA, CNVACQTEC, "
                                 "PZ_IMPONIBILE, PZ_LISTINO, P_RICARICA, PZ_RICARICATO) "
                                 "values (?, 'ART', '22', ?, ?, ?, 50, 61, 25, 3)"),
                  {QString::fromLatin1(code), QVariant::fromValue(D(standard)),
                   QVariant::fromValue(D(processing)), QVariant::fromValue(D(conversion))});
    }
    // Without dates a line is valid from 2000 to the end of 4999, so it counts on any day used
    // here.
    void line(const char* parent, const char* component, const char* quantity, QDate from = QDate(2000, 1, 1),
              QDate to = QDate(4999, 12, 31)) {
        tdb->exec(QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, "
                                 "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(parent), QString::fromLatin1(component),
                   QVariant::fromValue(D(quantity)), QDateTime(from, QTime(0, 0)),
                   QDateTime(to, QTime(0, 0))});
    }
    // A null comes back as -999, which tells an article that was never calculated from one whose
    // cost is 0. The column name goes into the statement's text because only values can be bound.
    Decimal column(const char* code, const char* name) const {
        const auto rows = tdb->query(
            QStringLiteral("select %1 as V from FART2 where CODART = ?").arg(QString::fromLatin1(name)),
            {QString::fromLatin1(code)});
        return rows.at(0).isNull(QStringLiteral("V")) ? Decimal(-999)
                                                      : rows.at(0).decimal(QStringLiteral("V"));
    }
};

TEST_F(CostRollupTest, ComponentsAddTheirCostTimesQuantityAndPurchaseConversion) {
    Settings().CalcPrezzoDaRicarica = false;
    article("L1", "1", "0.2");          // total 1.2
    article("L2", "10");                // total 10
    article("GR", "0.01", "0", "1000"); // 0.01 a gram, 1000 grams a unit: 10
    article("P", "1", "0.123456");
    article("Q");
    line("P", "L1", "2");
    line("P", "L2", "0.5");
    line("Q", "GR", "3");
    // The components of P give 2 x 1.2 + 0.5 x 10 = 7.4. The same call also fills in L1, which has
    // no bill of its own and so gets a component cost of 0.
    const auto p = RiCalcolaCosto(*dm, QStringLiteral("P"), At);
    EXPECT_TRUE(p.ok());
    EXPECT_EQ(column("P", "COSTOCP"), D("7.4"));
    // 1 + 0.123456 + 7.4, to 5 decimals half up.
    EXPECT_EQ(column("P", "COSTOIN"), D("8.52346"));
    EXPECT_EQ(p.cost, D("8.52346"));
    EXPECT_EQ(column("L1", "COSTOIN"), D("1.2"));
    EXPECT_EQ(column("L1", "COSTOCP"), Decimal(0));

    // The purchase conversion multiplies the component's cost: 3 x 0.01 x 1000 = 30.
    EXPECT_EQ(RiCalcolaCosto(*dm, QStringLiteral("Q"), At).cost, Decimal(30));
    EXPECT_EQ(column("Q", "COSTOCP"), Decimal(30));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(CostRollupTest, OnlyLinesValidOnTheDayCountAndANegativeSumCountsZero) {
    Settings().CalcPrezzoDaRicarica = false;
    article("C", "1");
    article("P");
    article("N");
    // Each quantity is a different power of ten, so the total shows which lines were taken: 10 +
    // 1000 = 1010.
    line("P", "C", "1", QDate(2000, 1, 1), Day.addDays(-1)); // ended the day before
    line("P", "C", "10", QDate(2000, 1, 1), Day);            // ends on the day
    line("P", "C", "100", Day.addDays(1));                   // begins the day after
    line("P", "C", "1000", Day, Day);                        // the day alone
    // 2 - 5 gives -3 at a cost of 1 each, which is raised to 0 for the component cost and so for
    // the total too.
    line("N", "C", "2");
    line("N", "C", "-5");
    RiCalcolaCosto(*dm, QStringLiteral("P"), At);
    EXPECT_EQ(column("P", "COSTOCP"), Decimal(1010))
        << Messages::shownTexts().join(QStringLiteral("|")).toStdString();
    RiCalcolaCosto(*dm, QStringLiteral("N"), At);
    EXPECT_EQ(column("N", "COSTOCP"), Decimal(0));
    EXPECT_EQ(column("N", "COSTOIN"), Decimal(0));
}

// With the switch off, the net price, list price and markup keep their planted values, and
// PZ_RICARICATO ends up equal to the net price of 50.
TEST_F(CostRollupTest, PricesFollowTheMarkupOnlyWhenTheSwitchIsOn) {
    article("A", "10", "2");
    Settings().CalcPrezzoDaRicarica = false;
    RiCalcolaCosto(*dm, QStringLiteral("A"), At);
    EXPECT_EQ(column("A", "PZ_RICARICATO"), Decimal(50));
    EXPECT_EQ(column("A", "PZ_IMPONIBILE"), Decimal(50));
    EXPECT_EQ(column("A", "PZ_LISTINO"), Decimal(61));
    EXPECT_EQ(column("A", "P_RICARICA"), Decimal(25));

    // The 25% goes on the standard cost only and the processing cost is added afterwards. COSTOIN
    // stays 10 + 2 = 12, free of markup.
    Settings().CalcPrezzoDaRicarica = true;
    RiCalcolaCosto(*dm, QStringLiteral("A"), At);
    // 10 x 1.25 + 2 = 14.5; with VAT 22%: 17.69.
    EXPECT_EQ(column("A", "PZ_RICARICATO"), D("14.5"));
    EXPECT_EQ(column("A", "PZ_LISTINO"), D("17.69"));
    EXPECT_EQ(column("A", "COSTOIN"), Decimal(12));
}

TEST_F(CostRollupTest, ACyclicBillStopsWithAMessageAndLeavesItsArticlesUnwritten) {
    Settings().CalcPrezzoDaRicarica = false;
    article("A");
    article("B");
    article("LEAF", "4");
    line("A", "B", "1");
    line("B", "LEAF", "1");
    // Closes the circle A, B, A. LEAF hangs on the earlier line of B, so it is already done when
    // the cycle is met.
    line("B", "A", "1");
    const auto out = RiCalcolaCosto(*dm, QStringLiteral("A"), At);
    EXPECT_EQ(out.cost, Decimal(0));
    // Failures are listed from the inside out: B first, as it holds the line back to A, then A
    // itself. The cycle is reported only once, and both keep their null cost.
    EXPECT_EQ(out.failed, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    ASSERT_EQ(Messages::shownTexts().size(), 1);
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Distinta di:A Ciclica per:A")));
    EXPECT_EQ(column("A", "COSTOIN"), Decimal(-999));
    EXPECT_EQ(column("B", "COSTOIN"), Decimal(-999));
    EXPECT_EQ(column("LEAF", "COSTOIN"), Decimal(4)); // rolled up before the cycle was met
}

// A missing component does not stop the run. It is listed under its own code, while A, which uses
// it, is still calculated with nothing added for it.
TEST_F(CostRollupTest, TheAllArticlesRunListsTheArticlesThatFailed) {
    Settings().CalcPrezzoDaRicarica = false;
    article("A", "1");
    article("B", "2");
    line("A", "GONE", "1");
    int total = -1;
    int done = 0;
    // The first callback receives the number of articles, the second the number done so far. The
    // total starts at -1 so that a callback never made would be noticed.
    const auto run = RicalcolaTutti(*dm, At, {[&](int n) { total = n; }, [&](int n) { done = n; }});
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(run.failed, QStringList{QStringLiteral("GONE")});
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Codice articolo:GONE: Non trovato !")));
    EXPECT_EQ(column("A", "COSTOIN"), Decimal(1));
    EXPECT_EQ(column("B", "COSTOIN"), Decimal(2));
}

TEST_F(CostRollupTest, ListPricesFromTheComponentsOrFromAGivenNetPrice) {
    article("P");
    article("C1");
    article("C2");
    tdb->exec(QStringLiteral("update FART2 set PZ_IMPONIBILE = 3.333 where CODART = 'C1'"));
    // Unlike the cost run, the list price ignores validity dates, so this line counts in full.
    // GONE has no article and adds nothing.
    line("P", "C1", "2", QDate(2000, 1, 1), QDate(2000, 1, 2)); // expired lines count here
    line("P", "C2", "1");
    line("P", "GONE", "5");
    // 2 x 3.333 + 50 = 56.666
    const Decimal net = RiCalcolaListino(*dm, QStringLiteral("P"));
    EXPECT_EQ(column("P", "PZ_IMPONIBILE"), net);
    // VAT is worked out on the net price after its rounding, not on the raw sum.
    EXPECT_EQ(column("P", "PZ_LISTINO"),
              CurrencyService(*dm).RoundCurrency(QStringLiteral("EU"), QStringLiteral("U"), net * D("1.22")));
    EXPECT_EQ(net,
              CurrencyService(*dm).RoundCurrency(QStringLiteral("EU"), QStringLiteral("U"), D("56.666")));
    // An unknown article yields 0 as its price.
    EXPECT_EQ(RiCalcolaListino(*dm, QStringLiteral("NONE")), Decimal(0));

    // Uses and prices of 6 decimals make products of 12: a sum of ten million still fits.
    article("BIG");
    article("C3");
    // C2 changes from 50 to 5000 here, so the two lines of BIG give 2 x 1000 x 5000 = 10000000.
    tdb->exec(QStringLiteral("update FART2 set PZ_IMPONIBILE = 5000 where CODART in ('C3', 'C2')"));
    line("BIG", "C3", "1000");
    line("BIG", "C2", "1000");
    Messages::clear();
    EXPECT_EQ(RiCalcolaListino(*dm, QStringLiteral("BIG")), Decimal(10000000));
    EXPECT_EQ(Messages::shownTexts(), QStringList());

    // The net price is given and no bill is read: 100 with 22% VAT makes 122. For an unknown
    // article the call returns false.
    EXPECT_TRUE(AggiornaListino(*dm, QStringLiteral("C2"), Decimal(100)));
    EXPECT_EQ(column("C2", "PZ_LISTINO"), Decimal(122));
    EXPECT_FALSE(AggiornaListino(*dm, QStringLiteral("NONE"), Decimal(100)));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
