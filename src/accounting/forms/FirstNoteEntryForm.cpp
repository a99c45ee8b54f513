/*
 * Edits one movement of the bank or cash first note, new or stored. The public entries check the
 * account, load a record into the edits and run the dialog; showing it then looks up the
 * descriptions and sets what may be edited for the current mode. A stored movement opens for
 * viewing and has to be switched to editing. Confirming checks the input, collects the edits into
 * a record and saves it, and the dialog is accepted only after the save succeeded. The pickers for
 * parties and payments are shared by the whole program and must be registered before F2 can use
 * them.
 */
#include "accounting/forms/FirstNoteEntryForm.h"

#include "accounting/forms/MovementCardParts.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PaymentTerms.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// Created at the first call, so pickers can be registered at any time, even during static
// initialisation of another unit.
FirstNoteEntryForm::Pickers& pickers() {
    static FirstNoteEntryForm::Pickers p;
    return p;
}

} // namespace

// Replaces the whole set. A picker left empty makes its F2 key do nothing in this form.
void FirstNoteEntryForm::setPickers(Pickers p) {
    pickers() = std::move(p);
}

// The reference stays valid for the life of the program and shows later registrations.
// DoubleRegistrationForm uses the same pickers through it.
const FirstNoteEntryForm::Pickers& FirstNoteEntryForm::currentPickers() {
    return pickers();
}

// Only builds and wires the widgets; load() and showEvent() supply the values and the enabled
// state.
FirstNoteEntryForm::FirstNoteEntryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFPNOTCAS"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);

    subAccountEdit_ = NewNamedEdit(this, S("EditC_SottoConto"), 10, true);
    subAccountText_ = NewNamedLabel(this, S("EdescConto"), 200);
    currencyLabel_ = NewNamedLabel(this, S("LTipoValuta"), 200);
    currencyLabel_->hide();
    AddFormRow(form, S("Sottoconto (F2)"), {subAccountEdit_, subAccountText_, currencyLabel_});
    movementDate_ = NewNamedEdit(this, S("EditData_Movimento"));
    valueDate_ = NewNamedEdit(this, S("EditData_Valuta"));
    for (QLineEdit* e : {movementDate_, valueDate_})
        e->setInputMask(S("99/99/9999"));
    AddFormRow(form, S("Data Movimento"), {movementDate_});
    AddFormRow(form, S("Data Valuta"), {valueDate_});
    description1_ = NewNamedEdit(this, S("EditDescrizione"), 52, true);
    description2_ = NewNamedEdit(this, S("EditDescrizione2"), 52, true);
    AddFormRow(form, S("Descrizione"), {description1_});
    AddFormRow(form, QString(), {description2_});
    customerEdit_ = NewNamedEdit(this, S("editC_cliente"), 15, true);
    customerName_ = NewNamedLabel(this, S("customerName"), 200);
    AddFormRow(form, S("Cliente (F2)"), {customerEdit_, customerName_});
    supplierEdit_ = NewNamedEdit(this, S("editC_fornitore"), 15, true);
    supplierName_ = NewNamedLabel(this, S("supplierName"), 200);
    AddFormRow(form, S("Fornitore (F2)"), {supplierEdit_, supplierName_});
    documentNumber_ = NewNamedEdit(this, S("EditN_Documento"), 32);
    protocol_ = NewNamedEdit(this, S("EditN_protocollo"), 15);
    AddFormRow(form, S("Num.Documento"), {documentNumber_, new QLabel(S("Num.Protoc."), this), protocol_});
    documentDate_ = NewNamedEdit(this, S("EditData_Documento"));
    documentDate_->setInputMask(S("99/99/9999"));
    documentTotal_ = NewNamedEdit(this, S("EditT_Documento"));
    AddFormRow(form, S("Data Documento"), {documentDate_, new QLabel(S("Tot.Doc."), this), documentTotal_});
    attivo_ = NewNamedEdit(this, S("EditImporto_Attivo"));
    passivo_ = NewNamedEdit(this, S("EditImporto_Passivo"));
    AddFormRow(form, S("Importo Attivo"), {attivo_, new QLabel(S("Importo Passivo"), this), passivo_});
    // The movement's columns hold four decimals.
    SetNumberField(documentTotal_, S("Tot.Doc."), NumberFormat::numeric(18, 4));
    SetNumberField(attivo_, S("Importo Attivo"), NumberFormat::numeric(18, 4));
    SetNumberField(passivo_, S("Importo Passivo"), NumberFormat::numeric(18, 4));
    tipo_ = NewNamedEdit(this, S("DBEdit4"), 5);
    tipo_->setEnabled(false);
    AddFormRow(form, S("Tipo Doc"), {tipo_});
    payment_ = NewNamedEdit(this, S("EditC_Pagamento"), 5, true);
    paymentText_ = NewNamedLabel(this, S("EDescpagamento"), 200);
    AddFormRow(form, S("Pagamento (F2)"), {payment_, paymentText_});
    swift_ = NewNamedEdit(this, S("DBEdit1"), 15);
    abiCab_ = NewNamedEdit(this, S("DBEdit3"), 10);
    bban_ = NewNamedEdit(this, S("DBEdit2"), 40);
    AddFormRow(form, S("Banca SWIFT"), {swift_, new QLabel(S("B.Abi Cab"), this), abiCab_});
    AddFormRow(form, S("Cod.IBAN"), {bban_});

    auto* buttons = new QHBoxLayout;
    confirmButton_ = new QPushButton(S("&Conferma"), this);
    confirmButton_->setObjectName(S("BBCOnferma"));
    cancelButton_ = new QPushButton(S("&Annulla"), this);
    cancelButton_->setObjectName(S("BBAnnulla"));
    modifyButton_ = new QPushButton(S("&Modifica"), this);
    modifyButton_->setObjectName(S("BBModifica"));
    // Push buttons in a dialog are auto-default, so Enter in an edit would press one of them.
    // Switching this off keeps Enter from confirming or leaving by accident.
    for (QPushButton* b : {confirmButton_, modifyButton_, cancelButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    // Confirm goes through confirm() and not straight to accept(), because the movement must be
    // checked and saved first.
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(modifyButton_, &QPushButton::clicked, this, [this] { modify(); });
    OnF2(subAccountEdit_, this, [this] { pickSubAccount(); });
    OnF2(customerEdit_, this, [this] { pickParty(true); });
    OnF2(supplierEdit_, this, [this] { pickParty(false); });
    OnF2(payment_, this, [this] { pickPayment(); });
    // Leaving the sub-account also checks the two parties as a pair, while leaving a party edit
    // only refreshes that party's name.
    connect(subAccountEdit_, &QLineEdit::editingFinished, this, [this] {
        decodeSubAccount();
        DecodeParties();
    });
    connect(customerEdit_, &QLineEdit::editingFinished, this, [this] { decodeParty(true); });
    connect(supplierEdit_, &QLineEdit::editingFinished, this, [this] { decodeParty(false); });
    connect(valueDate_, &QLineEdit::editingFinished, this, [this] { valueDateLeft(); });
}

// The counterpart of collect(): a column handled in only one of the two would be lost or blanked
// when a stored movement is saved. Setting texts from code does not emit editingFinished, so no
// name is looked up here; showEvent() does that.
void FirstNoteEntryForm::load(const records::TFPNBARecord& m) {
    subAccountEdit_->setText(m.C_SOTTOCONTO.trimmed());
    movementDate_->setText(MovementDateText(m.DATA_MOVIMENTO));
    valueDate_->setText(MovementDateText(m.DATA_VALUTA));
    description1_->setText(m.DESCRIZIONE1.trimmed());
    description2_->setText(m.DESCRIZIONE2.trimmed());
    customerEdit_->setText(m.C_CLIENTE.trimmed());
    supplierEdit_->setText(m.C_FORNITORE.trimmed());
    documentNumber_->setText(m.N_DOCUMENTO.trimmed());
    protocol_->setText(m.N_PROTOCOLLO.trimmed());
    documentDate_->setText(MovementDateText(m.DATA_DOCUMENTO));
    documentTotal_->setText(m.T_DOCUMENTO.toString());
    attivo_->setText(m.IMPORTO_ATTIVO.toString());
    passivo_->setText(m.IMPORTO_PASSIVO.toString());
    tipo_->setText(m.TIPO.trimmed());
    payment_->setText(m.C_PAGAMENTO.trimmed());
    swift_->setText(m.BANCA_CODICE_SWIFT.trimmed());
    abiCab_->setText(m.BANCA_ABI_CAB.trimmed());
    bban_->setText(m.BANCA_COD_BBAN.trimmed());
    // The currency has no edit of its own. It travels in currency_, from here or from the value
    // date, back to collect().
    currency_ = m.VALUTA.trimmed();
    currencyLabel_->setText(currency_);
}

// Builds the record from the edits without checking them, so confirm() calls it last. The row
// number is 0 for a new movement and the stored one for a change.
records::TFPNBARecord FirstNoteEntryForm::collect() const {
    records::TFPNBARecord m;
    m.N_PROGRESSIVO = row_;
    m.CONTO = conto_;
    m.C_SOTTOCONTO = subAccountEdit_->text().trimmed();
    m.DATA_MOVIMENTO = MovementDateOf(movementDate_);
    m.DATA_VALUTA = MovementDateOf(valueDate_);
    m.DESCRIZIONE1 = description1_->text();
    m.DESCRIZIONE2 = description2_->text();
    // An empty customer is written as a single space, while an empty supplier stays empty. load()
    // trims, so the space shows as an empty edit.
    m.C_CLIENTE = customerEdit_->text().trimmed().isEmpty() ? S(" ") : customerEdit_->text().trimmed();
    m.C_FORNITORE = supplierEdit_->text().trimmed();
    m.N_DOCUMENTO = documentNumber_->text();
    m.N_PROTOCOLLO = protocol_->text();
    m.DATA_DOCUMENTO = MovementDateOf(documentDate_);
    m.T_DOCUMENTO = NumberFieldValue(documentTotal_);
    m.IMPORTO_ATTIVO = NumberFieldValue(attivo_);
    m.IMPORTO_PASSIVO = NumberFieldValue(passivo_);
    m.C_PAGAMENTO = payment_->text().trimmed();
    m.VALUTA = currency_;
    m.TIPO = tipo_->text();
    m.BANCA_CODICE_SWIFT = swift_->text();
    m.BANCA_COD_BBAN = bban_->text();
    m.BANCA_ABI_CAB = abiCab_->text().trimmed();
    return m;
}

// The movement's account, party and kind, shared by a new and a stored movement; false (and no
// row) for an account that is neither bank nor cash.
bool FirstNoteEntryForm::begin(const QString& party, const QString& subAccount, const QString& kind,
                               const QString& conto, int& row) {
    if (!FirstNoteTable(conto)) {
        Messages::error(S("Errore interno né banca né cassa"));
        row = 0;
        return false;
    }
    // Trimmed once here because later code compares these values exactly, for instance conto_ with
    // ContoBanca() and kind_ with single letters.
    conto_ = conto.trimmed();
    kind_ = kind.trimmed();
    party_ = party.trimmed();
    subAccount_ = subAccount.trimmed();
    return true;
}

// The return value only says that the account was valid: it is true for a cancelled card too, so
// callers must also look at result(). The row comes back as 0 in both cases, since saving does not
// set the number.
bool FirstNoteEntryForm::InsertMovimento(const QString& party, const QString& subAccount, const QString& kind,
                                         const QString& conto, int& row) {
    if (!begin(party, subAccount, kind, conto, row)) return false;
    mode_ = Mode::Insert;
    row_ = 0;
    // The flags go into CheckMovimento() at each confirmation, so they are cleared here to keep
    // one movement's state out of the next.
    flags_ = {};
    records::TFPNBARecord m;
    const QDateTime today(Clock::today(), QTime(0, 0));
    m.DATA_MOVIMENTO = m.DATA_VALUTA = m.DATA_DOCUMENTO = today;
    m.CONTO = conto_;
    // The party becomes the customer for kind C and the supplier for any other kind. With kind C
    // and party 120 the customer is 120 and the supplier blank; with kind S the browser passes no
    // party, and the sub-account is filled below instead.
    m.C_CLIENTE = kind_ == QLatin1String("C") ? party_ : S(" ");
    m.C_FORNITORE = kind_ == QLatin1String("C") ? S(" ") : party_;
    m.TIPO = S("000");
    m.VALUTA = ValutaDitta();
    if (kind_ == QLatin1String("S")) m.C_SOTTOCONTO = subAccount_;
    // Has to come before exec(), because showEvent() looks up descriptions from the texts already
    // in the edits.
    load(m);
    const bool ok = exec() == QDialog::Accepted;
    row = ok ? row_ : 0;
    return true;
}

// The row goes in as the number of the movement to open and comes out unchanged if the card was
// confirmed, or as 0 if it was cancelled or could not be read.
bool FirstNoteEntryForm::EditMovimento(const QString& party, const QString& subAccount, const QString& kind,
                                       const QString& conto, int& row) {
    if (!begin(party, subAccount, kind, conto, row)) return false;
    // The card opens read-only; modify() has to be pressed before confirming becomes possible.
    mode_ = Mode::View;
    flags_ = {};
    std::optional<records::TFPNBARecord> m;
    // A read that throws is treated like a movement that does not exist, so both end in the same
    // message.
    try {
        m = ReadMovimento(DM1(), conto_, row);
    } catch (const std::exception&) {
        m.reset();
    }
    if (!m) {
        Messages::error(S("Errore di riposizionamento 01"));
        row = 0;
        return false;
    }
    row_ = row;
    load(*m);
    const bool ok = exec() == QDialog::Accepted;
    row = ok ? row_ : 0;
    return ok;
}

// Works from the general rule to the exceptions, and the order matters: the first loop enables
// every edit, so the later lines must switch off those that stay locked. For a cash movement of
// kind C, switching on still leaves the type, the three bank fields and the customer disabled.
void FirstNoteEntryForm::setEditable(bool on) {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setEnabled(on);
    tipo_->setEnabled(false);
    const bool bank = conto_ == ContoBanca();
    for (QLineEdit* e : {swift_, abiCab_, bban_}) {
        e->setEnabled(on && bank);
        // Without a bank account these fields also drop out of the tab order.
        e->setFocusPolicy(bank ? Qt::StrongFocus : Qt::NoFocus);
    }
    if (!on) return;
    // The edit the caller fixed stays as the caller gave it.
    if (kind_ == QLatin1String("C")) customerEdit_->setEnabled(false);
    if (kind_ == QLatin1String("F")) supplierEdit_->setEnabled(false);
    if (kind_ == QLatin1String("S")) subAccountEdit_->setEnabled(false);
}

// Completes the form once load() has filled it. The descriptions are not part of the record, so
// they are cleared and looked up from the codes; the buttons follow the mode, with confirm and
// modify never enabled together.
void FirstNoteEntryForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowTitle(S("Inserimento/Modifica prima nota ") + conto_);
    customerName_->clear();
    supplierName_->clear();
    subAccountText_->clear();
    setEditable(mode_ != Mode::View);
    if (mode_ == Mode::Insert) {
        currency_ = ValutaDitta();
        currencyLabel_->setText(currency_);
    }
    decodeSubAccount();
    // Only a filled code is looked up; the name of an empty one was already cleared above.
    if (!customerEdit_->text().trimmed().isEmpty()) decodeParty(true);
    if (!supplierEdit_->text().trimmed().isEmpty()) decodeParty(false);
    if (const auto term = GetDescrPagamento(DM1(), payment_->text().trimmed()))
        paymentText_->setText(term->description.trimmed());
    confirmButton_->setText(S("Conferma "));
    cancelButton_->setText(S("&Esci "));
    confirmButton_->setEnabled(mode_ != Mode::View);
    modifyButton_->setEnabled(mode_ == Mode::View);
    cancelButton_->setFocus();
}

void FirstNoteEntryForm::modify() {
    // Once editing has begun, a second call must not run the switch again.
    if (!modifyButton_->isEnabled()) return;
    // The mode also decides how confirm() saves: Modify leads to an update of the row read by
    // EditMovimento().
    mode_ = Mode::Modify;
    setEditable(true);
    confirmButton_->setEnabled(true);
    modifyButton_->setEnabled(false);
}

// A code that is not found gives a blank description. If the lookup fails, the message is shown
// and the previous description stays.
void FirstNoteEntryForm::decodeSubAccount() {
    const QString code = subAccountEdit_->text().trimmed();
    if (code.isEmpty()) {
        subAccountText_->clear();
        return;
    }
    try {
        subAccountText_->setText(GetDSottoconto(DM1(), conto_, code).value_or(QString()).trimmed());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

void FirstNoteEntryForm::decodeParty(bool customer) {
    ShowPartyName(customer ? customerEdit_ : supplierEdit_, customer ? customerName_ : supplierName_,
                  customer);
}

void FirstNoteEntryForm::DecodeParties() {
    decodeParty(true);
    decodeParty(false);
    // The codes are read after decodeParty() has run on both, so the test applies to what the
    // edits hold after the lookups.
    const bool customer = !customerEdit_->text().trimmed().isEmpty();
    const bool supplier = !supplierEdit_->text().trimmed().isEmpty();
    // Equal means both filled or both empty, and then both are cleared: customer 12 with supplier
    // 7 leaves neither, customer 12 alone stays.
    if (customer == supplier) {
        for (QLineEdit* e : {customerEdit_, supplierEdit_})
            e->clear();
        customerName_->clear();
        supplierName_->clear();
    }
}

void FirstNoteEntryForm::valueDateLeft() {
    const QDateTime d = MovementDateOf(valueDate_);
    // An incomplete or impossible date leaves the currency as it was; confirm() refuses such a
    // date later.
    if (!d.isValid()) return;
    currency_ = CurrencyForValueDate(d.date());
    currencyLabel_->setText(currency_);
}

void FirstNoteEntryForm::pickSubAccount() {
    // The enabled test comes first, so the shared form is not acquired for a locked edit and each
    // successful acquire meets the release below.
    if (!subAccountEdit_->isEnabled() || !AcquireFFCont()) return;
    const auto c =
        conto_ == ContoBanca() ? FFCont().SelectSottocontoBanca() : FFCont().SelectSottocontoCassa();
    ReleaseFFCont();
    if (!c) return;
    subAccountEdit_->setText(c->codice.trimmed());
    subAccountText_->setText(c->descrizione.trimmed());
}

void FirstNoteEntryForm::pickParty(bool customer) {
    QLineEdit* code = customer ? customerEdit_ : supplierEdit_;
    QLabel* name = customer ? customerName_ : supplierName_;
    const auto& pick = customer ? pickers().customer : pickers().supplier;
    if (!code->isEnabled() || !pick) return;
    // Cleared before the picker opens, so cancelling leaves the party empty. This is also the way
    // to remove a party with F2; the payment picker keeps its old value instead.
    code->clear();
    name->clear();
    if (const auto c = pick(this)) {
        code->setText(c->code.trimmed());
        name->setText(c->text.trimmed());
    }
}

void FirstNoteEntryForm::pickPayment() {
    if (!payment_->isEnabled() || !pickers().payment) return;
    if (const auto c = pickers().payment(this)) {
        payment_->setText(c->code.trimmed());
        paymentText_->setText(c->text.trimmed());
    }
}

// Runs the checks in order and saves last. Each failure returns with the dialog still open and the
// entries untouched.
void FirstNoteEntryForm::confirm() {
    if (!confirmButton_->isEnabled()) return;
    // Repeated here so that the stored currency matches the value date as it stands now, even if
    // that edit has not yet signalled that it was left.
    valueDateLeft();
    if (!CheckNumberFields(this)) return;
    const MovementInput in{conto_,
                           payment_->text(),
                           abiCab_->text(),
                           bban_->text(),
                           customerEdit_->text(),
                           supplierEdit_->text(),
                           NumberFieldText(attivo_),
                           NumberFieldText(passivo_)};
    MovementCheck check;
    try {
        // The same flags_ serve each attempt to confirm one movement; they start afresh only when
        // another movement is opened.
        check = CheckMovimento(DM1(), in, flags_);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return;
    }
    paymentText_->setText(check.paymentDescription.trimmed());
    // Messages are shown even when the check passes, so a warning need not stop the save.
    for (const QString& m : check.messages)
        Messages::warning(m);
    if (!check.ok) {
        // When the check names no field, the focus goes to the active amount.
        QLineEdit* focus = attivo_;
        switch (check.focus.value_or(MovementField::Attivo)) {
        case MovementField::Payment:
            focus = payment_;
            break;
        case MovementField::AbiCab:
            focus = abiCab_;
            break;
        case MovementField::Iban:
            focus = bban_;
            break;
        case MovementField::Supplier:
            focus = supplierEdit_;
            break;
        case MovementField::Attivo:
            focus = attivo_;
            break;
        }
        focus->setFocus();
        return;
    }
    // All three dates are required, and the first invalid one gets the focus.
    for (QLineEdit* d : {movementDate_, valueDate_, documentDate_}) {
        if (!MovementDateOf(d).isValid()) {
            Messages::warning(S("Data errata !"));
            d->setFocus();
            return;
        }
    }
    const records::TFPNBARecord m = collect();
    QString err;
    try {
        // The namespace is needed because the member function of the same name hides the free one.
        // In View mode the confirm button is disabled, so anything other than Insert is a change.
        err = mode_ == Mode::Insert ? quarvo::InsertMovimento(DM1(), m) : UpdateMovimento(DM1(), m);
    } catch (const std::exception& e) {
        // An exception and a returned error text end in the same variable, so both are reported
        // with the same heading and neither closes the dialog.
        err = QString::fromUtf8(e.what());
    }
    if (!err.isEmpty()) {
        Messages::error((mode_ == Mode::Insert ? S("Ci sono stati problemi in inserimento:")
                                               : S("Ci sono stati problemi in modifica:")) +
                        err);
        return;
    }
    accept();
}

// The edits outlive the members of this class during destruction, so their connections are cut
// before a late signal can reach a handler.
FirstNoteEntryForm::~FirstNoteEntryForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
