#include "program/forms/ProgramAssembly.h"

#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/ShellCommands.h"
#include "articles/forms/ArticlesCommands.h"
#include "articles/forms/CodeTableEditor.h"
#include "articles/forms/SupplierArticleLinkList.h"
#include "articles/forms/WarehouseCard.h"
#include "documents/forms/DocumentsCommands.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PartnersCommands.h"
#include "partners/forms/SupplierLookup.h"
#include "warehouse/forms/FifoQueueList.h"
#include "warehouse/forms/WarehouseCommands.h"

namespace quarvo {

void AssembleCommands(MainWindow& w) {
    RegisterShellCommands(w.commands(), &w);
    RegisterPartnersCommands(w.commands(), &w);
    RegisterArticlesCommands(w.commands(), &w);
    RegisterDocumentsCommands(w.commands(), &w);
    RegisterWarehouseCommands(w.commands(), &w);
    // The queue of one component or one customer: its picker first.
    w.commands().add(QStringLiteral("PerArticolo2"), [parent = &w] {
        if (const auto a = ZoomFart2Article(QString(), QStringLiteral("Articoli"), parent))
            ShowFifoArticolo(a->code, a->description, parent);
    });
    w.commands().add(QStringLiteral("PerCliente1"), [parent = &w] {
        if (const auto c = SelectCliente(parent)) ShowFifoCliente(c->code, c->name, parent);
    });
    CodeTableEditor::setBranchBrowser(
        [](const QString& bank, const QString& name, QWidget*) { BrowseAgenzieBanca(bank, name); });
    PartnerList::setSuppliedArticlesBrowser(
        [](const QString& supplier, QWidget* parent) { BrowseLegamiFornitore(supplier, parent); });
    WarehouseCard::setPartyPickers(
        [](QWidget* parent) { return ZoomFanacCustomer(QStringLiteral("Magazzino"), parent); },
        [](QWidget* parent) {
            return ZoomFanafSupplier(QStringLiteral("10"), QStringLiteral("ANAGRAFICA FORNITORI"), parent);
        });
}

} // namespace quarvo
