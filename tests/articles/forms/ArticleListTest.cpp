/*
 * Drives the article list in its two uses, picking an article (SelectArticolo,
 * SelectArticoloRecord) and browsing to insert, delete and filter (BrowseArticoli). As these calls
 * block, each handler is registered before the call and has to close the list itself. The last
 * position and the active filter outlive a list window, which is what some tests check and why the
 * fixture clears both around each test.
 */
#include "articles/forms/ArticleList.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleCardForm.h"
#include "articles/forms/ArticleFilterDialog.h"
#include "articles/forms/ArticleUsageForm.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// Leaves FART2 empty: tests that need rows call catalogue(), while the insertion test relies on
// starting from the first code.
class ArticleListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        // The remembered position is static; one left by another test would open the list on a row
        // or in an order that this test does not expect.
        ArticleList::ForgetPosition();
        ClearFiltroArticoli(ArticleListFilter());
        Messages::clear();
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(1);
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) "
                                 "values ('22', 'AL', 22, 'IVA 22%')"));
        Settings().DefaultCodIvaArticolo = QStringLiteral("22");
    }
    void TearDown() override {
        // Cleared again at the end, so that tests outside this fixture do not start from a
        // filtered list either.
        ArticleList::ForgetPosition();
        ClearFiltroArticoli(ArticleListFilter());
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    // 200 articles A00000..A00199: even ones "DADO n", odd ones "BULLONE n".
    void catalogue() {
        // Codes are padded to the same width, so their order is the order of the numbers and row n
        // of the unfiltered list by code is article n. Half of the rows are DADO and half BULLONE,
        // 100 each.
        tdb->exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 200) do begin "
            "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA, COD_IVA) values ('A' || lpad(:i, "
            "5, '0'), "
            "trim(iif(mod(:i, 2) = 0, 'DADO', 'BULLONE')) || ' ' || lpad(:i, 5, '0'), 'C', 'A', '22'); "
            "i = i + 1; end end"));
    }
    // Counts in the table and not in the grid, which may have loaded a part of the rows. Static,
    // so handlers can call it without capturing the fixture.
    static int rows() {
        return DM1()
            .ReadOne(QStringLiteral("select count(*) as N from FART2"))
            ->value(QStringLiteral("N"))
            .toInt();
    }
};

// Goes through three showings: a pick, a return to it, and a start without memory. The second one
// uses the other selecting function, which shares the same remembered position.
TEST_F(ArticleListTest, APickIsRememberedAndTheNextShowingReturnsToItWithItsSearchText) {
    catalogue();
    whenModal<ArticleList>([](ArticleList* list) {
        EXPECT_EQ(list->order(), ArticleListOrder::Code);
        EXPECT_LT(list->grid()->model()->rowCountLoaded(), 200); // read a screenful at a time
        list->setOrder(ArticleListOrder::Description);
        // Typing on the grid limits the list to the descriptions that begin so.
        QTest::keyClicks(list->grid()->view(), QStringLiteral("dado 0001"));
        // Typed in lower case on the grid, the text lands in the search box in upper case while
        // the grid keeps the focus.
        EXPECT_EQ(part<QLineEdit>(list, "descriptionSearchEdit")->text(), QStringLiteral("DADO 0001"));
        EXPECT_TRUE(list->grid()->view()->hasFocus());
        list->grid()->model()->fetchAll();
        // The prefix \"DADO 0001\" fits numbers 10 to 19, of which the even ones are DADO: 10, 12,
        // 14, 16 and 18. Row 3 is therefore A00016.
        EXPECT_EQ(list->grid()->model()->rowCount(), 5);
        list->grid()->setCurrentRow(3);
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00016"));
        QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    });
    // The pick must end by Return or the select button; a rejected list gives an empty result, as
    // at the end of this test.
    const auto first = SelectArticolo();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, QStringLiteral("A00016"));
    EXPECT_EQ(first->description, QStringLiteral("DADO 00016"));

    whenModal<ArticleList>([](ArticleList* list) {
        EXPECT_EQ(list->order(), ArticleListOrder::Description);
        EXPECT_EQ(part<QLineEdit>(list, "descriptionSearchEdit")->text(), QStringLiteral("DADO 0001"));
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00016"));
        QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
    });
    const auto second = SelectArticoloRecord();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->CODART.trimmed(), QStringLiteral("A00016"));

    // Without remembered positions a pick starts in the order of the settings.
    Settings().SwArtZoomRicorda = false;
    whenModal<ArticleList>([](ArticleList* list) {
        EXPECT_EQ(list->order(), ArticleListOrder::Code);
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00000"));
        list->reject();
    });
    EXPECT_FALSE(SelectArticolo());
}

TEST_F(ArticleListTest, APickFarDownALongListIsFoundWithoutReadingTheRowsBeforeIt) {
    catalogue();
    whenModal<ArticleList>([](ArticleList* list) {
        // Loads page after page until all 200 rows are there, as row 150 cannot be made current
        // before it is loaded.
        while (list->grid()->model()->rowCountLoaded() < 200)
            list->grid()->model()->fetchMore(QModelIndex());
        list->grid()->setCurrentRow(150);
        list->select();
    });
    ASSERT_TRUE(SelectArticolo());
    whenModal<ArticleList>([](ArticleList* list) {
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00150"));
        // The list starts reading at the remembered article, so A00150 is row 0 of the model and
        // not row 150.
        EXPECT_TRUE(list->readFromRow());
        EXPECT_EQ(list->grid()->model()->raw(0, QStringLiteral("CODART")).toString().trimmed(),
                  QStringLiteral("A00150"));
        // Esc shows the list from its first row again.
        QTest::keyClick(list->grid()->view(), Qt::Key_Escape);
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(list->readFromRow());
        // Esc does not close a list that was read from the middle: it goes back to reading from
        // the start, here A00000.
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00000"));
        list->reject();
    });
    EXPECT_FALSE(SelectArticolo());
}

TEST_F(ArticleListTest, TheFilterOfClassAndSubclassShowsInTheCaptionAndLimitsTheList) {
    catalogue();
    tdb->exec(QStringLiteral("insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITERIA')"));
    // A00009 below gets the class without the subclass, so a filter that ignored the subclass
    // would show 3 rows instead of 2.
    tdb->exec(QStringLiteral(
        "update FART2 set CLASSEPROD = 'VIT', SOTTOCLASSE = 'INOX' where CODART in ('A00003', 'A00007')"));
    tdb->exec(QStringLiteral("update FART2 set CLASSEPROD = 'VIT' where CODART = 'A00009'"));
    whenModal<ArticleList>([](ArticleList* list) {
        EXPECT_EQ(list->windowTitle(), QStringLiteral("ANAGRAFICA ARTICOLI "));
        // Nested handler for the dialog, registered before editFilter() opens it.
        whenModal<ArticleFilterDialog>([](ArticleFilterDialog* d) {
            // Every type ticked: no type part.
            EXPECT_EQ(d->tickedTypes().size(), 4);
            part<QLineEdit>(d, "classEdit")->setText(QStringLiteral("VIT"));
            QTest::mouseClick(part<QWidget>(d, "classAndSubclassRadio"), Qt::LeftButton);
            part<QLineEdit>(d, "subclassEdit")->setText(QStringLiteral("INOX"));
            // F12 confirms the dialog, which hands the filter to the list and closes.
            QTest::keyClick(d, Qt::Key_F12);
        });
        list->editFilter();
        EXPECT_EQ(list->windowTitle(), QStringLiteral("*ANAGRAFICA FILTRATA CLASSE=VIT SOTTOCLASSE=INOX*"));
        EXPECT_EQ(part<QPushButton>(list, "filterButton")->text(),
                  QStringLiteral(" CAMBIA/VISUALIZZA FILTRI ATTIVI (F12)"));
        // Rows are read in pages, so they are all fetched before being counted.
        list->grid()->model()->fetchAll();
        EXPECT_EQ(list->grid()->model()->rowCount(), 2);

        // The description filter keeps the filter caption.
        part<QLineEdit>(list, "descriptionFilterEdit")->setText(QStringLiteral("INOX"));
        // The caption has room for one of the two: an active class filter wins over the
        // description search.
        list->applyDescriptionFilter();
        EXPECT_EQ(list->windowTitle(), QStringLiteral("*ANAGRAFICA FILTRATA CLASSE=VIT SOTTOCLASSE=INOX*"));

        // Reload: the start filter, every article again.
        QTest::keyClick(list->grid()->view(), Qt::Key_F8);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("ANAGRAFICA ARTICOLI "));
        list->grid()->model()->fetchAll();
        EXPECT_EQ(list->grid()->model()->rowCount(), 200);
        // Without a filter the description search shows in the caption.
        part<QLineEdit>(list, "descriptionFilterEdit")->setText(QStringLiteral("BULLONE"));
        QTest::mouseClick(part<QPushButton>(list, "applyButton"), Qt::LeftButton);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Anagrafica Articoli:*BULLONE*"));
        list->grid()->model()->fetchAll();
        // The odd half of the catalogue.
        EXPECT_EQ(list->grid()->model()->rowCount(), 100);
        list->reject();
    });
    BrowseArticoli();
}

// Works on the dialog directly, without showing it: load() fills it, confirmSelection() says
// whether the choice is accepted and filter() gives the result.
TEST_F(ArticleListTest, TheFilterDialogKeepsTypesInGridOrderAndRefusesAnEmptyChoice) {
    ArticleFilterDialog d;
    ArticleFilter f;
    SetFiltroArticoli(f, true, QStringLiteral("PI"), QString(), QString(), QString());
    d.load(f);
    EXPECT_EQ(d.tickedTypes(), (QStringList{QStringLiteral("P"), QStringLiteral("I")}));
    d.setAllTicked(false);
    // No type ticked would mean a list that is empty for certain, so the choice is refused with a
    // message.
    EXPECT_FALSE(d.confirmSelection());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Nessuna Tipologia di Prodotto selezionata"));
    d.setTicked(QStringLiteral("D"), true);
    d.setTicked(QStringLiteral("C"), true);
    ASSERT_TRUE(d.confirmSelection());
    EXPECT_TRUE(d.filter().Attivo);
    // D was ticked before C, yet the text reads CD: it follows the order of the grid and not that
    // of the clicks.
    EXPECT_EQ(d.filter().TipiArticolo, QStringLiteral("CD"));
    d.setAllTicked(true);
    ASSERT_TRUE(d.confirmSelection());
    // All types and no class limit nothing, so the filter counts as inactive and the types become
    // \"*\" instead of a list of letters.
    EXPECT_FALSE(d.filter().Attivo);
    EXPECT_EQ(d.filter().TipiArticolo, QStringLiteral("*"));
    // A class that no longer exists is marked.
    SetFiltroArticoli(f, true, QStringLiteral("*"), QStringLiteral("GONE"), QString(), QString());
    d.load(f);
    // The unknown class is kept and marked with 14 question marks between two dashes, where the
    // description would be.
    EXPECT_EQ(part<QLabel>(&d, "classDescription")->text(),
              QStringLiteral("-") + QString(14, QLatin1Char('?')) + QStringLiteral("-"));
}

// One press of Insert leads to a chain of cards, each saved card being followed by a new one until
// a card is cancelled.
TEST_F(ArticleListTest, BrowsingInsertsOneArticleAfterTheOtherUntilTheCardIsCancelled) {
    int cards = 0;
    // Each card proposes the next code; the fourth is cancelled.
    std::function<void()> nextCard = [&] {
        // The handler calls nextCard() by name to prepare for its successor, which is why it is a
        // std::function and is captured by reference.
        whenModal<ArticleCardForm>([&](ArticleCardForm* card) {
            ++cards;
            // Ends the chain: this handler registers no further one and cancels, so three articles
            // are saved out of four cards.
            if (cards == 4) {
                QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
                return;
            }
            // Eight zeros and one digit make the nine-digit code; this holds for the three cards
            // that get here.
            EXPECT_EQ(part<QLineEdit>(card, "codeEdit")->text(), QStringLiteral("00000000%1").arg(cards));
            // With the code already proposed, the operator starts at the description.
            EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "descriptionEdit"));
            QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("vite %1").arg(cards));
            nextCard();
            // F9 saves and closes this card, after which the list opens the next one; the handler
            // for that one has to be waiting already, hence nextCard() above.
            QTest::keyClick(card, Qt::Key_F9);
            EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
        });
    };
    whenModal<ArticleList>([&](ArticleList* list) {
        nextCard();
        QTest::keyClick(list->grid()->view(), Qt::Key_Insert);
        EXPECT_EQ(cards, 4);
        // The list ends on the last article saved, not on the code proposed by the cancelled card.
        EXPECT_EQ(list->currentCode(), QStringLiteral("000000003"));
        list->reject();
    });
    BrowseArticoli();
    EXPECT_EQ(rows(), 3);
    // The cancelled fourth card must not leave its transaction open behind the list.
    EXPECT_FALSE(DM1().InTransaction());
    EXPECT_EQ(DM1()
                  .ReadOne(QStringLiteral("select DESCART from FART2 where CODART = '000000002'"))
                  ->text(QStringLiteral("DESCART"))
                  .trimmed(),
              QStringLiteral("VITE 2"));
}

// Deleting asks up to two questions: whether to check the usage first, then whether to delete.
// Both ways are tried on the same article.
TEST_F(ArticleListTest, DeletingAsksAndTheUsageCheckCanStopIt) {
    catalogue();
    whenModal<ArticleList>([](ArticleList* list) {
        list->search(QStringLiteral("A0000"));
        // After the search for A0000 the rows start at A00000, so row 2 is A00002; the next line
        // stops the handler if this does not hold.
        list->grid()->setCurrentRow(2);
        ASSERT_EQ(list->currentCode(), QStringLiteral("A00002"));
        // Check first, then Chiudi in the usage form: nothing deleted.
        Messages::setNextAnswer(Messages::Answer::Yes);
        // The form is opened by the Yes to the check. It reports an article never used, and
        // closing it still stops the deletion.
        whenModal<ArticleUsageForm>([](ArticleUsageForm* usage) {
            EXPECT_TRUE(
                part<QLabel>(usage, "documentsLabel")->text().contains(QStringLiteral("MAI movimentato")));
            QTest::mouseClick(part<QPushButton>(usage, "closeButton"), Qt::LeftButton);
        });
        list->deleteArticle();
        EXPECT_EQ(rows(), 200);
        // No check, confirmed: that article alone goes.
        list->search(QStringLiteral("A0000"));
        // Positioned again, as the first attempt may have moved the list.
        list->grid()->setCurrentRow(2);
        // Answers are used in the order queued: No to the usage check, then Yes to the deletion.
        Messages::setNextAnswer(Messages::Answer::No);
        Messages::setNextAnswer(Messages::Answer::Yes);
        list->deleteArticle();
        list->reject();
    });
    BrowseArticoli();
    // One row fewer, and the check after it shows that it is the right one.
    EXPECT_EQ(rows(), 199);
    EXPECT_FALSE(DM1().ReadOne(QStringLiteral("select 1 from FART2 where CODART = 'A00002'")));
}

TEST_F(ArticleListTest, ABarcodeThatMatchesNothingIsSaidAndTheBoxStaysOpen) {
    catalogue();
    // Switched on before the list opens, as the barcode box belongs to this setting.
    Settings().BarcodeEnabled = true;
    // The barcode belongs to an article far from the first row, so the list has to move to find
    // it.
    tdb->exec(QStringLiteral("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('A00150', '000042')"));
    whenModal<ArticleList>([](ArticleList* list) {
        auto* box = part<QLineEdit>(list, "barcodeEdit");
        QTest::keyClick(list->grid()->view(), Qt::Key_F6);
        EXPECT_TRUE(box->isVisible());
        QTest::keyClicks(box, QStringLiteral("999999"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("NESSUN ARTICOLO trovato con il barcode inserito "));
        // After a miss the box stays open for another try; after a match it hides, as the last
        // check shows.
        EXPECT_TRUE(box->isVisible());
        // The refused barcode is still in the box, and new keys would be added to it.
        box->clear();
        QTest::keyClicks(box, QStringLiteral("000042"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(list->currentCode(), QStringLiteral("A00150"));
        EXPECT_FALSE(box->isVisible());
        list->reject();
    });
    BrowseArticoli();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
