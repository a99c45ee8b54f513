#include "articles/forms/ArticleSupplierList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "articles/SupplierPriceIncrease.h"
#include "articles/forms/ArticleDocumentLineList.h"
#include "articles/forms/SupplierArticleLinkCard.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumns linkColumns() {
    auto amount = [](const char* name, const char* caption, int width) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
        c.format = ColFormat::Decimal;
        return c;
    };
    GridColumn day{QStringLiteral("ULTIMO_ACQUISTO"), QStringLiteral("Data Ult.Acq."), 90};
    day.format = ColFormat::Date;
    return {{QStringLiteral("CODFOR"), QStringLiteral("Fornitore"), 90},
            {QStringLiteral("FORDESCRI"), QStringLiteral("Ragione Sociale"), 220},
            {QStringLiteral("CODARTFOR"), QStringLiteral("Cod.Art.Forn"), 140},
            amount("ULTIMO_LIST_NETTO", "Ult.Netto", 90),
            amount("ULTIMO_SCONTO_P1", "%Sc1", 55),
            amount("ULTIMO_SCONTO_P2", "%Sc2", 55),
            amount("ULTIMO_SCONTO_P3", "%Sc3", 55),
            amount("ULTIMO_IMPORTO", "Ult.Importo", 90),
            day};
}

} // namespace

ArticleSupplierList::ArticleSupplierList(Mode mode, const QString& article, const QString& description,
                                         QWidget* parent)
    : QDialog(parent), mode_(mode), article_(article.trimmed()), description_(description.trimmed()) {
    setObjectName(QStringLiteral("FFORNXART"));
    setWindowTitle(QStringLiteral(" Miglior Fornitore per Articolo "));

    linksGrid = new DataGrid(this);
    linksGrid->setObjectName(QStringLiteral("linksGrid"));
    linksGrid->setColumns(linkColumns());
    linksGrid->setIncrementalSearch(true, true);
    linksGrid->setCaption(QStringLiteral(" Fornitori per Articolo:") + description_ + QStringLiteral(" (") +
                          article_ + QStringLiteral(") "));

    auto* bar = new QHBoxLayout;
    endButton = AddBarButton(this, bar, QStringLiteral("BBfineass"), QStringLiteral("&Fine Assegnazione"));
    selectButton = AddBarButton(this, bar, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    newButton = AddBarButton(this, bar, QStringLiteral("BBNuovo"), QStringLiteral("&Nuovo (INS)"));
    detailButton = AddBarButton(this, bar, QStringLiteral("BbDettaglio"), QStringLiteral("&Dettaglio"));
    deleteButton = AddBarButton(this, bar, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    bar->addWidget(AddGridButton(this, linksGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("BBAnnulla"), QStringLiteral("Esci (ALT-F4)"));

    const bool picks = mode_ == Pick;
    selectButton->setVisible(picks);
    selectButton->setEnabled(picks);
    endButton->setVisible(picks);
    endButton->setEnabled(picks);

    connect(exitButton, &QPushButton::clicked, this, [this] {
        ended_ = false;
        reject();
    });
    connect(endButton, &QPushButton::clicked, this, [this] {
        ended_ = true;
        reject();
    });
    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pick(); }); });
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { add(); }); });
    connect(detailButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { detail(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { remove(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { change(); }); });
    connect(linksGrid, &DataGrid::activated, this, [this](int) {
        RunGuarded([this] {
            if (mode_ == Pick)
                pick();
            else
                change();
        });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linksGrid, 1);
    layout->addLayout(bar);
    resize(900, 480);
}

void ArticleSupplierList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

bool ArticleSupplierList::reload(const QString& supplier) {
    // The list's own query: the supplier's name beside each link, empty for a supplier that is gone.
    const QString sql = QStringLiteral(
        "select FART1.*, cast(substring(FANAF.RAGIONESOCIALE from 1 for 30) as varchar(30)) as FORDESCRI "
        "from FART1 left join FANAF on FANAF.C_CLIFOR = FART1.CODFOR "
        "where FART1.CODART = ? order by FART1.ULTIMO_IMPORTO");
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = linksGrid->open(sql, {article_});
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        linksGrid->close();
        Messages::error(QStringLiteral(" Archivio Fornitori per Artcolo non disponibile:") + failure);
        return false;
    }
    linksGrid->model()->fetchAll();
    linksGrid->clearSort();
    linksGrid->sortByColumn(0, Qt::AscendingOrder);
    linksGrid->setFocusedColumn(0);
    linksGrid->first();
    bool found = false;
    if (!supplier.isEmpty()) {
        // Rows in the order shown, so that the first of the supplier's links is the one found.
        for (int p = 0; p < linksGrid->visibleRowCount() && !found; ++p) {
            const int r = linksGrid->sourceRowAt(p);
            if (linksGrid->model()->row(r).text(QStringLiteral("CODFOR")).trimmed() == supplier.trimmed())
                found = linksGrid->setCurrentRow(r);
        }
    }
    linksGrid->view()->setFocus();
    return found;
}

void ArticleSupplierList::add() {
    SupplierArticleLinkCard card(this);
    linksGrid->close();
    QString last;
    for (;;) {
        QString given;
        {
            TransactionScope scope(*DataModule::instance());
            if (!scope.ok()) {
                Messages::error(scope.error());
                break;
            }
            given = card.InsertFornitorePerArticolo(article_);
            if (!given.isEmpty()) {
                const QString failure = scope.commit();
                if (!failure.isEmpty()) {
                    Messages::error(failure);
                    given.clear();
                }
            }
        }
        if (given.isEmpty()) break;
        last = given;
        if (mode_ == Pick) break;
    }
    if (!reload(last)) Messages::error(QStringLiteral("Errore di riposizionamento 001 "));
}

void ArticleSupplierList::change() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row) return;
    const QString supplier = row->text(QStringLiteral("CODFOR")).trimmed();
    const QString supplierArticle = row->text(QStringLiteral("CODARTFOR")).trimmed();
    {
        SupplierArticleLinkCard card(this);
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
        } else if (card.ShowLegameDaArticolo(article_, supplier, supplierArticle)) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) Messages::error(failure);
        }
    }
    if (!reload(supplier)) Messages::error(QStringLiteral("Errore di riposizionamento 002"));
}

void ArticleSupplierList::remove() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione legame Fornitore-Articolo"))) return;
    const QString supplier = row->text(QStringLiteral("CODFOR")).trimmed();
    const QString failure = DeleteLegameEsatto(*DataModule::instance(), supplier,
                                               row->text(QStringLiteral("CODARTFOR")).trimmed(),
                                               row->text(QStringLiteral("CODART")).trimmed());
    if (failure.isEmpty()) {
        reload();
        return;
    }
    Messages::error(QStringLiteral("Errore in CancellaZione legame Articolo-Fornitore"));
    reload(supplier);
}

void ArticleSupplierList::pick() {
    if (mode_ != Pick) return;
    const db::Row* row = linksGrid->currentRecord();
    if (!row) return;
    pickedSupplierArticle_ = row->text(QStringLiteral("CODARTFOR")).trimmed();
    pickedSupplier_ = row->text(QStringLiteral("CODFOR")).trimmed();
    pickedListPrice_ = row->decimal(QStringLiteral("ULTIMO_LIST_NETTO"));
    pickedArticle_ = row->text(QStringLiteral("CODART")).trimmed();
    accept();
}

void ArticleSupplierList::detail() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row) return;
    const QString supplier = row->text(QStringLiteral("CODFOR")).trimmed();
    const QString article = row->text(QStringLiteral("CODART")).trimmed();
    if (supplier.isEmpty() || article.isEmpty()) return;
    ShowListDETT(supplier, article, QStringLiteral("F"), QStringLiteral("FDETT"), QDate(1900, 1, 1),
                 QDate(2070, 12, 31), this);
}

void ArticleSupplierList::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        e->accept();
        RunGuarded([this] { add(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void BrowseFornitoriArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<ArticleSupplierList> form;
    if (!MakeGuarded(QStringLiteral("FFORNXART"), [&] {
            form = std::make_unique<ArticleSupplierList>(ArticleSupplierList::Browse, article, description,
                                                         parent);
        })) {
        return;
    }
    form->exec();
}

bool SelectFornitoreArticolo(const QString& article, const QString& description, QString& supplier,
                             QString& supplierArticle, Decimal& listPrice, bool& goOn, QWidget* parent) {
    supplier.clear();
    supplierArticle.clear();
    listPrice = Decimal(0);
    std::unique_ptr<ArticleSupplierList> form;
    if (!MakeGuarded(QStringLiteral("FFORNXART"), [&] {
            form = std::make_unique<ArticleSupplierList>(ArticleSupplierList::Pick, article, description,
                                                         parent);
        })) {
        goOn = true;
        return false;
    }
    if (form->exec() == QDialog::Accepted) {
        supplier = form->pickedSupplier();
        supplierArticle = form->pickedSupplierArticle();
        listPrice = form->pickedListPrice();
        goOn = true;
        return true;
    }
    goOn = !form->assignmentEnded();
    return false;
}

} // namespace quarvo
