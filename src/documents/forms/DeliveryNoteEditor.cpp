/*
 * Puts a delivery note on screen and passes the operator's actions to the session, which holds the
 * head and the lines. OpenNew or OpenExisting starts the session, afterEntry fits the form to the
 * document's type, and after that the head page, the line dialogs and the source buttons change
 * the session and redraw from it. New lines go through StoreLine, which also locks the document's
 * key. ArchiveDocument hands the session to the save and either closes the editor or shows again
 * what the session now holds.
 */
#include "documents/forms/DeliveryNoteEditor.h"

#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DeliveryNoteSourceActions.h"
#include "documents/forms/DocumentEditorParts.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/CodeTableEditor.h"
#include "documents/DeliveryNoteSave.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/SupplierLookup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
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

namespace {

const QString NoDate = S("30/12/1899");

} // namespace

// The base receives a reference to session_ before that member is constructed, so the base
// constructor may keep the reference but must not use the session.
DeliveryNoteEditor::DeliveryNoteEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    sources_ = std::make_unique<DeliveryNoteSourceActions>(*this);
    // Reference lines consist of text alone and skip the line dialog. The grid is redrawn with the
    // last line current, where an added line is expected.
    sources_->setReferenceLineWriter([this](const QString& text) {
        const bool ok =
            session_.AddReferenceLine(session_.lineCounterRef(), text, QString(), QString(), Clock::now());
        showLines(session_.lines().recordCount() - 1);
        return ok;
    });
    // Called from this constructor because the build overrides of this class cannot be reached
    // while the base constructor is running.
    buildEditor(S("TFDOCBOL"), QString(), {1300, 680}, false);
}

// Defaulted here, where DeliveryNoteSourceActions is a complete type; the header only declares it,
// and the unique_ptr needs the full type to delete it.
DeliveryNoteEditor::~DeliveryNoteEditor() = default;

// ---- layout ----

void DeliveryNoteEditor::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};

    auto* party = addLookup(dnfield::Party, S("C_CLIFOR"), 15, [this] { pickPartyByLookup(); });
    partyLabel_ = rows.put(S("Cliente"), party, addDisplay(dnfield::PartyName));
    partyLabel_->setObjectName(S("partyLabel"));
    auto* number = addEdit(S("EditN_Documento"), S("N_DOCUMENTO"));
    number->setReadOnly(true);
    rows.put(S("Data / Numero"), addDate(this, S("EditD_Documento"), S("D_DOCUMENTO")), number);
    rows.put(S("Sconto %"), addEdit(S("EditSconto"), S("SCONTO"), Kind::Number));
    rows.put(S("Ns. / Vs. riferimento"), addEdit(S("DBNS_RIFERIMENTO"), S("NS_RIFERIMENTO"), Kind::Text, 40),
             addEdit(S("DBVS_RIFERIMENTO"), S("VS_RIFERIMENTO"), Kind::Text, 40));
    rows.put(S("Ordine / Data"), addEdit(S("EditN_Ordine"), S("N_ORDINE"), Kind::Text, 32),
             addDate(this, S("EditD_Ordine"), S("D_ORDINE")));
    rows.put(S("Note"), addEdit(S("note1Edit"), S("NOTA1"), Kind::Text, 80));
    rows.put(QString(), addEdit(S("note2Edit"), S("NOTA2"), Kind::Text, 80));
    rows.put(S("Nazionalita'"), addNationalityBox(page), addDisplay(dnfield::NationalityText));

    // Payment and bank.
    auto* pay = addPaymentBox(page, dnfield::Cin, [this] { pickPayment(); }).grid;
    // These rows continue the grid returned by addPaymentBox, so that call has to come first.
    pay->addWidget(new QLabel(S("Paese+CIN EU / Conto"), paymentPanel_), 5, 0);
    pay->addWidget(addEdit(S("EditBanca_IBAN"), S("BANCA_IBAN"), Kind::Text, 6), 5, 1);
    pay->addWidget(addEdit(S("bankAccountEdit"), S("BANCA_N_CC"), Kind::Text, 15), 5, 2);
    pay->addWidget(new QLabel(S("Swift"), paymentPanel_), 6, 0);
    pay->addWidget(addEdit(S("EditBanca_swift"), S("BANCA_SWIFT"), Kind::Text, 15), 6, 1);
    grid->addWidget(paymentPanel_, 0, 4, 7, 3);

    // The transport in a third column: on a 1366x768 screen the whole head is in sight.
    grid->addWidget(addTransportPanel(page), 0, 7, rows.row + 1, 1);

    // Expenses and the taxable total: the base keeps them in sight under the pages.
    const ExpenseBox expenses = addExpenseBox(page, S("Spese NO Iva"));
    auto* exp = expenses.box;
    auto* eg = expenses.grid;
    // The sum of the line amounts, not a head column.
    taxable_ = NewDisplayEdit(exp, S("EditTot_Imponibile"));
    eg->addWidget(new QLabel(S("Imponibile"), exp), 2, 0);
    eg->addWidget(taxable_, 2, 1);

    // Price print choice and operator.
    grid->addWidget(addPricePrintBox(page), rows.row, 0, 1, 2);
    // The price choice takes columns 0 and 1 of this row and the operator panel columns 2 to 4.
    // The transport panel was given rows.row + 1 rows so that it reaches down to this same row; a
    // head row added between the two calls would break that.
    grid->addWidget(addOperatorPanel(page), rows.row, 2, 1, 3);
}

void DeliveryNoteEditor::buildBodyPage(QWidget* page) {
    addLinesPage(page,
                 {.headers = {S("Articolo"), S("Descrizione"), S("U.M."), S("Quantita'"), S("Contropartita")},
                  .deleteCaption = S("Elimina dett."),
                  .remove = [this] { DeleteCurrentLine(); },
                  .modify = [this] { ModifyCurrentLine(); }});
}

void DeliveryNoteEditor::buildBottom(QBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    insertButton_ = AddBarButton(this, bar, S("Bdaproduzione"), S("Articoli  (INS)"));
    // The other sources of lines. Restock and the materials on account are enabled per
    // document type when the editor opens (afterEntry).
    const struct {
        const char* name;
        const char* caption;
        void (DeliveryNoteSourceActions::*run)();
        QPushButton** button;
    } sources[] = {
        {"BBreintegro", "Reintegro", &DeliveryNoteSourceActions::Restock, &restockButton_},
        {"BBmatCl", "Materiali in CL", &DeliveryNoteSourceActions::MaterialsOnAccount, &materialsButton_},
        {"BBreadTerm", "Da terminale", &DeliveryNoteSourceActions::ReadFromTerminal, nullptr},
        {"jobOrdersButton", "Commesse", &DeliveryNoteSourceActions::JobOrders, nullptr}};
    // Only the buttons that afterEntry enables or disables are kept in a member; the others have a
    // null target.
    for (const auto& source : sources) {
        auto* b = AddBarButton(this, bar, S(source.name), S(source.caption));
        if (source.button) *source.button = b;
        // The member pointer is copied into the lambda because the sources array is local and is
        // gone by the time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, run = source.run] { (sources_.get()->*run)(); });
    }
    auto* purchased = AddBarButton(this, bar, S("purchasedButton"), S("Art.Acquistati"));
    connect(purchased, &QPushButton::clicked, this, [this] { ShowPurchasedArticles(); });
    bar->addStretch(1);
    saveButton_ = AddBarButton(this, bar, S("saveButton"), S("&Aggiorna\nSenza Stampa (F5)"));
    printButton_ = AddBarButton(this, bar, S("printButton"), S("Stampa  (F7)"));
    auto* cancel = AddBarButton(this, bar, S("cancelButton"), S("Annulla operazione\n  (ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &DeliveryNoteEditor::reject);
    connect(insertButton_, &QPushButton::clicked, this, [this] { AddLines(); });
    // Saving and printing share one path; the flag true means without printing.
    connect(saveButton_, &QPushButton::clicked, this, [this] { ArchiveDocument(true); });
    connect(printButton_, &QPushButton::clicked, this, [this] { ArchiveDocument(false); });
    addBottomPanel(layout, bar);
}

// ---- entries ----

bool DeliveryNoteEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    // When the session cannot start, the editor is left without title or focus and the caller gets
    // false.
    if (!enterDocument(session_.StartNew(type), false)) return false;
    setWindowTitle(type.CODICE.trimmed() + S(" - ") + type.DESCRIZIONE.trimmed());
    // With operator management switched on, the operator's password is asked for first, otherwise
    // the party.
    focusBox(Settings().SwGestioneOperatori ? dnfield::Password : dnfield::Party);
    return true;
}

bool DeliveryNoteEditor::OpenExisting(const DeliveryNoteKey& key, bool ownTransaction) {
    if (!enterDocument(session_.StartExisting(key, ownTransaction), true)) return false;
    const auto& type = session_.type();
    setWindowTitle(S("Modifica ") + type.CODICE.trimmed() + S(" - ") + type.DESCRIZIONE.trimmed());
    // Comes after the session has started, since the suggestion concerns the document just loaded.
    sources_->SuggestMonthlyPlan();
    return true;
}

void DeliveryNoteEditor::afterEntry() {
    showEntry();
    showTransportPanel(session_.transportShown());
    showPricePrintAndOperator(session_.pricePrintChoice());
    // Restock needs a warehouse the type's causal loads; the materials go to a subcontractor.
    restockButton_->setEnabled(!session_.causalLoadWarehouse().isEmpty());
    materialsButton_->setEnabled(session_.materialsEnabled());
    // The state of the panels and buttons is set first, then the head page is shown and filled
    // from the session, and the lines last with the first one current.
    ShowHeadPage();
    refresh();
    showLines(0);
}

bool NewDeliveryNote(const QString& code, QWidget* parent) {
    return NewDocumentOfType<DeliveryNoteEditor>(code, parent);
}

// ---- pages ----

void DeliveryNoteEditor::LockDocumentKey(bool lock) {
    // Party, date and number are part of the key that ties lines to their head, so they must not
    // change once lines exist. The party's lookup is locked as well, otherwise the code could
    // still be replaced through it.
    for (const QString& name : {dnfield::Party, S("EditD_Documento"), S("EditN_Documento")})
        enableBox(name, !lock);
    if (auto* f = lookups_.value(S("C_CLIFOR"))) f->setEnabled(!lock);
}

void DeliveryNoteEditor::ShowWait(bool busy, const QString& text) {
    wait_->setText(text);
    wait_->setVisible(busy);
    // With the bottom buttons disabled, a second save cannot be started from them while one is
    // running.
    bottomPanel_->setEnabled(!busy);
    SetWaitCursor(busy);
    // Paints at once, because the work that follows may keep the event loop from doing it.
    repaint();
}

void DeliveryNoteEditor::ArchiveDocument(bool noPrint) {
    // F5 and F7 do not move the focus, so a value just typed may still be only in its box; it has
    // to reach the session before the save reads it.
    syncFocusedEdit();
    DeliveryNoteSaveOptions options;
    options.noPrint = noPrint;
    const auto* prices = findChild<QRadioButton*>(S("RBstampaPrezzi"));
    // Prices are printed unless the choice exists and is switched off.
    options.printPrices = !prices || prices->isChecked();
    options.showWait = [this](bool busy, const QString& text) { ShowWait(busy, text); };
    // The save shows its own messages and catches what the database throws.
    // The monthly plan of this edit is booked by its own source actions.
    DocumentOutputHooks hooks = DocumentOutput();
    // Only this hook is replaced; the rest stay as DocumentOutput supplies them. It ignores its
    // arguments because the source actions hold what this edit has to book.
    hooks.updateMonthlyPlan = [this](DataModule&, const records::TFTESSRecord&) {
        return sources_->UpdateMonthlyPlan();
    };
    const DeliveryNoteSaveResult r = SaveDeliveryNote(session_, options, hooks);
    showSaveNotices(r);
    // Once the editor is closing, nothing more is redrawn. Otherwise the save may have changed the
    // session, so head and lines are shown afresh before the message about what stopped it.
    if (closeAfterSave(r)) return;
    refresh();
    refreshLines();
    showStepResult(docsteps::SaveValidation(r));
}

// ---- fields ----

DocumentEditorBase::ColumnCheck DeliveryNoteEditor::checkOwnColumn(const QString& column) {
    // Only the party is handled here; for other columns NotOwn tells the caller that this class
    // has no check. The session is told of the new party before a plan is suggested, and the
    // suggestion is made only for types that are not for customers.
    if (column != QLatin1String("C_CLIFOR")) return ColumnCheck::NotOwn;
    session_.PartyChanged();
    if (session_.type().CF.trimmed() != QLatin1String("C")) sources_->SuggestMonthlyPlan();
    return ColumnCheck::Checked;
}

void DeliveryNoteEditor::refresh() {
    refreshHead();
    taxable_->setText(AmountText(session_.taxableTotal()));
    // Without a loaded head there is nothing to edit, so the whole page is disabled.
    headPage_->setEnabled(session_.headLoaded());
}

void DeliveryNoteEditor::refreshLines() {
    session_.RefreshLines();
    showLines(0);
}

void DeliveryNoteEditor::showLines(int current) {
    fillLinesGrid(current);
    // The total is the sum of the lines, so it is refreshed each time the grid is.
    taxable_->setText(AmountText(session_.taxableTotal()));
}

// ---- lines ----

void DeliveryNoteEditor::AddLines() {
    session_.setSourceOrder(false);
    if (!EnsureBodyPage()) return;
    // Asked only when plans exist but none has a customer chosen. The default answer is No, and
    // anything but Yes leads back to the plan box before a line is entered.
    if (session_.planEnabled() && session_.planCount() > 0 && session_.planCustomer().trimmed().isEmpty() &&
        Messages::ask(QStringLiteral("ATTENZIONE ! Nessuna delle Pianifiche  è stata selezionata !\r\n"
                                     "-----------------------------------------------------------\r\n"
                                     "                 Continuare comunque ?"),
                      false, Messages::Answer::No) != Messages::Answer::Yes) {
        ShowHeadPage();
        focusBox(S("BBH_Pianifica"));
        return;
    }
    // Locked before the exemption and expenses are worked out below, so the party and date they
    // are based on can no longer change.
    LockDocumentKey(true);
    grid_->setFocus();
    // Applies to new customer documents whose type has FATTURA set to S; an existing document
    // keeps the expenses it was saved with. The exemption is read first and the expenses are
    // locked last, after they have been applied.
    if (session_.isCustomerType() && session_.type().FATTURA.trimmed() == QLatin1String("S") &&
        session_.mode() == DeliveryNoteSession::Mode::New) {
        const QString party = session_.field(S("C_CLIFOR"));
        const QDate date = session_.head().date(S("D_DOCUMENTO"));
        session_.ReadExemption(party, date);
        session_.ApplyCollectionExpenses(party, date);
        session_.LockExpensesForExemption();
        refresh();
    }
    // A line that could not be stored ends the edit (with its question).
    if (!enterNewLines([this] { return NewLine(session_.lineHead(), session_.BlankLine(), this); },
                       [this](const DocumentLine& line) { return StoreLine(line); }, false))
        reject();
}

bool DeliveryNoteEditor::StoreLine(const DocumentLine& line) {
    const bool ok = lineStored(session_.StoreNewLine(line));
    // Repeated here because lines from the other sources do not pass through AddLines. The key is
    // locked even when the line could not be stored.
    LockDocumentKey(true);
    return ok;
}

void DeliveryNoteEditor::ModifyCurrentLine() {
    const int index = currentLine();
    if (index < 0) return;
    // The stock question comes before the dialog, so a refusal costs no typing. An empty result
    // from the dialog leaves the line as it was.
    if (session_.ChangeNeedsStockQuestion(index) && !confirmStockLineChange()) return;
    const auto edited = EditLine(session_.lineHead(), session_.LineRecordAt(index), this);
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

void DeliveryNoteEditor::DeleteCurrentLine() {
    const int index = currentLine();
    if (index < 0 || !confirmLineDeletion()) return;
    // Both buttons stay off while the line is being deleted, so that neither can act on a line
    // that is going away.
    deleteButton_->setEnabled(false);
    modifyButton_->setEnabled(false);
    session_.DeleteLine(index);
    deleteButton_->setEnabled(true);
    modifyButton_->setEnabled(true);
    // The same index is kept, so the line that followed the deleted one becomes current.
    showLines(index);
}

// ---- picks ----

void DeliveryNoteEditor::ShowPurchasedArticles() {
    // The register is kept for customers only.
    if (!session_.isCustomerType()) return;
    // The check is passed as a function, so the party is examined when the base asks for it.
    showPurchasedArticles([this] { return session_.PartyChanged(); });
}

} // namespace quarvo
