/*
 * Shows an InvoiceSession on a head page and a lines page; the session holds the document, and the
 * widgets only mirror it. An entry starts the session and afterEntry() fills the boxes; from then
 * on a box that is left, or a button, calls the session or its rules, and refresh() copies the
 * head and the enabled states back. Adding lines, taking delivery notes and saving go through one
 * table of actions, whose functions receive the editor itself. Both ways of adding lines must get
 * the body page from EnsureBodyPage() first and stop when it refuses. A successful save marks the
 * session saved and then closes the dialog.
 */
#include "documents/forms/InvoiceEditor.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/InvoiceImport.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/InvoiceLineActions.h"
#include "documents/forms/OpenDeliveryNotePick.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

// One table serves all editors of the process. It is built on the first call with the functions of
// InvoiceLineActions, so the editor works without a prior setActions(). The reference returned is
// the table itself, which is how setActions() replaces it.
InvoiceEditor::Actions& InvoiceEditor::actions() {
    static Actions a = InvoiceLineActions({});
    return a;
}

// Acts on editors already open too, since they look an action up when it is needed. Their buttons
// follow only at the next updateButtons().
void InvoiceEditor::setActions(Actions actions) {
    InvoiceEditor::actions() = std::move(actions);
}

// The base is constructed before the members, so it receives a reference to a session_ that does
// not exist yet and may only keep it. The pages are therefore built in the body, where session_ is
// ready and virtual calls reach this class's overrides.
InvoiceEditor::InvoiceEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    // Within what a 1366x768 screen leaves below a taskbar and the title bar.
    buildEditor(S("FSCFATB"), S("Fattura diretta"), {1100, 680}, true);
    // The bank codes are checked when left; the bank's checks report through their result only.
    columnChecks_ = {.bankCodes = true, .expenseClearsOnOpen = true, .tellBankMessages = false};
}

InvoiceEditor::~InvoiceEditor() = default;

// ---- layout ----

void InvoiceEditor::buildHeadPage(QWidget* page) {
    // The whole head, payment box included, sits inside headPanel_, so that refresh() can lock the
    // page with a single setEnabled().
    auto* outer = new QVBoxLayout(page);
    headPanel_ = new QWidget(page);
    headPanel_->setObjectName(S("headPanel"));
    outer->addWidget(headPanel_);
    auto* grid = new QGridLayout(headPanel_);
    HeadRows rows{headPanel_, grid};
    // A reference, not a copy: the rows added to the grid by hand further down must go on from the
    // counter that `rows` keeps.
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };

    auto* party = addLookup(headbox::Party, S("C_CLIFOR"), 15, [this] { pickPartyOfType(); });
    partyLabel_ = put(S("Cliente"), party, addDisplay(headbox::PartyName));
    partyLabel_->setObjectName(S("partyLabel"));
    date_ = new DateEdit(headPanel_);
    date_->setObjectName(S("EditD_documento"));
    // editingFinished comes on Enter or when the focus leaves, so a half-typed date is not
    // checked. It also comes when a message box takes the focus, which dateLeft() has to allow
    // for.
    connect(date_, &QDateEdit::editingFinished, this, [this] { dateLeft(); });
    auto* number = addEdit(S("editN_DOCUMENTO"), S("N_DOCUMENTO"));
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);
    put(S("Data / Numero"), date_, number);
    put(S("Sconto %"), addEdit(S("editSconto"), S("SCONTO"), Kind::Number));
    put(S("Nazionalita'"), addNationalityBox(headPanel_), addDisplay(headbox::NationalityText));
    put(S("Note"), addEdit(S("note1Edit"), S("NOTA1"), Kind::Text, 80));
    put(QString(), addEdit(S("note2Edit"), S("NOTA2"), Kind::Text, 80));

    // Payment and bank.
    auto* pay = addPaymentBox(headPanel_, headbox::Cin, [this] { pickPayment(); }).grid;
    auto* ibanLabel = new QLabel(S("Codice IBAN"), paymentPanel_);
    ibanLabel->setObjectName(S("LAbBBAN"));
    pay->addWidget(ibanLabel, 5, 0);
    pay->addWidget(addEdit(S("EditBanca_IBAN"), S("BANCA_IBAN"), Kind::Text, 6), 5, 1);
    pay->addWidget(addEdit(S("EditBanca_N_CC"), S("BANCA_N_CC"), Kind::Text, 15), 5, 2);
    pay->addWidget(new QLabel(S("Swift / BBAN"), paymentPanel_), 6, 0);
    pay->addWidget(addEdit(S("editBanca_swift"), S("BANCA_SWIFT"), Kind::Text, 15), 6, 1);
    auto* bban = addEdit(S("EditCodice_BBAN"), S("BANCA_COD_BBAN"), Kind::Text, 30);
    bban->setReadOnly(true);
    pay->addWidget(bban, 6, 2);
    // The payment panel stands beside the rows filled so far and spans them all, so this must come
    // after the last put() and before the stamp duty advances `row`.
    grid->addWidget(paymentPanel_, 0, 3, row, 3);

    // Stamp duty.
    stampPanel_ = new QWidget(headPanel_);
    stampPanel_->setObjectName(S("PanBolli"));
    auto* st = new QHBoxLayout(stampPanel_);
    st->setContentsMargins(0, 0, 0, 0);
    auto* stampLabel = new QLabel(S("Bolli (Art.15 DPR 633/72)"), stampPanel_);
    stampLabel->setObjectName(S("lblBolli"));
    st->addWidget(stampLabel);
    st->addWidget(addEdit(headbox::StampDuty, S("BOLLI"), Kind::Number));
    auto* stampCode = addEdit(S("EditDBolli"), S("DBOLLI"));
    stampCode->setEnabled(false);
    st->addWidget(stampCode);
    st->addWidget(addDisplay(headbox::StampDutyText));
    grid->addWidget(stampPanel_, row++, 0, 1, 6);

    // Expenses and the taxable total: the base keeps them in sight under the pages.
    const ExpenseBox expenses = addExpenseBox(headPanel_, S("Spese esenti"));
    auto* taxable = addEdit(S("EditTot_Imponibile"), S("TOT_IMPONIBILE"), Kind::Number);
    taxable->setReadOnly(true);
    expenses.grid->addWidget(new QLabel(S("Imponibile"), expenses.box), 2, 0);
    expenses.grid->addWidget(taxable, 2, 1);

    // The options of the delivery-note import.
    auto* options = new QHBoxLayout;
    auto* destinations = new QGroupBox(S("Fattura con destinazione "), headPanel_);
    auto* dl = new QHBoxLayout(destinations);
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // invoiceWithDestinations() needs to read only one.
    withoutDestinations_ = new QRadioButton(S("NO"), destinations);
    withoutDestinations_->setObjectName(S("RbFattSenzaDest"));
    withDestinations_ = new QRadioButton(S("SI"), destinations);
    withDestinations_->setObjectName(S("RbFattConDest"));
    dl->addWidget(withoutDestinations_);
    dl->addWidget(withDestinations_);
    options->addWidget(destinations);
    auto* grouping = new QGroupBox(S("Raggruppa Articoli Uguali"), headPanel_);
    auto* gl = new QHBoxLayout(grouping);
    groupItems_ = new QCheckBox(S("SI"), grouping);
    groupItems_->setObjectName(S("CBRaggruppaItems"));
    gl->addWidget(groupItems_);
    options->addWidget(grouping);
    options->addStretch(1);
    grid->addLayout(options, row++, 0, 1, 6);
    outer->addStretch(1);
}

// The two callbacks look the action up at the moment of the click, so a later setActions() counts.
// They test it first because calling an empty std::function throws.
void InvoiceEditor::buildBodyPage(QWidget* page) {
    addLinesPage(page,
                 {.headers = {S("Cod.Art."), S("Descr.Art."), S("U.Mis."), S("Qta."), S("Contropartita")},
                  .deleteCaption = S("Elimina dett.  "),
                  .deleteInMenu = false,
                  .remove =
                      [this] {
                          if (actions().deleteLine) actions().deleteLine(*this);
                      },
                  .modify =
                      [this] {
                          if (actions().modifyLine) actions().modifyLine(*this);
                      }});
}

void InvoiceEditor::buildBottom(QBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    bar->setObjectName(S("PanelBottom"));
    notesButton_ = AddBarButton(this, bar, S("Bdaproduzione"), S("Bolle  (INS)"));
    connect(notesButton_, &QPushButton::clicked, this, [this] { ImportDeliveryNotes(); });
    articleButton_ = AddBarButton(this, bar, S("articleButton"), S("Ar&Ticolo (F8)"));
    connect(articleButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    auto* terminal = NewBarButton(this, S("BBreadTerm"), S("Da terminale"));
    terminal->hide();
    eInvoiceButton_ = AddBarButton(this, bar, S("BBInfoEFatture"), S("Info e-fatture"));
    connect(eInvoiceButton_, &QPushButton::clicked, this, [this] { EditEInvoiceData(); });
    bar->addWidget(addWaitNotice(S("Attendere stampa in corso....")));
    bar->addStretch(1);
    saveButton_ = AddBarButton(this, bar, S("saveButton"), S("&Aggiorna Senza Stampa (F5)"));
    printButton_ = AddBarButton(this, bar, S("printButton"), S("Stampa  (F7)"));
    // Both buttons run the same save and differ only in the flag: false for F5, true for F7. The
    // flag is copied into each lambda by name, as the loop variable is gone by the time of the
    // click.
    for (auto [button, print] : {std::pair{saveButton_, false}, std::pair{printButton_, true}}) {
        connect(button, &QPushButton::clicked, this, [this, print = print] {
            if (!actions().save) return;
            // On false the editor is not accepted: either it stays open for a correction, or the
            // action has already rejected it, as SaveInvoiceDocument does for a cancelled save.
            // MarkSaved() comes before accept() so that the dialog closes with no unsaved edit.
            if (actions().save(*this, print)) {
                session_.MarkSaved();
                accept();
            }
        });
    }
    auto* cancel = AddBarButton(this, bar, S("cancelButton"), S("Annulla operazione  \n(ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &InvoiceEditor::reject);
    layout->addLayout(bar);
}

// ---- entries ----

bool InvoiceEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    // The session is started first and its result decides whether the editor is entered. The party
    // gets the focus only in an editor that was really entered.
    if (!enterDocument(session_.StartNew(type), false)) return false;
    focusBox(headbox::Party);
    return true;
}

bool InvoiceEditor::OpenExisting(const InvoiceKey& key, bool ownTransaction) {
    return enterDocument(session_.StartExisting(key, ownTransaction), true);
}

void InvoiceEditor::afterEntry() {
    showEntry();
    // The import options start afresh with each document. The grouping box is cleared before its
    // enabling is decided, so where grouping is disabled groupEqualArticles() gives false.
    withoutDestinations_->setChecked(true);
    groupItems_->setChecked(false);
    groupItems_->setEnabled(session_.groupingEnabled());
    stampPanel_->setVisible(session_.stampDutyShown());
    ShowHeadPage();
    refresh();
}

bool NewInvoice(const QString& code, QWidget* parent) {
    return NewDocumentOfType<InvoiceEditor>(code, parent);
}

bool InvoiceEditor::groupEqualArticles() const {
    return groupItems_->isChecked();
}

bool InvoiceEditor::invoiceWithDestinations() const {
    return withDestinations_->isChecked();
}

// ---- pages and keys ----

void InvoiceEditor::LockDocumentKey(bool lock) {
    // The exemption and the collection expenses are read for one party and one date, so these
    // boxes are locked before lines are added. Unlocking gives the party back only if the session
    // lets it be edited.
    for (const char* name : {"EditD_documento", "editN_DOCUMENTO"})
        enableBox(S(name), !lock);
    if (auto* f = lookups_.value(S("C_CLIFOR"))) f->setEnabled(!lock && session_.partyEditable());
}

void InvoiceEditor::keyPressEvent(QKeyEvent* event) {
    // F8 is handled here because keyButtons() does not list the article button. The event ends
    // here; the other keys go to the base.
    if (IsPlainKey(event, Qt::Key_F8)) {
        AddArticles();
        event->accept();
        return;
    }
    DocumentEditorBase::keyPressEvent(event);
}

// ---- head actions ----

void InvoiceEditor::EditEInvoiceData() {
    // A value still being typed is not in the session yet, for instance when the button is reached
    // by its shortcut. It is brought over before the session prepares the data.
    syncFocusedEdit();
    auto input = session_.PrepareEInvoiceData();
    if (!input) return;
    input->partyName = displays_.value(headbox::PartyName)->text();
    session_.ApplyEInvoiceData(EInvoiceDataDialog::EditDocumentData(dm_, *input, this));
    refresh();
}

void InvoiceEditor::AddArticles() {
    // Also by F8: nothing for a document already sent, nor without the line entry.
    if (!session_.articleButtonEnabled() || !actions().addArticles) return;
    if (!EnsureBodyPage()) return;
    actions().addArticles(*this);
    refresh();
    refreshLines();
}

void InvoiceEditor::ImportDeliveryNotes() {
    // The button's state is tested again because this is a public method and can be called without
    // a click.
    if (!notesButton_->isEnabled() || !actions().takeNote) return;
    if (session_.mode() != InvoiceSession::Mode::New) {
        Messages::error(S("Funzione abilitata solo in creazione documento"));
        return;
    }
    // The party may have been typed without leaving its box, so it is synchronised before
    // PartyChanged() judges it.
    syncFocusedEdit();
    if (!session_.PartyChanged()) {
        Messages::error(S("Cliente errato !"));
        return;
    }
    if (!EnsureBodyPage()) return;
    // From here the party and the date must not change: the rules and the list of open notes below
    // depend on them. The rules run in the same order as in AddInvoiceArticles: the exemption is
    // read first and the expenses are locked last.
    LockDocumentKey(true);
    const QString party = session_.field(S("C_CLIFOR"));
    const QDate date = session_.head().date(S("D_DOCUMENTO"));
    session_.rules().ReadExemption(party, date);
    session_.rules().ApplyCollectionExpenses(party, date);
    session_.rules().LockExpensesForExemption();
    PickedNote picked;
    for (;;) {
        // Tested before each pick, because notes may be left from an earlier import. If the limit
        // were 3, the third note would still be taken and the message would appear on the next
        // round, without opening the pick.
        if (static_cast<int>(session_.sourceNotes().size()) >= InvoiceSession::MaxSourceNotes) {
            Messages::error(TooManyNotesText());
            break;
        }
        if (!OpenDeliveryNotePick::SelectDeliveryNote(dm_, session_.OpenNotes(),
                                                      displays_.value(headbox::PartyName)->text(), S("bolle"),
                                                      picked, this))
            break;
        // A note that fails ends the whole edit, not just the import: it is not recorded as a
        // source, and the editor is rejected. The action has already told the user.
        if (!actions().takeNote(*this, picked)) {
            refresh();
            refreshLines();
            reject();
            return;
        }
        // A note taken is not offered again.
        session_.AddSourceNote({picked.tipo, picked.number, picked.date});
        refreshLines();
    }
    refresh();
}

// ---- fields ----

void InvoiceEditor::lookupLeftUnchanged(const Bound& b) {
    // Leaving the party box counts even when its text is the same, so the session can still do
    // what is due for that party.
    if (b.column == QLatin1String("C_CLIFOR")) partyLeft();
}

void InvoiceEditor::syncFocusedEdit() {
    DocumentEditorBase::syncFocusedEdit();
    // The date box is not one of the bound boxes the base handles, so it is compared with the head
    // here. An equal date is left alone.
    if (session_.headEnabled() && date_->date() != session_.head().date(S("D_DOCUMENTO"))) dateLeft();
}

void InvoiceEditor::partyLeft() {
    // PartyLeft() answers whether the e-invoice data are to be asked now. The final refresh is
    // needed in both cases, as the dialog may not have been opened.
    if (session_.PartyLeft()) EditEInvoiceData();
    tellBankMessages();
    refresh();
}

void InvoiceEditor::dateLeft() {
    if (switching_ || !session_.headEnabled() || tellingDate_) return;
    if (!IsDocumentDate(date_->date())) {
        // Refused: the box shows the head's date again. The message box takes the focus, which
        // must not tell it again.
        tellingDate_ = true;
        Messages::error(DocumentDateWrong);
        date_->setDate(session_.head().date(S("D_DOCUMENTO")));
        date_->setFocus();
        tellingDate_ = false;
        return;
    }
    // Leaving the box with the same date comes here too: editingFinished does not tell whether
    // anything changed.
    session_.DateChanged(date_->date());
    refresh();
}

DocumentEditorBase::ColumnCheck InvoiceEditor::checkOwnColumn(const QString& column) {
    if (column == QLatin1String("C_CLIFOR")) {
        // partyLeft() has already shown the messages and refreshed, so the base is told that the
        // check ended here.
        partyLeft();
        return ColumnCheck::Ended;
    }
    return ColumnCheck::NotOwn;
}

void InvoiceEditor::refresh() {
    // The date is filled through a callback because refreshHead() knows only the bound boxes. The
    // buttons come last, when the head's state has been shown.
    refreshHead([this] { date_->setDate(session_.head().date(S("D_DOCUMENTO"))); });
    lookups_.value(S("C_CLIFOR"))->setEnabled(session_.partyEditable());
    // A document already sent can be looked at only.
    headPanel_->setEnabled(session_.headEnabled());
    setWindowTitle(session_.caption());
    updateButtons();
}

void InvoiceEditor::updateButtons() {
    // A button needs both the session's consent and an action that is set; an empty std::function
    // counts as false. Saving and printing share one condition because they are the same action.
    const Actions& a = actions();
    const bool lines = session_.lineButtonsEnabled();
    notesButton_->setEnabled(session_.deliveryNotesButtonEnabled() && a.takeNote);
    articleButton_->setEnabled(session_.articleButtonEnabled() && a.addArticles);
    articleButton_->setFocusPolicy(articleButton_->isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    eInvoiceButton_->setEnabled(session_.eInvoiceButtonEnabled());
    modifyButton_->setEnabled(lines && a.modifyLine);
    deleteButton_->setEnabled(lines && a.deleteLine);
    saveButton_->setEnabled(session_.saveEnabled() && a.save);
    printButton_->setEnabled(session_.saveEnabled() && a.save);
}

int InvoiceEditor::currentLineIndex() const {
    const DataSet& lines = session_.lines();
    const int row = grid_ ? grid_->currentRow() : -1;
    // With lines present, a missing or outdated grid row falls back to the first line: for 3
    // lines, row -1 or row 5 gives 0 and row 2 gives 2. Callers must test for -1 before using the
    // index.
    if (!lines.isOpen() || lines.recordCount() == 0) return -1;
    return row >= 0 && row < lines.recordCount() ? row : 0;
}

void InvoiceEditor::refreshLines() {
    session_.RefreshLines();
    showLines(0);
}

void InvoiceEditor::ShowWait(bool shown, const QString& text) {
    SetWaitCursor(shown);
    wait_->setText(text);
    wait_->setVisible(shown);
    // When the notice goes, the buttons return to what the session allows, not simply to enabled.
    for (QPushButton* b : {saveButton_, printButton_})
        b->setEnabled(!shown && session_.saveEnabled() && actions().save);
    // repaint() draws at once. An update() would wait for the event loop, which does not run while
    // the save is working, and the notice would not be seen in time.
    repaint();
}

void InvoiceEditor::ShowFailedCheck(const QString& box) {
    // "lines" stands for the grid, not for an edit box. Any other name is a head box, whose page
    // must be in front before it can take the focus.
    if (box == QLatin1String("lines")) {
        if (EnsureBodyPage() && grid_) grid_->setFocus();
        return;
    }
    ShowHeadPage();
    focusBox(box);
}

// ---- picks ----

void InvoiceEditor::pickPayment() {
    const auto c = SelectPagamento(this);
    // A cancelled pick is passed on as an empty optional, so the session can tell it from a chosen
    // code.
    session_.PaymentPicked(c ? std::optional<QString>(c->code.trimmed()) : std::nullopt);
    refresh();
}

} // namespace quarvo
