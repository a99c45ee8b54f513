/*
 * Fills the register of purchased articles through UpdateVenduto, the call that saved documents
 * use, and then reads it back through the list form. The five purchases go in before the test body
 * starts, so the form finds them when it opens. The test checks the customer filter, the grid's
 * order and the edits that follow the current row. A second list, opened without a customer code,
 * must show just the line that was written without a party.
 */
#include "documents/forms/PurchasedArticlesList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "documents/PurchasedArticles.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;

class PurchasedArticlesListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // What saved documents wrote: two articles of C001, one of C002, a line without a party.
        const struct {
            const char* party;
            const char* article;
            const char* description;
            int quantity;
            QDate date;
        } purchases[] = {
            {"C001", "VITE", "VITE M6", 10, QDate(2026, 3, 2)},
            {"C001", "BULL", "BULLONE M8", 4, QDate(2026, 1, 15)},
            {"C001", "BULL", "BULLONE M8", 6, QDate(2026, 2, 20)},
            {"C002", "VITE", "VITE M6", 1, QDate(2026, 3, 2)},
            {"", "", "RIPARAZIONE", 1, QDate(2026, 3, 2)},
        };
        // The unit price is 1.5 for each purchase, so the totals depend on the quantities alone.
        for (const auto& p : purchases)
            ASSERT_TRUE(UpdateVenduto(*dm, QLatin1String(p.party), QLatin1String(p.article),
                                      QLatin1String(p.description), Decimal::fromString("1.5"),
                                      Decimal(p.quantity), p.date));
    }
};

TEST_F(PurchasedArticlesListTest, ACustomersArticlesByCodeWithTheCurrentRowsTotals) {
    PurchasedArticlesList list(QStringLiteral("C001"), QStringLiteral("FERRAMENTA ROSSI"));
    test::showActive(&list);
    EXPECT_EQ(list.grid()->caption(), QStringLiteral("ARTICOLI ACQUISTATI DA: FERRAMENTA ROSSI ( C001 )"));
    ASSERT_EQ(list.grid()->visibleRowCount(), 2);
    // BULL was written after VITE, so its place in the first row shows the order by code.
    EXPECT_EQ(list.grid()->currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("BULL"));
    EXPECT_EQ(part<QLineEdit>(&list, "customerEdit")->text(), QStringLiteral("C001"));
    EXPECT_EQ(part<QLineEdit>(&list, "firstPurchaseEdit")->text(), QStringLiteral("15/01/2026"));
    // The two BULL purchases add up to one row: 4 x 1.5 + 6 x 1.5 = 15.00, with 4 + 6 = 10 pieces.
    EXPECT_EQ(part<QLineEdit>(&list, "totalSpendEdit")->text(), QStringLiteral("15.00"));
    EXPECT_EQ(part<QLineEdit>(&list, "totalQuantityEdit")->text(), QStringLiteral("10"));
    // The register is looked at, not edited.
    EXPECT_FALSE(part<QPushButton>(&list, "insertButton")->isVisible());
    EXPECT_FALSE(part<QPushButton>(&list, "deleteButton")->isVisible());
    // The visible position is turned into a source row first, because setCurrentRow is given
    // source rows here.
    list.grid()->setCurrentRow(list.grid()->sourceRowAt(1));
    EXPECT_EQ(part<QLineEdit>(&list, "firstPurchaseEdit")->text(), QStringLiteral("02/03/2026"));

    // Without a code: the plain heading and the lines written without a party.
    PurchasedArticlesList none{QString(), QString()};
    test::showActive(&none);
    EXPECT_EQ(none.grid()->caption(), QStringLiteral("ARTICOLI ACQUISTATI"));
    ASSERT_EQ(none.grid()->visibleRowCount(), 1);
    EXPECT_EQ(none.grid()->currentRecord()->text(QStringLiteral("DESCART")).trimmed(),
              QStringLiteral("RIPARAZIONE"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
