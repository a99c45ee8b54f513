/*
 * Shows the article balances of one warehouse in a modal grid. The constructor builds the widgets
 * and keeps the trimmed code and type; the query runs later, when the dialog is shown, with those
 * two values as its parameters. Plant and description serve the heading alone.
 */
#include "articles/forms/WarehouseStockView.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/Warehouses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

WarehouseStockView::WarehouseStockView(const QString& code, const QString& description, const QString& type,
                                       const QString& plant, QWidget* parent)
    : QDialog(parent), code_(code.trimmed()), type_(type.trimmed()) {
    setObjectName(QStringLiteral("TFGiacxMag"));
    setWindowTitle(QStringLiteral("Giacenze  Articolo  per Magazzino"));
    warehouseLabel = new QLabel(this);
    warehouseLabel->setObjectName(QStringLiteral("warehouseLabel"));
    warehouseLabel->setText(QStringLiteral("Stabilimento ") + plant.trimmed() +
                            QStringLiteral("   Magazzino ") + code_ + QStringLiteral(" ") +
                            description.trimmed() + QStringLiteral("   Tipo mag. ") + type_ +
                            QStringLiteral(" ") + WarehouseTypeText(type_));
    stockGrid = new DataGrid(this);
    stockGrid->setObjectName(QStringLiteral("stockGrid"));
    // The field names are those returned by the query in showEvent, DISPONIBILE being its computed
    // alias, so a rename has to be made in both places.
    stockGrid->setColumns(
        {{QStringLiteral("SA_CODICE_ART"), QStringLiteral("Articolo"), 160},
         {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 300},
         {QStringLiteral("SA_QTA_GIAC"), QStringLiteral("Giacenza"), 90, ColFormat::Decimal, 2},
         {QStringLiteral("SA_QTA_TERZI"), QStringLiteral("Terzi"), 90, ColFormat::Decimal, 2},
         {QStringLiteral("SA_QTA_IMPEGNATA"), QStringLiteral("Impegnata"), 90, ColFormat::Decimal, 2},
         {QStringLiteral("DISPONIBILE"), QStringLiteral("Disponibile"), 90, ColFormat::Decimal, 2}});
    closeButton = NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Esci (ALT-F4)"));
    auto* bar = new QHBoxLayout;
    // The stretch gives spare width to the heading, and the button keeps its natural size.
    bar->addWidget(warehouseLabel, 1);
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(stockGrid, 1);
    resize(900, 520);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The balances are read at each show event, so an open failure is reported from here and not from
// the constructor.
void WarehouseStockView::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The left join keeps a balance whose article has no row in fart2, with an empty description.
    // The available quantity is worked out by the database: 100 in stock, 20 under Terzi and 30
    // under Impegnata give 50.
    const QString failure = stockGrid->open(
        QStringLiteral("select s.sa_codice_art, a.descart, s.sa_qta_giac, s.sa_qta_terzi, s.sa_qta_impegnata,"
                       " s.sa_qta_giac - s.sa_qta_terzi - s.sa_qta_impegnata as disponibile"
                       " from saldimag s left join fart2 a on a.codart = s.sa_codice_art"
                       " where s.sa_codice_mag = ? and s.sa_tipomag = ? order by s.sa_codice_art"),
        {code_, type_});
    // A non-empty text means the open failed. The dialog stays up after the message and has to be
    // closed by the operator.
    if (!failure.isEmpty()) Messages::error(QStringLiteral("Archivio non diponibile:") + failure);
    stockGrid->view()->setFocus();
}

void ShowGiacenzeMagazzino(const QString& code, const QString& description, const QString& type,
                           const QString& plant, QWidget* parent) {
    WarehouseStockView view(code, description, type, plant, parent);
    // Blocks until the dialog closes; the view lives on the stack, so it ends with this call.
    view.exec();
}

} // namespace quarvo
