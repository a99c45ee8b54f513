/*
 * Checks that confirming the quantities dialog refuses text that is not a number, naming the
 * column and selecting the row, and accepts it once corrected.
 */
#include "documents/forms/DeliveryNoteSourceDialog.h"

#include "app/util/Messages.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

TEST(DeliveryNoteSourceDialog, TypedQuantitiesAreTakenAsTypedOrRefusedByName) {
    Messages::setTestMode(true);
    Messages::clear();
    DeliveryNoteSourceDialog dialog(DeliveryNoteSourceDialog::Mode::Quantities, QStringLiteral("Ordine"),
                                    {QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    dialog.addRow({QStringLiteral("A1"), QStringLiteral("VITE")}, Decimal(4));
    dialog.addRow({QStringLiteral("A2"), QStringLiteral("DADO")}, Decimal(2));
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("cxGrid1"));
    ASSERT_NE(grid, nullptr);
    // Column 2 is the quantity, after the two text columns given to the constructor. Row 0 is
    // never touched, so its proposed 4 must come back unchanged.
    grid->item(1, 2)->setText(QStringLiteral("12 pz"));
    dialog.confirm();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Qta in DDT: \"12 pz\" non è un numero"));
    EXPECT_EQ(grid->currentRow(), 1);
    grid->item(1, 2)->setText(QStringLiteral("1,5"));
    // The same dialog is confirmed again after the refusal, and 1,5 typed with a comma is returned
    // as 1.5.
    dialog.confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.quantities(),
              (std::vector<Decimal>{Decimal(4), Decimal::fromString(QStringLiteral("1.5"))}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
