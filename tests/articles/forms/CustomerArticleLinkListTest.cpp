/*
 * Drives the list of links between customers and articles, which is opened from one side and shows
 * the other. The tests go through the window's buttons and then read FCLIXART, so both the grid
 * and the stored links are checked. One covers insertion, where the card returns after each
 * confirmation until it is cancelled; the other covers deleting one link and all links of a
 * customer. The card finds its choices through pickers set on the class, so they must be installed
 * before F2 is pressed and removed afterwards.
 */
#include "articles/forms/CustomerArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/forms/CustomerArticleLinkCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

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

class CustomerArticleLinkListTest : public test::DataModuleTest {
protected:
    // Two of each side are stored, so a link written for the wrong customer or article would show.
    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char* c : {"C1", "C2"})
            tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values (?, ?)"),
                      {L(c), L("CLIENTE ") + L(c)});
        for (const char* a : {"ART1", "ART2"})
            tdb->exec(L("insert into FART2 (CODART, DESCART) values (?, ?)"), {L(a), L("ARTICOLO ") + L(a)});
        Messages::clear();
    }
    // The pickers belong to the card class, not to one card, and would otherwise stay in force for
    // later tests.
    void TearDown() override {
        CustomerArticleLinkCard::setCustomerPicker({});
        CustomerArticleLinkCard::setArticlePicker({});
        DataModuleTest::TearDown();
    }
    // Lists every stored link as customer/article, in order. It reads the link table alone, so it
    // also shows links the grid leaves out.
    QStringList links() {
        QStringList out;
        for (const db::Row& r : tdb->query(L("select * from FCLIXART order by CL_CLIENTE, CL_CODART")))
            out << r.text(L("CL_CLIENTE")).trimmed() + L("/") + r.text(L("CL_CODART")).trimmed();
        return out;
    }
};

// The customer picker as the program sets it: the code and name of the customer chosen.
CustomerArticleLinkCard::Picker choosing(const char* code) {
    // The code is captured as a string of its own, because the picker is called long after this
    // function has returned. The name follows the pattern SetUp uses for the customers.
    return [code = L(code)](QWidget*) {
        return std::optional<LookupChoice>(LookupChoice{code, L("CLIENTE ") + code, {}});
    };
}

TEST_F(CustomerArticleLinkListTest, NewOfAnArticleAsksForACustomerUntilCancelled) {
    CustomerArticleLinkCard::setCustomerPicker(choosing("C2"));
    CustomerArticleLinkList list(LinkSide::Article, L("ART1"), L("ARTICOLO ART1"));
    list.show();
    // The card runs inside the click on insertButton further down, so its script is set up first.
    whenModal<CustomerArticleLinkCard>([](CustomerArticleLinkCard* card) {
        EXPECT_EQ(card->mode(), CustomerArticleLinkCard::CustomerForArticle);
        EXPECT_EQ(part<QLineEdit>(card, "fixedCode")->text(), L("ART1"));
        // Nothing chosen yet: the card names the missing side and stays.
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), L(" Codice Cliente Richiesto"));
        EXPECT_TRUE(card->isVisible());
        // F2 calls the installed picker, which answers C2 at once, and the card fills in the name
        // from that choice.
        QTest::keyClick(part<QLineEdit>(card, "chosenCode"), Qt::Key_F2);
        EXPECT_EQ(part<QLineEdit>(card, "chosenName")->text(), L("CLIENTE C2"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        // The card comes back for the next customer: this time it is left.
        whenModal<CustomerArticleLinkCard>([](CustomerArticleLinkCard* again) {
            QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
        });
    });
    QTest::mouseClick(part<QPushButton>(&list, "insertButton"), Qt::LeftButton);
    // The card was shown twice but confirmed with a customer once, so there is exactly one link.
    EXPECT_EQ(links(), QStringList{L("C2/ART1")});
    ASSERT_EQ(list.grid()->visibleRowCount(), 1);
    EXPECT_EQ(list.grid()->currentRecord()->text(L("RAGIONESOCIALE")).trimmed(), L("CLIENTE C2"));
    // The fixed article is in the title, not in the columns.
    EXPECT_TRUE(list.grid()->view()->isColumnHidden(0));
    EXPECT_FALSE(list.grid()->view()->isColumnHidden(2));
}

// Starts with four links, three of them for C1, and checks after each step what is left in the
// table.
TEST_F(CustomerArticleLinkListTest, DeleteOneAndDeleteAllOfTheCustomer) {
    // GONE has no row in the article table. Its link is stored but not listed, which is why the
    // grid shows two rows for three links.
    for (const char* a : {"ART1", "ART2", "GONE"})
        tdb->exec(L("insert into FCLIXART (CL_CLIENTE, CL_CODART) values ('C1', ?)"), {L(a)});
    tdb->exec(L("insert into FCLIXART (CL_CLIENTE, CL_CODART) values ('C2', 'ART1')"));
    CustomerArticleLinkList list(LinkSide::Customer, L("C1"), L("CLIENTE C1"));
    list.show();
    ASSERT_EQ(list.grid()->visibleRowCount(), 2);
    EXPECT_EQ(list.grid()->currentRecord()->text(L("CL_CODART")).trimmed(), L("ART1"));

    // Answering No must leave all four links in place, although the question was put.
    Messages::setNextAnswer(Messages::Answer::No);
    QTest::mouseClick(part<QPushButton>(&list, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), L("Confermare la cancellazione della riga selezionata ?"));
    EXPECT_EQ(links().size(), 4);
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(&list, "deleteButton"), Qt::LeftButton);
    // The current row was ART1, so only C1/ART1 goes.
    EXPECT_EQ(links(), (QStringList{L("C1/ART2"), L("C1/GONE"), L("C2/ART1")}));

    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(&list, "deleteAllButton"), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), L(" Confermare la cancellazione di tutti gli articoli per Cliente?"));
    // Deleting all works on the customer, not on the visible rows: the unlisted link to GONE goes
    // as well, while the link of C2 stays.
    EXPECT_EQ(links(), QStringList{L("C2/ART1")});
    EXPECT_EQ(list.grid()->visibleRowCount(), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
