#include "articles/forms/SupplierArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/SqlFragment.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/SupplierArticleLinkCard.h"
#include "partners/PartnerLookups.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

GridColumns linkColumns() {
    GridColumns c = {{QStringLiteral("CODFOR"), QStringLiteral("Cod.For."), 100},
                     {QStringLiteral("CODARTFOR"), QStringLiteral("Cod.Art.Forn."), 160},
                     {QStringLiteral("CODART"), QStringLiteral("Nostro Cod.Art."), 160},
                     {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 300}};
    for (const char* hidden : {"ULTIMO_LIST_NETTO", "ULTIMO_SCONTO_P1", "ULTIMO_SCONTO_P2",
                               "ULTIMO_SCONTO_P3", "ULTIMO_IMPORTO", "ULTIMO_ACQUISTO", "QTA_IN_CARICO"}) {
        GridColumn col{QLatin1String(hidden), QString(), 80};
        col.visible = false;
        c.push_back(col);
    }
    return c;
}

QStringList keyOf(const db::Row& row) {
    return {row.text(QStringLiteral("CODFOR")).trimmed(), row.text(QStringLiteral("CODARTFOR")).trimmed(),
            row.text(QStringLiteral("CODART")).trimmed()};
}

} // namespace

namespace {

SupplierArticleLinkList::PriceIncrease& priceIncrease() {
    static SupplierArticleLinkList::PriceIncrease raise;
    return raise;
}

} // namespace

void SupplierArticleLinkList::setPriceIncrease(PriceIncrease raise) {
    priceIncrease() = std::move(raise);
}

SupplierArticleLinkList::SupplierArticleLinkList(Mode mode, const QString& supplier, QWidget* parent)
    : QDialog(parent), mode_(mode), supplier_(supplier) {
    setObjectName(QStringLiteral("TFFART1"));
    setWindowTitle(QStringLiteral("Legami codice fornitore/codice interno"));

    auto* bar = new QHBoxLayout;
    deleteButton = AddBarButton(this, bar, QStringLiteral("deleteButton"), QStringLiteral("&Elimina "));
    selectButton =
        AddBarButton(this, bar, QStringLiteral("selectButton"), QStringLiteral("&Seleziona (INVIO)"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    newButton = AddBarButton(this, bar, QStringLiteral("newButton"), QStringLiteral("&Nuovo (INS)"));
    raiseButton = AddBarButton(this, bar, QStringLiteral("raiseButton"), QStringLiteral("Aumenta &Listino"));
    // The list-price increase is reached from elsewhere: nothing here shows it.
    raiseButton->setVisible(false);
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci (ALT- F4)"));

    listGrid = new DataGrid(this);
    listGrid->setObjectName(QStringLiteral("listGrid"));
    listGrid->setColumns(linkColumns());
    listGrid->setIncrementalSearch(true, true);
    bar->addWidget(AddGridButton(this, listGrid));

    supplierLabel = new QLabel(QStringLiteral("Fornitore "), this);
    supplierLabel->setObjectName(QStringLiteral("supplierLabel"));
    supplierLabel->installEventFilter(this);
    auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    supplierName = value("EdescForn");
    listPriceValue = value("ULTIMO_LIST_NETTO");
    discountsValue = value("ULTIMI_SCONTI");
    netValue = value("ULTIMO_IMPORTO");
    purchasedValue = value("ULTIMO_ACQUISTO");
    auto* panel = new QGridLayout;
    panel->addWidget(supplierLabel, 0, 0);
    panel->addWidget(supplierName, 0, 1, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Ult. List.Netto"), this), 1, 0);
    panel->addWidget(listPriceValue, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("Ultimi Sconti (1/2/3)"), this), 1, 2);
    panel->addWidget(discountsValue, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Ultimo Importo"), this), 2, 0);
    panel->addWidget(netValue, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("Data Ult.Acq."), this), 2, 2);
    panel->addWidget(purchasedValue, 2, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(listGrid, 1);
    layout->addLayout(panel);
    resize(820, 520);

    const bool picks = mode_ != Maintain;
    const bool maintains = mode_ != Pick;
    selectButton->setVisible(picks);
    selectButton->setEnabled(picks);
    newButton->setVisible(maintains);
    newButton->setEnabled(maintains);
    modifyButton->setVisible(maintains);
    modifyButton->setEnabled(maintains);

    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { remove(); }); });
    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pick(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { change(); }); });
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { add(); }); });
    connect(raiseButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { raisePrices(); }); });
    connect(listGrid, &DataGrid::activated, this, [this](int) { RunGuarded([this] { pick(); }); });
    connect(listGrid, &DataGrid::currentRowChanged, this,
            [this](int) { RunGuarded([this] { showCurrent(); }); });
}

void SupplierArticleLinkList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

bool SupplierArticleLinkList::reload(const QStringList& key) {
    db::SqlFragment query{QStringLiteral("select FART1.*, FART2.DESCART from FART1, FART2 "
                                         "where FART1.CODART = FART2.CODART "),
                          {}};
    if (!supplier_.trimmed().isEmpty())
        query.add(QStringLiteral(" and FART1.CODFOR = ? "), {supplier_.trimmed()});
    query.add(QStringLiteral(" order by FART1.CODFOR, FART1.CODARTFOR"));
    const QString failure = listGrid->open(query.sql, query.params);
    if (!failure.isEmpty()) {
        listGrid->close();
        Messages::error(QStringLiteral("Tabella non disponibile:") + failure);
        showCurrent();
        return false;
    }
    listGrid->model()->fetchAll();
    const int byCode = listGrid->model()->columnIndex(QStringLiteral("CODARTFOR"));
    listGrid->clearSort();
    if (byCode >= 0) {
        listGrid->sortByColumn(byCode, Qt::AscendingOrder);
        listGrid->setFocusedColumn(byCode);
    }
    const bool found = !key.isEmpty() && locate(key);
    if (!found) listGrid->first();
    listGrid->view()->setFocus();
    if (mode_ != Maintain) selectButton->setDefault(true);
    showCurrent();
    return found;
}

bool SupplierArticleLinkList::locate(const QStringList& key) {
    QueryTableModel* m = listGrid->model();
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        const QStringList k = keyOf(m->row(r));
        bool same = true;
        for (int i = 0; i < key.size() && i < k.size(); ++i)
            if (k.at(i) != key.at(i).trimmed()) same = false;
        if (same) return listGrid->setCurrentRow(r);
    }
    return false;
}

void SupplierArticleLinkList::showCurrent() {
    const db::Row* row = listGrid->currentRecord();
    if (!row) {
        for (QLabel* l : {supplierName, listPriceValue, discountsValue, netValue, purchasedValue})
            l->clear();
        return;
    }
    QString code = row->text(QStringLiteral("CODFOR")).trimmed();
    const auto name = suppliers::GetRagioneSociale(*DataModule::instance(), code);
    supplierName->setText(name ? name->trimmed() : QString());
    listPriceValue->setText(row->decimal(QStringLiteral("ULTIMO_LIST_NETTO")).normalized().toString());
    discountsValue->setText(
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P1")).normalized().toString() + QStringLiteral(" / ") +
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P2")).normalized().toString() + QStringLiteral(" / ") +
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P3")).normalized().toString());
    netValue->setText(row->decimal(QStringLiteral("ULTIMO_IMPORTO")).normalized().toString());
    const QDateTime at = row->dateTime(QStringLiteral("ULTIMO_ACQUISTO"));
    purchasedValue->setText(at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void SupplierArticleLinkList::add() {
    if (!newButton->isEnabled()) return;
    SupplierArticleLinkCard card(this);
    listGrid->close();
    QStringList last;
    for (;;) {
        bool posted = false;
        {
            TransactionScope scope(*DataModule::instance());
            if (!scope.ok()) {
                Messages::error(scope.error());
                break;
            }
            posted = card.InsertArticoloPerFornitore(supplier_);
            if (posted) {
                const QString failure = scope.commit();
                if (!failure.isEmpty()) {
                    Messages::error(failure);
                    posted = false;
                } else {
                    last = card.savedKey();
                }
            }
        }
        if (!posted || Settings().LegameInsertSingolo == 1) break;
    }
    reload(last);
}

void SupplierArticleLinkList::change() {
    if (!modifyButton->isEnabled()) return;
    const db::Row* current = listGrid->currentRecord();
    if (!current) return;
    const QStringList key = keyOf(*current);
    listGrid->close();
    QString article = key.at(2);
    bool saved = false;
    {
        SupplierArticleLinkCard card(this);
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
        } else if (card.ShowLegame(key.at(0), key.at(1), article)) {
            const QString failure = scope.commit();
            if (!failure.isEmpty())
                Messages::error(failure);
            else
                saved = true;
        }
        if (saved) {
            const QStringList newKey = card.savedKey();
            if (!reload(newKey)) Messages::error(QStringLiteral("Errore in riposizionamento 001"));
            return;
        }
    }
    if (!reload(key)) Messages::error(QStringLiteral("Errore in riposizionamento 001"));
}

void SupplierArticleLinkList::remove() {
    const db::Row* current = listGrid->currentRecord();
    if (!current) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione legame Fornitore-Articolo"))) return;
    const QString supplier = current->text(QStringLiteral("CODFOR")).trimmed();
    const QString article = current->text(QStringLiteral("CODART")).trimmed();
    const QString failure = DeleteLegamiFornitoreArticolo(*DataModule::instance(), supplier, article);
    if (failure.isEmpty()) {
        reload();
        return;
    }
    reload();
    Messages::error(QStringLiteral("Errore in CancellaZione legame Articolo-Fornitore"));
    QueryTableModel* m = listGrid->model();
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        const QStringList k = keyOf(m->row(r));
        if (k.at(0) == supplier && k.at(2) == article) {
            listGrid->setCurrentRow(r);
            break;
        }
    }
}

void SupplierArticleLinkList::pick() {
    if (mode_ == Maintain) return;
    const db::Row* current = listGrid->currentRecord();
    if (!current) return;
    pickedSupplierArticle_ = current->text(QStringLiteral("CODARTFOR"));
    pickedSupplier_ = current->text(QStringLiteral("CODFOR"));
    pickedListPrice_ = current->decimal(QStringLiteral("ULTIMO_LIST_NETTO")).normalized().toString();
    pickedArticle_ = current->text(QStringLiteral("CODART"));
    accept();
}

void SupplierArticleLinkList::raisePrices() {
    const db::Row* current = listGrid->currentRecord();
    if (!current || !priceIncrease()) return;
    QString supplier = current->text(QStringLiteral("CODFOR")).trimmed();
    const auto name = suppliers::GetRagioneSociale(*DataModule::instance(), supplier);
    if (!name) supplier.clear();
    priceIncrease()(supplier, name ? name->trimmed() : QString(), this);
    reload();
}

bool SupplierArticleLinkList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == supplierLabel && event->type() == QEvent::MouseButtonRelease) {
        RunGuarded([this] { add(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SupplierArticleLinkList::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_F8 || e->key() == Qt::Key_Insert)) {
        e->accept();
        RunGuarded([this] { add(); });
        return;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F9) {
        e->accept();
        RunGuarded([this] { change(); });
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        RunGuarded([this] { pick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void BrowseLegamiFornitore(const QString& supplier, QWidget* parent) {
    SupplierArticleLinkList list(SupplierArticleLinkList::Maintain, supplier, parent);
    list.exec();
}

bool SelectLegameFornitore(const QString& supplier, QString& supplierArticle, QString& article,
                           bool maintenance, QWidget* parent) {
    SupplierArticleLinkList list(maintenance ? SupplierArticleLinkList::PickAndMaintain
                                             : SupplierArticleLinkList::Pick,
                                 supplier, parent);
    if (list.exec() != QDialog::Accepted) {
        supplierArticle.clear();
        article.clear();
        return false;
    }
    supplierArticle = list.pickedSupplierArticle();
    article = list.pickedArticle();
    return true;
}

} // namespace quarvo
