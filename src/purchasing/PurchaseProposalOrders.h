#pragma once

// What the purchase-proposal list (TFFPROPACQ) does to a proposal, without widgets: its query,
// the cancel into the archive tables, the supplier order made from a proposal (found, opened,
// deleted on reopening), the reopening, and "GENERA ORDINE": the proposal's open lines staged in
// FDOCAP for the operator's choice, then the supplier order written from the chosen rows and the
// proposal closed.
//
// The order, the proposal's closing and the staged rows marked loaded are one transaction. The
// proposal's head is closed first, its open state read again under the statement's lock: a
// proposal closed meanwhile, or held by another workstation (generating or editing it), is
// refused before anything is written. The order is written as a SourcedOrder (its head built as
// the order editor builds it, the whole order through the one document writer), without print.
// A failure anywhere leaves the proposal open, no order and no number spent, and says which step
// refused.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "documents/DocumentSession.h"
#include "sales/SourceDocumentOrders.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The list of proposals: of one supplier (empty: all), closed ("Confermate", DOCUMENTATA "S")
// or open; never those still under a provisional "FSV" number.
db::SqlFragment ProposalListSql(const QString& supplier, bool confirmed);

// " LISTA PROPOSTE D'ACQUISTO  A FORNITORE ( CONFERMATE ) " or "( NON CONFERMATE )".
QString ProposalListTitle(bool confirmed);

// One order type offered for the generation (supplier order types).
struct ProposalOrderType {
    QString code;
    QString description;
    // "description {code}", as the check list shows it.
    QString caption() const;
};
// The supplier order types (CF "F", ORDINE "S"), by code. Throws db::DbError.
std::vector<ProposalOrderType> ProposalOrderTypes(DataModule& dm);

// "&Annulla Proposta": the open proposal and its lines moved into ATPROPA/ADPROPA. False after
// the message.
bool CancelProposal(DataModule& dm, const DocumentEditKey& proposal);

// TFFPROPACQ.FindOrderFromProposal: a supplier order with a line still open made from the
// proposal (its TIPORD, NUMORD and DATAORD). Nothing when there is none; a read failure shows
// "Archivio Ordini non disponibile:" and gives nothing.
std::optional<DocumentEditKey> FindOrderFromProposal(DataModule& dm, const DocumentEditKey& proposal);

// The question of "Ri&Pristina Proposta" when an order made from it exists.
QString ReopenWithOrderQuestion(const DocumentEditKey& proposal, const DocumentEditKey& order);

// "Ri&Pristina Proposta": the closed proposal's head and lines open again, after `orderToDelete`
// (when given) was moved into the order archive, all in one transaction. False after the message
// (nothing changed).
bool ReopenProposal(DataModule& dm, const DocumentEditKey& proposal,
                    const std::optional<DocumentEditKey>& orderToDelete);

// ---- "GENERA ORDINE" ----

// Why an order cannot be generated from the proposal as stored: still under its provisional
// number (its print not confirmed), closed already, or gone. Empty when it can. Throws db::DbError.
QString GenerationRefusal(DataModule& dm, const DocumentEditKey& proposal);

// TFFPROPACQ.StageProposalLines: the open lines of an open "PRA" proposal into FDOCAP under
// `transNum`, each offered ticked for its open quantity, in a transaction of its own. False after
// "Errore in creazione spazio di appoggio !".
bool StageProposalLines(DataModule& dm, int transNum, const DocumentEditKey& proposal);

// The staged rows of the generation with the proposal line's delivery date (DATACONSEGNA), the
// head's contact NOTA1, the supplier's name and the type's description, ordered by `sortColumn`
// (DATACONSEGNA, CODART or SELEZIONA, the ticked first). Throws db::DbError.
std::vector<db::Row> StagedProposalRows(DataModule& dm, int transNum, const QString& sortColumn);

// One staged row as the operator left it (progressivo, quantity, selected).
using StagedProposalChoice = StagedRowChoice;
// Writes the choices back to FDOCAP (the proposal's rows of the generation). Empty on success,
// else "Errore in aggiornamento :" + the message. A quantity below 0 is refused ("Quantita'
// errata !") and nothing is written.
[[nodiscard]] QString SaveStagedChoices(DataModule& dm, int transNum, const DocumentEditKey& proposal,
                                        const std::vector<StagedProposalChoice>& choices);

using ProposalOrderResult = sourcedoc::OrderGeneration;
// Writes the supplier order of type `orderType` for the proposal's supplier from the ticked
// staged rows of `transNum` (each line with TIPORD, NUMORD and DATAORD of the proposal and RIGORD
// of its line), then closes the proposal (head and every open line), all in one transaction.
// Nothing is shown here: a failure comes back in `message`, the proposal open and no order
// written.
ProposalOrderResult GenerateOrderFromProposal(DataModule& dm, const DocumentEditKey& proposal,
                                              const QString& orderType, int transNum);

} // namespace quarvo
