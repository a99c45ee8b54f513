/*
 * Exercises the list of one supplier's links: which buttons a mode offers, picking a row, and
 * inserting, deleting and changing links through the card. Most tests open the list as a modal
 * dialog and act on it from a callback, and callbacks for the cards are registered before the key
 * that opens them. Checks look at the grid's current row as well as the table, because the cursor
 * has to follow the link just worked on. The setting for single inserts is global, so the fixture
 * resets it around each test.
 */
#include "articles/forms/SupplierArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/SupplierArticleLinkCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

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

// Provides one supplier and three articles. Links are added by the tests themselves, so each one
// decides how many rows the list starts with.
class SupplierArticleLinkListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                                 "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
        for (const char* art : {"ART1", "ART2", "ART3"})
            tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('%1', 'ARTICOLO %1')")
                          .arg(QLatin1String(art)));
        // Put to 0 both here and in TearDown: the value outlives a test, and one that sets it to 1
        // would change how inserting behaves in the next.
        Settings().LegameInsertSingolo = 0;
    }
    void TearDown() override {
        Settings().LegameInsertSingolo = 0;
        DataModuleTest::TearDown();
    }
    // Adds a link of F1 dated 2 January 2024. A failed insert stops this helper but not the test
    // that called it.
    void addLink(const char* supplierArticle, const char* article) {
        records::TFART1Record l =
            NewLegame(QStringLiteral("F1"), QLatin1String(supplierArticle), QLatin1String(article),
                      QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        ASSERT_TRUE(InsertLegame(*dm, l));
    }
    // Counts the rows in the table itself, independent of what the grid has loaded.
    int links() {
        return tdb->query(QStringLiteral("select count(*) as N from FART1"))
            .at(0)
            .integer(QStringLiteral("N"));
    }
    // Returns an empty string when the grid has no current row. The code is trimmed so that blanks
    // around the column value do not disturb the comparison.
    static QString currentSupplierArticle(SupplierArticleLinkList* l) {
        const db::Row* row = l->grid()->currentRecord();
        return row ? row->text(QStringLiteral("CODARTFOR")).trimmed() : QString();
    }
};

// Selects and deletes first, so the new text replaces the old instead of being appended. The focus
// change also lets the field left behind finish its own handling.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Answers the link card: a new link of the article under the supplier's code, or a cancel.
void answerCard(const QString& supplierArticle, const QString& article) {
    // Captures by value because the callback runs after this function has returned, when
    // references to its parameters would be dangling.
    whenModal<SupplierArticleLinkCard>([=](SupplierArticleLinkCard* c) {
        // An empty article stands for the cancel; the supplier's code is then ignored.
        if (article.isEmpty()) {
            c->reject();
            return;
        }
        // The article comes first: leaving it may fill a blank supplier code, which the next line
        // then overwrites with the wanted one.
        type(c, "editCodart", article);
        type(c, "EditCodArtFor", supplierArticle);
        QTest::keyClick(part<QLineEdit>(c, "EditCodArtFor"), Qt::Key_F9);
    });
}

// Builds the list in its three modes without showing it. Hence isVisibleTo, which tells whether a
// button would appear with its parent; isVisible would be false for a dialog not on screen.
TEST_F(SupplierArticleLinkListTest, ButtonsFollowTheMode) {
    struct Case {
        SupplierArticleLinkList::Mode mode;
        bool picks;
        bool maintains;
    };
    for (const Case& k : {Case{SupplierArticleLinkList::Pick, true, false},
                          Case{SupplierArticleLinkList::PickAndMaintain, true, true},
                          Case{SupplierArticleLinkList::Maintain, false, true}}) {
        SupplierArticleLinkList list(k.mode, QStringLiteral("F1"));
        EXPECT_EQ(part<QPushButton>(&list, "selectButton")->isVisibleTo(&list), k.picks) << k.mode;
        EXPECT_EQ(part<QPushButton>(&list, "insertButton")->isVisibleTo(&list), k.maintains) << k.mode;
        // The modify button is checked for being enabled, not for being visible, unlike its
        // neighbours.
        EXPECT_EQ(part<QPushButton>(&list, "modifyButton")->isEnabled(), k.maintains) << k.mode;
        EXPECT_TRUE(part<QPushButton>(&list, "deleteButton")->isVisibleTo(&list)) << k.mode;
        EXPECT_FALSE(part<QPushButton>(&list, "raiseButton")->isVisibleTo(&list)) << k.mode;
    }
}

// Enter closes the list with the current row in the pick mode and leaves it open in Maintain.
TEST_F(SupplierArticleLinkListTest, EnterPicksInPickModesAndDoesNothingInBrowse) {
    // Stored in reverse order, so finding XA on the first row proves the sorting and not the order
    // of insertion.
    addLink("XB", "ART2");
    addLink("XA", "ART1");
    // Placeholders that show whether the call really writes its two output arguments.
    QString supplierArticle = QStringLiteral("old");
    QString article = QStringLiteral("old");
    whenModal<SupplierArticleLinkList>([](SupplierArticleLinkList* l) {
        // The list shows the rows by the supplier's article code.
        EXPECT_EQ(currentSupplierArticle(l), QStringLiteral("XA"));
        // Rows count from 0, so this is the second row, XB with ART2.
        l->grid()->setCurrentRow(1);
        QTest::keyClick(l->grid()->view(), Qt::Key_Return);
    });
    ASSERT_TRUE(SelectLegameFornitore(QStringLiteral("F1"), supplierArticle, article, false));
    EXPECT_EQ(supplierArticle.trimmed(), QStringLiteral("XB"));
    EXPECT_EQ(article.trimmed(), QStringLiteral("ART2"));

    SupplierArticleLinkList browse(SupplierArticleLinkList::Maintain, QStringLiteral("F1"));
    whenModal<SupplierArticleLinkList>([](SupplierArticleLinkList* l) {
        QTest::keyClick(l->grid()->view(), Qt::Key_Return);
        EXPECT_TRUE(l->isVisible());
        l->reject();
    });
    EXPECT_EQ(browse.exec(), QDialog::Rejected);

    whenModal<SupplierArticleLinkList>([](SupplierArticleLinkList* l) { l->reject(); });
    EXPECT_FALSE(SelectLegameFornitore(QStringLiteral("F1"), supplierArticle, article, true));
    // A cancelled pick empties both outputs; they still held XB and ART2 from the first pick.
    EXPECT_TRUE(supplierArticle.isEmpty());
    EXPECT_TRUE(article.isEmpty());
}

// Runs the same key press with the setting at 0 and at 1. With 0 the card returns until it is
// cancelled, giving two links; with 1 it appears once and gives one.
TEST_F(SupplierArticleLinkListTest, NewKeepsInsertingUntilCancelledUnlessSetToOneLink) {
    for (const int single : {0, 1}) {
        // Both rounds use the same database, so the links of the first would spoil the count of
        // the second.
        tdb->exec(QStringLiteral("delete from FART1"));
        Settings().LegameInsertSingolo = single;
        SupplierArticleLinkList list(SupplierArticleLinkList::Maintain, QStringLiteral("F1"));
        whenModal<SupplierArticleLinkList>([&](SupplierArticleLinkList* l) {
            // The answers are queued before F8, since the key press returns only after the last
            // card has closed. They are used in the order given: XC, XA, cancel.
            answerCard(QStringLiteral("XC"), QStringLiteral("ART3"));
            // The card comes back after the first link unless one link per press is set.
            if (single == 0) {
                answerCard(QStringLiteral("XA"), QStringLiteral("ART1"));
                answerCard(QString(), QString());
            }
            QTest::keyClick(l->grid()->view(), Qt::Key_F8);
            // The cursor is on the last link inserted.
            EXPECT_EQ(currentSupplierArticle(l), single == 0 ? QStringLiteral("XA") : QStringLiteral("XC"));
            l->reject();
        });
        list.exec();
        EXPECT_EQ(links(), single == 0 ? 2 : 1) << single;
    }
}

// The pair is supplier and internal article. XA and XB both tie F1 to ART1, so deleting from the
// XA row removes both and leaves XC.
TEST_F(SupplierArticleLinkListTest, DeleteRemovesEveryCodeOfThePairAfterTheQuestion) {
    addLink("XA", "ART1");
    addLink("XB", "ART1");
    addLink("XC", "ART2");
    SupplierArticleLinkList list(SupplierArticleLinkList::Maintain, QStringLiteral("F1"));
    whenModal<SupplierArticleLinkList>([&](SupplierArticleLinkList* l) {
        // The answer must be set before the click, because the question is asked and answered
        // within it.
        Messages::setNextAnswer(Messages::Answer::No);
        part<QPushButton>(l, "deleteButton")->click();
        EXPECT_EQ(l->grid()->model()->rowCountLoaded(), 3);
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(l, "deleteButton")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Conferma cancellazione legame Fornitore-Articolo"));
        // From 3 rows to 1 with a single confirmation.
        EXPECT_EQ(l->grid()->model()->rowCountLoaded(), 1);
        EXPECT_EQ(currentSupplierArticle(l), QStringLiteral("XC"));
        l->reject();
    });
    list.exec();
    // Confirms in the table what the grid showed.
    EXPECT_EQ(links(), 1);
}

// Changing the article alters part of the link's key, so the list cannot find the row again by its
// old codes and has to use the new ones.
TEST_F(SupplierArticleLinkListTest, ChangedLinkIsFoundAgainUnderItsNewArticle) {
    addLink("XA", "ART1");
    addLink("XB", "ART2");
    SupplierArticleLinkList list(SupplierArticleLinkList::Maintain, QStringLiteral("F1"));
    whenModal<SupplierArticleLinkList>([&](SupplierArticleLinkList* l) {
        l->grid()->setCurrentRow(1);
        // Registered from within the list's own callback, as the card opens on top of the list
        // when F9 is pressed below.
        whenModal<SupplierArticleLinkCard>([](SupplierArticleLinkCard* c) {
            // The card opens for viewing; this F9 unlocks the fields before the article is typed.
            QTest::keyClick(part<QLineEdit>(c, "DBEUltimo_List_netto"), Qt::Key_F9);
            type(c, "editCodart", QStringLiteral("ART3"));
            QTest::keyClick(part<QLineEdit>(c, "editCodart"), Qt::Key_F9);
        });
        QTest::keyClick(l->grid()->view(), Qt::Key_F9);
        const db::Row* row = l->grid()->currentRecord();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(QStringLiteral("CODARTFOR")).trimmed(), QStringLiteral("XB"));
        EXPECT_EQ(row->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("ART3"));
        l->reject();
    });
    list.exec();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
