/*
 * Shows the article price list in a grid that is queried anew on each show and emptied on each
 * close. The columns are fixed in the constructor, while the rows and the dated caption come from
 * reopen(). ShowExportListino() builds the form, runs it modally and frees it on return.
 */
#include "articles/forms/PriceListExport.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/PriceList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// Builds a column in decimal format; the plain brace-initialised columns beside it keep the
// default format.
GridColumn number(const char* name, const char* caption, int width = 100) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
    c.format = ColFormat::Decimal;
    return c;
}

} // namespace

PriceListExport::PriceListExport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFART2Exp"));
    setWindowTitle(QStringLiteral("Export Listino Articoli"));
    articlesGrid = new DataGrid(this);
    articlesGrid->setObjectName(QStringLiteral("cxGrid1"));
    articlesGrid->setColumns({{QStringLiteral("CODART"), QStringLiteral("C.Articolo"), 140},
                              {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 320},
                              {QStringLiteral("PRODUZ_PROPRIA"), QStringLiteral("TP"), 35},
                              {QStringLiteral("CLASSEPROD"), QStringLiteral("Classe"), 90},
                              {QStringLiteral("SOTTOCLASSE"), QStringLiteral("Sottoclasse"), 90},
                              number("CONFEZIONE", "Conf.", 80),
                              {QStringLiteral("UMACQ"), QStringLiteral("UM"), 45},
                              number("PZ_IMPONIBILE", "Pz.Impon."),
                              number("PZ_LISTINO", "Pz.Listino")});
    articlesGrid->setCaption(QStringLiteral(">> LISTINO ARTICOLI"));
    articlesGrid->setIncrementalSearch(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(AddGridButton(this, articlesGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("BBEsci"), QStringLiteral("Esci (ALT- F4)"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(articlesGrid, 1);
    layout->addLayout(bar);
    resize(1000, 600);
    setWindowState(Qt::WindowMaximized);
}

// A caption that cannot be built is reported but does not stop the reading: the previous caption
// stays and the rows are still loaded. Only a failing query gives false.
bool PriceListExport::reopen() {
    try {
        articlesGrid->setCaption(ExportListinoCaption(*DataModule::instance(), Clock::today()));
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
    // Drops the earlier result first, so a repeated call starts from a closed grid.
    articlesGrid->close();
    const QString failure = articlesGrid->open(ExportListinoSql());
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    articlesGrid->first();
    return true;
}

void PriceListExport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    reopen();
}

// Accepting, rejecting and closing the window all pass through here, which makes it the one place
// to release the grid's data.
void PriceListExport::done(int result) {
    articlesGrid->close();
    QDialog::done(result);
}

void ShowExportListino(QWidget* parent) {
    std::unique_ptr<PriceListExport> form;
    // When construction fails there is no form to run, so the function ends here.
    if (!MakeGuarded(QStringLiteral("FFART2EXP"),
                     [&] { form = std::make_unique<PriceListExport>(parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
