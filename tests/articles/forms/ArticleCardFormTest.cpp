#include "articles/forms/ArticleCardForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {

using test::part;
using test::whenModal;

class ArticleCardFormTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
        Messages::clear();
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(1);
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) "
                                 "values ('22', 'AL', 22, 'IVA 22%')"));
        Settings().DefaultCodIvaArticolo = QStringLiteral("22");
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
};

TEST_F(ArticleCardFormTest, AFailedBarcodeWriteKeepsTheCardOpenAndTheCallerRollsBack) {
    Settings().BarcodeEnabled = true;
    Settings().SwBarcode = 1; // the code is the barcode
    // The proposed code's barcode is already there: inserting it again fails.
    tdb->exec(
        QStringLiteral("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('000000001', '000000001')"));
    QString code;
    {
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        whenModal<ArticleCardForm>([](ArticleCardForm* card) {
            QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("VITE"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_TRUE(card->isVisible());
            EXPECT_TRUE(Messages::lastText().startsWith(
                QStringLiteral("Errore Inserimento Barcode Interno per Articolo:")))
                << Messages::lastText().toStdString();
            EXPECT_TRUE(part<QPushButton>(card, "cancelButton")->hasFocus());
            QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
        });
        code = InsertArticolo();
    }
    EXPECT_TRUE(code.isEmpty());
    EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FART2")));
    EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FARTSTOPC")));
}

TEST_F(ArticleCardFormTest, ACodeWithACommaIsRefusedAndTheCardStaysOnTheCode) {
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'X')"));
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        auto* codeEdit = part<QLineEdit>(card, "codeEdit");
        // A letter code: nothing proposed, the focus on the code.
        EXPECT_TRUE(codeEdit->text().isEmpty());
        EXPECT_TRUE(codeEdit->hasFocus());
        QTest::keyClicks(codeEdit, QStringLiteral("v,1"));
        QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("VITE"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Attenzione! Codice Articolo con carattere non ammesso[,]"));
        EXPECT_TRUE(codeEdit->hasFocus());
        codeEdit->setText(QStringLiteral("V1"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("V1"));
    EXPECT_TRUE(dm->ReadOne(QStringLiteral("select 1 from FARTSTOPC where CODART = 'V1'")));
}

TEST_F(ArticleCardFormTest, ADuplicateTakesTheProposedCodeAndTheViewRecalculationStaysReadOnly) {
    tdb->exec(QStringLiteral(
        "insert into FART2 (CODART, DESCART, COD_IVA, PRODUZ_PROPRIA, MOVIMENTA, CLAVORO, UMACQ, "
        "UMTEC, PZ_STD, COSTOLA, P_RICARICA, ESISTENZA, ORDINATO) values ('000000005', 'VITE', "
        "'22', 'C', 'A', 'N', 'N.', 'N.', 10, 2, 50, 8, 4)"));
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_EQ(card->mode(), ArticleCardMode::Duplicate);
        EXPECT_EQ(part<QLineEdit>(card, "codeEdit")->text(), QStringLiteral("000000006"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
    });
    EXPECT_EQ(DuplicaArticolo(QStringLiteral("000000005")), QStringLiteral("000000006"));
    const auto copy = GetArticolo(*dm, QStringLiteral("000000006"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ESISTENZA, Decimal(0));
    EXPECT_EQ(copy->ORDINATO, Decimal(0));
    EXPECT_EQ(copy->PZ_LISTINO, Decimal::fromString(QStringLiteral("20.74")));

    // In view mode Ricalcola writes the prices and leaves the card read-only.
    tdb->exec(
        QStringLiteral("update FART2 set PZ_LISTINO = 0, PZ_IMPONIBILE = 0 where CODART = '000000005'"));
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_EQ(card->mode(), ArticleCardMode::View);
        QTest::mouseClick(part<QPushButton>(card, "recalcButton"), Qt::LeftButton);
        EXPECT_EQ(card->mode(), ArticleCardMode::View);
        EXPECT_TRUE(part<QLineEdit>(card, "descriptionEdit")->isReadOnly());
        EXPECT_EQ(part<QLineEdit>(card, "listPriceEdit")->text(), QStringLiteral("20.74"));
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(ModificaArticolo(QStringLiteral("000000005")));
    EXPECT_EQ(GetArticolo(*dm, QStringLiteral("000000005"))->PZ_LISTINO,
              Decimal::fromString(QStringLiteral("20.74")));
}

} // namespace
} // namespace quarvo
