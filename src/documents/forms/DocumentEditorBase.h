#pragma once

// The base class of the document editors, over the document's session, built from the editor
// parts (DocumentEditorParts.h).

#include "documents/forms/DocumentEditorParts.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QCloseEvent;
class QComboBox;
class QDateEdit;
class QEvent;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace quarvo {

namespace db {
class Row;
}
class DocumentSession;
class LookupField;
struct DocumentLine;
struct DocumentSaveResult;
struct HeadCheck;
struct HeadExpenseBoxes;

// What the document editors keep alike, over the document's session (DocumentSession.h): the
// boxes bound to head columns, the display boxes, the lookups and the status bar that tells how
// to open them, the two pages, the lines grid, the picks both heads make alike, and closing
// through reject() after the question.
//
// What a new document's editor supplies: its session (handed to this base); its entries
// (DocumentEditorEntries over its OpenNew / OpenExisting, each ending in enterDocument, and
// afterEntry for what it shows of a document just opened); buildEditor() (or buildOnePage() for
// head and lines on one page, without F6) from its constructor
// (with columnChecks_ where its checks differ) and its three builders: the head page
// (buildHeadPage, with addEdit / addLookup / addDisplay / addPaymentBox / addExpenseBox /
// addTransportPanel, setting the shared boxes below), the body page (buildBodyPage,
// addLinesPage) and the bottom (buildBottom, with addWaitNotice or addBottomPanel); the buttons
// its keys press (keyButtons), the lock of its key boxes (LockDocumentKey), the checks of the
// columns only it has (checkOwnColumn), what refresh() shows beyond refreshHead() and
// showLines() beyond the grid, the taxed rate's check (taxedRateLeft); and its own line sources
// and save, ending in lineStored / enterNewLines and closeAfterSave. The payment and bank panel
// and the nationality are the common head's: an editor without them (the receiving document,
// whose session has no bank panel) builds its head from the parts (HeadRows, and BuildExpenseBox
// in its own shape) with plain boxes of its own, which refreshHead and showEntry then leave out.
// An editor on one page has no F6.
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
    // The line column each grid column shows (the common grid: code, description, unit, quantity,
    // counter-account) and the text of one of them: a quantity as quantities are shown, anything
    // else trimmed. An editor with a grid of its own gives its own.
    virtual QStringList lineColumns() const;
    virtual QString lineCell(const db::Row& row, const QString& column) const;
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
