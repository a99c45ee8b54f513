#pragma once

// Supplier-order generation from the proposals of a confirmed quote (TFGENORF1, "Selezione
// proposte per Generazione Ordine "): the operator changes quantities and selection marks, held
// in memory until applied, gives suppliers to the proposals ("&Cambia Fornitore" on one,
// "&Assegna Fornitori" over every proposal without one) and generates one supplier order from
// the selected proposals of the current proposal's supplier, the order date asked.

#include "purchasing/SupplierOrderProposals.h"

#include <QDialog>

#include <optional>
#include <vector>

class QAction;
class QLineEdit;

namespace quarvo {

class DataModule;
class SelectionGrid;

class SupplierProposalForm : public QDialog {
    Q_OBJECT
public:
    SupplierProposalForm(SupplierProposalRun& run, QWidget* parent = nullptr);
    ~SupplierProposalForm() override;

    // GeneraOrdiniFornitore: shows the run's proposals still to order; the generated order
    // when the operator made one (delivery dates moved back by `anticipationDays`).
    std::optional<SupplierProposalRun::Outcome> GeneraOrdiniFornitore(int anticipationDays,
                                                                      const QString& orderType);

    // The quote list's "&Genera Ordine " on a confirmed quote: asks first when its supplier
    // orders were made already, fills the run's proposals for `orderType` and shows them; each
    // order generated opens in the order editor, and one left without saving may be deleted, its
    // proposals then offered again. Until the operator leaves the proposals.
    static void GenerateForQuote(DataModule& dm, const QuoteKey& quote, const QString& orderType,
                                 QWidget* parent);

    enum Column { DataCol, CodArtCol, QtaCol, QtaRichCol, SelectCol, DescCol, SupplierCol, NameCol };

private:
    void load(bool preselect);
    void fill();
    void titleClicked(int column);
    void showSupplier();
    void changeSupplier();
    void assignSuppliers();
    void generate();
    // The supplier pick among the article's supplier links.
    SupplierPick pickSupplier(const SupplierProposal& row);
    void focusColumn(const QString& field);

    SupplierProposalRun& run_;
    std::vector<SupplierProposal> rows_;
    ProposalSortColumn sort_ = ProposalSortColumn::DataOut;
    bool descending_ = false;
    int anticipationDays_ = 0;
    QString orderType_;
    std::optional<SupplierProposalRun::Outcome> generated_;
    SelectionGrid* grid_ = nullptr;
    QLineEdit* supplierEdit_ = nullptr;
    QAction* changeSupplierAction_ = nullptr;
};

} // namespace quarvo
