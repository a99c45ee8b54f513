/*
 * Builds one grid dialog that serves three ways of choosing, with the mode deciding the extra
 * column, the selection, the buttons and what confirming means. The caller adds its rows, runs the
 * dialog and, once it is accepted, reads the picked row numbers or the quantities. The grid is not
 * sorted, so a row number is the position in which the row was added and can index the caller's
 * own list. Confirming with nothing picked or with an unreadable quantity keeps the dialog open.
 */
#include "documents/forms/DeliveryNoteSourceDialog.h"

#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

DeliveryNoteSourceDialog::DeliveryNoteSourceDialog(Mode mode, const QString& caption,
                                                   const QStringList& headers, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, static_cast<int>(headers.size()) + (mode == Mode::Quantities ? 1 : 0), this);
    grid_->setObjectName(S("cxGrid1"));
    QStringList titles = headers;
    if (mode == Mode::Quantities) {
        // The added column follows the caller's captions: seven captions take columns 0 to 6 and
        // the quantity gets 7. In the other modes the index stays -1, which addRow and quantityOf
        // test.
        quantityColumn_ = static_cast<int>(headers.size());
        titles << S("Qta in DDT");
    }
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(mode == Mode::Several ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(mode == Mode::Quantities ? QAbstractItemView::AllEditTriggers
                                                    : QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    v->addWidget(grid_);
    auto* bar = new QHBoxLayout;
    if (mode == Mode::Several) {
        auto* all = new QPushButton(S("Seleziona tutte le righe "), this);
        all->setObjectName(S("BtnSelectAll"));
        auto* none = new QPushButton(S("Deseleziona tutte le righe "), this);
        none->setObjectName(S("BtnSelectNone"));
        connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
        connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
        bar->addWidget(all);
        bar->addWidget(none);
    }
    bar->addStretch(1);
    confirmButton_ = new QPushButton(mode == Mode::One ? S("&Seleziona") : S("&Conferma"), this);
    confirmButton_->setObjectName(S("BBCOnferma"));
    cancelButton_ = new QPushButton(S("&Annulla"), this);
    cancelButton_->setObjectName(S("BBAnnulla"));
    bar->addWidget(confirmButton_);
    bar->addWidget(cancelButton_);
    v->addLayout(bar);
    connect(confirmButton_, &QPushButton::clicked, this, &DeliveryNoteSourceDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // A double click is a final choice only when one row is wanted. With several rows a click
    // toggles the selection, and with quantities it opens the cell for typing.
    if (mode == Mode::One)
        connect(grid_, &QTableWidget::cellDoubleClicked, this, &DeliveryNoteSourceDialog::confirm);
    resize(820, 460);
}

void DeliveryNoteSourceDialog::addRow(const QStringList& cells, const Decimal& quantity) {
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    for (int c = 0; c < cells.size() && c < grid_->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The grid as a whole may be open to editing, so each text cell is locked by itself; the
        // quantity item added below keeps its editable flag.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, c, item);
    }
    if (quantityColumn_ >= 0)
        grid_->setItem(row, quantityColumn_, new QTableWidgetItem(quantity.normalized().toString()));
    // The first row is selected at once, so confirming without a click takes it.
    if (row == 0 && mode_ == Mode::One) grid_->selectRow(0);
}

int DeliveryNoteSourceDialog::rowCount() const {
    return grid_->rowCount();
}

void DeliveryNoteSourceDialog::clearRows() {
    grid_->setRowCount(0);
    // The picked numbers refer to rows that no longer exist, so they go too.
    picked_.clear();
}

void DeliveryNoteSourceDialog::setTopPanel(QWidget* panel) {
    // The cast relies on the constructor having installed a QVBoxLayout; position 0 puts the panel
    // above the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, panel);
}

void DeliveryNoteSourceDialog::focusRows() {
    grid_->setFocus();
}

TypedNumber DeliveryNoteSourceDialog::quantityOf(int row) const {
    // A missing cell is read as an empty text, and ReadTypedNumber decides what that means. The
    // limits are those of a NUMERIC(18,4).
    const QTableWidgetItem* item = quantityColumn_ >= 0 ? grid_->item(row, quantityColumn_) : nullptr;
    return ReadTypedNumber(S("Qta in DDT"), item ? item->text() : QString(), NumberFormat::numeric(18, 4));
}

// Takes the values without looking at their errors, so it is meant for use after the dialog was
// accepted, when confirm has checked each row.
std::vector<Decimal> DeliveryNoteSourceDialog::quantities() const {
    std::vector<Decimal> out;
    for (int r = 0; r < grid_->rowCount(); ++r)
        out.push_back(quantityOf(r).value);
    return out;
}

void DeliveryNoteSourceDialog::selectAll(bool on) {
    if (on)
        grid_->selectAll();
    else
        grid_->clearSelection();
    // NoUpdate moves the current cell to the top without touching the selection. A plain
    // setCurrentCell would apply its own selection change and undo part of what was just done.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

void DeliveryNoteSourceDialog::confirm() {
    picked_.clear();
    if (mode_ == Mode::Quantities) {
        // A quantity is taken as typed or named and refused: none becomes 0 on its own.
        for (int r = 0; r < grid_->rowCount(); ++r) {
            // The first unreadable row stops the check. With "5", "abc" and "x" the message is
            // about the second row, the cursor goes there, and the third is not looked at.
            const TypedNumber n = quantityOf(r);
            if (n.ok()) continue;
            Messages::error(n.error);
            grid_->setCurrentCell(r, quantityColumn_);
            return;
        }
        accept();
        return;
    }
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->selectionModel()->isRowSelected(r, QModelIndex())) picked_.push_back(r);
    // The current row can outlive its selection, for instance after a Ctrl+click on it; in One
    // mode it then still counts as the choice.
    if (mode_ == Mode::One && picked_.empty() && grid_->currentRow() >= 0)
        picked_.push_back(grid_->currentRow());
    if (picked_.empty()) {
        // Nothing picked: the dialog stays open.
        if (!nothingSelected_.isEmpty()) Messages::warning(nothingSelected_);
        cancelButton_->setFocus();
        return;
    }
    if (mode_ == Mode::One) picked_.resize(1);
    accept();
}

} // namespace quarvo
