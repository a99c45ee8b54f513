/*
 * Lets the operator pick and adjust the planned rows of one group in a modal dialog, and tells the
 * caller whether the choice was confirmed. Edits live in rows_ until a title click or the
 * confirmation hands them on, and each load replaces that vector. Closing the dialog drops what is
 * still only in memory, but changes already applied by a title click are not taken back.
 */
#include "purchasing/forms/PlannedRowsSelectionForm.h"

#include "app/framework/forms/FormErrors.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "purchasing/forms/PlanningStatusPanel.h"
#include "purchasing/forms/SelectionGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

// Only a reference to the generation is kept, so it must outlive the form. The group is read once,
// here, for the title and labels.
PlannedRowsSelectionForm::PlannedRowsSelectionForm(PlanningGeneration& generation, QWidget* parent)
    : QDialog(parent), generation_(generation) {
    setObjectName(S("TFSELPROP"));
    setWindowTitle(S("Selezione articoli da pianificazione : Ordine a :") + generation.group().supplierName);
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* confirmButton = new QPushButton(S("&Genera Ordine\ned Elimina dal Piano Ordini"), this);
    confirmButton->setObjectName(S("confirmButton"));
    confirmButton->setToolTip(
        S("Genera un nuovo Ordine a Fornitore\ncon le righe selezionate ed elimina la\nPianifica"));
    auto* allButton = new QPushButton(S("&Tutte le righe ^"), this);
    allButton->setObjectName(S("allRowsButton"));
    auto* noneButton = new QPushButton(S("&Nessuna riga ^"), this);
    noneButton->setObjectName(S("noRowsButton"));
    auto* closeButton = new QPushButton(S("&Chiudi"), this);
    closeButton->setObjectName(S("closeButton"));
    for (QPushButton* b : {confirmButton, allButton, noneButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    status_ = new PlanningStatusPanel(this);
    buttons->addWidget(status_);
    layout->addLayout(buttons);

    // The titles follow the order of enum Column, which also numbers the cells built in fill and
    // the columns tested in titleClicked; the three must change together.
    grid_ = new SelectionGrid({S("Data Consegna"), S("Cod. articolo"), S("Qta Rich"), S("Qta"),
                               S("Seleziona"), S("Desc. Articolo")},
                              {QtaCol, QtaRichCol, SelectCol}, this);
    grid_->setObjectName(S("rowsGrid"));
    // Bound once, so load has to keep assigning to this same vector.
    grid_->bind(rows_);
    layout->addWidget(grid_, 1);

    auto* info = new QGridLayout;
    info->addWidget(new QLabel(S("Tipo Ordine"), this), 0, 0);
    typeLabel_ = new QLabel(this);
    typeLabel_->setObjectName(S("typeLabel"));
    info->addWidget(typeLabel_, 0, 1);
    info->addWidget(new QLabel(S("Fornitore"), this), 1, 0);
    supplierLabel_ = new QLabel(this);
    supplierLabel_->setObjectName(S("supplierLabel"));
    info->addWidget(supplierLabel_, 1, 1);
    info->setColumnStretch(1, 1);
    layout->addLayout(info);

    const PlanningGroup& g = generation.group();
    typeLabel_->setText(g.orderType + S("  ") + g.typeDescription);
    supplierLabel_->setText(g.supplier + S("  ") + g.supplierName);

    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(allButton, &QPushButton::clicked, this, [this] { grid_->setAll(true); });
    connect(noneButton, &QPushButton::clicked, this, [this] { grid_->setAll(false); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { RunGuarded([this, c] { titleClicked(c); }); });
    resize(900, 600);
}

// Order and direction start afresh at each call, even on a reused form. A failed load returns
// false without opening the dialog, so the caller gets the same answer as when the operator closes
// it.
bool PlannedRowsSelectionForm::SelezionaProposte() {
    status_->refresh();
    sort_ = SelectionSortColumn::DataOut;
    descending_ = false;
    if (!LoadSelection([this] { load(); })) return false;
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted;
}

// Overwrites rows_, so edits that must survive have to be applied before this is called.
void PlannedRowsSelectionForm::load() {
    rows_ = generation_.Rows(sort_, descending_);
    fill();
}

void PlannedRowsSelectionForm::fill() {
    // Turns the sort into the grid column it belongs to; with Selected it is SelectCol, and what
    // isn't CodArt or Selected falls to DataCol.
    const int sorted = sort_ == SelectionSortColumn::CodArt     ? CodArtCol
                       : sort_ == SelectionSortColumn::Selected ? SelectCol
                                                                : DataCol;
    grid_->fill(
        [this](int i) {
            const PlannedStockOut& r = rows_[static_cast<size_t>(i)];
            return QStringList{r.dataOut.date().toString(S("dd/MM/yyyy")), r.codArt,
                               SelectionGrid::quantityText(r.qtaRich),     SelectionGrid::quantityText(r.qta),
                               SelectionGrid::markText(r.selected),        r.descArt};
        },
        sorted);
}

// Titles of the quantity and description columns have no sort and return before anything is
// applied.
void PlannedRowsSelectionForm::titleClicked(int column) {
    SelectionSortColumn next;
    if (column == DataCol)
        next = SelectionSortColumn::DataOut;
    else if (column == CodArtCol)
        next = SelectionSortColumn::CodArt;
    else if (column == SelectCol)
        next = SelectionSortColumn::Selected;
    else
        return;
    // Edits are applied first because load replaces rows_. On an error the sort, the direction and
    // the edited rows stay as they were.
    if (const QString e = ApplySelectionChanges(DM1(), rows_); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    // A second click turns the direction; "Seleziona" shows the selected rows first.
    if (next == sort_)
        descending_ = !descending_;
    else
        descending_ = next == SelectionSortColumn::Selected;
    sort_ = next;
    load();
}

void PlannedRowsSelectionForm::confirm() {
    // A refusal keeps the dialog open with its rows and moves to the column to correct: QtaCol
    // when the field is "Qta", SelectCol for any other. Only the accept below makes
    // SelezionaProposte return true.
    if (const auto refusal = generation_.Confirm(rows_)) {
        Messages::error(refusal->message);
        grid_->focusColumn(refusal->field == S("Qta") ? QtaCol : SelectCol);
        return;
    }
    accept();
}

} // namespace quarvo
