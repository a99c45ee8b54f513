/*
 * Lets the operator pick one row of a table model in a modal window. PickRow lends the caller's
 * model to the view, runs the dialog, reads the current row and takes the model away again. The
 * row number is the model's own, as the view shows the model directly.
 */
#include "app/framework/forms/dialogs/PickDialog.h"

#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/ButtonGlyphs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

PickDialog::PickDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGENPICK"));
    auto* v = new QVBoxLayout(this);
    rowsView = new QTableView(this);
    rowsView->setObjectName(QStringLiteral("rowsView"));
    rowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowsView->setSelectionMode(QAbstractItemView::SingleSelection);
    rowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsView->verticalHeader()->setVisible(false);
    v->addWidget(rowsView);
    auto* bar = new QHBoxLayout;
    selectButton = new QPushButton(QStringLiteral("&Seleziona"), this);
    selectButton->setObjectName(QStringLiteral("selectButton"));
    selectButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    LoadGlyphArrow1ur(selectButton);
    LoadGlyphAbort(cancelButton);
    bar->addStretch();
    bar->addWidget(selectButton);
    bar->addWidget(cancelButton);
    v->addLayout(bar);
    connect(selectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The first press of a double click has already made that row current, so accepting is enough
    // to pick it.
    connect(rowsView, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(600, 400);
}

void PickDialog::setModel(QueryTableModel* model) {
    rowsView->setModel(model);
    // With the first row current from the start, Enter at once picks row 0.
    if (model && model->rowCount() > 0) rowsView->setCurrentIndex(model->index(0, 0));
}

int PickDialog::currentRow() const {
    return rowsView->currentIndex().isValid() ? rowsView->currentIndex().row() : -1;
}

std::optional<int> PickDialog::PickRow(QueryTableModel* model) {
    PickDialog dlg;
    dlg.setModel(model);
    std::optional<int> row;
    // Confirming over an empty model gives currentRow() -1, which counts as no choice, like
    // cancelling.
    if (dlg.exec() == QDialog::Accepted && dlg.currentRow() >= 0) row = dlg.currentRow();
    // Comes after the row is read, because changing the model drops the view's current index.
    dlg.setModel(nullptr);
    return row;
}

} // namespace quarvo
