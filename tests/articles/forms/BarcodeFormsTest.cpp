// The barcode forms: the link card's refusals (message, cursor on the field, nothing written),
// its fixed sides and the supplier it stores when none is given, the lists' columns and rows,
// and the internal barcodes kept while labels wait for them.
#include "articles/forms/InternalBarcodeList.h"
#include "articles/forms/SupplierBarcodeCard.h"
#include "articles/forms/SupplierBarcodeList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/Barcodes.h"
#include "warehouse/LabelQueue.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Starts each test with one link, A100 with F1, and a second article, A200, that has no barcode
// yet.
class BarcodeFormsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char* sql :
             {"insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'FERRAMENTA SPA')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
              "insert into FART2 (CODART, DESCART) values ('A100', 'VITE M6')",
              "insert into FART2 (CODART, DESCART) values ('A200', 'DADO M6')",
              "insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values ('A100', 'F1', "
              "'8001234567895')"})
            tdb->exec(QString::fromLatin1(sql));
        Messages::clear();
    }
    // Gives the whole table as article/supplier/barcode, so one comparison shows both what was
    // written and what was left alone. Ordering by barcode keeps the expected lists fixed:
    // 4006381333931 comes before 8001234567895.
    QStringList links() {
        QStringList out;
        for (const auto& r :
             tdb->query("select BF_CODART, BF_CODFOR, BF_BARCO from FBARCOFOR order by BF_BARCO"))
            out << r.text("BF_CODART").trimmed() + "/" + r.text("BF_CODFOR").trimmed() + "/" +
                       r.text("BF_BARCO").trimmed();
        return out;
    }
};

TEST_F(BarcodeFormsTest, TheCardRefusesOnTheFieldAtFaultAndWritesNothing) {
    // Each case has a single fault, so the message and the focused field can come only from that.
    // The empty supplier of the first case is no fault, since a link may be stored without one;
    // there the barcode already belongs to A100.
    const struct {
        const char* barcode;
        const char* supplier;
        const char* article;
        const char* message;
        const char* focus;
    } refused[] = {
        {"8001234567895", "", "A200", "barcode:8001234567895 gia' assegnato a:A100", "BF_BARCO"},
        {"", "F1", "A200", "Barcode EAN richiesto", "BF_BARCO"},
        {"800 123", "F1", "A200", "Barcode EAN errato: spazi non ammessi", "BF_BARCO"},
        {"4006381333931", "F9", "A200", "Fornitore errato !", "BF_CODFOR"},
        {"4006381333931", "F1", "NESSUNO", "Articolo inesistente !", "BF_CODART"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        QString shown;
        QString focused;
        // Registered before NewLink, which opens the card and returns only once it is closed.
        whenModal<SupplierBarcodeCard>([&](SupplierBarcodeCard* card) {
            part<QLineEdit>(card, "BF_BARCO")->setText(QLatin1String(c.barcode));
            part<QLineEdit>(card, "BF_CODFOR")->setText(QLatin1String(c.supplier));
            part<QLineEdit>(card, "BF_CODART")->setText(QLatin1String(c.article));
            // Cleared after the fields are filled, so the text read next comes from the
            // confirmation.
            Messages::clear();
            part<QPushButton>(card, "confirmButton")->click();
            shown = Messages::lastText();
            // Taken while the card is still open, because closing it moves the focus. With no
            // focused widget the name stays empty and the comparison below fails instead of
            // crashing.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            EXPECT_TRUE(card->isVisible());
            // A refusal leaves the card open, so it has to be closed here for NewLink to return,
            // which it then does with false.
            card->reject();
        });
        SupplierBarcodeCard card;
        SupplierBarcodeLink link;
        EXPECT_FALSE(card.NewLink(BarcodeListScope::All, link));
        EXPECT_EQ(shown, QLatin1String(c.message));
        EXPECT_EQ(focused, QLatin1String(c.focus));
        EXPECT_EQ(links(), QStringList({"A100/F1/8001234567895"}));
    }
}

TEST_F(BarcodeFormsTest, TheCardOfOneArticleLocksItAndStoresNoSupplierAsNotAssigned) {
    whenModal<SupplierBarcodeCard>([](SupplierBarcodeCard* card) {
        EXPECT_EQ(card->windowTitle(),
                  QStringLiteral("Inserimento/Modifica legame Barcode-Fornitore per Articolo"));
        // The Article scope fixes only the article; the supplier can still be typed, and the
        // cursor starts on the barcode.
        EXPECT_FALSE(part<QLineEdit>(card, "BF_CODART")->isEnabled());
        EXPECT_TRUE(part<QLineEdit>(card, "BF_CODFOR")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(card, "BF_BARCO"));
        EXPECT_EQ(part<QLabel>(card, "articleDescription")->text(), QStringLiteral("VITE M6"));
        // Spaces around the code are accepted, unlike the space inside it that the card refuses.
        part<QLineEdit>(card, "BF_BARCO")->setText(QStringLiteral(" 4006381333931 "));
        part<QPushButton>(card, "confirmButton")->click();
    });
    SupplierBarcodeCard card;
    // Only the article is given. On success the card fills in the rest of the link, and the same
    // object is used below to reopen it.
    SupplierBarcodeLink link{QStringLiteral("A100"), {}, {}};
    ASSERT_TRUE(card.NewLink(BarcodeListScope::Article, link));
    EXPECT_EQ(link.supplier, NoBarcodeSupplier);
    EXPECT_EQ(links(), QStringList({"A100/NON_ASSEGNATO/4006381333931", "A100/F1/8001234567895"}));

    // Reopened, the link shows no supplier name.
    whenModal<SupplierBarcodeCard>([](SupplierBarcodeCard* card) {
        EXPECT_EQ(part<QLabel>(card, "supplierName")->text(), QString());
        // With the ArticleSupplier scope both sides are fixed and only the barcode can be changed.
        EXPECT_FALSE(part<QLineEdit>(card, "BF_CODART")->isEnabled());
        EXPECT_FALSE(part<QLineEdit>(card, "BF_CODFOR")->isEnabled());
        part<QLineEdit>(card, "BF_BARCO")->setText(QStringLiteral("4006381333932"));
        part<QPushButton>(card, "confirmButton")->click();
    });
    SupplierBarcodeCard again;
    ASSERT_TRUE(again.EditLink(BarcodeListScope::ArticleSupplier, link));
    // Still two rows: the edit replaced the barcode ending in 931 with the one ending in 932 and
    // added no link.
    EXPECT_EQ(links(), QStringList({"A100/NON_ASSEGNATO/4006381333932", "A100/F1/8001234567895"}));
}

TEST_F(BarcodeFormsTest, TheListsShowTheirScopesColumnsAndOnlyLinksOfKnownArticles) {
    // SPARITO has no row in FART2, so its link is in the table but must not appear in the list.
    tdb->exec("insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values ('SPARITO', 'F1', '111')");
    {
        SupplierBarcodeList all(BarcodeListScope::All, "TUTTI", "TUTTI", "TUTTI", "TUTTI");
        all.show();
        EXPECT_EQ(all.grid()->visibleRowCount(), 1);
        EXPECT_EQ(part<QLabel>(&all, "descriptionValue")->text(), QStringLiteral("VITE M6"));
    }
    // The window is opened for one article and one supplier, so the grid has no need to repeat
    // them and shows the barcode alone.
    SupplierBarcodeList one(BarcodeListScope::ArticleSupplier, "A100", "VITE M6", "F1", "FERRAMENTA SPA");
    one.show();
    ASSERT_EQ(one.grid()->visibleRowCount(), 1);
    QTableView* view = one.grid()->view();
    QStringList shown;
    // Hidden columns are still part of the model, so each one is checked on the view before its
    // title is collected.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) shown << view->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, QStringList({"Barcode EAN"}));

    // Deleting asks first.
    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&one, "deleteButton")->click();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Conferma cancellazione record. "));
    // The link of SPARITO, never listed, is still in the table: only the row of A100 was deleted.
    EXPECT_EQ(links(), QStringList({"SPARITO/F1/111"}));
}

TEST_F(BarcodeFormsTest, AnInternalBarcodeStaysWhileLabelsOfItsArticleWait) {
    // An empty error means success. A100 gets the first internal barcode, 000001, and then two
    // labels in the queue that hold it in place.
    ASSERT_EQ(AssignInternalBarcode(*dm, "A100").error, QString());
    ASSERT_EQ(AddToQueue(*dm, "A100", 2).error, QString());
    InternalBarcodeList list;
    list.show();
    ASSERT_EQ(list.grid()->visibleRowCount(), 1);
    // The answer is Yes, so the row can survive only because of the waiting labels, not for lack
    // of a confirmation.
    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&list, "deleteButton")->click();
    EXPECT_TRUE(Messages::lastText().startsWith(
        QStringLiteral("La coda etichette contiene etichette dell'articolo A100")))
        << Messages::lastText().toStdString();
    EXPECT_EQ(list.grid()->visibleRowCount(), 1);
    // The table is checked as well as the grid, which could show a row that is no longer stored.
    EXPECT_EQ(tdb->query("select count(*) as N from FBARCODES").front().integer("N"), 1);

    // The card says what is wrong and stays on the article.
    whenModal<InternalBarcodeCard>([](InternalBarcodeCard* card) {
        // A100 already has its barcode, so the first confirmation is refused and the card stays
        // open. The second, on the same card with A200, is accepted and closes it.
        part<QLineEdit>(card, "BC_CODART")->setText(QStringLiteral("A100"));
        part<QPushButton>(card, "confirmButton")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("L'articolo A100 ha gia' il barcode interno 000001"));
        EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(card, "BC_CODART"));
        part<QLineEdit>(card, "BC_CODART")->setText(QStringLiteral("A200"));
        part<QPushButton>(card, "confirmButton")->click();
    });
    part<QPushButton>(&list, "insertButton")->click();
    ASSERT_EQ(list.grid()->visibleRowCount(), 2);
    // The new row becomes the current one. The refused attempt used up no number: A200 gets
    // 000002, right after 000001.
    EXPECT_EQ(list.currentRecord()->text(QStringLiteral("BC_INTERNO")).trimmed(), QStringLiteral("000002"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
