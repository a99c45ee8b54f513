/*
 * Runs a dialog that registers a new commission payment to a web user or changes a stored one.
 * InsertPagamento() and EditPagamento() put what the user cannot edit (id, key, accounting code,
 * residue) into base_, load the widgets and run the dialog modally. confirm() then has collect()
 * lay the widget values over base_, passes the result to CheckPagamento and, if nothing fails, to
 * SavePagamento. An empty key in base_ marks a new payment. The dialog is accepted only after a
 * save without error, and savedKey_ then holds the key that came back.
 */
#include "accounting/forms/CommissionPaymentForm.h"

#include "accounting/forms/AccountingPickers.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/Banks.h"
#include "partners/PaymentTerms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(S(name));
    return d;
}

} // namespace

// A maxLength of 0, the default, leaves Qt's own limit in place, as for the amount and total
// fields. The widget starts as a child of the dialog; adding it to the layout of posting_ moves it
// under that group, so enabling or disabling the group reaches it too.
QLineEdit* CommissionPaymentForm::edit(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(S(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

CommissionPaymentForm::CommissionPaymentForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFMANAFPWE"));
    setWindowTitle(S("Inserimento/Modifica pagamento provvigioni"));
    auto* layout = new QVBoxLayout(this);
    captionLine_ = new QLabel(this);
    captionLine_->setObjectName(S("captionLine"));
    layout->addWidget(captionLine_);
    auto* top = new QFormLayout;
    dataPag_ = dateEdit(this, "dataPagEdit");
    nrif_ = edit("nrifEdit", 20);
    drif_ = dateEdit(this, "drifEdit");
    note_ = edit("noteEdit", 120);
    amount_ = edit("amountEdit");
    top->addRow(S("Data pagamento"), dataPag_);
    auto* ref = new QHBoxLayout;
    ref->addWidget(nrif_);
    ref->addWidget(drif_);
    top->addRow(S("Rif.numero/data documento"), ref);
    top->addRow(S("Note"), note_);
    top->addRow(S("Totale provvigioni pagate"), amount_);
    layout->addLayout(top);

    auto* checks = new QHBoxLayout;
    schedule_ = new QCheckBox(S("Inserisci nello scadenzario"), this);
    schedule_->setObjectName(S("scheduleCheck"));
    firstNote_ = new QCheckBox(S("Inserisci nelle prime note"), this);
    firstNote_->setObjectName(S("firstNoteCheck"));
    checks->addWidget(schedule_);
    checks->addWidget(firstNote_);
    layout->addLayout(checks);
    // Each handler passes its own box, so that postingToggled() knows which tick stays and which
    // one has to go.
    connect(schedule_, &QCheckBox::toggled, this, [this](bool on) { postingToggled(schedule_, on); });
    connect(firstNote_, &QCheckBox::toggled, this, [this](bool on) { postingToggled(firstNote_, on); });

    posting_ = new QGroupBox(this);
    posting_->setObjectName(S("postingPanel"));
    auto* pf = new QFormLayout(posting_);
    conto_ = new QComboBox(posting_);
    conto_->setObjectName(S("contoCombo"));
    // The items go in before the connect below: the first one added becomes current and emits
    // currentTextChanged, and contoChanged() would then use subAccount_ while it is still null.
    conto_->addItems({ContoBanca(), ContoCassa()});
    connect(conto_, &QComboBox::currentTextChanged, this, &CommissionPaymentForm::contoChanged);
    pf->addRow(S("Conto"), conto_);
    // Puts a code field and its description label on one row. The label pointer is taken by
    // reference because the label is created here and has to end up in the member.
    auto withDesc = [this, pf](const char* caption, QLineEdit* e, QLabel*& desc, const char* descName) {
        auto* row = new QHBoxLayout;
        desc = new QLabel(posting_);
        desc->setObjectName(S(descName));
        row->addWidget(e);
        row->addWidget(desc, 1);
        pf->addRow(S(caption), row);
    };
    subAccount_ = edit("subAccountEdit", 10);
    payment_ = edit("paymentEdit", 5);
    bank_ = edit("bankEdit", 10);
    withDesc("Sottoconto", subAccount_, subAccountDesc_, "subAccountDesc");
    withDesc("Pagamento", payment_, paymentDesc_, "paymentDesc");
    withDesc("Banca Appoggio", bank_, bankName_, "bankName");
    abiCab_ = edit("abiCabEdit", 10);
    swift_ = edit("swiftEdit", 15);
    cin_ = edit("cinEdit", 1);
    iban_ = edit("ibanEdit", 4);
    account_ = edit("accountEdit", 12);
    bban_ = edit("bbanEdit", 40);
    documentTotal_ = edit("documentTotalEdit");
    toPay_ = edit("toPayEdit");
    pf->addRow(S("Banca ABICAB"), abiCab_);
    pf->addRow(S("Banca Swift"), swift_);
    pf->addRow(S("CIN"), cin_);
    pf->addRow(S("IBAN"), iban_);
    pf->addRow(S("N.C.Corr."), account_);
    pf->addRow(S("Banca Codice BBAN"), bban_);
    pf->addRow(S("Totale documento"), documentTotal_);
    pf->addRow(S("Totale  a pagare"), toPay_);
    layout->addWidget(posting_);
    OnF2(subAccount_, this, [this] { pickSubAccount(); });
    OnF2(payment_, this, [this] { pickPayment(); });
    OnF2(bank_, this, [this] { pickBank(); });
    OnF2(abiCab_, this, [this] { pickBranch(); });
    // editingFinished comes from Enter or loss of focus, not from setText(), so code that fills
    // payment_ itself has to call paymentFlags() as well.
    connect(payment_, &QLineEdit::editingFinished, this, &CommissionPaymentForm::paymentFlags);
    // The code is looked up under the account selected at that moment; an unknown one blanks the
    // description.
    connect(subAccount_, &QLineEdit::editingFinished, this, [this] {
        subAccountDesc_->setText(
            GetDSottoconto(DM1(), conto_->currentText(), subAccount_->text().trimmed()).value_or(QString()));
    });

    auto* infoBox = new QGroupBox(S("INFORMAZIONI ACCREDITO PROVVIGIONI"), this);
    auto* il = new QVBoxLayout(infoBox);
    info_ = new QLabel(infoBox);
    info_->setObjectName(S("creditInfo"));
    il->addWidget(info_);
    layout->addWidget(infoBox);

    auto* bar = new QHBoxLayout;
    auto* confirmButton = new QPushButton(S("Conferma"), this);
    confirmButton->setObjectName(S("confirmButton"));
    auto* cancelButton = new QPushButton(S("Annulla"), this);
    cancelButton->setObjectName(S("cancelButton"));
    bar->addStretch();
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);
    layout->addLayout(bar);
    connect(confirmButton, &QPushButton::clicked, this, &CommissionPaymentForm::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// When no record is found for the id, text stays empty and wipes what an earlier user left in the
// label.
void CommissionPaymentForm::fillUserInfo(int id) {
    QString text;
    if (const auto u = ReadWebUserCommission(DM1(), id))
        text = S("Tipo ACCREDITO: ") + u->tipoAccredito + S("\nCodice IBAN: ") + u->iban.toUpper() +
               S("\nNome BANCA: ") + u->nomeBanca.toUpper() + S("\nCodice SWIFT: ") + u->swift.toUpper() +
               S("\nTipo CARTA DI CREDITO: ") + u->tipoCarta.toUpper() + S("\nNumero CARTA DI CREDITO: ") +
               u->cartaCredito.toUpper();
    info_->setText(text);
}

bool CommissionPaymentForm::InsertPagamento(int id, const QString& codContab, const Decimal& residue,
                                            const QString& name) {
    setWindowTitle(S("Inserimento pagamento provvigioni"));
    // Starting from a fresh input leaves the key empty, which confirm() reads as a new payment,
    // whatever an earlier call had stored.
    base_ = CommissionPaymentInput();
    base_.id = id;
    base_.codContab = codContab;
    base_.residue = residue;
    base_.userName = name;
    captionLine_->setText(name + S("  ||  Tot.Residuo: ") + residue.toString(2));
    const QDate today = Clock::today();
    dataPag_->setDate(today);
    drif_->setDate(today);
    nrif_->clear();
    note_->clear();
    amount_->setText(S("0"));
    for (QCheckBox* b : {schedule_, firstNote_}) {
        b->setEnabled(true);
        b->setChecked(false);
    }
    posting_->setEnabled(false);
    // This reaches contoChanged() only if the account really changes, so the sub-account is also
    // cleared explicitly below.
    conto_->setCurrentText(ContoBanca());
    for (QLineEdit* e : {subAccount_, payment_, bank_, abiCab_, swift_, cin_, iban_, account_, bban_})
        e->clear();
    documentTotal_->setText(S("0"));
    toPay_->setText(S("0"));
    // With payment_ just emptied this finds no term, and so disables the seven bank and account
    // fields and blanks the payment and bank descriptions.
    paymentFlags();
    fillUserInfo(id);
    return exec() == QDialog::Accepted;
}

// Reads the payment again by id and key before showing it. If it cannot be found, an error appears
// and false is returned without opening the dialog, the same result as a cancel.
bool CommissionPaymentForm::EditPagamento(int id, const QString& key, const Decimal& residue,
                                          const QString& name, const QString& codContab) {
    setWindowTitle(S("Modifica pagamento provvigioni"));
    const auto payment = ReadPayment(DM1(), id, key);
    if (!payment) {
        Messages::error(S("Errore di riposizionamento 01"));
        return false;
    }
    base_ = CommissionPaymentInput();
    base_.id = id;
    base_.key = key.trimmed();
    base_.codContab = codContab;
    // The residue passed in already has this payment taken off, so its amount is added back for
    // the check. With 200 still owed and a payment of 50, base_ gets 250, while the caption keeps
    // showing 200.
    base_.residue = residue + payment->amount;
    base_.userName = name;
    captionLine_->setText(name + S(" || Tot.Residuo: ") + residue.toString(2));
    dataPag_->setDate(payment->dataPag.date());
    drif_->setDate(payment->drif.date());
    nrif_->setText(payment->nrif);
    note_->setText(payment->note);
    amount_->setText(payment->amount.toString(2));
    // Posting is offered only at insertion. With both boxes off and locked, collect() gives
    // PaymentPosting::None, and the key set above keeps confirm() from asking about it.
    for (QCheckBox* b : {schedule_, firstNote_}) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    posting_->setEnabled(false);
    fillUserInfo(id);
    return exec() == QDialog::Accepted;
}

// Keeps at most one box ticked; both may be off. With firstNote_ on, ticking schedule_ unticks
// firstNote_, which calls this method again with on false; that inner call changes no box, and
// both calls leave the group enabled because schedule_ is ticked.
void CommissionPaymentForm::postingToggled(QCheckBox* box, bool on) {
    QCheckBox* other = box == schedule_ ? firstNote_ : schedule_;
    if (on) other->setChecked(false);
    posting_->setEnabled(schedule_->isChecked() || firstNote_->isChecked());
}

// A sub-account is looked up under its account, so a code chosen for the bank means nothing once
// cash is selected, and the reverse.
void CommissionPaymentForm::contoChanged() {
    subAccount_->clear();
    subAccountDesc_->clear();
}

void CommissionPaymentForm::pickSubAccount() {
    // Each successful acquire needs its release, which is why the form is released before the
    // choice is tested: a cancelled selection then takes the same path.
    if (!AcquireFFCont()) return;
    const auto choice = conto_->currentText() == ContoCassa() ? FFCont().SelectSottocontoCassa()
                                                              : FFCont().SelectSottocontoBanca();
    ReleaseFFCont();
    if (!choice) return;
    subAccount_->setText(choice->codice.trimmed());
    subAccountDesc_->setText(choice->descrizione);
}

void CommissionPaymentForm::pickPayment() {
    // The picker is a replaceable function that may be unset; F2 then does nothing.
    if (!CommissionPickers().payment) return;
    if (const auto c = CommissionPickers().payment(this)) {
        payment_->setText(c->code.trimmed());
        paymentDesc_->setText(c->text);
        // setText() does not emit editingFinished, so the bank and account fields are brought in
        // line with the new term here.
        paymentFlags();
    }
}

void CommissionPaymentForm::pickBank() {
    // The field is checked too, because a term that does not go through the bank disables it and
    // its content must stay empty.
    if (!bank_->isEnabled() || !CommissionPickers().bank) return;
    if (const auto c = CommissionPickers().bank(bank_->text(), this)) {
        bank_->setText(c->code.trimmed());
        bankName_->setText(c->text);
    }
}

void CommissionPaymentForm::pickBranch() {
    if (!abiCab_->isEnabled() || !CommissionPickers().branch) return;
    // The branch is chosen within the bank already entered and fills both codes together, so the
    // two match.
    if (const auto b = CommissionPickers().branch(bank_->text().trimmed(), bankName_->text(), this)) {
        abiCab_->setText(b->abiCab);
        swift_->setText(b->swift);
    }
}

// The bank fields count only for a term through the bank, the account ones for a transfer.
void CommissionPaymentForm::paymentFlags() {
    // An empty code skips the lookup and an unknown one yields no term; both cases end with all
    // the bank and account fields off.
    const auto term =
        payment_->text().trimmed().isEmpty() ? std::nullopt : GetPagamento(DM1(), payment_->text().trimmed());
    paymentDesc_->setText(term ? term->D_PAGAMENTO : QString());
    // The two flags are independent. TRAMITE_BANCA "S" with RIMESSA_DIRETTA blank opens the three
    // bank fields and closes the four account ones; "S" with "B" opens all seven.
    const bool bank = term && term->TRAMITE_BANCA.trimmed() == QLatin1String("S");
    const bool transfer = term && term->RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
    for (QLineEdit* e : {bank_, abiCab_, swift_}) {
        e->setEnabled(bank);
        // Closed fields are emptied as well as disabled, because collect() reads them without
        // looking at their state and would pass on values of the former term.
        if (!bank) e->clear();
    }
    if (!bank) bankName_->clear();
    for (QLineEdit* e : {cin_, iban_, account_, bban_}) {
        e->setEnabled(transfer);
        if (!transfer) e->clear();
    }
}

CommissionPaymentInput CommissionPaymentForm::collect() const {
    // The copy carries over id, key, accounting code, residue and user name, which have no
    // editable widget. Amounts are passed on as typed text.
    CommissionPaymentInput in = base_;
    in.amount = amount_->text();
    in.dataPag = QDateTime(dataPag_->date(), QTime(0, 0));
    in.drif = QDateTime(drif_->date(), QTime(0, 0));
    in.nrif = nrif_->text();
    in.note = note_->text();
    in.posting = schedule_->isChecked()    ? PaymentPosting::Schedule
                 : firstNote_->isChecked() ? PaymentPosting::FirstNote
                                           : PaymentPosting::None;
    in.conto = conto_->currentText();
    in.subAccount = subAccount_->text();
    in.payment = payment_->text();
    in.bank = bank_->text();
    in.abiCab = abiCab_->text();
    in.swift = swift_->text();
    in.bban = bban_->text();
    in.documentTotal = documentTotal_->text();
    in.toPay = toPay_->text();
    return in;
}

void CommissionPaymentForm::confirm() {
    try {
        const CommissionPaymentInput in = collect();
        if (const auto failure = CheckPagamento(DM1(), in)) {
            Messages::warning(failure->message);
            // The amount field takes the focus unless the switch picks another widget, so a field
            // without a case of its own lands there.
            QWidget* focus = amount_;
            switch (failure->field) {
            case PaymentField::Reference:
                focus = nrif_;
                break;
            case PaymentField::Conto:
                focus = conto_;
                break;
            case PaymentField::SubAccount:
                focus = subAccount_;
                break;
            case PaymentField::Payment:
                focus = payment_;
                break;
            case PaymentField::Bank:
                focus = bank_;
                break;
            case PaymentField::AbiCab:
                focus = abiCab_;
                break;
            case PaymentField::DocumentTotal:
                focus = documentTotal_;
                break;
            case PaymentField::ToPay:
                focus = toPay_;
                break;
            case PaymentField::Amount:
                break;
            }
            focus->setFocus();
            return;
        }
        // Only a new payment without posting needs this extra consent; a changed one has a key and
        // goes straight on. Refusing returns to the open dialog with the entries kept.
        if (in.key.isEmpty() && in.posting == PaymentPosting::None &&
            !Messages::confirm(
                S("--- Nessun inserimento del pagamento in scadenzario o prime note ---\r\n\r\n"
                  "        Confermi inserimento SOLO in archivio provvigioni ?")))
            return;
        const PaymentSaveResult saved = SavePagamento(DM1(), in);
        // A failed save leaves the dialog open, so the user can correct the entries and confirm
        // again.
        if (!saved.error.isEmpty()) {
            Messages::error(saved.error);
            return;
        }
        savedKey_ = saved.key;
        accept();
    } catch (const std::exception& e) {
        // An exception must not leave a slot and run through Qt's event loop, so it ends here as a
        // message and the dialog stays open.
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

// Has to run while the members still exist: the child widgets are deleted later, by the base class
// destructor, and a signal sent at that point would reach a dialog already partly destroyed.
CommissionPaymentForm::~CommissionPaymentForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
