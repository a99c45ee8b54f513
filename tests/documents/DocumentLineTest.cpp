/*
 * Drives DocumentLineEditor, the logic of the document line window, against a test database, then
 * checks several pricing routines against figures worked out separately. A typical editor test
 * follows the window's order: Begin with a LineHead, LoadArticle, typed values in `texts`,
 * Recompute, and Confirm, which either completes `line` or returns false with a message. Messages
 * are shared state, so tests that look at several confirmations clear them in between, and an
 * answer is queued before the question is asked. The closing tests send ten thousand lines through
 * each pricing routine and compare its result, as text, with paper arithmetic.
 */
#include "documents/DocumentLine.h"

#include "app/data/CurrencyService.h"
#include "app/records/DocumentRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLineRow.h"
#include "documents/LinePrice.h"
#include "documents/LoadingDocument.h"
#include "documents/ReceiptLine.h"
#include "documents/StagedDocuments.h"
#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using test::PaperLineAmount;
using test::PaperSteppedAmount;
using test::RandomLine;

// Document types as the type card makes them: customer or supplier, with VAT and prices.
records::TFTIPDOCRecord docType(const char* cf, const char* tipoEff = "BL") {
    records::TFTIPDOCRecord t;
    t.CODICE = QStringLiteral("BOL");
    t.CF = QString::fromLatin1(cf);
    t.TIPOEFF = QString::fromLatin1(tipoEff);
    t.IVA = QStringLiteral("S");
    t.PREZZI = QStringLiteral("S");
    // The optional checks start switched off, so a test that needs the quality check, the order
    // rules or the counter account turns on that flag alone and meets no other refusal.
    t.CQ = QStringLiteral("N");
    t.ORDINE = QStringLiteral("N");
    t.CONTROPARTITA = QStringLiteral("N");
    t.Gest_age = QStringLiteral("N");
    return t;
}

class DocumentLineTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // A reference to the shared currency values, so the assignments below change what the
        // editor and the pricing routines see. They come before any editor is built.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.CurrencyInitialised = true;
        InitGlobalSettings(Settings());
        // Two VAT codes exist in these tests: 22 at 22% and 99 at rate 0. A rate such as 10
        // therefore has no code, which the confirmation checks rely on.
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                                 "('22', 'AL', 22, 'IVA 22%')"));
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                                 "('99', 'ES', 0, 'CLIENTE ESENTE IVA')"));
        // The third argument is the price and the fourth the cost. They differ (10 and 4) so that
        // a test can tell from the loaded price which of the two was used.
        article("ART1", "C", "10", "4");
        article("ARTB", "B", "10", "4");
        article("TXT", "D", "0", "0");
        tdb->exec(QStringLiteral("update FART2 set DESCR_ESTESA = 'TESTO FISSO' where CODART = 'TXT'"));
        // A price for customer C1 and ART1 only: 10 less 10% and 5%, or 8.55 a piece. ARTB has no
        // such row and keeps its plain price of 10, which suits tests that want no discount. The
        // date range covers the document date used by head().
        tdb->exec(
            QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, SCONTO3, "
                           "SCONTO4, DATA_IN_VAL, DATA_FI_VAL) values ('C1', 'ART1', 'EU', 10, 10, 5, 0, 0, "
                           "DATE '2000-01-01', DATE '4999-12-31')"));
    }
    // The settings and the currency outlive the fixture, so both go back to their defaults here;
    // otherwise later tests in the same process would run with the values of this one.
    void TearDown() override {
        InitGlobalSettings(Settings());
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    void article(const char* code, const char* kind, const char* price, const char* cost) {
        tdb->exec(QStringLiteral(
                      "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, UMTEC, COD_IVA, "
                      "PZ_IMPONIBILE, COSTOIN, PZ_STD, A1, B1, C1) values (?, ?, ?, 'PZ', 'NR', '22', ?, "
                      "?, 3, 10, 5, 0)"),
                  {QString::fromLatin1(code), QStringLiteral("ARTICOLO ") + QString::fromLatin1(code),
                   QString::fromLatin1(kind), QVariant::fromValue(D(price)), QVariant::fromValue(D(cost))});
    }
    LineHead head(const char* cf, const char* party = "C1", const char* tipoEff = "BL") {
        // The type code and the party are passed beside the type record, so a test can change
        // typeCode without touching the record. The date is fixed because the exemption period is
        // checked against it.
        return LineHead{docType(cf, tipoEff), QStringLiteral("BOL"), QString::fromLatin1(party),
                        QDate(2026, 3, 10)};
    }
    Decimal number(const QString& text) { return Decimal::fromString(text); }
};

TEST_F(DocumentLineTest, CustomerArticleIsPricedDiscountedAndRounded) {
    struct Case {
        const char* code;
        const char* amount;
        const char* discount1;
    } cases[] = {{"ART1", "25.65", "10"}, {"ARTB", "30.00", "0"}};
    for (const auto& c : cases) {
        DocumentLineEditor e(*dm);
        ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
        ASSERT_TRUE(e.LoadArticle(QString::fromLatin1(c.code)));
        e.texts.qty = QStringLiteral("3");
        ASSERT_TRUE(e.Recompute());
        EXPECT_EQ(number(e.texts.amount), D(c.amount)) << c.code;
        EXPECT_EQ(e.texts.amount.section(QLatin1Char('.'), 1).size(), 5) << "euro unit-price decimals";
        // VAT is added to the list price of one piece, before discounts and quantity: 10 x 1.22 =
        // 12.20 for both articles, though ART1 is discounted.
        EXPECT_EQ(number(e.texts.vatInclusive), D("12.20"));
        EXPECT_EQ(number(e.texts.d1), D(c.discount1));
        ASSERT_TRUE(e.Confirm()) << Messages::lastText().toStdString();
        EXPECT_EQ(e.line.Importo, D(c.amount));
        EXPECT_EQ(e.line.CodIva, QStringLiteral("22"));
        EXPECT_EQ(e.line.Iva, D("22"));
        EXPECT_EQ(e.line.UnMisura, QStringLiteral("PZ"));
        EXPECT_EQ(e.line.DescArt, QStringLiteral("ARTICOLO ") + QString::fromLatin1(c.code));
    }
    // Checked once after the loop, so a warning from either article fails the test even when its
    // figures are right.
    EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
}

TEST_F(DocumentLineTest, AmountKeepsTheFifthDecimalThroughTheLineTable) {
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ARTB")));
    // The typed price replaces the loaded 10. With quantity 1 and no discount the amount equals
    // the price, so a lost fifth decimal shows up directly.
    e.texts.price = QStringLiteral("0.12345");
    e.texts.qty = QStringLiteral("1");
    e.Recompute();
    ASSERT_TRUE(e.Confirm());
    EXPECT_EQ(e.line.Importo, D("0.12345"));
    db::Row row = records::emptyRow(records::layoutColumns<records::TFDETSRecord>());
    LineIntoRow(e.line, row);
    // IMPORTO is bound to the value LineIntoRow put in the row, which tests that step and the
    // column together. BP_IMPOPR1 gets a literal and tests its column alone.
    tdb->exec(QStringLiteral(
                  "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "IMPORTO, BP_IMPOPR1) values ('BOL', 'C1', 'N', DATE '2026-03-10', '1', 1, ?, ?)"),
              {row.value(QStringLiteral("IMPORTO")), QVariant::fromValue(D("0.00617"))});
    const auto rows = tdb->query(QStringLiteral("select IMPORTO, BP_IMPOPR1 from FDETS"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].decimal(QStringLiteral("IMPORTO")), D("0.12345"));
    EXPECT_EQ(rows[0].decimal(QStringLiteral("BP_IMPOPR1")), D("0.00617"));
}

TEST_F(DocumentLineTest, VatInclusivePriceSetsTheNetPrice) {
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ARTB")));
    e.texts.qty = QStringLiteral("1");
    // The net price starts at 50 so that the result can only come from the VAT-inclusive one: 122
    // / 1.22 = 100.
    e.texts.price = QStringLiteral("50.00");
    e.texts.vatInclusive = QStringLiteral("122.00");
    e.VatInclusivePriceLeft();
    EXPECT_EQ(number(e.texts.price), D("100.00"));
    EXPECT_EQ(number(e.texts.amount), D("100.00"));
    // The computed VAT-inclusive price itself changes nothing.
    e.VatInclusivePriceLeft();
    EXPECT_EQ(number(e.texts.price), D("100.00"));
}

TEST_F(DocumentLineTest, ExemptCustomerGetsCode99AndRateZero) {
    // The exemption runs through 2026 and the document is dated 10 March 2026, so it applies. It
    // has to be in the table before Begin, since customerExempt() is read right after.
    tdb->exec(QStringLiteral("insert into FCLI1 (FC_C_CLIFOR, FC_ESENZIONE, FC_DATA_INI, FC_DATA_FIN) values "
                             "('C1', 'S', DATE '2026-01-01', DATE '2026-12-31')"));
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    EXPECT_TRUE(e.customerExempt());
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    EXPECT_EQ(e.line.CodIva, QStringLiteral("99"));
    EXPECT_EQ(e.vatDescription, QStringLiteral("** CLIENTE ESENTE IVA **"));
    e.texts.qty = QStringLiteral("1");
    // A rate typed over the exemption does not survive: after Confirm the line has rate 0 and
    // still has code 99.
    e.texts.vatRate = QStringLiteral("22");
    e.Recompute();
    ASSERT_TRUE(e.Confirm()) << Messages::lastText().toStdString();
    EXPECT_EQ(e.line.Iva, D("0"));
    EXPECT_EQ(e.line.CodIva, QStringLiteral("99"));
    EXPECT_EQ(number(e.texts.vatInclusive), D("10.00")); // no VAT on the price
}

TEST_F(DocumentLineTest, PriceSourcesByDocumentType) {
    tdb->exec(
        QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                       "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F1', 'X-1', 'ART1', 7.5, 2, 1, 0)"));
    struct Case {
        const char* what;
        LineHead head;
        const char* price;
        const char* d1;
    };
    // FLGINT2 set to 1 is what makes this customer type take the article's cost, 4, in place of
    // the customer price of 10, and without the customer's discounts.
    LineHead costType = head("C");
    costType.type.FLGINT2 = 1;
    LineHead supplierOrder = head("F", "F1", "OR");
    supplierOrder.type.ORDINE = QStringLiteral("S");
    // Party F1 has a last purchase of ART1 at 7.5 less 2%, so it gets that price. F2 has no such
    // row and falls back to the cost, 4. An order to F1 starts at 0 although the purchase exists,
    // because the operator has to choose the price.
    const Case cases[] = {
        {"internal cost type", costType, "4", "0"},
        {"supplier last purchase", head("F", "F1"), "7.5", "2"},
        {"supplier without link", head("F", "F2"), "4", "0"},
        {"supplier order starts at 0", supplierOrder, "0", "0"},
    };
    for (const auto& c : cases) {
        DocumentLineEditor e(*dm);
        ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, c.head, DocumentLine{}));
        ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
        EXPECT_EQ(number(e.texts.price), D(c.price)) << c.what;
        EXPECT_EQ(number(e.texts.d1), D(c.d1)) << c.what;
    }
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, supplierOrder, DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    // The order keeps both candidate prices at hand, the cost of 4 and the last purchase price of
    // 7.5, while the line's own price is still 0.
    EXPECT_TRUE(e.supplierOrderPanel);
    EXPECT_EQ(e.referenceCost, D("4"));
    EXPECT_EQ(e.supplierPrice, D("7.5"));
    e.texts.qty = QStringLiteral("2");
    e.Recompute();
    // For an order to a supplier a price of 0 is refused outright; for the customer document in
    // ZeroPriceAsksAndBadNumbersBecomeZero it only raises a question.
    EXPECT_FALSE(e.Confirm());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Ordine a fornitore, prezzo richiesto !"));
    // Brings in the purchase discounts of 2% and 1% as well as the price. No Recompute is called
    // here, yet the confirmed amount is up to date.
    e.UseSupplierPrice();
    ASSERT_TRUE(e.Confirm());
    EXPECT_EQ(e.line.Importo, D("14.553")); // 7.5 x 0.98 x 0.99 x 2
}

TEST_F(DocumentLineTest, DescriptiveLines) {
    // A short text gets four dots added. A long one is cut to 78 characters plus two dots, which
    // makes 80, the length the stored description column keeps.
    EXPECT_EQ(DescriptiveLineDescription(QStringLiteral("0123456789")), QStringLiteral("0123456789...."));
    const QString hundred = QString(50, QLatin1Char('A')) + QString(50, QLatin1Char('B'));
    EXPECT_EQ(DescriptiveLineDescription(hundred), hundred.left(78) + QStringLiteral(".."));

    DocumentLine incoming;
    incoming.IsArticolo = false;
    // A quantity on a descriptive line has no meaning; this one is here to show that Confirm sets
    // it back to 0.
    incoming.Qta = D("3");
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), incoming));
    EXPECT_FALSE(e.Confirm());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Descrizione mancante !"));
    // The spaces around the text are dropped before the description is made, so the dots follow
    // the 9 directly.
    e.descriptionMemo = QStringLiteral("  0123456789  ");
    ASSERT_TRUE(e.Confirm());
    EXPECT_FALSE(e.line.IsArticolo);
    EXPECT_EQ(e.line.DescArt, QStringLiteral("0123456789...."));
    EXPECT_EQ(e.line.Qta, D("0"));

    // A text article switches the line to description mode with its text.
    DocumentLineEditor t(*dm);
    ASSERT_TRUE(t.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    ASSERT_TRUE(t.LoadArticle(QStringLiteral("TXT")));
    EXPECT_FALSE(t.articleMode);
    EXPECT_EQ(t.descriptionMemo, QStringLiteral("TESTO FISSO"));
    // The text article fixes the line's mode: switching back to article mode is refused while it
    // is loaded.
    EXPECT_FALSE(t.ChooseArticleMode());
}

TEST_F(DocumentLineTest, DeliveryDateRequiredButOnQuotes) {
    DocumentLine incoming;
    // Asks for a delivery date without giving one, so the outcome depends on the document type
    // alone.
    incoming.ConDataConsegna = true;
    for (const char* typeCode : {"PRV", "OCL"}) {
        LineHead h = head("C");
        // Only typeCode changes; the type record still says BOL. PRV, the quote, may go without
        // the date and OCL may not.
        h.typeCode = QString::fromLatin1(typeCode);
        DocumentLineEditor e(*dm);
        ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, h, incoming));
        ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
        e.texts.qty = QStringLiteral("1");
        e.Recompute();
        Messages::clear();
        const bool ok = e.Confirm();
        EXPECT_EQ(ok, QLatin1String(typeCode) == QLatin1String("PRV")) << typeCode;
        if (!ok) {
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Data consegna errata !"));
            EXPECT_EQ(e.focus, LineField::DeliveryDate);
        }
    }
}

TEST_F(DocumentLineTest, ConfirmationChecksInOrder) {
    // Each case starts from a line that would pass and spoils one value, so the message and the
    // focused field show which check caught it. Where one fault could trip two checks the order
    // matters: with the rate cleared, the missing rate must be reported and not the code that no
    // longer matches it. The lambdas capture nothing, which lets them be stored as plain function
    // pointers.
    struct Case {
        const char* what;
        void (*change)(DocumentLineEditor&);
        const char* message;
        LineField field;
    } cases[] = {
        {"unknown code", [](DocumentLineEditor& e) { e.line.CodArt = QStringLiteral("NOPE"); },
         "Codice articolo inesistente !", LineField::ArticleCode},
        {"no description", [](DocumentLineEditor& e) { e.line.DescArt.clear(); }, "Descrizione mancante !",
         LineField::Description},
        {"bad unit", [](DocumentLineEditor& e) { e.line.UnMisura = QStringLiteral("ZZ"); },
         "Unita' di misura errata o mancante !", LineField::Unit},
        {"zero quantity", [](DocumentLineEditor& e) { e.texts.qty = QStringLiteral("0"); },
         "Quantita' errata !", LineField::Quantity},
        {"more decimals than the quantity keeps",
         [](DocumentLineEditor& e) { e.texts.qty = QStringLiteral("0.00001"); },
         "Quantita': al massimo 4 decimali", LineField::Quantity},
        {"a quantity beyond its column",
         [](DocumentLineEditor& e) { e.texts.qty = QStringLiteral("-100000000000000"); },
         "Quantita': numero troppo grande (massimo 99999999999999.9999)", LineField::Quantity},
        {"no VAT rate", [](DocumentLineEditor& e) { e.texts.vatRate.clear(); }, "Aliquota Iva richiesta !",
         LineField::VatRate},
        {"no VAT code", [](DocumentLineEditor& e) { e.line.CodIva.clear(); }, "Codice Iva richiesto !",
         LineField::VatCode},
        {"code of another rate", [](DocumentLineEditor& e) { e.texts.vatRate = QStringLiteral("10"); },
         "Codice Iva non esistente per aliquota !", LineField::VatCode},
        {"bad discount", [](DocumentLineEditor& e) { e.texts.d2 = QStringLiteral("x"); }, "Sconto2 errato !",
         LineField::Discount2},
    };
    for (const auto& c : cases) {
        DocumentLineEditor e(*dm);
        ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
        ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
        e.texts.qty = QStringLiteral("1");
        c.change(e);
        // Without this, a message from an earlier case or from loading the article could be taken
        // for the one from Confirm.
        Messages::clear();
        EXPECT_FALSE(e.Confirm()) << c.what;
        EXPECT_EQ(Messages::lastText(), QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(e.focus, c.field) << c.what;
    }
}

TEST_F(DocumentLineTest, CounterAccountRequiredForAPricedLine) {
    LineHead h = head("C");
    h.type.CONTROPARTITA = QStringLiteral("S");
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, h, DocumentLine{}));
    ASSERT_TRUE(e.counterAccountActive());
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    EXPECT_EQ(e.texts.counterAccount, QStringLiteral("0")); // the article has no sales category
    EXPECT_TRUE(e.counterAccountEditable());
    e.texts.qty = QStringLiteral("1");
    e.Recompute();
    // One editor goes through all three accounts, so a refused confirmation must leave it fit for
    // another try. "0" counts as not set, "4O1" has a letter O in it and is no number, and "4010"
    // is accepted.
    struct Case {
        const char* account;
        const char* message;
    } cases[] = {
        {"0", "Contropartita non settata"}, {"4O1", "Errore in conversione Contropartita"}, {"4010", ""}};
    for (const auto& c : cases) {
        e.texts.counterAccount = QString::fromLatin1(c.account);
        Messages::clear();
        // An empty message in the table stands for success, so the same row tells both what
        // Confirm returns and what it shows.
        EXPECT_EQ(e.Confirm(), *c.message == 0) << c.account;
        EXPECT_EQ(Messages::lastText(), QString::fromLatin1(c.message)) << c.account;
    }
    EXPECT_EQ(e.line.Contropartita, 4010);
}

TEST_F(DocumentLineTest, QualityCheckAndPricelessTypes) {
    // The only defect code on file. An empty code and an unknown one give different messages, and
    // the known one also fills DescDifetto with the description from this row.
    tdb->exec(
        QStringLiteral("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (57, 'GRAF', 'GRAFFIATO')"));
    LineHead quality = head("C");
    quality.type.CQ = QStringLiteral("S");
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, quality, DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    e.texts.qty = QStringLiteral("1");
    e.Recompute();
    struct Case {
        const char* defect;
        const char* message;
    } cases[] = {{"", "Codice Difetto Mancante !"}, {"XX", "Codice difetto inesistente !"}, {"GRAF", ""}};
    for (const auto& c : cases) {
        e.line.CodDifetto = QString::fromLatin1(c.defect);
        Messages::clear();
        EXPECT_EQ(e.Confirm(), *c.message == 0) << c.defect;
        EXPECT_EQ(Messages::lastText(), QString::fromLatin1(c.message)) << c.defect;
    }
    EXPECT_EQ(e.line.DescDifetto, QStringLiteral("GRAFFIATO"));

    // A type without prices forces them to 0 once the operator agrees.
    LineHead noPrices = head("C");
    noPrices.type.PREZZI = QStringLiteral("N");
    DocumentLineEditor n(*dm);
    ASSERT_TRUE(n.Begin(DocumentLineEditor::Entry::NewLine, noPrices, DocumentLine{}));
    ASSERT_TRUE(n.LoadArticle(QStringLiteral("ART1")));
    n.texts.qty = QStringLiteral("4");
    n.Recompute();
    // The answer must be waiting before Confirm, which asks its question while it runs.
    Messages::setNextAnswer(Messages::Answer::Yes);
    ASSERT_TRUE(n.Confirm());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Attenzione documento codificato senza prezzi !!\r\n"
                                                   "I  prezzi  verranno  comunque  forzati  a  0 !!"));
    // The price of 10, its discounts and the amount all drop to 0, while the quantity of 4 stays:
    // agreeing gives up the prices, not the line.
    EXPECT_EQ(n.line.ListNetto, D("0"));
    EXPECT_EQ(n.line.Sconto1, D("0"));
    EXPECT_EQ(n.line.Importo, D("0"));
    EXPECT_EQ(n.line.Qta, D("4"));
}

TEST_F(DocumentLineTest, BarcodeReadsTheArticleWithQuantityOne) {
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    // An unknown barcode must leave the article code empty, so that the window does not keep a
    // code that matches nothing.
    EXPECT_FALSE(e.ReadBarcode(QStringLiteral("8001234")));
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Barcode non assegnato.Inserire il Codice dell'Articolo "));
    EXPECT_TRUE(e.line.CodArt.isEmpty());
    // An article code is accepted as a barcode too, after the spaces are removed and the letters
    // made capital. The quantity and the amount are filled in at once, with no call to Recompute.
    ASSERT_TRUE(e.ReadBarcode(QStringLiteral(" art1 ")));
    EXPECT_EQ(e.line.CodArt, QStringLiteral("ART1"));
    EXPECT_EQ(e.texts.qty, QStringLiteral("1"));
    EXPECT_EQ(Decimal::fromString(e.texts.amount), D("8.55")); // 10 less 10% and 5%
    EXPECT_EQ(e.focus, LineField::Quantity);
}

TEST_F(DocumentLineTest, ZeroPriceAsksAndBadNumbersBecomeZero) {
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    e.texts.qty = QStringLiteral("2");
    e.texts.price = QStringLiteral("0");
    e.Recompute();
    // Answering No sends the operator back to the price. The same editor then confirms with Yes,
    // so the first refusal has changed nothing that matters to the second try.
    Messages::setNextAnswer(Messages::Answer::No);
    EXPECT_FALSE(e.Confirm());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Prezzo a 0, conferma  ?"));
    EXPECT_EQ(e.focus, LineField::Price);
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_TRUE(e.Confirm());
    EXPECT_EQ(e.line.Importo, D("0"));

    // Text that is no number makes Recompute return false and overwrites the field, so the
    // operator sees the 0 that was assumed.
    e.texts.qty = QStringLiteral("tre");
    EXPECT_FALSE(e.Recompute());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("valore di:Quantita' errato, assunto 0"));
    EXPECT_EQ(e.texts.qty, QStringLiteral("0.0"));
}

TEST_F(DocumentLineTest, TypedNumbersReachTheLineAsTyped) {
    struct Case {
        const char* qty;
        const char* price;
        const char* confirmedQty;
        const char* confirmedPrice;
        const char* amount;
    } cases[] = {
        {"1,5", "2,25", "1.5", "2.25", "3.375"},
        {" 0.3333 ", "3", "0.3333", "3", "0.9999"},
        {"7", "0,00001", "7", "0.00001", "0.00007"},
    };
    for (const Case& c : cases) {
        DocumentLineEditor e(*dm);
        ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
        ASSERT_TRUE(e.LoadArticle(QStringLiteral("ARTB")));
        e.texts.qty = QString::fromLatin1(c.qty);
        e.texts.price = QString::fromLatin1(c.price);
        ASSERT_TRUE(e.Recompute()) << c.qty;
        ASSERT_TRUE(e.Confirm()) << Messages::lastText().toStdString();
        EXPECT_EQ(e.line.Qta, D(c.confirmedQty)) << c.qty;
        EXPECT_EQ(e.line.ListNetto, D(c.confirmedPrice)) << c.price;
        EXPECT_EQ(e.line.Importo, D(c.amount)) << c.qty << " x " << c.price;
    }
    // A number whose thousands mark cannot be told from its decimal mark is not guessed.
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
    // Point and comma together are treated like text that is no number: the quantity becomes 0
    // with a message.
    e.texts.qty = QStringLiteral("1.234,5");
    EXPECT_FALSE(e.Recompute());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("valore di:Quantita' errato, assunto 0"));

    // More decimals than the line keeps are refused by name, never cut to 0 by the save.
    struct Refused {
        const char* qty;
        const char* price;
        const char* discount;
        const char* message;
    } refused[] = {
        {"0.00001", "3", "0", "Quantita': al massimo 4 decimali"},
        {"2", "3", "10.00001", "Sconto1: al massimo 4 decimali"},
    };
    for (const Refused& c : refused) {
        DocumentLineEditor r(*dm);
        ASSERT_TRUE(r.Begin(DocumentLineEditor::Entry::NewLine, head("C"), DocumentLine{}));
        ASSERT_TRUE(r.LoadArticle(QStringLiteral("ARTB")));
        r.texts.qty = QString::fromLatin1(c.qty);
        r.texts.price = QString::fromLatin1(c.price);
        r.texts.d1 = QString::fromLatin1(c.discount);
        // Recompute accepts the extra decimals, since they are valid numbers; the limit is applied
        // by Confirm. Five decimals in 0.00001 or 10.00001 are one more than the four allowed.
        ASSERT_TRUE(r.Recompute()) << c.message;
        EXPECT_FALSE(r.Confirm()) << c.message;
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
    }
}

TEST_F(DocumentLineTest, LineFromArticleCode) {
    DocumentLine incoming;
    incoming.CodArt = QStringLiteral("NOPE");
    incoming.Qta = D("2");
    DocumentLineEditor e(*dm);
    // With this entry kind Begin loads the article itself from the incoming code, so an unknown
    // code makes Begin fail and there is no LoadArticle call to make.
    EXPECT_FALSE(e.Begin(DocumentLineEditor::Entry::EditLineFromArticleCode, head("C"), incoming));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore! articolo:NOPE: non trovato !"));

    incoming.CodArt = QStringLiteral("ART1");
    // The editor whose Begin has just failed is used again, so a new Begin has to start from a
    // fresh state. The incoming quantity of 2 is kept and priced without a Recompute.
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::EditLineFromArticleCode, head("C"), incoming));
    ASSERT_TRUE(e.Confirm());
    EXPECT_EQ(e.line.Importo, D("17.1")); // 10 x 0.9 x 0.95 x 2
}

// Ten thousand lines of a firm's sizes per road, each against the formula of its document
// computed on paper (5 decimals for unit prices and line amounts in euro).
constexpr int RandomLines = 10000;

void expectNoMismatch(const test::RoadTally& t) {
    // A routine that throws counts as a failure like a wrong figure. The line count is checked
    // too, because a run that stopped early would otherwise pass with no mismatches.
    EXPECT_EQ(t.mismatches + t.throws, 0) << t.report();
    EXPECT_EQ(t.lines, RandomLines);
}

// The line window of a supplier document (prices typed as they are): Tab after the quantity
// recomputes the amount as R(p x (1 - d1/100) x (1 - d2/100) x (1 - d3/100) x q).
TEST_F(DocumentLineTest, TheLineWindowPricesEachLineByTheFormulaRoundedOnce) {
    // One editor serves all the lines, so each pass has to overwrite the price, the three
    // discounts and the quantity; a value left from the line before would spoil the amount.
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head("F", "F1"), DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    expectNoMismatch(test::CheckRoad(
        "line window", 163001, RandomLines, 3,
        [&](const RandomLine& l) {
            e.texts.price = l.price.toString();
            e.texts.d1 = l.discounts[0].toString();
            e.texts.d2 = l.discounts[1].toString();
            e.texts.d3 = l.discounts[2].toString();
            e.texts.qty = l.quantity.toString();
            // The message is returned in place of the amount, so a refused line appears in the
            // report as a mismatch with its reason.
            if (!e.Recompute()) return Messages::lastText().toStdString();
            return e.numbers.amount.toString(5).toStdString();
        },
        [](const RandomLine& l) { return PaperLineAmount(l.price, l.discounts, l.quantity, 5); }));
}

// The roads that round on purpose, each by its own formula: the open documents staged for a
// receipt at 5 decimals after each discount and on the amount; a received document's line and a
// receipt at the unit decimals on the list price, each step and the amount.
TEST_F(DocumentLineTest, TheRoadsThatRoundEachStepRoundEachStepOnce) {
    // The optional arguments of PaperSteppedAmount say where to round: the first is for the list
    // price, the second for each discount and the last for the amount, with nullopt for no
    // rounding. Rounding each step matters: 0.12344 less 10% is 0.111096, which becomes 0.11110,
    // and 1000 pieces make 111.10 where a single rounding gives 111.096.
    expectNoMismatch(test::CheckRoad(
        "staged picks", 163002, RandomLines, 3,
        [&](const RandomLine& l) {
            return StagedRowAmount(*dm, l.quantity, l.price, l.discounts[0], l.discounts[1], l.discounts[2])
                .price.amount.toString(5)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, std::nullopt, 5, std::nullopt, 5); }));
    // Differs from the staged picks in the first argument: here the list price is rounded to 5
    // decimals before the discounts are taken.
    expectNoMismatch(test::CheckRoad(
        "loading document", 163003, RandomLines, 3,
        [&](const RandomLine& l) {
            return LoadingDocumentSession::LineAmount(*dm, l.quantity, l.price, l.discounts[0],
                                                      l.discounts[1], l.discounts[2])
                .price.amount.toString(5)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, 5, 5, std::nullopt, 5); }));
    expectNoMismatch(test::CheckRoad(
        "receipt line", 163004, RandomLines, 3,
        [&](const RandomLine& l) {
            const ReceiptFigures f = ComputeReceiptFigures(*dm, l.quantity, l.price, l.discounts[0],
                                                           l.discounts[1], l.discounts[2]);
            return f.amount.toString(5).toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, 5, 5, std::nullopt, 5); }));
}

// The roads that round the amount alone: lines loaded from open orders keep the net price and the
// amount whole, to the six decimals of their columns; an assembly exploded into a quote rounds
// the list price and the amount to the unit decimals.
TEST_F(DocumentLineTest, TheRoadsThatRoundTheAmountAloneRoundItOnce) {
    expectNoMismatch(test::CheckRoad(
        "loading from orders", 163005, RandomLines, 3,
        [&](const RandomLine& l) {
            // The net price and the amount are joined into one text so that both are compared. The
            // amount must come from the unrounded net: 0.12344 less 3% and 1% is 0.118539432,
            // shown as 0.118539, yet 1000 pieces make 118.539432 and not 118.539.
            const LinePrice p = PriceLine(
                l.quantity, l.price, {l.discounts[0], l.discounts[1], l.discounts[2]}, ColumnDecimalsRule());
            return (p.net.toString(6) + QLatin1Char(' ') + p.amount.toString(6)).toStdString();
        },
        [](const RandomLine& l) {
            return PaperLineAmount(l.price, l.discounts, Decimal(1), 6) + " " +
                   PaperLineAmount(l.price, l.discounts, l.quantity, 6);
        }));
    // Fetched once, since the rule does not depend on the line. The 5 decimals expected below are
    // those of the EU currency chosen in SetUp, so another currency there could call for other
    // figures here.
    const PriceRule assembly = AssemblyComponentRule(*dm);
    expectNoMismatch(test::CheckRoad(
        "quote assembly", 163006, RandomLines, 3,
        [&](const RandomLine& l) {
            return PriceLine(l.quantity, l.price, {l.discounts[0], l.discounts[1], l.discounts[2]}, assembly)
                .amount.toString(5)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, 5, std::nullopt, std::nullopt, 5); }));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
