// What DocumentEditorBase does for every document editor alike: the boxes bound to head columns,
// the pages and groups built from the editor parts, the keys, the line entry, the end of a save,
// the checks of the columns every head has and the picks of the head.

#include "documents/forms/DocumentEditorBase.h"

#include "app/data/DataSet.h"
#include "app/data/DocumentTypes.h"
#include "app/data/SqlServices.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "articles/forms/CodeTableEditor.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentSession.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"
#include "partners/forms/SupplierLookup.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace quarvo {

// Cuts the children's connections while the members still exist. The child widgets are deleted
// later, in QWidget's own destructor, and a signal sent by one of them at that point would run
// lambdas that use members already gone.
DocumentEditorBase::~DocumentEditorBase() {
    DisconnectFromChildren(this);
}

// ---- building ----

void DocumentEditorBase::buildEditor(const QString& objectName, const QString& title, const QSize& size,
                                     bool readLinesOnBody) {
    setObjectName(objectName);
    if (!title.isEmpty()) setWindowTitle(title);
    // Left empty unless the editor wants its lines read again on entering their page; buildPages
    // hands it on to the page guard.
    std::function<void()> enteredBody;
    if (readLinesOnBody) enteredBody = [this] { refreshLines(); };
    buildPages([this](QWidget* page) { buildHeadPage(page); }, [this](QWidget* page) { buildBodyPage(page); },
               [this](QBoxLayout* layout) { buildBottom(layout); }, std::move(enteredBody));
    resize(size);
}

// Builds head and lines one under the other and leaves pages_ unset. CanLeaveHeadPage, TogglePage,
// EnsureBodyPage and ShowHeadPage test that pointer to recognise an editor without tabs. No totals
// strip is made here, so the expense box stays where the head put it.
void DocumentEditorBase::buildOnePage(const QString& objectName, const QString& title, const QSize& size) {
    setObjectName(objectName);
    if (!title.isEmpty()) setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QWidget(this);
    buildHeadPage(head);
    layout->addWidget(head);
    auto* body = new QWidget(this);
    buildBodyPage(body);
    layout->addWidget(body, 1);
    buildBottom(layout);
    statusBar_ = AddEditorStatusBar(this, layout);
    resize(size);
}

QLabel* DocumentEditorBase::addWaitNotice(const QString& text) {
    wait_ = new QLabel(text, this);
    wait_->setObjectName(S("lblWait"));
    wait_->hide();
    return wait_;
}

void DocumentEditorBase::addBottomPanel(QBoxLayout* layout, QHBoxLayout* bar) {
    addWaitNotice();
    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(S("PanelBottom"));
    // setLayout hands the bar over to the panel, so the caller must not have placed it in another
    // layout.
    bottomPanel_->setLayout(bar);
    layout->addWidget(wait_);
    layout->addWidget(bottomPanel_);
}

// ---- entry ----

bool DocumentEditorBase::enterDocument(bool opened, bool stored) {
    // A document that failed to open leaves the form as it is. A stored one has its key locked at
    // once, while the key of a new one stays open until enterBodyForLines locks it.
    if (!opened) return false;
    LockDocumentKey(stored);
    afterEntry();
    return true;
}

// ---- keys ----

void DocumentEditorBase::keyPressEvent(QKeyEvent* event) {
    // Keys the editor does not use go on to QDialog, which among other things turns Escape into
    // reject.
    if (handleEditorKey(event, keyButtons())) return;
    QDialog::keyPressEvent(event);
}

// ---- lines ----

void DocumentEditorBase::showLines(int current) {
    fillLinesGrid(current);
}

// Gives -1 without a grid or without lines. The document is asked and not the grid, because the
// grid may still show a current row after the last line has gone.
int DocumentEditorBase::currentLine() const {
    const int row = grid_ ? grid_->currentRow() : -1;
    return document_.lines().recordCount() == 0 ? -1 : row;
}

bool DocumentEditorBase::lineStored(bool ok) {
    if (!ok) Messages::error(S("Errore in acquisizione dettaglio !"));
    // The grid is shown again after a failure as well, so that it matches what the document really
    // holds. With no lines the index is -1, and fillLinesGrid then sets no current cell.
    showLines(document_.lines().recordCount() - 1);
    return ok;
}

// Repeats until next gives no line. A failure is remembered to the end: if the second of three
// lines fails, stopAtFailure false still stores the third, and true does not ask for it; both
// return false.
bool DocumentEditorBase::enterNewLines(const std::function<std::optional<DocumentLine>()>& next,
                                       const std::function<bool(const DocumentLine&)>& store,
                                       bool stopAtFailure) {
    bool stored = true;
    for (;;) {
        const auto line = next();
        if (!line) break;
        if (store(*line)) continue;
        stored = false;
        if (stopAtFailure) break;
    }
    return stored;
}

bool DocumentEditorBase::enterBodyForLines() {
    // The box with the focus may hold text that has not reached the head, as when a shortcut key
    // starts the entry, so it is taken over before the checks.
    syncFocusedEdit();
    if (!EnsureBodyPage()) return false;
    // EnsureBodyPage validates only when it actually leaves the head page. This second check
    // covers an editor that is already on its lines or has a single page.
    const HeadCheck v = document_.ValidateHead(true, false);
    if (!v.ok) {
        // The order matters: the boxes are rewritten first, then the head page is shown, and only
        // then can the message be given and the box in question take the focus.
        refresh();
        ShowHeadPage();
        showValidation(v);
        return false;
    }
    LockDocumentKey(true);
    grid_->setFocus();
    return true;
}

// Only an explicit Yes allows the change. The text warns that the stock must then be corrected by
// hand, so the caller must ask before it touches the line.
bool DocumentEditorBase::confirmStockLineChange() {
    return Messages::ask(
               QStringLiteral("Attenzione: \r\n\r\nLa modifica del codice articolo o della quantità   \r\n"
                              "comporta la rettifica manuale delle quantità in    \r\n"
                              "giacenza dell'articolo o degli articoli coinvolti.\r\n\r\n"
                              "Vuoi comunque effettare la modifica ?"),
               false, Messages::Answer::No) == Messages::Answer::Yes;
}

bool DocumentEditorBase::confirmLineDeletion() {
    return Messages::ask(S("Conferma eliminazione riga ?"), false, Messages::Answer::No) ==
           Messages::Answer::Yes;
}

// ---- save ----

bool DocumentEditorBase::closeAfterSave(const DocumentSaveResult& result) {
    // The result tells whether the dialog is closing: true after a save or a cancellation, false
    // when the operator is to go on editing.
    switch (result.outcome) {
    case DocumentSaveResult::Outcome::Saved:
        // While closing_ is set, a close event that arrives during accept goes straight through
        // closeEvent and does not reach the confirmation question in reject.
        closing_ = true;
        accept();
        closing_ = false;
        return true;
    case DocumentSaveResult::Outcome::Cancelled:
        closeCancelled();
        return true;
    case DocumentSaveResult::Outcome::StaysOpen:
        break;
    }
    return false;
}

void DocumentEditorBase::showSaveNotices(const DocumentSaveResult& result) {
    for (const SaveNotice& n : result.notices) {
        if (n.kind == SaveNotice::Kind::Warning)
            Messages::warning(n.text);
        else if (n.kind == SaveNotice::Kind::Info)
            Messages::info(n.text);
        else
            Messages::error(n.text);
    }
}

// Ends the edit without the question that reject asks. QDialog::reject is called by its full name
// because the editor's own reject returns at once while closing_ is set.
void DocumentEditorBase::closeCancelled() {
    closing_ = true;
    document_.Close();
    QDialog::reject();
    closing_ = false;
}

// ---- checks ----

void DocumentEditorBase::runCheck(const QString& column) {
    // The new value must already be in the head, as only the column name comes in. The editor's
    // own check goes first, and the shared ones run only when it answers NotOwn. Ended means that
    // nothing more is to be done, so the messages and the refresh at the bottom are skipped. A
    // column without a check still leads to that refresh.
    ColumnCheck check = checkOwnColumn(column);
    DocumentHeadRules& rules = document_.rules();
    DocumentBankControl& bank = document_.bankControl();
    const auto is = [&column](const char* name) { return column == QLatin1String(name); };
    if (check != ColumnCheck::NotOwn) {
        // The editor's own check.
    } else if (is("CO_PAGAMENTO")) {
        rules.CheckPayment();
    } else if (is("BANCA_APPOGGIO")) {
        rules.CheckBank();
    } else if (is("BANCA_AGENZIA")) {
        rules.CheckBankBranch();
    } else if (is("RIF_BANCA")) {
        rules.CheckBankReference();
    } else if (is("NAZIONALITA")) {
        rules.CheckNationality();
    } else if (is("TIP_SPESAN")) {
        rules.CheckExemptExpenseType();
    } else if (is("TIP_SPESAI")) {
        rules.CheckTaxedExpenseType();
    } else if (is("L_DESTINAZIONE")) {
        document_.CheckDestination();
    } else if (is("C_VETTORE")) {
        document_.CheckCarrier();
    } else if (is("A_MEZZO")) {
        document_.CheckTransportMeans();
    } else if (is("PORTO")) {
        document_.CheckPort();
    } else if (is("BOLLI")) {
        QString message;
        if (!rules.StampDutyLeft(message)) Messages::error(message);
    } else if (columnChecks_.bankCodes && is("BANCA_ABI_CAB")) {
        bank.CheckAbiCab();
    } else if (columnChecks_.bankCodes && is("BANCA_CIN")) {
        bank.CheckCin();
    } else if (columnChecks_.bankCodes && is("BANCA_IBAN")) {
        bank.CheckIban();
    } else if (columnChecks_.bankCodes && is("BANCA_N_CC")) {
        bank.CheckNumConto();
    } else if (is("SPESE_NOIVA") || is("SPESE_IVA")) {
        const HeadExpense kind = is("SPESE_NOIVA") ? HeadExpense::Exempt : HeadExpense::Taxed;
        // When the amount needs a type, the refresh is done here, before the focus moves to the
        // type box, and the check is then marked Ended so that the common refresh does not follow.
        if (rules.ExpenseAmountLeft(kind, columnChecks_.expenseClearsOnOpen)) {
            // The amount asks for its type.
            refresh();
            focusBox(kind == HeadExpense::Exempt ? headbox::ExemptType : headbox::TaxedType);
            check = ColumnCheck::Ended;
        }
    }
    if (check == ColumnCheck::Ended) return;
    // An editor that does not show bank messages takes them all the same, so that old ones do not
    // turn up at a later check.
    if (columnChecks_.tellBankMessages)
        tellBankMessages();
    else
        (void)bank.takeMessages();
    refresh();
}

void DocumentEditorBase::tellBankMessages() {
    for (const auto& m : document_.bankControl().takeMessages())
        Messages::error(m.text);
}

// ---- party ----

void DocumentEditorBase::pickPartyByLookup() {
    // A document that is not of the customer type is looked up among the suppliers.
    // pickPartyOfType is stricter: it accepts only "C" or "F" and reports any other CF as an
    // error.
    const auto c = document_.isCustomerType() ? ZoomFanacCustomer(S("Clienti"), this)
                                              : ZoomFanafSupplier(S("10"), S("ANAGRAFICA FORNITORI"), this);
    if (!c) return;
    // The picks write the column first and run the check afterwards, because runCheck receives the
    // column's name and not its value.
    setHeadField(S("C_CLIFOR"), c->code.trimmed());
    runCheck(S("C_CLIFOR"));
}

// The callback must settle the party before it returns true, since the code and the name passed to
// the list are read from the head afterwards.
void DocumentEditorBase::showPurchasedArticles(const std::function<bool()>& partyChanged) {
    if (!partyChanged()) {
        Messages::error(S("Cliente errato !"));
        return;
    }
    refresh();
    ShowForCustomer(headField(S("C_CLIFOR")), headDisplay(headbox::PartyName), this);
}

// ---- boxes, pages and picks ----

namespace {

// The name a head number gives in its message, by the head column that keeps it.
QString headNumberCaption(const QString& column) {
    // A number column missing from this table is called "Valore" in its messages, so a new number
    // box needs an entry here to be named properly.
    static const QHash<QString, QString> captions{{S("SCONTO"), S("Sconto %")},
                                                  {S("PESO"), S("Peso")},
                                                  {S("N_COLLI"), S("Colli")},
                                                  {S("SPESE_NOIVA"), S("Spese NO Iva")},
                                                  {S("SPESE_IVA"), S("Spese soggette")},
                                                  {S("BOLLI"), S("Bolli")},
                                                  {S("TOT_IMPONIBILE"), S("Imponibile")}};
    return captions.value(column, S("Valore"));
}

} // namespace

QLineEdit* DocumentEditorBase::addEdit(const QString& name, const QString& column, Kind kind, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // A text box takes no more than its column holds.
    if (kind == Kind::Text)
        maxLength = ColumnTextLimit(document_.dataModule(), document_.headTable(), column, maxLength);
    // Zero sets no limit of its own and leaves the default length of QLineEdit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    // The head keeps its numbers as NUMERIC(18,4), the packages as SMALLINT.
    if (kind != Kind::Text)
        SetNumberField(e, headNumberCaption(column),
                       kind == Kind::Integer ? NumberFormat::smallint() : NumberFormat::numeric(18, 4));
    bound_.push_back({e, column, kind});
    // The handler keeps its own copy. More boxes are added to bound_ while the form is built, and
    // a reference to this entry could be left dangling when the container grows.
    const Bound b = bound_.back();
    connect(e, &QLineEdit::editingFinished, this, [this, b] {
        // editingFinished also comes when a box is merely passed through or Enter is pressed. The
        // modified flag is set by typing and cleared by setText, so an untouched box starts no
        // check.
        if (b.edit->isModified()) fieldLeft(b);
    });
    return e;
}

QLineEdit* DocumentEditorBase::addDisplay(const QString& name) {
    auto* e = NewDisplayEdit(this, name);
    // The name serves both as the object name and as the key that showDisplays passes to
    // headDisplay, so it must be one for which the session has a text.
    displays_.insert(name, e);
    return e;
}

LookupField* DocumentEditorBase::addLookup(const QString& name, const QString& column, int maxLength,
                                           std::function<void()> pick) {
    auto* f = new LookupField(this);
    f->setObjectNames(name, S("BH_") + name, S("LD_") + name);
    f->codeEdit()->setMaxLength(maxLength);
    // The editor's own picks write the column and run the field's check.
    f->setPicker([pick]() -> std::optional<LookupChoice> {
        pick();
        return std::nullopt;
    });
    bound_.push_back({f->codeEdit(), column, Kind::Text});
    const Bound b = bound_.back();
    connect(f->codeEdit(), &QLineEdit::editingFinished, this, [this, b] {
        // Leaving the code untouched is reported through lookupLeftUnchanged, so that an editor
        // can react to it. In both cases the F2 hint that eventFilter put in the status bar is
        // removed.
        if (b.edit->isModified())
            fieldLeft(b);
        else
            lookupLeftUnchanged(b);
        statusBar_->clear();
    });
    f->codeEdit()->installEventFilter(this);
    // Stored under the column and not under the box name; lockPartyAndDate and enableExpenseBoxes
    // find their lookups that way.
    lookups_.insert(column, f);
    return f;
}

// Lets BuildPaymentBox and BuildExpenseBox create boxes through this editor, so that those are
// bound, checked and refreshed like the ones it adds itself. The functions hold this, so the maker
// must not outlive the editor.
HeadBoxMaker DocumentEditorBase::boxMaker() {
    HeadBoxMaker m;
    m.edit = [this](const QString& name, const QString& column, BoxKind kind, int maxLength) {
        return addEdit(name, column, kind, maxLength);
    };
    m.lookup = [this](const QString& name, const QString& column, int maxLength,
                      std::function<void()> pick) -> QWidget* {
        return addLookup(name, column, maxLength, std::move(pick));
    };
    m.display = [this](const QString& name) { return addDisplay(name); };
    return m;
}

DocumentEditorBase::DocumentEditorBase(DocumentSession& session, QWidget* parent)
    : QDialog(parent), document_(session) {}

bool DocumentEditorBase::CanLeaveHeadPage() {
    // An editor on one page has no head page to leave.
    if (!pages_ || pages_->currentIndex() == 1) return true;
    // Typed text must reach the head before validation reads it. The refresh comes before the
    // result is judged, so the boxes show what the head holds in either case. On failure the head
    // page is brought back, which matters when a click on the tab has already changed the page.
    syncFocusedEdit();
    const HeadCheck v = document_.ValidateHead(true, false);
    refresh();
    if (v.ok) return true;
    ShowHeadPage();
    showValidation(v);
    return false;
}

QString DocumentEditorBase::headField(const QString& column) const {
    return document_.field(column);
}

void DocumentEditorBase::setHeadField(const QString& column, const QVariant& value) {
    document_.setField(column, value);
}

QString DocumentEditorBase::headDisplay(const QString& box) const {
    return document_.display(box);
}

void DocumentEditorBase::reject() {
    // Closing the document or the dialog can lead back here, and the flag makes such a second call
    // do nothing. An unsaved document needs the operator's consent; a refusal leaves both the
    // document and the dialog open.
    if (closing_) return;
    if (!document_.saved() && !Messages::confirm(S("Conferma annullamento operazione ?"))) return;
    closing_ = true;
    document_.Close();
    QDialog::reject();
    closing_ = false;
}

// Needed before any step that reads the head without the focus having moved. fieldLeft clears the
// modified flag, so the editingFinished that may follow does not run the same check again.
void DocumentEditorBase::syncFocusedEdit() {
    for (const Bound& b : bound_) {
        if (b.edit->isModified()) fieldLeft(b);
    }
    // A date being typed goes to the head as leaving its box would take it.
    for (QDateEdit* d : std::as_const(dates_))
        if (auto* typed = qobject_cast<DateEdit*>(d)) (void)typed->takeTypedDate();
}

void DocumentEditorBase::showValidation(const HeadCheck& v) {
    // The message box takes the focus while it is open, so the box to correct gets the focus only
    // after it has been closed.
    if (!v.message.isEmpty()) Messages::error(v.message);
    focusBox(v.focus);
}

bool DocumentEditorBase::showStepResult(const HeadCheck& step) {
    if (step.ok) return true;
    if (!step.message.isEmpty()) Messages::error(step.message);
    // The name "lines" stands for the grid and not for a box. Reaching it can fail, because
    // EnsureBodyPage validates the head on the way; any other name is looked for on the head page.
    if (step.focus == QLatin1String("lines")) {
        if (EnsureBodyPage() && grid_) grid_->setFocus();
    } else {
        ShowHeadPage();
        focusBox(step.focus);
    }
    return false;
}

void DocumentEditorBase::refreshHead(const std::function<void()>& dates) {
    DataSet& head = document_.head();
    const bool loaded = document_.headLoaded();
    // setDate below emits dateChanged, and the handler made in addDate would write the value back
    // into the head. It does nothing while switching_ is set.
    switching_ = true;
    for (const Bound& b : bound_) {
        // Text still being typed is kept, since a refresh caused by something else would wipe it
        // out. fieldLeft clears the flag before its check, so the box just left does get
        // rewritten.
        if (b.edit->hasFocus() && b.edit->isModified()) continue;
        QString text = loaded ? head.text(b.column).trimmed() : QString();
        if (loaded && b.kind == Kind::Number) {
            // A box only shown (a total) reads as its kind; one typed into keeps the plain value.
            const Decimal value = head.decimal(b.column);
            // Auto means that the column name implies no particular format, so even a read-only
            // box then shows the plain value.
            const ColFormat meant = ColumnNameFormat(b.column);
            text = b.edit->isReadOnly() && meant != ColFormat::Auto
                       ? ShownValue(QVariant::fromValue(value), meant)
                       : value.normalized().toString();
        }
        b.edit->setText(text);
        b.edit->setModified(false);
    }
    if (loaded) {
        if (dates) dates();
        for (auto it = dates_.begin(); it != dates_.end(); ++it)
            it.value()->setDate(head.date(it.key()));
        if (nationality_) nationality_->setCurrentText(head.text(S("NAZIONALITA")).trimmed());
        if (bankReference_) bankReference_->setCurrentText(head.text(S("RIF_BANCA")).trimmed());
    }
    switching_ = false;
    showDisplays();
    // From here on the two rate boxes and the expense boxes are used without a null test, so an
    // editor must have called addExpenseBox before its first refresh.
    const DocumentHeadRules& rules = document_.rules();
    // The rate has a handler of its own and is not in the loop above, so a rate being typed is
    // protected here by looking at the focus.
    if (!taxedRate_->hasFocus()) taxedRate_->setText(rules.taxedRateText());
    exemptRate_->setText(rules.exemptRateText());
    const HeadExpenseBoxes& e = rules.expenses();
    enableExpenseBoxes(e);
    // Even when the rules allow it, the nationality can be changed only on a new document.
    enableBox(headbox::Nationality, e.nationality && document_.mode() == DocumentSession::Mode::New);
}

// The order is that of the grid's headers. The counter account must stay at index 4, because
// showEntry hides the column by that number.
QStringList DocumentEditorBase::lineColumns() const {
    return {S("CODART"), S("DESCART"), S("UNMISURA"), S("QTA"), S("CONTROPARTITA")};
}

QString DocumentEditorBase::lineCell(const db::Row& row, const QString& column) const {
    return column == QLatin1String("QTA") ? ShownQuantity(row.decimal(column)) : row.text(column).trimmed();
}

int DocumentEditorBase::fillLinesGrid(int current) {
    const DataSet& lines = document_.lines();
    // A closed line set counts as empty, which clears the grid.
    const int count = lines.isOpen() ? lines.recordCount() : 0;
    // Lines appended after those shown are added alone, so that a line costs the same at the
    // first row and at the ten-thousandth; any other change fills the grid afresh.
    const bool appended = gridRevision_ == document_.linesRevision() && grid_->rowCount() <= count;
    // With 3 rows shown, 5 lines and the same revision, from is 3: rows 3 and 4 are written and 3
    // is returned. With another revision, or fewer lines than rows, from is 0 and everything is
    // written. A line changed in place must therefore change linesRevision, or its old text would
    // stay.
    const int from = appended ? grid_->rowCount() : 0;
    gridRevision_ = document_.linesRevision();
    const QStringList columns = lineColumns();
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(count);
    for (int r = from; r < count; ++r) {
        const db::Row& row = lines.rows().at(static_cast<size_t>(r));
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = lineCell(row, columns[c]);
            // A full refill finds items from the time before and only changes their text; new ones
            // are made just for new rows.
            if (auto* item = grid_->item(r, c))
                item->setText(text);
            else
                grid_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    grid_->setUpdatesEnabled(true);
    // The wanted row is brought into range: with 5 lines, -1 becomes 0 and 9 becomes 4. Without
    // lines no cell is made current.
    if (count > 0) grid_->setCurrentCell(qBound(0, current, count - 1), 0);
    return from;
}

// Sets what depends on the document's type, so it must run after the document is open and the form
// is built. The party label and the grid are taken for granted, while the payment panel may be
// absent.
void DocumentEditorBase::showEntry() {
    partyLabel_->setText(document_.isCustomerType() ? S("Cliente") : S("Fornitore"));
    exemptRate_->setText(S("0"));
    if (paymentPanel_) SetBankFieldsEnabled(paymentPanel_, document_.bankFieldsEnabled());
    grid_->setColumnHidden(4, !document_.counterAccountRequired());
}

void DocumentEditorBase::buildPages(const std::function<void(QWidget*)>& head,
                                    const std::function<void(QWidget*)>& body,
                                    const std::function<void(QBoxLayout*)>& bottom,
                                    std::function<void()> enteredBody) {
    auto* v = new QVBoxLayout(this);
    const EditorPages p = AddEditorPages(this, v);
    pages_ = p.pages;
    headPage_ = p.head;
    bodyPage_ = p.body;
    // The head is built before addTotalsStrip because the strip takes over the expense box that
    // the head may have created.
    head(headPage_);
    body(bodyPage_);
    addTotalsStrip(v);
    bottom(v);
    statusBar_ = AddEditorStatusBar(this, v);
    // switching_ goes along to mark page changes made by the code itself: TogglePage and
    // ShowHeadPage set it around theirs. Installing the guard last keeps it out of the building
    // steps above.
    GuardHeadPage(
        this, pages_, switching_, [this] { return CanLeaveHeadPage(); }, std::move(enteredBody),
        [this] { UpdatePageCaptions(); });
    UpdatePageCaptions();
}

namespace {

// Takes `widget` out of `layout` or of a layout nested in it; false when it is in neither.
bool takeFromLayout(QLayout* layout, QWidget* widget) {
    if (!layout) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            // takeAt hands over the layout item, which must be deleted; the widget it pointed to
            // lives on. The loop ends here, since the remaining indexes have moved.
            delete layout->takeAt(i);
            return true;
        }
        if (item->layout() && takeFromLayout(item->layout(), widget)) return true;
    }
    return false;
}

} // namespace

void DocumentEditorBase::addTotalsStrip(QBoxLayout* layout) {
    totalsStrip_ = new QWidget(this);
    totalsStrip_->setObjectName(S("totalsStrip"));
    auto* strip = new QHBoxLayout(totalsStrip_);
    strip->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(totalsStrip_);
    if (!expenseBox_) return;
    // The present parent is noted before strip->addWidget gives the box a new one. eventFilter
    // needs it later to follow its enabled state.
    expensesHome_ = expenseBox_->parentWidget();
    if (expensesHome_) {
        takeFromLayout(expensesHome_->layout(), expenseBox_);
        // The strip is used as the head is: disabled with it.
        expensesHome_->installEventFilter(this);
    }
    strip->addWidget(expenseBox_);
}

QComboBox* DocumentEditorBase::addNationalityBox(QWidget* parent) {
    nationality_ = new QComboBox(parent);
    nationality_->setObjectName(headbox::Nationality);
    // The entries are the codes themselves and ShowCodeMeanings adds their meanings, so
    // currentText can be written to the head as it is.
    nationality_->addItems({S("N"), S("E")});
    ShowCodeMeanings(nationality_, [](const QString& code) {
        return code == QLatin1String("N")   ? S("NAZIONALE")
               : code == QLatin1String("E") ? S("ESTERO")
                                            : QString();
    });
    // activated comes only from a choice by the operator, so setCurrentText in refreshHead does
    // not start the check.
    connect(nationality_, &QComboBox::activated, this, [this] {
        setHeadField(S("NAZIONALITA"), nationality_->currentText());
        runCheck(S("NAZIONALITA"));
    });
    return nationality_;
}

void DocumentEditorBase::addPartyDateAndTotalRows(HeadRows& rows, const QString& partyBox) {
    auto* party = addLookup(partyBox, S("C_CLIFOR"), 15, [this] { pickPartyOfType(); });
    partyLabel_ = rows.put(S("Cliente"), party, addDisplay(headbox::PartyName));
    partyLabel_->setObjectName(S("partyLabel"));
    // Bound like any other box so that refreshHead fills it, but the operator can neither type in
    // it nor reach it with the keyboard.
    auto* number = addEdit(S("EditN_Documento"), S("N_DOCUMENTO"));
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);
    rows.put(S("Data / Numero"), addDate(rows.owner, S("EditD_Documento"), S("D_DOCUMENTO"), S("Data")),
             number);
    // Being read-only also makes refreshHead show this total in the display format of its column
    // and not as a plain number.
    auto* taxable = addEdit(S("EditTot_Imponibile"), S("TOT_IMPONIBILE"), Kind::Number);
    taxable->setReadOnly(true);
    taxable->setFocusPolicy(Qt::NoFocus);
    rows.put(S("Tot.Imp."), taxable);
}

PaymentBox DocumentEditorBase::addPaymentBoxWithAccount(QWidget* parent, const QString& cinName) {
    const PaymentBox payment = addPaymentBox(parent, cinName, [this] { pickPayment(); });
    QGridLayout* pay = payment.grid;
    // Rows 5 and 6 continue the grid that BuildPaymentBox returns, so they must stay free there.
    pay->addWidget(new QLabel(S("Paese+CIN EU / Conto"), paymentPanel_), 5, 0);
    pay->addWidget(addEdit(S("EditBanca_IBAN"), S("BANCA_IBAN"), Kind::Text, 6), 5, 1);
    pay->addWidget(addEdit(S("bankAccountEdit"), S("BANCA_N_CC"), Kind::Text, 15), 5, 2);
    pay->addWidget(new QLabel(S("BBAN"), paymentPanel_), 6, 0);
    auto* bban = addEdit(S("EditCodice_BBAN"), S("BANCA_COD_BBAN"), Kind::Text, 40);
    bban->setReadOnly(true);
    pay->addWidget(bban, 6, 1, 1, 2);
    return payment;
}

// Both boxes are found by column, and an editor that lacks one of them is left as it is.
void DocumentEditorBase::lockPartyAndDate(bool lock) {
    if (auto* d = dates_.value(S("D_DOCUMENTO"))) {
        d->setEnabled(!lock);
        d->setFocusPolicy(lock ? Qt::NoFocus : Qt::StrongFocus);
    }
    if (auto* f = lookups_.value(S("C_CLIFOR"))) f->setEnabled(!lock);
}

PaymentBox DocumentEditorBase::addPaymentBox(QWidget* parent, const QString& cinName,
                                             std::function<void()> pickPayment) {
    const PaymentBox payment =
        BuildPaymentBox(parent, boxMaker(), cinName,
                        {std::move(pickPayment), [this] { pickBank(); }, [this] { PickBankBranch(); },
                         [this] {
                             setHeadField(S("RIF_BANCA"), bankReference_->currentText());
                             runCheck(S("RIF_BANCA"));
                         }});
    // The reference callback above reads the bankReference_ member, which gets its value only
    // here, before the operator can use the box.
    paymentPanel_ = payment.box;
    bankReference_ = payment.bankReference;
    return payment;
}

ExpenseBox DocumentEditorBase::addExpenseBox(QWidget* parent, const QString& exemptCaption) {
    const ExpenseBox expenses =
        BuildExpenseBox(parent, boxMaker(), {.exemptCaption = exemptCaption},
                        {[this] { pickExpenseType(true); }, [this] { pickExpenseType(false); },
                         [this] { pickExemptCode(); }, [this] { pickTaxedCode(); }});
    expenseBox_ = expenses.box;
    exemptRate_ = expenses.exemptRate;
    taxedRate_ = expenses.taxedRate;
    // The rate goes to the rules as text and not to a head column, so it has this handler in place
    // of fieldLeft.
    connect(taxedRate_, &QLineEdit::editingFinished, this, [this] {
        if (statusBar_) statusBar_->clear();
        if (!taxedRate_->isModified()) return;
        // The flag is cleared before the check because a message box takes the focus, which can
        // end the editing a second time; that call then stops at the test above.
        taxedRate_->setModified(false);
        document_.rules().setTaxedRateText(taxedRate_->text());
        QString message;
        if (!taxedRateLeft(message)) {
            Messages::error(message);
            taxedRate_->setFocus();
        }
        refresh();
    });
    return expenses;
}

void DocumentEditorBase::addLinesGridWithDetail(QWidget* page, QBoxLayout* layout, const QStringList& headers,
                                                const LineDetailColumns& detail) {
    grid_ = AddLinesGrid(page, layout, headers);
    AddLineDetail(page, layout, detail);
    // The handler outlives this call and the caller's detail, so it shares a copy of its own.
    auto shown = std::make_shared<const LineDetailColumns>(detail);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this, page, shown](int r) {
        const DataSet& lines = document_.lines();
        // The row is -1 when the grid loses its current cell, and while lines change the grid and
        // the line set can differ in length. The flag tells ShowLineDetail whether there is a line
        // to show.
        ShowLineDetail(page, lines, r, lines.isOpen() && r >= 0 && r < lines.recordCount(), *shown);
    });
}

QAction* DocumentEditorBase::addGridDeleteAction(const std::function<void()>& remove) {
    // With this policy Qt builds the right-click menu from the grid's actions, so adding the
    // action is enough. The grid must exist already.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* deleteItem = new QAction(QStringLiteral("Elimina riga dettaglio"), grid_);
    deleteItem->setObjectName(QStringLiteral("deleteLineAction"));
    grid_->addAction(deleteItem);
    connect(deleteItem, &QAction::triggered, this, remove);
    return deleteItem;
}

void DocumentEditorBase::addLinesPage(QWidget* page, const LinesPage& setup) {
    auto* v = new QVBoxLayout(page);
    addLinesGridWithDetail(page, v, setup.headers, LineDetailCaptions());
    // The menu entry and the button run the same routine. The connections keep copies of the
    // functions, so setup may be a temporary.
    if (setup.deleteInMenu) addGridDeleteAction(setup.remove);
    auto* bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("lineButtonsPanel"));
    deleteButton_ = AddBarButton(page, bar, QStringLiteral("deleteLineButton"), setup.deleteCaption);
    modifyButton_ =
        AddBarButton(page, bar, QStringLiteral("modifyLineButton"), QStringLiteral("Modifica dett. (F9)"));
    connect(deleteButton_, &QPushButton::clicked, this, setup.remove);
    connect(modifyButton_, &QPushButton::clicked, this, setup.modify);
    bar->addStretch(1);
    v->addLayout(bar);
}

QGroupBox* DocumentEditorBase::addTransportPanel(QWidget* parent) {
    namespace box = transportbox;
    const auto text = [](const char* t) { return QString::fromLatin1(t); };
    transportPanel_ = new QGroupBox(text("Dati trasporto"), parent);
    transportPanel_->setObjectName(text("PanelTrasp"));
    auto* grid = new QGridLayout(transportPanel_);
    int row = 0;
    // Each call fills one row with a caption, a box and possibly a second one, then moves the
    // counter on; the order of the calls below is the order on the panel.
    const auto put = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        grid->addWidget(new QLabel(text(caption), transportPanel_), row, 0);
        grid->addWidget(a, row, 1);
        if (b) grid->addWidget(b, row, 2);
        ++row;
    };
    put("Destinazione", addLookup(box::Destination, text("L_DESTINAZIONE"), 5, [this] { pickDestination(); }),
        addDisplay(box::DestinationText));
    put("Vettore", addLookup(box::Carrier, text("C_VETTORE"), 15, [this] { pickCarrier(); }),
        addDisplay(box::CarrierText));
    put("A mezzo", addLookup(box::Means, text("A_MEZZO"), 1, [this] { pickMeans(); }),
        addDisplay(box::MeansText));
    put("Porto", addLookup(box::Port, text("PORTO"), 1, [this] { pickPort(); }), addDisplay(box::PortText));
    put("Aspetto beni", addLookup(box::Appearance, text("ASPETTOBENI"), 30, [this] {
            if (auto c = CodeTableEditor::SelectAspettoBeni(this)) {
                // This column keeps the description itself and not a code, cut to the 30
                // characters its box accepts. The shared part of runCheck has no branch for it, so
                // the pick only refreshes the boxes.
                document_.setField(QStringLiteral("ASPETTOBENI"), c->description.trimmed().left(30));
                refresh();
            }
        }));
    put("Colli / Peso", addEdit(box::Packages, text("N_COLLI"), Kind::Integer),
        addEdit(text("EditPeso"), text("PESO"), Kind::Number));
    put("Unita' peso", addEdit(text("EditUM_Peso"), text("UM_PESO"), Kind::Text, 2));
    put("Inizio trasporto",
        addDate(this, box::TransportDate, text("D_INIZIOTRAS"), text("Inizio trasporto")));
    put("Ora / Minuti", addEdit(box::TransportHour, text("H_INIZIOTRAS"), Kind::Text, 2),
        addEdit(box::TransportMinute, text("M_INIZIOTRAS"), Kind::Text, 2));
    return transportPanel_;
}

void DocumentEditorBase::showTransportPanel(bool shown) {
    transportPanel_->setVisible(shown);
    transportPanel_->setEnabled(shown);
}

QGroupBox* DocumentEditorBase::addPricePrintBox(QWidget* parent) {
    pricePrint_ = new QGroupBox(QStringLiteral("Stampa Prezzi"), parent);
    pricePrint_->setObjectName(QStringLiteral("GBstampaPrezzi"));
    auto* row = new QHBoxLayout(pricePrint_);
    auto* yes = new QRadioButton(QStringLiteral("Si"), pricePrint_);
    yes->setObjectName(QStringLiteral("RBstampaPrezzi"));
    yes->setChecked(true);
    auto* no = new QRadioButton(QStringLiteral("No"), pricePrint_);
    no->setObjectName(QStringLiteral("RbNostampaPrezzi"));
    row->addWidget(yes);
    row->addWidget(no);
    return pricePrint_;
}

QGroupBox* DocumentEditorBase::addOperatorPanel(QWidget* parent) {
    operatorPanel_ = new QGroupBox(QStringLiteral("Operatore"), parent);
    operatorPanel_->setObjectName(QStringLiteral("PanOperatore"));
    auto* row = new QHBoxLayout(operatorPanel_);
    auto* code = addEdit(QStringLiteral("DBOPERATORE"), QStringLiteral("OPERATORE"));
    code->setReadOnly(true);
    row->addWidget(code);
    password_ = new QLineEdit(operatorPanel_);
    password_->setObjectName(transportbox::Password);
    password_->setEchoMode(QLineEdit::Password);
    connect(password_, &QLineEdit::editingFinished, this, [this] {
        // The password box is not in bound_, so its text goes to the document here and not through
        // fieldLeft to a head column. It must be handed over before the check, which takes no
        // password argument.
        document_.setOperatorPassword(password_->text());
        QString message;
        if (!document_.CheckOperatorPassword(false, message)) {
            Messages::error(message);
            password_->setFocus();
        }
        refresh();
    });
    row->addWidget(password_);
    return operatorPanel_;
}

void DocumentEditorBase::showPricePrintAndOperator(bool pricePrintChoice) {
    pricePrint_->setVisible(pricePrintChoice);
    pricePrint_->setEnabled(pricePrintChoice);
    operatorPanel_->setVisible(Settings().SwGestioneOperatori);
    // The setting decides whether the panel is seen, and the mode whether it can be used: a stored
    // document shows its operator without letting the password be entered.
    operatorPanel_->setEnabled(document_.mode() == DocumentSession::Mode::New);
}

void DocumentEditorBase::pickExemptCode() {
    const auto c = ZoomFctciVatCode(Decimal(), false, this);
    if (!c) return;
    // The code and its description go through the rules and not through a head column, so runCheck
    // is not involved and the refresh is asked for here.
    document_.rules().SetExemptExpenseCode(c->code.trimmed(), c->description.trimmed());
    refresh();
}

void DocumentEditorBase::pickPayment() {
    const auto c = SelectPagamento(this);
    if (!c) return;
    setHeadField(QStringLiteral("CO_PAGAMENTO"), c->code.trimmed());
    runCheck(QStringLiteral("CO_PAGAMENTO"));
}

void DocumentEditorBase::pickDestination() {
    const QString party = headField(QStringLiteral("C_CLIFOR"));
    const auto c = document_.isCustomerType() ? SelectDestinazioneCliente(party, this)
                                              : SelectDestinazioneFornitore(party, this);
    if (!c) return;
    setHeadField(QStringLiteral("L_DESTINAZIONE"), c->code.trimmed());
    runCheck(QStringLiteral("L_DESTINAZIONE"));
}

void DocumentEditorBase::pickCarrier() {
    // Carriers are picked from the suppliers' lookup, limited by CarrierPersonalType.
    const auto c = ZoomFanafSupplier(CarrierPersonalType, QStringLiteral("ANAGRAFICA VETTORI"), this);
    if (!c) return;
    setHeadField(QStringLiteral("C_VETTORE"), c->code.trimmed());
    runCheck(QStringLiteral("C_VETTORE"));
}

void DocumentEditorBase::pickMeans() {
    const auto c = CodeTableEditor::SelectMezzo(this);
    if (!c) return;
    // Cut to one character, the length that the box made in addTransportPanel accepts.
    setHeadField(QStringLiteral("A_MEZZO"), c->code.trimmed().left(1));
    runCheck(QStringLiteral("A_MEZZO"));
}

void DocumentEditorBase::pickPort() {
    const auto c = ZoomGenericTable(QStringLiteral("TPPORTO"), QStringLiteral("Porto"), this);
    if (!c) return;
    setHeadField(QStringLiteral("PORTO"), c->code.trimmed().left(1));
    runCheck(QStringLiteral("PORTO"));
}

void DocumentEditorBase::pickTaxedCode() {
    // A readable rate narrows the list: "22" is passed on as 22 with allCodes false. An empty box
    // or a text such as "abc" passes a default Decimal with allCodes true, so a mistyped rate does
    // not block the choice.
    const QString typed = taxedRate_->text().trimmed();
    const auto rate = Decimal::parse(typed);
    const bool allCodes = typed.isEmpty() || !rate;
    const auto c = ZoomFctciVatCode(allCodes ? Decimal() : *rate, allCodes, this);
    if (!c) return;
    document_.rules().SetTaxedExpenseCode(c->code.trimmed(), c->description.trimmed(), c->rate);
    refresh();
}

void DocumentEditorBase::TogglePage() {
    // CanLeaveHeadPage answers true at once on the lines page, so only the way from head to lines
    // is checked.
    if (!pages_ || !CanLeaveHeadPage()) return;
    switching_ = true;
    pages_->setCurrentIndex(pages_->currentIndex() == 0 ? 1 : 0);
    switching_ = false;
    UpdatePageCaptions();
    // The lines are read after the switch has been completed, and only when the lines page is the
    // one now showing.
    if (pages_->currentIndex() == 1) refreshLines();
}

bool DocumentEditorBase::EnsureBodyPage() {
    // An editor on one page is always on its lines.
    if (!pages_ || pages_->currentIndex() == 1) return true;
    // The switch may be refused by the head's validation, so the answer is taken from the page
    // that is showing afterwards. Callers must stop on false.
    TogglePage();
    return pages_->currentIndex() == 1;
}

void DocumentEditorBase::ShowHeadPage() {
    if (!pages_) return;
    switching_ = true;
    pages_->setCurrentIndex(0);
    switching_ = false;
    UpdatePageCaptions();
}

void DocumentEditorBase::UpdatePageCaptions() {
    if (pages_) SetEditorPageCaptions(pages_);
}

void DocumentEditorBase::pickBank() {
    const auto c = SelectBanca(headField(S("BANCA_APPOGGIO")), this);
    if (!c) return;
    setHeadField(S("BANCA_APPOGGIO"), c->codTab.trimmed());
    runCheck(S("BANCA_APPOGGIO"));
}

void DocumentEditorBase::PickBankBranch() {
    // Each way out after this point must release the form again: a cancelled bank choice does so
    // itself, and the other paths reach the release after SelectAgenzia.
    if (!AcquireFFAgenzie()) return;
    if (headField(S("BANCA_APPOGGIO")).isEmpty()) {
        // A branch belongs to a bank: without one, the bank is chosen first.
        const auto bank = SelectBanca(QString(), this);
        if (!bank) {
            ReleaseFFAgenzie();
            return;
        }
        setHeadField(S("BANCA_APPOGGIO"), bank->codTab.trimmed());
        // The check runs before the branches are listed, so that the code and the name passed to
        // SelectAgenzia are those of the new bank. The bank stays chosen even if no branch is
        // picked.
        runCheck(S("BANCA_APPOGGIO"));
    }
    const auto branch =
        FFAgenzie()->SelectAgenzia(headField(S("BANCA_APPOGGIO")), headDisplay(headbox::BankName));
    ReleaseFFAgenzie();
    if (!branch) return;
    // The branch's four columns are cut to fixed lengths and all written before the single check,
    // so that the check meets a complete set and not a mixture of the old branch and the new one.
    setHeadField(S("BANCA_AGENZIA"), branch->descri.trimmed().left(35));
    setHeadField(S("BANCA_AGENZIA_CODICE"), branch->agenzia.trimmed().left(5));
    setHeadField(S("BANCA_ABI_CAB"), branch->abicab.trimmed().left(10));
    setHeadField(S("BANCA_SWIFT"), branch->swift.trimmed().left(15));
    runCheck(S("BANCA_AGENZIA"));
    // The branch fills no IBAN column, so the operator is taken to that box next. In an editor
    // without it focusBox finds nothing and the focus stays.
    focusBox(S("EditBanca_IBAN"));
}

void DocumentEditorBase::pickExpenseType(bool exempt) {
    // The head's nationality is passed to the lookup as its second key, so the list depends on the
    // value set at that moment.
    const auto c = ZoomGenericTableByChar2(S("FABOLSPES"),
                                           exempt ? S("TIPOLOGIE SPESE NO IVA") : S("TIPOLOGIE SPESE IVA"),
                                           headField(S("NAZIONALITA")), this);
    if (!c) return;
    const QString column = exempt ? S("TIP_SPESAN") : S("TIP_SPESAI");
    setHeadField(column, c->code.trimmed());
    runCheck(column);
}

void DocumentEditorBase::fieldLeft(const Bound& b) {
    // Cleared before anything else for two reasons: a message box shown below takes the focus and
    // could end the editing again, and refreshHead skips a focused box that is still marked as
    // modified.
    b.edit->setModified(false);
    const QString text = b.edit->text().trimmed();
    QVariant value = text;
    if (b.kind != Kind::Text) {
        const TypedNumber number = ReadNumberField(b.edit);
        if (!number.ok()) {
            // A refused number does not reach the head. The refresh puts the stored value back in
            // the box, and the focus returns there for a new try.
            Messages::error(number.error);
            refresh();
            b.edit->setFocus();
            return;
        }
        // The number has passed the smallint limits set in addEdit, so it fits an int.
        value = b.kind == Kind::Integer ? QVariant(static_cast<int>(number.value.toInt64()))
                                        : QVariant::fromValue(number.value);
    }
    setHeadField(b.column, value);
    runCheck(b.column);
}

void DocumentEditorBase::showDisplays() {
    for (auto it = displays_.begin(); it != displays_.end(); ++it)
        it.value()->setText(headDisplay(it.key()));
}

void DocumentEditorBase::enableBox(const QString& name, bool on) {
    // A name without a widget is passed over, since not every editor has every box.
    if (auto* w = findChild<QWidget*>(name)) {
        w->setEnabled(on);
        w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void DocumentEditorBase::enableExpenseBoxes(const HeadExpenseBoxes& e) {
    enableBox(S("Editspese_NoIva"), e.exemptAmount);
    enableBox(S("EditSpese_Iva"), e.taxedAmount);
    // Unlike enableBox, these lines take the lookups and the two rate buttons for granted, so the
    // whole expense box must have been built.
    lookups_.value(S("TIP_SPESAN"))->setEnabled(e.exemptGroup);
    findChild<QWidget*>(S("BHAliq_NoIva"))->setEnabled(e.exemptGroup);
    lookups_.value(S("TIP_SPESAI"))->setEnabled(e.taxedGroup);
    enableBox(headbox::TaxedRate, e.taxedGroup);
    findChild<QWidget*>(S("BHAliq_Iva"))->setEnabled(e.taxedGroup);
}

void DocumentEditorBase::focusBox(const QString& name) {
    if (name.isEmpty()) return;
    // An object name is tried first and a bound column second: "EditBanca_IBAN" is found here,
    // while "BANCA_IBAN" finds the same box through the loop below. A name that fits neither
    // changes nothing.
    if (auto* w = findChild<QWidget*>(name)) {
        w->setFocus();
        return;
    }
    // The session's text checks name the column the box is bound to.
    for (const Bound& b : bound_)
        if (b.column.compare(name, Qt::CaseInsensitive) == 0) {
            b.edit->setFocus();
            b.edit->selectAll();
            return;
        }
}

void DocumentEditorBase::closeEvent(QCloseEvent* event) {
    // A dialog that is already closing or not visible closes without a question. Otherwise the
    // event is refused, and reject decides after asking; it hides the dialog itself when the
    // operator agrees.
    if (closing_ || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    reject();
}

bool DocumentEditorBase::eventFilter(QObject* watched, QEvent* event) {
    // Entering a field with a lookup tells how to open it.
    if (event->type() == QEvent::FocusIn && statusBar_) statusBar_->setText(S(">>>>>F2=LISTA"));
    // Once moved to the totals strip, the expense box no longer inherits the enabled state of its
    // old parent, so the state is copied to the strip whenever it changes.
    if (event->type() == QEvent::EnabledChange && watched == expensesHome_ && totalsStrip_)
        totalsStrip_->setEnabled(expensesHome_->isEnabled());
    return QDialog::eventFilter(watched, event);
}

QDateEdit* DocumentEditorBase::addDate(QWidget* parent, const QString& name, const QString& column,
                                       const QString& caption) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    d->setFieldName(caption);
    // A date goes to the head with each change and without runCheck, unlike the text boxes, which
    // write only when they are left. Changes made by refreshHead are kept out by switching_.
    connect(d, &QDateEdit::dateChanged, this, [this, column](const QDate& date) {
        if (!switching_) document_.setField(column, date);
    });
    if (column == QLatin1String("D_DOCUMENTO")) {
        // A mistyped year is told on leaving the box, before any save; the message box takes
        // the focus, which must not tell it again.
        auto telling = std::make_shared<bool>(false);
        // Nothing is told during a refresh, for a locked box or for a date that IsDocumentDate
        // accepts. The flag is shared by pointer because it must keep its value between calls of
        // the handler.
        connect(d, &QDateEdit::editingFinished, this, [this, d, telling] {
            if (*telling || switching_ || !d->isEnabled() || IsDocumentDate(d->date())) return;
            *telling = true;
            Messages::error(DocumentDateWrong);
            d->setFocus();
            *telling = false;
        });
    }
    dates_.insert(column, d);
    return d;
}

void DocumentEditorBase::pickPartyOfType() {
    const QString cf = document_.type().CF.trimmed();
    std::optional<PartnerChoice> c;
    if (cf == QLatin1String("C")) {
        c = SelectCliente(this);
    } else if (cf == QLatin1String("F")) {
        c = SelectFornitore(this);
    } else {
        Messages::error(S("Errore interno chiamata Cli o For:") + cf);
        return;
    }
    if (!c) return;
    setHeadField(S("C_CLIFOR"), c->code.trimmed());
    runCheck(S("C_CLIFOR"));
}

// Returns true when the key has been used, so that keyPressEvent does not pass it on. F6 is tested
// before the buttons' keys and changes the page, subject to the head's validation.
bool DocumentEditorBase::handleEditorKey(QKeyEvent* event, const EditorKeyButtons& buttons) {
    if (IsPlainKey(event, Qt::Key_F6)) {
        TogglePage();
        event->accept();
        return true;
    }
    if (QPushButton* button = KeyButton(event, buttons)) {
        // The key counts as used whatever PressEnabled does with the button, so the key of a
        // disabled button does not fall through to QDialog.
        PressEnabled(button);
        event->accept();
        return true;
    }
    return false;
}

} // namespace quarvo
