/*
 * Lets the operator filter issued documents, mark some of them and preview a transport sheet for
 * the marked ones. selection() reads the filter widgets, listDocuments() checks that selection and
 * fills documents_, and printSheet() builds the report from documents_ together with listed_, the
 * selection that produced them. documents_ is the single source for the grid: toggling, sorting
 * and clearing change it and then call showDocuments() to redraw. cf_ holds the party kind, "C" or
 * "F", and steers the lookups, the names and the document types. Database errors while loading
 * types, listing or printing are shown as messages and leave the dialog open.
 */
#include "output/forms/TransportSheetForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "documents/IssuedDocuments.h"
#include "output/forms/TransportSheetNotesDialog.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/SupplierLookup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

namespace {

// Shown in the status line while the party or carrier code box has the focus.
const QString kListHint = S(">>>>>F2=LISTA");
// Takes the place of the name when a code that is not blank has no match.
const QString kUnknown = S("--INESISTENTE---");

// The order must match the header labels, the cells built in showDocuments() and the switch in
// sortBy(), since a column number is used directly as one of these values. ColumnCount has to stay
// last to give the number of columns.
enum Column { ColType, ColParty, ColDate, ColNumber, ColTaxable, ColTotal, ColReference, ColumnCount };

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    // Both dates start at today, so the first listing covers a single day unless the operator
    // widens it.
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(S(name));
    d->setDisplayFormat(S("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TransportSheetForm::TransportSheetForm(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("TFSKETRASP"));
    setWindowTitle(S("Stampa scheda di trasporto (Lista documenti emessi)"));
    auto* v = new QVBoxLayout(this);

    auto* filters = new QGridLayout;
    customersRadio_ = new QRadioButton(S("A &Cliente"), this);
    customersRadio_->setObjectName(S("RBCliente"));
    suppliersRadio_ = new QRadioButton(S("A &Fornitore"), this);
    suppliersRadio_->setObjectName(S("RBFornitore"));
    // Checked before the toggled signal is connected, so setPartyKind() does not run during
    // construction; the calls at the end of the constructor do the first fill instead.
    customersRadio_->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(customersRadio_);
    kinds->addWidget(suppliersRadio_);
    kinds->addStretch();
    filters->addLayout(kinds, 0, 0, 1, 4);

    partyCaption_ = new QLabel(S("Cli&Ente"), this);
    party_ = new LookupField(this);
    party_->setObjectNames(S("EditC_Clifor"), S("BtnC_Clifor"), S("LRagSoc"));
    partyCaption_->setBuddy(party_->codeEdit());
    // cf_ is read when the picker opens, not when it is installed, so one field serves both
    // customers and suppliers. The describer below works the same way.
    party_->setPicker([this]() -> std::optional<LookupChoice> {
        if (cf_ == QLatin1String("F")) return ZoomFanafSupplier(QString(), S("ANAGRAFICA FORNITORI"), this);
        return ZoomFanacCustomer(S("ANAGRAFICA CLIENTI"), this);
    });
    party_->setDescriber([this](const QString& code) {
        if (code.trimmed().isEmpty()) return QString();
        return TransportPartyName(dm_, cf_, code).value_or(kUnknown);
    });
    filters->addWidget(partyCaption_, 1, 0);
    filters->addWidget(party_, 1, 1, 1, 3);

    auto* carrierCaption = new QLabel(S("&Vettore"), this);
    carrier_ = new LookupField(this);
    carrier_->setObjectNames(S("EditC_Vettore"), S("BtnC_Vettore"), S("LVettore"));
    carrierCaption->setBuddy(carrier_->codeEdit());
    // Carriers are picked from the supplier list, narrowed by CarrierPersonalType, and do not
    // depend on the party kind.
    carrier_->setPicker(
        [this] { return ZoomFanafSupplier(CarrierPersonalType, S("ANAGRAFICA VETTORI"), this); });
    carrier_->setDescriber([this](const QString& code) {
        if (code.trimmed().isEmpty()) return QString();
        return TransportCarrierName(dm_, code).value_or(kUnknown);
    });
    filters->addWidget(carrierCaption, 2, 0);
    filters->addWidget(carrier_, 2, 1, 1, 3);

    from_ = dateEdit(this, "MeDaData");
    to_ = dateEdit(this, "MeAData");
    auto* fromCaption = new QLabel(S("&Da data"), this);
    fromCaption->setBuddy(from_);
    auto* toCaption = new QLabel(S("&A data"), this);
    toCaption->setBuddy(to_);
    filters->addWidget(fromCaption, 3, 0);
    filters->addWidget(from_, 3, 1);
    filters->addWidget(toCaption, 3, 2);
    filters->addWidget(to_, 3, 3);

    types_ = new QListWidget(this);
    types_->setObjectName(S("CLBTipi"));
    types_->setMaximumHeight(110);
    filters->addWidget(new QLabel(S("Tipi documento"), this), 4, 0, Qt::AlignTop);
    filters->addWidget(types_, 4, 1, 1, 3);

    auto* list = new QPushButton(S("&Visualizza"), this);
    list->setObjectName(S("BBVisualizza"));
    filters->addWidget(list, 5, 3);
    v->addLayout(filters);

    currentParty_ = new QLabel(this);
    currentParty_->setObjectName(S("LCliente"));
    v->addWidget(currentParty_);
    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(S("GrDocumenti"));
    grid_->setHorizontalHeaderLabels({S("Tipo"), S("Cli/For"), S("Data"), S("Numero"), S("Imponibile"),
                                      S("Totale"), S("Vs. riferimento")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The key press has to be seen before the table handles it, so that Space can mark a document.
    grid_->installEventFilter(this);
    v->addWidget(grid_, 1);

    auto* bar = new QHBoxLayout;
    selectAll_ = new QPushButton(S("Seleziona tutto"), this);
    selectAll_->setObjectName(S("BBSelTutto"));
    deselectAll_ = new QPushButton(S("Deseleziona tutto"), this);
    deselectAll_->setObjectName(S("BBDeselTutto"));
    principalIsParty_ = new QCheckBox(S("Il Cliente/Fornitore e' il COMMITTENTE"), this);
    principalIsParty_->setObjectName(S("CBCommittente"));
    print_ = new QPushButton(S("Stampa scheda trasporto"), this);
    print_->setObjectName(S("BBStampa"));
    auto* close = new QPushButton(S("&Esci"), this);
    close->setObjectName(S("BBEsci"));
    bar->addWidget(selectAll_);
    bar->addWidget(deselectAll_);
    bar->addStretch();
    bar->addWidget(principalIsParty_);
    bar->addWidget(print_);
    bar->addWidget(close);
    v->addLayout(bar);
    status_ = new QLabel(this);
    status_->setObjectName(S("StatusBar"));
    v->addWidget(status_);

    for (QLineEdit* code : {party_->codeEdit(), carrier_->codeEdit()})
        code->installEventFilter(this);
    // The two radio buttons share a parent and exclude each other, so choosing the supplier
    // unchecks the customer and arrives here as false. One connection covers both directions.
    connect(customersRadio_, &QRadioButton::toggled, this, [this](bool on) { setPartyKind(on); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { clearResults(); });
    connect(types_, &QListWidget::itemClicked, this, [this] { clearResults(); });
    connect(list, &QPushButton::clicked, this, &TransportSheetForm::listDocuments);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleRow(row); });
    // The header passes the clicked section's index, which sortBy() compares with the Column
    // values.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TransportSheetForm::sortBy);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The signal also arrives with row -1 when the grid loses its current cell, so the index
        // is checked before documents_ is read.
        const bool valid = row >= 0 && row < static_cast<int>(documents_.size());
        currentParty_->setText(valid
                                   ? TransportPartyName(dm_, cf_, documents_[static_cast<size_t>(row)].cliFor)
                                         .value_or(QString())
                                   : QString());
    });
    connect(selectAll_, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(deselectAll_, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(print_, &QPushButton::clicked, this, &TransportSheetForm::printSheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Both calls need the widgets created above. The second one also disables the buttons that
    // make no sense without rows.
    loadTypes();
    clearResults();
    resize(820, 600);
}

// Focus changes only set or clear the hint and are passed on, so the code boxes still handle them
// normally. Only a plain Space on the grid is consumed.
bool TransportSheetForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == party_->codeEdit() || watched == carrier_->codeEdit()))
        status_->setText(kListHint);
    if (event->type() == QEvent::FocusOut &&
        (watched == party_->codeEdit() || watched == carrier_->codeEdit()))
        status_->clear();
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Shift or Ctrl held, Space goes on to the table and marks nothing.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            toggleRow(grid_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TransportSheetForm::setPartyKind(bool customers) {
    // Must come first: the descriptions and loadTypes() below read cf_, and with the old value
    // they would work for the other kind of party.
    cf_ = customers ? S("C") : S("F");
    partyCaption_->setText(customers ? S("Cli&Ente") : S("Fornitor&E"));
    // The codes typed so far are dropped along with the kind, the carrier's too, and each
    // description is refreshed to match its emptied box.
    party_->codeEdit()->clear();
    party_->refreshDescription();
    carrier_->codeEdit()->clear();
    carrier_->refreshDescription();
    loadTypes();
    clearResults();
}

void TransportSheetForm::loadTypes() {
    types_->clear();
    try {
        // Every delivery-note and invoice type of the kind; the delivery notes ticked.
        for (const IssuedDocType& t : IssuedDocumentTypes(dm_, cf_).documents) {
            auto* item = new QListWidgetItem(t.caption(), types_);
            // The caption is for display only; selection() reads the code back from this role.
            item->setData(Qt::UserRole, t.code);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(t.menu == QLatin1String("BU") ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        // The list was cleared beforehand, so after a failed query no types of the previous kind
        // remain to be ticked.
        Messages::error(S("Archivio non disponibile:") + e.message());
    }
}

// listed_ keeps its old value, but nothing can be printed from it: without rows the print button
// is disabled and printSheet() finds no marked document.
void TransportSheetForm::clearResults() {
    documents_.clear();
    showDocuments();
}

// Takes a snapshot of the filters as they stand, with codes trimmed and only the ticked types, in
// list order. It checks nothing itself; listDocuments() has that done before the query.
TransportSelection TransportSheetForm::selection() const {
    TransportSelection s;
    s.cf = cf_;
    s.party = party_->codeEdit()->text().trimmed();
    s.carrier = carrier_->codeEdit()->text().trimmed();
    s.from = from_->date();
    s.to = to_->date();
    for (int i = 0; i < types_->count(); ++i)
        if (types_->item(i)->checkState() == Qt::Checked)
            s.types << types_->item(i)->data(Qt::UserRole).toString();
    return s;
}

// The names must be those that CheckTransportSelection() gives in its refusal, plus "documents",
// which printSheet() uses. An unknown name leaves the focus where it is.
void TransportSheetForm::focusField(const QString& field) {
    if (field == QLatin1String("party")) party_->codeEdit()->setFocus();
    if (field == QLatin1String("carrier")) carrier_->codeEdit()->setFocus();
    if (field == QLatin1String("from")) from_->setFocus();
    if (field == QLatin1String("to")) to_->setFocus();
    if (field == QLatin1String("types")) types_->setFocus();
    if (field == QLatin1String("documents")) grid_->setFocus();
}

void TransportSheetForm::listDocuments() {
    const TransportSelection s = selection();
    try {
        if (const auto refused = CheckTransportSelection(dm_, s)) {
            // A refused selection also removes the earlier rows, so they do not stay on screen
            // beside filters they do not belong to.
            clearResults();
            Messages::warning(refused->message);
            focusField(refused->field);
            return;
        }
        carrier_->refreshDescription();
        TransportDocuments found = ListTransportDocuments(dm_, s);
        documents_ = std::move(found.rows);
        // Stored only after the query has succeeded, so it describes the rows now held.
        // printSheet() uses it in place of the current filters, which may have been changed since.
        listed_ = s;
        // No column has the number -1, so the first header click after a new listing sorts in
        // ascending order whichever column it is.
        sortColumn_ = -1;
        showDocuments();
        // The warning comes after the rows are on screen; a truncated list can still be marked and
        // printed.
        if (found.truncated) Messages::warning(TransportTooManyText);
    } catch (const db::DbError& e) {
        clearResults();
        Messages::error(S("Archivio non disponibile:") + e.message());
    }
}

// Rebuilds the whole grid so that grid row r shows documents_[r]. toggleRow() and the party name
// label rely on this match, so any change to documents_ must be followed by this call.
void TransportSheetForm::showDocuments() {
    // Read before the row count changes, because shrinking the table can move or drop the current
    // cell.
    const int current = grid_->currentRow();
    grid_->setRowCount(static_cast<int>(documents_.size()));
    const QColor silver(192, 192, 192);
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const TransportDocument& d = documents_[static_cast<size_t>(r)];
        const QStringList cells{d.tipo,
                                d.cliFor,
                                DateText(d.date),
                                d.number,
                                DecimalText(d.taxable, 2),
                                DecimalText(d.total, 2),
                                d.reference};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == ColTaxable || c == ColTotal) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grey background is how a marked document is shown; it is separate from the
            // table's own highlight of the current row.
            if (d.selected) item->setBackground(silver);
            // The table takes ownership of the item and deletes the one it replaces.
            grid_->setItem(r, c, item);
        }
    }
    const bool any = !documents_.empty();
    for (QWidget* w : {static_cast<QWidget*>(selectAll_), static_cast<QWidget*>(deselectAll_),
                       static_cast<QWidget*>(print_), static_cast<QWidget*>(principalIsParty_)})
        w->setEnabled(any);
    // Keeps the cursor on the same row number where possible: with 3 rows, 7 becomes 2, and -1 (no
    // current row) becomes 0. The check for rows is needed because an empty grid would give an
    // upper bound of -1, below the lower one, which std::clamp does not allow.
    if (any)
        grid_->setCurrentCell(std::clamp(current, 0, grid_->rowCount() - 1), 0);
    else
        currentParty_->clear();
}

void TransportSheetForm::toggleRow(int row) {
    // Space can be pressed when the grid has no current row, which arrives here as -1.
    if (row < 0 || row >= static_cast<int>(documents_.size())) return;
    documents_[static_cast<size_t>(row)].selected = !documents_[static_cast<size_t>(row)].selected;
    showDocuments();
}

void TransportSheetForm::selectAll(bool on) {
    for (TransportDocument& d : documents_)
        d.selected = on;
    showDocuments();
}

void TransportSheetForm::sortBy(int column) {
    if (documents_.empty()) return;
    // A second click on the same column reverses the order, and another column starts ascending
    // again: date, date, total gives ascending, descending, ascending.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    const auto less = [column](const TransportDocument& a, const TransportDocument& b) {
        switch (column) {
        case ColType:
            return a.tipo < b.tipo;
        case ColParty:
            return a.cliFor < b.cliFor;
        case ColDate:
            return a.date < b.date;
        case ColNumber:
            return a.number < b.number;
        case ColTaxable:
            return a.taxable < b.taxable;
        case ColTotal:
            return a.total < b.total;
        default:
            return a.reference < b.reference;
        }
    };
    // The stable sort keeps equal rows in their previous order, so sorting by number and then by
    // date leaves the numbers in order within each date.
    std::stable_sort(documents_.begin(), documents_.end(),
                     [&](const TransportDocument& a, const TransportDocument& b) {
                         // Descending order swaps the arguments instead of negating the result. A
                         // negated comparison would call two equal rows each smaller than the
                         // other, which breaks the ordering std::stable_sort requires.
                         return sortAscending_ ? less(a, b) : less(b, a);
                     });
    showDocuments();
}

void TransportSheetForm::printSheet() {
    const bool any =
        std::any_of(documents_.begin(), documents_.end(), [](const auto& d) { return d.selected; });
    if (!any) {
        Messages::warning(S("Selezionare almeno un documento !"));
        focusField(S("documents"));
        return;
    }
    const std::optional<TransportSheetNotes> notes = EditTransportSheetNotes(notes_, this);
    // Without an answer from the notes dialog nothing is printed and the earlier notes stay as
    // they were.
    if (!notes) return;
    // Kept in the form, so the next print from this dialog starts from the same notes.
    notes_ = *notes;
    try {
        TransportSheetData data =
            BuildTransportSheetData(dm_, listed_, principalIsParty_->isChecked(), documents_);
        // The notes are not among the arguments above, so they are added before the data is moved
        // into the report.
        data.notes = notes_;
        report::PreviewReport(TransportSheetReport(std::move(data)).build());
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
    }
}

void ShowTransportSheetForCustomers(QWidget* parent) {
    // The form lives on the stack and exec() blocks, so its filters, marks and notes last for one
    // opening only.
    TransportSheetForm form(DM1(), parent);
    form.exec();
}

TransportSheetForm::~TransportSheetForm() {
    // Must run here, while the members still exist. The child widgets are deleted later, by the
    // base class destructor, and a signal of theirs reaching the handlers then would read members
    // such as documents_ that are already destroyed.
    DisconnectFromChildren(this);
}

} // namespace quarvo
