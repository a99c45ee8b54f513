#include "warehouse/forms/FifoQueueList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/FifoQueuePrint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

GridColumns fifoColumns() {
    return {{QStringLiteral("CODART"), QStringLiteral("Articolo"), 140},
            {QStringLiteral("C_CLIFOR"), QStringLiteral("Cliente"), 100},
            {QStringLiteral("D_DOCUMENTO"), QStringLiteral("Data Doc."), 90, ColFormat::Date},
            {QStringLiteral("QTA"), QStringLiteral("Qta"), 90},
            {QStringLiteral("QTARESIDUA"), QStringLiteral("Qta Residua"), 90},
            {QStringLiteral("N_DOCUMENTO"), QStringLiteral("Num.Doc"), 100},
            {QStringLiteral("PROGRESSIVO"), QStringLiteral("Riga Doc"), 70},
            {QStringLiteral("TIPO"), QStringLiteral("Tipo Doc."), 70}};
}

FifoRowKey keyOf(const db::Row& r) {
    return {r.text(QStringLiteral("CODART")),
            r.text(QStringLiteral("C_CLIFOR")),
            r.dateTime(QStringLiteral("D_DOCUMENTO")),
            r.text(QStringLiteral("N_DOCUMENTO")),
            static_cast<int>(r.integer(QStringLiteral("PROGRESSIVO"))),
            r.text(QStringLiteral("TIPO"))};
}

} // namespace

FifoQueueList::FifoQueueList(View view, const QString& code, const QString& name, QWidget* parent)
    : QDialog(parent), view_(view), code_(code), name_(name) {
    setObjectName(QStringLiteral("TFFIFOCL"));
    setWindowTitle(QStringLiteral("Coda FIFO"));

    auto* bar = new QHBoxLayout;
    correctButton =
        AddBarButton(this, bar, QStringLiteral("correctButton"), QStringLiteral("&Modifica QtaRes."));
    deleteButton = AddBarButton(this, bar, QStringLiteral("deleteButton"), QStringLiteral("&Elimina riga"));
    emptyButton = AddBarButton(this, bar, QStringLiteral("emptyButton"), QStringLiteral("S&vuota la coda"));
    printButton = AddBarButton(this, bar, QStringLiteral("printButton"), QStringLiteral("&Stampa"));
    bar->addStretch();
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci  (Alt-f4)"));

    listGrid = new DataGrid(this);
    listGrid->setObjectName(QStringLiteral("fifoGrid"));
    listGrid->setColumns(fifoColumns());
    listGrid->setIncrementalSearch(true);
    bar->addWidget(AddGridButton(this, listGrid));

    description = new QLabel(this);
    description->setObjectName(QStringLiteral("descriptionLabel"));
    auto* below = new QHBoxLayout;
    below->addWidget(new QLabel(QStringLiteral("Descrizione Articolo "), this));
    below->addWidget(description, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(listGrid, 1);
    layout->addLayout(below);
    resize(860, 520);

    switch (view_) {
    case View::All:
        listGrid->setCaption(QStringLiteral("Coda FIFO carico componenti per C/L"));
        break;
    case View::Customer:
        condition_ = QStringLiteral(" and FIFOCL.C_CLIFOR = ?");
        listGrid->setCaption(QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Cliente ") +
                             name_ + QStringLiteral(" (") + code_ + QStringLiteral(")"));
        break;
    case View::Article:
        condition_ = QStringLiteral(" and FIFOCL.CODART = ?");
        listGrid->setCaption(QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Articolo ") +
                             name_ + QStringLiteral(" (") + code_ + QStringLiteral(")"));
        break;
    }
    emptyButton->setEnabled(view_ == View::All);

    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(correctButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { correct(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { remove(); }); });
    connect(emptyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { empty(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { print(); }); });
    connect(listGrid, &DataGrid::currentRowChanged, this, [this](int) { showCurrent(); });
    RunGuarded([this] { reload(); });
}

void FifoQueueList::reload() {
    // Rows whose component is not an article stay out of the list (they are still planned).
    sql_ = QStringLiteral(
               "select FIFOCL.*, FART2.DESCART from FIFOCL, FART2 where FIFOCL.CODART = FART2.CODART") +
           condition_;
    params_.clear();
    if (view_ != View::All) params_.push_back(code_);
    const QString failure = listGrid->open(sql_, params_);
    if (!failure.isEmpty()) Messages::error(QStringLiteral("Tabella non disponibile:") + failure);
    const int byDate = listGrid->model()->columnIndex(QStringLiteral("D_DOCUMENTO"));
    if (byDate >= 0) {
        listGrid->sortByColumn(byDate, Qt::AscendingOrder);
        listGrid->setFocusedColumn(byDate);
    }
    listGrid->first();
    showCurrent();
}

void FifoQueueList::showCurrent() {
    const db::Row* row = listGrid->currentRecord();
    description->setText(row ? row->text(QStringLiteral("DESCART")).trimmed().toUpper() : QString());
}

void FifoQueueList::correct() {
    const db::Row* row = listGrid->currentRecord();
    if (!row) return;
    const FifoRowKey key = keyOf(*row);
    const auto value = QuantityDialog::AskQuantity(QStringLiteral("Modifica Qta :"),
                                                   row->decimal(QStringLiteral("QTARESIDUA")));
    if (!value) return;
    if (!CorrectFifoResidual(*DataModule::instance(), key, *value).isEmpty())
        Messages::error(QStringLiteral("Errore in modifica !"));
    reload();
    QueryTableModel* m = listGrid->model();
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        const FifoRowKey k = keyOf(m->row(r));
        if (k.article == key.article && k.customer == key.customer && k.date == key.date &&
            k.number == key.number && k.row == key.row && k.type == key.type) {
            listGrid->setCurrentRow(r);
            break;
        }
    }
}

void FifoQueueList::remove() {
    const db::Row* row = listGrid->currentRecord();
    if (!row) return;
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    if (!DeleteFifoRow(*DataModule::instance(), keyOf(*row)).isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione !"));
        return;
    }
    reload();
}

void FifoQueueList::empty() {
    if (view_ != View::All || !listGrid->currentRecord()) return;
    if (!Messages::confirm(QStringLiteral("La coda sta per essere COMPLETAMENTE svuotata, conferma ?")))
        return;
    listGrid->close();
    if (!EmptyFifoQueue(*DataModule::instance()).isEmpty())
        Messages::error(QStringLiteral("Errore in svuotamento coda !"));
    reload();
}

void FifoQueueList::print() {
    if (!listGrid->currentRecord()) return;
    const QString customer =
        view_ == View::Customer ? code_ + QStringLiteral(" ") + name_ : QStringLiteral(" TUTTI");
    const QString article = view_ == View::Article ? code_ : QString();
    PrintFifo(*DataModule::instance(), article, customer, sql_, params_);
}

void FifoQueueList::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

void showFifo(FifoQueueList::View view, const QString& code, const QString& name, QWidget* parent) {
    std::unique_ptr<FifoQueueList> list;
    if (!MakeGuarded(QStringLiteral("FFIFOCL"),
                     [&] { list = std::make_unique<FifoQueueList>(view, code, name, parent); }))
        return;
    list->exec();
}

} // namespace

void ShowFifoTutti(QWidget* parent) {
    showFifo(FifoQueueList::View::All, QString(), QString(), parent);
}

void ShowFifoCliente(const QString& customer, const QString& name, QWidget* parent) {
    showFifo(FifoQueueList::View::Customer, customer, name, parent);
}

void ShowFifoArticolo(const QString& article, const QString& description, QWidget* parent) {
    showFifo(FifoQueueList::View::Article, article, description, parent);
}

} // namespace quarvo
