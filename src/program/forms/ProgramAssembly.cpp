#include "program/forms/ProgramAssembly.h"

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
#include "warehouse/forms/WarehouseCommands.h"

namespace quarvo {

void AssembleCommands(MainWindow& w) {
    RegisterShellCommands(w.commands(), &w);
    RegisterPartnersCommands(w.commands(), &w);
    RegisterArticlesCommands(w.commands(), &w);
    RegisterDocumentsCommands(w.commands(), &w);
    RegisterWarehouseCommands(w.commands(), &w);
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
