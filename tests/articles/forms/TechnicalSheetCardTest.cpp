// The technical sheet card as the article list opens it, inside the list's transaction.

#include "articles/forms/TechnicalSheetCard.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Prepares article A1 in class CUC and no sheet, so the card opens for insertion unless a test
// stores a sheet first.
class TechnicalSheetCardTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Messages::clear();
        tdb->exec("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('CUC', 'CUCINE')");
        tdb->exec("insert into FART2 (CODART, DESCART, CLASSEPROD) values ('A1', 'ANTA ROVERE', 'CUC')");
    }
    // The list's way: a transaction of its own, committed when the card ends with OK.
    bool openSheet() {
        // Opened before the card so that whatever the card writes belongs to this transaction. On
        // a cancel the function returns without a commit.
        TransactionScope scope(*dm);
        const bool ok = SchedaTecnica(QStringLiteral("A1"), QStringLiteral("ANTA ROVERE"));
        if (ok) {
            // The commit reports an error as text; an empty string is success.
            EXPECT_EQ(scope.commit(), QString());
        }
        return ok;
    }
    // Sets the text directly, so neither focus nor key presses are involved. Qt emits textChanged
    // for this but not textEdited, and a disabled field would accept it too.
    static void type(QWidget* card, const char* name, const QString& text) {
        part<QLineEdit>(card, name)->setText(text);
    }
};

// Confirms after each correction to meet the checks in order: weight, then dimensions, then the
// kitchen top flag. A refused confirm leaves the card open with its values, so each step adds just
// what was missing.
TEST_F(TechnicalSheetCardTest, ANewSheetNeedsWeightAndADimensionAndKeepsItsShape) {
    whenModal<TechnicalSheetCard>([](TechnicalSheetCard* card) {
        EXPECT_EQ(card->mode(), SheetMode::Insert);
        EXPECT_EQ(part<QLineEdit>(card, "classDescription")->text(), QStringLiteral("CUCINE"));
        EXPECT_EQ(part<QComboBox>(card, "shapeCombo")->currentText(), QStringLiteral("RE"));
        EXPECT_EQ(part<QLineEdit>(card, "shapeWord")->text(), QStringLiteral("RETTANGOLO"));
        EXPECT_FALSE(part<QPushButton>(card, "loadButton")->isEnabled());
        card->confirm();
        EXPECT_EQ(Messages::lastText(), QStringLiteral(" Peso Componente Richiesto "));
        // A very small weight is enough, as long as it is not zero. The comma is read as a decimal
        // sign here, and the point in the radius below as well.
        type(card, "weightEdit", QStringLiteral("0,001"));
        card->confirm();
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral(" Larghezza e/o Altezza e/o Profondità Componente Richieste "));
        // One of the three dimensions satisfies the check; height and depth stay blank.
        type(card, "widthEdit", QStringLiteral("5"));
        type(card, "radiusEdit", QStringLiteral("12.5"));
        // The flag is case sensitive: a lower case s is refused although S is allowed.
        type(card, "kitchenTopEdit", QStringLiteral("s"));
        card->confirm();
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral(" Valore Componente per Piano Cucina Errato : Valori Ammessi S o N "));
        EXPECT_TRUE(card->isVisible());
        type(card, "kitchenTopEdit", QStringLiteral("N"));
        card->confirm();
    });
    ASSERT_TRUE(openSheet());
    const auto rows = tdb->query("select * from FARTEC");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].real("FT_PESO"), 0.001);
    EXPECT_DOUBLE_EQ(rows[0].real("FT_LARGHEZZA"), 5);
    EXPECT_DOUBLE_EQ(rows[0].real("FT_RAGGIO"), 12.5);
    EXPECT_EQ(rows[0].text("FT_FLAG_PC").trimmed(), QStringLiteral("N"));
    EXPECT_EQ(rows[0].text("FT_GEOMETRIA").trimmed(), QStringLiteral("RE"));
    // A field left blank is stored as null, not as 0.
    EXPECT_TRUE(rows[0].isNull("FT_LUNGHEZZA"));
}

// Opens a stored sheet, changes weight and description, and checks that the values not touched
// survive the save.
TEST_F(TechnicalSheetCardTest, AStoredSheetIsShownReadOnlyAndChangedAfterModifica) {
    // The shape XY and the length 7 are there to be preserved: both must still be in the row after
    // the change.
    tdb->exec("insert into FARTEC (FT_CODART, FT_PESO, FT_ALTEZZA, FT_FLAG_PC, FT_GEOMETRIA, FT_LUNGHEZZA) "
              "values ('A1', 2, 30, 'S', 'XY', 7)");
    whenModal<TechnicalSheetCard>([](TechnicalSheetCard* card) {
        EXPECT_EQ(card->mode(), SheetMode::View);
        // A shape outside the three is shown as it is, with no word.
        EXPECT_EQ(part<QComboBox>(card, "shapeCombo")->currentText(), QStringLiteral("XY"));
        EXPECT_EQ(part<QLineEdit>(card, "shapeWord")->text(), QString());
        EXPECT_FALSE(part<QLineEdit>(card, "weightEdit")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(card, "confirmButton")->isEnabled());
        part<QPushButton>(card, "modifyButton")->click();
        EXPECT_EQ(card->mode(), SheetMode::Modify);
        // A weight of 0 counts as missing, just like a blank one in a new sheet.
        type(card, "weightEdit", QStringLiteral("0"));
        card->confirm();
        EXPECT_EQ(Messages::lastText(), QStringLiteral(" Peso Componente Richiesto "));
        type(card, "weightEdit", QStringLiteral("3"));
        part<QPlainTextEdit>(card, "descriptionMemo")->setPlainText(QStringLiteral("Bordata ABS"));
        card->confirm();
    });
    ASSERT_TRUE(openSheet());
    const auto row = tdb->query("select * from FARTEC").at(0);
    EXPECT_DOUBLE_EQ(row.real("FT_PESO"), 3);
    EXPECT_EQ(row.text("FT_GEOMETRIA").trimmed(), QStringLiteral("XY"));
    EXPECT_DOUBLE_EQ(row.real("FT_LUNGHEZZA"), 7);
    EXPECT_EQ(row.text("FT_DESCR_TECNICA"), QStringLiteral("Bordata ABS"));
}

// Cancels after typing a weight. The card reports false, nothing is committed and the table stays
// empty.
TEST_F(TechnicalSheetCardTest, CancelledCardRollsBackNothingWritten) {
    whenModal<TechnicalSheetCard>([](TechnicalSheetCard* card) {
        type(card, "weightEdit", QStringLiteral("1"));
        part<QPushButton>(card, "cancelButton")->click();
    });
    EXPECT_FALSE(openSheet());
    EXPECT_TRUE(tdb->query("select * from FARTEC").empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
