#pragma once

// Warehouse causals (TECAU) and the movements they book (TBCAU steps, TBMOV kinds with their
// signs): the lookups the documents, the printouts and the stock posting use. No widgets.

#include "app/records/WarehouseRecords.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The causal's TECAU row (the lookup of TFTBtecau); nullopt when there is none. A failing
// read throws db::DbError.
[[nodiscard]] std::optional<records::TTECAURecord> GetCausale(DataModule& dm, const QString& code);

// TE_FLAG4 of the causal, trimmed: set, it names the causal used for the components and the
// causal has no warehouses of its own. A missing causal shows "Errore estrazione Causale x comp
// da:" + code and gives an empty text.
[[nodiscard]] QString GetCausaleComponenti(DataModule& dm, const QString& causal);

// TM_SEGNO of a movement kind ("+" loads). A missing kind shows "Errore estrazione segno per
// Causale" and gives one blank.
[[nodiscard]] QString GetMovimentoSegno(DataModule& dm, const QString& movementCode);

// The warehouses a causal loads and unloads, from its steps: with one step that step, with two
// the second; a "+" step gives the load warehouse, any other the unload one. Both empty for a
// components causal, a causal without steps or with three or more, a blank code (not looked
// up) or a failing read.
struct CausalWarehouses {
    QString load;
    QString unload;
    bool hasLoad() const { return !load.isEmpty(); }
};
[[nodiscard]] CausalWarehouses GetCausaleWarehouses(DataModule& dm, const QString& causal);

} // namespace quarvo
