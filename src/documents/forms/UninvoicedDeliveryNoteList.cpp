/*
 * Lists the delivery notes still to be invoiced as billing groups, and shows the lines of one
 * group at a time below them. StartSelection fills the upper grid from the customer and dates,
 * ToggleGroup opens or closes a group, and EditCurrentDocument opens the document of the current
 * line and then reads the group again. Lines are read with the dates on the form at that moment,
 * so a change of customer or date closes the groups first. expanded_ holds the open group's row
 * and is empty when none is open.
 */
#include "documents/forms/UninvoicedDeliveryNoteList.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QDateEdit* dateEdit(QWidget* parent, const QString& name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    return d;
}

} // namespace

UninvoicedDeliveryNoteList::UninvoicedDeliveryNoteList(DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
    setObjectName(S("TFFDDTNOFATT"));
    setWindowTitle(S("LISTA/STAMPA DDT DA FATTURARE"));
    resize(1100, 650);
    auto* v = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(S("Da/A data DDT"), this), 0, 0);
    from_ = dateEdit(this, S("DateTimePickerDA"));
    to_ = dateEdit(this, S("DateTimePickerA"));
    filters->addWidget(from_, 0, 1);
    filters->addWidget(to_, 0, 2);
    filters->addWidget(new QLabel(S("Cliente"), this), 1, 0);
    customer_ = new QLineEdit(this);
    customer_->setObjectName(S("Edit1"));
    customer_->setMaxLength(15);
    customer_->installEventFilter(this);
    auto* pick = new QToolButton(this);
    pick->setObjectName(S("Edit1Button"));
    pick->setText(S("..."));
    // Without focus of its own, the button does not pull it from the customer field, so a click
    // raises no editingFinished before the picker opens.
    pick->setFocusPolicy(Qt::NoFocus);
    auto* customerBox = new QHBoxLayout;
    customerBox->setContentsMargins(0, 0, 0, 0);
    customerBox->addWidget(customer_);
    customerBox->addWidget(pick);
    filters->addLayout(customerBox, 1, 1);
    customerName_ = NewDisplayEdit(this, S("EDescC_clifor"));
    filters->addWidget(customerName_, 1, 2, 1, 2);
    auto* start = NewBarButton(this, S("BBAvviaSelezione"), S("Avvia selezione"));
    filters->addWidget(start, 0, 4);
    auto* quit = NewBarButton(this, S("BBEsci"), S("Fine lavoro"));
    filters->addWidget(quit, 1, 4);
    filters->setColumnStretch(3, 1);
    v->addLayout(filters);

    auto* split = new QSplitter(Qt::Vertical, this);
    groups_ = new DataGrid(split);
    groups_->setObjectName(S("cxGTV1"));
    groups_->setColumns({{S("C_CLIFOR"), S(" "), 70},
                         {S("CLIENTE"), S("Cliente"), 220},
                         {S("CFATTURA"), S(" "), 40, ColFormat::Auto, -1, true, false},
                         {S("TFATTURA"), S("Tipo fattura"), 200},
                         {S("PAGAMENTO"), S("C.Pag."), 50},
                         {S("DPAGAMENTO"), S("Pagamento"), 200},
                         {S("BANCA"), S("Banca"), 60},
                         {S("ABICAB"), S("Abi Cab"), 90}});
    lines_ = new DataGrid(split);
    lines_->setObjectName(S("cxGTV_TDDT"));
    lines_->setColumns({{S("TIPO"), S("TD"), 40},
                        {S("N_DOCUMENTO"), S("N.DDT"), 80},
                        {S("D_DOCUMENTO"), S("D.DDT"), 80},
                        {S("PROGRESSIVO"), S("Prg."), 40},
                        {S("CODART"), S("Codice"), 110},
                        {S("DESCART"), S("Descrizione"), 220},
                        {S("DESCR_ESTESA"), S("Descrizione"), 120, ColFormat::Auto, -1, true, false},
                        {S("QTA"), S("Q.ta"), 70},
                        {S("SCONTO_P1"), S("%Sc.1"), 50},
                        {S("SCONTO_P2"), S("%Sc.2"), 50},
                        {S("SCONTO_P3"), S("%Sc.3"), 50},
                        {S("IVA"), S("% Iva"), 50},
                        {S("LIST_NETTO"), S("Pz.Netto"), 80},
                        {S("IMPORTO"), S("Importo"), 90}});
    split->addWidget(groups_);
    split->addWidget(lines_);
    v->addWidget(split, 1);

    auto* bar = new QHBoxLayout;
    modify_ = AddBarButton(this, bar, S("BBModificaDDT"), S("&Modifica"));
    modify_->setEnabled(false);
    bar->addStretch();
    v->addLayout(bar);
    status_ = new QLabel(this);
    status_->setObjectName(S("STB1"));
    v->addWidget(status_);

    connect(start, &QPushButton::clicked, this, [this] { RunGuarded([this] { StartSelection(); }); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(modify_, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditCurrentDocument(); }); });
    connect(pick, &QToolButton::clicked, this, [this] { pickCustomer(); });
    connect(customer_, &QLineEdit::editingFinished, this, [this] { customerLeft(); });
    // openLines reads the period from these fields again, so groups selected under the old dates
    // must not stay open to be expanded under the new ones.
    connect(from_, &QDateEdit::dateChanged, this, [this] { closeGroups(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { closeGroups(); });
    connect(groups_, &DataGrid::activated, this,
            [this](int row) { RunGuarded([this, row] { ToggleGroup(row); }); });
    // Another group made current closes the lines shown.
    connect(groups_, &DataGrid::currentRowChanged, this, [this](int row) {
        // Coming back to the row that is already open keeps its lines.
        if (expanded_ && *expanded_ != row) collapse();
    });
    connect(lines_, &DataGrid::activated, this,
            [this](int) { RunGuarded([this] { EditCurrentDocument(); }); });
}

void UninvoicedDeliveryNoteList::prepare(const QString& customer, const QDate& from, const QDate& to) {
    // While the flag is set, closeGroups returns at once, including the calls that come from
    // customerLeft and from the date signals. The call after the flag is lowered does the
    // clearing, once, with all the fields in place.
    preparing_ = true;
    closeGroups();
    customer_->setText(customer.trimmed());
    customerLeft();
    from_->setDate(from);
    to_->setDate(to);
    preparing_ = false;
    closeGroups();
}

void UninvoicedDeliveryNoteList::BrowseDdtDaFatturare(const QString& customer, const QDate& from,
                                                      const QDate& to) {
    prepare(customer, from, to);
    exec();
    // The grids are emptied when the dialog ends, so no old selection stays behind in the form.
    closeGroups();
}

bool UninvoicedDeliveryNoteList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == customer_) {
        if (event->type() == QEvent::FocusIn) status_->setText(S(">>>>>F2=LISTA"));
        // A mere click into the field already drops the selection, before any text has changed.
        if (event->type() == QEvent::MouseButtonPress) closeGroups();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            pickCustomer();
            // Returning true consumes F2, so the line edit itself never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs on Enter or when the field loses the focus, so it closes the groups even if the text is
// unchanged. An empty code stands for all customers. An unknown one stays in the field, marked as
// not existing, and is still used if the selection is started.
void UninvoicedDeliveryNoteList::customerLeft() {
    QString code = customer_->text().trimmed();
    if (code.isEmpty()) {
        customerName_->setText(S("-- TUTTI I CLIENTI --"));
    } else {
        const auto name = customers::GetRagioneSociale(dm_, code);
        customerName_->setText(name && !code.isEmpty() ? name->trimmed() : S("-- INESISTENTE --"));
    }
    closeGroups();
    status_->clear();
}

// Setting the text from code raises no editingFinished, so the name and the closing of the groups
// are handled here. Cancelling the picker changes nothing.
void UninvoicedDeliveryNoteList::pickCustomer() {
    const auto c = SelectCliente(this);
    if (!c) return;
    customer_->setText(c->code.trimmed());
    customerName_->setText(c->name.trimmed());
    closeGroups();
}

void UninvoicedDeliveryNoteList::closeGroups() {
    if (preparing_) return;
    collapse();
    groups_->close();
    modify_->setEnabled(false);
}

// Leaves the groups themselves in place. expanded_ is emptied together with the lines, so the
// button to modify is never left enabled without an open group.
void UninvoicedDeliveryNoteList::collapse() {
    expanded_.reset();
    lines_->close();
    modify_->setEnabled(false);
}

void UninvoicedDeliveryNoteList::StartSelection() {
    modify_->setEnabled(false);
    collapse();
    SetWaitCursor(true);
    try {
        groups_->setRows(UninvoicedGroups(dm_, customer_->text().trimmed(), from_->date(), to_->date()));
    } catch (const db::DbError& e) {
        // The normal cursor has to be back before the message box, which waits for the operator.
        // The groups are closed as well, so a failed read does not leave earlier results on show.
        SetWaitCursor(false);
        groups_->close();
        Messages::error(S("Archivio non disponibile:") + e.message());
        return;
    }
    SetWaitCursor(false);
    groups_->first();
}

// Returns false for a row outside the grid and then leaves the lines as they are. It does not
// touch expanded_; that is up to the caller.
bool UninvoicedDeliveryNoteList::openLines(int row) {
    const db::Row* group =
        row >= 0 && row < groups_->model()->rowCount() ? &groups_->model()->row(row) : nullptr;
    if (!group) return false;
    lines_->setRows(UninvoicedGroupLines(dm_, UninvoicedGroupOf(*group), from_->date(), to_->date()));
    lines_->first();
    return true;
}

// With group 2 open, activating row 2 closes it, while activating row 5 closes 2 and opens 5.
void UninvoicedDeliveryNoteList::ToggleGroup(int row) {
    if (expanded_ && *expanded_ == row) {
        collapse();
        return;
    }
    // Closing first means that, if the new lines cannot be read, no group counts as open and the
    // modify button stays disabled. expanded_ is set only after openLines has succeeded.
    collapse();
    if (!openLines(row)) return;
    expanded_ = row;
    modify_->setEnabled(true);
}

void UninvoicedDeliveryNoteList::EditCurrentDocument() {
    if (!expanded_ || !lines_->isOpen()) return;
    const db::Row* line = lines_->currentRecord();
    if (!line) return;
    // The key is copied out of the row now, because the lines are closed before the editor opens
    // and the row pointer must not be used after that.
    DocumentEditKey key;
    key.tipo = line->text(S("TIPO")).trimmed();
    key.cliFor = line->text(S("C_CLIFOR")).trimmed();
    key.number = line->text(S("N_DOCUMENTO")).trimmed();
    key.date = line->date(S("D_DOCUMENTO"));
    key.documentata = S("N");
    const auto type = GetTipoDoc(dm_, key.tipo);
    if (!type) return;
    // Kept in a local so that the same group can be read again after the editor, whatever happens
    // to expanded_ meanwhile.
    const int group = *expanded_;
    lines_->close();
    EditStoredDocument(key, type->TIPOFORM.trimmed(), this);
    // The document may have left the group (invoiced, or changed so that it bills apart).
    openLines(group);
    // Looks for the edited document by customer, type, number and date, and makes its first line
    // current, which may not be the line the operator started from. If it has left the group but
    // other documents remain, the search moves nothing.
    bool found = false;
    const auto* model = lines_->model();
    for (int i = 0; i < model->rowCount() && !found; ++i) {
        const db::Row& r = model->row(i);
        if (r.text(S("C_CLIFOR")).trimmed() == key.cliFor && r.text(S("TIPO")).trimmed() == key.tipo &&
            r.text(S("N_DOCUMENTO")).trimmed() == key.number && r.date(S("D_DOCUMENTO")) == key.date) {
            lines_->setCurrentRow(i);
            found = true;
        }
    }
    // No lines left means the group row above is out of date too, so the whole selection is run
    // again. This also covers a group whose only document was just changed.
    if (!found && model->rowCount() == 0) {
        collapse();
        StartSelection();
    }
}

void ShowUninvoicedDeliveryNotes(QWidget* parent) {
    std::unique_ptr<UninvoicedDeliveryNoteList> form;
    if (!MakeGuarded(S("FFDDTNOFATT"),
                     [&] { form = std::make_unique<UninvoicedDeliveryNoteList>(DM1(), parent); }))
        return;
    form->BrowseDdtDaFatturare(QString(), Clock::today(), Clock::today());
}

// The child widgets are destroyed later, by the base class, when this class's own members are
// already gone. A signal raised by one of them at that point must not reach the handlers connected
// in the constructor.
UninvoicedDeliveryNoteList::~UninvoicedDeliveryNoteList() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
