#pragma once

// The purchase proposals of one supplier or of all, open ("NON CONFERMATE") or closed
// ("CONFERMATE") (TFFPROPACQ). On the current proposal: "&Modifica Proposta" opens it in the
// editor, "&Ristampa Proposta" prints it again, "&Annulla Proposta" moves an open one into the
// archive, "Ri&Pristina Proposta" opens a closed one again (asking whether the order made from it
// goes), "APRI ORDINE" opens that order, and "GENERA ORDINE" (open proposals, one order type
// checked beside the list) offers its lines for the supplier order, writes the order and closes
// the proposal; the list then closes with OK and orderGenerated() names the order.

#include "app/framework/forms/list/RecordListForm.h"
#include "documents/DocumentSession.h"

#include <optional>

class QListWidget;

namespace quarvo {

class PurchaseProposalList : public RecordListForm {
    Q_OBJECT
public:
    // `supplier` empty: every supplier's proposals; `confirmed`: the closed ones.
    PurchaseProposalList(const QString& supplier, bool confirmed, QWidget* parent = nullptr);

    bool confirmed() const { return confirmed_; }
    // The order "GENERA ORDINE" wrote, once the list closed with OK.
    const std::optional<DocumentEditKey>& orderGenerated() const { return generated_; }

    // ---- commands ----
    void reprint();
    void cancelProposal();
    void reopenProposal();
    void openOrder();
    void generateOrder();

    // The order types offered, checked or not, and their check.
    QListWidget* orderTypes() const { return types_; }

private:
    std::optional<DocumentEditKey> currentProposal() const;
    void reloadAt(const DocumentEditKey& key);

    bool confirmed_ = false;
    QListWidget* types_ = nullptr;
    std::optional<DocumentEditKey> generated_;
};

// Shows the list modally and, when an order was generated, opens it in the order editor.
void BrowseProposals(const QString& supplier, bool confirmed, QWidget* parent = nullptr);

} // namespace quarvo
