#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLine.h"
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

using test::PaperLineAmount;
using test::PaperSteppedAmount;
using test::RandomLine;

// Ten thousand lines of a firm's sizes per road, each against the formula of its document
// computed on paper; the firm works in euro (5 decimals for unit prices and line amounts).
class LineAmountRoadsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.CurrencyInitialised = true;
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, "
                                 "PZ_IMPONIBILE, COSTOIN) values ('ART1', 'VITE M6', 'C', 'PZ', '', 10, 4)"));
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    void expectNone(const test::RoadTally& t) {
        EXPECT_EQ(t.mismatches + t.throws, 0) << t.report();
        EXPECT_EQ(t.lines, Lines);
    }
    static constexpr int Lines = 10000;
};

// The line window of a supplier order (prices typed as they are): Tab after the quantity
// recomputes the amount as R(p x (1 - d1/100) x (1 - d2/100) x (1 - d3/100) x q).
TEST_F(LineAmountRoadsTest, TheLineWindowPricesEachLineByTheFormulaRoundedOnce) {
    LineHead head;
    head.type.CODICE = QStringLiteral("OF");
    head.type.CF = QStringLiteral("F");
    head.type.TIPOEFF = QStringLiteral("OR");
    head.type.IVA = QStringLiteral("S");
    head.type.PREZZI = QStringLiteral("S");
    head.type.CQ = QStringLiteral("N");
    head.type.ORDINE = QStringLiteral("S");
    head.type.CONTROPARTITA = QStringLiteral("N");
    head.type.Gest_age = QStringLiteral("N");
    head.typeCode = QStringLiteral("OF");
    head.party = QStringLiteral("F1");
    head.date = QDate(2026, 3, 10);
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine, head, DocumentLine{}));
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    expectNone(test::CheckRoad(
        "line window", 163001, Lines, 3,
        [&](const RandomLine& l) {
            e.texts.price = l.price.toString();
            e.texts.d1 = l.discounts[0].toString();
            e.texts.d2 = l.discounts[1].toString();
            e.texts.d3 = l.discounts[2].toString();
            e.texts.qty = l.quantity.toString();
            if (!e.Recompute()) return Messages::lastText().toStdString();
            return e.numbers.amount.toString(5).toStdString();
        },
        [](const RandomLine& l) { return PaperLineAmount(l.price, l.discounts, l.quantity, 5); }));
}

// The roads that round on purpose, each by its own formula: the open documents staged for a
// receipt at 5 decimals after each discount and on the amount; a received document's line and a
// receipt at the unit decimals on the list price, each step and the amount.
TEST_F(LineAmountRoadsTest, TheRoadsThatRoundEachStepRoundEachStepOnce) {
    expectNone(test::CheckRoad(
        "staged picks", 163002, Lines, 3,
        [&](const RandomLine& l) {
            return StagedRowAmount(*dm, l.quantity, l.price, l.discounts[0], l.discounts[1], l.discounts[2])
                .toString(5)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, std::nullopt, 5, std::nullopt, 5); }));
    expectNone(test::CheckRoad(
        "loading document", 163003, Lines, 3,
        [&](const RandomLine& l) {
            return LoadingDocumentSession::LineAmount(*dm, l.quantity, l.price, l.discounts[0], l.discounts[1],
                                                      l.discounts[2])
                .toString(5)
                .toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, 5, 5, std::nullopt, 5); }));
    expectNone(test::CheckRoad(
        "receipt line", 163004, Lines, 3,
        [&](const RandomLine& l) {
            const ReceiptFigures f =
                ComputeReceiptFigures(*dm, l.quantity, l.price, l.discounts[0], l.discounts[1], l.discounts[2]);
            return f.amount.toString(5).toStdString();
        },
        [](const RandomLine& l) { return PaperSteppedAmount(l, 5, 5, std::nullopt, 5); }));
}

// The roads that round the amount alone: lines loaded from open orders keep the net price and the
// amount whole, to the six decimals of their columns; an assembly exploded into a quote rounds
// the list price and the amount to the unit decimals.
TEST_F(LineAmountRoadsTest, TheRoadsThatRoundTheAmountAloneRoundItOnce) {
    expectNone(test::CheckRoad(
        "loading from orders", 163005, Lines, 3,
        [&](const RandomLine& l) {
            const LinePrice p = PriceLine(l.quantity, l.price, {l.discounts[0], l.discounts[1], l.discounts[2]},
                                          ColumnDecimalsRule());
            return (p.net.toString(6) + QLatin1Char(' ') + p.amount.toString(6)).toStdString();
        },
        [](const RandomLine& l) {
            return PaperLineAmount(l.price, l.discounts, Decimal(1), 6) + " " +
                   PaperLineAmount(l.price, l.discounts, l.quantity, 6);
        }));
    const PriceRule assembly = AssemblyComponentRule(*dm);
    expectNone(test::CheckRoad(
        "quote assembly", 163006, Lines, 3,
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
