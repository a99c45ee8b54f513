/*
 * Shows one payment schedule row in a dialog and writes it back once the checks pass. Each entry
 * method sets the mode, party view and row, fills the fields through load(), then runs the dialog
 * modally; showEvent() then enables fields and buttons for that mode and looks up the
 * descriptions. A viewed row becomes editable through modify(), which reads it again first.
 * confirm() has the typed texts checked, merges them into a copy of the stored row and inserts or
 * updates it. Accepting the dialog is what makes the entry answer true.
 */
#include "accounting/forms/ScheduleItemForm.h"

#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/MovementCardParts.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PaymentTerms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

ScheduleItemForm::ScheduleItemForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFMFSCAD"));
    setWindowTitle(S("Inserimento/Modifica scadenza"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    auto caption = [this](const char* text) { return new QLabel(S(text), this); };

    account_ = new QComboBox(this);
    account_->setObjectName(S("DBCBConto"));
    // These two accounts are the fixed choices; load() appends another when a stored row carries
    // one.
    account_->addItems({ContoBanca(), ContoCassa()});
    subAccount_ = NewNamedEdit(this, S("EditC_SottoConto"), 10, true);
    subAccountText_ = NewNamedLabel(this, S("EDescSottoconto"), 200);
    AddFormRow(form, S("Conto"), {account_, caption("Sottoconto (F2)"), subAccount_, subAccountText_});
    dueDate_ = NewNamedEdit(this, S("EditD_Scadenza"));
    movementDate_ = NewNamedEdit(this, S("EditData_Movimento"));
    valueDate_ = NewNamedEdit(this, S("EditData_Valuta"));
    // With the mask set, an untouched date reads back as its two slashes, not as an empty string,
    // so isEmpty() cannot tell whether a date was typed.
    for (QLineEdit* e : {dueDate_, movementDate_, valueDate_})
        e->setInputMask(S("99/99/9999"));
    // The currency is a label: it is shown from the row and is not gathered again by collect().
    currency_ = NewNamedLabel(this, S("LValuta"), 200);
    AddFormRow(
        form, S("Data Scadenza"),
        {dueDate_, caption("Data Movimento"), movementDate_, caption("Data Valuta"), valueDate_, currency_});
    documentNumber_ = NewNamedEdit(this, S("EditN_Documento"), 32);
    documentDate_ = NewNamedEdit(this, S("EditData_Documento"));
    documentDate_->setInputMask(S("99/99/9999"));
    protocol_ = NewNamedEdit(this, S("EditN_Protocollo"), 15);
    AddFormRow(form, S("Num.Documento"),
               {documentNumber_, caption("Data Doc."), documentDate_, caption("Num.Protoc."), protocol_});
    documentTotal_ = NewNamedEdit(this, S("EditT_Documento"));
    attivo_ = NewNamedEdit(this, S("EditImporto_Attivo"));
    passivo_ = NewNamedEdit(this, S("EditImporto_Passivo"));
    tipo_ = NewNamedEdit(this, S("EditTipo"), 5);
    AddFormRow(form, S("Tot.Doc."),
               {documentTotal_, caption("Importo Attivo"), attivo_, caption("Importo Passivo"), passivo_,
                caption("Tipo Doc"), tipo_});
    description1_ = NewNamedEdit(this, S("EditDescrizione1"), 52, true);
    description2_ = NewNamedEdit(this, S("EditDescrizione2"), 52, true);
    AddFormRow(form, S("Descrizione"), {description1_});
    AddFormRow(form, QString(), {description2_});
    customer_ = NewNamedEdit(this, S("EditC_Cliente"), 15, true);
    customerName_ = NewNamedLabel(this, S("customerName"), 200);
    AddFormRow(form, S("Cliente (F2)"), {customer_, customerName_});
    supplier_ = NewNamedEdit(this, S("EditC_Fornitore"), 15, true);
    supplierName_ = NewNamedLabel(this, S("supplierName"), 200);
    AddFormRow(form, S("Fornitore (F2)"), {supplier_, supplierName_});
    payment_ = NewNamedEdit(this, S("EditC_Pagamento"), 5, true);
    paymentText_ = NewNamedLabel(this, S("EDescPagamento"), 200);
    AddFormRow(form, S("Pagamento (F2)"), {payment_, paymentText_});
    abiCab_ = NewNamedEdit(this, S("EditBanca_Abi_Cab"), 10, true);
    swift_ = NewNamedEdit(this, S("EditBanca_Swift"), 15, true);
    bban_ = NewNamedEdit(this, S("EditBanca_Bban"), 40, true);
    AddFormRow(form, S("Banca ABI-CAB"), {abiCab_, caption("SWIFT"), swift_});
    AddFormRow(form, S("IBAN/BBAN"), {bban_});

    auto* buttons = new QHBoxLayout;
    modifyButton_ = AddBarButton(this, buttons, S("BBModifica"), S("&Modifica (INS o F9)"));
    confirmButton_ = AddBarButton(this, buttons, S("BBConferma"), S("&Conferma (INS o F9 )"));
    cancelButton_ = AddBarButton(this, buttons, S("BBAnnulla"), S("&Annulla"));
    v->addLayout(buttons);
    status_ = new QLabel(this);
    status_->setObjectName(S("StatusBar1"));
    v->addWidget(status_);

    connect(modifyButton_, &QPushButton::clicked, this, [this] { modify(); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    OnF2(subAccount_, this, [this] { pickSubAccount(); });
    OnF2(customer_, this, [this] { pickParty(true); });
    OnF2(supplier_, this, [this] { pickParty(false); });
    OnF2(payment_, this, [this] { pickPayment(); });
    // activated is emitted when the user chooses an entry, not when setCurrentIndex() is called.
    // load() and pickSubAccount() can therefore set the account without accountLeft() wiping the
    // bank fields.
    connect(account_, &QComboBox::activated, this, [this] { accountLeft(); });
    // editingFinished comes from Return or loss of focus, not from setText(), so code that fills
    // these fields has to bring the descriptions up to date itself.
    connect(customer_, &QLineEdit::editingFinished, this, [this] { decodeParty(true); });
    connect(supplier_, &QLineEdit::editingFinished, this, [this] { decodeParty(false); });
    connect(payment_, &QLineEdit::editingFinished, this, [this] { decodePayment(); });
    // The signal covers the whole application: the hint also goes out when focus moves to another
    // window or to none. The four fields tested are the ones wired to OnF2 above, so a new F2
    // field belongs in both places.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool list = now == subAccount_ || now == customer_ || now == supplier_ || now == payment_;
        status_->setText(list ? S(">>>>>F2=LISTA") : QString());
    });
}

void ScheduleItemForm::setAmountDecimals(const QString& valuta) {
    // Amounts in the row's currency take its decimals: a bank receipt collects whole cents, so
    // more decimals typed are refused rather than rounded away in the bank file. The columns
    // hold 14 whole digits.
    const int decimals = CurrencyService(DM1()).GetDecimals(valuta, S("T"));
    // The first figure counts the digits on both sides of the point. A currency with 2 decimals
    // gives numeric(16, 2) and one with none gives numeric(14, 0), so 14 whole digits remain in
    // either case.
    const NumberFormat format = NumberFormat::numeric(14 + decimals, decimals);
    SetNumberField(documentTotal_, S("Tot.Doc."), format);
    SetNumberField(attivo_, S("Importo Attivo"), format);
    SetNumberField(passivo_, S("Importo Passivo"), format);
}

void ScheduleItemForm::load(const records::TFSCADRecord& r) {
    // Done before the amounts are written below, so that the three fields already carry the format
    // of this row's currency when their text arrives.
    setAmountDecimals(r.VALUTA);
    const int at = account_->findText(r.CONTO.trimmed());
    // An account outside the list is appended and selected, so that showing and saving the row
    // does not replace it with another. With just the two fixed entries present, it lands at index
    // 2. The entry stays in the combo as long as the form lives, and a blank account leaves the
    // selection where it was.
    if (at >= 0)
        account_->setCurrentIndex(at);
    else if (!r.CONTO.trimmed().isEmpty()) {
        account_->addItem(r.CONTO.trimmed());
        account_->setCurrentIndex(account_->count() - 1);
    }
    subAccount_->setText(r.C_SOTTOCONTO.trimmed());
    dueDate_->setText(MovementDateText(r.D_SCADENZA));
    movementDate_->setText(MovementDateText(r.DATA_MOVIMENTO));
    valueDate_->setText(MovementDateText(r.DATA_VALUTA));
    documentNumber_->setText(r.N_DOCUMENTO.trimmed());
    documentDate_->setText(MovementDateText(r.DATA_DOCUMENTO));
    protocol_->setText(r.N_PROTOCOLLO.trimmed());
    documentTotal_->setText(r.T_DOCUMENTO.toString());
    attivo_->setText(r.IMPORTO_ATTIVO.toString());
    passivo_->setText(r.IMPORTO_PASSIVO.toString());
    tipo_->setText(r.TIPO.trimmed());
    description1_->setText(r.DESCRIZIONE1.trimmed());
    description2_->setText(r.DESCRIZIONE2.trimmed());
    customer_->setText(r.C_CLIENTE.trimmed());
    supplier_->setText(r.C_FORNITORE.trimmed());
    payment_->setText(r.C_PAGAMENTO.trimmed());
    abiCab_->setText(r.BANCA_ABI_CAB.trimmed());
    swift_->setText(r.BANCA_CODICE_SWIFT.trimmed());
    bban_->setText(r.BANCA_COD_BBAN.trimmed());
    currency_->setText(r.VALUTA.trimmed());
}

// Builds the record to write from a copy of row_, so columns without an input field, such as
// VALUTA and N_PROGRESSIVO, keep the values they were read with. The update depends on this for
// the row's number.
records::TFSCADRecord ScheduleItemForm::collect() const {
    records::TFSCADRecord r = row_;
    r.CONTO = account_->currentText().trimmed();
    r.C_SOTTOCONTO = subAccount_->text().trimmed();
    r.D_SCADENZA = MovementDateOf(dueDate_);
    r.DATA_MOVIMENTO = MovementDateOf(movementDate_);
    r.DATA_VALUTA = MovementDateOf(valueDate_);
    r.N_DOCUMENTO = documentNumber_->text().trimmed();
    r.DATA_DOCUMENTO = MovementDateOf(documentDate_);
    r.N_PROTOCOLLO = protocol_->text();
    r.T_DOCUMENTO = NumberFieldValue(documentTotal_);
    r.IMPORTO_ATTIVO = NumberFieldValue(attivo_);
    r.IMPORTO_PASSIVO = NumberFieldValue(passivo_);
    r.TIPO = tipo_->text().trimmed();
    r.DESCRIZIONE1 = description1_->text();
    r.DESCRIZIONE2 = description2_->text();
    r.C_CLIENTE = customer_->text().trimmed();
    r.C_FORNITORE = supplier_->text().trimmed();
    r.C_PAGAMENTO = payment_->text().trimmed();
    r.BANCA_ABI_CAB = abiCab_->text();
    r.BANCA_CODICE_SWIFT = swift_->text();
    r.BANCA_COD_BBAN = bban_->text();
    return r;
}

// The values are matched to the members of ScheduleItemInput by position. They are nearly all
// plain texts, so two swapped entries would still compile and the check would judge the wrong
// field. The dates go as typed, not converted as collect() does.
ScheduleItemInput ScheduleItemForm::input() const {
    return {account_->currentText(),  subAccount_->text(),   payment_->text(),
            abiCab_->text(),          bban_->text(),         customer_->text(),
            supplier_->text(),        description1_->text(), description2_->text(),
            dueDate_->text(),         movementDate_->text(), NumberFieldText(attivo_),
            NumberFieldText(passivo_)};
}

// Mode, view and party name have to be set before exec(), because showEvent() reads them while the
// dialog opens.
bool ScheduleItemForm::InsertScadenza(const QString& party, const QString& partyName, PartyView view) {
    view_ = view;
    party_ = party.trimmed();
    partyName_ = partyName.trimmed();
    mode_ = Mode::Insert;
    row_ = NewScadenza();
    // savedRow() therefore answers 0 until confirm() stores the number returned by the insert.
    row_.N_PROGRESSIVO = 0;
    // A fixed party is put into the row itself, since its field is locked during entry and
    // collect() still takes the code from that field.
    if (view_ == PartyView::Customer) row_.C_CLIENTE = party_;
    if (view_ == PartyView::Supplier) row_.C_FORNITORE = party_;
    load(row_);
    return exec() == QDialog::Accepted;
}

bool ScheduleItemForm::EditScadenza(int number, const QString& party, PartyView view,
                                    const QString& partyName) {
    view_ = view;
    party_ = party.trimmed();
    partyName_ = partyName.trimmed();
    std::optional<records::TFSCADRecord> r;
    try {
        // A failed read and a row that does not exist end the same way: one message, and false
        // without opening the dialog.
        r = ReadScadenza(DM1(), number);
    } catch (const std::exception&) {
        r.reset();
    }
    if (!r) {
        Messages::error(S("Errore di riposizionamento 01"));
        return false;
    }
    mode_ = Mode::View;
    row_ = *r;
    load(row_);
    return exec() == QDialog::Accepted;
}

// Switches the fields on or off together, then locks the exceptions again, so the exceptions must
// come last. It reads mode_, view_ and the selected account, which have to be set beforehand.
void ScheduleItemForm::setEditable(bool on) {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setEnabled(on);
    account_->setEnabled(on);
    if (!on) return;
    tipo_->setEnabled(false);
    // Only the code of the party being browsed is locked; in a customer's view the supplier can
    // still be typed, and the other way round.
    if (view_ == PartyView::Customer) customer_->setEnabled(false);
    if (view_ == PartyView::Supplier) supplier_->setEnabled(false);
    const bool bank = account_->currentText() == ContoBanca();
    // On a new row the bank details are open for the bank account alone. A stored row keeps them
    // open whatever the account: with the cash account, Insert gives false and Modify gives true.
    for (QLineEdit* e : {abiCab_, swift_, bban_})
        e->setEnabled(bank || mode_ != Mode::Insert);
}

// Runs inside exec(), after load() has filled the fields. It enables exactly one of the two action
// buttons, and modify() and confirm() rely on that state to ignore a key that does not fit the
// mode.
void ScheduleItemForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    customerName_->clear();
    supplierName_->clear();
    setEditable(mode_ != Mode::View);
    modifyButton_->setEnabled(mode_ == Mode::View);
    confirmButton_->setEnabled(mode_ != Mode::View);
    try {
        if (mode_ == Mode::View) {
            // Called here for its two descriptions; the verdict is not looked at, so a stored row
            // that would fail the check can still be viewed.
            const ScheduleItemCheck check = CheckScadenza(DM1(), input(), false);
            paymentText_->setText(check.paymentDescription);
            subAccountText_->setText(check.subAccountDescription);
        }
        // load() fills the codes with setText(), which does not trigger the lookups, so the names
        // are fetched here.
        decodeParty(true);
        decodeParty(false);
        // Comes after the lookups so that, on a new row, the name handed in by the caller replaces
        // whatever they found.
        if (view_ == PartyView::Customer && mode_ != Mode::View) customerName_->setText(partyName_);
        if (view_ == PartyView::Supplier && mode_ != Mode::View) supplierName_->setText(partyName_);
    } catch (const std::exception& ex) {
        Messages::error(QString::fromUtf8(ex.what()));
    }
    if (mode_ == Mode::View)
        cancelButton_->setFocus();
    else
        account_->setFocus();
}

void ScheduleItemForm::keyPressEvent(QKeyEvent* e) {
    // Keys that are not taken go on to QDialog, where Escape rejects the dialog.
    if (!RunModifyConfirmKey(
            e, mode_ == Mode::View, [this] { modify(); }, [this] { confirm(); }))
        QDialog::keyPressEvent(e);
}

void ScheduleItemForm::modify() {
    // The key handler calls this directly, without passing through the button, so the button's
    // state is tested here too.
    if (!modifyButton_->isEnabled()) return;
    // The row as it stands now, not as it was read; when it cannot be read, why is told and the
    // row stays as it was shown.
    const bool read = RunGuarded([this] {
        if (const auto r = ReadScadenza(DM1(), row_.N_PROGRESSIVO)) {
            row_ = *r;
            load(row_);
        }
    });
    // The form is still in View with the button enabled, so the user can try again.
    if (!read) return;
    mode_ = Mode::Modify;
    setEditable(true);
    modifyButton_->setEnabled(false);
    confirmButton_->setEnabled(true);
    account_->setFocus();
}

// Clears the bank details of a new row and opens them for the bank account alone. Choosing the
// same account again also emits activated, so it empties them too. A stored row is left untouched,
// which keeps its bank details when its account is changed.
void ScheduleItemForm::accountLeft() {
    if (mode_ != Mode::Insert) return;
    const bool bank = account_->currentText() == ContoBanca();
    for (QLineEdit* e : {abiCab_, swift_, bban_}) {
        e->clear();
        e->setEnabled(bank);
    }
}

void ScheduleItemForm::pickSubAccount() {
    if (!subAccount_->isEnabled()) return;
    const QString account = account_->currentText();
    const auto c = PickSubAccountOf(account);
    if (!c) return;
    // The bank or cash account chosen by the user stays. Any other account follows the picked
    // sub-account, provided that account is in the combo; otherwise the selection does not move.
    if (account != ContoBanca() && account != ContoCassa()) {
        const int at = account_->findText(c->conto.trimmed());
        if (at >= 0) account_->setCurrentIndex(at);
    }
    subAccount_->setText(c->codice.trimmed());
    subAccountText_->setText(c->descrizione.trimmed());
}

// Uses the pickers registered with the first note form. F2 does nothing when the field is locked
// or no picker is set, and a cancelled choice leaves code and name as they were.
void ScheduleItemForm::pickParty(bool customer) {
    QLineEdit* code = customer ? customer_ : supplier_;
    QLabel* name = customer ? customerName_ : supplierName_;
    const auto& pickers = FirstNoteEntryForm::currentPickers();
    const auto& pick = customer ? pickers.customer : pickers.supplier;
    if (!code->isEnabled() || !pick) return;
    if (const auto c = pick(this)) {
        code->setText(c->code.trimmed());
        // Written here because setText() on the code does not start decodeParty().
        name->setText(c->text.trimmed());
    }
}

void ScheduleItemForm::pickPayment() {
    const auto& pick = FirstNoteEntryForm::currentPickers().payment;
    if (!payment_->isEnabled() || !pick) return;
    if (const auto c = pick(this)) {
        payment_->setText(c->code.trimmed());
        paymentText_->setText(c->text.trimmed());
    }
}

void ScheduleItemForm::decodeParty(bool customer) {
    ShowPartyName(customer ? customer_ : supplier_, customer ? customerName_ : supplierName_, customer);
}

// An empty code clears the description without a query, and an unknown code leaves it blank. If
// the lookup fails, the error is told and the earlier description stays.
void ScheduleItemForm::decodePayment() {
    const QString code = payment_->text().trimmed();
    if (code.isEmpty()) {
        paymentText_->clear();
        return;
    }
    try {
        const auto d = GetDescrPagamento(DM1(), code);
        paymentText_->setText(d ? d->description.trimmed() : QString());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

void ScheduleItemForm::showCheck(const ScheduleItemCheck& check) {
    // The descriptions are refreshed even when the check fails, so they match the codes just
    // checked while the user corrects the field.
    paymentText_->setText(check.paymentDescription);
    subAccountText_->setText(check.subAccountDescription);
    if (check.ok) return;
    Messages::warning(check.message);
    QWidget* focus = attivo_;
    // A failure that names no field sends the focus to the active amount. The switch has no
    // default, so a compiler can warn when a new ScheduleItemField value is not handled.
    switch (check.focus.value_or(ScheduleItemField::Attivo)) {
    case ScheduleItemField::Payment:
        focus = payment_;
        break;
    case ScheduleItemField::AbiCab:
        focus = abiCab_;
        break;
    case ScheduleItemField::Bban:
        focus = bban_;
        break;
    case ScheduleItemField::SubAccount:
        focus = subAccount_;
        break;
    case ScheduleItemField::Supplier:
        focus = supplier_;
        break;
    case ScheduleItemField::Description:
        focus = description1_;
        break;
    case ScheduleItemField::DueDate:
        focus = dueDate_;
        break;
    case ScheduleItemField::MovementDate:
        focus = movementDate_;
        break;
    case ScheduleItemField::Attivo:
        focus = attivo_;
        break;
    case ScheduleItemField::Passivo:
        focus = passivo_;
        break;
    }
    focus->setFocus();
}

// Number formats are checked first, then the whole row, and the write comes last. Each failure
// returns with the dialog open and the typed values in place, so accept() is reached only after
// the write reported no error.
void ScheduleItemForm::confirm() {
    if (!confirmButton_->isEnabled()) return;
    if (!CheckNumberFields(this)) return;
    try {
        const ScheduleItemCheck check = CheckScadenza(DM1(), input(), true);
        showCheck(check);
        if (!check.ok) return;
        const records::TFSCADRecord r = collect();
        QString error;
        if (mode_ == Mode::Insert) {
            // Qualified because inside the class the plain name finds the member InsertScadenza(),
            // which hides the free function and takes other arguments.
            const auto n = quarvo::InsertScadenza(DM1(), r, error);
            if (n) row_.N_PROGRESSIVO = *n;
        } else {
            error = UpdateScadenza(DM1(), r);
        }
        // The write can fail in two ways, by an error text or by an exception; both are told with
        // the same prefix.
        if (!error.isEmpty()) {
            Messages::error(S("Errore in Post:") + error);
            return;
        }
    } catch (const std::exception& e) {
        Messages::error(S("Errore in Post:") + QString::fromUtf8(e.what()));
        return;
    }
    // Makes exec() return Accepted and the entry answer true, which is the caller's cue to commit.
    accept();
}

ScheduleItemForm::~ScheduleItemForm() {
    // The child widgets are deleted by the base class destructors, after the members of this form
    // are gone. A field losing focus at that point could still emit editingFinished into a lambda
    // that uses those members, so the children are disconnected first.
    DisconnectFromChildren(this);
}

} // namespace quarvo
