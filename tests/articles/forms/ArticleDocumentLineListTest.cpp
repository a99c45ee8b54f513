/*
 * Checks the list of document lines of one article for one supplier or customer, first filled
 * directly through prepare() and then opened from the list of the article's customers. The letter
 * passed to prepare() selects the registry in which the code is looked up, and with it the labels
 * and the visible columns. The fixture puts in purchase lines alone, so a customer's list has no
 * rows.
 */
#include "articles/forms/ArticleDocumentLineList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "articles/forms/ArticleCustomerList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::L;

// F1 exists only as a supplier (FANAF) and C1 only as a customer (FANAC). The tests depend on this
// split, so adding either code to the other registry would change their results.
class ArticleDocumentLineListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(L("insert into FART2 (CODART, DESCART) values ('ART1', 'ARTICOLO 1')"));
        // Two documents that differ in their number alone, one line each: the supplier list must
        // show both and not merge them.
        for (const char* n : {"C/1", "C/2"})
            tdb->exec(
                L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODARTFOR, "
                  "CODART, QTA) values ('CAR', 'F1', '2024-01-02', ?, 1, 'XF-1', 'ART1', 3)"),
                {L(n)});
    }
};

TEST_F(ArticleDocumentLineListTest, SupplierLinesShowItsCodeAndNameAndItsArticleCodes) {
    ArticleDocumentLineList form;
    // The dates are wide enough to hold the lines of 2024-01-02, so the period leaves none out.
    form.prepare(L("F1"), L("ART1"), L("F"), L("FDETT"), QDate(1900, 1, 1), QDate(2070, 12, 31));
    EXPECT_EQ(form.windowTitle(), L("Lista dettaglio movimenti di carico per fornitore/articolo"));
    EXPECT_EQ(part<QLabel>(&form, "LFornitore")->text(), L("Fornitore"));
    EXPECT_EQ(part<QLineEdit>(&form, "EDFornitore")->text(), L("BIANCHI SPA"));
    EXPECT_EQ(form.grid()->caption(), L("Articolo: ART1(ARTICOLO 1)"));
    EXPECT_EQ(form.grid()->visibleRowCount(), 2);
    // Column 4 is shown for a supplier and hidden for a customer; a column put in before it would
    // shift the index in both tests.
    EXPECT_FALSE(form.grid()->view()->isColumnHidden(4));
}

TEST_F(ArticleDocumentLineListTest, CustomerUnknownToItsRegistryShowsNothing) {
    ArticleDocumentLineList form;
    // F1 is a supplier: as a customer it is not found.
    form.prepare(L("F1"), L("ART1"), L("C"), L("FDETT"), QDate(1900, 1, 1), QDate(2070, 12, 31));
    // The label follows the letter \"C\" even though the code is not found; the name and the rows
    // stay empty, although FDETT has lines for F1.
    EXPECT_EQ(part<QLabel>(&form, "LFornitore")->text(), L("Cliente"));
    EXPECT_TRUE(part<QLineEdit>(&form, "EDFornitore")->text().isEmpty());
    EXPECT_EQ(form.grid()->visibleRowCount(), 0);
    EXPECT_TRUE(form.grid()->view()->isColumnHidden(4));
}

// The period comes from the customer's row in FCLAR, here from 2023-01-10 to 2024-05-01, so that
// row has to exist before the list is built.
TEST_F(ArticleDocumentLineListTest, BuyersDetailOpensTheSaleLinesBetweenFirstAndLastPurchase) {
    tdb->exec(
        L("insert into FCLAR (C_CLIFOR, CODART, DESCART, U_DATA, D_PRIMO_ACQ, U_QTA, T_QTA, T_SPESA) values "
          "('C1', 'ART1', 'ARTICOLO 1', '2024-05-01', '2023-01-10', 2, 9, 90)"));
    ArticleCustomerList list(L("ART1"), L("ARTICOLO 1"));
    list.show();
    ASSERT_EQ(list.grid()->visibleRowCount(), 1);
    // Proves that the handler ran: if the button opened nothing, the checks inside it would be
    // skipped without a failure.
    bool opened = false;
    whenModal<ArticleDocumentLineList>([&opened](ArticleDocumentLineList* lines) {
        opened = true;
        EXPECT_EQ(lines->windowTitle(), L("Lista dettaglio acquisti per cliente/articolo"));
        EXPECT_EQ(part<QLineEdit>(lines, "EDFornitore")->text(), L("ROSSI SRL"));
        // Empty because the fixture's lines belong to F1 and not to C1; the window still opens
        // with the customer's name.
        EXPECT_EQ(lines->grid()->visibleRowCount(), 0);
        // Closes the modal window, without which the click on the detail button would not return.
        QTest::mouseClick(part<QPushButton>(lines, "BBAnnulla"), Qt::LeftButton);
    });
    QTest::mouseClick(part<QPushButton>(&list, "detailButton"), Qt::LeftButton);
    EXPECT_TRUE(opened);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
