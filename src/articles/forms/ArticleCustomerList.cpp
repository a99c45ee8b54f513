#include "articles/forms/ArticleCustomerList.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "articles/ArticleCustomers.h"
#include "articles/forms/ArticleDocumentLineList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumns buyerColumns() {
    auto day = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 85};
        c.format = ColFormat::Date;
        return c;
    };
    auto amount = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 90};
        c.format = ColFormat::Decimal;
        return c;
    };
    return {{QStringLiteral("C_CLIFOR"), QStringLiteral("Cod.Cli."), 90},
            {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 260},
            day("D_PRIMO_ACQ", "Primo Acq."),
            day("U_DATA", "Ult.Acq"),
            amount("U_QTA", "UIt.Qta"),
            amount("T_QTA", "T.Qta"),
            amount("T_SPESA", "T.Spesa")};
}

} // namespace

ArticleCustomerList::ArticleCustomerList(const QString& article, const QString& description, QWidget* parent)
    : QDialog(parent), article_(article.trimmed()), description_(description.trimmed()) {
    setObjectName(QStringLiteral("TFCLIXART"));
    setWindowTitle(QStringLiteral("Clienti per Articolo"));
    buyersGrid = new DataGrid(this);
    buyersGrid->setObjectName(QStringLiteral("buyersGrid"));
    buyersGrid->setColumns(buyerColumns());
    buyersGrid->setCaption(QStringLiteral("Clienti per Articolo :") + description_ + QStringLiteral(" (") +
                           article_ + QStringLiteral(")"));

    auto* bar = new QHBoxLayout;
    detailButton = AddBarButton(this, bar, QStringLiteral("BBDettaglio"), QStringLiteral("&Dettaglio"));
    bar->addWidget(AddGridButton(this, buyersGrid));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci  (Alt-f4)"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(detailButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { detail(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buyersGrid, 1);
    layout->addLayout(bar);
    resize(860, 480);
}

void ArticleCustomerList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { reload(); });
}

void ArticleCustomerList::reload() {
    const db::SqlFragment q = ArticleBuyersQuery(article_);
    const QString failure = buyersGrid->open(q.sql, q.params);
    if (!failure.isEmpty()) {
        buyersGrid->close();
        Messages::error(QStringLiteral("Errore apertura Archivio :") + failure);
        return;
    }
    buyersGrid->model()->fetchAll();
    buyersGrid->clearSort();
    buyersGrid->sortByColumn(0, Qt::AscendingOrder);
    buyersGrid->setFocusedColumn(0);
    buyersGrid->first();
    buyersGrid->view()->setFocus();
}

void ArticleCustomerList::detail() {
    const db::Row* row = buyersGrid->currentRecord();
    if (!row) return;
    const QString customer = row->text(QStringLiteral("C_CLIFOR")).trimmed();
    if (customer.isEmpty() || article_.isEmpty()) return;
    ShowListDETT(customer, article_, QStringLiteral("C"), QStringLiteral("FDETS"),
                 row->date(QStringLiteral("D_PRIMO_ACQ")), row->date(QStringLiteral("U_DATA")), this);
}

void ShowClientiArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<ArticleCustomerList> form;
    if (!MakeGuarded(QStringLiteral("FCLIXART"),
                     [&] { form = std::make_unique<ArticleCustomerList>(article, description, parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
