/*
 * Shows the document lines of one article and one party in a read-only grid, with the party and
 * the article named above it. ShowListDETT builds the dialog, has prepare fill it and then runs it
 * modally. prepare settles who the party is, stores party_ and article_ and ends in OpenDettaglio,
 * which turns the table name and the two dates into a query and opens the grid on it.
 * OpenDettaglio works from the two stored codes, so prepare must have run before it.
 */
#include "articles/forms/ArticleDocumentLineList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "articles/ArticleDocumentLines.h"
#include "articles/ArticleServices.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumn number(const char* name, const char* caption, int width = 90) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
    c.format = ColFormat::Decimal;
    return c;
}

// The supplier's article code keeps its place in the list in both cases and is merely hidden for a
// customer, so column positions don't depend on the party. TIPO must stay first: showEvent sorts
// and focuses column 0.
GridColumns lineColumns(bool supplier) {
    GridColumn supplierArticle{QStringLiteral("CODARTFOR"), QStringLiteral("Cod.Art.For."), 140};
    supplierArticle.visible = supplier;
    GridColumn day{QStringLiteral("D_DOCUMENTO"), QStringLiteral("Data Doc."), 90};
    day.format = ColFormat::Date;
    return {{QStringLiteral("TIPO"), QStringLiteral("TD"), 45},
            day,
            {QStringLiteral("N_DOCUMENTO"), QStringLiteral("Num.Doc."), 110},
            {QStringLiteral("PROGRESSIVO"), QStringLiteral("Prg."), 45},
            supplierArticle,
            number("QTA", "QTA"),
            number("LIST_NETTO", "Pz.Netto"),
            number("SCONTO_P1", "%Sc.1", 60),
            number("SCONTO_P2", "%Sc.2", 60),
            number("SCONTO_P3", "%Sc.3", 60),
            number("IMPORTO", "IMPORTO", 100)};
}

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

ArticleDocumentLineList::ArticleDocumentLineList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFDETTD"));
    partyLabel = new QLabel(QStringLiteral("Fornitore/Cliente"), this);
    partyLabel->setObjectName(QStringLiteral("LFornitore"));
    partyCode = readOnly(this, "EFornitore");
    partyName = readOnly(this, "EDFornitore");
    auto* top = new QHBoxLayout;
    top->addWidget(partyLabel);
    top->addWidget(partyCode);
    top->addWidget(partyName, 1);

    linesGrid = new DataGrid(this);
    linesGrid->setObjectName(QStringLiteral("cxGrid1"));
    // A starting set; prepare sets the columns again once it knows whether the party is a
    // supplier.
    linesGrid->setColumns(lineColumns(true));
    linesGrid->setIncrementalSearch(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(AddGridButton(this, linesGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("BBAnnulla"), QStringLiteral("&Esci (ALT-F4)"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(linesGrid, 1);
    layout->addLayout(bar);
    resize(900, 500);
}

void ArticleDocumentLineList::prepare(const QString& party, const QString& article, const QString& kind,
                                      const QString& table, const QDate& from, const QDate& to) {
    // The answer carries the code to query by, the name, and the supplier flag that picks label,
    // title and columns below. The box shows the party as the caller gave it, trimmed, while
    // party_ keeps the resolved code.
    const LinesParty p = ResolveLinesParty(*DataModule::instance(), party, kind);
    party_ = p.code;
    article_ = article.trimmed();
    partyCode->setText(party.trimmed());
    partyName->setText(p.name);
    if (p.supplier) {
        partyLabel->setText(QStringLiteral("Fornitore"));
        setWindowTitle(QStringLiteral("Lista dettaglio movimenti di carico per fornitore/articolo"));
    } else {
        partyLabel->setText(QStringLiteral("Cliente"));
        setWindowTitle(QStringLiteral("Lista dettaglio acquisti per cliente/articolo"));
    }
    linesGrid->setColumns(lineColumns(p.supplier));
    QString description;
    // An article without a description leaves the brackets empty: code A1 reads "Articolo: A1()".
    if (const auto d = GetDescArt(*DataModule::instance(), article_)) description = d->trimmed();
    linesGrid->setCaption(QStringLiteral("Articolo: ") + article_ + QStringLiteral("(") + description +
                          QStringLiteral(")"));
    // Last, because the query takes party_ and article_ as set above.
    OpenDettaglio(table, from, to);
}

void ArticleDocumentLineList::OpenDettaglio(const QString& table, const QDate& from, const QDate& to) {
    // Closed before the table name is checked, so an unknown table or a failed query leaves an
    // empty grid and not the lines of an earlier call.
    linesGrid->close();
    const auto t = LineTableNamed(table);
    if (!t) {
        Messages::error(QStringLiteral(" Archivio dati per articolo non disponibile :") + table);
        return;
    }
    const db::SqlFragment q = ArticleDocumentLinesQuery(*t, party_, article_, from, to);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = linesGrid->open(q.sql, q.params);
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        linesGrid->close();
        Messages::error(QStringLiteral(" Archivio dati per articolo non disponibile :") + failure);
        return;
    }
    linesGrid->model()->fetchAll();
}

// Runs after prepare has filled the grid: lines ascending by TIPO, the cursor on the first one,
// the keyboard on the grid.
void ArticleDocumentLineList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] {
        linesGrid->clearSort();
        linesGrid->sortByColumn(0, Qt::AscendingOrder);
        linesGrid->setFocusedColumn(0);
        linesGrid->first();
        linesGrid->view()->setFocus();
    });
}

void ShowListDETT(const QString& party, const QString& article, const QString& kind, const QString& table,
                  const QDate& from, const QDate& to, QWidget* parent) {
    std::unique_ptr<ArticleDocumentLineList> form;
    // On false nothing is shown. A table that OpenDettaglio doesn't know is no such case: it gives
    // its message and returns, and the dialog still opens, with an empty grid.
    if (!MakeGuarded(QStringLiteral("FFDETTD"), [&] {
            form = std::make_unique<ArticleDocumentLineList>(parent);
            form->prepare(party, article, kind, table, from, to);
        }))
        return;
    form->exec();
}

} // namespace quarvo
