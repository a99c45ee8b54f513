/*
 * Checks that a layout filter gives no rows until a type is set, and then only the FCFST rows of
 * that type, ordered by POS_Y and, within the same POS_Y, by POS_X. A second test drops the table,
 * brings it back through the migration and inserts a row using the paper columns to show that they
 * exist.
 */
#include "app/data/LayoutFilter.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the layout table to an earlier database.
const QString LayoutMigration = QStringLiteral("0025_text_print_layouts.sql");

class LayoutFilterTest : public test::DataModuleTest {
protected:
    // A row as the layout editor posts it.
    void addRow(const char* tipo, int y, int x, int len, int id, const char* start = "",
                const char* stop = "") {
        tdb->exec(
            QStringLiteral("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE, STRSTART, "
                           "STRSTOP) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(tipo), y, x, len, id, QStringLiteral("campo"), QString::fromLatin1(start),
             QString::fromLatin1(stop)});
    }
};

TEST_F(LayoutFilterTest, GivesTheRowsOfItsTypeTopToBottomAndLeftToRight) {
    // Inserted as 15, 1, 80 but expected as 80, 1, 15: POS_Y 1 comes before 5, and on 5 column 2
    // comes before column 40.
    addRow("TEBO", 5, 40, 10, 15);
    addRow("TEBO", 5, 2, 30, 1, "1B45", "1B46");
    addRow("TEBO", 1, 60, 8, 80);
    // These two rows have the smallest POS_Y, so they would lead the result if the type were not
    // filtered.
    addRow("TEFA", 0, 1, 10, 9);
    addRow("DEBO", 0, 1, 10, 29);

    LayoutFilter filter;
    EXPECT_TRUE(filter.rows(*dm).empty()) << "no type chosen yet";
    filter.SetLayoutFilter(QStringLiteral("TEBO"));
    EXPECT_EQ(filter.LayoutFilterTipo(), QStringLiteral("TEBO"));
    const auto rows = filter.rows(*dm);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].CAMPO_ID, 80);
    EXPECT_EQ(rows[1].CAMPO_ID, 1);
    EXPECT_EQ(rows[2].CAMPO_ID, 15);
    // Fixed-width columns come without their filling.
    EXPECT_EQ(rows[1].STRSTART, QStringLiteral("1B45"));
    EXPECT_EQ(rows[1].STRSTOP, QStringLiteral("1B46"));
    EXPECT_EQ(rows[1].DESCRIZIONE, QStringLiteral("campo"));
    EXPECT_EQ(rows[2].STRSTART, QString());

    // The same filter object takes a new type, and the TEBO rows must not linger in its answer.
    filter.SetLayoutFilter(QStringLiteral("COBO"));
    EXPECT_TRUE(filter.rows(*dm).empty());
}

TEST(LayoutFilterSchema, EarlierDatabaseGainsTheTable) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("drop table FCFST"));
    tdb.applyMigration(LayoutMigration);
    tdb.exec(
        QStringLiteral("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, MODLEN, TOP, BOTTOM, DETTAGLI) "
                       "values ('DDBO', 0, 1, 0, 0, 66, 2, 6, 20)"));
    EXPECT_EQ(tdb.query(QStringLiteral("select * from FCFST")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
