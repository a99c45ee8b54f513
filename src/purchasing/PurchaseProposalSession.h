#pragma once

// One edit of a purchase proposal to a supplier (TFDOCPROPA without widgets): the head in
// FTPROPA and its lines in FDPROPA, on the document session base. A new proposal draws its
// provisional "FSV" number in a transaction committed at once and keeps one transaction open for
// the edit: its lines are written into it as they are entered, its head only by the save, so a
// proposal left without saving leaves nothing. A line move commits the edit so far. A stored
// proposal is edited in a transaction of its own; a closed one (DOCUMENTATA "S") keeps its lines.

#include "documents/DocumentLineStore.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSessionSteps.h"

#include <QString>

namespace quarvo {

class DataModule;

// The head boxes of the proposal editor, by object name.
namespace proposalfield {
using namespace headbox;
using namespace transportbox;
inline const QString Party = QStringLiteral("EditC_Clifor");
inline const QString RequestedDate = QStringLiteral("EditDataRichiesta");
inline const QString ArticlesButton = QStringLiteral("BArticoli");
inline const QString Lines = QStringLiteral("lines");
} // namespace proposalfield

using ProposalKey = DocumentEditKey;

class PurchaseProposalSession : public DocumentSession {
public:
    explicit PurchaseProposalSession(DataModule& dm);

    // ---- entry ----
    // A new proposal of the type: provisional number (committed at once), edit transaction, head
    // with its defaults. False (message shown) when the editor cannot open.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // A stored proposal in a transaction of its own; false (message shown) when its type is
    // unknown. A head that cannot be read opens empty with headError() set.
    bool StartExisting(const ProposalKey& key);

    // ---- what the proposal allows ----
    // Lines are added and changed only while the proposal is open (DOCUMENTATA "N").
    bool linesEditable() const;
    bool closed() const;
    LineHead proposalLineHead() const;
    QString caption() const;
    QString partyCaption() const;

    // ---- party ----
    // The party's check; once it changed, its transport means and carriage where the head has
    // none ("Valore porto non in anagrafica" for a carriage the table does not know). Its
    // payment, bank and nationality come with it (the bank controller). False for an unknown
    // party.
    bool PartyChanged();

    // ---- validation (TFDOCPROPA.ValidateHead): every check runs, the last failure wins ----
    HeadCheck ValidateHead(bool checks, bool needLines) override;

    // ---- lines ----
    DocumentLine NewLineRecord() const;
    // Why the line cannot be taken (an article line's quantity must be above 0, and what the
    // line editor refuses); empty when it can.
    QString LineRefusal(const DocumentLine& line) const;
    // TFDOCPROPA.AppendLine: the line under the next number. False after a refusal or a database
    // failure (message shown); nothing is then written.
    bool AppendLine(const DocumentLine& line);
    DocumentLine LineRecordAt(int index) const;
    bool ModifyLine(int index, const DocumentLine& edited);
    // Deletes the line at `index`; in a stored proposal of a stock-moving type its article gets
    // its quantity back, in the same work. False after the message.
    bool DeleteLine(int index);
    Decimal RefreshTaxableTotal();

    // ---- line move ("Sposta riga") ----
    // Moves line number `from` onto line number `to`: the edit so far is committed, the move runs
    // whole or not at all, and the edit goes on in a new transaction.
    docsteps::StepResult MoveLine(int from, int to, int& movedIndex);
    int lineNumberAt(int index) const;

    // ---- save support ----
    void RestartTransaction(const QString& number = QString());
    int highestLineNumber() const { return lineCounter_; }
    // Appends a descriptive line numbered `number` (the CONAI lines of the save) in the open
    // transaction. Error text, empty on success.
    [[nodiscard]] QString AppendDescriptiveLine(int number, const QString& text);

private:
    void setHeadDefaults() override;
    QString headSearchError(const QString& reason) const override;
    void proposeMeansAndPort();
};

} // namespace quarvo
