/*
 * Drives the full and the simple supplier link card through real key presses and clicks, then
 * reads the stored links back to see what was posted. Each callback given to whenModal is
 * registered before the call that opens the card, because that call returns with the card's result
 * and the callback has to act while the card is up. The tests share one supplier, two articles and
 * a fixed clock, so keys and purchase dates can be compared exactly. Where a card must not open,
 * no callback is registered.
 */
#include "articles/forms/SupplierArticleLinkCard.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/SupplierArticleLinkSimpleCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// Gives each test supplier F1 and articles ART1 and ART2, with no links. A link is identified here
// by three codes: supplier, supplier's article code and internal article.
class SupplierArticleLinkCardTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The time part is deliberately not midnight: the full card stores the date alone and the
        // simple card keeps the time, and a clock at 00:00 could not tell the two apart.
        Clock::setFixed(QDateTime(QDate(2025, 6, 7), QTime(15, 45, 10)));
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                                 "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('ART1', 'VITE M6')"));
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('ART2', 'DADO M6')"));
    }
    // Looks for the exact triple under F1 and returns an empty optional when no such link exists.
    // The article defaults to ART1, so links to ART2 need the second argument.
    std::optional<records::TFART1Record> link(const char* supplierArticle, const char* article = "ART1") {
        return GetLegameEsatto(*dm, QStringLiteral("F1"), QLatin1String(supplierArticle),
                               QLatin1String(article));
    }
    // Stores a link before a card is opened on it. The ASSERT needs a void function and on failure
    // leaves just this helper, so the calling test would carry on.
    void addLink(const char* supplierArticle, const char* article) {
        records::TFART1Record l =
            NewLegame(QStringLiteral("F1"), QLatin1String(supplierArticle), QLatin1String(article),
                      QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        // A price other than zero lets a later change, such as 50 to 20, be seen in the stored
        // row.
        l.ULTIMO_LIST_NETTO = Decimal(50);
        l.QTA_IN_CARICO = Decimal(3);
        ASSERT_TRUE(InsertLegame(*dm, l));
    }
};

// Replaces a field's content as a user would. Taking the focus makes the previously focused field
// lose it, which triggers the work done on leaving a field. Delete is pressed separately because
// an empty text sends no key clicks and would otherwise leave the old content in place.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

QString text(QWidget* form, const char* name) {
    return part<QLineEdit>(form, name)->text();
}

// Follows one new link from typing to the stored row: codes are completed on leaving a field, the
// net amount is recalculated after each discount, and F9 posts the result.
TEST_F(SupplierArticleLinkCardTest, NetAmountFollowsTheTypingAndTheNewLinkIsPosted) {
    SupplierArticleLinkCard card;
    whenModal<SupplierArticleLinkCard>([&](SupplierArticleLinkCard* c) {
        EXPECT_FALSE(part<QLineEdit>(c, "EditCodFor")->isEnabled());
        EXPECT_EQ(part<QLabel>(c, "EDescCodFor")->text(), QStringLiteral("BIANCHI SPA"));
        // Typed in lower case on purpose: the supplier code filled from it and the saved key both
        // come out as ART1.
        type(c, "editCodart", QStringLiteral("art1"));
        // Leaving the internal code fills the description and the blank supplier code.
        type(c, "DBEUltimo_List_netto", QStringLiteral("10"));
        EXPECT_EQ(part<QLabel>(c, "EDescCodArt")->text(), QStringLiteral("VITE M6"));
        EXPECT_EQ(text(c, "EditCodArtFor"), QStringLiteral("ART1"));
        type(c, "DBEUltimo_sconto_P1", QStringLiteral("10"));
        type(c, "DBEUltimo_Sconto_P2", QStringLiteral("10"));
        type(c, "DBEUltimo_Sconto_P3", QStringLiteral("10"));
        // The discounts apply one after the other, not as a sum: 10 x 0.9 x 0.9 x 0.9 = 7.29,
        // whereas a single 30% would give 7.
        EXPECT_EQ(text(c, "DBEUltimo_Importo"), QStringLiteral("7.29"));
        // A full discount in one step brings the whole amount to 0, whatever the other two are.
        type(c, "DBEUltimo_Sconto_P2", QStringLiteral("100"));
        EXPECT_EQ(text(c, "DBEUltimo_Importo"), QStringLiteral("0"));
        // The decimal comma is accepted as input. The amount becomes 10 x 0.9 x 0.995 x 0.9 =
        // 8.0595, and the stored value further down keeps the four decimals.
        type(c, "DBEUltimo_Sconto_P2", QStringLiteral("0,5"));
        // Overwrites the code proposed from the article; it is saved in upper case as XF-1.
        type(c, "EditCodArtFor", QStringLiteral("xf-1"));
        QTest::keyClick(part<QLineEdit>(c, "EditCodArtFor"), Qt::Key_F9);
    });
    ASSERT_TRUE(card.InsertArticoloPerFornitore(QStringLiteral("F1")));
    // The saved key lists supplier, supplier's code and internal article, in that order.
    EXPECT_EQ(card.savedKey(), (QStringList{"F1", "XF-1", "ART1"}));
    const auto posted = link("XF-1");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->ULTIMO_IMPORTO, Decimal::fromString(QStringLiteral("8.0595")));
    EXPECT_EQ(posted->ULTIMO_SCONTO_P2, Decimal::fromString(QStringLiteral("0.5")));
    // The full card stores the purchase date without the time.
    EXPECT_EQ(posted->ULTIMO_ACQUISTO, QDateTime(QDate(2025, 6, 7), QTime(0, 0)));
    EXPECT_EQ(posted->QTA_IN_CARICO, Decimal(0));
}

// Starts from the article and then from a fixed pair of codes. In both cases a wrong code gives a
// message and leaves the card open for another try.
TEST_F(SupplierArticleLinkCardTest, ChecksRefuseWrongCodesAndKeepTheCardOpen) {
    SupplierArticleLinkCard card;
    whenModal<SupplierArticleLinkCard>([&](SupplierArticleLinkCard* c) {
        // The supplier is still blank here, so the first F9 is refused; the second, after F1 is
        // typed, closes the card.
        QTest::keyClick(part<QLineEdit>(c, "EditCodFor"), Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice fornitore errato"));
        EXPECT_TRUE(c->isVisible());
        type(c, "EditCodFor", QStringLiteral("F1"));
        QTest::keyClick(part<QLineEdit>(c, "EditCodFor"), Qt::Key_F9);
    });
    EXPECT_EQ(card.InsertFornitorePerArticolo(QStringLiteral("ART2")), QStringLiteral("F1"));
    // No supplier code was typed, so the link is stored with the article's own code in its place.
    EXPECT_TRUE(link("ART2", "ART2"));

    // Mode 5555: the internal code is the supplier's code and must be an article.
    whenModal<SupplierArticleLinkCard>([&](SupplierArticleLinkCard* c) {
        EXPECT_FALSE(part<QLineEdit>(c, "editCodart")->isEnabled());
        // BARCODE9 is not among the articles of the fixture and its field is locked, so the card
        // can be left only by cancelling.
        QTest::mouseClick(part<QPushButton>(c, "BBCOnferma"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice articolo errato"));
        QTest::mouseClick(part<QPushButton>(c, "BBAnnulla"), Qt::LeftButton);
    });
    EXPECT_FALSE(card.InsertLegameFornitore(QStringLiteral("BARCODE9"), QStringLiteral("F1")));
    // The one row is the link from the first half; the refused card added none.
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from FART1")).size(), 1u);
}

// Asks for links that were never stored. No callback is waiting, so a card that did open would
// have nobody to answer it.
TEST_F(SupplierArticleLinkCardTest, ALinkRemovedMeanwhileOpensNoCard) {
    SupplierArticleLinkCard card;
    QString article = QStringLiteral("ART1");
    // Removed meanwhile: no empty card.
    Messages::clear();
    EXPECT_FALSE(card.ShowLegame(QStringLiteral("F1"), QStringLiteral("XA"), article));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));
    EXPECT_FALSE(
        card.ShowLegameDaArticolo(QStringLiteral("ART1"), QStringLiteral("F1"), QStringLiteral("XA")));
    SupplierArticleLinkSimpleCard simple;
    EXPECT_FALSE(simple.ShowLegame(QStringLiteral("ART1"), QStringLiteral("F1")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));
}

// The simple card starts from the article and returns the chosen supplier. Insert confirms here,
// where the full card uses F9.
TEST_F(SupplierArticleLinkCardTest, SimpleCardAddsASupplierWithTheTimeOfPurchase) {
    SupplierArticleLinkSimpleCard card;
    whenModal<SupplierArticleLinkSimpleCard>([&](SupplierArticleLinkSimpleCard* c) {
        EXPECT_FALSE(part<QLineEdit>(c, "EditCodArt")->isEnabled());
        EXPECT_EQ(text(c, "EditCodArtFor"), QStringLiteral("ART1"));
        // Clears the proposed code to reach the check for a missing supplier code; choosing the
        // supplier afterwards does not fill it again.
        type(c, "EditCodArtFor", QString());
        type(c, "EditCodFor", QStringLiteral("F1"));
        QTest::keyClick(part<QLineEdit>(c, "EditCodFor"), Qt::Key_Insert);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice articolo fornitore richiesto !"));
        type(c, "EditCodArtFor", QStringLiteral("b-77"));
        type(c, "DBEdit1", QStringLiteral("12,5"));
        QTest::keyClick(part<QLineEdit>(c, "DBEdit1"), Qt::Key_Insert);
    });
    EXPECT_EQ(card.InsertLegameArticolo(QStringLiteral("ART1"), QStringLiteral("VITE M6")),
              QStringLiteral("F1"));
    const auto posted = link("B-77");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->ULTIMO_LIST_NETTO, Decimal::fromString(QStringLiteral("12.5")));
    // The amount stays 0 despite a list price of 12.5: this card does not derive it.
    EXPECT_EQ(posted->ULTIMO_IMPORTO, Decimal(0));
    EXPECT_EQ(posted->ULTIMO_ACQUISTO, QDateTime(QDate(2025, 6, 7), QTime(15, 45, 10)));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// An existing link opens for viewing, so the first F9 unlocks it and the second one, after the
// typing, confirms.
TEST_F(SupplierArticleLinkCardTest, ShownLinkIsChangedAfterF9AndConfirmedWithF9) {
    addLink("XA", "ART1");
    SupplierArticleLinkCard card;
    whenModal<SupplierArticleLinkCard>([&](SupplierArticleLinkCard* c) {
        QTest::keyClick(part<QLineEdit>(c, "DBEUltimo_List_netto"), Qt::Key_F9);
        type(c, "DBEUltimo_List_netto", QStringLiteral("20"));
        QTest::keyClick(part<QLineEdit>(c, "DBEUltimo_List_netto"), Qt::Key_F9);
        // If confirming fails, the card is rejected so that ShowLegame can return and the test
        // ends with a message instead of waiting.
        if (c->isVisible()) {
            ADD_FAILURE() << "still open: " << Messages::lastText().toStdString();
            c->reject();
        }
    });
    QString article = QStringLiteral("ART1");
    EXPECT_TRUE(card.ShowLegame(QStringLiteral("F1"), QStringLiteral("XA"), article));
    EXPECT_EQ(link("XA")->ULTIMO_LIST_NETTO, Decimal(20));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
