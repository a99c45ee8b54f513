#pragma once

// One edit of a customer quote (TFDOCPREV without widgets): the head in FTPREVC and its lines
// in FDPREVC, on the document session base. A new quote draws its provisional "FSV" number in a
// transaction committed at once and keeps one transaction open for the edit: its lines are
// written into it as they are entered, its head only by the save, so a quote left without saving
// leaves nothing. A line move commits the edit so far (QuoteLineMove.h). An existing quote is
// edited in a transaction of its own; a confirmed one (DOCUMENTATA "S") keeps its lines.
//
// The lines are those of FDPREVC equal to the head on TIPO, C_CLIFOR, D_DOCUMENTO and
// N_DOCUMENTO, by PROGRESSIVO; a new line takes the number after the highest one handed out in
// the edit, so a number is never used twice.

#include "documents/DocumentLineStore.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSessionSteps.h"

#include <QString>

namespace quarvo {

class DataModule;

// The head boxes of the quote editor, by object name.
namespace quotefield {
using namespace headbox;
using namespace transportbox;
inline const QString Party = QStringLiteral("EditC_Clifor");
inline const QString RequestedDate = QStringLiteral("EditDataRichiesta");
inline const QString ArticlesButton = QStringLiteral("Bdaproduzione");
inline const QString Lines = QStringLiteral("lines");
} // namespace quotefield

using QuoteKey = DocumentEditKey;

class QuoteSession : public DocumentSession {
public:
    explicit QuoteSession(DataModule& dm);

    // ---- entry ----
    // A new quote of the type: provisional number (committed at once), edit transaction, head
    // with its defaults. False (message shown) when the editor cannot open.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // A stored quote in a transaction of its own; false (message shown) when its type is
    // unknown. A head that cannot be read opens empty with headError() set.
    bool StartExisting(const QuoteKey& key);

    // ---- what the quote allows ----
    // The line commands: a confirmed quote (DOCUMENTATA "S") offers none, its head stays editable.
    bool linesEditable() const;
    // The type's IVA is "N", or the customer's declaration of intent is in force today.
    bool currentDocNoIva() const { return noVatDocument_; }
    // What the line editor is given: the type with IVA "N" while the quote takes no VAT.
    LineHead quoteLineHead() const;
    QString caption() const;
    QString partyCaption() const;

    // ---- party ----
    // The party's check; once it changed: its declaration of intent, its contact person into
    // NOTA1 and, in a new quote, its transport means and carriage. False for an unknown party.
    bool PartyChanged();

    // ---- validation (TFDOCPREV.ValidateHead): every check runs, the last failure wins ----
    HeadCheck ValidateHead(bool checks, bool needLines) override;

    // ---- lines ----
    // A blank new line: article mode, the party's discount class, the head's delivery date.
    DocumentLine NewLineRecord() const;
    // TFDOCPREV.AppendLine: the line under the next number. What the line editor would refuse
    // is refused with its message (nothing written); false also after a database failure (shown).
    bool AppendLine(const DocumentLine& line);
    // The record the line editor changes for the line at `index`.
    DocumentLine LineRecordAt(int index) const;
    // Writes the edited record into the line at `index`; false after the refusal or "Errore in
    // aggiornamento !".
    bool ModifyLine(int index, const DocumentLine& edited);
    // Deletes the line at `index`; in a stored quote of a stock-moving type its article gets its
    // quantity back, in the same work. False after the message.
    bool DeleteLine(int index);
    // The sum of the line amounts into TOT_IMPONIBILE.
    Decimal RefreshTaxableTotal();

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

    // ---- line move ("Sposta riga") ----
    // Moves line number `from` onto line number `to` (QuoteLineMove.h), then reads the lines
    // again with the counter past the highest number. The index of the moved line among the
    // lines is given back in `movedIndex` (-1 when the move failed).
    docsteps::StepResult MoveLine(int from, int to, int& movedIndex);
    int lineNumberAt(int index) const;

    // ---- save support ----
    void RestartTransaction(const QString& number = QString());
    // The two descriptive CONAI lines after the last line number handed out; false when one
    // cannot be written (the lines read again).
    bool AppendConaiLines();

private:
    void applyQuoteTypeState();
    void setHeadDefaults() override;
    QString headSearchError(const QString& reason) const override;
    // The means and carriage of the party, where the tables know them.
    void proposeMeansAndPort();

    bool noVatDocument_ = false;
};

} // namespace quarvo
