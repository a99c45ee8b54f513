#pragma once

// The parts the two document editors (delivery notes, invoices) share: the head and body pages
// with their F6 guard, the status bar, the payment/bank and expense groups, the lines grid with
// its detail strip, the keys of the bottom buttons, the wait cursor, the entries, and a base
// class for the boxes bound to head columns and the picks both heads make alike.

#include "app/data/DataModule.h"
#include "app/records/FirmRecords.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QHBoxLayout;

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace quarvo {

class DataSet;
class DocumentSession;
class LookupField;
struct DocumentLine;
struct DocumentSaveResult;
struct HeadCheck;
struct HeadExpenseBoxes;

// The rows of a head page or of a group in it: a caption and up to three boxes a row.
struct HeadRows {
    QWidget* owner = nullptr;
    QGridLayout* grid = nullptr;
    int row = 0;
    // The caption's label, put before the boxes of the next row.
    QLabel* put(const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr);
};

// How a head box reads its text.
enum class BoxKind { Text, Number, Integer };

// The editor's own box makers: a box bound to a head column, a lookup field (its code box
// bound to the column, `pick` run by its button and F2) and a display box.
struct HeadBoxMaker {
    std::function<QLineEdit*(const QString& name, const QString& column, BoxKind kind, int maxLength)> edit;
    std::function<QWidget*(const QString& name, const QString& column, int maxLength,
                           std::function<void()> pick)>
        lookup;
    std::function<QLineEdit*(const QString& name)> display;
};

// The payment and bank group (PanPaga), rows 0-4: payment, bank reference (`referenceChosen`
// after a choice), bank, branch, ABI+CAB and CIN (`cinName`). The caller adds the rest.
struct PaymentBox {
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    QComboBox* bankReference = nullptr;
};
struct PaymentPicks {
    std::function<void()> payment, bank, branch, referenceChosen;
};
PaymentBox BuildPaymentBox(QWidget* parent, const HeadBoxMaker& make, const QString& cinName,
                           const PaymentPicks& picks);
// Enables the bank rows of the payment box; its first row, the payment term, stays enabled.
void SetBankFieldsEnabled(QWidget* paymentBox, bool enabled);

// The expenses group (GBspese): the exempt row (captioned `exemptCaption`) and the taxed row,
// each with its expense type, rate and VAT code. The taxed rate is typed: its check is the caller's.
struct ExpenseBox {
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    QLineEdit* exemptRate = nullptr;
    QLineEdit* taxedRate = nullptr;
};
struct ExpensePicks {
    std::function<void()> exemptType, taxedType, exemptCode, taxedCode;
};
ExpenseBox BuildExpenseBox(QWidget* parent, const HeadBoxMaker& make, const QString& exemptCaption,
                           const ExpensePicks& picks);

struct EditorPages {
    QTabWidget* pages = nullptr;
    QWidget* head = nullptr;
    QWidget* body = nullptr;
};

// pages with the head (TbTesta) and body (TbCorpo) pages, added to `layout`.
EditorPages AddEditorPages(QWidget* owner, QBoxLayout* layout);

// The read-only status bar (statusBar) under the pages.
QLineEdit* AddEditorStatusBar(QWidget* owner, QBoxLayout* layout);

// Switching to the body page goes through `canLeaveHead`; `enteredBody` runs once the body is
// current, `captions` after every switch. `switching` is the editor's own re-entry flag.
void GuardHeadPage(QWidget* owner, QTabWidget* pages, bool& switching, std::function<bool()> canLeaveHead,
                   std::function<void()> enteredBody, std::function<void()> captions);

// The page captions name F6 on the page it leads to.
void SetEditorPageCaptions(QTabWidget* pages);

// A box that only shows a value: read-only, never focused.
QLineEdit* NewDisplayEdit(QWidget* parent, const QString& name);

// The lines grid (linesGrid): whole read-only rows, one at a time.
QTableWidget* AddLinesGrid(QWidget* page, QBoxLayout* layout, const QStringList& headers);

// The detail strip under the grid: a Det_<column> box for every (column, caption).
using LineDetailColumns = std::vector<std::pair<QString, QString>>;
// The strip of both editors: net price, three discounts, amount, VAT rate and code.
const LineDetailColumns& LineDetailCaptions();
// The strip of the orders and quotes: net price, three discounts, amount ("Imp."), VAT rate, the
// delivery date captioned `dateCaption`, VAT code.
LineDetailColumns DatedLineDetailCaptions(const QString& dateCaption);
void AddLineDetail(QWidget* page, QBoxLayout* layout, const LineDetailColumns& columns);
// Shows row `row` of `lines` in the strip; empties it when `has` is false.
void ShowLineDetail(QWidget* page, const DataSet& lines, int row, bool has, const LineDetailColumns& columns);
// Shows `text` in a display box from its start, the box widened to show all of it.
void ShowWhole(QLineEdit* box, const QString& text);

// The bottom buttons pressed by a key, any of them may be null.
struct EditorKeyButtons {
    QPushButton* save = nullptr;    // F5
    QPushButton* print = nullptr;   // F7
    QPushButton* insert = nullptr;  // INS
    QPushButton* modify = nullptr;  // F9
    QPushButton* remove = nullptr;  // Ctrl+Del
    QPushButton* article = nullptr; // F8
};
// The button `event` stands for, or null.
QPushButton* KeyButton(const QKeyEvent* event, const EditorKeyButtons& buttons);
// True for `key` without Shift, Alt or Ctrl.
bool IsPlainKey(const QKeyEvent* event, int key);
// Focuses and clicks the button when it can be used; false when it is disabled.
bool PressEnabled(QPushButton* button);

// The wait cursor of a long save.
void SetWaitCursor(bool busy);

// Runs an opened editor modally; true when the document was saved. A cancelled edit closes
// the session (`closeSession`).
bool RunDocumentEditor(QDialog& editor, bool ownTransaction, DataModule& dm,
                       const std::function<void()>& closeSession);

// The entries: a new editor on the main data module, opened by `open` and run.
template <class Editor, class Open> bool OpenAndRunEditor(Open open, bool ownTransaction, QWidget* parent) {
    Editor editor(DM1(), parent);
    if (!open(editor)) return false;
    return RunDocumentEditor(editor, ownTransaction, DM1(), [&editor] { editor.session().Close(); });
}

// The entries of an editor whose OpenNew(type) and OpenExisting(key, ownTransaction) prepare it:
// a new document of the type, a stored one in a transaction of its own or in the caller's
// (which it neither commits nor rolls back). True when the document was saved.
template <class Editor, class Key> struct DocumentEditorEntries {
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr) {
        return OpenAndRunEditor<Editor>([&](Editor& e) { return e.OpenNew(type); }, true, parent);
    }
    static bool EditDocument(const Key& key, QWidget* parent = nullptr) { return edit(key, true, parent); }
    static bool EditDocumentInCallerTransaction(const Key& key, QWidget* parent = nullptr) {
        return edit(key, false, parent);
    }

private:
    static bool edit(const Key& key, bool ownTransaction, QWidget* parent) {
        return OpenAndRunEditor<Editor>([&](Editor& e) { return e.OpenExisting(key, ownTransaction); },
                                        ownTransaction, parent);
    }
};

// The document type of the main menu's new-document routines; none (after its message) when
// it cannot be read or does not exist.
std::optional<records::TFTIPDOCRecord> DocumentTypeForNew(const QString& code);

// The main menu's new-document routine of an editor: Editor::NewDocument on the type `code`.
template <class Editor> bool NewDocumentOfType(const QString& code, QWidget* parent) {
    const auto type = DocumentTypeForNew(code);
    return type && Editor::NewDocument(*type, parent);
}

// What the document editors keep alike, over the document's session (DocumentSession.h): the
// boxes bound to head columns, the display boxes, the lookups and the status bar that tells how
// to open them, the two pages, the lines grid, the picks both heads make alike, and closing
// through reject() after the question.
//
// What a new document's editor supplies: its session (handed to this base); its entries
// (DocumentEditorEntries over its OpenNew / OpenExisting, each ending in enterDocument, and
// afterEntry for what it shows of a document just opened); buildEditor() from its constructor
// (with columnChecks_ where its checks differ) and its three builders: the head page
// (buildHeadPage, with addEdit / addLookup / addDisplay / addPaymentBox / addExpenseBox /
// addTransportPanel, setting the shared boxes below), the body page (buildBodyPage,
// addLinesPage) and the bottom (buildBottom, with addWaitNotice or addBottomPanel); the buttons
// its keys press (keyButtons), the lock of its key boxes (LockDocumentKey), the checks of the
// columns only it has (checkOwnColumn), what refresh() shows beyond refreshHead() and
// showLines() beyond the grid, the taxed rate's check (taxedRateLeft); and its own line sources
// and save, ending in lineStored / enterNewLines and closeAfterSave.
class DocumentEditorBase : public QDialog {
public:
    // `session` is the derived editor's own; it is used only once the editor is made.
    DocumentEditorBase(DocumentSession& session, QWidget* parent);
    ~DocumentEditorBase() override;

    // The document's key boxes (party, date, number) locked once lines depend on them.
    virtual void LockDocumentKey(bool lock) = 0;

    // ---- pages ----
    // The head may be left for the lines only once it passes its validation.
    virtual bool CanLeaveHeadPage();
    // F6: the other page (the lines are re-read on entering them).
    void TogglePage();
    bool EnsureBodyPage();
    void ShowHeadPage();
    void UpdatePageCaptions();

    // Asks "Conferma annullamento operazione ?" unless saved; rolls the edit back on Yes.
    void reject() override;

protected:
    // ---- building ----
    // Names and titles the editor (no title when empty), builds it (buildPages with the three
    // builders below) and sizes it. `readLinesOnBody`: the lines are read again whenever the
    // body page becomes current.
    void buildEditor(const QString& objectName, const QString& title, const QSize& size,
                     bool readLinesOnBody);
    // An editor whose head and lines share one page (no F6): the head, the body and the bottom
    // built one under the other.
    void buildOnePage(const QString& objectName, const QString& title, const QSize& size);
    virtual void buildHeadPage(QWidget* page) = 0;
    virtual void buildBodyPage(QWidget* page) = 0;
    virtual void buildBottom(QBoxLayout* layout) = 0;
    // The wait notice of a save (lblWait, wait_), hidden, showing `text` when shown.
    QLabel* addWaitNotice(const QString& text = QString());
    // The wait notice and under it the bottom panel (PanelBottom, bottomPanel_) holding `bar`.
    void addBottomPanel(QBoxLayout* layout, QHBoxLayout* bar);

    // ---- entry ----
    // An entry once its session was asked to open (`opened`): the key boxes locked for a
    // stored document, then afterEntry(). False when the session did not open.
    bool enterDocument(bool opened, bool stored);
    // What the editor shows of a document just opened.
    virtual void afterEntry() = 0;

    // ---- keys ----
    // The bottom buttons the keys press.
    virtual EditorKeyButtons keyButtons() const = 0;
    // F6 and the keys of keyButtons(); the rest to the dialog.
    void keyPressEvent(QKeyEvent* event) override;

    // ---- lines ----
    // The lines as the session holds them into the grid, `current` made the current row; an
    // editor that shows more with them (a total, its buttons) adds it.
    virtual void showLines(int current);
    // The current line's row; -1 when there is none.
    int currentLine() const;
    // Shows the lines at the last one after a line was stored, "Errore in acquisizione
    // dettaglio !" first when it was not; `ok` is returned.
    bool lineStored(bool ok);
    // New lines from `next` (the line editor; none once it is closed), one after the other,
    // each handed to `store`. False when one could not be stored: `stopAtFailure` ends there.
    bool enterNewLines(const std::function<std::optional<DocumentLine>()>& next,
                       const std::function<bool(const DocumentLine&)>& store, bool stopAtFailure);
    // Before lines are taken: the body page, the head validated again (its message and the
    // head page when refused), the document's key locked and the grid focused.
    bool enterBodyForLines();
    // The question before a change to a line that moved stock; true on Yes.
    bool confirmStockLineChange();
    // "Conferma eliminazione riga ?"; true on Yes.
    bool confirmLineDeletion();

    // ---- save ----
    // Closes the editor as the save ended: with OK once saved, with Cancel (closeCancelled) when
    // it failed after the provisional commit. False when the editor stays open.
    bool closeAfterSave(const DocumentSaveResult& result);
    // Closes the editor with Cancel, without the closing question.
    void closeCancelled();

    virtual void refreshLines() = 0;
    // Re-reads the head into the boxes.
    virtual void refresh() = 0;
    // The bound boxes, the combo boxes, the displays, the expense boxes and the rates from the
    // head; `dates` shows the editor's date boxes meanwhile.
    // The date boxes of addDate are shown too.
    void refreshHead(const std::function<void()>& dates = {});
    // The lines into grid_, `current` made the current row. Answers the first row filled anew:
    // the count of rows shown before when lines were only appended, else 0.
    int fillLinesGrid(int current);
    // What every entry shows first: the party's caption, the bank rows, the counter-account
    // column, the head page.
    void showEntry();

    // The head as the session holds it, and the check of a column after a change.
    QString headField(const QString& column) const;
    void setHeadField(const QString& column, const QVariant& value);
    QString headDisplay(const QString& box) const;
    // The check of a column after a change: the editor's own (checkOwnColumn), else the one
    // every head has alike (payment, bank, nationality, transport, expenses, stamp duty); then the bank's
    // messages (see columnChecks_) and refresh(), unless the check ended otherwise.
    void runCheck(const QString& column);
    enum class ColumnCheck {
        NotOwn,  // none of the editor's own columns
        Checked, // checked: the bank's messages and refresh() follow
        Ended    // the check showed what it had to and moved the focus: nothing follows
    };
    virtual ColumnCheck checkOwnColumn(const QString&) { return ColumnCheck::NotOwn; }
    // Where the editors' checks differ: the bank codes (ABI+CAB, CIN, IBAN, account) are
    // checked when left; an expense amount left clears its type when the head opened with one;
    // the bank's messages are shown (or the checks report through their result only).
    struct ColumnChecks {
        bool bankCodes = false;
        bool expenseClearsOnOpen = false;
        bool tellBankMessages = true;
    };
    ColumnChecks columnChecks_;
    // The bank checks' messages, shown one after the other.
    void tellBankMessages();
    // Boxes changed and not yet left go to the head.
    virtual void syncFocusedEdit();
    void showValidation(const HeadCheck& v);

public:
    // Shows a failed step of the session or its save: its message, then the page that holds the
    // box to focus (the head, or the lines for "lines") with the box focused. True when the step
    // went well (nothing shown).
    bool showStepResult(const HeadCheck& step);
    // Shows what a save handed back instead of showing it while it ran: its errors, warnings
    // and notes, in order.
    void showSaveNotices(const DocumentSaveResult& result);

protected:
    // The picks of the bank, its branch (the bank first when there is none), the expense types
    // and their VAT codes (the taxed one by the typed rate).
    void pickBank();
    void PickBankBranch();
    void pickExpenseType(bool exempt);
    void pickExemptCode();
    void pickTaxedCode();
    // The head picks the editors make alike: the code picked goes to its column, then the
    // column's check. The payment is the editor's own where it does more.
    virtual void pickPayment();
    void pickDestination();
    void pickCarrier();
    void pickMeans();
    void pickPort();
    // The customer or supplier list by the type's CF; the code picked goes to C_CLIFOR.
    void pickPartyOfType();
    // The customers' or the suppliers' lookup by the type; the code picked goes to C_CLIFOR.
    void pickPartyByLookup();
    // "Art.Acquistati": the purchased-articles register of the customer once `partyChanged`
    // accepts it, "Cliente errato !" when it does not.
    void showPurchasedArticles(const std::function<bool()>& partyChanged);

    // F6 turns the page; the key of a bottom button presses it while it can be used, a disabled
    // one eating its key. False when the key is none of them.
    bool handleEditorKey(QKeyEvent* event, const EditorKeyButtons& buttons);

    using Kind = BoxKind;
    struct Bound {
        QLineEdit* edit;
        QString column;
        Kind kind;
    };

    QLineEdit* addEdit(const QString& name, const QString& column, Kind kind = Kind::Text, int maxLength = 0);
    QLineEdit* addDisplay(const QString& name);
    LookupField* addLookup(const QString& name, const QString& column, int maxLength,
                           std::function<void()> pick);
    // A date box bound to a head column; `caption` names it in the message of a date refused.
    QDateEdit* addDate(QWidget* parent, const QString& name, const QString& column,
                       const QString& caption = QString());
    HeadBoxMaker boxMaker();
    // The editor's layout: the head and body pages filled by `head` and `body`, the totals strip
    // (totalsStrip) under them, the bottom by `bottom`, the status bar, and the F6 guard
    // (`enteredBody` runs once the lines page is current). The pages scroll on a small screen;
    // the strip does not: the expenses group of addExpenseBox, with the totals the editor puts
    // in it, goes there wherever the head placed it, so it stays in sight on either page.
    void buildPages(const std::function<void(QWidget*)>& head, const std::function<void(QWidget*)>& body,
                    const std::function<void(QBoxLayout*)>& bottom, std::function<void()> enteredBody);
    // Moves the expenses group into the totals strip added to `layout`.
    void addTotalsStrip(QBoxLayout* layout);
    // The boxes both heads build alike: the nationality combo (nationality_), the payment and
    // bank group with the bank picks (paymentPanel_, bankReference_; `pickPayment` is the
    // editor's), the expenses group with its picks and the taxed rate checked when left
    // (exemptRate_, taxedRate_).
    QComboBox* addNationalityBox(QWidget* parent);
    PaymentBox addPaymentBox(QWidget* parent, const QString& cinName, std::function<void()> pickPayment);
    ExpenseBox addExpenseBox(QWidget* parent, const QString& exemptCaption);
    // The taxed rate typed was left: false with the message when refused.
    virtual bool taxedRateLeft(QString& message) = 0;
    // The first rows of a head page that edits a document of its own: the party (`partyBox`,
    // picked by the type, its caption partyLabel_), the date and the number (read-only), the
    // taxable total (read-only).
    void addPartyDateAndTotalRows(HeadRows& rows, const QString& partyBox);
    // The payment and bank group (addPaymentBox with pickPayment) with the IBAN country, CIN and
    // account row and the read-only BBAN row under it.
    PaymentBox addPaymentBoxWithAccount(QWidget* parent, const QString& cinName);
    // The party's lookup and the date box locked once lines depend on them.
    void lockPartyAndDate(bool lock);
    // The lines grid (grid_) with `headers` into `layout` and under it the detail strip of the
    // current line with `detail`.
    void addLinesGridWithDetail(QWidget* page, QBoxLayout* layout, const QStringList& headers,
                                const LineDetailColumns& detail);
    // "Elimina riga dettaglio" in the grid's context menu, running `remove`.
    QAction* addGridDeleteAction(const std::function<void()>& remove);
    // The lines page: the grid (grid_) with `headers`, the detail strip of the current line, and
    // the bar of the delete (captioned `deleteCaption`) and modify buttons (deleteButton_,
    // modifyButton_) that run `remove` and `modify`; `deleteInMenu` also puts the delete into
    // the grid's context menu.
    struct LinesPage {
        QStringList headers;
        QString deleteCaption;
        bool deleteInMenu = true;
        std::function<void()> remove, modify;
    };
    void addLinesPage(QWidget* page, const LinesPage& setup);
    // The transport group (transportPanel_): destination, carrier, means and port with their
    // picks and descriptions, the goods' appearance, packages and weight, and when the
    // transport starts.
    QGroupBox* addTransportPanel(QWidget* parent);
    // The transport group where the type has one.
    void showTransportPanel(bool shown);
    // The price print choice (pricePrint_: "Si" checked, "No") and the operator panel
    // (operatorPanel_: the operator's code and the password box password_, checked when left).
    QGroupBox* addPricePrintBox(QWidget* parent);
    QGroupBox* addOperatorPanel(QWidget* parent);
    // The price choice where the type offers it; the operator panel where operators are
    // managed, open on a new document only.
    void showPricePrintAndOperator(bool pricePrintChoice);
    void focusBox(const QString& name);
    // The display boxes from the head, and which expense boxes can be used; enableBox also
    // takes the box out of the focus chain when off.
    void showDisplays();
    void enableBox(const QString& name, bool on);
    void enableExpenseBoxes(const HeadExpenseBoxes& e);

    // A bound box was left changed: its value to the head (a number must read as one), then
    // the column's check.
    void fieldLeft(const Bound& b);
    // A lookup's code box was left unchanged.
    virtual void lookupLeftUnchanged(const Bound&) {}

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DocumentSession& document_;
    QTabWidget* pages_ = nullptr;
    QWidget* headPage_ = nullptr;
    QWidget* bodyPage_ = nullptr;
    bool closing_ = false;
    bool switching_ = false;
    QLineEdit* statusBar_ = nullptr;
    QHash<QString, LookupField*> lookups_;
    std::vector<Bound> bound_;
    QHash<QString, QLineEdit*> displays_;
    QHash<QString, QDateEdit*> dates_;

    // The boxes both heads have, made by the derived editor.
    QLabel* partyLabel_ = nullptr;
    QWidget* paymentPanel_ = nullptr;
    QComboBox* nationality_ = nullptr;
    QComboBox* bankReference_ = nullptr;
    QGroupBox* expenseBox_ = nullptr;
    QWidget* expensesHome_ = nullptr; // where the head built the expenses group
    QWidget* totalsStrip_ = nullptr;
    QLineEdit* exemptRate_ = nullptr;
    QLineEdit* taxedRate_ = nullptr;
    QGroupBox* transportPanel_ = nullptr;
    QGroupBox* pricePrint_ = nullptr;
    QGroupBox* operatorPanel_ = nullptr;
    QLineEdit* password_ = nullptr;
    QTableWidget* grid_ = nullptr;
    // The revision of the lines the grid shows (DocumentSession::linesRevision); none at first.
    int gridRevision_ = -1;
    QPushButton* modifyButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* wait_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
};

} // namespace quarvo
