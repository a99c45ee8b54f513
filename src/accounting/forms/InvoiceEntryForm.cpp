/*
 * Takes the data of one supplier or customer invoice in a modal dialog and hands back a schedule
 * record, or nothing when the user cancels. Each Enter function calls reset with an origin, fills
 * in what it already knows and ends in run, which opens the dialog. The origin stays in force
 * throughout: it selects supplier or customer lookups and supplies the type fields of the record.
 * Party and payment lookups fill the bank fields, and applyPayment then decides which of them stay
 * usable. Only confirm stores a result, after runCheck has passed and the date has parsed.
 */
#include "accounting/forms/InvoiceEntryForm.h"

#include "accounting/forms/AccountingPickers.h"
#include "accounting/forms/DdtCheckForm.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/CodeTables.h"
#include "partners/PartnerLookups.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

InvoiceEntryForm::InvoiceEntryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFDAFAT"));
    setWindowTitle(S("Scadenzario - Carico fattura"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    auto label = [this](const char* text, const char* name = nullptr) {
        auto* l = new QLabel(S(text), this);
        if (name) l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    partyLabel_ = label("Fornitore", "LabelParty");
    party_ = NewNamedEdit(this, S("EditCliFor"), 15);
    partyName_ = label("", "LabelRagioneSociale");
    partyName_->setMinimumWidth(250);
    AddFormRow(form, partyLabel_, {party_, partyName_});
    date_ = NewNamedEdit(this, S("EditDataDoc"));
    // With this mask the text of a blank date still holds the slashes, so an emptiness test would
    // not catch it. A missing date shows up as an invalid QDate in input.
    date_->setInputMask(S("99/99/9999"));
    number_ = NewNamedEdit(this, S("EditNumDoc"), 32);
    protocol_ = NewNamedEdit(this, S("EditNumProtocollo"), 15);
    AddFormRow(form, label("Data documento"),
               {date_, label("Num. Documento"), number_, label("Num. Protocollo"), protocol_});
    payment_ = NewNamedEdit(this, S("EditPagamento"), 5);
    paymentText_ = label("", "LabelPagamento");
    AddFormRow(form, label("Pagamento"), {payment_, paymentText_});
    bank_ = NewNamedEdit(this, S("EditBanca"), 5);
    // Read-only rather than disabled: the code comes from showBank or the pick list, and the
    // enabled state is left free for applyPayment, which pickBank tests.
    bank_->setReadOnly(true);
    bankName_ = label("", "LabelBanca");
    AddFormRow(form, label("Banca Appoggio"), {bank_, bankName_});
    abiCab_ = NewNamedEdit(this, S("EditAbiCab"), 10);
    abiCab_->setReadOnly(true);
    swift_ = NewNamedEdit(this, S("EditSwift"), 15);
    AddFormRow(form, label("Banca ABICAB"), {abiCab_, label("Banca Swift"), swift_});
    cin_ = NewNamedEdit(this, S("EditCin"), 1);
    iban_ = NewNamedEdit(this, S("EditIban"), 6);
    account_ = NewNamedEdit(this, S("EditNumCC"), 15);
    AddFormRow(form, label("CIN"), {cin_, label("IBAN"), iban_, label("N.C.Corr."), account_});
    bban_ = NewNamedEdit(this, S("EditBBAN"), 40);
    AddFormRow(form, label("Banca Codice BBAN"), {bban_});
    total_ = NewNamedEdit(this, S("EditTotDoc"));
    taxableLabel_ = label("Totale Imponibile");
    taxable_ = NewNamedEdit(this, S("EditImponibile"));
    taxLabel_ = label("Totale imposta");
    tax_ = NewNamedEdit(this, S("EditImposta"));
    AddFormRow(form, label("Totale documento"), {total_, taxableLabel_, taxable_, taxLabel_, tax_});
    for (QLineEdit* e : {party_, payment_, swift_, cin_, iban_, bban_})
        ForceUpperCase(e);

    auto* buttons = new QHBoxLayout;
    confirmButton_ = AddBarButton(this, buttons, S("BBConferma"), S("&Conferma ( INS )"));
    cancelButton_ = AddBarButton(this, buttons, S("BBAnnulla"), S("&Annulla ( ALT-F4)"));
    ddtButton_ = AddBarButton(this, buttons, S("BBControlloDdt"), S("Controllo DDT"));
    v->addLayout(buttons);

    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ddtButton_, &QPushButton::clicked, this, [this] { ddtCheck(); });
    OnF2(party_, this, [this] { pickParty(); });
    OnF2(payment_, this, [this] { pickPayment(); });
    OnF2(bank_, this, [this] { pickBank(); });
    OnF2(abiCab_, this, [this] { pickBranch(); });
    connect(party_, &QLineEdit::editingFinished, this, [this] { partyLeft(); });
    // editingFinished also fires when the field is left unchanged. Without the comparison, merely
    // passing through would run paymentChanged, which can clear bank fields and moves the focus.
    connect(payment_, &QLineEdit::editingFinished, this, [this] {
        if (payment_->text().trimmed() != lastPayment_) paymentChanged();
    });
    // The focus events of these two fields are seen only through the filter; eventFilter tells
    // them apart from other watched objects.
    taxable_->installEventFilter(this);
    tax_->installEventFilter(this);
    // While typing the total follows quietly; a click into either field says when it cannot.
    for (QLineEdit* e : {taxable_, tax_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // textEdited comes from typing and not from setText, so prefilling the fields does not
            // trigger this. When no total can be worked out, the previous one stays.
            if (const auto total = TotaleDaImponibile(taxable_->text(), tax_->text()))
                total_->setText(total->toString(2));
        });
}

bool InvoiceEntryForm::eventFilter(QObject* watched, QEvent* event) {
    // Clicking into either total recomputes the document total.
    if ((watched == taxable_ || watched == tax_) && event->type() == QEvent::FocusIn) recomputeTotal();
    // The event is passed on after the recalculation, so the field still receives its focus
    // normally.
    return QDialog::eventFilter(watched, event);
}

void InvoiceEntryForm::keyPressEvent(QKeyEvent* e) {
    // Insert does the same as the confirm button and goes no further; other keys keep their
    // QDialog meaning, such as Escape to reject.
    if (e->key() == Qt::Key_Insert) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Has to run before a caller prefills anything, since it wipes every line edit. Dropping the old
// result matters when the form is used again: a cancel would otherwise return the previous
// invoice.
void InvoiceEntryForm::reset(const Origin& origin) {
    origin_ = origin;
    result_.reset();
    nationality_.clear();
    lastPayment_.clear();
    // Enabling the fields undoes what applyPayment or a fixed party disabled in an earlier run.
    // Read-only flags are not touched, so the bank and ABI/CAB fields still refuse typing.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        e->clear();
        e->setEnabled(true);
    }
    for (QLabel* l : {partyName_, paymentText_, bankName_})
        l->clear();
    protocol_->setText(S(" "));
    total_->setText(S("0.0"));
    taxable_->setText(S("0.0"));
    tax_->setText(S("0.0"));
    partyLabel_->setText(origin.supplier ? S("Fornitore") : S("Cliente"));
    ddtButton_->setVisible(origin.supplier);
    ddtButton_->setEnabled(true);
    // The totals apart may have been hidden by an earlier payment or by EnterSupplierInvoice, so
    // they are shown again here.
    for (QWidget* w : {static_cast<QWidget*>(taxableLabel_), static_cast<QWidget*>(taxable_),
                       static_cast<QWidget*>(taxLabel_), static_cast<QWidget*>(tax_)})
        w->setVisible(true);
}

// Comes after the prefill and sets the document date to today for every kind of entry. A fixed
// party is locked, so typing starts at the date instead.
std::optional<TRecXScad> InvoiceEntryForm::run() {
    party_->setEnabled(!origin_.partyFixed);
    date_->setText(Clock::today().toString(S("dd/MM/yyyy")));
    if (origin_.partyFixed)
        date_->setFocus();
    else
        party_->setFocus();
    exec();
    // Empty unless confirm stored a record, whichever way the dialog was closed.
    return result_;
}

std::optional<TRecXScad> InvoiceEntryForm::EnterSupplierInvoice(const QString& supplier, const QString& name,
                                                                const Decimal& total, const Decimal& taxable,
                                                                const QDate&, const QString& number,
                                                                const QString& documentType) {
    reset({true, false, S("D"), documentType, S(" ")});
    party_->setText(supplier.trimmed());
    partyName_->setText(name.trimmed());
    number_->setText(number.trimmed());
    total_->setText(total.toString(2));
    taxable_->setText(taxable.toString(2));
    // The tax is the remainder: a total of 122.00 with 100.00 taxable gives 22.00.
    tax_->setText((total - taxable).toString(2));
    try {
        // If the supplier's row is found, its name replaces the one passed in; if not, the passed
        // name stays. A failed read is reported and the form still opens.
        readParty(supplier.trimmed());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
    // The totals apart show once the payment is changed.
    for (QWidget* w : {static_cast<QWidget*>(taxableLabel_), static_cast<QWidget*>(taxable_),
                       static_cast<QWidget*>(taxLabel_), static_cast<QWidget*>(tax_)})
        w->setVisible(false);
    ddtButton_->setEnabled(false);
    return run();
}

std::optional<TRecXScad> InvoiceEntryForm::EnterFatturaFornitore() {
    reset({true, false, S("M"), QString(), S(" ")});
    return run();
}

std::optional<TRecXScad> InvoiceEntryForm::EnterFatturaCliente() {
    reset({false, false, S("M"), QString(), S(" ")});
    return run();
}

// The supplier is locked, so its terms and bank are loaded at once. The silent check that follows
// is run for what it fills in, the names and a composed BBAN; its verdict is ignored, as the user
// has not typed anything yet.
std::optional<TRecXScad> InvoiceEntryForm::EnterFatturaFornitoreDi(const QString& supplier) {
    reset({true, true, S("M"), QString(), S(" ")});
    party_->setText(supplier.trimmed());
    try {
        readParty(supplier.trimmed());
        runCheck(false, true);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
    return run();
}

// Unlike the supplier case, only the name and nationality are taken from the customer; payment and
// bank fields are left for the user.
std::optional<TRecXScad> InvoiceEntryForm::EnterFatturaClienteDi(const QString& customer) {
    reset({false, true, S("M"), QString(), QString()});
    party_->setText(customer.trimmed());
    try {
        QString code = customer.trimmed();
        partyName_->setText(customers::GetRagioneSociale(DM1(), code).value_or(QString()).trimmed());
        if (const auto c = customers::GetCliente(DM1(), customer.trimmed()))
            nationality_ = c->NAZIONALITA.trimmed();
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
    return run();
}

// The party's row: its name, nationality, payment terms and the bank they call for.
void InvoiceEntryForm::readParty(const QString& code) {
    std::optional<records::TFANACRecord> p;
    // The supplier lookup fills a record and answers a bool, the customer lookup answers an
    // optional. Both are brought to one optional so the rest need not care which it was.
    if (origin_.supplier) {
        records::TFANACRecord rec;
        if (suppliers::GetFornitore(DM1(), code, rec)) p = rec;
    } else {
        p = customers::GetCliente(DM1(), code);
    }
    // An unknown code changes nothing: name, payment and bank keep what they showed.
    if (!p) return;
    partyName_->setText(p->RAGIONESOCIALE.trimmed());
    nationality_ = p->NAZIONALITA.trimmed();
    payment_->setText(p->PAGAMENTO.trimmed());
    // Recorded as already handled, so leaving the payment field untouched does not count as a
    // change.
    lastPayment_ = payment_->text();
    const auto flags = ReadInvoicePayment(DM1(), p->PAGAMENTO);
    paymentText_->setText(flags ? flags->description : QString());
    // The bank is shown first and trimmed by applyPayment afterwards. In the opposite order,
    // details the payment does not call for would remain in disabled fields.
    showBank(ProposeBank(*p, origin_.supplier, flags && flags->transfer));
    applyPayment(flags);
}

void InvoiceEntryForm::showBank(const InvoiceBank& b) {
    bank_->setText(b.bank);
    abiCab_->setText(b.abiCab);
    swift_->setText(b.swift);
    cin_->setText(b.cin);
    iban_->setText(b.iban);
    account_->setText(b.account);
    bban_->setText(b.bban);
    QString name;
    // Without a bank code the lookup is skipped, and the empty name clears the label.
    if (!b.bank.isEmpty()) codetables::GetDescrBanca(DM1(), b.bank, name);
    bankName_->setText(name.trimmed());
}

// Does nothing for a locked party or when the program has set no pick list, as an empty
// std::function tests false. A pick reloads payment and bank through readParty, whereas partyLeft
// refreshes just the name.
void InvoiceEntryForm::pickParty() {
    if (!party_->isEnabled()) return;
    const auto& pickers = FirstNoteEntryForm::currentPickers();
    const auto& pick = origin_.supplier ? pickers.supplier : pickers.customer;
    if (!pick) return;
    const auto c = pick(this);
    if (!c) return;
    party_->setText(c->code.trimmed());
    partyName_->setText(c->text.trimmed());
    try {
        readParty(c->code.trimmed());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

void InvoiceEntryForm::partyLeft() {
    QString code = party_->text().trimmed();
    if (code.isEmpty()) {
        partyName_->clear();
        return;
    }
    try {
        const auto name = origin_.supplier ? suppliers::GetRagioneSociale(DM1(), code)
                                           : customers::GetRagioneSociale(DM1(), code);
        // A code that is not found blanks the name without a message; the complaint is left to
        // runCheck on confirm.
        partyName_->setText(name.value_or(QString()).trimmed());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

void InvoiceEntryForm::pickPayment() {
    const auto& pick = FirstNoteEntryForm::currentPickers().payment;
    if (!payment_->isEnabled() || !pick) return;
    if (const auto c = pick(this)) {
        payment_->setText(c->code.trimmed());
        // Called directly because setText does not emit editingFinished.
        paymentChanged();
    }
}

void InvoiceEntryForm::paymentChanged() {
    // Stored before the lookup and the focus change below. Moving the focus makes payment_ emit
    // editingFinished, and the comparison there must already find the codes equal or this would
    // run twice. A failed lookup is likewise not repeated until the code changes.
    lastPayment_ = payment_->text().trimmed();
    try {
        const auto flags = ReadInvoicePayment(DM1(), lastPayment_);
        paymentText_->setText(flags ? flags->description : QString());
        // An unknown payment counts as not apart, so the taxable and tax fields are hidden for it
        // too.
        const bool apart = flags && flags->vatApart;
        for (QWidget* w : {static_cast<QWidget*>(taxableLabel_), static_cast<QWidget*>(taxable_),
                           static_cast<QWidget*>(taxLabel_), static_cast<QWidget*>(tax_)})
            w->setVisible(apart);
        applyPayment(flags);
        // Qt ignores setFocus on a disabled widget, so for a payment without a bank the focus is
        // left alone.
        abiCab_->setFocus();
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

// The bank fields the payment calls for: none without the bank, CIN, IBAN, account and BBAN
// only for a transfer.
void InvoiceEntryForm::applyPayment(const std::optional<InvoicePaymentFlags>& flags) {
    // Missing flags count as neither bank nor transfer, so an unknown payment clears and disables
    // all seven fields. With a bank but no transfer, bank, ABI/CAB and SWIFT stay while CIN, IBAN,
    // account and BBAN are emptied. A transfer flag without the bank flag enables nothing.
    const bool bank = flags && flags->throughBank;
    const bool transfer = flags && flags->transfer;
    for (QLineEdit* e : {bank_, abiCab_, swift_}) {
        if (!bank) e->clear();
        e->setEnabled(bank);
    }
    if (!bank) bankName_->clear();
    for (QLineEdit* e : {cin_, iban_, account_, bban_}) {
        if (!bank || !transfer) e->clear();
        e->setEnabled(bank && transfer);
    }
}

void InvoiceEntryForm::pickBank() {
    const auto& pick = CommissionPickers().bank;
    if (!bank_->isEnabled() || !pick) return;
    // The current code is handed to the pick list; cancelling it leaves code and name as they
    // were.
    if (const auto b = pick(bank_->text().trimmed(), this)) {
        bank_->setText(b->code.trimmed());
        bankName_->setText(b->text.trimmed());
    }
}

void InvoiceEntryForm::pickBranch() {
    const auto& pick = CommissionPickers().branch;
    if (!abiCab_->isEnabled() || !pick) return;
    if (const auto b = pick(bank_->text().trimmed(), bankName_->text(), this)) {
        // ABI/CAB and SWIFT are replaced together, so that both describe the branch picked.
        abiCab_->setText(b->abiCab.trimmed());
        swift_->setText(b->swift.trimmed());
    }
}

void InvoiceEntryForm::recomputeTotal() {
    // While the fields are hidden the document total is typed by hand and must not be overwritten.
    // isVisible is also false before the dialog is shown, so prefilling cannot raise the warning.
    if (!taxable_->isVisible()) return;
    const auto total = TotaleDaImponibile(taxable_->text(), tax_->text());
    if (!total) Messages::warning(S("Valori errati in Imponibile o Imposta"));
    // After the warning the total becomes 0.00 and does not keep a figure that no longer matches
    // its parts.
    total_->setText(total.value_or(Decimal(0)).toString(2));
}

// Texts go out as typed, with only the date trimmed and parsed; "31/02/2024" becomes an invalid
// QDate. Hidden taxable and tax fields are included with whatever they hold.
InvoiceInput InvoiceEntryForm::input() const {
    InvoiceInput in;
    in.supplier = origin_.supplier;
    in.party = party_->text();
    in.nationality = nationality_;
    in.dataDoc = QDate::fromString(date_->text().trimmed(), S("dd/MM/yyyy"));
    in.numDoc = number_->text();
    in.protocollo = protocol_->text();
    in.pagamento = payment_->text();
    // The values are matched by position, so their order has to follow the members of the bank
    // structure.
    in.bank = {bank_->text(), abiCab_->text(),  swift_->text(), cin_->text(),
               iban_->text(), account_->text(), bban_->text()};
    in.totale = total_->text();
    in.imponibile = taxable_->text();
    in.imposta = tax_->text();
    return in;
}

// The checks; their names and the composed BBAN filled in. False with the message shown and
// its field focused (unless `silent`).
bool InvoiceEntryForm::runCheck(bool onConfirm, bool silent) {
    const InvoiceCheck check = CheckFattura(DM1(), input(), onConfirm);
    // Names and field states are updated even when the check fails, so the form matches the codes
    // typed by the time the message appears.
    partyName_->setText(check.partyName);
    paymentText_->setText(check.payment ? check.payment->description : QString());
    applyPayment(check.payment);
    // Must follow applyPayment, which empties the BBAN field when the payment is not a transfer.
    if (check.composedBban) bban_->setText(*check.composedBban);
    if (check.ok || silent) return check.ok;
    Messages::warning(check.message);
    QLineEdit* focus = party_;
    // A failure that names no field falls back to the party.
    switch (check.focus.value_or(InvoiceField::Party)) {
    case InvoiceField::Party:
        focus = party_;
        break;
    case InvoiceField::Payment:
        focus = payment_;
        break;
    case InvoiceField::AbiCab:
        focus = abiCab_;
        break;
    case InvoiceField::Account:
        focus = account_;
        break;
    case InvoiceField::Cin:
        focus = cin_;
        break;
    case InvoiceField::Iban:
        focus = iban_;
        break;
    case InvoiceField::Number:
        focus = number_;
        break;
    case InvoiceField::Total:
        focus = total_;
        break;
    case InvoiceField::Taxable:
        focus = taxable_;
        break;
    case InvoiceField::Tax:
        focus = tax_;
        break;
    }
    // Focusing the taxable or tax field passes through eventFilter, so the document total is
    // recalculated if they are visible.
    focus->setFocus();
    return false;
}

void InvoiceEntryForm::confirm() {
    try {
        if (!runCheck(true, false)) return;
        // Read afresh after the check, because runCheck may have written a composed BBAN into its
        // field; values taken earlier would miss it.
        InvoiceInput in = input();
        // The date is tested here, after the other checks, so their messages come first. Returning
        // keeps the dialog open for a correction.
        if (!in.dataDoc.isValid()) {
            Messages::warning(S("Data documento errata !"));
            date_->setFocus();
            return;
        }
        // The entry type, document type and list number are not on the form; they come from the
        // origin given to reset.
        result_ = BuildRecXScad(in, origin_.tipoInserimento, origin_.tipoDoc, origin_.numDistinta);
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        // An error while checking or building leaves the dialog open with the typed data, since
        // accept is not reached.
        return;
    }
    accept();
}

// Looks up suppliers without testing the origin, because reset shows its button for supplier
// invoices only.
void InvoiceEntryForm::ddtCheck() {
    try {
        QString code = party_->text().trimmed();
        if (code.isEmpty() || !suppliers::GetRagioneSociale(DM1(), code)) {
            Messages::warning(S("Codice fornitore errato!"));
            party_->setFocus();
            return;
        }
        if (number_->text().trimmed().isEmpty()) {
            Messages::warning(S("Numero documento mancante!"));
            number_->setFocus();
            return;
        }
        // The date is not tested here: an unreadable one is passed on as an invalid QDate, and
        // addDays leaves it invalid. For 01/03/2024 the day before is 29/02/2024.
        const QDate date = QDate::fromString(date_->text().trimmed(), S("dd/MM/yyyy"));
        DdtCheckForm form(this);
        form.ShowDdtDaControllare(code, number_->text().trimmed(), total_->text(), date, date.addDays(-1),
                                  QDate(2007, 1, 1));
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

InvoiceEntryForm::~InvoiceEntryForm() {
    // Child widgets are destroyed by the base class, after this class's members are gone. A signal
    // such as editingFinished sent during that teardown would run a lambda on a half-destroyed
    // form, so the connections have to go first.
    DisconnectFromChildren(this);
}

} // namespace quarvo
