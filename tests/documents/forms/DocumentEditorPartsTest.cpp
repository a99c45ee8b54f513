#include "documents/forms/DocumentEditorParts.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The detail strip of a line shows an amount whole, with the decimals of its column, even
// where the strip is crowded: a box cut to its tail would read as another amount.
TEST(DocumentEditorParts, ALineDetailBoxShowsItsAmountWhole) {
    QWidget page;
    auto* v = new QVBoxLayout(&page);
    const LineDetailColumns columns = {{QStringLiteral("LIST_NETTO"), QStringLiteral("Netto")},
                                       {QStringLiteral("SCONTO_P1"), QStringLiteral("Sc.1")},
                                       {QStringLiteral("SCONTO_P2"), QStringLiteral("Sc.2")},
                                       {QStringLiteral("SCONTO_P3"), QStringLiteral("Sc.3")},
                                       {QStringLiteral("IMPORTO"), QStringLiteral("Imp.")},
                                       {QStringLiteral("IVA"), QStringLiteral("IVA")},
                                       {QStringLiteral("COD_IVA"), QStringLiteral("Cod.IVA")}};
    AddLineDetail(&page, v, columns);
    const QString amount = QStringLiteral("-1234567.250000");
    auto* box = page.findChild<QLineEdit*>(QStringLiteral("Det_IMPORTO"));
    ASSERT_NE(box, nullptr);
    ShowWhole(box, amount);
    page.resize(page.minimumSizeHint());
    page.show();
    EXPECT_EQ(box->text(), amount);
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(amount));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
