#pragma once

// One edit of an issued document of the delivery-note family (FTESS head, FDETS lines): the
// document as the editor TFDOCBOL holds it, without widgets. A new document draws its
// provisional number in a transaction committed at once, then keeps one transaction open for
// the whole edit; an existing one is edited in a transaction of its own or in the caller's.
// Closing without saving rolls back what the edit wrote.
//
// The head is a live dataset on FTESS (in insertion for a new document, in edit for an
// existing one); the editor writes its fields there and reads back the texts of its display
// boxes (displays(), keyed by the box names) and which expense boxes may be used (expenses()).

#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "documents/DocumentBankControl.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentSession.h"
#include "documents/JobOrderBuffer.h"
#include "partners/VatExemptions.h"
#include "warehouse/FifoQueue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quarvo {

namespace docsteps {
struct TransportBand;
} // namespace docsteps

class DataModule;

// The head fields and display boxes of the editor, by object name: the boxes of the shared head
// rules (headbox), except the party and the CIN boxes, spelt the editor's own way, and the
// transport boxes.
namespace dnfield {
using namespace headbox;
using namespace transportbox;
inline const QString Party = QStringLiteral("EditC_Clifor");
inline const QString Cin = QStringLiteral("EditBanca_cin");
inline const QString LinesButton = QStringLiteral("Bdaproduzione");
} // namespace dnfield

using DeliveryNoteKey = DocumentEditKey;

// Which expense boxes can be used.
using ExpenseControls = HeadExpenseBoxes;
// The outcome of the head validation: the last message and the box to focus.
using HeadValidation = HeadCheck;
// Which kind of expense.
using ExpenseKind = HeadExpense;

// How a change or a deletion of a stored line ended.
enum class LineOutcome {
    Done,
    StockRefused, // a stock movement was refused: nothing changed
    Failed        // the row could not be written: nothing changed
};

class DeliveryNoteSession : public DocumentSession {
public:
    explicit DeliveryNoteSession(DataModule& dm);

    // ---- entry ----
    // A new document of the type: transaction number, provisional number (committed at once),
    // the edit transaction, the new head with its defaults. False (with the message shown)
    // when the editor cannot open; nothing is left open then.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // An existing document, in a transaction of its own (ownTransaction) or in the caller's.
    // False when the editor cannot open. A head that cannot be read is not a failure here: the
    // editor opens empty and headError() tells why.
    bool StartExisting(const DeliveryNoteKey& key, bool ownTransaction);

    // ---- state ----
    int stockTransNum() const { return stockTransNum_; }
    int moveRowCounter() const { return moveRowCounter_; }
    // The counter itself, for the line sources that write reference lines.
    int& lineCounterRef() { return lineCounter_; }
    int initialLineCount() const { return initialLineCount_; }
    bool planEnabled() const { return planEnabled_; }
    const QString& causalLoadWarehouse() const { return causalLoadWarehouse_; }
    // What the type asks of the editor.
    bool transportShown() const; // CONTRSOR "1"
    bool pricePrintChoice() const;
    bool materialsEnabled() const;

    // ---- displays and expense boxes ----
    const QHash<QString, QString>& displays() const { return rules_.displays(); }
    const ExpenseControls& expenses() const { return rules_.expenses(); }
    // The texts of the two rate boxes (cxAliq_NoIva always "0", cxAliq_Iva as typed).
    const QString& exemptRateText() const { return rules_.exemptRateText(); }
    const QString& taxedRateText() const { return rules_.taxedRateText(); }
    void setTaxedRateText(const QString& text) { rules_.setTaxedRateText(text); }

    // ---- party and field checks (each refreshes its display) ----
    bool PartyChanged();
    bool CheckPayment() { return rules_.CheckPayment(); }
    bool CheckBank() { return rules_.CheckBank(); }
    bool CheckBankBranch() { return rules_.CheckBankBranch(); }
    bool CheckBankReference() { return rules_.CheckBankReference(); }
    bool CheckNationality() { return rules_.CheckNationality(); }

    // ---- expenses and exemption ----
    // Leaving an amount box: above 0 opens the kind's group, exactly 0 closes and clears it.
    // True when the group was opened (the editor then focuses its type).
    bool ExpenseAmountLeft(ExpenseKind kind) { return rules_.ExpenseAmountLeft(kind, false); }
    void SetExemptExpenseEditable(bool enabled, bool clear) {
        rules_.SetExemptExpenseEditable(enabled, clear);
    }
    void SetTaxedExpenseEditable(bool enabled, bool clear) { rules_.SetTaxedExpenseEditable(enabled, clear); }
    bool CheckExemptExpenseType() { return rules_.CheckExemptExpenseType(); }
    bool CheckTaxedExpenseType() { return rules_.CheckTaxedExpenseType(); }
    // A VAT code picked for a kind (the taxed one with its rate).
    void SetExemptExpenseCode(const QString& code, const QString& description) {
        rules_.SetExemptExpenseCode(code, description);
    }
    void SetTaxedExpenseCode(const QString& code, const QString& description, const Decimal& rate) {
        rules_.SetTaxedExpenseCode(code, description, rate);
    }
    // Leaving cxAliq_Iva. False when the rate was refused (message in the text; focus the box).
    bool TaxedRateLeft(QString& message);
    void ApplyCollectionExpenses(const QString& customer, const QDate& moment) {
        rules_.ApplyCollectionExpenses(customer, moment);
    }
    void LockExpensesForExemption() { rules_.LockExpensesForExemption(); }
    // Reads the customer's exemption into the editor (ExemptionData).
    void ReadExemption(const QString& customer, const QDate& date) { rules_.ReadExemption(customer, date); }
    const VatExemptionAtDate& exemption() const { return rules_.exemption(); }
    // The line rules of the exemption, applied to a line about to be stored (IVA, COD_IVA,
    // LIST_NETTO of a dataset in edit or insertion). The first line of the edit reads the
    // exemption at the head date; later lines keep what was read.
    void ApplyExemptionToLine(DataSet& line);
    bool linesExempt() const { return linesExempt_; }

    // ---- lines ----
    // Every line is written at once into the edit's transaction. In a modified document each
    // stored, changed or deleted article line also moves stock at once (types with MOVIMAG "S"),
    // numbered by moveRowCounter() within stockTransNum(); a new document moves stock at save.

    // Appends one finished line (TFDOCBOL.StoreNewLine): the line, the FIFO planning of goods on
    // account a customer returns with its reference lines, and in modification its stock
    // movement. True when all of it succeeded; otherwise nothing of it stays written (the line
    // counter stays advanced).
    bool StoreNewLine(const DocumentLine& line);
    // Appends one descriptive reference line after advancing `counter`. False after "Errore ins
    // rif. ddt:" + the error.
    bool AddReferenceLine(int& counter, const QString& text, const QString& kind, const QString& number,
                          const QDateTime& date);
    // The record the line editor changes for the stored line at `index` of lines(), with its
    // stored extended description (the defect note taken off: it is written again on store).
    DocumentLine LineRecordAt(int index);
    // Whether changing the line at `index` asks first: in modification, an article line whose
    // article is not of kind "D".
    bool ChangeNeedsStockQuestion(int index);
    // Writes the edited record back into the line at `index`. In modification a changed quantity
    // posts the difference, a changed article takes the old one back and posts the new one; a
    // refused movement leaves the line and the stock as they were.
    LineOutcome ModifyLine(int index, const DocumentLine& edited);
    // Deletes the line at `index`; in modification its article is taken back into stock under
    // the line's own number, and a refused reversal keeps the line.
    LineOutcome DeleteLine(int index);
    // Whether the line at `index` was there when the document was opened.
    bool isPreExistingLine(int index) const;
    // Sum of the line amounts, as EditTot_Imponibile shows it (RefreshTaxableTotal).
    Decimal RefreshTaxableTotal();
    const Decimal& taxableTotal() const { return taxableTotal_; }
    // The highest PROGRESSIVO of the document as it was opened; 0 without lines.
    int GetLastLineNumber();
    int lastStoredLine() const { return lastStoredLine_; }
    // The FIFO unloads planned during the edit, applied when a new document is saved. Each
    // follows its line: a changed line is planned again, a deleted one unloads nothing.
    FifoPlan& plannedFifoUnloads() { return plannedFifoUnloads_; }
    // Lines taken from an open subcontracting order carry its number and date.
    void setSourceOrder(bool on, const QString& number = QString(), const QDate& date = QDate());
    bool sourceOrderMode() const { return sourceOrderMode_; }
    // The monthly depot plan: how many plans are offered and the customer chosen for it.
    int planCount() const { return planCount_; }
    void setPlanCount(int count) { planCount_ = count; }
    const QString& planCustomer() const { return planCustomer_; }
    void setPlanCustomer(const QString& code) { planCustomer_ = code; }

    // ---- save support (the save itself: DeliveryNoteSave.h) ----
    // The job orders taken into the document, settled when it is saved.
    JobOrderBuffer& jobOrders() { return jobOrders_; }
    int& moveRowCounterRef() { return moveRowCounter_; }
    void setDocNumber(const QString& number) { docNumber_ = number; }
    // Rolls back the edit's own transaction (when open), starts a new one and reads head and
    // lines again. Nothing happens in the caller's transaction, except that with a `number` (the
    // provisional one, after the save's work under the definitive one was undone) head and lines
    // are read again under it in either case.
    void RestartTransaction(const QString& number = QString());
    // The transport-expense line of a band the save found and the operator accepted
    // (TFDOCBOL.AddTransportLine), numbered counter + 1. False with the error text.
    bool AddTransportLine(const docsteps::TransportBand& band, QString& error, int& counter);
    // One descriptive line numbered counter + 1 (TFDOCBOL.AddDescriptiveLine).
    bool AddDescriptiveLine(const QString& text, int& counter, QString& error);

    // ---- validation ----
    HeadValidation ValidateHead(bool transport, bool lines) override;

private:
    bool drawTransNum();
    void applyNoteTypeState();
    void openHeadForInsert();
    void loadExistingHead();
    void setDisplay(const QString& box, const QString& text) { rules_.setDisplay(box, text); }
    void resetLineState();
    void lineRowDefaults();
    // One line the save adds, numbered counter + 1: the row's defaults and key, what `fill`
    // sets, no source document yet. False with `failure` in `error`.
    bool appendSaveLine(int& counter, const std::function<void()>& fill, const QString& failure,
                        QString& error);
    // The head's key and line `number` into the row being inserted.
    void setLineKey(int number);
    bool postMovement(int lineNumber, const QString& article, const QString& causal, const Decimal& quantity);
    bool movesStock() const;
    // A returned article line of goods worked on account: its components leave the FIFO queue.
    bool returnsGoodsOnAccount(const DocumentLine& line) const;
    // Plans the line's unloads again after a change (none for a line that no longer returns
    // goods on account), in place of those planned before.
    void replanFifo(int lineNumber, const DocumentLine& line);
    QString defectNote(const QString& code, const QString& description) const;
    // The line as its row stores it: the extended description completed, with the defect note.
    DocumentLine storedLine(const DocumentLine& line) const;

    int stockTransNum_ = 0;
    int moveRowCounter_ = 0;
    int initialLineCount_ = 0;
    bool planEnabled_ = false;
    QString causalLoadWarehouse_;

    int lastStoredLine_ = 0;
    Decimal taxableTotal_;
    FifoPlan plannedFifoUnloads_;
    bool sourceOrderMode_ = false;
    QString sourceOrderNumber_;
    QDate sourceOrderDate_;
    int planCount_ = 0;
    QString planCustomer_;
    JobOrderBuffer jobOrders_;

    bool linesExemptLoaded_ = false;
    bool linesExempt_ = false;
};

} // namespace quarvo
