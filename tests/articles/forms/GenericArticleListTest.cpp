/*
 * Drives the window that assigns specific articles to generic ones, with generics in one grid and
 * the specifics of the current generic in the other. The tests open it through
 * ShowSpecificiGenerico for one article or BrowseGenerici for all, and both calls return once the
 * window is closed. What they check most closely is where the changes end up: inside a transaction
 * the caller already holds, or committed at once when there is none. Scripts for nested windows
 * are registered before the click or key that opens them.
 */
#include "articles/forms/GenericArticleList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticlePicker.h"
#include "articles/forms/GenericArticleCard.h"
#include "support/FormDriver.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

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

class GenericArticleListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        // The picker remembers its position between openings. A test that counts key presses from
        // the first row needs it forgotten, so it is cleared before and after each test.
        ArticlePicker::ForgetPosition();
        // MOVIMENTA tells the two kinds apart: G marks the generics GEN and G2, while S1 and S2
        // carry A.
        for (const char* values : {"('GEN', 'VITE GENERICA', 'G')", "('S1', 'VITE A', 'A')",
                                   "('S2', 'VITE B', 'A')", "('G2', 'ALTRO GENERICO', 'G')"})
            tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values ") +
                      QString::fromLatin1(values));
    }
    void TearDown() override {
        ArticlePicker::ForgetPosition();
        test::DataModuleTest::TearDown();
    }
    // Stores a specific article directly under GEN, without the window. The validity dates are
    // wide enough that no test depends on the current day.
    void specific(const char* code, int priority) {
        tdb->exec(QStringLiteral("insert into FGENSPEC (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_RIFE, "
                                 "GS_DATA_INI_VAL, GS_DATA_FIN_VAL) values ('GEN', ?, ?, 'GENRIFGEN', "
                                 "'2024-01-01', '4999-12-31')"),
                  {QString::fromLatin1(code), priority});
    }
    // Counts the rows through tdb, whereas the window and its caller work through dm.
    size_t specificsInDatabase() const { return tdb->query(QStringLiteral("select 1 from FGENSPEC")).size(); }
    // Empties the field by selecting and pressing Delete, so the clearing goes through key events
    // just like the typing.
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
};

// Deletes down from two specifics to one; the last must stay, because a bill still uses the
// generic.
TEST_F(GenericArticleListTest, TheLastSpecificOfAGenericInABillCannotBeDeleted) {
    specific("S1", 1);
    specific("S2", 2);
    // GEN is entered as a component of PRODOTTO, and this row is what makes the second deletion
    // fail.
    tdb->exec(
        QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                       "('PRODOTTO', 'GEN', 1)"));
    whenModal<GenericArticleList>([&](GenericArticleList* list) {
        auto* specifics = part<DataGrid>(list, "specificsGrid");
        EXPECT_EQ(specifics->caption(), QStringLiteral(" ARTICOLI SPECIFICI PER GEN"));
        ASSERT_EQ(specifics->visibleRowCount(), 2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(list, "deleteButton"), Qt::LeftButton);
        EXPECT_EQ(specifics->visibleRowCount(), 1);
        QTest::mouseClick(part<QPushButton>(list, "deleteButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Generico presente in DB, cancellazione\r\nnon consentita !"));
        // The first click took the count from 2 to 1, and the refused one must leave it at 1.
        EXPECT_EQ(specifics->visibleRowCount(), 1);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    ShowSpecificiGenerico(QStringLiteral("GEN"));
    const auto left = tdb->query(QStringLiteral("select GS_SPECIFICO from FGENSPEC"));
    ASSERT_EQ(left.size(), 1u);
    // S1, with priority 1, was the current row and went first, so S2 is the one that remains.
    EXPECT_EQ(left[0].text(QStringLiteral("GS_SPECIFICO")).trimmed(), QStringLiteral("S2"));
}

// Inserts through the whole chain of list, card and picker while the caller's transaction is open,
// then rolls back to show that the window committed nothing by itself.
TEST_F(GenericArticleListTest, NewSpecificsJoinTheTransactionTheCallerHolds) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    whenModal<GenericArticleList>([&](GenericArticleList* list) {
        whenModal<GenericArticleCard>([&](GenericArticleCard* card) {
            // The card takes its generic from the row that is current in the list, selected
            // further down before newButton is clicked.
            EXPECT_EQ(part<QLineEdit>(card, "genericCodeEdit")->text(), QStringLiteral("G2"));
            // F2 lists only the articles that are not generic.
            whenModal<ArticlePicker>([](ArticlePicker* picker) {
                auto* view = part<QTableView>(picker, "articlesView");
                // The list is read off the window's thread.
                ASSERT_TRUE(QTest::qWaitFor([picker] { return !picker->searching(); }, test::kPatienceMs));
                // Four articles are stored and two are generic, leaving S1 and S2. One step down
                // from the first row therefore picks S2.
                EXPECT_EQ(view->model()->rowCount(), 2);
                QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, Qt::Key_Return);
            });
            QTest::keyClick(part<QLineEdit>(card, "specificCodeEdit"), Qt::Key_F2);
            EXPECT_EQ(part<QLineEdit>(card, "specificCodeEdit")->text(), QStringLiteral("S2"));
            EXPECT_EQ(part<QLabel>(card, "specificDescriptionLabel")->text(), QStringLiteral("VITE B"));
            // A priority has to be a whole number, so 1.5 fails to convert and the card stays
            // open. A negative one such as -2 is accepted.
            type(card, "priorityEdit", QStringLiteral("1.5"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore in Conversione Priorita "));
            EXPECT_TRUE(card->isVisible());
            type(card, "priorityEdit", QStringLiteral("-2"));
            // The next card comes at once; leaving it ends the insertions.
            whenModal<GenericArticleCard>([](GenericArticleCard* next) {
                QTest::mouseClick(part<QPushButton>(next, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        auto* generics = part<DataGrid>(list, "genericsGrid");
        ASSERT_EQ(generics->visibleRowCount(), 2);
        generics->setCurrentRow(0); // G2 comes first by code
        QTest::mouseClick(part<QPushButton>(list, "newButton"), Qt::LeftButton);
        EXPECT_EQ(part<DataGrid>(list, "specificsGrid")->visibleRowCount(), 1);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    BrowseGenerici();
    // Still the caller's: written in its transaction, gone with it.
    EXPECT_TRUE(dm->InTransaction());
    // Read through dm, the connection that holds the transaction, so the row can be seen before it
    // is committed.
    EXPECT_TRUE(
        dm->ReadOne(QStringLiteral("select 1 from FGENSPEC where GS_GENERICO = 'G2' and GS_PRIORITA = -2")));
    dm->RollbackDbTransaction();
    // After the caller's rollback nothing may be left; a commit made by the window would leave one
    // row here.
    EXPECT_EQ(specificsInDatabase(), 0u);
}

// Changes a priority with no transaction open beforehand, then opens the window for an article
// that is not generic.
TEST_F(GenericArticleListTest, WithoutACallersTransactionEachSpecificIsCommittedAndCanBeChanged) {
    specific("S1", 1);
    whenModal<GenericArticleList>([&](GenericArticleList* list) {
        whenModal<GenericArticleCard>([&](GenericArticleCard* card) {
            // When an existing link is changed its specific article is locked, so only the rest,
            // such as the priority, can be edited.
            EXPECT_FALSE(part<QLineEdit>(card, "specificCodeEdit")->isEnabled());
            type(card, "priorityEdit", QStringLiteral("7"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(list, "modifyButton"), Qt::LeftButton);
        auto* specifics = part<DataGrid>(list, "specificsGrid");
        // The grid must show the new priority without the window being opened again.
        EXPECT_EQ(specifics->currentValue(QStringLiteral("GS_PRIORITA")).toInt(), 7);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    ShowSpecificiGenerico(QStringLiteral("GEN"));
    // The window has to close the transaction it worked in, and the next line shows that the
    // change was kept.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from FGENSPEC where GS_PRIORITA = 7")).size(), 1u);

    // The one generic asked for, and nothing for an article that is not generic.
    whenModal<GenericArticleList>([&](GenericArticleList* list) {
        // S1 carries A, so the filter finds no generic, and the window still opens with an empty
        // grid.
        EXPECT_EQ(part<DataGrid>(list, "genericsGrid")->visibleRowCount(), 0);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    ShowSpecificiGenerico(QStringLiteral("S1"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
