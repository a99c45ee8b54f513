/*
 * Drives the article card as an operator would and checks what reaches the database. A test hands
 * whenModal a handler, then calls InsertArticolo, DuplicaArticolo or ModificaArticolo; that call
 * opens the card and returns after the handler has closed it, so what is inside the handler runs
 * before the checks below the call. Prices rest on the VAT row and the settings that the fixture
 * puts in place, and the settings are global state shared by the tests.
 */
#include "articles/forms/ArticleCardForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/SchemaRunner.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/forms/CodeTableEditor.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QFile>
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

// Seeds what a card needs before it can save: company 1 with its currency, and a VAT code whose
// rate of 22 enters the list prices expected below.
class ArticleCardFormTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // Tests change the global settings (barcode, markup computation, default VAT code), so
        // they are reset here as well as in TearDown; a value left from another test would change
        // the proposals and prices.
        InitGlobalSettings(Settings());
        Messages::clear();
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        // Comes after the insert of FDITT, because it works on company 1 and that row has to be
        // there first.
        CurrencyService(*dm).InitCompanyCurrency(1);
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) "
                                 "values ('22', 'AL', 22, 'IVA 22%')"));
        // Has to name the FCTCI row just inserted: a card that proposes a code missing from the
        // table would be refused on saving.
        Settings().DefaultCodIvaArticolo = QStringLiteral("22");
    }
    void TearDown() override {
        // The hook is static and its lambda holds a reference to a local of the test. Left in
        // place it would point at a list that no longer exists once the test has returned.
        ArticleCardForm::setStockLimitsHook({});
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
};

// The limits belong to a registered article, so a card still inserting must save first. The same
// button is clicked three times: refused, accepted, and then on an article that already exists.
TEST_F(ArticleCardFormTest, StockLimitsOfANewArticleOpenOnceItIsSaved) {
    QStringList opened;
    // Joins code and description into one text, so that a single comparison checks both and the
    // size of the list counts the openings.
    ArticleCardForm::setStockLimitsHook([&opened](const QString& code, const QString& description, QWidget*) {
        opened << code + QStringLiteral("=") + description;
    });
    // Registered before InsertArticolo is called further down, since that call does not return
    // while the card is open.
    whenModal<ArticleCardForm>([&opened](ArticleCardForm* card) {
        auto* button = part<QPushButton>(card, "stockLimitsButton");
        EXPECT_EQ(button->text(), QStringLiteral("Su altri magazz. ...."));
        QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("VITE M6"));
        // Not registered yet: No leaves the card as it was, nothing written.
        Messages::setNextAnswer(Messages::Answer::No);
        // The question is asked and answered within this click, which is why the answer is queued
        // beforehand.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(opened.isEmpty());
        // The lambda captures `opened` and not the fixture, so the database is reached through the
        // module's instance instead of `dm`.
        EXPECT_FALSE(DataModule::instance()->ReadOne(QStringLiteral("select 1 from FART2")));
        EXPECT_EQ(card->mode(), ArticleCardMode::Insert);
        // Yes saves it and opens its limits; the card goes on modifying it.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(button, Qt::LeftButton);
        // FART2 was empty, so the proposed code is the first one, nine digits long.
        EXPECT_EQ(opened, QStringList{QStringLiteral("000000001=VITE M6")});
        EXPECT_EQ(card->mode(), ArticleCardMode::Modify);
        // No answer is queued for this click: the article is registered by now and the limits open
        // a second time without it.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened.size(), 2);
        // The card is still open after the early save. Confirming it now ends the modal loop and
        // lets InsertArticolo return the code.
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
    });
    // The early save turned the card to Modify, yet the caller that asked for an insertion still
    // gets the new code.
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000001"));
    EXPECT_TRUE(dm->ReadOne(QStringLiteral("select 1 from FART2 where CODART = '000000001'")));
}

// The barcode is written after other parts of the article may already be, so a failure there must
// not leave half an article behind. The card reports and stays open; undoing the rest is up to the
// transaction around the call.
TEST_F(ArticleCardFormTest, AFailedBarcodeWriteKeepsTheCardOpenAndTheCallerRollsBack) {
    // Both settings are needed for the collision: with the code used as barcode, the first
    // proposed code 000000001 gives the barcode that the row below already holds.
    Settings().BarcodeEnabled = true;
    Settings().SwBarcode = 1; // the code is the barcode
    // The proposed code's barcode is already there: inserting it again fails.
    tdb->exec(
        QStringLiteral("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('000000001', '000000001')"));
    QString code;
    {
        // The outer scope stands for the caller. It ends at the closing brace without a commit, so
        // the checks on FART2 and FARTSTOPC have to stay after that brace to see the state after
        // the rollback.
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        whenModal<ArticleCardForm>([](ArticleCardForm* card) {
            QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("VITE"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_TRUE(card->isVisible());
            // Compared by its beginning, as the text goes on with details after the colon.
            EXPECT_TRUE(Messages::lastText().startsWith(
                QStringLiteral("Errore Inserimento Barcode Interno per Articolo:")))
                << Messages::lastText().toStdString();
            // After the failure the focus goes to the cancel button, the way out that the next
            // line takes.
            EXPECT_TRUE(part<QPushButton>(card, "cancelButton")->hasFocus());
            // The card did not close by itself, so without this click InsertArticolo would never
            // return.
            QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
        });
        code = InsertArticolo();
    }
    // An empty code is how the caller learns that no article was inserted.
    EXPECT_TRUE(code.isEmpty());
    EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FART2")));
    EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FARTSTOPC")));
}

// The comma is refused when confirming, not while typing: the card accepts \"v,1\" and complains
// only after the click.
TEST_F(ArticleCardFormTest, ACodeWithACommaIsRefusedAndTheCardStaysOnTheCode) {
    // An existing code made of letters stops the numeric proposal; with an empty FART2 the card
    // would open on 000000001 and the focus would not be on the code.
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('VITE', 'X')"));
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        auto* codeEdit = part<QLineEdit>(card, "codeEdit");
        // A letter code: nothing proposed, the focus on the code.
        EXPECT_TRUE(codeEdit->text().isEmpty());
        EXPECT_TRUE(codeEdit->hasFocus());
        // Typed in lower case on purpose, with the comma in the middle, so the refusal is about
        // the character and not about an empty code or a missing description.
        QTest::keyClicks(codeEdit, QStringLiteral("v,1"));
        QTest::keyClicks(part<QLineEdit>(card, "descriptionEdit"), QStringLiteral("VITE"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Attenzione! Codice Articolo con carattere non ammesso[,]"));
        EXPECT_TRUE(codeEdit->hasFocus());
        // Replaces the whole text, since keys typed here would be added to the refused code.
        codeEdit->setText(QStringLiteral("V1"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("V1"));
    // A successful insertion also leaves a row in FARTSTOPC, the table that the failed insertion
    // above must leave empty.
    EXPECT_TRUE(dm->ReadOne(QStringLiteral("select 1 from FARTSTOPC where CODART = 'V1'")));
}

// Two things that must not leak: the stock and order quantities of the source into its copy, and
// an editable state into a card that was opened to view.
TEST_F(ArticleCardFormTest, ADuplicateTakesTheProposedCodeAndTheViewRecalculationStaysReadOnly) {
    // PZ_LISTINO is not given, so the price checked on the copy can only be a computed one.
    // ESISTENZA 8 and ORDINATO 4 differ from zero to show that the copy does not take them.
    tdb->exec(QStringLiteral(
        "insert into FART2 (CODART, DESCART, COD_IVA, PRODUZ_PROPRIA, MOVIMENTA, CLAVORO, UMACQ, "
        "UMTEC, PZ_STD, COSTOLA, P_RICARICA, ESISTENZA, ORDINATO) values ('000000005', 'VITE', "
        "'22', 'C', 'A', 'N', 'N.', 'N.', 10, 2, 50, 8, 4)"));
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_EQ(card->mode(), ArticleCardMode::Duplicate);
        // The proposal follows the one code present: 000000005 gives 000000006.
        EXPECT_EQ(part<QLineEdit>(card, "codeEdit")->text(), QStringLiteral("000000006"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
    });
    EXPECT_EQ(DuplicaArticolo(QStringLiteral("000000005")), QStringLiteral("000000006"));
    const auto copy = GetArticolo(*dm, QStringLiteral("000000006"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ESISTENZA, Decimal(0));
    EXPECT_EQ(copy->ORDINATO, Decimal(0));
    // The markup applies to the standard cost and the work cost is added after it: 10 + 50% = 15,
    // plus 2 = 17, plus 22% VAT = 20.74. Marking up both costs would give 21.96.
    EXPECT_EQ(copy->PZ_LISTINO, Decimal::fromString(QStringLiteral("20.74")));

    // In view mode Ricalcola writes the prices and leaves the card read-only.
    tdb->exec(
        QStringLiteral("update FART2 set PZ_LISTINO = 0, PZ_IMPONIBILE = 0 where CODART = '000000005'"));
    // The prices were set to 0 just before, so the 20.74 read afterwards must come from the button
    // and not from the earlier data.
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_EQ(card->mode(), ArticleCardMode::View);
        QTest::mouseClick(part<QPushButton>(card, "recalcButton"), Qt::LeftButton);
        EXPECT_EQ(card->mode(), ArticleCardMode::View);
        // Checked after the recalculation, because writing the prices must not open the other
        // fields for typing.
        EXPECT_TRUE(part<QLineEdit>(card, "descriptionEdit")->isReadOnly());
        EXPECT_EQ(part<QLineEdit>(card, "listPriceEdit")->text(), QStringLiteral("20.74"));
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    // The result is false as the card was left by cancelling, although the recalculated price is
    // already stored, as the next check shows.
    EXPECT_FALSE(ModificaArticolo(QStringLiteral("000000005")));
    EXPECT_EQ(GetArticolo(*dm, QStringLiteral("000000005"))->PZ_LISTINO,
              Decimal::fromString(QStringLiteral("20.74")));
}

// Types a text into a field as an operator does, leaving it with Tab.
void typeInto(QWidget* card, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(card, name);
    // The field needs the focus first, or the Tab at the end would not be leaving this field.
    e->setFocus();
    e->selectAll();
    // Clears the field before typing, so an empty `text` leaves it empty instead of keeping the
    // old value.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    // Leaving the field matters: callers read the computed prices, the VAT rate or the unit's
    // description right afterwards, without confirming.
    QTest::keyClick(e, Qt::Key_Tab);
}

// Says nothing about success: a refused card stays visible, so callers look at isVisible() or at
// the last message.
void confirm(QWidget* card) {
    QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
}

// Every bad value goes through the same four demands: its message names the field, the card stays,
// the focus returns to that field and FART2 remains empty.
TEST_F(ArticleCardFormTest, ABadNumberIsRefusedWithItsFieldNamedAndNothingIsStored) {
    whenModal<ArticleCardForm>([this](ArticleCardForm* card) {
        typeInto(card, "descriptionEdit", QStringLiteral("VITE"));
        // The field to type into, the text typed and the whole message expected for it.
        struct Bad {
            const char* field;
            const char* typed;
            const char* message;
        };
        // Covers text after a number, a thousands separator, seven decimals where six are allowed,
        // the words inf and NaN that number parsers often accept, and a value beyond the largest
        // one allowed. The texts hold accented letters, hence fromUtf8 in the loop.
        const Bad bad[] = {
            {"standardCostEdit", "12 pz", "Costo standard: \"12 pz\" non è un numero"},
            {"standardCostEdit", "1.234,50", "Costo standard: \"1.234,50\" non è un numero"},
            {"workCostEdit", "0,0000001", "Costo lavorazione: al massimo 6 decimali"},
            {"markupEdit", "inf", "% Ricarica: \"inf\" non è un numero"},
            {"minStockEdit", "NaN", "Min.scorta: \"NaN\" non è un numero"},
            {"packageEdit", "99999999999999999",
             "Confezione: numero troppo grande (massimo 99999999999999.9999)"},
        };
        for (const Bad& b : bad) {
            typeInto(card, b.field, QString::fromUtf8(b.typed));
            confirm(card);
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(b.message));
            EXPECT_TRUE(card->isVisible()) << b.field;
            EXPECT_TRUE(part<QLineEdit>(card, b.field)->hasFocus()) << b.field;
            // What was typed stays for the operator to mend.
            EXPECT_EQ(part<QLineEdit>(card, b.field)->text(), QString::fromUtf8(b.typed)) << b.field;
            EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FART2"))) << b.field;
            // Puts the field right before the next case; otherwise two fields could be wrong at
            // once and the message might name the earlier one.
            part<QLineEdit>(card, b.field)->setText(QStringLiteral("0"));
        }
        // The comma is the decimal sign here: \"10,5\" is stored as 10.5, while the same sign
        // after a thousands point was refused above.
        typeInto(card, "standardCostEdit", QStringLiteral("10,5"));
        confirm(card);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000001"));
    EXPECT_EQ(GetArticolo(*dm, QStringLiteral("000000001"))->PZ_STD,
              Decimal::fromString(QStringLiteral("10.5")));
}

// Three articles, one for each source of the net price: computed from cost and markup, typed
// because there is no cost, and typed because the markup computation is switched off.
TEST_F(ArticleCardFormTest, ThePricesTheSaveComputesAreReadOnlyAndATypedNetPriceIsKept) {
    // The list price follows cost and markup: it takes no typing; the net price does only while
    // there is no cost to mark up.
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_TRUE(part<QLineEdit>(card, "listPriceEdit")->isReadOnly());
        EXPECT_FALSE(part<QLineEdit>(card, "netPriceEdit")->isReadOnly());
        typeInto(card, "descriptionEdit", QStringLiteral("VITE"));
        typeInto(card, "standardCostEdit", QStringLiteral("10"));
        // Switches as soon as the cost field is left, before any saving: from here on the net
        // price follows the cost.
        EXPECT_TRUE(part<QLineEdit>(card, "netPriceEdit")->isReadOnly());
        typeInto(card, "markupEdit", QStringLiteral("25"));
        // 10 + 25% = 12.50 net, and 12.50 + 22% VAT = 15.25 in the list.
        EXPECT_EQ(part<QLineEdit>(card, "listPriceEdit")->text(), QStringLiteral("15.25"));
        EXPECT_EQ(part<QLineEdit>(card, "netPriceEdit")->text(), QStringLiteral("12.5"));
        confirm(card);
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000001"));
    auto a = GetArticolo(*dm, QStringLiteral("000000001"));
    // Read back from the table as well, since saving computes the prices again and must agree with
    // what the card showed.
    EXPECT_EQ(a->PZ_LISTINO, Decimal::fromString(QStringLiteral("15.25")));
    EXPECT_EQ(a->PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("12.50")));

    // An article without any cost keeps the net price typed.
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        typeInto(card, "descriptionEdit", QStringLiteral("RONDELLA"));
        typeInto(card, "netPriceEdit", QStringLiteral("2,40"));
        confirm(card);
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000002"));
    a = GetArticolo(*dm, QStringLiteral("000000002"));
    // With no cost to mark up, a computed price would be 0 and would overwrite the 2.40 typed.
    EXPECT_EQ(a->PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("2.40")));

    // Without the markup computation the net price is typed ("," or ".") and kept; the list
    // price is computed from it.
    Settings().CalcPrezzoDaRicarica = false;
    whenModal<ArticleCardForm>([](ArticleCardForm* card) {
        EXPECT_TRUE(part<QLineEdit>(card, "listPriceEdit")->isReadOnly());
        EXPECT_FALSE(part<QLineEdit>(card, "netPriceEdit")->isReadOnly());
        typeInto(card, "descriptionEdit", QStringLiteral("DADO"));
        typeInto(card, "netPriceEdit", QStringLiteral("12,50"));
        // Here the computation starts from the typed net price: 12.50 × 1.22 = 15.25, the same
        // list price as for the first article.
        EXPECT_EQ(part<QLineEdit>(card, "listPriceEdit")->text(), QStringLiteral("15.25"));
        confirm(card);
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000003"));
    a = GetArticolo(*dm, QStringLiteral("000000003"));
    EXPECT_EQ(a->PZ_IMPONIBILE, Decimal::fromString(QStringLiteral("12.50")));
    EXPECT_EQ(a->PZ_LISTINO, Decimal::fromString(QStringLiteral("15.25")));
}

TEST_F(ArticleCardFormTest, TheVatCodeIsOneTheInstallationHasAndAnUnknownOneIsRefused) {
    // The VAT codes of a new installation, and the default of the settings.
    tdb->exec(QStringLiteral("delete from FCTCI"));
    // Read from the script of the schema folder, so the test follows the codes that script holds
    // and not a copy of them.
    QFile script(test::sourceSchemaDir() + QStringLiteral("/firststart/FCTCI_vat_codes.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // Statements are executed one at a time, so the script has to be split first.
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
        tdb->exec(statement);
    // Drops the default \"22\" set by the fixture, which the codes just loaded do not contain.
    InitGlobalSettings(Settings());
    // A firm upgraded from an earlier build may still name a code it never had.
    Settings().DefaultCodIvaArticolo = QStringLiteral("42P");
    whenModal<ArticleCardForm>([this](ArticleCardForm* card) {
        auto* vat = part<QLineEdit>(card, "vatEdit");
        auto* rate = part<QLabel>(card, "vatRateLabel");
        // The unknown default 42P is not proposed: the card falls back to A1, whose rate is 22.
        EXPECT_EQ(vat->text(), QStringLiteral("A1"));
        EXPECT_EQ(rate->text(), QStringLiteral("22"));
        typeInto(card, "descriptionEdit", QStringLiteral("VITE"));
        // "22" is a rate, not a code of this installation.
        typeInto(card, "vatEdit", QStringLiteral("22"));
        // An unknown code shows the rate 0 on leaving the field; the refusal itself waits for the
        // confirmation.
        EXPECT_EQ(rate->text(), QStringLiteral("0"));
        confirm(card);
        // The blank at the end is part of the message and of the comparison.
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Iva errata "));
        EXPECT_TRUE(vat->hasFocus());
        EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FART2")));
        // Lower case is accepted and found: \"a2\" shows its rate of 10 and is stored as A2.
        typeInto(card, "vatEdit", QStringLiteral("a2"));
        EXPECT_EQ(rate->text(), QStringLiteral("10"));
        confirm(card);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000001"));
    EXPECT_EQ(GetArticolo(*dm, QStringLiteral("000000001"))->COD_IVA.trimmed(), QStringLiteral("A2"));
}

// One unit is typed and the other picked, so that both ways end in a code that the confirmation
// accepts and the table keeps.
TEST_F(ArticleCardFormTest, TheUnitsOfMeasureAreTypedOrPickedAndChecked) {
    whenModal<ArticleCardForm>([this](ArticleCardForm* card) {
        typeInto(card, "descriptionEdit", QStringLiteral("VITE"));
        EXPECT_EQ(part<QLineEdit>(card, "purchaseUnitEdit")->text(), QStringLiteral("N."));
        // Unlike the proposed \"N.\", this is no known unit; leaving the field is allowed and the
        // confirmation refuses it.
        typeInto(card, "purchaseUnitEdit", QStringLiteral("xx"));
        confirm(card);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Un. misura Acq errata !"));
        EXPECT_TRUE(part<QLineEdit>(card, "purchaseUnitEdit")->hasFocus());
        EXPECT_FALSE(dm->ReadOne(QStringLiteral("select 1 from FART2")));
        typeInto(card, "purchaseUnitEdit", QStringLiteral("pz"));
        EXPECT_EQ(part<QLabel>(card, "purchaseUnitDescription")->text(), QStringLiteral("PEZZI"));
        // The technical unit is picked from its list (F2).
        auto* technical = part<QLineEdit>(card, "technicalUnitEdit");
        technical->setFocus();
        // A second handler inside the first: it must be registered before F2 is pressed, because
        // the key opens the list and comes back only when the list is closed.
        whenModal<CodeTableEditor>([](CodeTableEditor* list) {
            auto* search = part<SearchEdit>(list, "codeSearch");
            search->setFocus();
            QTest::keyClicks(search, QStringLiteral("KG"));
            // Return in the search box picks the row found and closes the list, which hands KG to
            // the field.
            QTest::keyClick(search, Qt::Key_Return);
        });
        QTest::keyClick(technical, Qt::Key_F2);
        EXPECT_EQ(technical->text(), QStringLiteral("KG"));
        confirm(card);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    EXPECT_EQ(InsertArticolo(), QStringLiteral("000000001"));
    const auto a = GetArticolo(*dm, QStringLiteral("000000001"));
    EXPECT_EQ(a->UMACQ.trimmed(), QStringLiteral("PZ"));
    EXPECT_EQ(a->UMTEC.trimmed(), QStringLiteral("KG"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
