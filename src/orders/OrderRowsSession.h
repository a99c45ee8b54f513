#pragma once

// One edit of a document made from order rows (TFDOCMOR: delivery notes, accompanying invoices
// and invoices whose type's editor is "MOR"; FTESS head, FDETS lines), without widgets. Its lines
// come mainly from the open rows of the party's orders or from the rows production made ready,
// staged in FDOCAP under the edit's own stock transaction numbers and copied order by order with
// reference lines; further lines come by article through the line editor.
//
// The edit draws four stock transaction numbers when it opens (Prod and Ord key the staging,
// Com the job-order selection, Tab the document's stock movements): they are spent even when the
// edit is cancelled. A new document draws its provisional number in a transaction committed at
// once and keeps one transaction open for the edit; an existing one is edited in a transaction of
// its own or in the caller's, which it then neither commits nor rolls back. The staging rows go
// when the edit ends. A document already sent as an electronic invoice opens read-only.

#include "documents/DocumentSession.h"
#include "documents/InvoiceSession.h"
#include "documents/JobOrderBuffer.h"
#include "documents/NewLineDefaults.h"
#include "documents/SelectedDocumentList.h"
#include "orders/OrderConsumption.h"
#include "orders/OrderRowsStaging.h"
#include "warehouse/FifoQueue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quarvo {

// The head boxes of the editor beyond the shared ones (headbox), by object name.
namespace morfield {
using namespace headbox;
using namespace transportbox;
inline const QString OrdersButton = QStringLiteral("Bdaproduzione");
inline const QString ArticleButton = QStringLiteral("BBArticolo");
} // namespace morfield

// The six lists of head values met on the orders taken: "code=description" (the discount as
// its number), sorted, without duplicates.
struct OrderHeaderValues {
    QStringList payments, banks, agencies, discounts, ports, destinations;
};

class OrderRowsSession : public DocumentSession {
public:
    explicit OrderRowsSession(DataModule& dm);
    // Removes the staging and rolls back an own transaction still open.
    ~OrderRowsSession() override;

    // Where the four stock transaction numbers come from (GetNextTransNum); -1 is a failure.
    using TransNumSource = std::function<int()>;
    void setTransNumSource(TransNumSource source) { transNums_ = std::move(source); }

    // ---- entries ----
    // A new document of the type (TFDOCMOR.NewDocument): four transaction numbers, provisional
    // number, the edit transaction, the head with its defaults. False (message shown) when it
    // cannot open; nothing is left open then.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // A stored document (EditDocument with `ownTransaction`, EditDocumentInCallerTransaction
    // without). A head that cannot be read opens an empty editor; headError() tells why.
    bool StartExisting(const DocumentEditKey& key, bool ownTransaction);
    // Ends an edit that was not saved: the staging removed, an own transaction rolled back.
    void Close();

    // ---- state ----
    int prodTransNum() const { return prod_; }
    int ordTransNum() const { return ord_; }
    int comTransNum() const { return com_; }
    int tabTransNum() const { return tab_; }
    int movementCounter() const { return movementCounter_; }
    int linesAtOpening() const { return linesAtOpening_; }
    bool headValuesFixed() const { return headValuesFixed_; }
    bool hasEInvoice() const { return hasEInvoice_; }
    const QString& caption() const { return caption_; }
    const OrderHeaderValues& headerValues() const { return headerValues_; }
    OrderHeaderValues& headerValues() { return headerValues_; }
    bool grouping() const { return grouping_; }
    // "Raggruppa Articoli Uguali"; refused (message shown) while the FIFO of work on account is on.
    void setGrouping(bool on) { grouping_ = on; }

    // ---- what the type and the state allow ----
    bool transportShown() const;    // CONTRSOR "1"
    bool stampDutyShown() const;    // REPORT "FAT", or "FATTACC" not of a delivery note
    bool pricePrintChoice() const;  // BOLLE "S" and TIPOSTAMPA "T"
    bool articleEnabled() const;    // "Ar&Ticolo (F8)": not for a supplier's document
    bool ordersEnabled() const;     // "Ordini  (INS)": the type follows orders; an invoice
                                    // only once its SDI type is the deferred one
    bool ordersShown() const;       // the type follows orders at all
    bool productionEnabled() const; // "Produ&Zione", "&Commesse": SwProduzione
    bool eInvoiceEnabled() const;   // "info e-Fatture"
    bool groupingChoiceEnabled() const;
    bool groupingByDefault() const;
    bool partyEditable() const { return mode_ == Mode::New && !partyLocked_ && !hasEInvoice_; }
    bool commandsEnabled() const { return headLoaded() && !hasEInvoice_; }

    // ---- head fields ----
    // A document already sent keeps its head.
    void setField(const QString& column, const QVariant& value) override;
    const QHash<QString, QString>& displays() const { return rules_.displays(); }
    const HeadExpenseBoxes& expenses() const { return rules_.expenses(); }
    const QString& taxedRateText() const { return rules_.taxedRateText(); }
    void setTaxedRateText(const QString& text) { rules_.setTaxedRateText(text); }

    // ---- party and field checks (each refreshes its display) ----
    // TFDOCMOR.PartyChanged: a changed customer's exemption, collection expenses and payment
    // discount; a new transport document's transport fields cleared and the party's proposed.
    bool PartyChanged();
    // Leaving the party box: true when the e-invoice data dialog is due (a new customer document
    // whose party passed).
    bool PartyLeft();
    void ApplyPartyDefaults();
    // Leaving the destination: false with the message when it differs from the destination
    // given in the e-invoice data.
    bool DestinationLeft(QString& message);
    bool TaxedRateLeft(QString& message);
    bool StampDutyLeft(QString& message) { return rules_.StampDutyLeft(message); }
    bool ExpenseAmountLeft(HeadExpense kind) { return rules_.ExpenseAmountLeft(kind, false); }
    // A new customer invoice reads the exemption at the document date and sets and locks the
    // collection expenses, before rows or lines are added.
    void PrepareCustomerInvoiceLines();

    // ---- e-invoice data ----
    std::optional<EInvoiceDialogInput> PrepareEInvoiceData();
    void ApplyEInvoiceData(const EInvoiceDialogResult& result);
    const records::TFTESS_DEXTRecord& eInvoiceData() const { return eInvoiceData_; }

    // ---- validation ----
    HeadCheck ValidateHead(bool checks, bool lines) override;

    // ---- taking order rows ----
    // Stages the open rows of the party's orders (or production's rows) once per edit, under
    // Ord (or Prod). False (message shown) when staging failed: nothing staged.
    bool StageRows(StagingKind kind);
    int transNumOf(StagingKind kind) const { return kind == StagingKind::Production ? prod_ : ord_; }
    // TFDOCMOR.CopyOrderRows: the chosen rows of one order become lines after its reference
    // lines (merged per equal article with grouping) and are marked as copied. False (message
    // shown) when a line could not be written: those written stay.
    bool CopyOrderRows(int transNum, const SelectedDocument& order);

    // ---- archiving ----
    // Whether rows of that kind were staged in this edit.
    bool staged(StagingKind kind) const {
        return kind == StagingKind::Production ? stagedProduction_ : stagedOrders_;
    }
    // The head's own values weighed against the orders' (TFDOCMOR.CollectHeaderValues with
    // origin "TESS"): a value the head has leaves its list; an empty head value takes the only
    // one the orders agree on. What is left in the lists is a conflict for the operator.
    void CollectOwnHeaderValues();
    // After the first successful validation the orders' head values are no longer collected.
    void FixHeadValues() { headValuesFixed_ = true; }
    // Rolls back the own transaction to what was committed and begins again (a caller's stays
    // as it is), the head reopened under `number` (a new document's provisional one) or its key.
    void RestartTransaction(const QString& number = QString());
    int& movementCounterRef() { return movementCounter_; }
    // The staged row of the conflict (staged as `kind`) and the line it became take only what
    // is allowed, at the line's prices; the line goes when nothing is left of it. False
    // (the staging's failure told, a line's shown) when it could not be written.
    bool ReduceTakenRow(StagingKind kind, const TakenRowConflict& conflict, const Tell& tell = {});
    // The staging of the edit removed in the open transaction (the archived document took it).
    // Empty on success, else the message.
    [[nodiscard]] QString DropStaging();

    // The unloads of components held on account of work planned for the lines of contract-work
    // orders ("CL..."), applied when the document is archived.
    FifoPlan& plannedFifoUnloads() { return fifoPlan_; }

    // ---- job orders ----
    // The finished job orders taken into the document, settled when it is archived.
    JobOrderBuffer& jobOrders() { return jobOrders_; }
    struct JobOrderOutcome {
        int stored = 0;
        bool storeFailed = false; // a line could not be written: the editor closes with Cancel
    };
    // The selected finished job orders (rows of ListFinishedJobOrders): a reference line
    // whenever the customer's order or job reference changes, then a line of the job order's
    // article and quantity at the prices of its order row, kept in the buffer. A job order the
    // full buffer refuses still gets its line ("Errore in memorizzazione commessa ..."), but will
    // not be settled.
    JobOrderOutcome TakeJobOrders(const std::vector<db::Row>& selected);

    // ---- lines ----
    // TFDOCMOR.AppendLine: one line from the line editor. In a stored stock-moving document an
    // article line moves stock at once. False when it could not be written (nothing written),
    // its message told by `tell` (shown when unset).
    bool AppendLine(const DocumentLine& line, const Tell& tell = {});
    DocumentLine LineRecordAt(int index) const;
    // Whether changing or deleting the line at `index` is a coded line of a stored document whose
    // article is not of kind "D".
    bool StockLineOfStoredDocument(int index);
    // Writes the edited record back; a stored stock-moving document posts the difference (or
    // the old article back and the new one out). False (message shown) when refused.
    bool ModifyLine(int index, const DocumentLine& edited);
    // Whether the line at `index` belongs to a source order (new document).
    bool isOrderLine(int index) const;
    // Deletes every line of the order the line at `index` came from, and offers its rows again.
    bool DeleteOrderLines(int index);
    // Deletes the line at `index`. False (message shown) when the database refused.
    bool DeleteLine(int index);
    Decimal RefreshTaxableTotal();
    const Decimal& taxableTotal() const { return taxableTotal_; }

private:
    bool drawTransNums();
    void applyMorTypeState();
    void openHeadForInsert();
    void loadExistingHead();
    void setDisplay(const QString& box, const QString& text) { rules_.setDisplay(box, text); }
    void refreshCaption();
    void updateDeferredGate();
    void removeStaging();
    bool movesStock() const;
    bool postMovement(int lineNumber, const QString& article, const Decimal& quantity);
    void applyExemption(DataSet& line);
    // One line appended to the lines dataset after the key and defaults; throws db::DbError.
    void insertLine(int number, const LineValues& values, const DocumentLine* line);
    // A new line's references: the document's causal, numbers and stock transaction, and for a
    // line of an order the order (its line `orderLine`, 0 for a reference line).
    LineValues newLineValues(NoOrderMark mark, EntryTime entered) const;
    LineValues orderLineValues(const SelectedDocument& order, qint64 orderLine) const;
    bool addReferenceLine(const SelectedDocument& order, const QString& text, QString& error);
    bool insertStagedLine(const db::Row& staged, const SelectedDocument& order, const Decimal& quantity,
                          QString& error);
    void collectHeaderValues(const db::Row& orderHead);
    // The FIFO planning of the line `articleLine` of a contract-work order; false with the error
    // of a reference line that could not be written.
    bool planFifo(const SelectedDocument& order, const QString& article, const Decimal& quantity,
                  int articleLine, QString& error);

    TransNumSource transNums_;
    int prod_ = 0, ord_ = 0, com_ = 0, tab_ = 0;
    int movementCounter_ = 0;
    int linesAtOpening_ = 0;
    bool headValuesFixed_ = false;
    bool hasEInvoice_ = false;
    bool partyLocked_ = false;
    bool partyValid_ = false;
    bool deferredGate_ = false;
    bool eInvoiceDialogRan_ = false;
    bool stagedOrders_ = false, stagedProduction_ = false;
    bool grouping_ = false;
    bool linesExemptLoaded_ = false, linesExempt_ = false;
    bool national_ = true;
    QString caption_;
    records::TFTESS_DEXTRecord eInvoiceData_;
    int eInvoiceDataEdited_ = 0;
    OrderHeaderValues headerValues_;
    Decimal taxableTotal_;
    JobOrderBuffer jobOrders_;
    FifoPlan fifoPlan_;
    SourceDocuments fifoSources_;
};

} // namespace quarvo
