/*
 * Runs a dialog that records one operation as two movements under a shared document header. The
 * header comes first: the insert button normalises the total, keeps a copy of the header and opens
 * the two movement panels, the first preset to bank. Choosing a target in the second panel reads
 * the first one and may propose amounts. Confirming collects both panels, has them checked as a
 * pair and writes them in one call. The static runner reuses a single dialog, wraps each pass in a
 * transaction unless one is already open, and stops on cancel or when a transaction cannot start.
 */
#include "accounting/forms/DoubleRegistrationForm.h"

#include "accounting/forms/AccountingFormParts.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The read-only edits hold descriptions that the decode and pick methods fill in, so a description
// cannot be typed over apart from its code.
QLineEdit* lineEdit(QWidget* parent, const QString& name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

DoubleRegistrationForm::DoubleRegistrationForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFDBREG"));
    setWindowTitle(S("STORNO/RIPRISTINO MOVIMENTO (DOPPIA REGISTRAZIONE)"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QGroupBox(this);
    head->setObjectName(S("Panel1"));
    auto* h = new QGridLayout(head);
    cliente_ = lineEdit(head, S("EdCliente"));
    clientePick_ = NewBarButton(head, S("BH_Cliente"), S("..."));
    dCliente_ = lineEdit(head, S("EdDescrCleinte"), true);
    fornitore_ = lineEdit(head, S("EdFornitore"));
    fornitorePick_ = NewBarButton(head, S("Button1"), S("..."));
    dFornitore_ = lineEdit(head, S("EdDescrFornitore"), true);
    protocollo_ = lineEdit(head, S("EdNumProto"));
    documento_ = lineEdit(head, S("EdNumDoc"));
    dataDoc_ = NewAccountingDateEdit(head, S("DTPDataDoc"));
    totale_ = lineEdit(head, S("EdTotDoc"));
    pagamento_ = lineEdit(head, S("EdPaga"));
    auto* pagaPick = NewBarButton(head, S("BH_Paga"), S("..."));
    dPagamento_ = lineEdit(head, S("EdDescrPaga"), true);
    insert_ = NewBarButton(head, S("BBInsert"), S("&Inserisci\nMovimenti"));
    h->addWidget(new QLabel(S("Cliente"), head), 0, 0);
    h->addWidget(cliente_, 0, 1);
    h->addWidget(clientePick_, 0, 2);
    h->addWidget(dCliente_, 0, 3);
    h->addWidget(new QLabel(S("Fornitore"), head), 1, 0);
    h->addWidget(fornitore_, 1, 1);
    h->addWidget(fornitorePick_, 1, 2);
    h->addWidget(dFornitore_, 1, 3);
    h->addWidget(new QLabel(S("N.Protocollo"), head), 2, 0);
    h->addWidget(protocollo_, 2, 1);
    h->addWidget(new QLabel(S("N.Documento"), head), 2, 2);
    h->addWidget(documento_, 2, 3);
    h->addWidget(new QLabel(S("Data Documento"), head), 3, 0);
    h->addWidget(dataDoc_, 3, 1);
    h->addWidget(new QLabel(S("Tot.Documento"), head), 3, 2);
    h->addWidget(totale_, 3, 3);
    h->addWidget(new QLabel(S("Pagamento"), head), 4, 0);
    h->addWidget(pagamento_, 4, 1);
    h->addWidget(pagaPick, 4, 2);
    h->addWidget(dPagamento_, 4, 3);
    // The button spans the five header rows, 0 to 4, in a column of its own.
    h->addWidget(insert_, 0, 4, 5, 1);
    layout->addWidget(head);

    auto* panels = new QHBoxLayout;
    // The boxes exist only after buildPanel has run, so both panels are built before the row
    // layout takes them.
    buildPanel(first_, true);
    buildPanel(second_, false);
    panels->addWidget(first_.box);
    panels->addWidget(second_.box);
    layout->addLayout(panels);
    AddConfirmCancelBar(this, layout, S("&Conferma"), S("&Annulla"), S("BBConferma"), S("BBAnnulla"));

    // The database lookups and pickers run through RunGuarded; insertPressed is connected directly
    // because it only works on the widgets and shows its own warning.
    connect(clientePick_, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickParty(true); }); });
    connect(fornitorePick_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { pickParty(false); }); });
    connect(pagaPick, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickPayment(); }); });
    // Both party edits share one handler because the rule concerns the pair: leaving either one
    // checks both again.
    for (QLineEdit* e : {cliente_, fornitore_})
        connect(e, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { decodeParties(); }); });
    connect(pagamento_, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { decodePayment(); }); });
    connect(insert_, &QPushButton::clicked, this, [this] { insertPressed(); });
}

// Creates and wires the widgets of one panel. The flag only picks the object names, so layout and
// behaviour are the same for both panels. The handlers keep a pointer to the panel, so it must
// live as long as the form's connections; the members first_ and second_ do.
void DoubleRegistrationForm::buildPanel(Panel& p, bool first) {
    const auto n = [first](const char* a, const char* b) { return S(first ? a : b); };
    p.box = new QGroupBox(this);
    p.box->setObjectName(n("PanInsPrimo", "PanInsSec"));
    auto* g = new QGridLayout(p.box);
    p.heading = new QLabel(p.box);
    p.heading->setObjectName(n("StaticText7", "StaticText8"));
    g->addWidget(p.heading, 0, 0, 1, 3);
    p.bank = new QRadioButton(S("Prima nota &Banca"), p.box);
    p.bank->setObjectName(n("RBBancaPr", "RbBancaSec"));
    p.cash = new QRadioButton(S("Prima nota &Cassa "), p.box);
    p.cash->setObjectName(n("RbCassaPr", "RBCAssaSec"));
    p.schedule = new QRadioButton(S("&Scadenzario"), p.box);
    p.schedule->setObjectName(n("RBScadPr", "RBScadSec"));
    g->addWidget(new QLabel(S("Inserisci in "), p.box), 1, 0);
    g->addWidget(p.bank, 1, 1);
    g->addWidget(p.cash, 2, 1);
    g->addWidget(p.schedule, 3, 1);
    p.conto = new QComboBox(p.box);
    p.conto->setObjectName(n("EdContoPr", "EDContoSec"));
    // BANCA must stay the first item, since reset() selects it by index 0. The texts must also
    // match those that targetChosen() and insertPressed() pass to setCurrentText, which on a list
    // that cannot be edited ignores a text it does not contain.
    p.conto->addItems({S("BANCA"), S("CASSA")});
    p.sottoconto = lineEdit(p.box, n("EdSottoContoPr", "EdSottoContoSec"));
    p.pick = NewBarButton(p.box, n("Button2", "Button3"), S("..."));
    p.dSottoconto = lineEdit(p.box, n("EdDSottoContoPr", "EdDsottocontosec"), true);
    p.descrizione = lineEdit(p.box, n("EdDescrizionePr", "EdDescrizioneSec"));
    p.movimento = NewAccountingDateEdit(p.box, n("EdDatMovPr", "EdDataMovSec"));
    p.valuta = NewAccountingDateEdit(p.box, n("EdDatValPr", "EdDataValSec"));
    p.attivo = lineEdit(p.box, n("EdImpAttPr", "EdImpAttSec"));
    p.passivo = lineEdit(p.box, n("EdImpPasspr", "EdImpPassSec"));
    p.abiCab = lineEdit(p.box, n("EdAbiCab", "EdAbiCabSec"));
    p.swift = lineEdit(p.box, n("EdSwift", "EdSwiftSec"));
    p.bban = lineEdit(p.box, n("EdCodiceBBAN", "EdCodBBanSec"));
    p.scadenza = NewAccountingDateEdit(p.box, n("EDDataScadPr", "EdDataScadSec"));
    const std::pair<const char*, QWidget*> rows[] = {{"Conto ", p.conto},
                                                     {"Descrzione 1 ", p.descrizione},
                                                     {"Data Movimento", p.movimento},
                                                     {"Data Valuta ", p.valuta},
                                                     {"Importo Attivo ", p.attivo},
                                                     {"Importo Passivo", p.passivo},
                                                     {"Abi+Cab", p.abiCab},
                                                     {"Swift", p.swift},
                                                     {"Codice IBAN", p.bban},
                                                     {"Data Scadenza ", p.scadenza}};
    int r = 4;
    // The account row brings its sub-account rows with it, so the counter moves further there:
    // Conto lands on row 4, the sub-account code and its button on row 5, its description on row
    // 6, and the next caption on row 7.
    for (const auto& [caption, w] : rows) {
        g->addWidget(new QLabel(S(caption), p.box), r, 0);
        g->addWidget(w, r, 1, 1, 2);
        ++r;
        if (w == p.conto) {
            g->addWidget(new QLabel(S("Sottoconto"), p.box), r, 0);
            g->addWidget(p.sottoconto, r, 1);
            g->addWidget(p.pick, r, 2);
            g->addWidget(p.dSottoconto, ++r, 1, 1, 2);
            ++r;
        }
    }
    Panel* panel = &p;
    // The clicked signal comes from the user, not from setChecked, so code that checks a button
    // itself must also set the panel's target, as insertPressed() does.
    connect(p.bank, &QRadioButton::clicked, this,
            [this, panel] { targetChosen(*panel, RegistrationTarget::Bank); });
    connect(p.cash, &QRadioButton::clicked, this,
            [this, panel] { targetChosen(*panel, RegistrationTarget::Cash); });
    connect(p.schedule, &QRadioButton::clicked, this,
            [this, panel] { targetChosen(*panel, RegistrationTarget::Schedule); });
    // A sub-account belongs to one account, so changing the account empties it. This signal also
    // fires for changes made by code: when targetChosen() moves the list from BANCA to CASSA the
    // sub-account goes too, while choosing the same account again keeps it.
    connect(p.conto, &QComboBox::currentIndexChanged, this, [panel] {
        panel->sottoconto->clear();
        panel->dSottoconto->clear();
    });
    connect(p.sottoconto, &QLineEdit::editingFinished, this,
            [this, panel] { RunGuarded([this, panel] { decodeSubAccount(*panel); }); });
    connect(p.pick, &QPushButton::clicked, this,
            [this, panel] { RunGuarded([this, panel] { pickSubAccount(*panel); }); });
}

// Stores the target and fits the panel to it. Bank and cash dictate the account and lock the list;
// the schedule leaves the account to the user and opens the due date. For the second panel it goes
// on to propose amounts from the first.
void DoubleRegistrationForm::targetChosen(Panel& p, RegistrationTarget t) {
    p.target = t;
    const bool schedule = t == RegistrationTarget::Schedule;
    if (!schedule) p.conto->setCurrentText(t == RegistrationTarget::Bank ? S("BANCA") : S("CASSA"));
    p.conto->setEnabled(schedule);
    p.scadenza->setEnabled(schedule);
    if (schedule) p.conto->setFocus();
    // The address tells which panel was clicked. A later change of target in the first panel
    // therefore does not touch amounts already proposed in the second.
    if (&p != &second_) return;
    const Registration first = collect(first_);
    // For bank or cash both amounts of the first panel must be readable before anything is derived
    // from them. Otherwise the focus goes back to the first panel and the second keeps its
    // amounts, though its target is already stored. The schedule skips this test.
    if (!schedule && (!AmountText(first.attivo) || !AmountText(first.passivo))) {
        first_.attivo->setFocus();
        return;
    }
    const auto proposal = ProposeSecondAmounts(first, t);
    // Without a proposal the second panel keeps its amounts and their enabled state.
    if (!proposal) return;
    second_.attivo->setText(proposal->attivo);
    second_.passivo->setText(proposal->passivo);
    second_.attivo->setEnabled(proposal->attivoEnabled);
    second_.passivo->setEnabled(proposal->passivoEnabled);
}

// An empty code blanks the description without a query. A code that is not found also gives a
// blank description, but the code itself stays in the edit.
void DoubleRegistrationForm::decodeSubAccount(Panel& p) {
    const QString code = p.sottoconto->text().trimmed();
    p.dSottoconto->setText(
        code.isEmpty()
            ? QString()
            : GetDSottoconto(DM1(), p.conto->currentText().trimmed(), code).value_or(QString()).trimmed());
}

void DoubleRegistrationForm::pickSubAccount(Panel& p) {
    const QString conto = p.conto->currentText().trimmed();
    // Only the bank and cash accounts have a selection list here; for another account the button
    // does nothing.
    if (conto != ContoBanca() && conto != ContoCassa()) return;
    if (!AcquireFFCont()) return;
    const auto picked =
        conto == ContoBanca() ? FFCont().SelectSottocontoBanca() : FFCont().SelectSottocontoCassa();
    // Released before the result is tested, so that a cancelled choice gives the shared form back
    // as well.
    ReleaseFFCont();
    if (!picked) return;
    p.sottoconto->setText(picked->codice.trimmed());
    p.dSottoconto->setText(picked->descrizione.trimmed());
}

void DoubleRegistrationForm::decodeParties() {
    QString c = cliente_->text().trimmed();
    QString f = fornitore_->text().trimmed();
    // Exactly one party may be filled. The two tests are equal when both codes are empty or both
    // are filled, and then everything is cleared: customer 12 with supplier 7 loses both, while
    // customer 12 alone goes on to the name lookup and leaves the supplier name blank.
    if (c.isEmpty() == f.isEmpty()) {
        for (QLineEdit* e : {cliente_, dCliente_, fornitore_, dFornitore_})
            e->clear();
        return;
    }
    dCliente_->setText(c.isEmpty() ? QString()
                                   : customers::GetRagioneSociale(DM1(), c).value_or(QString()).trimmed());
    dFornitore_->setText(f.isEmpty() ? QString()
                                     : suppliers::GetRagioneSociale(DM1(), f).value_or(QString()).trimmed());
}

// Uses the pickers registered with FirstNoteEntryForm; one that is not set counts as no choice.
// Unlike pickPayment(), a cancelled choice also empties the code and name that were there.
void DoubleRegistrationForm::pickParty(bool customer) {
    const auto& pick = customer ? FirstNoteEntryForm::currentPickers().customer
                                : FirstNoteEntryForm::currentPickers().supplier;
    const auto chosen = pick ? pick(this) : std::nullopt;
    QLineEdit* code = customer ? cliente_ : fornitore_;
    QLineEdit* name = customer ? dCliente_ : dFornitore_;
    QPushButton* other = customer ? fornitorePick_ : clientePick_;
    code->setText(chosen ? chosen->code.trimmed() : QString());
    name->setText(chosen ? chosen->text.trimmed() : QString());
    // While one party is chosen the other's button is locked, which keeps the pair exclusive. A
    // cancelled choice unlocks it again, and so does reset().
    other->setEnabled(!chosen);
}

void DoubleRegistrationForm::pickPayment() {
    const auto& pick = FirstNoteEntryForm::currentPickers().payment;
    const auto chosen = pick ? pick(this) : std::nullopt;
    // A cancelled choice keeps the payment already entered.
    if (!chosen) return;
    pagamento_->setText(chosen->code.trimmed());
    dPagamento_->setText(chosen->text.trimmed());
}

// A code that is not found falls back to a default PaymentDescription, and an empty code is not
// looked up.
void DoubleRegistrationForm::decodePayment() {
    const QString code = pagamento_->text().trimmed();
    dPagamento_->setText(
        code.isEmpty() ? QString()
                       : GetDescrPagamento(DM1(), code).value_or(PaymentDescription{}).description.trimmed());
}

// Takes the dialog back to the header stage. It has to run before each showing because
// RunDoubleRegistrations() reuses one form, which would otherwise open with the previous entries.
void DoubleRegistrationForm::reset() {
    const QDate today = Clock::today();
    first_.heading->setText(S("PRIMA REGISTRAZIONE"));
    second_.heading->setText(S("SECONDA REGISTRAZIONE"));
    for (QWidget* w : {static_cast<QWidget*>(cliente_), static_cast<QWidget*>(fornitore_),
                       static_cast<QWidget*>(protocollo_), static_cast<QWidget*>(documento_),
                       static_cast<QWidget*>(dataDoc_), static_cast<QWidget*>(totale_),
                       static_cast<QWidget*>(pagamento_), static_cast<QWidget*>(insert_)})
        w->setEnabled(true);
    clientePick_->setEnabled(true);
    fornitorePick_->setEnabled(true);
    // Disabling a group box disables all its children but keeps each child's own setting. Once
    // insertPressed() enables the box again, widgets disabled one by one, such as the due date
    // below, stay disabled.
    first_.box->setEnabled(false);
    second_.box->setEnabled(false);
    for (Panel* p : {&first_, &second_}) {
        p->scadenza->setDate(today);
        p->scadenza->setEnabled(false);
        p->sottoconto->clear();
        p->movimento->setDate(today);
        p->valuta->setDate(today);
    }
    for (QLineEdit* e : {cliente_, fornitore_, protocollo_, documento_, pagamento_})
        e->clear();
    totale_->setText(S("0.00"));
    dataDoc_->setDate(today);
    first_.conto->setCurrentIndex(0);
    first_.attivo->setText(S("0.00"));
    first_.passivo->setText(S("0.00"));
    // The codes were just emptied, so these calls make no lookup; they only blank the descriptions
    // that go with them.
    RunGuarded([this] {
        decodeParties();
        decodePayment();
        decodeSubAccount(first_);
        decodeSubAccount(second_);
    });
    cliente_->setFocus();
}

// Moves from the header to the panels. Only the total is checked here. The header and this button
// stay enabled, so pressing again takes a fresh copy of the header and resets the account,
// sub-account and target of both panels.
void DoubleRegistrationForm::insertPressed() {
    const auto total = AmountText(totale_->text());
    if (!total) {
        Messages::warning(S(" Errore conversione importo: '") + totale_->text() +
                          S("' non è un numero valido"));
        totale_->setFocus();
        return;
    }
    // The normalised total goes back into the edit before header() reads it, so the kept copy
    // holds the normalised text too.
    totale_->setText(*total);
    kept_ = header();
    first_.box->setEnabled(true);
    second_.box->setEnabled(true);
    for (Panel* p : {&first_, &second_}) {
        p->conto->setCurrentText(S("BANCA"));
        p->sottoconto->clear();
        p->dSottoconto->clear();
        // Qt does not let the checked button of an exclusive group be unchecked. Exclusivity is
        // switched off, all three buttons are cleared, and it is switched on again; otherwise the
        // last choice would stay checked.
        p->bank->setAutoExclusive(false);
        p->cash->setAutoExclusive(false);
        p->schedule->setAutoExclusive(false);
        p->bank->setChecked(false);
        p->cash->setChecked(false);
        p->schedule->setChecked(false);
        p->bank->setAutoExclusive(true);
        p->cash->setAutoExclusive(true);
        p->schedule->setAutoExclusive(true);
        p->target = RegistrationTarget::None;
        p->conto->setEnabled(false);
    }
    // The first panel starts on bank, which agrees with the BANCA account set above. The second
    // keeps the target None until the user picks one, and that click is what triggers the amount
    // proposal.
    first_.bank->setChecked(true);
    first_.target = RegistrationTarget::Bank;
    first_.descrizione->setFocus();
}

// Reads the fields as they stand now. The texts are trimmed except the total, which is taken as it
// is.
RegistrationHeader DoubleRegistrationForm::header() const {
    RegistrationHeader h;
    h.cliente = cliente_->text().trimmed();
    h.fornitore = fornitore_->text().trimmed();
    h.protocollo = protocollo_->text().trimmed();
    h.documento = documento_->text().trimmed();
    h.dataDocumento = dataDoc_->date();
    h.totale = totale_->text();
    h.pagamento = pagamento_->text().trimmed();
    return h;
}

// Copies the panel without checking it. The target comes from the stored value, not from the radio
// buttons, so the two must be kept in step. targetChosen() also calls this halfway through the
// entry, when fields may still be incomplete.
Registration DoubleRegistrationForm::collect(const Panel& p) const {
    Registration r;
    r.target = p.target;
    r.conto = p.conto->currentText();
    r.sottoconto = p.sottoconto->text();
    r.descrizione = p.descrizione->text();
    r.movimento = p.movimento->date();
    r.valuta = p.valuta->date();
    r.scadenza = p.scadenza->date();
    r.attivo = p.attivo->text();
    r.passivo = p.passivo->text();
    r.abiCab = p.abiCab->text();
    r.swift = p.swift->text();
    r.bban = p.bban->text();
    return r;
}

// Checks, asks, writes and only then closes. Each early return leaves the dialog open with its
// entries, so the user can correct them and confirm again.
void DoubleRegistrationForm::accept() {
    // The customer, supplier and document date are used as they are now, even if they changed
    // after the panels were opened.
    RegistrationHeader h = header();
    // The schedule takes the document number, protocol, total and payment kept at "Inserisci".
    h.documento = kept_.documento;
    h.protocollo = kept_.protocollo;
    h.totale = kept_.totale;
    h.pagamento = kept_.pagamento;
    const Registration first = collect(first_);
    const Registration second = collect(second_);
    const RegistrationCheck check = CheckDoubleRegistration(h, first, second);
    // An error stops the registration, while amounts that do not agree only ask the user, who may
    // go on.
    if (!check.error.isEmpty()) {
        Messages::warning(check.error);
        return;
    }
    if (check.incongruent &&
        !Messages::confirm(
            S("ATTENZIONE! Importi attivi e Passivi non congruenti.\r\nContinuare comunque ?")))
        return;
    QString error;
    // The write can fail in two ways: RunGuarded returns false, or the function hands back an
    // error text. Neither reaches QDialog::accept(), so exec() does not report an accepted
    // registration.
    if (!RunGuarded([&] { error = WriteDoubleRegistration(DM1(), h, first, second); })) return;
    if (!error.isEmpty()) {
        Messages::error(S(" Inserimento doppi movimenti avvenuta CON ERRORI:\r\n") + error);
        return;
    }
    QDialog::accept();
}

bool DoubleRegistrationForm::EnterDoubleRegistration() {
    reset();
    return exec() == QDialog::Accepted;
}

void DoubleRegistrationForm::RunDoubleRegistrations(QWidget* parent) {
    DoubleRegistrationForm form(parent);
    for (;;) {
        DataModule& dm = DM1();
        // If a transaction is already open, the registrations join it and this method neither
        // commits nor rolls back; that stays with whoever began it. Only a transaction begun here
        // is ended here, once per pass.
        const bool owned = !dm.InTransaction();
        if (owned) {
            const QString started = dm.BeginDbTransaction();
            if (!started.isEmpty()) {
                Messages::error(started);
                return;
            }
        }
        if (!form.EnterDoubleRegistration()) {
            if (owned) dm.RollbackDbTransaction();
            return;
        }
        if (owned) {
            // A failed commit is reported and the loop still goes on to the next blank
            // registration.
            const QString committed = dm.CommitDbTransaction();
            if (!committed.isEmpty()) Messages::error(committed);
        }
    }
}

// The child widgets are destroyed later, by the QWidget destructor, when the members of this class
// are already gone. Cutting their connections first keeps a late signal, such as editingFinished,
// from running a handler on them.
DoubleRegistrationForm::~DoubleRegistrationForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
