#include "articles/forms/ArticleSupplierAllLinks.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumns linkColumns() {
    auto amount = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 90};
        c.format = ColFormat::Decimal;
        return c;
    };
    GridColumn description{QStringLiteral("DESCART"), QStringLiteral("DESCART"), 250};
    description.visible = false;
    GridColumn name{QStringLiteral("RAGIONESOCIALE"), QStringLiteral("RAGIONESOCIALE"), 250};
    name.visible = false;
    return {{QStringLiteral("CODFOR"), QStringLiteral("Cod.For."), 90},
            {QStringLiteral("CODARTFOR"), QStringLiteral("CodArtFor"), 140},
            {QStringLiteral("CODART"), QStringLiteral("Ns.Codice Art."), 140},
            amount("ULTIMO_LIST_NETTO", "Ult.List.Net."),
            amount("ULTIMO_SCONTO_P1", "Ult.Sc%1"),
            amount("ULTIMO_SCONTO_P2", "Ult.Sc%2"),
            amount("ULTIMO_SCONTO_P3", "Ult.Sc%3"),
            amount("ULTIMO_IMPORTO", "Ult.Importo"),
            description,
            name};
}

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

ArticleSupplierAllLinks::ArticleSupplierAllLinks(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFLegForArt"));
    setWindowTitle(QStringLiteral("Legami Articoli-Fornitori"));
    linksGrid = new DataGrid(this);
    linksGrid->setObjectName(QStringLiteral("linksGrid"));
    linksGrid->setColumns(linkColumns());
    linksGrid->setIncrementalSearch(true, true);

    supplierName = readOnly(this, "RAGIONESOCIALE");
    articleDescription = readOnly(this, "DESCART");
    lastPurchase = readOnly(this, "ULTIMO_ACQUISTO");
    auto* below = new QFormLayout;
    below->addRow(QStringLiteral("Fornitore"), supplierName);
    below->addRow(QStringLiteral("Desc.Articolo"), articleDescription);
    below->addRow(QStringLiteral("Ultimo Acquisto"), lastPurchase);

    auto* bar = new QHBoxLayout;
    bar->addWidget(AddGridButton(this, linksGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci  (Alt-f4)"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(linksGrid, &DataGrid::currentRowChanged, this,
            [this](int) { RunGuarded([this] { showCurrent(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linksGrid, 1);
    layout->addLayout(below);
    layout->addLayout(bar);
    resize(900, 560);
}

void ArticleSupplierAllLinks::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

void ArticleSupplierAllLinks::reload() {
    const QString failure = linksGrid->open(
        QStringLiteral("select FART1.*, FART2.DESCART, FANAF.RAGIONESOCIALE from FART1 "
                       "join FART2 on FART2.CODART = FART1.CODART "
                       "join FANAF on FANAF.C_CLIFOR = FART1.CODFOR order by FART1.CODFOR, FART1.CODART"));
    if (!failure.isEmpty()) {
        linksGrid->close();
        Messages::error(QStringLiteral("Tabella non disponibile:") + failure);
        showCurrent();
        return;
    }
    linksGrid->clearSort();
    linksGrid->sortByColumn(0, Qt::AscendingOrder);
    linksGrid->setFocusedColumn(0);
    linksGrid->first();
    linksGrid->view()->setFocus();
    showCurrent();
}

void ArticleSupplierAllLinks::showCurrent() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row) {
        supplierName->clear();
        articleDescription->clear();
        lastPurchase->clear();
        return;
    }
    supplierName->setText(row->text(QStringLiteral("RAGIONESOCIALE")).trimmed());
    articleDescription->setText(row->text(QStringLiteral("DESCART")).trimmed());
    const QDateTime at = row->dateTime(QStringLiteral("ULTIMO_ACQUISTO"));
    lastPurchase->setText(at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void BrowseLegami(QWidget* parent) {
    std::unique_ptr<ArticleSupplierAllLinks> form;
    if (!MakeGuarded(QStringLiteral("FFLegForArt REPORT"),
                     [&] { form = std::make_unique<ArticleSupplierAllLinks>(parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
