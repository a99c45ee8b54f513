#pragma once

// One edit of a customer quote (TFDOCPREV without widgets): the head in FTPREVC and its lines
// in FDPREVC, on the document session base. A new quote draws its provisional "FSV" number in a
// transaction committed at once and keeps one transaction open for the edit: its lines are
// written into it as they are entered, its head only by the save, so a quote left without saving
// leaves nothing. A line move commits the edit so far (documents/DocumentLineMove.h). An existing quote is
// edited in a transaction of its own; a confirmed one (DOCUMENTATA "S") keeps its lines.
//
// The lines are those of FDPREVC equal to the head on TIPO, C_CLIFOR, D_DOCUMENTO and
// N_DOCUMENTO, by PROGRESSIVO; a new line takes the number after the highest one handed out in
// the edit, so a number is never used twice.

#include "documents/DocumentLineStore.h"
#include "sales/ProposalSessionBase.h"

#include <QString>

namespace quarvo {

class DataModule;

// The head boxes of the quote editor, by object name.
namespace quotefield {
using namespace proposalbox;
inline const QString ArticlesButton = QStringLiteral("Bdaproduzione");
} // namespace quotefield

using QuoteKey = DocumentEditKey;

class QuoteSession : public ProposalSessionBase {
public:
    explicit QuoteSession(DataModule& dm);

    // ---- what the quote allows ----
    // The line commands: a confirmed quote (DOCUMENTATA "S") offers none, its head stays editable.
    bool linesEditable() const;
    // The type's IVA is "N", or the customer's declaration of intent is in force today.
    bool currentDocNoIva() const { return noVatDocument_; }
    // What the line editor is given: the type with IVA "N" while the quote takes no VAT.
    LineHead quoteLineHead() const;
    QString caption() const;

    // ---- party ----
    // The party's check; once it changed: its declaration of intent, its contact person into
    // NOTA1 and, in a new quote, its transport means and carriage. False for an unknown party.
    bool PartyChanged();

    // ---- validation (TFDOCPREV.ValidateHead): every check runs, the last failure wins ----
    HeadCheck ValidateHead(bool checks, bool needLines) override;

    // ---- lines ----
    // TFDOCPREV.AppendLine: the line under the next number. What the line editor would refuse
    // is refused with its message (nothing written); false also after a database failure (shown).
    bool AppendLine(const DocumentLine& line);

    // ---- assembly ("Assieme") ----
    struct AssemblyResult {
        docsteps::StepResult step; // the message of what went wrong
        bool closeCancelled = false;
    };
    // The article of `assembly` (the line the operator confirmed) as a header line of quantity 0
    // and unit "PZ", then one line per component of its bill at every level for the line's
    // quantity, each priced at the component's price with the line's three discounts. An article
    // without a bill keeps its header line alone ("Articolo senza distinta !"); any other failure
    // asks the editor to close as cancelled (the lines stay in the open transaction).
    AssemblyResult AddAssembly(const DocumentLine& assembly);

    // ---- save support ----
    // A descriptive line (its text as given) after the last line number handed out; false when
    // it cannot be written (the lines read again).
    bool AppendDescriptiveLine(const DocumentLine& line);

private:
    void applyEditTypeState() override;
    // The means and carriage of the party, where the tables know them.
    void proposeMeansAndPort();

    bool noVatDocument_ = false;
};

} // namespace quarvo
