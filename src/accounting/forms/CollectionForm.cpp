/*
 * Runs the dialog that records a full or partial collection against one schedule row.
 * ShowIncasso() reads the row, shows it read-only in the upper box, proposes its whole amounts in
 * the lower box and blocks until the dialog closes. The lower box stays locked in View mode;
 * modify() unlocks it, and confirm() checks the input, records it and accepts the dialog. number_
 * ties these steps to the row that was shown, and removed_ keeps the outcome that
 * RegistraIncasso() reports for it.
 */
#include "accounting/forms/CollectionForm.h"

#include "accounting/forms/MovementCardParts.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

// Only the lower box gets its fields here. The upper box receives an empty form layout, which
// ShowIncasso() fills anew for each row.
CollectionForm::CollectionForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TScad_ImpAttPass"));
    setWindowTitle(S("Incassi totali/parziali"));
    auto* v = new QVBoxLayout(this);
    upper_ = new QGroupBox(S("Scadenza"), this);
    upper_->setObjectName(S("PanelScadenza"));
    new QFormLayout(upper_);
    v->addWidget(upper_);
    auto* lowerBox = new QGroupBox(S("Incasso totale/parziale"), this);
    lower_ = lowerBox;
    lower_->setObjectName(S("PanelIncasso"));
    auto* lowerForm = new QFormLayout(lower_);
    account_ = new QComboBox(lower_);
    account_->setObjectName(S("CBConto"));
    account_->addItems({ContoBanca(), ContoCassa()});
    subAccount_ = NewNamedEdit(lower_, S("EditSottoconto"), 10);
    AddFormRow(lowerForm, S("Conto"), {account_, new QLabel(S("Sottoconto (F2)"), lower_), subAccount_});
    movementDate_ = NewNamedEdit(lower_, S("EditData_Movimento"));
    valueDate_ = NewNamedEdit(lower_, S("EditData_Valuta"));
    // The mask fixes the shape of a date but not its validity: 31/02 can still be typed, so
    // confirm() tests the parsed dates.
    for (QLineEdit* e : {movementDate_, valueDate_})
        e->setInputMask(S("99/99/9999"));
    lowerForm->addRow(S("Data Movimento"), movementDate_);
    description_ = NewNamedEdit(lower_, S("EditDescrizione"), 52);
    lowerForm->addRow(S("Descrizione"), description_);
    attivo_ = NewNamedEdit(lower_, S("EditImporto_Attivo"));
    passivo_ = NewNamedEdit(lower_, S("EditImporto_Passivo"));
    lowerForm->addRow(S("Importo Attivo"), attivo_);
    lowerForm->addRow(S("Importo Passivo"), passivo_);
    SetNumberField(attivo_, S("Importo Attivo"), NumberFormat::numeric(18, 4));
    SetNumberField(passivo_, S("Importo Passivo"), NumberFormat::numeric(18, 4));
    lowerForm->addRow(S("Data Valuta"), valueDate_);
    v->addWidget(lower_);

    auto* buttons = new QHBoxLayout;
    modifyButton_ = AddBarButton(this, buttons, S("BBModifica"), S("&Modifca"));
    confirmButton_ = AddBarButton(this, buttons, S("BBConferma"), S("&Conferma"));
    cancelButton_ = AddBarButton(this, buttons, S("BBAnnulla"), S("&Annulla "));
    v->addLayout(buttons);
    connect(modifyButton_, &QPushButton::clicked, this, [this] { modify(); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    OnF2(subAccount_, this, [this] { pickSubAccount(); });
}

// Returns true only when confirm() has recorded the collection. A row that cannot be read, or a
// dialog closed in another way, gives false.
bool CollectionForm::ShowIncasso(int number) {
    const std::optional<records::TFSCADRecord> r =
        ReadShownRow(S("Errore di riposizionamento 01"), [&] { return ReadScadenza(DM1(), number); });
    // The members change only after a successful read, so a failed one leaves number_ and removed_
    // as they were.
    if (!r) return false;
    number_ = number;
    removed_ = false;
    mode_ = Mode::View;

    // The row, read-only, with the names of its party and payment.
    auto* form = static_cast<QFormLayout*>(upper_->layout());
    // removeRow() also deletes the widgets of the row, so showing the form again does not pile up
    // boxes from the previous schedule row.
    while (form->rowCount() > 0)
        form->removeRow(0);
    // The customer code is used when it is not blank, otherwise the supplier code.
    QString party = r->C_CLIENTE.trimmed().isEmpty() ? r->C_FORNITORE.trimmed() : r->C_CLIENTE.trimmed();
    // A name that cannot be read is told; the row is still shown, without it.
    QString name;
    RunGuarded([&] {
        QString code = party;
        name = customers::GetRagioneSociale(DM1(), code).value_or(QString());
        code = party;
        if (name.isEmpty()) name = suppliers::GetRagioneSociale(DM1(), code).value_or(QString());
    });
    QString payment;
    // Guarded apart from the name, so a failure in one lookup does not cost the other.
    RunGuarded([&] {
        if (const auto d = GetDescrPagamento(DM1(), r->C_PAGAMENTO.trimmed())) payment = d->description;
    });
    // Adds one read-only box to the upper form. The boxes are not kept in members, as nothing
    // reads them back.
    const auto show = [this, form](const QString& caption, const char* objectName, const QString& text) {
        QLineEdit* e = NewNamedEdit(upper_, S(objectName));
        e->setReadOnly(true);
        e->setText(text);
        form->addRow(caption, e);
    };
    show(S("Conto"), "ScadConto", r->CONTO.trimmed() + S(" ") + r->C_SOTTOCONTO.trimmed());
    show(S("Scadenza"), "ScadScadenza", MovementDateText(r->D_SCADENZA));
    show(S("Data Movimento"), "ScadMovimento", MovementDateText(r->DATA_MOVIMENTO));
    show(S("Data Valuta"), "ScadValuta", MovementDateText(r->DATA_VALUTA));
    show(S("Descrizione"), "ScadDescrizione",
         (r->DESCRIZIONE1.trimmed() + S(" ") + r->DESCRIZIONE2.trimmed()).trimmed());
    show(S("Cliente/Fornitore"), "ScadParty", party + S("  ") + name.trimmed());
    show(S("Documento"), "ScadDocumento",
         r->N_DOCUMENTO.trimmed() + S(" del ") + MovementDateText(r->DATA_DOCUMENTO) + S("  Tot. ") +
             r->T_DOCUMENTO.toString(2));
    show(S("Pagamento"), "ScadPagamento", r->C_PAGAMENTO.trimmed() + S(" ") + payment.trimmed());
    show(S("Importo Attivo"), "ScadAttivo", r->IMPORTO_ATTIVO.toString(2));
    show(S("Importo Passivo"), "ScadPassivo", r->IMPORTO_PASSIVO.toString(2));

    // The collection proposed: the whole row.
    const int at = account_->findText(r->CONTO.trimmed());
    account_->setCurrentIndex(at >= 0 ? at : 0);
    subAccount_->setText(r->C_SOTTOCONTO.trimmed());
    movementDate_->setText(MovementDateText(r->DATA_MOVIMENTO));
    valueDate_->setText(MovementDateText(r->DATA_VALUTA));
    description_->setText(r->DESCRIZIONE1.trimmed());
    // The proposed amounts are rounded in the firm's currency before they become editable, whereas
    // the upper box shows the row's own amounts, merely written with two decimals.
    CurrencyService currency(DM1());
    attivo_->setText(currency.RoundCurrency(ValutaDitta(), S("T"), r->IMPORTO_ATTIVO).toString(2));
    passivo_->setText(currency.RoundCurrency(ValutaDitta(), S("T"), r->IMPORTO_PASSIVO).toString(2));
    // Locked until modify(), so the proposal can be read but not altered or confirmed by accident.
    lower_->setEnabled(false);
    modifyButton_->setEnabled(true);
    confirmButton_->setEnabled(false);
    cancelButton_->setFocus();
    return exec() == QDialog::Accepted;
}

// The mode tells the helper which of the two actions applies. A key it does not take goes to
// QDialog, where Escape closes the form without recording.
void CollectionForm::keyPressEvent(QKeyEvent* e) {
    if (!RunModifyConfirmKey(
            e, mode_ == Mode::View, [this] { modify(); }, [this] { confirm(); }))
        QDialog::keyPressEvent(e);
}

// Reached from the button and from the keyboard, so it tests the button state itself. There is no
// way back to View mode except showing the form again.
void CollectionForm::modify() {
    if (!modifyButton_->isEnabled()) return;
    mode_ = Mode::Modify;
    lower_->setEnabled(true);
    modifyButton_->setEnabled(false);
    confirmButton_->setEnabled(true);
    account_->setFocus();
}

// F2 has no effect while the lower box is locked. The list offered depends on the account chosen
// in the combo box, and leaving it without a choice keeps the text already entered.
void CollectionForm::pickSubAccount() {
    if (!lower_->isEnabled()) return;
    if (const auto c = PickSubAccountOf(account_->currentText())) subAccount_->setText(c->codice.trimmed());
}

// The values follow the member order of CollectionInput, so a member moved there must be moved
// here. Amounts go as text, and a date that cannot be read arrives invalid.
CollectionInput CollectionForm::input() const {
    return {account_->currentText(),           subAccount_->text(),  MovementDateOf(movementDate_).date(),
            MovementDateOf(valueDate_).date(), description_->text(), NumberFieldText(attivo_),
            NumberFieldText(passivo_)};
}

// Each refusal returns with the dialog still open and the input intact, so the operator can
// correct it and confirm again. Nothing is recorded until the number fields, the collection check
// and the dates have all passed.
void CollectionForm::confirm() {
    if (mode_ != Mode::Modify || !confirmButton_->isEnabled()) return;
    if (!CheckNumberFields(this)) return;
    // Read once, so the values recorded are exactly those that were checked.
    const CollectionInput in = input();
    try {
        const CollectionCheck check = CheckIncasso(DM1(), in, true);
        if (!check.ok) {
            Messages::warning(check.message);
            // A refusal that names no field puts the focus on the amount to collect.
            switch (check.focus.value_or(CollectionField::Attivo)) {
            case CollectionField::SubAccount:
                subAccount_->setFocus();
                break;
            case CollectionField::Attivo:
                attivo_->setFocus();
                break;
            case CollectionField::Passivo:
                passivo_->setFocus();
                break;
            }
            return;
        }
        // Tested after CheckIncasso(), so its messages come first. If both dates are invalid the
        // focus goes to the movement date.
        if (!in.movimento.isValid() || !in.valuta.isValid()) {
            Messages::warning(S("Data errata !"));
            (in.movimento.isValid() ? valueDate_ : movementDate_)->setFocus();
            return;
        }
        const CollectionResult result = RegistraIncasso(DM1(), number_, in);
        if (!result.error.isEmpty()) {
            Messages::error(result.error);
            return;
        }
        // Set only after an error-free recording; a refused or failed attempt leaves it false, as
        // ShowIncasso() set it.
        removed_ = result.removed;
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

} // namespace quarvo
