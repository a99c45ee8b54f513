#include "articles/forms/CustomerArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/CustomerArticleLinkCard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumns linkColumns(LinkSide fixed) {
    GridColumns c = {{QStringLiteral("CL_CODART"), QStringLiteral("Articolo"), 150},
                     {QStringLiteral("DESCART"), QStringLiteral("Descrizione Articolo"), 300},
                     {QStringLiteral("CL_CLIENTE"), QStringLiteral("Cliente"), 100},
                     {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 280}};
    // The fixed side is in the title: its columns would repeat it on every row.
    const int hiddenFrom = fixed == LinkSide::Article ? 0 : 2;
    c[hiddenFrom].visible = false;
    c[hiddenFrom + 1].visible = false;
    return c;
}

QString otherColumn(LinkSide fixed) {
    return fixed == LinkSide::Article ? QStringLiteral("CL_CLIENTE") : QStringLiteral("CL_CODART");
}

} // namespace

CustomerArticleLinkList::CustomerArticleLinkList(LinkSide fixed, const QString& code, const QString& name,
                                                 QWidget* parent)
    : QDialog(parent), fixed_(fixed), code_(code.trimmed()), name_(name.trimmed()) {
    setObjectName(QStringLiteral("FArtXCli"));
    setWindowTitle(fixed_ == LinkSide::Article ? QStringLiteral("Clienti per Articolo")
                                               : QStringLiteral("Articoli per Cliente"));
    linksGrid = new DataGrid(this);
    linksGrid->setObjectName(QStringLiteral("linksGrid"));
    linksGrid->setColumns(linkColumns(fixed_));
    linksGrid->setIncrementalSearch(true, true);
    linksGrid->setCaption(
        fixed_ == LinkSide::Article
            ? QStringLiteral(" CLIENTE PER ") + name_ + QStringLiteral(" (") + code_ + QStringLiteral(") ")
            : QStringLiteral(" ARTICOLI PER ") + name_ + QStringLiteral(" (") + code_ + QStringLiteral(") "));

    auto* bar = new QHBoxLayout;
    newButton = AddBarButton(this, bar, QStringLiteral("BNuovo"), QStringLiteral("&Nuovo"));
    deleteButton = AddBarButton(this, bar, QStringLiteral("BElimina"), QStringLiteral("Elimina &Sel."));
    deleteAllButton =
        AddBarButton(this, bar, QStringLiteral("deleteAllButton"), QStringLiteral("Elimina &Tutto"));
    bar->addStretch();
    cancelButton = AddBarButton(this, bar, QStringLiteral("BAnnulla"), QStringLiteral("&Annulla"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { add(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { removeOne(); }); });
    connect(deleteAllButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { removeAll(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(linksGrid, 1);
    layout->addLayout(bar);
    resize(760, 480);
}

void CustomerArticleLinkList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

void CustomerArticleLinkList::reload(const QString& other) {
    const db::SqlFragment q = CustomerArticleLinksQuery(fixed_, code_);
    const QString failure = linksGrid->open(q.sql, q.params);
    if (!failure.isEmpty()) {
        linksGrid->close();
        Messages::error(QStringLiteral("Errore apertura Archivio :") + failure);
        return;
    }
    linksGrid->model()->fetchAll();
    const int byOther = linksGrid->model()->columnIndex(otherColumn(fixed_));
    linksGrid->clearSort();
    if (byOther >= 0) {
        linksGrid->sortByColumn(byOther, Qt::AscendingOrder);
        linksGrid->setFocusedColumn(byOther);
    }
    linksGrid->first();
    if (!other.isEmpty()) {
        QueryTableModel* m = linksGrid->model();
        for (int r = 0; r < m->rowCountLoaded(); ++r)
            if (m->row(r).text(otherColumn(fixed_)).trimmed() == other.trimmed()) {
                linksGrid->setCurrentRow(r);
                break;
            }
    }
    linksGrid->view()->setFocus();
}

void CustomerArticleLinkList::add() {
    CustomerArticleLinkCard card(this);
    DataModule& dm = *DataModule::instance();
    QString last;
    for (;;) {
        QString chosen;
        const bool ok = fixed_ == LinkSide::Customer ? card.SelectArticoloPerCliente(code_, name_, chosen)
                                                     : card.SelectClientePerArticolo(code_, name_, chosen);
        if (!ok) break;
        if (chosen.trimmed().isEmpty()) continue;
        const QString customer = fixed_ == LinkSide::Customer ? code_ : chosen.trimmed();
        const QString article = fixed_ == LinkSide::Customer ? chosen.trimmed() : code_;
        const QString failure = InsertClientePerArticolo(dm, customer, article, Clock::today());
        if (!failure.isEmpty()) {
            Messages::error(failure);
            continue;
        }
        last = chosen.trimmed();
        reload(last);
    }
    reload(last);
}

void CustomerArticleLinkList::removeOne() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row || linksGrid->visibleRowCount() == 0) return;
    if (!Messages::confirm(QStringLiteral("Confermare la cancellazione della riga selezionata ?"))) return;
    const QString failure =
        DeleteClientePerArticolo(*DataModule::instance(), row->text(QStringLiteral("CL_CLIENTE")).trimmed(),
                                 row->text(QStringLiteral("CL_CODART")).trimmed());
    if (!failure.isEmpty()) Messages::error(failure);
    reload();
}

void CustomerArticleLinkList::removeAll() {
    const db::Row* row = linksGrid->currentRecord();
    if (!row || linksGrid->visibleRowCount() == 0) return;
    const bool byCustomer = fixed_ == LinkSide::Customer;
    if (!Messages::confirm(
            byCustomer ? QStringLiteral(" Confermare la cancellazione di tutti gli articoli per Cliente?")
                       : QStringLiteral(" Confermare la cancellazione di tutti i Clienti per articolo?")))
        return;
    const QString code = byCustomer ? row->text(QStringLiteral("CL_CLIENTE")).trimmed()
                                    : row->text(QStringLiteral("CL_CODART")).trimmed();
    const QString failure = DeleteTuttiLegami(*DataModule::instance(), fixed_, code);
    if (!failure.isEmpty()) Messages::error(failure);
    reload();
}

void ShowArticoliPerCliente(const QString& customer, const QString& name, QWidget* parent) {
    std::unique_ptr<CustomerArticleLinkList> form;
    if (!MakeGuarded(QStringLiteral("FARTXCLI"), [&] {
            form = std::make_unique<CustomerArticleLinkList>(LinkSide::Customer, customer, name, parent);
        })) {
        return;
    }
    form->exec();
}

void ShowClientiPerArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<CustomerArticleLinkList> form;
    if (!MakeGuarded(QStringLiteral("FARTXCLI"), [&] {
            form = std::make_unique<CustomerArticleLinkList>(LinkSide::Article, article, description, parent);
        })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
