/*
 * Lists the documents of one customer or supplier by type and period, and deletes, restores,
 * re-keys or opens the lines of the selected one. ShowList turns the filters into a query and
 * records in head_ which head table the rows came from; the actions take their key from the
 * current row and pass it on together with head_. Changing a filter closes the list and disables
 * the action buttons, so an action cannot run on rows that no longer match the filters. After a
 * deletion, a restore or a key change the list is read again with the same filters.
 */
#include "documents/forms/DocumentMaintenanceForm.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/DocumentLinesForm.h"
#include "documents/forms/KeyChangeDialog.h"
#include "documents/forms/TypeChecklists.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

// supervisor sets the caption of the lines button and the visibility of the key button here, and
// is later handed to DocMaintenance and to the lines form.
DocumentMaintenanceForm::DocumentMaintenanceForm(DataModule& dm, bool supervisor, QWidget* parent)
    : QDialog(parent), dm_(dm), supervisor_(supervisor) {
    setObjectName(S("TFMDOCKCHANGEM"));
    setWindowTitle(S("Cancellazione/Rispristino documenti emessi"));
    resize(1200, 720);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* filters = new QGridLayout;
    auto* kindBox = new QGroupBox(this);
    auto* kl = new QHBoxLayout(kindBox);
    customer_ = new QRadioButton(S("&Cliente"), kindBox);
    customer_->setObjectName(S("RBAcliente"));
    supplier_ = new QRadioButton(S("&Fornitore"), kindBox);
    supplier_->setObjectName(S("RBaFornitore"));
    kl->addWidget(customer_);
    kl->addWidget(supplier_);
    // Checked before the toggled signal is connected: the handler uses the type lists and the
    // grid, which do not exist yet at this point.
    customer_->setChecked(true);
    filters->addWidget(kindBox, 0, 0, 1, 4);
    party_ = new QLineEdit(this);
    party_->setObjectName(S("EDCliFor"));
    party_->setMaxLength(15);
    party_->installEventFilter(this);
    auto* pick = new QToolButton(this);
    pick->setObjectName(S("pickPartyButton"));
    pick->setText(S("..."));
    // Without focus of its own, a click on the button leaves the cursor in the party field, so the
    // click does not finish the edit and set off the lookup in partyLeft.
    pick->setFocusPolicy(Qt::NoFocus);
    partyName_ = NewDisplayEdit(this, S("EDCliforDesc"));
    filters->addWidget(new QLabel(S("Cliente/Fornitore (F2)"), this), 1, 0);
    filters->addWidget(party_, 1, 1);
    filters->addWidget(pick, 1, 2);
    filters->addWidget(partyName_, 1, 3);
    from_ = new DateEdit(this);
    from_->setObjectName(S("DateTimePicker2"));
    to_ = new DateEdit(this);
    to_->setObjectName(S("datetimePicker1"));
    for (QDateEdit* d : {from_, to_}) {
        d->setDate(Clock::today());
    }
    filters->addWidget(new QLabel(S("Da data documento"), this), 2, 0);
    filters->addWidget(from_, 2, 1);
    filters->addWidget(new QLabel(S("A data documento"), this), 3, 0);
    filters->addWidget(to_, 3, 1);
    top->addLayout(filters, 3);

    auto* docBox = new QGroupBox(S("DDT/Fatture/Note"), this);
    documents_ = new QListWidget(docBox);
    documents_->setObjectName(S("CLBdocumenti"));
    (new QVBoxLayout(docBox))->addWidget(documents_);
    auto* ordBox = new QGroupBox(S(" Ordini"), this);
    orders_ = new QListWidget(ordBox);
    orders_->setObjectName(S("CLBordini"));
    (new QVBoxLayout(ordBox))->addWidget(orders_);
    top->addWidget(docBox, 2);
    top->addWidget(ordBox, 1);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    auto* show = AddBarButton(this, bar, S("cxShow"), S("&Visualizza"));
    deleteButton_ = AddBarButton(this, bar, S("cxElimina"), S("&Elimina Documento"));
    restoreButton_ = AddBarButton(this, bar, S("cxRipristina"), S("&Ripristina Documento"));
    linesButton_ = AddBarButton(this, bar, S("BBDettagli"),
                                supervisor ? S("Aggiorna &Dettagli") : S("Visualizza &Dettagli"));
    keyButton_ = AddBarButton(this, bar, S("BBModifica"), S("&Modifica Chiave"));
    keyButton_->setVisible(supervisor);
    bar->addStretch();
    auto* close = AddBarButton(this, bar, S("BBClose"), S("&Annulla"));
    v->addLayout(bar);

    grid_ = new DataGrid(this);
    grid_->setObjectName(S("DBGrid2"));
    v->addWidget(grid_, 1);

    connect(show, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowList(); }); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteCurrent(); }); });
    connect(restoreButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RestoreCurrent(); }); });
    connect(keyButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ChangeKeyOfCurrent(); }); });
    connect(linesButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowLinesOfCurrent(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(pick, &QToolButton::clicked, this, [this] { pickParty(); });
    connect(party_, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { partyLeft(); }); });
    // textEdited reports typing only, not setText or clear. Code that changes the party itself
    // therefore has to call closeList, as pickParty and the customer/supplier switch do.
    connect(party_, &QLineEdit::textEdited, this, [this] { closeList(); });
    connect(documents_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { typeChecked(documents_, documents_->row(item)); });
    connect(orders_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { typeChecked(orders_, orders_->row(item)); });
    // The two radio buttons exclude each other inside their box, so this one signal covers a
    // switch in either direction. The party is cleared because its code belongs to the other
    // archive, and the types are loaded again for the new kind.
    connect(customer_, &QRadioButton::toggled, this, [this] {
        party_->clear();
        partyName_->clear();
        RunGuarded([this] { loadTypes(); });
        closeList();
    });
    connect(from_, &QDateEdit::dateChanged, this, [this] { closeList(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { closeList(); });
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int row) { rowChanged(row); });

    // The initial customer choice did not go through the toggled handler, so the types are loaded
    // here. closeList then puts the buttons in their disabled starting state.
    loadTypes();
    closeList();
}

// F2 in the party field opens the pick list. Returning true consumes the key, so the line edit
// does not see it.
bool DocumentMaintenanceForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == party_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pickParty();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString DocumentMaintenanceForm::kind() const {
    return customer_->isChecked() ? S("C") : S("F");
}

void DocumentMaintenanceForm::loadTypes() {
    FillTypeChecklists(documents_, orders_, DocMaintenance::LoadDocumentTypes(dm_, kind()));
}

bool DocumentMaintenanceForm::checkType(const QString& code) {
    return CheckTypeIn(documents_, orders_, code);
}

// A query reads a single head table, so the other list is passed along to keep the checks on one
// side, either documents or orders.
void DocumentMaintenanceForm::typeChecked(QListWidget* list, int row) {
    KeepChecksInOneList(list, row, list == documents_ ? orders_ : documents_);
    closeList();
}

// Disables all four action buttons, while ShowList enables only three again: the restore button
// depends on the current row and is left to rowChanged.
void DocumentMaintenanceForm::closeList() {
    grid_->close();
    for (QPushButton* b : {deleteButton_, restoreButton_, linesButton_, keyButton_})
        b->setEnabled(false);
}

// An empty field just clears the name, without a lookup. A code with no match shows the marker
// text but stays in the field, and the list is not touched, since typing has already closed it.
void DocumentMaintenanceForm::partyLeft() {
    QString code = party_->text().trimmed();
    if (code.isEmpty()) {
        partyName_->clear();
        return;
    }
    const auto name = kind() == QLatin1String("C") ? customers::GetRagioneSociale(dm_, code)
                                                   : suppliers::GetRagioneSociale(dm_, code);
    partyName_->setText(name && !code.isEmpty() ? name->trimmed() : S("--INESISTENTE---"));
}

// Cancelling the pick list leaves the party and an open list as they were.
void DocumentMaintenanceForm::pickParty() {
    const auto c = kind() == QLatin1String("C") ? SelectCliente(this) : SelectFornitore(this);
    if (!c) return;
    party_->setText(c->code.trimmed());
    partyName_->setText(c->name.trimmed());
    closeList();
}

// Returns true once the rows have been read, even if there are none. The old list is closed first,
// so a missing type, a missing party or a failed read leaves an empty grid, not outdated rows.
bool DocumentMaintenanceForm::ShowList() {
    closeList();
    QStringList types = CheckedTypes(documents_);
    HeadTable head = HeadTable::FTESS;
    // Checked documents take precedence. Only when none is checked are the orders looked at, and
    // the head table changes with them: no documents and one order type checked gives that type
    // with FTORD.
    if (types.isEmpty()) {
        types = CheckedTypes(orders_);
        head = HeadTable::FTORD;
    }
    if (types.isEmpty()) {
        Messages::warning(S("Nessun documento selezionato !!!"));
        return false;
    }
    const QString party = party_->text().trimmed();
    if (party.isEmpty()) {
        Messages::warning(kind() == QLatin1String("C") ? S("Nessun cliente selezionato !!!")
                                                       : S("Nessun fornitore selezionato !!!"));
        party_->setFocus();
        return false;
    }
    const db::SqlFragment q = DocMaintenance::DocumentsQuery(head, types, party, from_->date(), to_->date());
    SetWaitCursor(true);
    try {
        grid_->setRows(dm_.ReadRows(q.sql, q.params));
    } catch (const db::DbError& e) {
        // Put back before the message box, which would otherwise wait for the operator under a
        // busy cursor.
        SetWaitCursor(false);
        Messages::error(S("Archivio non disponibile:") + e.message());
        return false;
    }
    SetWaitCursor(false);
    // Set only after a successful read, so head_ matches the rows in the grid as long as the list
    // is open.
    head_ = head;
    for (QPushButton* b : {deleteButton_, linesButton_, keyButton_})
        b->setEnabled(true);
    grid_->first();
    rowChanged(grid_->currentRow());
    return true;
}

void DocumentMaintenanceForm::rowChanged(int row) {
    // Only a document carried into a later one can be restored.
    const bool any = grid_->isOpen() && row >= 0 && row < grid_->model()->rowCount();
    // Goes by the text alone: N disables the button, any other value enables it, a blank one
    // included. PrepareRestore can still refuse afterwards.
    restoreButton_->setEnabled(any && grid_->model()->row(row).text(S("DOCUMENTATA")).trimmed() !=
                                          QLatin1String("N"));
}

// Copies the key out of the row, trimmed, so it stays usable after the grid is closed. RIF_REGF is
// read only for FTESS and is 0 for orders; without a current record rifRegf is left unchanged.
std::optional<MaintenanceKey> DocumentMaintenanceForm::currentKey(int* rifRegf) const {
    const db::Row* r = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!r) return std::nullopt;
    if (rifRegf) *rifRegf = head_ == HeadTable::FTESS ? int(r->integer(S("RIF_REGF"))) : 0;
    return MaintenanceKey{r->text(S("TIPO")).trimmed(), r->text(S("C_CLIFOR")).trimmed(),
                          r->text(S("N_DOCUMENTO")).trimmed(), r->date(S("D_DOCUMENTO")),
                          r->text(S("DOCUMENTATA")).trimmed()};
}

// All five key fields must match. The row's texts are trimmed but the key's are not, so the key
// has to arrive trimmed, as currentKey delivers it. When nothing matches, the current row stays
// where it is.
bool DocumentMaintenanceForm::locate(const MaintenanceKey& key) {
    if (!grid_->isOpen()) return false;
    for (int i = 0; i < grid_->model()->rowCount(); ++i) {
        const db::Row& r = grid_->model()->row(i);
        if (r.text(S("TIPO")).trimmed() == key.tipo && r.text(S("C_CLIFOR")).trimmed() == key.cliFor &&
            r.text(S("N_DOCUMENTO")).trimmed() == key.number && r.date(S("D_DOCUMENTO")) == key.date &&
            r.text(S("DOCUMENTATA")).trimmed() == key.documentata) {
            grid_->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

// PrepareDelete decides first: a refusal ends here, otherwise its text is what the operator
// confirms. The list is closed before deleting; every error returned is shown, and the list is
// then read again in any case.
void DocumentMaintenanceForm::DeleteCurrent() {
    int rifRegf = 0;
    const auto key = currentKey(&rifRegf);
    if (!key) return;
    DocMaintenance m(dm_, kind(), supervisor_);
    const MaintPlan plan = m.PrepareDelete(head_, rifRegf, *key);
    if (!plan.refusal.isEmpty()) {
        Messages::warning(plan.refusal);
        return;
    }
    if (!Messages::confirm(plan.confirmation, QString(), false)) return;
    closeList();
    for (const QString& err : m.Delete(head_, *key))
        Messages::error(err);
    ShowList();
}

void DocumentMaintenanceForm::RestoreCurrent() {
    int rifRegf = 0;
    const auto key = currentKey(&rifRegf);
    if (!key) return;
    DocMaintenance m(dm_, kind(), supervisor_);
    const MaintPlan plan = m.PrepareRestore(head_, rifRegf, *key);
    if (!plan.refusal.isEmpty()) {
        Messages::warning(plan.refusal);
        return;
    }
    if (!Messages::confirm(plan.confirmation, QString(), false)) return;
    closeList();
    for (const QString& err : m.Restore(head_, *key))
        Messages::error(err);
    if (ShowList()) {
        // A restored document carries N in DOCUMENTATA, so the key taken before the restore would
        // no longer match its row. If the restore failed, no row matches and the list stays on its
        // first one.
        MaintenanceKey restored = *key;
        restored.documentata = S("N");
        locate(restored);
    }
}

void DocumentMaintenanceForm::ChangeKeyOfCurrent() {
    if (!supervisor_) return;
    int rifRegf = 0;
    const auto key = currentKey(&rifRegf);
    if (!key) return;
    DocMaintenance m(dm_, kind(), supervisor_);
    // Here stop decides: the message appears only when the change is refused. The check comes
    // before the transaction, so a refusal has nothing to roll back.
    if (const MaintCheck c = m.CheckEInvoice(head_, rifRegf, *key, MaintOperation::KeyChange); c.stop) {
        Messages::warning(c.message);
        return;
    }
    // Opened before the dialog and held while it is on screen, so that whatever EditKey does
    // through dm_ is committed or rolled back as one unit below.
    TransactionScope scope(dm_);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return;
    }
    const std::optional<MaintenanceKey> changed = KeyChangeDialog::EditKey(dm_, kind(), head_, *key, this);
    if (!changed) {
        // A cancelled dialog leaves the grid open and unread, so the old key still finds its row.
        scope.rollback();
        locate(*key);
        return;
    }
    if (const QString err = scope.commit(); !err.isEmpty()) Messages::error(err);
    // A document moved to another party leaves this list.
    if (ShowList()) locate(*changed);
}

void DocumentMaintenanceForm::ShowLinesOfCurrent() {
    int rifRegf = 0;
    auto key = currentKey(&rifRegf);
    if (!key) return;
    DocMaintenance m(dm_, kind(), supervisor_);
    // Only a warning here: looking at the lines is never refused.
    if (const MaintCheck c = m.CheckEInvoice(head_, rifRegf, *key, MaintOperation::Lines);
        !c.message.isEmpty())
        Messages::warning(c.message);
    // The party field still holds the code the list was read with, because editing or picking
    // another one closes the list.
    key->cliFor = party_->text().trimmed();
    DocumentLinesForm::ShowLines(dm_, kind(), head_, *key, supervisor_, this);
    locate(*key);
}

// The constructor already reads the document types, so construction itself is guarded; if it
// fails, nothing is shown. Supervisor mode is taken from the settings at this moment and holds
// until the form is closed.
void ShowDocumentMaintenance(QWidget* parent) {
    std::unique_ptr<DocumentMaintenanceForm> form;
    if (!MakeGuarded(S("FMDOCKCHANGEM"), [&] {
            form = std::make_unique<DocumentMaintenanceForm>(DM1(), Settings().SupervisorMaintMode, parent);
        }))
        return;
    // Adds the maximized flag to the existing window state instead of replacing it.
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    form->exec();
}

// Cuts the signals while the members are still alive: the handlers reach grid_, the type lists and
// the buttons, and the child widgets are deleted only later, by the base destructor.
DocumentMaintenanceForm::~DocumentMaintenanceForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
