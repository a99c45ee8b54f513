/*
 * The dialog shows the key of one document, lets the operator type a new party, number and date,
 * and passes them to a KeyChange object that checks and applies them. The constructor fills the
 * boxes from the old key, with the type and the documentata for display only. Closing with success
 * goes through accept(), which keeps the dialog open until Confirm reports ok and then stores the
 * resulting key. EditKey wraps the whole run and returns that key for an accepted dialog.
 */
#include "documents/forms/KeyChangeDialog.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentEditorParts.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

// newKey_ is copied from change_, so change_ must stay declared before it in the class. Until a
// confirmation succeeds newKey() gives the old key.
KeyChangeDialog::KeyChangeDialog(DataModule& dm, const QString& kind, HeadTable head,
                                 const MaintenanceKey& key, QWidget* parent)
    : QDialog(parent), dm_(dm), kind_(kind), change_(dm, head, key), newKey_(change_.oldKey()) {
    setObjectName(S("TMDOCFMKCHANGEM"));
    setWindowTitle(S("Tabella ") + HeadTableName(head) + S(":Aggiornamento chiave"));
    const MaintenanceKey& old = change_.oldKey();
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* typeRow = new QHBoxLayout;
    auto* typeEdit = NewDisplayEdit(this, S("Edit1"));
    typeEdit->setText(old.tipo);
    auto* typeName = NewDisplayEdit(this, S("edittipodesc"));
    if (const auto t = GetTipoDoc(dm_, old.tipo)) typeName->setText(t->DESCRIZIONE.trimmed());
    typeRow->addWidget(typeEdit, 1);
    typeRow->addWidget(typeName, 4);
    form->addRow(S("Tipo documento"), typeRow);
    numberEdit_ = new QLineEdit(old.number, this);
    numberEdit_->setObjectName(S("Edit2"));
    numberEdit_->setMaxLength(32);
    form->addRow(S("Numero "), numberEdit_);
    auto* documentata = NewDisplayEdit(this, S("Edit3"));
    documentata->setText(old.documentata.toUpper());
    // The box is created even when there is nothing to show; outside the layout it would float
    // over the corner of the dialog, so it is hidden.
    if (!old.documentata.isEmpty())
        form->addRow(S("Documentata"), documentata);
    else
        documentata->hide();
    auto* partyRow = new QHBoxLayout;
    partyEdit_ = new QLineEdit(old.cliFor, this);
    partyEdit_->setObjectName(S("edit5"));
    partyEdit_->setMaxLength(15);
    partyEdit_->installEventFilter(this);
    auto* pick = new QToolButton(this);
    pick->setObjectName(S("pickPartyButton"));
    pick->setText(S("..."));
    // Without focus on click the party box does not lose the focus, so its editingFinished lookup
    // does not run before the list opens.
    pick->setFocusPolicy(Qt::NoFocus);
    partyName_ = NewDisplayEdit(this, S("EDescC_Clifor"));
    partyRow->addWidget(partyEdit_, 1);
    partyRow->addWidget(pick);
    partyRow->addWidget(partyName_, 3);
    form->addRow(S("Cliente/Fornitore"), partyRow);
    dateEdit_ = new DateEdit(old.date, this);
    dateEdit_->setObjectName(S("DateTimePicker1"));
    form->addRow(S("Data"), dateEdit_);
    v->addLayout(form);
    AddConfirmCancelBar(this, v, S("&Conferma"), S("&Annulla"), S("BBConferma"), S("BBAnnulla"));
    connect(pick, &QToolButton::clicked, this, [this] { pickParty(); });
    connect(partyEdit_, &QLineEdit::editingFinished, this, [this] { showPartyName(); });
    // Filling the box in code does not emit editingFinished, so the first name has to be looked up
    // here.
    showPartyName();
    numberEdit_->setFocus();
}

bool KeyChangeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == partyEdit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pickParty();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Any kind other than "F" is looked up among the customers. An unknown code is only marked beside
// the box; nothing here stops the confirmation.
void KeyChangeDialog::showPartyName() {
    QString code = partyEdit_->text().trimmed();
    if (code.isEmpty()) {
        partyName_->clear();
        return;
    }
    const auto name = kind_ == QLatin1String("F") ? suppliers::GetRagioneSociale(dm_, code)
                                                  : customers::GetRagioneSociale(dm_, code);
    partyName_->setText(name && !code.isEmpty() ? name->trimmed() : S("--INESISTENTE --"));
}

void KeyChangeDialog::pickParty() {
    const auto c = kind_ == QLatin1String("F") ? SelectFornitore(this) : SelectCliente(this);
    if (!c) return;
    partyEdit_->setText(c->code.trimmed());
    partyName_->setText(c->name.trimmed());
}

void KeyChangeDialog::accept() {
    KeyChange::Outcome out;
    // When the guarded call fails, the dialog stays open and newKey_ is untouched.
    if (!RunGuarded(
            [&] { out = change_.Confirm(partyEdit_->text(), dateEdit_->date(), numberEdit_->text()); }))
        return;
    if (!out.ok) {
        Messages::warning(out.message);
        // The party box is the default: a refusal that names neither the number nor the date puts
        // the focus there.
        QWidget* box = partyEdit_;
        if (out.focus == KeyChange::Focus::Number) box = numberEdit_;
        if (out.focus == KeyChange::Focus::Date) box = dateEdit_;
        box->setFocus();
        return;
    }
    newKey_ = out.key;
    QDialog::accept();
}

std::optional<MaintenanceKey> KeyChangeDialog::EditKey(DataModule& dm, const QString& kind, HeadTable head,
                                                       const MaintenanceKey& key, QWidget* parent) {
    KeyChangeDialog dlg(dm, kind, head, key, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.newKey();
}

KeyChangeDialog::~KeyChangeDialog() {
    // Qt deletes the child widgets in the base destructor, when the members of this class are
    // already gone; a signal from a child at that moment would run a lambda on a half-destroyed
    // dialog.
    DisconnectFromChildren(this);
}

} // namespace quarvo
