// The label queue's key: the insertion time and the queue generator's number, so rows queued
// in the same instant are kept apart instead of refused.
#include "warehouse/LabelQueue.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class LabelQueueTest : public DataModuleTest {};

// PROG1 holds the time as a day number and PROG2 the generator's number. Three rows share one
// instant, and a fourth comes 10 milliseconds later.
TEST_F(LabelQueueTest, RowsOfOneInstantTakeConsecutiveKeysInTheirOrder) {
    const QDateTime at(QDate(2026, 12, 14), QTime(15, 30, 12, 345));
    // Days are counted from 30 December 1899: the 31st is day 1, and six in the morning adds a
    // quarter.
    EXPECT_DOUBLE_EQ(LabelQueueDayNumber(QDateTime(QDate(1899, 12, 31), QTime(6, 0))), 1.25);

    for (const char* article : {"A1", "A2", "A3"}) {
        LabelQueueRow row;
        row.article = article;
        row.description = QStringLiteral("ARTICOLO ") + article;
        row.listPrice = Decimal::fromString("12.50");
        row.unit = QStringLiteral("PZ");
        row.standardCost = Decimal::fromString("7.1234");
        row.pieces = 3;
        ASSERT_EQ(AppendLabelRow(*dm, row, at), QString());
    }
    LabelQueueRow later;
    later.article = QStringLiteral("B1");
    ASSERT_EQ(AppendLabelRow(*dm, later, at.addMSecs(10)), QString());

    const auto rows =
        tdb->query("select PROG1, PROG2, CODART, PZ_LISTINO, CST_NETTO, PEZZI, VALUTA from FLAB1 "
                   "order by PROG1, PROG2");
    ASSERT_EQ(rows.size(), 4u);
    const QStringList expected = {"A1", "A2", "A3", "B1"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text("CODART").trimmed(), expected[static_cast<int>(i)]);
        // The first number is read from the table, so the test does not depend on where the
        // generator stands. B1 is first + 3: the number goes on counting when the instant changes.
        EXPECT_EQ(rows[i].integer("PROG2"), rows[0].integer("PROG2") + static_cast<qint64>(i));
    }
    EXPECT_DOUBLE_EQ(rows[0].real("PROG1"), LabelQueueDayNumber(at));
    EXPECT_EQ(rows[0].decimal("PZ_LISTINO"), Decimal::fromString("12.5"));
    EXPECT_EQ(rows[0].decimal("CST_NETTO"), Decimal::fromString("7.1234"));
    EXPECT_EQ(rows[0].integer("PEZZI"), 3);
    // No currency was set on the row above, yet the stored record has one.
    EXPECT_EQ(rows[0].text("VALUTA"), "EU");
}

// Dropping the table stands for the older database. The inserted key 46370.5 is noon on 14
// December 2026.
TEST_F(LabelQueueTest, TheMigrationMakesTheQueueOnAnOlderDatabase) {
    TestDatabase older;
    older.exec("drop table FLAB1");
    older.applyMigration("0098_label_queue.sql");
    older.exec("insert into FLAB1 (PROG1, PROG2, CODART, PEZZI) values (46370.5, 1, 'A1', 2)");
    EXPECT_EQ(older.query("select count(*) as N from FLAB1").front().integer("N"), 1);
}

// Each new generator must start at zero: the first step of both gives 1 + 1 = 2. RDB$DATABASE has
// a single row, so each is stepped once.
TEST_F(LabelQueueTest, TheMigrationGivesAnOlderDatabaseTheGenerators) {
    TestDatabase older;
    older.exec("drop sequence G_FLAB1");
    older.exec("drop sequence G_BARCODE_INTERNO");
    older.applyMigration("0121_barcode_and_label_queue_generators.sql");
    EXPECT_EQ(older.query("select gen_id(G_FLAB1, 1) + gen_id(G_BARCODE_INTERNO, 1) as N from RDB$DATABASE")
                  .front()
                  .integer("N"),
              2);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
