#include "documents/forms/NumberingSeriesList.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "documents/forms/NumberingSeriesCard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace quarvo {

namespace {

const QString SeriesColumn = QStringLiteral("ND_CODICE");

void guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

} // namespace

NumberingSeriesList::NumberingSeriesList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFTBFNUMDOC"));
    setWindowTitle(QStringLiteral("Numerazione documenti"));
    auto* bar = new QHBoxLayout;
    selectButton = AddBarButton(this, bar, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    insertButton = AddBarButton(this, bar, QStringLiteral("insertButton"), QStringLiteral("&Aggiungi (F8)"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    // Nothing is picked from this browse.
    selectButton->setEnabled(false);

    seriesGrid = new DataGrid(this);
    seriesGrid->setObjectName(QStringLiteral("seriesGrid"));
    seriesGrid->setCaption(QStringLiteral("NUMERAZIONI DOCUMENTI"));
    seriesGrid->setColumns({{SeriesColumn, QStringLiteral("Codice"), 90},
                            {QStringLiteral("ND_PREFISSO"), QStringLiteral("Prefisso"), 80},
                            {QStringLiteral("ND_PROGRESSIVO"), QStringLiteral("Progressivo"), 90},
                            {QStringLiteral("ND_FITTIZIO"), QStringLiteral("Fittizio"), 90}});
    bar->addWidget(AddGridButton(this, seriesGrid));
    bar->addStretch();
    typesGrid = new DataGrid(this);
    typesGrid->setObjectName(QStringLiteral("typesGrid"));
    typesGrid->setColumns({{QStringLiteral("CODICE"), QStringLiteral("Codice"), 60},
                           {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione Tipologia"), 280}});

    auto* grids = new QHBoxLayout;
    grids->addWidget(seriesGrid, 1);
    grids->addWidget(typesGrid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(grids);

    connect(insertButton, &QPushButton::clicked, this, [this] { guarded([this] { insertSeries(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { guarded([this] { modifySeries(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(seriesGrid, &DataGrid::currentRowChanged, this,
            [this] { guarded([this] { showTypesOfCurrent(); }); });
}

void NumberingSeriesList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!seriesGrid->isOpen()) guarded([this] { openSeries(); });
}

void NumberingSeriesList::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        if (modifyButton->isEnabled()) guarded([this] { modifySeries(); });
        return;
    }
    if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
        if (insertButton->isEnabled()) guarded([this] { insertSeries(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void NumberingSeriesList::openSeries() {
    // Only the series some document type uses.
    const QString error = seriesGrid->open(
        QStringLiteral("select * from FNUMDOC where exists (select 1 from FTIPDOC where FTIPDOC.NUME = "
                       "FNUMDOC.ND_CODICE) order by ND_CODICE"));
    if (!error.isEmpty()) Messages::error(error);
    showTypesOfCurrent();
}

void NumberingSeriesList::showTypesOfCurrent() {
    const QString code = seriesGrid->currentValue(SeriesColumn).toString().trimmed();
    typesGrid->setCaption(QStringLiteral(" Documenti con numerazione ") + code);
    if (code.isEmpty()) {
        typesGrid->close();
        return;
    }
    // The types kept out of the menu ("XX") are not listed.
    const QString error =
        typesGrid->open(QStringLiteral("select CODICE, DESCRIZIONE from FTIPDOC where NUME = ? "
                                       "and (MENU is null or MENU <> 'XX') order by CODICE"),
                        {code});
    if (!error.isEmpty()) Messages::error(error);
}

void NumberingSeriesList::modifySeries() {
    const QString code = seriesGrid->currentValue(SeriesColumn).toString().trimmed();
    if (code.isEmpty()) return;
    NumberingSeriesCard card(this);
    if (!card.ShowNumerazione(code)) return;
    const QString error = seriesGrid->refresh(SeriesColumn);
    if (!error.isEmpty()) Messages::error(error);
}

void NumberingSeriesList::insertSeries() {
    NumberingSeriesCard card(this);
    if (!card.InsertNumerazione()) return;
    const QString code = card.savedCode();
    const QString error = seriesGrid->refresh(SeriesColumn);
    if (!error.isEmpty()) Messages::error(error);
    for (int r = 0; r < seriesGrid->visibleRowCount(); ++r) {
        const int row = seriesGrid->sourceRowAt(r);
        if (seriesGrid->model()->text(row, 0).trimmed() == code) {
            seriesGrid->setCurrentRow(row);
            return;
        }
    }
    // Listed here once a document type names it.
    Messages::info(QStringLiteral("Numerazione ") + code +
                   QStringLiteral(" registrata: sarà elencata quando un tipo documento la userà."));
}

void BrowseNumerazioni(QWidget* parent) {
    NumberingSeriesList list(parent);
    list.exec();
}

} // namespace quarvo
