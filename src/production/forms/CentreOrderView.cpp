/*
 * Shows an order's head fields and, below them, its machine rows in one work centre. The
 * constructor prepares the grid and its columns; ShowCentreOrder adds the layout around it, runs
 * the query, shows the dialog modally and closes the grid afterwards. The head comes wholly from
 * the row and texts passed in, so only the grid needs the database.
 */
#include "production/forms/CentreOrderView.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/ProductionPlanPrints.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The parent owns the label; the object name lets it be found from outside, and the sunken frame
// marks it as a value rather than a caption.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

} // namespace

CentreOrderView::CentreOrderView(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFPianoCentro"));
    setWindowTitle(S("Piano Produzione per Centro "));
    resize(760, 480);
    // Created here rather than with the layout, so grid() is valid before the dialog is shown.
    grid_ = new DataGrid(this);
    grid_->setObjectName(S("machineRowsGrid"));
    grid_->setColumns({{S("DP_LINEA"), S("Macchina "), 120},
                       {S("DP_CODART"), S("Codice Articolo "), 170},
                       {S("DP_DATA_INI"), S("Data Ini. Prod."), 130, ColFormat::DateTime},
                       {S("DP_DATA_FIN"), S("Data Fine Prod."), 130, ColFormat::DateTime}});
}

// Call it once for each object: it installs the layout on the dialog, and a QWidget holds only
// one. The order must carry the DP_ columns read below, since no head field is fetched again.
void CentreOrderView::ShowCentreOrder(const QString& centre, const QString& customerName,
                                      const db::Row& order, const QString& articleDescription) {
    auto* root = new QVBoxLayout(this);
    auto* head = new QGroupBox(S("Ordine Padre : "), this);
    auto* form = new QFormLayout(head);
    form->addRow(S("Tipo :"), valueLabel(head, "typeLabel", order.text(S("DP_TIPORDP")).trimmed()));
    form->addRow(S("Numero: "), valueLabel(head, "numberLabel", order.text(S("DP_NUMORDP")).trimmed()));
    form->addRow(S("Data: "), valueLabel(head, "dateLabel", DottedDateText(order.date(S("DP_D_DOCUMENTO")))));
    form->addRow(S("Articolo"),
                 valueLabel(head, "articleLabel",
                            order.text(S("DP_CODART")).trimmed() + S("  ") + articleDescription));
    // Shown with two decimals, so 12.5 reads 12.50.
    form->addRow(S("Qta "),
                 valueLabel(head, "quantityLabel", order.decimal(S("DP_QTA_RICHIESTA")).toString(2)));
    form->addRow(S("Inizio/Fine Produzione "),
                 valueLabel(head, "periodLabel",
                            DottedDateText(order.date(S("DP_DATA_INI"))) + S(" / ") +
                                DottedDateText(order.date(S("DP_DATA_FIN")))));
    form->addRow(S("Cliente "), valueLabel(head, "customerLabel",
                                           order.text(S("DP_C_CLIFOR")).trimmed() + S("  ") + customerName));
    root->addWidget(head);
    auto* caption = new QLabel(S(" PIANO PRODUZIONE per CENTRO LAVORO:") + centre.trimmed(), this);
    caption->setObjectName(S("gridCaption"));
    root->addWidget(caption);
    root->addWidget(grid_, 1);
    auto* close = NewBarButton(this, QStringLiteral("closeButton"), S("&Chiudi ( ALT-F4 )"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(close, 0, Qt::AlignRight);

    // The statement takes the whole order row, not just its number, and returns the SQL together
    // with its parameters, which must be passed on as a pair.
    const db::SqlFragment q = CentreOrderMachineRowsStatement(centre, order);
    // A failed query empties the grid and reports the error, but the dialog still opens with the
    // order's head.
    if (const QString err = grid_->open(*DataModule::instance(), q.sql, q.params); !err.isEmpty()) {
        grid_->setRows({});
        Messages::error(S("Archivio dati non disponibile :") + err);
    }
    exec();
    // Reached only after exec returns, so the grid stays open for as long as the dialog is
    // visible.
    grid_->close();
}

} // namespace quarvo
