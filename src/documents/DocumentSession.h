#pragma once

// The base of one edit of an issued document (an FTESS-family head with its FDETS-family
// lines), without widgets: the state every document editor keeps alike and the steps it takes
// alike. A new document draws its provisional number in a transaction committed at once, then
// keeps one transaction open for the whole edit; an existing one is edited in a transaction of
// its own or in the caller's. Closing without saving rolls back what the edit wrote.
//
// The head is a live dataset (in insertion for a new document, in edit for an existing one)
// checked by the shared head rules (DocumentHeadRules) and bank controller; the lines are read
// back from the line table by the document key and written through the one line mapping
// (DocumentLineRow.h) and the line store (DocumentLineStore.h).
//
// What a new document (order, quote, receiving document ...) supplies on this base:
//   - its StartNew / StartExisting, made of beginNew / drawProvisionalNumber / beginExisting /
//     beginOwnEdit and its own type state (applyTypeState() first);
//   - ValidateHead with its own texts and boxes, run by openNewHead / openStoredHead (the
//     transport checks of a head carrying goods are here: checkPackages, checkTransportStart);
//   - the head defaults beyond setHeadDefaults (goodsHead_ for a head carrying goods), the
//     checks of its own head fields;
//   - how it stores, changes and deletes a line (lineKey() gives the key columns of a new row,
//     LineIntoRow the line's own columns; commitLineChange / deleteLineAt end a line's change);
//   - its RestartTransaction (restartTransaction, then what it adds, then reloadAfterRestart)
//     and its save (DocumentSessionSteps.h: docsteps::DocumentSave).

#include "app/data/DataSet.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/FirmRecords.h"
#include "documents/DocumentBankControl.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentLineStore.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace quarvo {

class AllOrNothingScope;
class DataModule;

// The transport boxes of the head and the display boxes of its codes, alike in every document
// editor, and the operator's password box.
namespace transportbox {
inline const QString Destination = QStringLiteral("EditL_Destinazione");
inline const QString Carrier = QStringLiteral("EditC_vettore");
inline const QString Means = QStringLiteral("DBCA_Mezzo");
inline const QString Port = QStringLiteral("DBCPorto");
inline const QString Packages = QStringLiteral("EditN_Colli");
inline const QString Appearance = QStringLiteral("DBCAspettoBeni");
inline const QString TransportDate = QStringLiteral("EditD_InizioTras");
inline const QString TransportHour = QStringLiteral("EditH_InizioTras");
inline const QString TransportMinute = QStringLiteral("EditM_InizioTras");
inline const QString Password = QStringLiteral("cxPwd");
inline const QString DestinationText = QStringLiteral("EDescL_Destinazione");
inline const QString CarrierText = QStringLiteral("EDescC_vettore");
inline const QString MeansText = QStringLiteral("EDescA_Mezzo");
inline const QString PortText = QStringLiteral("EDescPorto");
} // namespace transportbox

// The key of a stored document as a caller names it.
struct DocumentEditKey {
    QString tipo;
    QString documentata;
    QString cliFor;
    QString number;
    QDate date;
};

class DocumentSession {
public:
    enum class Mode { New = 1, Modify = 2 };

    // `liveLines`: the editor appends, changes and deletes lines through lines().
    DocumentSession(DataModule& dm, bool liveLines);
    // A document of another head and line table (orders: FTORD and FDORD).
    DocumentSession(DataModule& dm, bool liveLines, const QString& headTable, const QString& lineTable);
    // Rolls back an own transaction still open.
    virtual ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // Ends an edit that was not saved: rolls back an own transaction, closes the datasets.
    void Close();
    // The save stored the document under `number`: nothing is rolled back on close any more.
    void MarkSaved(const QString& number);

    // ---- state ----
    Mode mode() const { return mode_; }
    bool ownTransaction() const { return ownTransaction_; }
    const records::TFTIPDOCRecord& type() const { return type_; }
    const DocumentEditKey& key() const { return key_; }
    const QString& startNumber() const { return startNumber_; }
    const QString& docNumber() const { return docNumber_; }
    int lineCounter() const { return lineCounter_; }
    bool saved() const { return saved_; }
    bool headLoaded() const { return rules_.headEditable(); }
    const QString& headError() const { return headError_; }
    bool counterAccountRequired() const { return counterAccountRequired_; }
    QString agentsMode() const { return agentsMode_; }
    QString partyDiscountKind() const { return partyDiscountKind_; }
    // What the type asks of the editor.
    bool isCustomerType() const;
    bool noVat() const;    // the type's IVA is "N"
    bool noPrices() const; // the type's PREZZI is "N"
    // The bank fields of the payment panel (the payment term itself is always there).
    bool bankFieldsEnabled();

    // ---- datasets ----
    DataSet& head() { return head_; }
    // The stored lines of the document, by PROGRESSIVO.
    DataSet& lines() { return lines_; }
    const DataSet& lines() const { return lines_; }
    // Reads the lines again, by PROGRESSIVO; a failure closes them (message shown). The sum of
    // their amounts is taken again with them.
    virtual void RefreshLines();
    // The sum of the amounts of lines(): taken when they are read, then moved by each line the
    // session writes, so that a line costs the same at the first row and at the ten-thousandth.
    const Decimal& linesAmount() const { return linesAmount_; }
    // Moves on whenever lines() are read again or a row of them changes or goes; a line
    // appended after the last leaves it as it was (a grid then shows only the new rows).
    int linesRevision() const { return linesRevision_; }
    // Posts the head and reads it back by its key, in edit, with its lines. Empty on success,
    // else the database message (the head then stays as it was).
    QString PostAndReopenHead();
    const QString& headTable() const { return headTable_; }
    const QString& lineTable() const { return lineTable_; }
    DocumentBankControl& bankControl() { return *bank_; }
    DocumentHeadRules& rules() { return rules_; }
    DataModule& dataModule() { return dm_; }

    // ---- head fields ----
    // Writes one head column; ignored while no head is being edited.
    virtual void setField(const QString& column, const QVariant& value) { rules_.setField(column, value); }
    QString field(const QString& column) const { return rules_.field(column); }
    QString display(const QString& box) const { return rules_.display(box); }

    // ---- operator ----
    // The operator password typed in the head (cxPwd); it is looked up, never kept in the head.
    void setOperatorPassword(const QString& typed) { operatorPassword_ = typed; }
    // The typed password names an operator: OPERATORE takes its code. Message when refused;
    // an empty password passes unless `required`.
    bool CheckOperatorPassword(bool required, QString& message);

    // ---- transport: destination, carrier, means and port ----
    // Each shows its code's description in its box; false when a typed code does not exist.
    bool CheckDestination();
    bool CheckCarrier();
    bool CheckTransportMeans();
    bool CheckPort();
    void ClearTransportFields();
    // The party's destination (asked), carrier, transport means and port where the head has none.
    void ProposeTransportFromParty();

    // ---- lines ----
    // What the line editor is given: the type, its code, the head's party and date.
    LineHead lineHead() const;
    // A blank new line: article mode, the party's price class, agents cleared.
    DocumentLine BlankLine() const;

    // ---- validation ----
    // The checks of the head (and of the lines when asked); the last failure with its box.
    virtual HeadCheck ValidateHead(bool checks, bool lines) = 0;
    // The texts of the head before it is stored: control characters dropped, and the first text
    // longer than its column refused naming the field (its column given as the box to focus).
    HeadCheck CheckHeadTexts();

protected:
    // How the proposed destination is named in the question: its address and place (shown so
    // in its box), or the destination's name and address (its box showing the address).
    enum class DestinationNaming { AddressAndPlace, NameAndAddress };
    void proposeTransportFromParty(DestinationNaming naming);
    // The party's transport means, and its port, where the head has none; the port is false when
    // the party's one is not in the port table (the head then keeps none).
    void proposePartyMeans();
    [[nodiscard]] bool proposePartyPort();

    // ---- checks of a head that carries goods, each failure kept in `v` (the last one counts) ----
    // The packages (when the firm requires them) and the appearance of the goods.
    void checkPackages(HeadCheck& v) const;
    // The date, hour and minute the transport starts.
    void checkTransportStart(HeadCheck& v) const;

    // ---- starting ----
    // Closes what was open and starts the state of an edit afresh.
    void startEdit(Mode mode, bool ownTransaction);
    // Closes what was open and takes the type of a new document (key without party and number).
    void beginNew(const records::TFTIPDOCRecord& type);
    // Closes what was open and reads the type of a stored document; false (message shown) when
    // it cannot be read.
    bool beginExisting(const DocumentEditKey& key, bool ownTransaction);
    // The agents mode, the counter-account and the head rules of the type.
    void applyTypeState();
    // A new document's provisional number and its edit transaction; false (message shown).
    bool drawProvisionalNumber();
    // The own transaction of an existing document's edit; false (message shown).
    bool beginOwnEdit();
    // The new head with its defaults (setHeadDefaults), bank and first validation, lines, and
    // expense groups closed. False (message shown) when the head table cannot be opened.
    bool openNewHead();
    virtual void setHeadDefaults();
    // The codes and texts every new head starts blank: payment, order, transport, agent, bank and
    // expenses.
    void clearHeadTexts();
    // The CONAI notes of a type that asks for them (a text-printed one only when `evenInText`).
    void setConaiNotes(bool evenInText);
    // A stored customer invoice reads its party's exemption, which locks the expense boxes.
    void lockExpensesOfExemptInvoice();
    // The head of key_ reopened in edit with its lines, bank and first validation. False (the
    // message shown, headError() set, both datasets closed) when it cannot be read.
    bool openStoredHead();
    // The message of a stored head that cannot be read, naming the document (a delivery note
    // unless the document says otherwise), and the reason given when the head is gone.
    virtual QString headSearchError(const QString& reason) const;
    virtual QString headGoneReason() const;
    // The head of key_ read again live and put in edit; throws db::DbError, also when it is gone.
    void reopenHead();
    // A restart after a failed or refused save, in two halves around what a document adds:
    // the key under `number` (when given) and an own edit transaction rolled back and begun
    // again, false when there is nothing to restart (a caller's transaction and no number);
    // then the head of the key read back in edit with its lines, the line counter past the
    // last stored line.
    bool restartTransaction(const QString& number);
    void reloadAfterRestart();
    // Posts a pending head change and takes the key it is stored under; throws db::DbError.
    void postHead();

    // ---- the key of the head and of its lines ----
    // The key as a condition: type, party, DOCUMENTATA (where the head has it in its key), date
    // and number. Its values in that order: of the head as it stands, or of `key`.
    QString keySql() const;
    db::Params keyParams() const;
    db::Params keyParams(const DocumentEditKey& key) const;

    // ---- lines ----
    // The key of the head as the line rows store it, line `number` of the document.
    LineValues lineKey(int number) const;
    // The same values alone, in the order of DocumentKeySql() and PROGRESSIVO.
    db::Params lineKeyParams(int number) const;
    // The highest PROGRESSIVO of the document's lines; 0 without lines.
    int lastLineNumber();
    // Line `index` of a stored document moves stock: it has an article that is not a service
    // ("D" in its own-production kind). A kind that cannot be read is told and counts as stock.
    bool storedStockLine(int index);
    // The sum of the line amounts of lines(); 0 while they are closed.
    Decimal sumOfLineAmounts() const;
    // The row being inserted or changed in lines() written, the kept sum moved by its amount.
    // Throws db::DbError (the row and the sum then stay as they were).
    void postLine();
    // The current row of lines() deleted, its amount taken off the kept sum. Throws db::DbError.
    void deleteLine();
    // The kept sum taken again from the rows of lines().
    void sumLines();
    // Keeps the work of a line change under `scope`; false (told, the lines read again) when the
    // commit fails.
    bool commitLineChange(AllOrNothingScope& scope);
    // Row `index` of lines() deleted under `scope` and the work kept; false when either fails
    // (`failure` told for the delete), the scope then undone and the lines read again.
    bool deleteLineAt(AllOrNothingScope& scope, int index, const QString& failure);

    // ---- a document edited in a transaction of its own, lines by delivery date (orders, quotes) ----
    // A new document of the type: its type state by `applyType`, the provisional number, the
    // new head. False (message shown) when the editor cannot open.
    bool startNewOwnEdit(const records::TFTIPDOCRecord& type, const std::function<void()>& applyType);
    // A stored document in an own transaction, its type state by `applyType`; once its head is
    // read, the first validation and the line counter past the last stored line.
    enum class ExistingOpen { Failed, HeadUnread, Opened };
    ExistingOpen startExistingOwnEdit(const DocumentEditKey& key, const std::function<void()>& applyType);
    // The customer's letter of intent is in force today (false for a supplier's type).
    bool letterOfIntentInForce() const;
    // The head's checks of the bank rows (bank, branch, ABI+CAB, BBAN), their messages kept out of
    // sight: the validation reports through `v` only. A payment term may be left out; one typed
    // must exist.
    void checkOptionalPayment(HeadCheck& v);
    void checkBankRows(HeadCheck& v);
    // "Nessun dettaglio !!!" on `focus` when the lines read again are none.
    void checkHasLines(HeadCheck& v, const QString& focus);
    // A blank new line delivered on the head's requested date (DATARICHIESTA).
    DocumentLine newLineOnRequestedDate() const;
    // Why the line editor would refuse `line` (its description too long, or what the line store
    // refuses); empty when it may be stored. Nothing is shown: `tooLong` says which of the two.
    QString lineRefusal(const DocumentLine& line, bool* tooLong = nullptr) const;
    // What the line editor refuses is refused here too, with its message shown (the editor's
    // paths: an error for a description too long, else a warning).
    bool lineStorable(const DocumentLine& line) const;
    // The record the line editor changes for the line at `index`: an article line has a code or
    // an amount (`anyAmount`: any but 0; else above 0).
    DocumentLine editableLineAt(int index, bool anyAmount) const;
    // Writes the edited record into the line at `index` (its extended description as stored).
    enum class LineChange { Refused, Failed, Written };
    LineChange rewriteLineAt(int index, const DocumentLine& edited);
    // Writes `line` and then `own` into the stored line at `index`. Empty once written, else the
    // database's message: the line as it was, nothing shown.
    [[nodiscard]] QString writeLineAt(int index, const DocumentLine& line, const LineValues& own);

    // ---- lines appended under the next number ----
    // Appends `line` (its extended description as given) under the number after the highest one
    // handed out in the edit: the blank new line (blankNewLine), its key, the line through the one
    // mapping, then `own` (the document's references). Empty once written, else the database's
    // message: nothing written, nothing shown, the number handed out again.
    [[nodiscard]] QString appendLine(const DocumentLine& line, const LineValues& own);
    // A new line before its key and its line columns: the blanks of the common line table; a
    // document whose lines keep columns of their own blanks those.
    virtual void blankNewLine(DataSet& line) const;

    // ---- lines of a document edited in a transaction of its own (quotes, purchase proposals) ----
    // appendLine once the lines are read, its message shown. A number handed out is never handed
    // out again, even when its line is not written. False after the message (nothing written).
    bool appendNumberedLine(const DocumentLine& line, const LineValues& own);
    // Deletes the line at `index`; in a stored document of a stock-moving type its article gets
    // its quantity back, in the same work (under `savepoint` inside a caller's transaction). False
    // after the message.
    bool deleteLineGivingStockBack(int index, const QString& savepoint);
    // The sum of the line amounts into TOT_IMPONIBILE; 0 without lines.
    Decimal putLinesTotal();
    // `line` as the line editor gives it: refused as lineStorable refuses it (message shown), else
    // appended by appendNumberedLine with its extended description as stored and `own`; the
    // lines' total is then taken again, unless the lines cannot be read.
    bool appendEnteredLine(const DocumentLine& line, const LineValues& own);
    // A stored document opened by startExistingOwnEdit, its lines' total taken once it is read.
    // False (message shown) when the editor cannot open; a head that cannot be read opens empty.
    bool startExistingWithTotal(const DocumentEditKey& key, const std::function<void()>& applyType);
    // A new head delivered on request: no requested or fulfilment date yet, blank notes, no
    // weights or volume.
    void setRequestedDeliveryDefaults();

public:
    // The number (PROGRESSIVO) of the line at `index` of lines(); -1 when there is none.
    int storedLineNumber(int index) const;
    // After a line move, which commits the edit so far and begins it again: the edit's transaction
    // as the move left it, the lines read again with the counter past the highest number and their
    // total. The index of line number `number` among them; -1 when there is none.
    int takeLinesAfterMove(int number);

protected:
    // What a document's head has of the common head; a receiving document has none of it.
    struct HeadParts {
        // A number of the type's series: provisional at the start, definitive at the save. A head
        // without one has the number its sender gave, typed: it opens with its defaults alone,
        // and is checked and given its lines once its key is confirmed.
        bool numbered = true;
        // The payment and bank panel, with the expense rates the head rules keep beside it: the
        // bank controller and the rules' expenses bound to the head.
        bool bankPanel = true;
        // DOCUMENTATA in the key of the head and of its lines.
        bool documentataInKey = true;
    };
    HeadParts headParts_;

    DataModule& dm_;
    const bool liveLines_;
    const QString headTable_ = QStringLiteral("FTESS");
    const QString lineTable_ = QStringLiteral("FDETS");
    Mode mode_ = Mode::New;
    bool ownTransaction_ = true;
    records::TFTIPDOCRecord type_;
    DocumentEditKey key_;
    QString startNumber_;
    QString docNumber_;
    int lineCounter_ = 0;
    bool saved_ = false;
    QString headError_;
    bool counterAccountRequired_ = false;
    QString agentsMode_;
    QString partyDiscountKind_ = QStringLiteral(" ");
    // The destination's box shows its place after the address.
    bool destinationWithPlace_ = false;
    // The head carries goods (delivery notes, documents from orders): a new one weighs in "KG"
    // and has no operator yet.
    bool goodsHead_ = false;
    bool editTransaction_ = false; // the own transaction of the edit is open
    QString operatorPassword_;

    DataSet head_;
    DataSet lines_;
    Decimal linesAmount_;
    int linesRevision_ = 0;
    std::unique_ptr<DocumentBankControl> bank_;
    // The head rules over head_ and *bank_ (declared after both).
    DocumentHeadRules rules_;
};

} // namespace quarvo
