/*
 * Sets up the shared record list as a read-only view of one customer's FCLAR rows.
 * registerConfig() hands the query, columns and key to the base constructor; the form's own
 * constructor then hides the editing buttons, captions the grid and builds display fields beneath
 * it. Row changes and list loads both lead to showCurrent(), which copies the current record into
 * those fields. ShowForCustomer() runs the form modally and owns it meanwhile.
 */
#include "documents/forms/PurchasedArticlesList.h"

#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/TextHelpers.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace quarvo {

namespace {

RecordListConfig registerConfig(const QString& customer) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFCLAR");
    c.table = QStringLiteral("FCLAR");
    // The customer code is bound to the placeholder, not pasted into the text. Keep `select *`:
    // showCurrent() also reads D_PRIMO_ACQ, T_SPESA and T_QTA, which have no grid column.
    c.sql = {QStringLiteral("select * from FCLAR where 1 = 1 and C_CLIFOR = ? "), {customer}};
    c.columns = {{QStringLiteral("CODART"), QStringLiteral("Codice Articolo"), 150},
                 {QStringLiteral("DESCART"), QStringLiteral("Descrizione  Articolo "), 320},
                 {QStringLiteral("U_NETTO"), QStringLiteral("Ult.Pz.netto"), 100, ColFormat::Decimal, 5},
                 {QStringLiteral("U_QTA"), QStringLiteral("Ult.Qta"), 80, ColFormat::Decimal, 1},
                 {QStringLiteral("U_DATA"), QStringLiteral("Ult.Data"), 85, ColFormat::Date}};
    // DESCART is part of the key because one customer can have the same article code under several
    // descriptions.
    c.keyColumns = {QStringLiteral("C_CLIFOR"), QStringLiteral("CODART"), QStringLiteral("DESCART")};
    c.defaultSortColumn = QStringLiteral("CODART");
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Errore apertura Archivio :");
    return c;
}

// Read-only and without focus, so Tab and mouse clicks pass these boxes by.
QLineEdit* shownValue(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

PurchasedArticlesList::PurchasedArticlesList(const QString& customer, const QString& name, QWidget* parent)
    : RecordListForm(registerConfig(customer.trimmed()), nullptr, parent) {
    setWindowTitle(QString());
    // The register is only looked at here.
    for (QPushButton* b : {insertButton(), modifyButton(), deleteButton(), selectButton()})
        b->setVisible(false);
    // Code "123 " with name "Rossi" gives "ARTICOLI ACQUISTATI DA: Rossi ( 123 )"; a blank code
    // drops both the name and the brackets.
    const QString code = customer.trimmed();
    grid()->setCaption(code.isEmpty() ? QStringLiteral("ARTICOLI ACQUISTATI")
                                      : QStringLiteral("ARTICOLI ACQUISTATI DA: ") + name.trimmed() +
                                            QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    grid()->setIncrementalSearch(true);
    buttonBar()->addWidget(AddGridButton(this, grid()));

    auto* below = new QFormLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    customerEdit = shownValue(footPanel(), QStringLiteral("customerEdit"));
    firstPurchaseEdit = shownValue(footPanel(), QStringLiteral("firstPurchaseEdit"));
    totalSpendEdit = shownValue(footPanel(), QStringLiteral("totalSpendEdit"));
    totalQuantityEdit = shownValue(footPanel(), QStringLiteral("totalQuantityEdit"));
    below->addRow(QStringLiteral("C.Cliente "), customerEdit);
    below->addRow(QStringLiteral("DATA PRIMO ACQUISTO"), firstPurchaseEdit);
    below->addRow(QStringLiteral("TOT.SPESA"), totalSpendEdit);
    below->addRow(QStringLiteral("TOT.QTA"), totalQuantityEdit);
    footPanel()->setVisible(true);
    resize(860, 560);
    // Two triggers are needed: one follows the user from row to row, the other refreshes the
    // fields once a list has been loaded.
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { showCurrent(); });
    connect(this, &RecordListForm::listLoaded, this, [this] { showCurrent(); });
}

// With no current record every field is blanked, so nothing remains from the previous row. A null
// first-purchase date is tested separately and shows as empty text.
void PurchasedArticlesList::showCurrent() {
    const db::Row* row = currentRecord();
    customerEdit->setText(row ? row->text(QStringLiteral("C_CLIFOR")).trimmed() : QString());
    firstPurchaseEdit->setText(
        row && !row->isNull(QStringLiteral("D_PRIMO_ACQ"))
            ? row->date(QStringLiteral("D_PRIMO_ACQ")).toString(QStringLiteral("dd/MM/yyyy"))
            : QString());
    totalSpendEdit->setText(row ? AmountText(row->decimal(QStringLiteral("T_SPESA"))) : QString());
    totalQuantityEdit->setText(row ? ShownQuantity(row->decimal(QStringLiteral("T_QTA"))) : QString());
}

// The form is built inside the guard and run only if that succeeded. The unique_ptr destroys it
// after exec() returns, even when it has a parent.
void ShowForCustomer(const QString& customer, const QString& name, QWidget* parent) {
    std::unique_ptr<PurchasedArticlesList> form;
    if (!MakeGuarded(QStringLiteral("FFCLAR REPORT"),
                     [&] { form = std::make_unique<PurchasedArticlesList>(customer, name, parent); }))
        return;
    form->exec();
}

} // namespace quarvo
