/*
 * Tests the dialog that raises a supplier's list prices by a percentage and can carry the new cost
 * into the articles. The dialog is shown rather than executed, so the tests fill the fields and
 * click directly, with no callback. Answers to its questions must be queued before the click, and
 * results are read from the database. Settings decide which buttons appear and are restored after
 * each test.
 */
#include "articles/forms/SupplierPriceIncreaseDialog.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;

using quarvo::test::L;

// Holds one link and one article with round figures, so that the effect of an increase can be
// worked out by hand.
class SupplierPriceIncreaseDialogTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Copies the start values before they are changed; TearDown assigns them back through the
        // same base type, which leaves anything Settings adds to that base untouched.
        saved_ = Settings();
        Settings().InstallVariant = 200;
        Settings().CalcPrezzoDaRicarica = false;
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, COSTOCP, PZ_STD) values ('ART1', 'ARTICOLO', 0, 1)"));
        // The discounts of 10, 5 and 0 make the net price 85.5 before the increase: 100 x 0.9 x
        // 0.95.
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F1', 'B-1', 'ART1', 100, 10, 5, 0)"));
        Messages::clear();
    }
    void TearDown() override {
        static_cast<SettingsStartValues&>(Settings()) = saved_;
        DataModuleTest::TearDown();
    }
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Reads the first row without a filter, which is enough because the fixture stores a single
    // link.
    Decimal listPrice() {
        return tdb->query(L("select ULTIMO_LIST_NETTO from FART1")).at(0).decimal(L("ULTIMO_LIST_NETTO"));
    }
    SettingsStartValues saved_;
};

// Applies 10% and agrees to both questions, so the link and the article are updated together. The
// supplier given to the constructor is locked.
TEST_F(SupplierPriceIncreaseDialogTest, ApplyRaisesTheSuppliersLinksAndOptionallyTheArticles) {
    SupplierPriceIncreaseDialog dialog(L("F1"), L("BIANCHI SPA"));
    dialog.show();
    EXPECT_FALSE(part<QLineEdit>(&dialog, "edFornitore")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(&dialog, "cxCorreggi")->isVisible());
    EXPECT_EQ(part<QLineEdit>(&dialog, "percentEdit")->text(), L("0.0"));
    type(&dialog, "percentEdit", L("10"));
    type(&dialog, "dateEdit", L("01032024"));
    Messages::setNextAnswer(Messages::Answer::Yes); // all the articles of the supplier
    Messages::setNextAnswer(Messages::Answer::Yes); // the articles too
    QTest::mouseClick(part<QPushButton>(&dialog, "applyButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Messages::lastText(), L("Aggiornamento Listino Concluso Correttamente "));
    // Looks through the history of texts, as the closing message has already replaced this
    // question as the last one.
    EXPECT_TRUE(Messages::shownTexts().contains(
        L(" Confermare l'aggiornamento Costo di TUTTI GLI ARTICOLI \r\n del fornitore :BIANCHI SPA:")));
    EXPECT_EQ(listPrice(), Decimal(110));
    // The standard price moves from 1 to the new net cost: 110 x 0.9 x 0.95 = 94.05.
    EXPECT_EQ(tdb->query(L("select PZ_STD from FART2")).at(0).decimal(L("PZ_STD")),
              Decimal::fromString(L("94.05")));
}

// Each case has one bad field and one good one, so the message can be tied to its cause.
TEST_F(SupplierPriceIncreaseDialogTest, BadInputIsRefusedAndTheDialogStays) {
    struct Case {
        const char* supplier;
        const char* percent;
        const char* message;
    };
    for (const Case& k :
         {Case{"", "10", "Codice Fornitore mancante"},
          Case{"F1", "dieci", "Errore in Conversione Sconto 1:'dieci' non è un numero valido"}}) {
        // Built without a supplier, which leaves that field open for typing.
        SupplierPriceIncreaseDialog dialog{QString(), QString()};
        dialog.show();
        type(&dialog, "edFornitore", L(k.supplier));
        type(&dialog, "percentEdit", L(k.percent));
        // Clearing first ensures that the text checked comes from this click.
        Messages::clear();
        QTest::mouseClick(part<QPushButton>(&dialog, "applyButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(k.message));
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(listPrice(), Decimal(100));
}

// The refresh button appears with variant 3 but not with the fixture's 200, so the setting is
// changed before the dialog is built.
TEST_F(SupplierPriceIncreaseDialogTest, RefreshOfTheVariantRefusesWhileATransactionIsOpen) {
    Settings().InstallVariant = 3;
    SupplierPriceIncreaseDialog dialog(L("F1"), L("BIANCHI SPA"));
    dialog.show();
    ASSERT_TRUE(part<QPushButton>(&dialog, "cxCorreggi")->isVisible());
    // An empty text means that the transaction was started.
    ASSERT_TRUE(dm->BeginDbTransaction().isEmpty());
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(&dialog, "cxCorreggi"), Qt::LeftButton);
    // The refusal must leave the caller's transaction open, neither committed nor rolled back.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Messages::lastText(),
              L("Transazione in corso: concluderla prima di aggiornare l'anagrafica articoli."));
    dm->RollbackDbTransaction();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
