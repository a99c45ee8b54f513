#pragma once

// One edit of a purchase proposal to a supplier (TFDOCPROPA without widgets): the head in
// FTPROPA and its lines in FDPROPA, on the document session base. A new proposal draws its
// provisional "FSV" number in a transaction committed at once and keeps one transaction open for
// the edit: its lines are written into it as they are entered, its head only by the save, so a
// proposal left without saving leaves nothing. A line move commits the edit so far. A stored
// proposal is edited in a transaction of its own; a closed one (DOCUMENTATA "S") keeps its lines.

#include "documents/DocumentLineStore.h"
#include "sales/ProposalSessionBase.h"

#include <QString>

namespace quarvo {

class DataModule;

// The head boxes of the proposal editor, by object name.
namespace proposalfield {
using namespace proposalbox;
inline const QString ArticlesButton = QStringLiteral("BArticoli");
} // namespace proposalfield

using ProposalKey = DocumentEditKey;

class PurchaseProposalSession : public ProposalSessionBase {
public:
    explicit PurchaseProposalSession(DataModule& dm);

    // ---- what the proposal allows ----
    // Lines are added and changed only while the proposal is open (DOCUMENTATA "N").
    bool linesEditable() const;
    bool closed() const;
    LineHead proposalLineHead() const;
    QString caption() const;

    // ---- party ----
    // The party's check; once it changed, its transport means and carriage where the head has
    // none ("Valore porto non in anagrafica" for a carriage the table does not know). Its
    // payment, bank and nationality come with it (the bank controller). False for an unknown
    // party.
    bool PartyChanged();

    // ---- validation (TFDOCPROPA.ValidateHead): every check runs, the last failure wins ----
    HeadCheck ValidateHead(bool checks, bool needLines) override;

    // ---- lines ----
    // Why the line cannot be taken (an article line's quantity must be above 0, and what the
    // line editor refuses); empty when it can.
    QString LineRefusal(const DocumentLine& line) const;
    // TFDOCPROPA.AppendLine: the line under the next number. False after a refusal or a database
    // failure (message shown); nothing is then written.
    bool AppendLine(const DocumentLine& line);

    // ---- save support ----
    int highestLineNumber() const { return lineCounter_; }
    // Appends a descriptive line numbered `number` (the CONAI lines of the save) in the open
    // transaction. Error text, empty on success.
    [[nodiscard]] QString AppendDescriptiveLine(int number, const QString& text);

private:
    QString modifyRefusal(const DocumentLine& edited) const override;
    void proposeMeansAndPort();
};

} // namespace quarvo
