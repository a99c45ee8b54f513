/*
 * Checks the dialog that offers alternative values for one item of a document header, such as
 * payment, bank or discount, and writes the chosen one into the header values. Each test fills
 * those values from head(), registers a handler that works the dialog, and then calls
 * ChooseHeaderValue, which blocks until the handler has closed it. The handler therefore has to be
 * registered first. Afterwards the returned answer, the header values or what the dialog showed
 * are checked.
 */
#include "documents/forms/HeaderValueChoiceDialog.h"

#include "app/util/Messages.h"
#include "support/FormDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// Fills every field that sameValues compares, with a different value in each, so that a field
// changed by mistake shows up. Each call builds a new copy, which also serves as the expected
// state.
HeaderValues head() {
    HeaderValues v;
    v.paymentCode = QStringLiteral("RD");
    v.paymentDescription = QStringLiteral("RIMESSA DIRETTA");
    v.bankCode = QStringLiteral("B1");
    v.bankDescription = QStringLiteral("BANCA UNO");
    v.agencyCode = QStringLiteral("A1");
    v.agencyDescription = QStringLiteral("AGENZIA UNO");
    v.discount = Decimal(5);
    v.portCode = QStringLiteral("F");
    v.portDescription = QStringLiteral("FRANCO");
    v.destinationCode = QStringLiteral("D1");
    v.destinationDescription = QStringLiteral("VIA PO 3");
    return v;
}

// A field added to HeaderValues has to be added here too, or a change to it would go unnoticed.
bool sameValues(const HeaderValues& a, const HeaderValues& b) {
    return a.paymentCode == b.paymentCode && a.paymentDescription == b.paymentDescription &&
           a.bankCode == b.bankCode && a.bankDescription == b.bankDescription &&
           a.agencyCode == b.agencyCode && a.agencyDescription == b.agencyDescription &&
           a.discount == b.discount && a.portCode == b.portCode && a.portDescription == b.portDescription &&
           a.destinationCode == b.destinationCode && a.destinationDescription == b.destinationDescription;
}

void click(QWidget* form, const char* button) {
    QTest::mouseClick(part<QPushButton>(form, button), Qt::LeftButton);
}

// The dialog belongs to the fixture, so the tests that loop open the same object again and show
// that nothing is carried over from the round before.
class HeaderValueChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::clear(); }
    void TearDown() override { Messages::clear(); }
    HeaderValueChoiceDialog dialog;
};

TEST_F(HeaderValueChoiceDialogTest, ChosenCodeTakesTheDescriptionOfItsFirstLine) {
    HeaderValues values = head();
    whenModal<HeaderValueChoiceDialog>([](HeaderValueChoiceDialog* d) {
        EXPECT_EQ(part<QLabel>(d, "promptLabel")->text(),
                  QStringLiteral("Selezionare la forma di pagamento  d'interesse! "));
        EXPECT_EQ(part<QLineEdit>(d, "paymentCodeEdit")->text(), QStringLiteral("RD"));
        EXPECT_EQ(part<QLineEdit>(d, "discountEdit")->text(), QStringLiteral("5"));
        auto* list = part<QListWidget>(d, "alternativesList");
        // The first line is preselected, so the test moves to the second to prove that the
        // selection counts.
        EXPECT_EQ(list->currentRow(), 0);
        list->setCurrentRow(1);
        click(d, "selectButton");
    });
    const ChoiceAnswer answer =
        dialog.ChooseHeaderValue(ChoiceSources::DeliveryNotes, HeaderItem::Payment,
                                 {QStringLiteral("RB30=RIBA 30 GG"), QStringLiteral("rb30=RIBA 30 GG DF"),
                                  QStringLiteral("BB=BONIFICO")},
                                 values);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.outcome, ChoiceOutcome::Selected);
    // The code is taken as written on the chosen line, but its description comes from the first
    // line with the same code, upper and lower case alike: rb30 finds RB30 and gets RIBA 30 GG,
    // not RIBA 30 GG DF.
    EXPECT_EQ(values.paymentCode, QStringLiteral("rb30"));
    EXPECT_EQ(values.paymentDescription, QStringLiteral("RIBA 30 GG"));
    // The starting values with the two payment fields replaced; the other fields must have stayed
    // as they were.
    HeaderValues others = head();
    others.paymentCode = values.paymentCode;
    others.paymentDescription = values.paymentDescription;
    EXPECT_TRUE(sameValues(values, others));
}

TEST_F(HeaderValueChoiceDialogTest, ChosenDiscountReplacesTheDiscountAlone) {
    HeaderValues values = head();
    whenModal<HeaderValueChoiceDialog>([](HeaderValueChoiceDialog* d) {
        part<QListWidget>(d, "alternativesList")->setCurrentRow(1);
        click(d, "selectButton");
    });
    const ChoiceAnswer answer = dialog.ChooseHeaderValue(
        ChoiceSources::Orders, HeaderItem::Discount, {QStringLiteral("10"), QStringLiteral("12.5")}, values);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.outcome, ChoiceOutcome::Selected);
    HeaderValues expected = head();
    // 125 units with one decimal, which is 12.5. Discount lines are bare numbers without a code
    // and description.
    expected.discount = Decimal::fromUnits(125, 1);
    EXPECT_TRUE(sameValues(values, expected));
}

TEST_F(HeaderValueChoiceDialogTest, OtherButtonsChangeNothing) {
    struct Case {
        const char* button;
        bool accepted;
        ChoiceOutcome outcome;
    };
    // Skipping and keeping the head values count as accepted, cancelling does not, so a caller
    // needs the outcome to tell the first two from a selection.
    const Case cases[] = {
        {"skipButton", true, ChoiceOutcome::Skip},
        {"keepHeadButton", true, ChoiceOutcome::KeepHeadValues},
        {"cancelButton", false, ChoiceOutcome::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HeaderValues values = head();
        whenModal<HeaderValueChoiceDialog>([&c](HeaderValueChoiceDialog* d) {
            // Selects a line other than the first, so that a button that wrongly applied the
            // selection would change the bank.
            part<QListWidget>(d, "alternativesList")->setCurrentRow(1);
            click(d, c.button);
        });
        const ChoiceAnswer answer = dialog.ChooseHeaderValue(
            ChoiceSources::DeliveryNotes, HeaderItem::Bank,
            {QStringLiteral("B2=BANCA DUE"), QStringLiteral("B3=BANCA TRE")}, values);
        EXPECT_EQ(answer.accepted, c.accepted);
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_TRUE(sameValues(values, head()));
    }
    // Esc is "&Annulla".
    HeaderValues values = head();
    whenModal<HeaderValueChoiceDialog>(
        [](HeaderValueChoiceDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    const ChoiceAnswer answer = dialog.ChooseHeaderValue(ChoiceSources::Orders, HeaderItem::Port,
                                                         {QStringLiteral("A=ASSEGNATO")}, values);
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ(answer.outcome, ChoiceOutcome::Cancel);
}

TEST_F(HeaderValueChoiceDialogTest, PortIsShownForOrdersOnly) {
    for (ChoiceSources sources : {ChoiceSources::Orders, ChoiceSources::DeliveryNotes}) {
        const bool orders = sources == ChoiceSources::Orders;
        SCOPED_TRACE(orders ? "orders" : "delivery notes");
        HeaderValues values = head();
        whenModal<HeaderValueChoiceDialog>([orders](HeaderValueChoiceDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "portCodeEdit")->isVisible(), orders);
            EXPECT_EQ(part<QLineEdit>(d, "portDescriptionEdit")->isVisible(), orders);
            EXPECT_EQ(part<QLabel>(d, "portLabel")->isVisible(), orders);
            // The port is filled in for delivery notes too, although its boxes are hidden there.
            // The item asked for is the destination, so the visibility depends on the kind of
            // source and not on the item.
            EXPECT_EQ(part<QLineEdit>(d, "portCodeEdit")->text(), QStringLiteral("F"));
            EXPECT_EQ(part<QLabel>(d, "headingLabel")->text(),
                      orders ? QStringLiteral(" Valori alternativi presenti negli \r\n ordini selezionati :")
                             : QStringLiteral(" Valori alternativi presenti nelle \r\n bolle selezionate :"));
            // Closes the dialog; without it ChooseHeaderValue would not return.
            click(d, "skipButton");
        });
        dialog.ChooseHeaderValue(sources, HeaderItem::Destination, {QStringLiteral("D2=VIA ROMA 1")}, values);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
