/*
 * Lets the operator tick staged document lines and change their quantities before they are used.
 * selectRows sets the keys, loads the rows and runs the dialog. The vector rows_ holds the state
 * and the grid is a copy of it: each edit changes rows_ and then refills the grid through
 * showRows, with equal indexes in both. Derived classes supply stagedRows and writeChoices, and
 * choices go back to storage before each sort and before the confirmation.
 */
#include "sales/forms/StagedRowsDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "documents/SelectedDocumentList.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The order is shared with the header labels in the constructor and the texts in showRows; moving
// one means moving all three.
enum Column { Delivery, Article, Requested, Quantity, Selected, Description };

// A quantity the operator may type over: its digits without trailing zeros.
QString numberText(const Decimal& d) {
    return d.normalized().toString();
}

} // namespace

StagedRowsDialog::StagedRowsDialog(DataModule& dm, QWidget* parent, const StagedRowsLook& look)
    : QDialog(parent), dm_(dm), look_(look) {
    setObjectName(look_.objectName);
    setWindowTitle(S("Selezione documenti"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(S("rowsGrid"));
    grid_->setHorizontalHeaderLabels(
        {S("Consegna"), S("Cod.Art"), S("Qta richiesta"), S("Qta."), S("Selezionata"), S("Descrizione")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Double click is left out of the edit triggers because it toggles the row.
    grid_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The filter sees the keys before the grid does, which lets Space toggle a row instead of
    // getting the table's own handling.
    grid_->installEventFilter(this);
    v->addWidget(grid_, 1);
    details_ = new QLabel(this);
    details_->setObjectName(look_.detailsName);
    v->addWidget(details_);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* name, const char* caption, auto run) {
        auto* b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter pressed in the grid could
        // then click one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
        return b;
    };
    for (const StagedRowsLook::Button& b : look_.buttons) {
        switch (b.does) {
        case StagedRowsLook::Does::SelectAll:
            button(b.name, b.caption, [this] { setAll(true); });
            break;
        case StagedRowsLook::Does::SelectNone:
            button(b.name, b.caption, [this] { setAll(false); });
            break;
        case StagedRowsLook::Does::Confirm:
            button(b.name, b.caption, [this] { confirm(); });
            break;
        }
    }
    bar->addStretch(1);
    button("BBannulla", "&Annulla", [this] { reject(); });
    v->addLayout(bar);

    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { toggleCurrent(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    // Filling the grid emits cellChanged as well. Without the filling_ test each refill would
    // enter takeQuantity, which refills the grid again.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_ && column == Quantity) takeQuantity(row);
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == Delivery) sortBy(S("DATACONSEGNA"));
        if (column == Article) sortBy(S("CODART"));
        if (column == Selected) sortBy(S("SELEZIONA"));
    });
}

// Sets the number, key and sort column before load, since stagedRows depends on them. The document
// list is touched only at the end: filled after a confirmation, emptied otherwise.
bool StagedRowsDialog::selectRows(int transNum, const DocumentEditKey& key, const QString& partyName,
                                  SelectedDocumentList& list) {
    transNum_ = transNum;
    key_ = key;
    sortColumn_ = S("DATACONSEGNA");
    setWindowTitle(S("Selezione ") + S(" di:") + partyName.trimmed());
    load();
    if (exec() != QDialog::Accepted) {
        list.ClearSelDocs();
        return false;
    }
    // Adds one entry per ticked row, not per document: three ticked lines of one quote call
    // AddSelDoc three times with the same type, party, date and number.
    for (const Row& r : rows_)
        if (r.selected)
            list.AddSelDoc(r.tipo, r.party, r.date.startOfDay(), r.number, QString(), r.customerRef,
                           QString());
    return true;
}

// Replaces rows_ with what is stored, so edits not yet written are lost; sortBy writes them first
// for this reason. If stagedRows throws, the grid is shown empty, and confirming or sorting then
// does nothing.
void StagedRowsDialog::load() {
    rows_.clear();
    try {
        for (const db::Row& r : stagedRows(sortColumn_)) {
            Row row;
            row.progressivo = static_cast<int>(r.integer(S("PROGRESSIVO")));
            row.delivery = r.date(S("DATACONSEGNA"));
            row.article = r.text(S("CODART")).trimmed();
            row.description = r.text(S("DESCART")).trimmed();
            row.requested = r.decimal(S("QTARICH"));
            row.quantity = r.decimal(S("QTA"));
            // Only "S" counts as ticked; an empty or different value leaves the row unticked.
            row.selected = r.text(S("SELEZIONA")).trimmed() == QLatin1String("S");
            row.tipo = r.text(S("TIPO")).trimmed();
            row.typeName = r.text(S("TIPODESCR")).trimmed();
            row.number = r.text(S("N_DOCUMENTO")).trimmed();
            row.party = r.text(S("C_CLIFOR")).trimmed();
            row.partyName = r.text(S("RAGIONESOCIALE")).trimmed();
            row.contact = r.text(S("NOTA1")).trimmed();
            if (look_.customerReference) row.customerRef = r.text(S("VS_RIFERIMENTO")).trimmed();
            row.date = r.date(S("D_DOCUMENTO"));
            rows_.push_back(row);
        }
    } catch (const db::DbError& e) {
        Messages::error(S("ERRORE APERTURA:") + e.message());
    }
    showRows();
}

void StagedRowsDialog::showRows() {
    filling_ = true;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < grid_->rowCount(); ++i) {
        const Row& r = rows_[static_cast<size_t>(i)];
        const QStringList texts{ShownDate(r.delivery),      r.article,
                                ShownQuantity(r.requested), numberText(r.quantity),
                                YesNoText(r.selected),      r.description};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Quantity is the one column that can be typed in; ticks change through Space, double
            // click, the buttons or a new quantity.
            if (c != Quantity) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Ticked rows silver, the cells the operator changes pale yellow on the others.
            if (r.selected)
                item->setBackground(QBrush(QColor(192, 192, 192)));
            else if (c == Quantity || c == Selected)
                item->setBackground(QBrush(QColor(255, 255, 225)));
            grid_->setItem(i, c, item);
        }
    }
    filling_ = false;
    // The first cell is chosen only if there is no current one, so a refill after a tick leaves
    // the operator on the same row.
    if (grid_->rowCount() > 0 && grid_->currentRow() < 0) grid_->setCurrentCell(0, 0);
    // Needed although the current-cell signal calls it too: after a reload the same position can
    // hold another document, and no signal is sent for that.
    showCurrent();
}

void StagedRowsDialog::showCurrent() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        details_->clear();
        return;
    }
    const Row& r = rows_[static_cast<size_t>(row)];
    details_->setText(look_.typeCaption + r.tipo + S(" ") + r.typeName + S("   Numero ") + r.number +
                      S("   Del ") + ShownDate(r.date) + S("   Cliente ") + r.party + S(" ") + r.partyName +
                      S("   Att.ne ") + r.contact);
}

// Takes a typed quantity into rows_. Zero is accepted, while negative numbers and text that does
// not fit numeric(18, 4) are refused with a message. Typing 4 over 10 on an unticked row stores 4
// and ticks the row.
bool StagedRowsDialog::takeQuantity(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    const TypedNumber typed =
        ReadTypedNumber(S("Qta."), grid_->item(row, Quantity)->text(), NumberFormat::numeric(18, 4));
    if (!typed.ok() || typed.value < Decimal()) {
        Messages::warning(typed.ok() ? S("Qta.: quantita' errata !") : typed.error);
        grid_->setCurrentCell(row, Quantity);
        return false;
    }
    Row& r = rows_[static_cast<size_t>(row)];
    r.quantity = typed.value;
    // A quantity changed ticks the row.
    r.selected = true;
    showRows();
    return true;
}

// Only the tick is flipped; a quantity changed earlier stays, even while the row is unticked.
void StagedRowsDialog::toggleCurrent() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<size_t>(row)].selected = !rows_[static_cast<size_t>(row)].selected;
    showRows();
}

void StagedRowsDialog::setAll(bool selected) {
    for (Row& r : rows_)
        r.selected = selected;
    showRows();
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
    grid_->setFocus();
}

// Unticked rows are included, so that a tick taken away is written back as well. The order is that
// of the grid, which lets a position in this vector serve as a row number in showRefusedRow.
std::vector<StagedRowChoice> StagedRowsDialog::choices() const {
    std::vector<StagedRowChoice> out;
    for (const Row& r : rows_)
        out.push_back({r.progressivo, r.quantity, r.selected});
    return out;
}

void StagedRowsDialog::showRefusedRow(int row) {
    if (row >= 0) grid_->setCurrentCell(row, Quantity);
    grid_->setFocus();
}

// A second click on the same header changes nothing, except for SELEZIONA: ticks may have changed
// since the last read, so that order can be out of date. The choices are written first because
// load reads them back from storage, and if they are refused the old order and the edits remain.
void StagedRowsDialog::sortBy(const QString& column) {
    if (rows_.empty() || (column == sortColumn_ && column != QLatin1String("SELEZIONA"))) return;
    if (!writeChoices()) return;
    sortColumn_ = column;
    load();
}

// An empty grid cannot be confirmed, and refused choices keep the dialog open. Once accept runs,
// the choices are already stored.
void StagedRowsDialog::confirm() {
    if (rows_.empty()) return;
    if (!writeChoices()) return;
    accept();
}

bool StagedRowsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Space toggles the current row (a quantity being typed has its own editor's keys).
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrent();
            // Consumes the key so that the grid does not act on it too; Space with a modifier goes
            // on to the normal handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The child widgets are deleted by the QWidget destructor, after rows_ and the other members of
// this class are gone. A signal sent by the grid at that moment would otherwise run the lambdas
// above on destroyed data.
StagedRowsDialog::~StagedRowsDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
