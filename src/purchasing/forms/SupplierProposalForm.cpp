#include "purchasing/forms/SupplierProposalForm.h"

#include "app/data/LookupSupport.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "articles/forms/ArticleSupplierList.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const QColor Grey(0xC0, 0xC0, 0xC0);
const QColor PaleYellow(0xFF, 0xFF, 0xC0);

QString qtyText(const Decimal& d) {
    return d.normalized().toString();
}

} // namespace

SupplierProposalForm::SupplierProposalForm(SupplierProposalRun& run, QWidget* parent)
    : QDialog(parent), run_(run) {
    setObjectName(S("FGENORF1"));
    setWindowTitle(S("Selezione proposte per Generazione Ordine "));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(S("    SELEZIONE   PROPOSTE   PER   GENERAZIONE   ORDINE "), this);
    heading->setObjectName(S("headingLabel"));
    layout->addWidget(heading);

    auto* buttons = new QHBoxLayout;
    auto* generateButton = new QPushButton(S("&Genera Ordine a Fornitore "), this);
    generateButton->setObjectName(S("generateButton"));
    generateButton->setToolTip(
        S("Genera un nuovo Ordine a Fornitore\ncon le righe selezionate ed elimina la\nPianifica"));
    auto* allButton = new QPushButton(S("Seleziona &Tutte le righe ^"), this);
    allButton->setObjectName(S("allRowsButton"));
    auto* assignButton = new QPushButton(S("&Assegna Fornitori"), this);
    assignButton->setObjectName(S("assignButton"));
    auto* closeButton = new QPushButton(S("&Annulla (ALT-F4)"), this);
    closeButton->setObjectName(S("closeButton"));
    for (QPushButton* b : {generateButton, allButton, assignButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    supplierEdit_ = new QLineEdit(this);
    supplierEdit_->setObjectName(S("supplierEdit"));
    supplierEdit_->setReadOnly(true);
    buttons->addWidget(supplierEdit_);
    layout->addLayout(buttons);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(S("proposalsGrid"));
    grid_->setColumnCount(8);
    grid_->setHorizontalHeaderLabels({S("Data Cons"), S("Articolo"), S("Qta"), S("Qta Rich"),
                                      S("Selezionata"), S("Descart"), S("Fornitore"), S("Ragione Sociale")});
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    changeSupplierAction_ = new QAction(S("&Cambia Fornitore"), grid_);
    changeSupplierAction_->setObjectName(S("changeSupplierAction"));
    grid_->addAction(changeSupplierAction_);
    layout->addWidget(grid_, 1);

    connect(generateButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { generate(); }); });
    connect(allButton, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(assignButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { assignSuppliers(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(changeSupplierAction_, &QAction::triggered, this,
            [this] { RunGuarded([this] { changeSupplier(); }); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { RunGuarded([this, c] { titleClicked(c); }); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != QtaCol) toggle(row);
    });
    connect(grid_, &QTableWidget::cellChanged, this, &SupplierProposalForm::quantityEdited);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showSupplier(); });
    resize(1000, 600);
}

std::optional<SupplierProposalRun::Outcome>
SupplierProposalForm::GeneraOrdiniFornitore(int anticipationDays, const QString& orderType) {
    anticipationDays_ = anticipationDays;
    orderType_ = orderType;
    generated_.reset();
    sort_ = ProposalSortColumn::DataOut;
    descending_ = false;
    bool loaded = false;
    RunGuarded([this, &loaded] {
        try {
            load(true);
            loaded = true;
        } catch (const std::exception& e) {
            Messages::error(S("ERRORE APERTURA:") + lookup::errorText(e));
        }
    });
    if (!loaded) return std::nullopt;
    if (exec() != QDialog::Accepted) return std::nullopt;
    return generated_;
}

void SupplierProposalForm::load(bool preselect) {
    rows_ = run_.Rows(sort_, descending_);
    if (preselect) SupplierProposalRun::PreselectFirstSupplier(rows_);
    fill();
}

void SupplierProposalForm::fill() {
    filling_ = true;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const SupplierProposal& r = rows_[static_cast<size_t>(i)];
        const QStringList texts{r.dataOut.date().toString(S("dd/MM/yyyy")),
                                r.codArt,
                                qtyText(r.qta),
                                qtyText(r.qtaRich),
                                r.selected ? S("S") : S("N"),
                                r.descArt,
                                r.supplier,
                                r.supplierName};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == QtaCol) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == QtaRichCol || c == QtaCol) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
        paintRow(i);
    }
    const int sorted = sort_ == ProposalSortColumn::CodArt     ? CodArtCol
                       : sort_ == ProposalSortColumn::Selected ? SelectCol
                       : sort_ == ProposalSortColumn::DataOut  ? DataCol
                                                               : -1;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        QTableWidgetItem* h = grid_->horizontalHeaderItem(c);
        h->setForeground(c == sorted ? QColor(Qt::yellow) : QColor(Qt::black));
        h->setBackground(c == sorted ? QColor(Qt::darkGreen) : QColor());
    }
    if (!rows_.empty()) grid_->setCurrentCell(0, SelectCol);
    filling_ = false;
    showSupplier();
}

void SupplierProposalForm::paintRow(int row) {
    const bool wasFilling = filling_;
    filling_ = true;
    const bool selected = rows_[static_cast<size_t>(row)].selected;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const QColor back = selected                          ? Grey
                            : (c == QtaCol || c == SelectCol) ? PaleYellow
                                                              : QColor(Qt::white);
        if (QTableWidgetItem* item = grid_->item(row, c)) item->setBackground(back);
    }
    filling_ = wasFilling;
}

void SupplierProposalForm::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    SupplierProposal& r = rows_[static_cast<size_t>(row)];
    r.selected = !r.selected;
    r.changed = true;
    const bool wasFilling = filling_;
    filling_ = true;
    grid_->item(row, SelectCol)->setText(r.selected ? S("S") : S("N"));
    paintRow(row);
    filling_ = wasFilling;
}

void SupplierProposalForm::selectAll() {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (!rows_[static_cast<size_t>(i)].selected) toggle(i);
}

void SupplierProposalForm::titleClicked(int column) {
    ProposalSortColumn next;
    if (column == DataCol)
        next = ProposalSortColumn::DataOut;
    else if (column == CodArtCol)
        next = ProposalSortColumn::CodArt;
    else if (column == SelectCol)
        next = ProposalSortColumn::Selected;
    else
        return;
    // Only "Selezionata" sorts again when it already is the sort.
    if (next == sort_ && next != ProposalSortColumn::Selected) return;
    if (const QString e = run_.ApplyChanges(rows_); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    descending_ = next == ProposalSortColumn::Selected;
    sort_ = next;
    load(false);
}

void SupplierProposalForm::quantityEdited(int row, int column) {
    if (filling_ || column != QtaCol) return;
    SupplierProposal& r = rows_[static_cast<size_t>(row)];
    const TypedNumber typed = ReadTypedNumber(S("Qta"), grid_->item(row, column)->text(),
                                              NumberFormat::numeric(18, 4).nonNegative());
    if (!typed.ok()) {
        Messages::error(typed.error);
        filling_ = true;
        grid_->item(row, column)->setText(qtyText(r.qta));
        filling_ = false;
        grid_->setCurrentCell(row, column);
        grid_->setFocus();
        return;
    }
    r.qta = typed.value;
    r.changed = true;
    // A changed quantity selects the row.
    if (!r.selected) toggle(row);
}

void SupplierProposalForm::showSupplier() {
    const int row = grid_->currentRow();
    supplierEdit_->setText(row >= 0 && row < static_cast<int>(rows_.size())
                               ? rows_[static_cast<size_t>(row)].supplier
                               : QString());
}

SupplierPick SupplierProposalForm::pickSupplier(const SupplierProposal& row) {
    SupplierPick p;
    QString supplierArticle;
    bool goOn = true;
    if (SelectFornitoreArticolo(row.codArt, row.descArt, p.supplier, supplierArticle, p.listPrice, goOn,
                                this))
        p.outcome = SupplierPick::Outcome::Chosen;
    else
        p.outcome = goOn ? SupplierPick::Outcome::Left : SupplierPick::Outcome::Ended;
    return p;
}

void SupplierProposalForm::changeSupplier() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    SupplierProposal& r = rows_[static_cast<size_t>(row)];
    const SupplierPick p = pickSupplier(r);
    if (p.outcome != SupplierPick::Outcome::Chosen) return;
    if (const QString e = run_.AssignSupplier(r, p.supplier, p.listPrice); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    filling_ = true;
    grid_->item(row, SupplierCol)->setText(r.supplier);
    grid_->item(row, NameCol)->setText(r.supplierName);
    filling_ = false;
    showSupplier();
}

void SupplierProposalForm::assignSuppliers() {
    if (const QString e =
            run_.AssignSuppliers(rows_, [this](const SupplierProposal& r) { return pickSupplier(r); });
        !e.isEmpty())
        Messages::error(e);
    // The rows again as stored: the changes held before were applied with the kept assignments,
    // or are still held when they were dropped.
    if (std::none_of(rows_.begin(), rows_.end(), [](const SupplierProposal& r) { return r.changed; }))
        load(false);
    else
        fill();
}

void SupplierProposalForm::focusColumn(const QString& field) {
    const int column = field == S("Fornitore") ? SupplierCol : field == S("Qta") ? QtaCol : SelectCol;
    grid_->setCurrentCell(grid_->currentRow() < 0 ? 0 : grid_->currentRow(), column);
    grid_->setFocus();
}

void SupplierProposalForm::generate() {
    const SupplierProposalRun::Checked checked = run_.Check(rows_, grid_->currentRow());
    if (checked.refusal) {
        Messages::error(checked.refusal->message);
        focusColumn(checked.refusal->field);
        return;
    }
    const std::optional<QDate> date = DateDialog::AskDate(S("Data ordine"), Clock::today());
    if (!date) return;
    SupplierProposalRun::Request request{orderType_, checked.plan->supplier, *date, anticipationDays_, false};
    if (!checked.plan->destination.isEmpty())
        request.takeDestination =
            Messages::ask(
                S("Generazione Ordine a Fornitore:\r\nPrendere Destinazione Alternativa da Anagrafica?")) ==
            Messages::Answer::Yes;
    SupplierProposalRun::Outcome outcome = run_.Generate(request);
    if (outcome.refusal) {
        Messages::error(outcome.refusal->message);
        load(false);
        focusColumn(outcome.refusal->field);
        return;
    }
    generated_ = std::move(outcome);
    accept();
}

bool SupplierProposalForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            grid_->currentColumn() != QtaCol) {
            toggle(grid_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quarvo
