/*
 * Checks, stores and reloads the technical sheet of an article. A sheet starts from
 * NewTechnicalSheet, passes through CheckTechnicalSheet, and is then inserted, read and updated
 * through dm, where an empty string means success and other text is the error. A separate test
 * runs the migration on a database that lacks the FARTEC table.
 */
#include "articles/TechnicalSheet.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the sheets' table to an older database.
const QString SheetMigration = QStringLiteral("0029_article_technical_sheets.sql");

class TechnicalSheetTest : public test::DataModuleTest {};

// Each correction uncovers the next check, in the order weight, dimensions, flag. A weight of
// 0.001 is enough, and a width of 5 satisfies the dimension check with the others unset; when none
// is given, the height is the field reported. The flag is case-sensitive: a blank counts as
// missing, while a small s counts as a wrong value.
TEST_F(TechnicalSheetTest, ChecksRefuseWeightZeroNoDimensionAndAFlagOtherThanSOrN) {
    TechnicalSheetRecord s = NewTechnicalSheet(QStringLiteral(" A1 "));
    EXPECT_EQ(s.FT_CODART, QStringLiteral("A1"));
    EXPECT_EQ(s.FT_FLAG_PC, QStringLiteral("S"));
    EXPECT_EQ(s.FT_GEOMETRIA, QStringLiteral("RE"));
    EXPECT_EQ(CheckTechnicalSheet(s).field, SheetField::Weight);
    EXPECT_EQ(CheckTechnicalSheet(s).message, QStringLiteral(" Peso Componente Richiesto "));
    s.FT_PESO = 0.001;
    EXPECT_EQ(CheckTechnicalSheet(s).field, SheetField::Height);
    s.FT_LARGHEZZA = 5;
    EXPECT_TRUE(CheckTechnicalSheet(s).ok());
    s.FT_FLAG_PC = QStringLiteral(" ");
    EXPECT_EQ(CheckTechnicalSheet(s).message,
              QStringLiteral(" Selezione Valore S o N per Componente per Cucina Richiesta "));
    s.FT_FLAG_PC = QStringLiteral("s");
    EXPECT_EQ(CheckTechnicalSheet(s).message,
              QStringLiteral(" Valore Componente per Piano Cucina Errato : Valori Ammessi S o N "));
}

// Trailing blanks don't matter, as in "RE ". An unknown shape gives an empty word, not an error.
TEST_F(TechnicalSheetTest, ShapeWords) {
    EXPECT_EQ(ShapeWord(QStringLiteral("CE")), QStringLiteral("CERCHIO"));
    EXPECT_EQ(ShapeWord(QStringLiteral("RE ")), QStringLiteral("RETTANGOLO"));
    EXPECT_EQ(ShapeWord(QStringLiteral("CU")), QStringLiteral("CUBO"));
    EXPECT_EQ(ShapeWord(QStringLiteral("TR")), QString());
}

TEST_F(TechnicalSheetTest, TheSheetKeepsItsShapeAndLengthAcrossAChange) {
    EXPECT_FALSE(HasTechnicalSheet(*dm, QStringLiteral("A1")));
    TechnicalSheetRecord s = NewTechnicalSheet(QStringLiteral("A1"));
    s.FT_PESO = 2.5;
    s.FT_ALTEZZA = 10;
    s.FT_RAGGIO = 7.25;
    s.FT_DESCR_TECNICA = QStringLiteral("Anta in rovere\nbordata");
    ASSERT_EQ(InsertTechnicalSheet(*dm, s), QString());
    ASSERT_TRUE(HasTechnicalSheet(*dm, QStringLiteral("A1")));
    // A length written by another program stays: the card never sets it.
    tdb->exec(QStringLiteral("update FARTEC set FT_LUNGHEZZA = 99"));

    // Read only after the outside change, so that the record handed to the update comes from the
    // row as it now stands and not from s.
    auto read = ReadTechnicalSheet(*dm, QStringLiteral("A1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FT_GEOMETRIA, QStringLiteral("RE"));
    EXPECT_DOUBLE_EQ(read->FT_RAGGIO, 7.25);
    EXPECT_EQ(read->FT_DESCR_TECNICA, QStringLiteral("Anta in rovere\nbordata"));
    read->FT_GEOMETRIA = QStringLiteral("CU");
    read->FT_PESO = 3;
    ASSERT_EQ(UpdateTechnicalSheet(*dm, *read), QString());
    const auto again = ReadTechnicalSheet(*dm, QStringLiteral("A1"));
    EXPECT_EQ(again->FT_GEOMETRIA, QStringLiteral("CU"));
    EXPECT_DOUBLE_EQ(again->FT_PESO, 3);
    EXPECT_DOUBLE_EQ(again->FT_LUNGHEZZA, 99);
    // One sheet per article.
    EXPECT_NE(InsertTechnicalSheet(*dm, s), QString());
}

// Uses its own database without the fixture, since the table must be missing before the migration
// runs.
TEST(TechnicalSheetMigration, BringsTheTableToAnOlderDatabase) {
    test::TestDatabase tdb;
    // The test database already has the table; without this drop the insert below would prove
    // nothing about the migration.
    tdb.exec(QStringLiteral("drop table FARTEC"));
    tdb.applyMigration(SheetMigration);
    // Names only four columns, so the migrated table must accept a row with the remaining ones
    // left out.
    tdb.exec(QStringLiteral("insert into FARTEC (FT_CODART, FT_PESO, FT_FLAG_PC, FT_GEOMETRIA) values "
                            "('A1', 1, 'S', 'RE')"));
    EXPECT_EQ(tdb.query(QStringLiteral("select 1 from FARTEC")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
