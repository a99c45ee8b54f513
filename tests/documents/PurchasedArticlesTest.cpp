/*
 * Runs UpdateVenduto against the database and reads FCLAR back to check the running totals, the
 * last purchase and the first purchase date of an article. Rows are told apart by party and
 * description, and each further purchase of the same description changes the existing row. The
 * second test covers how the update behaves inside a transaction opened by the caller, and
 * descriptions that do not fit the column.
 */
#include "documents/PurchasedArticles.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PurchasedArticlesTest : public test::DataModuleTest {
protected:
    // The order by DESCART makes the indexes predictable: "VITE M6" sorts before the longer text
    // that begins with it.
    std::vector<db::Row> rows(const char* party) {
        return tdb->query(QStringLiteral("select * from FCLAR where C_CLIFOR = ? order by DESCART"),
                          {QLatin1String(party)});
    }
    // Amounts are built from text so that values such as 0.12345 are exact and can be compared for
    // equality.
    static Decimal d(const char* text) { return Decimal::fromString(QLatin1String(text)); }
};

TEST_F(PurchasedArticlesTest, EachPurchaseBecomesTheLastAndAddsToTheTotalsOfItsDescription) {
    const struct {
        const char* description;
        const char* price;
        const char* quantity;
        QDate date;
    } purchases[] = {
        {"VITE M6", "2", "10.5", QDate(2026, 3, 10)},
        {"VITE M6", "2", "2.25", QDate(2026, 2, 1)}, // an older document is still the last one
        {"VITE M6 \"ZINCATA\"", "0.12345", "100", QDate(2026, 3, 12)},
    };
    for (const auto& p : purchases)
        ASSERT_TRUE(UpdateVenduto(*dm, QStringLiteral("C001"), QStringLiteral("VITE"),
                                  QLatin1String(p.description), d(p.price), d(p.quantity), p.date));

    const auto r = rows("C001");
    ASSERT_EQ(r.size(), 2u); // another description is another row
    const db::Row& plain = r[0];
    EXPECT_EQ(plain.text("DESCART").trimmed(), QStringLiteral("VITE M6"));
    // 10.5 + 2.25 = 12.75 pieces, and 2 x 10.5 + 2 x 2.25 = 21 + 4.5 = 25.5 spent.
    EXPECT_EQ(plain.decimal("T_QTA"), d("12.75"));
    EXPECT_EQ(plain.decimal("T_SPESA"), d("25.5"));
    EXPECT_EQ(plain.decimal("U_QTA"), d("2.25"));
    EXPECT_EQ(plain.decimal("U_NETTO"), d("2"));
    // The last purchase follows the order of the calls, not the dates: U_DATA moves back to 1
    // February, while D_PRIMO_ACQ keeps 10 March from the first call.
    EXPECT_EQ(plain.date("U_DATA"), QDate(2026, 2, 1));
    EXPECT_EQ(plain.date("D_PRIMO_ACQ"), QDate(2026, 3, 10));

    // The quote is matched and kept; the first purchase's totals are the purchase itself.
    const db::Row& quoted = r[1];
    EXPECT_EQ(quoted.text("DESCART").trimmed(), QStringLiteral("VITE M6 \"ZINCATA\""));
    EXPECT_EQ(quoted.decimal("T_QTA"), d("100"));
    EXPECT_EQ(quoted.decimal("T_SPESA"), d("12.345"));
    EXPECT_EQ(quoted.decimal("U_NETTO"), d("0.12345"));
    EXPECT_EQ(quoted.date("U_DATA"), QDate(2026, 3, 12));
    EXPECT_EQ(quoted.date("D_PRIMO_ACQ"), QDate(2026, 3, 12));
    // A second purchase shows that the quoted description finds its own row again: 100 + 10 = 110.
    // A failed match would leave the total at 100.
    ASSERT_TRUE(UpdateVenduto(*dm, QStringLiteral("C001"), QStringLiteral("VITE"),
                              QStringLiteral("VITE M6 \"ZINCATA\""), d("0.1"), d("10"), QDate(2026, 4, 1)));
    EXPECT_EQ(rows("C001")[1].decimal("T_QTA"), d("110"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(PurchasedArticlesTest, InTheCallersTransactionTheUpdateGoesWithIt) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_TRUE(UpdateVenduto(*dm, QStringLiteral("C001"), QStringLiteral("VITE"), QStringLiteral("VITE M6"),
                              d("2"), d("3"), QDate(2026, 3, 10)));
    // The update must leave the caller's transaction open; had it committed, the rollback below
    // could not remove the row.
    EXPECT_TRUE(dm->InTransaction());
    dm->RollbackDbTransaction();
    EXPECT_TRUE(rows("C001").empty());

    // A description longer than the column is cut, not refused; an empty article is a
    // descriptive line of its own.
    ASSERT_TRUE(UpdateVenduto(*dm, QStringLiteral("C001"), QString(), QString(90, QLatin1Char('X')), d("1"),
                              d("1"), QDate(2026, 3, 10)));
    // The single row is the one just written, since the "VITE M6" row went with the rollback.
    EXPECT_EQ(rows("C001").size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
