/*
 * Checks what a number cell of the grid-edit row accepts, on a table with a fixed-point, a
 * floating and a small integer column. The fixture creates the empty table and shows the form in
 * browse mode. The test then keeps a single new row in edit: it types one bad number at a time,
 * tries to write, and expects a message and no row. Good values typed into the same row are
 * finally written and read back from the table.
 */
#include "app/framework/forms/gridedit/GridEditForm.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// An editor of a table with the kinds of number columns the program's tables have.
class NumbersEditor : public GridEditForm {
public:
    NumbersEditor() {
        GridEditConfig c;
        c.baseSql.add(" select * from TGN where 1 = 1 ");
        c.table = "TGN";
        c.selectSql = " select * from TGN where 1 = 1 $KEY$ ";
        c.keyColumns = {"code"};
        c.inGridEdit = true;
        c.columns = {
            {"CODE", "Codice", 60}, {"IMPORTO", "Importo", 80}, {"PESO", "Peso", 80}, {"PEZZI", "Pezzi", 60}};
        configure(c);
    }
};

class GridEditNumbersTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("create table TGN (CODE char(5), IMPORTO numeric(15,2), PESO double precision, "
                  "PEZZI smallint)");
        frm = std::make_unique<NumbersEditor>();
        frm->setMode(EditorMode::Browse);
        showActive(frm.get());
        // Drops whatever opening the form may have shown, so that lastText comes from the test.
        Messages::clear();
    }
    void TearDown() override {
        if (frm) frm->hide();
        frm.reset();
        DataModuleTest::TearDown();
    }
    std::unique_ptr<NumbersEditor> frm;
};

TEST_F(GridEditNumbersTest, ACellTakesANumberAsTypedOrRefusesItNamingTheColumn) {
    auto* row = part<GridEditRow>(frm.get(), "masterEditRow");
    struct Bad {
        const char* column;
        const char* typed;
        const char* message;
    };
    // Too many decimals are refused, not rounded: 0,0000001 does not become zero. The limit for
    // IMPORTO is the largest 64-bit integer with two decimals, and the one for PEZZI is that of a
    // smallint.
    const Bad bad[] = {
        {"IMPORTO", "0,0000001", "Importo: al massimo 2 decimali"},
        {"IMPORTO", "1.234,50", "Importo: \"1.234,50\" non è un numero"},
        {"IMPORTO", "100000000000000000", "Importo: numero troppo grande (massimo 92233720368547758.07)"},
        {"PESO", "NaN", "Peso: \"NaN\" non è un numero"},
        {"PESO", "inf", "Peso: \"inf\" non è un numero"},
        {"PESO", "1e3", "Peso: \"1e3\" non è un numero"},
        {"PEZZI", "12 pz", "Pezzi: \"12 pz\" non è un numero"},
        {"PEZZI", "2,5", "Pezzi: sono ammessi solo numeri interi"},
        {"PEZZI", "40000", "Pezzi: numero troppo grande (massimo 32767)"},
    };
    press(frm.get(), Qt::Key_F8);
    ASSERT_TRUE(editing(*frm));
    typeInto(row, "CODE", "A");
    for (const Bad& b : bad) {
        typeInto(row, b.column, QString::fromUtf8(b.typed));
        press(frm.get(), Qt::Key_F9);
        EXPECT_TRUE(editing(*frm)) << b.column << " " << b.typed;
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(b.message));
        EXPECT_TRUE(tdb->query("select * from TGN").empty()) << b.typed;
        // Emptied so that the next round meets just its own bad value.
        typeInto(row, b.column, QString());
    }
    typeInto(row, "IMPORTO", "1234,50");
    typeInto(row, "PESO", "-0,125");
    typeInto(row, "PEZZI", "12");
    press(frm.get(), Qt::Key_F9);
    ASSERT_FALSE(editing(*frm)) << Messages::lastText().toStdString();
    const auto rows = tdb->query("select IMPORTO, PESO, PEZZI from TGN");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].decimal("IMPORTO"), Decimal::fromString("1234.50"));
    // -0.125 is exact in binary, so comparing doubles for equality holds.
    EXPECT_EQ(rows[0].value("PESO").toDouble(), -0.125);
    EXPECT_EQ(rows[0].integer("PEZZI"), 12);
}

} // namespace QUARVO_TEST_FILE
} // namespace
