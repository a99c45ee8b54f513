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
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    v->addWidget(DBGrid1);
    auto* bar = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Seleziona"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Annulla"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    LoadGlyphArrow1ur(BitBtn1);
    LoadGlyphAbort(BitBtn2);
    bar->addStretch();
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    v->addLayout(bar);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(600, 400);
}

void PickDialog::setModel(QueryTableModel* model) {
    DBGrid1->setModel(model);
    if (model && model->rowCount() > 0) DBGrid1->setCurrentIndex(model->index(0, 0));
}

int PickDialog::currentRow() const { return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1; }

bool PickDialog::PickRow(QueryTableModel* model, int& row) {
    PickDialog dlg;
    dlg.setModel(model);
    const bool ok = dlg.exec() == QDialog::Accepted && dlg.currentRow() >= 0;
    if (ok) row = dlg.currentRow();
    dlg.setModel(nullptr);
    return ok;
}

} // namespace quarvo
