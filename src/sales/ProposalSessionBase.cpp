/*
 * Adapts the general document session to proposals and quotes, delegating the work on head, lines
 * and transaction to the base. Derived classes vary it through two hooks: the type state applied
 * on entry and the refusal of an edited line. Line changes pass through here so that the taxable
 * total is recomputed after them, and the two names given at construction serve the head's read
 * error and the line deletion.
 */
#include "sales/ProposalSessionBase.h"

#include "app/util/Messages.h"
#include "documents/DocumentLineMove.h"
#include "documents/DocumentValues.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

ProposalSessionBase::ProposalSessionBase(DataModule& dm, const QString& headTable, const QString& lineTable,
                                         QString searchName, QString deleteSavepoint)
    : DocumentSession(dm, true, headTable, lineTable), searchName_(std::move(searchName)),
      deleteSavepoint_(std::move(deleteSavepoint)) {}

// ---- entry ----

void ProposalSessionBase::applyEditTypeState() {
    applyTypeState();
}

bool ProposalSessionBase::StartNew(const records::TFTIPDOCRecord& type) {
    // The lambda defers the call to the virtual hook, so a derived class's override runs when the
    // base reaches that step.
    return startNewOwnEdit(type, [this] { applyEditTypeState(); });
}

bool ProposalSessionBase::StartExisting(const DocumentEditKey& key) {
    return startExistingWithTotal(key, [this] { applyEditTypeState(); });
}

void ProposalSessionBase::setHeadDefaults() {
    // The base defaults go first; the requested delivery defaults are then laid over them.
    DocumentSession::setHeadDefaults();
    setRequestedDeliveryDefaults();
}

QString ProposalSessionBase::headSearchError(const QString& reason) const {
    return S("!!! ERRORE IN RICERCA ") + searchName_ + S(" !!!!") + reason + S("\n\r") +
           S("!!!  ANNULLARE L'OPERAZIONE !!!!");
}

QString ProposalSessionBase::typeName() const {
    return type_.CODICE.trimmed() + S(" - ") + type_.DESCRIZIONE.trimmed();
}

QString ProposalSessionBase::partyCaption() const {
    // Any CF other than "F", a blank one included, reads as a customer.
    return is(type_.CF, "F") ? S("Fornitore") : S("Cliente");
}

// ---- lines ----

DocumentLine ProposalSessionBase::NewLineRecord() const {
    return newLineOnRequestedDate();
}

DocumentLine ProposalSessionBase::LineRecordAt(int index) const {
    return editableLineAt(index, false);
}

QString ProposalSessionBase::modifyRefusal(const DocumentLine&) const {
    return {};
}

bool ProposalSessionBase::ModifyLine(int index, const DocumentLine& edited) {
    // The hook runs before anything is written, so a refusal leaves line and total untouched.
    if (const QString refusal = modifyRefusal(edited); !refusal.isEmpty()) {
        Messages::warning(refusal);
        return false;
    }
    const LineChange change = rewriteLineAt(index, edited);
    // Any outcome but Refused recomputes the total, yet only Written counts as success for the
    // caller.
    if (change != LineChange::Refused) RefreshTaxableTotal();
    return change == LineChange::Written;
}

bool ProposalSessionBase::DeleteLine(int index) {
    const bool deleted = deleteLineGivingStockBack(index, deleteSavepoint_);
    // Runs whether or not the deletion succeeded; the result returned is still the deletion's.
    RefreshTaxableTotal();
    return deleted;
}

Decimal ProposalSessionBase::RefreshTaxableTotal() {
    return putLinesTotal();
}

// ---- line move ----

int ProposalSessionBase::lineNumberAt(int index) const {
    // Turns a list index into the stored line number, which is what MoveLine takes as `from` and
    // `to`.
    return storedLineNumber(index);
}

docsteps::StepResult ProposalSessionBase::MoveLine(int from, int to, int& movedIndex) {
    return MoveSessionLine(*this, from, to, movedIndex);
}

// ---- save support ----

void ProposalSessionBase::RestartTransaction(const QString& number) {
    // The reload depends on the restart reporting success; otherwise the session's data stays as
    // it was.
    if (restartTransaction(number)) reloadAfterRestart();
}

} // namespace quarvo
