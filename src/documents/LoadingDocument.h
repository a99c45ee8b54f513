#pragma once

// One edit of a loading document (FTEST head, FDETT lines), without widgets (TFDOCCOE): a
// supplier's delivery note or invoice, or goods a customer sends for work on account. The
// number is the sender's own, typed by the operator. The edit runs in one transaction on DB1,
// the editor's own or the caller's; lines added by the edit are stored in it and get their
// stock movements at the confirmation, lines posted by an earlier confirmation are changed in
// place and reversed at once when deleted. Lines may come from the party's open orders, staged
// in FDOCAP under the stock transaction number; the orders are written only at the
// confirmation. Closing without confirmation deletes what the edit added.
//
// On the document bases: the session (DocumentSession) over FTEST and FDETT, without the parts of
// the common head a receiving document lacks (no number of a series: the number is the sender's;
// no payment and bank panel; no DOCUMENTATA in the key), starts, opens and reads the head and its
// lines, and writes them through the one line mapping (DocumentLineRow); the steps the editor
// runs return their message and box to focus (docsteps::StepResult) and ask nothing.

#include "accounting/ScheduleService.h"
#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/FirmRecords.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/StagedDocuments.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// How the editor was entered.
enum class LoadingMode {
    New = 1,            // party and date entered by the operator
    NewOfDate = 40,     // date given by the caller
    NewForParty = 4998, // party and date given by the caller, the party fixed
    Existing = 2,       // a stored document
};

// The key of a stored loading document.
struct LoadingKey {
    QString tipo;
    QString cliFor;
    QString number;
    QDate date;
};

// A supplier line as a receipt-line editor returns it.
struct ReceiptLine {
    QString codArtFor;
    QString codArt;
    QString descArt;
    QString descrEstesa; // the article's extended description, as the editor read it
    QString unMisura;    // purchase unit
    QString codIva;      // empty from the full editor
    Decimal qta;
    Decimal listNetto;
    Decimal sconto1, sconto2, sconto3;
    Decimal importo;
    Decimal iva;
    int labels = 0;
    qint64 contropartita = 0;
    // The operator confirmed a quantity of 0 (the full editor asks); otherwise it is refused.
    bool zeroQuantityConfirmed = false;
};

// The box of a receipt line that a refusal points at.
enum class ReceiptLineField { Quantity, Description, ListPrice, Discount1, Discount2, Discount3 };
struct ReceiptLineRefusal {
    QString message;
    ReceiptLineField field;
};
// What the receipt-line editors refuse, and the session's AddReceiptLine alike: a quantity below
// 0, or of 0 not confirmed ("Quantita' errata !"), or beyond its column, or whose amount is; a
// description longer than its column; a list price or a discount beyond its column, a discount
// outside 0-100 %.
std::optional<ReceiptLineRefusal> RefuseReceiptLine(const ReceiptLine& line);

// What the supplier-invoice entry is given; it answers the schedule record, or nothing when
// the operator cancelled.
struct SupplierInvoiceRequest {
    QString supplier;
    QString supplierName;
    QString typeCode;
    QString number;
    QDate date;
};
using SupplierInvoiceEntry = std::function<std::optional<TRecXScad>(const SupplierInvoiceRequest&)>;

// Box names of the head the checks point at.
namespace loadbox {
inline const QString Party = QStringLiteral("editc_clifor");
inline const QString Number = QStringLiteral("EditN_Documento");
inline const QString Date = QStringLiteral("EditD_Documento");
inline const QString ExemptAmount = QStringLiteral("EditSpese_NoIva");
inline const QString ExemptType = QStringLiteral("DBTIP_SPESAN");
inline const QString ExemptRate = QStringLiteral("cxAliq_NoIva");
inline const QString TaxedAmount = QStringLiteral("EditSpese_Iva");
inline const QString TaxedType = QStringLiteral("DBTIPO_SPESAI");
inline const QString TaxedRate = QStringLiteral("cxAliq_Iva");
inline const QString Taxable = QStringLiteral("cxTot_imponibile");
inline const QString Total = QStringLiteral("DBEdit1");
} // namespace loadbox

class LoadingDocumentSession : public DocumentSession {
public:
    explicit LoadingDocumentSession(DataModule& dm);
    // Rolls back an own transaction still open.
    ~LoadingDocumentSession() override;

    // ---- entries ----
    // A new document: its stock transaction number, the edit transaction (joined when one is
    // open) and an empty head. False (message shown) when no transaction number can be drawn
    // or the head table cannot be opened: the editor does not open.
    bool StartNew(const records::TFTIPDOCRecord& type, LoadingMode mode, const QString& party = {},
                  const QDate& date = {});
    // A stored document in a transaction of its own. False (message shown) when its type is
    // missing, no transaction number can be drawn or the head cannot be read.
    bool StartExisting(const LoadingKey& key);

    // ---- state ----
    LoadingMode mode() const { return loadingMode_; }
    QString typeCode() const { return type_.CODICE.trimmed(); }
    bool callersTransaction() const { return !ownTransaction_; }
    bool documentExists() const { return exists_; }
    bool confirmed() const { return confirmed_; }
    bool inLines() const { return inLines_; }
    int transNum() const { return transNum_; }
    int firstNewLine() const { return firstNewLine_; }
    int addedLines() const { return lineCounter_ - firstNewLine_; }
    const Decimal& linesTotal() const { return linesTotal_; }
    bool isSupplierType() const;
    bool isInvoiceType() const;        // FATTURA "S"
    bool hasDocumenta() const;         // lines may come from open documents
    bool counterAccountWanted() const; // CONTROPARTITA "S"
    bool supplierLines() const;        // supplier type with NIM other than "0"
    bool onlyFromOrders() const;       // EFA, EFL
    LoadingKey key() const;
    // The name of the party `code` of the type (a supplier or a customer); none when there is no
    // such party. Throws db::DbError when it cannot be read.
    std::optional<QString> readPartyName(QString code) const;

    // ---- head ----
    Decimal amount(const QString& column) const;
    // Writes one head column while the head is being entered or edited (a head read back is
    // put in edit first).
    void setField(const QString& column, const QVariant& value) override;
    // The name of the head's party, as the last check found it.
    const QString& partyName() const { return partyName_; }
    void setPartyName(const QString& name) { partyName_ = name; }
    // The taxed-expense rate as typed.
    QString taxedRateText;

    // The head checks of "&Ok!": party, number, date and expenses (the arguments do not count:
    // a receiving head has no transport and its lines come after it).
    HeadCheck ValidateHead(bool checks, bool lines) override;
    // "&Ok!": the head checks, then the stored document is taken over (mode 2) or the new head
    // stored; the lines open. For a new invoice type the supplier invoice is asked and its
    // schedule written. The failed check with the box to focus.
    HeadCheck ConfirmHead();
    // "&Testata ( F9 )": back to the head of a document without lines. Empty on success, else
    // the message ("Operazione non abilitata").
    QString ReturnToHead();

    // ---- lines ----
    // The stored lines, by PROGRESSIVO (the session's dataset, as rows).
    const std::vector<db::Row>& lines() const { return lines_.rows(); }
    // The sum of the line amounts into linesTotal(), and into the head's TOT_FATTURA unless the
    // type is an invoice ("FAT").
    void RecalcLinesTotal();
    bool isNewLine(int progressivo) const { return progressivo > firstNewLine_; }

    // A line from the document-line editor. Empty on success, else the database message.
    [[nodiscard]] QString AddLine(const DocumentLine& line);
    // A supplier line from a receipt-line editor.
    [[nodiscard]] QString AddReceiptLine(const ReceiptLine& line);
    // A new line changed in its editor.
    [[nodiscard]] QString UpdateLine(int progressivo, const DocumentLine& line);
    [[nodiscard]] QString UpdateReceiptLine(int progressivo, const ReceiptLine& line);
    // The in-grid edit of a posted line: price and discounts, the amount recomputed; an amount
    // its column does not hold is refused naming the line ("riga 2 del documento EFA 15 del
    // 01/03/2026: Importo: numero troppo grande ...") and nothing is written.
    [[nodiscard]] QString UpdateLinePrice(int progressivo, const Decimal& listNetto, const Decimal& sconto1,
                                          const Decimal& sconto2, const Decimal& sconto3);
    // Deletes a line the edit added; "Annullamento non possibile : FSCFATB 0004" when refused.
    docsteps::StepResult DeleteNewLine(int progressivo);
    // Deletes a posted line with the reverse of its stock movement, its FIFO row and, for a line
    // taken from an order, what it took from the order row, all under a savepoint: a refused
    // movement, an order row that cannot be given back or a failed delete keeps the line (the
    // message handed back). A FIFO row that cannot be removed does not stop it: its warning is
    // handed back as `notice`.
    docsteps::StepResult DeletePostedLine(int progressivo, QString* notice = nullptr);
    // The line as the document-line editor edits it.
    DocumentLine LineFor(const db::Row& row) const;
    const db::Row* lineRow(int progressivo) const;

    // ---- lines from open orders ----
    // Whether the party's open order rows are staged in this edit.
    bool staged() const { return staged_; }
    // Copies every open row of the party's orders of the types the document takes over into
    // FDOCAP under the stock transaction number, all or none. The message when an order's type
    // is missing or a row cannot be written: the next command tries again.
    docsteps::StepResult StageOpenOrderRows();
    // The ticked rows of one staged order become lines of the document and are marked loaded.
    // Empty on success, else the message; a failure adds none of the rows and leaves every row
    // of the order to load again.
    [[nodiscard]] QString AddStagedRows(const StagedDocumentKey& order);
    // The rows of the order loaded in this edit are offered again.
    [[nodiscard]] QString ReleaseStagedRows(const StagedDocumentKey& order);
    // Deletes every line the edit took from the order of line `progressivo` and offers its
    // rows again. The message when a delete or the release failed (the lines are then gone).
    docsteps::StepResult DeleteOrderLines(int progressivo);
    // The order's key of a line taken from an order, nothing for any other line.
    std::optional<StagedDocumentKey> orderOfLine(int progressivo) const;
    // At the confirmation: the loaded quantities into the order rows, closed rows and orders.
    // Empty on success, else the message.
    [[nodiscard]] QString CloseSelectedDocuments();
    // A posted line taken from an order gives its quantity back to the order row (read again
    // under lock), which reopens with its order when something is left to receive. Empty on
    // success (also for a line of no order, or an order row that is gone), else the message.
    [[nodiscard]] QString GiveBackToOrder(const db::Row& line);

    // ---- ending ----
    // The confirmation in steps, none of which shows or asks anything: what stopped a step is
    // its message and the box to focus. First the checks: the party, an invoice's totals.
    HeadCheck CheckForConfirm();
    // The document's total against the sum of its lines (taken again into linesTotal(); a zero
    // total of a document that is not an invoice takes it): `question` asks whether to confirm
    // all the same when they differ.
    struct TotalsCheck {
        HeadCheck check;
        QString question;
    };
    TotalsCheck CheckTotals();
    // Every line of an article with a price has its counter-account, when the type wants them.
    HeadCheck CheckCounterAccounts();
    // The write, all or nothing: the head, the order rows loaded, one movement per line the
    // edit added, the supplier price list (EFA, EFL), the FIFO rows (ECL, ELC) and the transit
    // row (ELC), then the commit of an own transaction. On failure nothing of it is written and
    // the edit goes on.
    HeadCheck ConfirmWrite();
    // The steps in order, none shown: the totals question put to `ask` before the write. The
    // step that stopped with its message and box (no message when `ask` said no).
    HeadCheck ConfirmSteps(const std::function<bool(const QString& question)>& ask);
    // The steps in order for a caller with a window: the message of the step that stopped shown,
    // the totals question asked before the write. False when it stopped or failed: nothing of
    // it is written, the edit goes on; confirmFocus() names the box to focus.
    bool Confirm();
    const QString& confirmFocus() const { return confirmFocus_; }
    // Deletes what the edit stored (CancelDocument). False when a delete failed.
    bool CancelDocument();
    // Ends the edit: an own transaction still open is rolled back (in the caller's transaction
    // the staged order rows are removed).
    void Close();

    // The supplier-invoice entry of the program (none: no invoice is asked).
    static void setSupplierInvoiceEntry(SupplierInvoiceEntry entry);

    // The amount of a quantity at a list price less three cascaded discounts, each step and the
    // product rounded to the unit-price decimals of the firm's currency; refused, as the line
    // editor refuses it, when IMPORTO does not hold it (PriceStorableLine).
    static StorablePrice LineAmount(DataModule& dm, const Decimal& qta, const Decimal& listNetto,
                                    const Decimal& sconto1, const Decimal& sconto2, const Decimal& sconto3);

private:
    // A line appended as stored: its amount added to linesTotal() (rounded as the sum is).
    void addToLinesTotal(const Decimal& amount);
    // linesTotal() into the head's TOT_FATTURA unless the type is an invoice.
    void showLinesTotal();
    // The sum of the line amounts, each step rounded as the firm's currency rounds totals.
    Decimal sumOfLines() const;
    // sumOfLines() of the lines as read into linesTotal(), and shown.
    void takeLinesTotal();
    // The receiving state of an edit of the type just taken, entered in `mode`.
    void reset(LoadingMode mode);
    bool takeTransNum();
    void setHeadDefaults() override;
    QString headSearchError(const QString& reason) const override;
    QString headGoneReason() const override;
    // A line written through the one line mapping, with the receiving document's own columns
    // (`own`) beside it: appended by the base (its blanks from blankNewLine) with the lines'
    // total taken, or in place changed by `change`.
    using Columns = LineValues;
    void blankNewLine(DataSet& line) const override;
    [[nodiscard]] QString insertLine(const DocumentLine& line, const Columns& own);
    [[nodiscard]] QString updateLine(int progressivo, const std::function<void(DocumentLine&)>& change,
                                     const Columns& own = {});
    // Deletes the stored line `progressivo`: empty, else the database message.
    [[nodiscard]] QString deleteStoredLine(int progressivo);
    void askSupplierInvoice();
    [[nodiscard]] QString postAll();
    // The stock movement of one line the edit added.
    [[nodiscard]] QString postMovement(const db::Row& line);
    [[nodiscard]] QString updatePriceList(const db::Row& line);
    [[nodiscard]] QString writeFifoRows(const std::vector<db::Row>& lines);
    [[nodiscard]] QString writeTransitRow();
    void removeStaging();

    // The base keeps the type, the head, the lines and their counter; ownTransaction_ is false
    // in the caller's transaction and editTransaction_ tells the own one open.
    LoadingMode loadingMode_ = LoadingMode::New;
    LoadingMode entryMode_ = LoadingMode::New;
    bool exists_ = false;
    bool confirmed_ = false;
    bool inLines_ = false;
    bool staged_ = false;
    QString confirmFocus_;
    int transNum_ = 0;
    int movements_ = 0;
    int firstNewLine_ = 0;
    Decimal linesTotal_;
    QString partyName_;
    LoadingKey given_; // party and date of modes 40 and 4998, key of mode 2
};

} // namespace quarvo
