/*
 * Opens the list of suppliers linked to an article, and the list of all links, on four FART1 rows
 * for ART1 written before each test. One test goes through SelectFornitoreArticolo, which does not
 * return until the list is closed, so the handler that presses its buttons is registered with
 * whenModal first. The other tests show a list directly and click on it. Results are read from the
 * returned values, the grid, the FART1 table and the last message shown.
 */
#include "articles/forms/ArticleSupplierList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/forms/ArticleSupplierAllLinks.h"
#include "articles/forms/SupplierArticleLinkCard.h"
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
using test::whenModal;

using quarvo::test::L;

class ArticleSupplierListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F2', 'VERDI SRL')"));
        tdb->exec(L("insert into FART2 (CODART, DESCART) values ('ART1', 'ARTICOLO 1')"));
        // F2 is cheaper (read first), F1 has two codes of the article, F9 is not in the registry.
        link("F2", "V-1", "5");
        // Both F1 codes cost 9, so a pick of F1 must return 9 whichever of the two rows is
        // current.
        link("F1", "B-1", "9");
        link("F1", "B-2", "9");
        link("F9", "X-1", "7");
        Messages::clear();
    }
    // The same figure goes into both price columns, so a price check does not tell which of them
    // was read.
    void link(const char* supplier, const char* supplierArticle, const char* net) {
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_IMPORTO) "
                    "values (?, ?, 'ART1', ?, ?)"),
                  {L(supplier), L(supplierArticle), L(net), L(net)});
    }
    // Counts the whole table, whatever the article: 4 after SetUp.
    int links() {
        return static_cast<int>(tdb->query(L("select count(*) as N from FART1")).at(0).integer(L("N")));
    }
};

TEST_F(ArticleSupplierListTest, PickingEndingAndLeavingSetTheContinueFlag) {
    struct Case {
        const char* button; // nullptr: the window is closed
        bool picked;
        bool goOn;
    };
    // Only ending the assignment clears the flag; the close button and closing the window must
    // give the same result.
    for (const Case& k : {Case{"selectButton", true, true}, Case{"endAssignmentButton", false, false},
                          Case{"closeButton", false, true}, Case{nullptr, false, true}}) {
        whenModal<ArticleSupplierList>([k](ArticleSupplierList* l) {
            // The suppliers show by code; a supplier missing from the registry has no name.
            const db::Row* first = l->grid()->currentRecord();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->text(L("CODFOR")).trimmed(), L("F1"));
            // F9 counts too: this list keeps a link whose supplier is not in FANAF.
            EXPECT_EQ(l->grid()->visibleRowCount(), 4);
            if (k.button)
                QTest::mouseClick(part<QPushButton>(l, k.button), Qt::LeftButton);
            else
                l->close();
        });
        // Every value starts out wrong, the flag as the opposite of what is expected, so the
        // checks prove that the call sets them even when nothing is picked.
        QString supplier = L("old"), supplierArticle = L("old");
        Decimal price(3);
        bool goOn = !k.goOn;
        const bool picked =
            SelectFornitoreArticolo(L("ART1"), L("ARTICOLO 1"), supplier, supplierArticle, price, goOn);
        EXPECT_EQ(picked, k.picked) << (k.button ? k.button : "close");
        EXPECT_EQ(goOn, k.goOn) << (k.button ? k.button : "close");
        EXPECT_EQ(supplier, picked ? L("F1") : QString());
        EXPECT_EQ(price, picked ? Decimal(9) : Decimal(0));
        // Either B-1 or B-2 may be the current row, so only the presence of a code is checked.
        EXPECT_EQ(supplierArticle.isEmpty(), !picked);
    }
}

TEST_F(ArticleSupplierListTest, BrowseHidesPickingAndDeleteRemovesOneRowOnly) {
    ArticleSupplierList list(ArticleSupplierList::Browse, L("ART1"), L("ARTICOLO 1"));
    list.show();
    EXPECT_FALSE(part<QPushButton>(&list, "selectButton")->isVisible());
    EXPECT_FALSE(part<QPushButton>(&list, "endAssignmentButton")->isVisible());
    EXPECT_TRUE(part<QPushButton>(&list, "insertButton")->isVisible());
    const db::Row* row = list.grid()->currentRecord();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(L("CODFOR")).trimmed(), L("F1"));
    // Read before the delete, while the row is still there. F1 has two links: a delete by supplier
    // alone would leave 2 rows in the table instead of 3.
    const QString removed = row->text(L("CODARTFOR")).trimmed();
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(&list, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(links(), 3);
    EXPECT_TRUE(tdb->query(L("select * from FART1 where CODARTFOR = ?"), {removed}).empty());
    EXPECT_EQ(tdb->query(L("select * from FART1 where CODFOR = 'F1'")).size(), 1u);
}

TEST_F(ArticleSupplierListTest, NewCancelledOnTheCardCannotReposition) {
    ArticleSupplierList list(ArticleSupplierList::Browse, L("ART1"), L("ARTICOLO 1"));
    list.show();
    // The cancelled card writes nothing, yet the list still tries to move to a new row and reports
    // that it cannot. The count stays at 4 and no transaction is left open.
    whenModal<SupplierArticleLinkCard>([](SupplierArticleLinkCard* c) { c->reject(); });
    QTest::mouseClick(part<QPushButton>(&list, "insertButton"), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), L("Errore di riposizionamento 001 "));
    EXPECT_EQ(links(), 4);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ArticleSupplierListTest, AllLinksLeaveOutSuppliersAndArticlesThatAreGone) {
    // Z-1 has a known supplier but no article, X-1 a known article but no supplier: of the five
    // links, three remain.
    tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART) values ('F1', 'Z-1', 'GONE')"));
    ArticleSupplierAllLinks all;
    all.show();
    QStringList shown;
    for (int p = 0; p < all.grid()->visibleRowCount(); ++p) {
        // The position on screen is turned into the row of the source before it is made current.
        all.grid()->setCurrentRow(all.grid()->sourceRowAt(p));
        shown << all.grid()->currentRecord()->text(L("CODARTFOR")).trimmed();
    }
    EXPECT_EQ(shown, (QStringList{L("B-1"), L("B-2"), L("V-1")}));
    // The loop ends on V-1, so the name field must have followed the current row to F2.
    EXPECT_EQ(part<QLineEdit>(&all, "RAGIONESOCIALE")->text(), L("VERDI SRL"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
