/*
 * Checks the free stock of an article in one warehouse and the printed list of its balances. Both
 * tests write SALDIMAG rows through the fixture, set some quantities to null by a separate update,
 * and then call the code under test on the same database. The printout is caught by a previewer
 * installed for the duration of the calls and then replayed as recorded text.
 */
#include "warehouse/StockBalances.h"

#include "warehouse/ArticleStockPrint.h"

#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class StockBalancesTest : public test::DataModuleTest {
protected:
    // A balance row as the stock-per-warehouse form makes it and the stock form corrects it.
    void stock(const char* article, const char* warehouse, const char* type, const char* onHand,
               const char* committed, const char* thirdParties = "0") {
        // The bound values follow the column order, third parties before committed, while the
        // helper takes committed first because third parties may be omitted.
        tdb->exec(
            QStringLiteral("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, "
                           "SA_QTA_TERZI, SA_QTA_IMPEGNATA) values (?, ?, ?, ?, ?, ?)"),
            {QLatin1String(article), QLatin1String(warehouse), QLatin1String(type),
             QVariant::fromValue(Decimal::fromString(QLatin1String(onHand))),
             QVariant::fromValue(Decimal::fromString(QLatin1String(thirdParties))),
             QVariant::fromValue(Decimal::fromString(QLatin1String(committed)))});
    }
};

// COMP has three rows that differ only in warehouse or type, so adding up across them would show.
// For F001 and F the answer is 12.5 - 2.25 = 10.25, with the 100 at third parties left alone.
TEST_F(StockBalancesTest, FreeStockIsStockLessCommittedOfTheWarehouseAndTypeOnly) {
    // The same component lies at two suppliers and in the firm's own warehouse.
    stock("COMP", "F001", "F", "12.5", "2.25", "100");
    stock("COMP", "F002", "F", "40", "0");
    stock("COMP", "F001", "I", "7", "0");
    stock("SHORT", "F001", "F", "3", "5");
    stock("NOCOMMIT", "F001", "F", "4", "0");
    // The helper cannot write a null, hence the update. A null commitment counts as zero and the
    // free stock stays 4.
    tdb->exec(QStringLiteral("update SALDIMAG set SA_QTA_IMPEGNATA = null where SA_CODICE_ART = 'NOCOMMIT'"));

    const struct {
        const char* warehouse;
        const char* type;
        const char* article;
        const char* free;
    } cases[] = {
        {"F001", "F", "COMP", "10.25"}, // third parties are not taken off
        {"F002", "F", "COMP", "40"},    {"F001", "I", "COMP", "7"},
        {"F001", "F", "SHORT", "-2"}, // more committed than held: answered as it is
        {"F001", "F", "NOCOMMIT", "4"}, {"F001", "C", "COMP", "0"}, // no row
        {"F009", "F", "COMP", "0"},     {"F001", "F", "NONE", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            getGiacLibera(*dm, QLatin1String(c.warehouse), QLatin1String(c.type), QLatin1String(c.article)),
            Decimal::fromString(QLatin1String(c.free)))
            << c.warehouse << ' ' << c.type << ' ' << c.article;
    // A missing row is an ordinary zero and no message is shown for it.
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

// The totals run over both rows: 1200.5 + 300 = 1500.50 on hand, 300 at third parties and 200
// committed.
TEST_F(StockBalancesTest, PrintoutListsTheArticlesRowsWithTotalsAndNothingWithoutRows) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UMACQ, UMTEC, CNVACQTEC) values "
                             "('VITE', 'VITE M6', 'CF', 'PZ', 100)"));
    // DADO is in the catalogue but has no balance row, so its print returns false and previews
    // nothing.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('DADO', 'DADO M6')"));
    stock("VITE", "SEDE", "I", "1200.5", "200", "0");
    stock("VITE", "F001", "F", "300", "0", "300");
    // A null quantity must not spoil its column's total, which remains 300,00.
    tdb->exec(QStringLiteral("update SALDIMAG set SA_QTA_TERZI = null where SA_CODICE_MAG = 'SEDE'"));

    std::vector<report::ReportDocument> previewed;
    report::SetReportPreviewer([&](const report::ReportDocument& d) { previewed.push_back(d); });
    // The code as typed, in small letters: the article's rows all the same.
    EXPECT_TRUE(PrintGiacenzeArticolo(*dm, QStringLiteral("vite"), QStringLiteral("VITE M6"), true));
    EXPECT_FALSE(PrintGiacenzeArticolo(*dm, QStringLiteral("DADO"), QStringLiteral("DADO M6"), true));
    // The previewer refers to the local vector, so it has to be removed before the test ends.
    report::SetReportPreviewer({});
    ASSERT_EQ(previewed.size(), 1u);
    const report::RecordedReport printed = report::RecordReport(previewed.front());
    EXPECT_EQ(printed.pageCount, 1);
    for (const char* text :
         {"STAMPA GIACENZE DI MAGAZZINO ", "Articolo:", "VITE VITE M6", "CF", "PZ", "100", "SEDE", "F001",
          "1.200,50", "0.0", "Totali:", "  1.500,50", "    300,00", "    200,00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
