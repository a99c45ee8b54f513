/*
 * Checks, against a test database, how FANMF rows are read, created and expired. A read for a
 * missing code returns in-memory defaults that differ from the default row an insert stores, and
 * the first two tests pin both sets. The last test shows that lookups also write: they clear
 * A_LETT_INTENTO on rows whose end date has passed, within whatever transaction the caller has
 * open.
 */
#include "partners/BillingMonths.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class BillingMonthsTest : public test::DataModuleTest {
protected:
    // Pins today to 10 March 2026, so the end dates used below fall on known sides of it.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    }
    // A failed ASSERT_TRUE returns from this helper only, not from the calling test.
    void letter(const QString& code, const QDate& end) {
        ASSERT_TRUE(InsertDefaultInFanmf(*dm, code));
        tdb->exec(QStringLiteral(
                      "update FANMF set A_LETT_INTENTO = 1, A_D_FINE_L_INTENTO = ? where A_C_CLIFOR = ?"),
                  {end, code});
    }
    // Reads the column with plain SQL because GetFanmf can itself expire the letter and so change
    // the value being checked. The row must exist, since the first result is taken unchecked.
    int inForce(const QString& code) {
        return static_cast<int>(
            tdb->query(QStringLiteral("select A_LETT_INTENTO from FANMF where A_C_CLIFOR = ?"), {code})[0]
                .integer(QStringLiteral("A_LETT_INTENTO")));
    }
};

// Holds both quote characters, so these tests also prove that such a code survives storage and
// lookup.
const QString QuotedMonthsCode = QStringLiteral("C\"O'1");

TEST_F(BillingMonthsTest, DefaultsReadDifferFromTheDefaultRowStored) {
    const auto none = GetFanmf(*dm, QuotedMonthsCode);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.row.A_C_CLIFOR.isEmpty());
    EXPECT_EQ(none.row.A_EDVIRG, 2);
    EXPECT_EQ(none.row.A_VAL1, QStringLiteral("LT"));
    EXPECT_TRUE(none.row.A_VAL2.isEmpty());
    EXPECT_EQ(none.row.A_DI, QStringLiteral("S"));
    EXPECT_EQ(none.row.A_D_FINE_L_INTENTO.date(), QDate(1900, 1, 1));
    EXPECT_FALSE(ExistsFanmf(*dm, QuotedMonthsCode));

    ASSERT_TRUE(InsertDefaultInFanmf(*dm, QuotedMonthsCode));
    const auto stored = GetFanmf(*dm, QuotedMonthsCode);
    EXPECT_TRUE(stored.found);
    EXPECT_EQ(stored.row.A_C_CLIFOR.trimmed(), QuotedMonthsCode);
    EXPECT_EQ(stored.row.A_EDVIRG, 5);
    EXPECT_EQ(stored.row.A_VAL1.trimmed(), QStringLiteral("LT"));
    EXPECT_EQ(stored.row.A_VAL2.trimmed(), QStringLiteral("EU"));
    EXPECT_EQ(stored.row.A_VAL3.trimmed(), QStringLiteral("MA"));
    EXPECT_EQ(stored.row.A_ARROTONDAMENTO, QStringLiteral("E"));
    EXPECT_EQ(stored.row.A_LETT_INTENTO, 0);
    EXPECT_EQ(stored.row.A_D_INIZ_L_INTENTO.date(), QDate(1900, 1, 1));
    EXPECT_TRUE(ExistsFanmf(*dm, QuotedMonthsCode));

    // A second default row is refused by the key, and the database message is shown.
    EXPECT_FALSE(InsertDefaultInFanmf(*dm, QuotedMonthsCode));
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("InsertDefaultInFanmf")));
}

TEST_F(BillingMonthsTest, EnsureInsertsOnlyWhenMissing) {
    ASSERT_TRUE(EnsureFanmf(*dm, QuotedMonthsCode));
    EXPECT_EQ(GetFanmf(*dm, QuotedMonthsCode).row.A_EDVIRG, 5);
    // 3 is neither the stored default 5 nor the in-memory 2, so reading it back proves the second
    // call left the row alone.
    tdb->exec(QStringLiteral("update FANMF set A_EDVIRG = 3 where A_C_CLIFOR = ?"), {QuotedMonthsCode});
    ASSERT_TRUE(EnsureFanmf(*dm, QuotedMonthsCode));
    EXPECT_EQ(GetFanmf(*dm, QuotedMonthsCode).row.A_EDVIRG, 3);
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(BillingMonthsTest, LetterEndedBeforeTodayExpiresInTheCallersTransaction) {
    // The two dates straddle the limit: 9 March is past and expires, while a letter ending today
    // still counts.
    letter(QStringLiteral("YESTERDAY"), QDate(2026, 3, 9));
    letter(QStringLiteral("TODAY"), QDate(2026, 3, 10));
    {
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        EXPECT_EQ(GetFanmf(*dm, QStringLiteral("YESTERDAY")).row.A_LETT_INTENTO, 0);
        EXPECT_EQ(GetFanmf(*dm, QStringLiteral("TODAY")).row.A_LETT_INTENTO, 1);
        // The caller's work is rolled back, and the expiry with it.
    }
    EXPECT_EQ(inForce(QStringLiteral("YESTERDAY")), 1);

    // Asking about TODAY also expires YESTERDAY, so the sweep isn't limited to the requested code.
    // With no scope open, the change stays.
    EXPECT_TRUE(ExistsFanmf(*dm, QStringLiteral("TODAY")));
    EXPECT_EQ(inForce(QStringLiteral("YESTERDAY")), 0);
    EXPECT_EQ(inForce(QStringLiteral("TODAY")), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
