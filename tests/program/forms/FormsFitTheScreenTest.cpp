#include "app/framework/forms/DialogParts.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "articles/forms/ArticleCardForm.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/DocumentTypeCard.h"
#include "documents/forms/InvoiceEditor.h"
#include "einvoice/forms/EInvoiceRegisterView.h"
#include "orders/forms/OrderRowsEditor.h"
#include "partners/PartnerCardData.h"
#include "partners/forms/PartnerCard.h"
#include "partners/forms/VatExemptionCard.h"
#include "support/ScreenTexts.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class FormsFitTheScreenTest : public test::DataModuleTest {};

// The forms with many fields, each as it opens: on a 1366x768 screen less a taskbar and a title
// bar its fields scroll while its buttons stay in sight, and what it shows reads as words.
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
        // Its captions, headings and code lists in words.
        const QStringList faults = test::ScreenTextFaults(w.get());
        EXPECT_TRUE(faults.isEmpty()) << f.name << ":\n" << faults.join(u'\n').toStdString();
    }
}

// A document's head shows its totals without scrolling: the expenses and the taxable total stand
// under the scrolling pages, whole, in every editor built on the document editor base.
TEST_F(FormsFitTheScreenTest, DocumentTotalsStayInSightOutsideTheScrollingHead) {
    DataModule& data = *dm;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } editors[] = {
        {"delivery note", [&data] { return std::make_unique<DeliveryNoteEditor>(data); }},
        {"invoice", [&data] { return std::make_unique<InvoiceEditor>(data); }},
        {"document from orders", [&data] { return std::make_unique<OrderRowsEditor>(data); }},
    };
    for (const auto& e : editors) {
        const std::unique_ptr<QWidget> w = e.make();
        w->show();
        QCoreApplication::processEvents();
        EXPECT_LE(w->height(), 680) << e.name;
        const auto* area = w->findChild<QScrollArea*>(QStringLiteral("fieldsArea"));
        ASSERT_NE(area, nullptr) << e.name;
        for (const char* box : {"Editspese_NoIva", "EditSpese_Iva", "EditTot_Imponibile"}) {
            SCOPED_TRACE(std::string(e.name) + " " + box);
            const auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(box));
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(area->isAncestorOf(edit));
            EXPECT_TRUE(edit->isVisible());
            // Whole and inside the window: nothing clips it.
            EXPECT_EQ(edit->visibleRegion().boundingRect(), edit->rect());
            EXPECT_TRUE(w->rect().contains(QRect(edit->mapTo(w.get(), QPoint()), edit->size())));
        }
    }
}

// On a 1366x768 screen (a 40-pixel panel, the title bar) the firm's data and the delivery notes'
// heads show every field without scrolling: the firm's liquidation state, its recipient code and
// PEC address; the notes' carriage, packages and weight.
TEST_F(FormsFitTheScreenTest, At1366x768TheirFieldsAreInSightWithoutScrolling) {
    const QRect screen(0, 0, 1366, 728);
    DataModule& data = *dm;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::vector<const char*> boxes;
    } forms[] = {
        {"firm data",
         [] { return std::make_unique<FirmDataDialog>(); },
         {"liquidationCombo", "DBECODICEDESTI", "DBEEMAILPEC"}},
        {"delivery note",
         [&data] { return std::make_unique<DeliveryNoteEditor>(data); },
         {"DBCPorto", "EditN_Colli", "EditPeso"}},
        {"delivery note from orders",
         [&data] { return std::make_unique<OrderRowsEditor>(data); },
         {"DBCPorto", "EditN_Colli", "EditPeso"}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QWidget> w = f.make();
        auto* area = w->findChild<QScrollArea*>(QStringLiteral("fieldsArea"));
        ASSERT_NE(area, nullptr);
        // Sized as the program sizes it on that screen.
        if (qobject_cast<FirmDataDialog*>(w.get())) FitToScreen(w.get(), area, screen);
        w->show();
        QCoreApplication::processEvents();
        EXPECT_LE(w->width(), screen.width());
        EXPECT_LE(w->height(), 680);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the fields scroll";
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the fields scroll sideways";
        for (const char* name : f.boxes) {
            const auto* box = w->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_TRUE(box->isVisible()) << name;
            EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << name << " is cut";
        }
    }
}

// Every grid shows its headings whole, however narrow its form made a column.
TEST_F(FormsFitTheScreenTest, GridHeadingsAreWhole) {
    DataModule& data = *dm;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"e-invoice register", [] { return std::make_unique<EInvoiceRegisterView>(); }},
        {"delivery note", [&data] { return std::make_unique<DeliveryNoteEditor>(data); }},
        {"invoice", [&data] { return std::make_unique<InvoiceEditor>(data); }},
    };
    for (const auto& f : forms) {
        const std::unique_ptr<QWidget> w = f.make();
        w->show();
        QCoreApplication::processEvents();
        const QStringList cut = test::CutHeadings(w.get());
        EXPECT_TRUE(cut.isEmpty()) << f.name << ":\n" << cut.join(u'\n').toStdString();
    }
    // A column narrowed later by its form is widened again to its heading.
    const auto editor = std::make_unique<DeliveryNoteEditor>(data);
    editor->show();
    QCoreApplication::processEvents();
    auto* lines = editor->findChild<QTableWidget*>(QStringLiteral("linesGrid"));
    ASSERT_NE(lines, nullptr);
    lines->setColumnWidth(0, 5);
    EXPECT_TRUE(test::CutHeadings(editor.get()).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
