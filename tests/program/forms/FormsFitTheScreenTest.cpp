#include "app/shell/forms/FirmDataDialog.h"
#include "articles/forms/ArticleCardForm.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/DocumentTypeCard.h"
#include "documents/forms/InvoiceEditor.h"
#include "partners/PartnerCardData.h"
#include "partners/forms/PartnerCard.h"
#include "partners/forms/VatExemptionCard.h"
#include "support/TestDatabase.h"

#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class FormsFitTheScreenTest : public test::DataModuleTest {};

// The forms with many fields, each as it opens: on a 1366x768 screen less a taskbar and a title
// bar its fields scroll while its buttons stay in sight.
TEST_F(FormsFitTheScreenTest, LargeFormsFitA1366x768ScreenAndScrollTheirFields) {
    const QSize screen(1366, 680);
    DataModule& data = *dm;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"customer card", [] { return std::make_unique<PartnerCard>(CustomerCardRole()); }},
        {"supplier card",
         [] { return std::make_unique<PartnerCard>(SupplierCardRole(SupplierPersonalType)); }},
        {"article card", [] { return std::make_unique<ArticleCardForm>(); }},
        {"firm data", [] { return std::make_unique<FirmDataDialog>(); }},
        {"VAT exemptions", [] { return std::make_unique<VatExemptionCard>(); }},
        {"document type card", [] { return std::make_unique<DocumentTypeCard>(); }},
        {"document line", [&data] { return std::make_unique<DocumentLineDialog>(data); }},
        {"delivery note", [&data] { return std::make_unique<DeliveryNoteEditor>(data); }},
        {"invoice", [&data] { return std::make_unique<InvoiceEditor>(data); }},
    };
    for (const auto& f : forms) {
        const std::unique_ptr<QWidget> w = f.make();
        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), screen.width()) << f.name;
        EXPECT_LE(least.height(), screen.height()) << f.name;
        EXPECT_NE(w->findChild<QScrollArea*>(QStringLiteral("fieldsArea")), nullptr) << f.name;
        EXPECT_LE(w->height(), screen.height()) << f.name;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
