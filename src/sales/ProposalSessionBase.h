#pragma once

// What the edit of a purchase proposal and of a customer quote share on the document session
// base: a new one is drawn and edited in one transaction of its own, a stored one in a
// transaction of its own; the head takes the requested delivery date's defaults, a new line
// that date; a changed or deleted line refreshes the taxable total, a deleted one gives its
// article's quantity back in the same work; a line move commits the edit so far.

#include "documents/DocumentSession.h"
#include "documents/DocumentSessionSteps.h"

#include <QString>

namespace quarvo {

class DataModule;

// The head boxes the proposal and the quote editors share, by object name.
namespace proposalbox {
using namespace headbox;
using namespace transportbox;
inline const QString Party = QStringLiteral("EditC_Clifor");
inline const QString RequestedDate = QStringLiteral("EditDataRichiesta");
inline const QString Lines = QStringLiteral("lines");
} // namespace proposalbox

class ProposalSessionBase : public DocumentSession {
public:
    // ---- entry ----
    // A new document of the type: provisional number (committed at once), edit transaction, head
    // with its defaults. False (message shown) when the editor cannot open.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // A stored document in a transaction of its own; false (message shown) when its type is
    // unknown. A head that cannot be read opens empty with headError() set.
    bool StartExisting(const DocumentEditKey& key);

    QString partyCaption() const;

    // ---- lines ----
    // A blank new line on the head's requested delivery date.
    DocumentLine NewLineRecord() const;
    // The record the line editor changes for the line at `index`.
    DocumentLine LineRecordAt(int index) const;
    // Writes the edited record into the line at `index`; false after the refusal (shown) or
    // "Errore in aggiornamento !".
    bool ModifyLine(int index, const DocumentLine& edited);
    // Deletes the line at `index`; in a stored document of a stock-moving type its article gets
    // its quantity back, in the same work. False after the message.
    bool DeleteLine(int index);
    // The sum of the line amounts into TOT_IMPONIBILE.
    Decimal RefreshTaxableTotal();

    // ---- line move ("Sposta riga") ----
    // Moves line number `from` onto line number `to` (documents/DocumentLineMove.h): the edit so far is
    // committed, the move runs whole or not at all, and the edit goes on in a new transaction.
    // The index of the moved line is given back in `movedIndex` (-1 when the move failed).
    docsteps::StepResult MoveLine(int from, int to, int& movedIndex);
    int lineNumberAt(int index) const;

    // ---- save support ----
    void RestartTransaction(const QString& number = QString());

protected:
    // `searchName` names the document in the message of a head that cannot be read;
    // `deleteSavepoint` is the savepoint of a line's deletion.
    ProposalSessionBase(DataModule& dm, const QString& headTable, const QString& lineTable,
                        QString searchName, QString deleteSavepoint);

    // The type's state as the document takes it (applyTypeState() first).
    virtual void applyEditTypeState();
    // Why an edited line cannot be written; empty when it can.
    virtual QString modifyRefusal(const DocumentLine& edited) const;
    // "CODICE - DESCRIZIONE" of the type.
    QString typeName() const;

private:
    void setHeadDefaults() override;
    QString headSearchError(const QString& reason) const override;

    QString searchName_;
    QString deleteSavepoint_;
};

} // namespace quarvo
