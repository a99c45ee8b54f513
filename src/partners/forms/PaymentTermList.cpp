#include "partners/forms/PaymentTermList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "partners/PaymentTerms.h"
#include "partners/forms/PaymentTermCard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

const QString ListSql = QStringLiteral(" select * from FPAGA ");

QLabel* makeBox(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    return l;
}

// Runs one transaction step of the list: joins an open transaction or owns a new one, and
// commits what it owns only when the card confirmed.
template <class F> std::optional<QString> inTransaction(F&& cardStep) {
    TransactionScope scope(*DataModule::instance());
    if (!scope.ok()) {
        Messages::error(scope.error());
        return std::nullopt;
    }
    std::optional<QString> code = cardStep();
    if (!code) return std::nullopt;
    const QString failure = scope.commit();
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return std::nullopt;
    }
    return code;
}

} // namespace

PaymentTermList::PaymentTermList(PaymentTermListMode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("TFFPAGA"));
    setWindowTitle(QStringLiteral("Modalita' di pagamento"));
    newButton = NewBarButton(this, QStringLiteral("newButton"), QStringLiteral("&Nuovo (INS)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona (INVIO)"));
    exitButton = NewBarButton(this, QStringLiteral("exitButton"), QStringLiteral("Esci (ALT-F4)"));
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {newButton, modifyButton, selectButton, exitButton})
        top->addWidget(b);

    termsGrid = new DataGrid(this);
    top->addWidget(AddGridButton(this, termsGrid));
    top->addStretch();
    termsGrid->setObjectName(QStringLiteral("termsGrid"));
    termsGrid->setColumns({{QStringLiteral("C_PAGAMENTO"), QStringLiteral("Codice "), 80},
                           {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Descrizione Pagamento"), 280},
                           {QStringLiteral("PRIMARATA_F_R"), QStringLiteral("PR"), 40},
                           {QStringLiteral("SUCCESSIVE_F_R"), QStringLiteral("RS"), 40}});

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("VERIFICA SVILUPPO SCADENZE"), this));
    side->addWidget(new QLabel(QStringLiteral("IPOTESI"), this));
    side->addWidget(new QLabel(QStringLiteral("Imponibile "), this));
    side->addWidget(taxableBox = makeBox(this, QStringLiteral("taxableBox"), QStringLiteral("1000")));
    side->addWidget(new QLabel(QStringLiteral("Imposta"), this));
    side->addWidget(vatBox = makeBox(this, QStringLiteral("vatBox"), QStringLiteral("220")));
    side->addWidget(new QLabel(QStringLiteral("al "), this));
    side->addWidget(dateBox = makeBox(this, QStringLiteral("dateBox"), QString()));
    previewGrid = new QTableWidget(0, 4, this);
    previewGrid->setObjectName(QStringLiteral("previewGrid"));
    previewGrid->setHorizontalHeaderLabels({QStringLiteral("Rata"), QStringLiteral("Tipo"),
                                            QStringLiteral("Scadenza"), QStringLiteral("Importo")});
    const int widths[] = {45, 76, 104, 81};
    int allColumns = 0;
    for (int c = 0; c < 4; ++c) {
        previewGrid->setColumnWidth(c, widths[c]);
        allColumns += widths[c];
    }
    // Every column in sight, the amount too, with room for a scroll bar.
    previewGrid->setMinimumWidth(allColumns + 2 * previewGrid->frameWidth() +
                                 previewGrid->verticalScrollBar()->sizeHint().width());
    previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewGrid->verticalHeader()->hide();
    side->addWidget(previewGrid);

    auto* body = new QHBoxLayout;
    body->addWidget(termsGrid, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);

    const bool browse = mode_ == PaymentTermListMode::Browse;
    newButton->setVisible(browse);
    newButton->setEnabled(browse);
    modifyButton->setVisible(browse);
    modifyButton->setEnabled(browse);
    selectButton->setVisible(!browse);
    selectButton->setEnabled(!browse);
    selectButton->setDefault(!browse);

    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { newTerms(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modifyTerm(); }); });
    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { selectTerm(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(termsGrid, &DataGrid::currentRowChanged, this,
            [this] { RunGuarded([this] { rebuildPreview(); }); });
    connect(termsGrid, &DataGrid::activated, this, [this] {
        if (mode_ == PaymentTermListMode::Select) RunGuarded([this] { selectTerm(); });
    });
}

void PaymentTermList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!termsGrid->isOpen()) RunGuarded([this] { openList(); });
}

void PaymentTermList::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier) {
        if (e->key() == Qt::Key_Insert) {
            RunGuarded([this] { newTerms(); });
            return;
        }
        if (e->key() == Qt::Key_F9) {
            RunGuarded([this] { modifyTerm(); });
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

bool PaymentTermList::openList(const QString& positionOn) {
    const QString error = termsGrid->open(ListSql);
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("TAbella PAgamenti non disponibile:") + error);
        return false;
    }
    termsGrid->clearSort();
    const int sortColumn = mode_ == PaymentTermListMode::Select ? 1 : 0;
    termsGrid->sortByColumn(sortColumn, Qt::AscendingOrder);
    termsGrid->setFocusedColumn(sortColumn);
    if (positionOn.isEmpty()) {
        termsGrid->first();
        rebuildPreview();
        return true;
    }
    termsGrid->model()->fetchAll();
    for (int r = 0; r < termsGrid->model()->rowCountLoaded(); ++r) {
        if (termsGrid->model()->row(r).text(QStringLiteral("C_PAGAMENTO")).trimmed() ==
            positionOn.trimmed()) {
            termsGrid->setCurrentRow(r);
            rebuildPreview();
            return true;
        }
    }
    rebuildPreview();
    return false;
}

void PaymentTermList::rebuildPreview() {
    previewGrid->setRowCount(0);
    dateBox->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    const db::Row* row = termsGrid->currentRecord();
    if (!row) return;
    records::TFPAGARecord term;
    records::ReadFPAGARecord(*row, term);
    const ScadenzeResult r = CalcScadenzeCorrente(*DataModule::instance(), term, Clock::today(),
                                                  Decimal(1220), Decimal(220), Decimal(1000));
    for (int i = 0; i < r.rate.NRate(); ++i) {
        const Rata& rata = r.rate.Rate[static_cast<size_t>(i)];
        previewGrid->insertRow(i);
        QString amount = rata.Importo.toString();
        if (amount.contains(u'.')) {
            while (amount.endsWith(u'0'))
                amount.chop(1);
            if (amount.endsWith(u'.')) amount.chop(1);
        }
        const QStringList cells{QString::number(i + 1), term.T_PAGAMENTO.trimmed(),
                                rata.DataScadenza.toString(QStringLiteral("dd/MM/yyyy")), amount};
        for (int c = 0; c < 4; ++c)
            previewGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void PaymentTermList::newTerms() {
    PaymentTermCard card(this);
    termsGrid->close();
    QString last;
    // One transaction per term: each confirmed term is committed before the next one starts.
    while (const auto code = inTransaction([&card] { return card.NewPagamento(); }))
        last = *code;
    if (!openList(last) || last.isEmpty()) Messages::error(QStringLiteral("Errore di riposizionamento 001 "));
}

void PaymentTermList::modifyTerm() {
    const db::Row* row = termsGrid->currentRecord();
    if (!row) return;
    const QString code = row->text(QStringLiteral("C_PAGAMENTO")).trimmed();
    PaymentTermCard card(this);
    termsGrid->close();
    (void)inTransaction([&card, &code] { return card.ShowPagamento(code); });
    if (!openList(code)) Messages::error(QStringLiteral("Errore riposizionamento 002"));
}

void PaymentTermList::selectTerm() {
    const db::Row* row = termsGrid->currentRecord();
    if (!row) return;
    choice_ = PaymentChoice{row->text(QStringLiteral("C_PAGAMENTO")).trimmed(),
                            row->text(QStringLiteral("D_PAGAMENTO")).trimmed()};
    accept();
}

void BrowsePagamenti(QWidget* parent) {
    PaymentTermList list(PaymentTermListMode::Browse, parent);
    list.exec();
}

std::optional<PaymentChoice> SelectPagamento(QWidget* parent) {
    PaymentTermList list(PaymentTermListMode::Select, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

} // namespace quarvo
