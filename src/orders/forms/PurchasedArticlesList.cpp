/*
 * Lists the FCLAR rows of one customer code in a grid and shows further values of the current row
 * in read-only fields below it. The constructor builds and connects the widgets, then reload runs
 * the query and places the grid on its first row. From then on each row change reported by the
 * grid goes through showCurrent, which refills the fields. ShowForCustomer is the modal way in and
 * owns the dialog while it is open.
 */
#include "orders/forms/PurchasedArticlesList.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// CODART has to stay first: reload sorts and focuses column 0 by position, so another column put
// before it would change the opening order.
GridColumns registerColumns() {
    return {{QStringLiteral("CODART"), QStringLiteral("Codice Articolo"), 150},
            {QStringLiteral("DESCART"), QStringLiteral("Descrizione  Articolo "), 320},
            {QStringLiteral("U_NETTO"), QStringLiteral("Ult.Pz.netto"), 100, ColFormat::Decimal, 5},
            {QStringLiteral("U_QTA"), QStringLiteral("Ult.Qta"), 80, ColFormat::Decimal, 1},
            {QStringLiteral("U_DATA"), QStringLiteral("Ult.Data"), 85, ColFormat::Date}};
}

QLineEdit* shownValue(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// The code is trimmed once into customer_, and both the caption and the query use that value. An
// empty code gives the short caption, without name or brackets.
PurchasedArticlesList::PurchasedArticlesList(const QString& customer, const QString& name, QWidget* parent)
    : QDialog(parent), customer_(customer.trimmed()) {
    setObjectName(QStringLiteral("TFFCLAR"));
    setWindowTitle(QString());
    articlesGrid = new DataGrid(this);
    articlesGrid->setObjectName(QStringLiteral("articlesGrid"));
    articlesGrid->setColumns(registerColumns());
    articlesGrid->setIncrementalSearch(true);
    articlesGrid->setCaption(customer_.isEmpty()
                                 ? QStringLiteral("ARTICOLI ACQUISTATI")
                                 : QStringLiteral("ARTICOLI ACQUISTATI DA: ") + name.trimmed() +
                                       QStringLiteral(" ( ") + customer_ + QStringLiteral(" )"));

    auto* below = new QFormLayout;
    customerEdit = shownValue(this, QStringLiteral("customerEdit"));
    firstPurchaseEdit = shownValue(this, QStringLiteral("firstPurchaseEdit"));
    totalSpendEdit = shownValue(this, QStringLiteral("totalSpendEdit"));
    totalQuantityEdit = shownValue(this, QStringLiteral("totalQuantityEdit"));
    below->addRow(QStringLiteral("C.Cliente "), customerEdit);
    below->addRow(QStringLiteral("DATA PRIMO ACQUISTO"), firstPurchaseEdit);
    below->addRow(QStringLiteral("TOT.SPESA"), totalSpendEdit);
    below->addRow(QStringLiteral("TOT.QTA"), totalQuantityEdit);

    auto* bar = new QHBoxLayout;
    bar->addWidget(AddGridButton(this, articlesGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci (ALT-F4)"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The row number in the signal is ignored because showCurrent asks the grid for its current
    // record.
    connect(articlesGrid, &DataGrid::currentRowChanged, this, [this](int) { showCurrent(); });
    connect(articlesGrid, &DataGrid::headerClicked, this,
            [this](int column) { articlesGrid->setFocusedColumn(column); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(articlesGrid, 1);
    layout->addLayout(below);
    layout->addLayout(bar);
    resize(860, 560);
    // Must come last, as reload fills the grid and, through showCurrent, the four fields created
    // above.
    reload();
}

// The grid's open returns an error text, and an empty text means success. The customer code is
// bound to the placeholder, so quotes in it cannot alter the statement.
void PurchasedArticlesList::reload() {
    // An empty code lists the rows written without a customer.
    const QString failure =
        articlesGrid->open(QStringLiteral("select * from FCLAR where 1 = 1 and C_CLIFOR = ?"), {customer_});
    if (!failure.isEmpty()) {
        articlesGrid->close();
        Messages::error(QStringLiteral("Errore apertura Archivio :") + failure);
    } else {
        articlesGrid->clearSort();
        articlesGrid->sortByColumn(0, Qt::AscendingOrder);
        articlesGrid->setFocusedColumn(0);
        // Moves to the top only after sorting, so the list starts at the first article in code
        // order.
        articlesGrid->first();
    }
    // Called on both paths, so the fields are refreshed even when the query fails or the grid
    // signals no row change.
    showCurrent();
}

// Without a current record all four fields are blanked, so values of an earlier row do not linger.
void PurchasedArticlesList::showCurrent() {
    const db::Row* row = articlesGrid->currentRecord();
    customerEdit->setText(row ? row->text(QStringLiteral("C_CLIFOR")).trimmed() : QString());
    // A null date is tested separately and shown as blank, while the other fields of that row are
    // still filled.
    firstPurchaseEdit->setText(
        row && !row->isNull(QStringLiteral("D_PRIMO_ACQ"))
            ? row->date(QStringLiteral("D_PRIMO_ACQ")).toString(QStringLiteral("dd/MM/yyyy"))
            : QString());
    totalSpendEdit->setText(row ? FormatNumberIt(row->decimal(QStringLiteral("T_SPESA")), 0, 2) : QString());
    totalQuantityEdit->setText(row ? FormatNumberIt(row->decimal(QStringLiteral("T_QTA")), 0, 1) : QString());
}

// The pointer is declared outside the lambda so that the dialog outlives its guarded construction.
// If MakeGuarded reports failure, nothing is shown. Otherwise exec blocks until the list is
// closed, its result is ignored, and the dialog is destroyed on return instead of staying with the
// parent.
void ShowForCustomer(const QString& customer, const QString& name, QWidget* parent) {
    std::unique_ptr<PurchasedArticlesList> form;
    if (!MakeGuarded(QStringLiteral("FFCLAR REPORT"),
                     [&] { form = std::make_unique<PurchasedArticlesList>(customer, name, parent); }))
        return;
    form->exec();
}

} // namespace quarvo
