#pragma once

// One edit of an invoice or a credit/debit note (TFSCFATB: FTESS head, FDETS lines), without
// widgets. A new document draws its provisional number in a transaction committed at once, then
// keeps one transaction open for the whole edit; an existing one is edited in a transaction of
// its own or in the caller's. Closing without saving rolls back what the edit wrote (lines,
// e-invoice extension rows). A document already sent as an electronic invoice (an SDI
// progressive in FATT_FE) is opened read-only, whatever the entry.
//
// The head is a live dataset on FTESS (in insertion for a new document, in edit for an
// existing one); the editor writes its fields there and reads back the texts of its display
// boxes (displays()) and which boxes and buttons may be used.

#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "documents/DocumentBankControl.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentLineStore.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentSession.h"
#include "documents/OpenDeliveryNotes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

using InvoiceKey = DocumentEditKey;

// What the e-invoice data dialog is handed.
struct EInvoiceDialogInput {
    QString caption; // "Cliente: ... Documento: ..."
    QString partyCode;
    QString partyName;
    QDate documentDate;
    int editorMode = 1;
    int edited = 0;  // EInvoiceDataEdited
    QString sdiCode; // proposed "TDnn"; empty for a new document
    bool readOnly = false;
    records::TFTESS_DEXTRecord record;
    QString recipientCode;
    QString certifiedMail;
    QString documentDestination; // the head's L_DESTINAZIONE
    bool publicAdministration = false;
    bool checkDestination = true;
};

// The dialog's input for the head a document session edits: the party's e-invoice address, the
// stored head extension, the head's SDI type (a new document's type's when it has none yet),
// the caption "Cliente: ... Documento: <tipo> <date as dateText gives it> <number>". Nothing for
// a supplier's document or without a head. A read failure is shown and leaves what could be read.
std::optional<EInvoiceDialogInput> EInvoiceInputOfHead(DocumentSession& session, int edited, bool readOnly,
                                                       QString (*dateText)(const QDate&));

// What it hands back, whatever the operator did.
struct EInvoiceDialogResult {
    QString sdiCode;
    int edited = 0;
    records::TFTESS_DEXTRecord record;
    QString recipientCode;
    QString certifiedMail;
};

// Whether the stored document of `key` was sent to the exchange system (it then stays as sent);
// nothing (told) when that cannot be read.
std::optional<bool> EInvoiceSent(DataModule& dm, const DocumentEditKey& key);
// Stores what the dialog gave for the head of `session`: the SDI type picked (true: the head's
// RIF_REGF and DAT_REGF now name it), the party's e-invoice address and the head's extension
// row (a failure shown).
bool StoreEInvoiceData(DocumentSession& session, const EInvoiceDialogResult& result);

// The payments, banks, agencies and discounts met on the delivery notes taken, each list sorted
// and without duplicates; the save asks which value the head keeps.
struct HeaderValueLists {
    QStringList payments;  // code "=" description
    QStringList banks;     // code "=" name
    QStringList agencies;  // agency code "=" description
    QStringList discounts; // the discount as text
};

class InvoiceSession : public DocumentSession {
public:
    // The delivery notes one invoice can take.
    static constexpr int MaxSourceNotes = 300;

    explicit InvoiceSession(DataModule& dm);

    // ---- entry ----
    // A new document of the type: provisional number (committed at once), the edit
    // transaction, the new head with its defaults. False (message shown) when it cannot open.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // An existing document, in a transaction of its own (ownTransaction) or in the caller's.
    // False when the type is missing. A head that cannot be read opens an empty editor;
    // headError() tells why.
    bool StartExisting(const InvoiceKey& key, bool ownTransaction);
    // The save (archiving) marks the edit saved; the editor then closes without asking.
    void MarkSaved() { saved_ = true; }
    using DocumentSession::MarkSaved;
    // Posts the head (insert or edit) and reopens it by its key as stored, with its lines.
    // Empty on success, else the database message.
    QString StoreHead();
    // Rolls back an own transaction and starts another, then reopens the head by its key (its
    // number replaced by `number` when given) with its lines.
    void RestartTransaction(const QString& number = QString());

    // ---- state ----
    bool hasEInvoice() const { return hasEInvoice_; }
    bool isNote() const; // TIPOSHORT "NOT"
    // The caption of the editor.
    const QString& caption() const { return caption_; }

    // ---- what can be used ----
    bool headEnabled() const { return headLoaded() && !hasEInvoice_; }
    bool partyEditable() const { return mode_ == Mode::New && !partyLocked_ && !hasEInvoice_; }
    bool articleButtonEnabled() const;                                 // "Ar&Ticolo (F8)"
    bool deliveryNotesButtonEnabled() const;                           // Bdaproduzione "Bolle  (INS)"
    bool eInvoiceButtonEnabled() const;                                // BBInfoEFatture
    bool lineButtonsEnabled() const { return !hasEInvoice_; }          // delete and modify line
    bool saveEnabled() const { return headLoaded() && !hasEInvoice_; } // print and save
    bool stampDutyShown() const;
    bool groupingEnabled() const { return agentsMode_ == QLatin1String("N"); } // CBRaggruppaItems
    // ---- head fields ----
    // A document already sent keeps its head.
    void setField(const QString& column, const QVariant& value) override;

    // ---- party, payment, stamp duty ----
    bool PartyChanged();
    // Leaving the party box: true when the party passed and the e-invoice data dialog is due
    // (a new customer document whose party is still open).
    bool PartyLeft();
    // A payment pick: the code and its discount; a cancelled pick (nullopt) changes nothing.
    void PaymentPicked(const std::optional<QString>& code);
    bool StampDutyLeft(QString& message);

    // ---- e-invoice data ----
    const records::TFTESS_DEXTRecord& eInvoiceData() const { return eInvoiceData_; }
    int eInvoiceDataEdited() const { return eInvoiceDataEdited_; }
    bool eInvoiceDialogRan() const { return eInvoiceDialogRan_; }
    // Steps before the dialog: nullopt for a supplier type (no dialog).
    std::optional<EInvoiceDialogInput> PrepareEInvoiceData();
    // Steps after it: SDI type, record and address stored, the party locked.
    void ApplyEInvoiceData(const EInvoiceDialogResult& result);
    // Leaving the date box: the head's D_DOCUMENTO and DAT_REGF follow; the extension row is
    // stored under the new date once the dialog has given it. A date outside 1900-2099 is not
    // taken.
    void DateChanged(const QDate& date);

    // ---- delivery notes ----
    // The query of the notes this invoice may take (party, source types, notes taken).
    OpenNotesQuery OpenNotes() const;
    // A note already taken is not added twice.
    void AddSourceNote(const NoteKey& key);
    // Whether the note (type, number, date) is among the notes taken.
    bool HasSourceNote(const NoteKey& key) const;
    // The notes taken as they were before an import that was undone.
    void RestoreSourceNotes(std::vector<NoteKey> notes) { sourceNotes_ = std::move(notes); }
    const std::vector<NoteKey>& sourceNotes() const { return sourceNotes_; }

    HeaderValueLists& headerValues() { return headerValues_; }
    // The next line number (the counter never goes back).
    int NextLineNumber() { return ++lineCounter_; }
    DataModule& dm() { return dm_; }

    // ---- lines ----
    // A stored invoice whose SDI type is the deferred invoice at its date.
    bool isDeferredInvoice() const;
    // Lines added in a modification post their stock (direct invoice of a stock-moving type).
    bool movesStock() const;
    // The limits of a modification on the line at `index`: false when refused, with the
    // message to show (empty: refused silently).
    bool LineChangeAllowed(int index, bool deletion, QString& message);
    // The line at `index` as the line editor takes it.
    DocumentLine LineRecord(int index) const;
    // Stores one finished line; false when it could not be stored, its message told by `tell`
    // (shown when unset).
    bool AppendLine(const DocumentLine& line, const Tell& tell = {});
    // Writes the edited line back over the row at `index`; false after "Errore in aggiornamento !"
    // or the refusal of a description longer than its column.
    bool WriteBackLine(int index, const DocumentLine& line);
    // Deletes the row at `index`; false when the database refused.
    bool DeleteLine(int index);
    // The sum of the line amounts into the head's TOT_IMPONIBILE.
    Decimal RefreshTaxableTotal();

    // ---- validation ----
    HeadCheck ValidateHead(bool checks, bool lines) override;

private:
    void applyInvoiceTypeState();
    void openHeadForInsert();
    void loadExistingHead();
    void refreshCaption();
    void updateDeliveryNoteGate();

    bool hasEInvoice_ = false;
    bool partyLocked_ = false;
    bool partyValid_ = false;   // the party last left passed its check
    bool deferredGate_ = false; // the SDI type allows delivery notes
    QString caption_;

    records::TFTESS_DEXTRecord eInvoiceData_;
    int eInvoiceDataEdited_ = 0;
    bool eInvoiceDialogRan_ = false;
    std::vector<NoteKey> sourceNotes_;
    HeaderValueLists headerValues_;
    LineStockPoster stock_;
};

} // namespace quarvo
