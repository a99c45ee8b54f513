/*
 * Puts the supply planning commands into the shell's command table under their string names.
 * Registration first hands the customer pick and the quotes' supplier order hooks to the forms
 * that use them, then stores lambdas that build their form on the stack each time a command runs.
 * The parent pointer is captured as it is, so that widget must outlive the commands.
 */
#include "purchasing/forms/PlanningCommands.h"

#include "app/shell/CommandTable.h"
#include "app/util/Messages.h"
#include "orders/forms/OrderEditor.h"
#include "purchasing/SupplierOrderProposals.h"
#include "purchasing/forms/ClientMaterialForm.h"
#include "purchasing/forms/StockOutPlanningForm.h"
#include "purchasing/forms/SupplierProposalForm.h"
#include "sales/forms/QuoteListForm.h"

namespace quarvo {

void RegisterPlanningCommands(CommandTable& commands, QWidget* parent,
                              PlanningCustomerPicker customerPicker) {
    ClientMaterialForm::setCustomerPicker(customerPicker);
    // The confirmed quotes' supplier orders are proposed here, from the customer order made of
    // the quote.
    QuoteListForm::setSupplierOrders({QuoteSupplierOrderTypes, SupplierProposalForm::GenerateForQuote});
    commands.add(QStringLiteral("ordersFromPlanning"), [parent] {
        StockOutPlanningForm form(parent);
        // Each generated supplier order opens in the order editor, then the planning again.
        for (bool first = true;; first = false) {
            // The flag is true for the first opening alone, and an empty result ends the loop.
            const auto generated = form.ShowPianificazioneOrdini(first);
            if (!generated) break;
            // A production order is announced with its number and row count instead of being
            // opened, then the planning comes back.
            if (generated->production) {
                Messages::info(QStringLiteral("Generato l'ordine di produzione %1 con %2 righe.")
                                   .arg(generated->order.number)
                                   .arg(generated->rows));
                continue;
            }
            OrderEditor::EditDocument(generated->order, parent);
        }
    });
    commands.add(QStringLiteral("subcontractMaterialNeedsAll"), [parent] {
        ClientMaterialForm form(parent);
        form.BrowseTutti();
    });
    commands.add(QStringLiteral("subcontractMaterialNeedsByCustomer"), [parent, customerPicker] {
        // Calling an empty std::function throws, so without a pick the command does nothing.
        if (!customerPicker) return;
        const auto customer = customerPicker(parent);
        if (!customer) return;
        ClientMaterialForm form(parent);
        form.BrowseCliente(customer->first, customer->second);
    });
}

} // namespace quarvo
