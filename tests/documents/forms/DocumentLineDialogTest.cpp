/*
 * Tests the document line dialog through its keyboard and mouse handling, from the typed fields to
 * the line handed back. The entry functions open a modal dialog, so a test first registers with
 * whenModal what is to be done inside it, then calls NewLine or EditLine and checks the optional
 * line returned. A confirmed dialog yields a line and a cancelled one yields none. The fixture
 * seeds one article with its VAT code and price, and sets global currency and settings that have
 * to be put back afterwards.
 */
#include "documents/forms/DocumentLineDialog.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/FormDriver.h"
#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::D;

// Enters text as a user would. The final Tab matters as much as the text: leaving the field is
// what lets the dialog react, so lookups and amounts can be checked right after the call. The old
// content is deleted first, so an empty text would clear the field.
void typeText(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

class DocumentLineDialogTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // This is a reference to state shared by the whole program. It is reset before being
        // filled, so values left by an earlier test cannot leak in.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.CurrencyInitialised = true;
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                                 "('22', 'AL', 22, 'IVA 22%')"));
        tdb->exec(QStringLiteral(
            "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) "
            "values ('ART1', 'VITE M6', 'C', 'PZ', '22', 10)"));
        // COD_GEN is the party that head names below, so this price applies to it. The discounts
        // chain: 10 x 0.90 x 0.95 = 8.55 a piece, the figure behind the amounts expected from ART1
        // in the tests that use head without typing a price.
        tdb->exec(
            QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, SCONTO3, "
                           "SCONTO4) values ('C1', 'ART1', 'EU', 10, 10, 5, 0, 0)"));
        head.type.CF = QStringLiteral("C");
        head.type.IVA = QStringLiteral("S");
        head.type.PREZZI = QStringLiteral("S");
        head.type.CQ = QStringLiteral("N");
        head.type.Gest_age = QStringLiteral("N");
        head.typeCode = QStringLiteral("BOL");
        head.party = QStringLiteral("C1");
        head.date = QDate(2026, 3, 10);
    }
    // Settings and currency outlive the fixture, so both go back to their defaults before the
    // database is taken down.
    void TearDown() override {
        InitGlobalSettings(Settings());
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    LineHead head;
};

TEST_F(DocumentLineDialogTest, TypedArticleLineIsPricedAndConfirmedWithIns) {
    // The handler must be in place before NewLine is called, because that call does not return
    // until the dialog has closed.
    whenModal<DocumentLineDialog>([](DocumentLineDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TFRIGBOL"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Riga documento"));
        typeText(d, "cxCodArt", QStringLiteral("ART1"));
        EXPECT_EQ(part<QLineEdit>(d, "cxDescArt")->text(), QStringLiteral("VITE M6"));
        // Once the article is known, Tab leads straight to the quantity, the next thing to type.
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(d, "cxQta"));
        typeText(d, "cxQta", QStringLiteral("3"));
        // 3 x 8.55 = 25.65, shown with five decimals. The 12.20000 below is the undiscounted 10
        // with 22% VAT added.
        EXPECT_EQ(part<QLineEdit>(d, "cxImporto")->text(), QStringLiteral("25.65000"));
        EXPECT_EQ(part<QLineEdit>(d, "cxListino")->text(), QStringLiteral("12.20000"));
        // The key goes to whichever widget has the focus, since Tab has already moved it off the
        // quantity: Ins has to confirm from there too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    });
    const auto line = NewLine(head, DocumentLine{});
    ASSERT_TRUE(line.has_value()) << Messages::lastText().toStdString();
    EXPECT_EQ(line->CodArt, QStringLiteral("ART1"));
    EXPECT_EQ(line->Importo, D("25.65"));
    EXPECT_EQ(line->Qta, D("3"));
    EXPECT_EQ(line->CodIva, QStringLiteral("22"));
}

// An order line's delivery date typed over the one it holds, twice, is that date.
TEST_F(DocumentLineDialogTest, TheDeliveryDateTypedOverTheLinesIsTakenAsTyped) {
    DocumentLine order;
    // The date already held gives the typing something to overwrite; a result of 15 April would
    // mean the keys were lost.
    order.ConDataConsegna = true;
    order.DataConsegna = QDate(2026, 4, 15);
    whenModal<DocumentLineDialog>([](DocumentLineDialog* d) {
        typeText(d, "cxCodArt", QStringLiteral("ART1"));
        typeText(d, "cxQta", QStringLiteral("3"));
        auto* date = part<QDateEdit>(d, "cxDataConsegna");
        for (int time = 0; time < 2; ++time) {
            // Arriving with the tab reason makes QDateEdit select its first section, as it does
            // for a keyboard user, so the digits fill the date from the start.
            date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("22/12/2026"));
            // The first pass leaves the box and the second does not, so the date is tested both
            // after losing the focus and while still being edited.
            if (time == 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Confirmed while still in the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    });
    const auto line = NewLine(head, order);
    ASSERT_TRUE(line.has_value()) << Messages::lastText().toStdString();
    EXPECT_EQ(line->DataConsegna, QDate(2026, 12, 22));
}

// A supplier order's line, prices typed as they come: Tab after the quantity shows the amount as
// R(p x (1 - d1/100) x (1 - d2/100) x (1 - d3/100) x q) at the unit decimals, and Ins keeps it. An
// amount no line holds is refused by the field's name, the figures typed left as they are.
TEST_F(DocumentLineDialogTest, TheAmountIsTheFormulaRoundedOnceAndOneNoLineHoldsIsRefused) {
    // Works on a copy of head. Party F1 has no seeded price row, so the amounts rest on the price
    // and discounts typed.
    LineHead order = head;
    order.type.CF = QStringLiteral("F");
    order.type.ORDINE = QStringLiteral("S");
    order.type.TIPOEFF = QStringLiteral("OR");
    order.typeCode = QStringLiteral("OF");
    order.party = QStringLiteral("F1");
    const auto typeLine = [](DocumentLineDialog* d, const char* qty, const char* price, const char* d1,
                             const char* d2, const char* d3) {
        typeText(d, "cxCodArt", QStringLiteral("ART1"));
        typeText(d, "cxQta", QString::fromLatin1(qty));
        typeText(d, "cxListNetto", QString::fromLatin1(price));
        typeText(d, "cxSconto1", QString::fromLatin1(d1));
        typeText(d, "cxSconto2", QString::fromLatin1(d2));
        typeText(d, "cxSconto3", QString::fromLatin1(d3));
        // The quantity is typed a second time so that the last Tab leaves it with the price and
        // all three discounts already in place.
        typeText(d, "cxQta", QString::fromLatin1(qty));
    };
    const struct {
        const char* qty;
        const char* price;
        const char* d1;
        const char* d2;
        const char* d3;
    } cases[] = {
        {"2000", "123.4567", "17.84", "9.42", "49.05"},
        {"1900", "123.4567", "17.84", "9.42", "49.05"},
        {"30000", "48.1234", "12.5", "7.25", "3.5"},
        {"20000", "7.8912", "22.22", "11.11", "5.55"},
        {"628259", "0.23619", "51.02", "35.28", "13.43"},
        {"43", "5.17082", "47.24", "5.61", "11.56"},
        {"12.3456", "926.82", "33.33", "0", "12.5"},
        {"-5", "19.99", "10", "0", "0"},
        {"3", "0.01", "0", "0", "0"},
        {"1000000", "1000", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price);
        Messages::clear();
        // The expected text comes from a separate calculation, not from the dialog's own code. For
        // the row with -5 pieces, -5 x 19.99 x 0.90 gives -89.95500.
        const QString formula = QString::fromStdString(
            test::PaperLineAmount(D(c.price), {D(c.d1), D(c.d2), D(c.d3)}, D(c.qty), 5));
        whenModal<DocumentLineDialog>([&](DocumentLineDialog* d) {
            typeLine(d, c.qty, c.price, c.d1, c.d2, c.d3);
            EXPECT_EQ(part<QLineEdit>(d, "cxImporto")->text(), formula);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        });
        const auto line = NewLine(order, DocumentLine{});
        ASSERT_TRUE(line.has_value()) << Messages::lastText().toStdString();
        // The line must hold the very amount that was on screen, compared as text at the same five
        // decimals.
        EXPECT_EQ(line->Importo.toString(5), formula);
        // These amounts all fit the column, the largest being 1000000 x 1000 = 1000000000, so a
        // message here would be a false alarm.
        EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
    }

    const QString tooBig = QStringLiteral("Importo: numero troppo grande (massimo 999999999999.999999)");
    const struct {
        const char* qty;
        const char* price;
        // The first product is near 10^26 and leaves a zero amount on screen. The second is 10^13,
        // which can still be shown but exceeds the twelve whole digits named in the message.
        const char* shown; // the amount after Tab
    } refused[] = {
        {"99999999999999", "999999999999", "0.00000"},   // beyond any number: told at once
        {"1000000", "10000000", "10000000000000.00000"}, // beyond the line's column: told at Ins
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.qty);
        Messages::clear();
        whenModal<DocumentLineDialog>([&](DocumentLineDialog* d) {
            typeLine(d, c.qty, c.price, "0", "0", "0");
            EXPECT_EQ(part<QLineEdit>(d, "cxImporto")->text(), QString::fromLatin1(c.shown));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            EXPECT_EQ(Messages::lastText(), tooBig);
            EXPECT_EQ(part<QLineEdit>(d, "cxQta")->text(), QString::fromLatin1(c.qty));
            EXPECT_EQ(part<QLineEdit>(d, "cxListNetto")->text(), QString::fromLatin1(c.price));
            // The refused Ins leaves the dialog open, so it has to be cancelled here, or NewLine
            // would never return.
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        });
        EXPECT_FALSE(NewLine(order, DocumentLine{}).has_value());
    }
}

TEST_F(DocumentLineDialogTest, CancelLeavesTheCallersLineUnchanged) {
    DocumentLine line;
    line.CodArt = QStringLiteral("ART1");
    line.DescArt = QStringLiteral("VITE M6");
    line.UnMisura = QStringLiteral("PZ");
    line.Qta = D("2");
    line.ListNetto = D("10");
    line.Importo = D("20");
    line.CodIva = QStringLiteral("22");
    line.Iva = D("22");
    line.Cdc = 4;
    // A full copy lets one comparison at the end cover every field that DocumentLine's equality
    // looks at.
    const DocumentLine before = line;
    whenModal<DocumentLineDialog>([](DocumentLineDialog* d) {
        typeText(d, "cxQta", QStringLiteral("9"));
        typeText(d, "cxDescArt", QStringLiteral("ALTRO"));
        // 9 x 10 = 90: the line's own price counts, not the article's discounted 8.55, which would
        // give 76.95. It also proves that the dialog had really changed something before Cancel.
        EXPECT_EQ(part<QLineEdit>(d, "cxImporto")->text(), QStringLiteral("90.00000"));
        QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(EditLine(head, line).has_value());
    EXPECT_EQ(line, before);
}

TEST_F(DocumentLineDialogTest, LineFromArticleCodeConfirmsItself) {
    DocumentLine line;
    line.CodArt = QStringLiteral("ART1");
    line.Qta = D("2");
    // No handler is registered, so the line has to be completed without anyone pressing a key. The
    // amount is 2 x 8.55 = 17.1, and Cdc must come back as the caller had it.
    const auto done = EditLineFromArticleCode(head, line, true);
    ASSERT_TRUE(done.has_value()) << Messages::lastText().toStdString();
    EXPECT_EQ(done->Importo, D("17.1"));
    EXPECT_EQ(done->Cdc, line.Cdc);
}

TEST_F(DocumentLineDialogTest, DescriptiveLineFromTheMemo) {
    whenModal<DocumentLineDialog>([](DocumentLineDialog* d) {
        // The memo accepts typing only when enabled, so the kind of line is switched before any
        // text goes in.
        QTest::mouseClick(part<QRadioButton>(d, "rbDescrizione"), Qt::LeftButton);
        auto* memo = part<QPlainTextEdit>(d, "memodescri");
        EXPECT_TRUE(memo->isEnabled());
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("0123456789"));
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    });
    const auto line = NewLine(head, DocumentLine{});
    ASSERT_TRUE(line.has_value());
    EXPECT_FALSE(line->IsArticolo);
    // The short description gets four dots after the ten typed characters, while DescrEstesa keeps
    // the text exactly as typed.
    EXPECT_EQ(line->DescArt, QStringLiteral("0123456789...."));
    EXPECT_EQ(line->DescrEstesa, QStringLiteral("0123456789"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
