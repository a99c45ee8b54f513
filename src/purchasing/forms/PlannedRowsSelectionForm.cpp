#include "purchasing/forms/PlannedRowsSelectionForm.h"

#include "app/data/LookupSupport.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "purchasing/forms/PlanningStatusPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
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

PlannedRowsSelectionForm::PlannedRowsSelectionForm(PlanningGeneration& generation, QWidget* parent)
    : QDialog(parent), generation_(generation) {
    setObjectName(S("TFSELPROP"));
    setWindowTitle(S("Selezione articoli da pianificazione : Ordine a :") + generation.group().supplierName);
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* confirmButton = new QPushButton(S("&Genera Ordine\ned Elimina dal Piano Ordini"), this);
    confirmButton->setObjectName(S("confirmButton"));
    confirmButton->setToolTip(
        S("Genera un nuovo Ordine a Fornitore\ncon le righe selezionate ed elimina la\nPianifica"));
    auto* allButton = new QPushButton(S("&Tutte le righe ^"), this);
    allButton->setObjectName(S("allRowsButton"));
    auto* noneButton = new QPushButton(S("&Nessuna riga ^"), this);
    noneButton->setObjectName(S("noRowsButton"));
    auto* closeButton = new QPushButton(S("&Chiudi"), this);
    closeButton->setObjectName(S("closeButton"));
    for (QPushButton* b : {confirmButton, allButton, noneButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    status_ = new PlanningStatusPanel(this);
    buttons->addWidget(status_);
    layout->addLayout(buttons);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(S("rowsGrid"));
    grid_->setColumnCount(6);
    grid_->setHorizontalHeaderLabels({S("Data Consegna"), S("Cod. articolo"), S("Qta Rich"), S("Qta"),
                                      S("Seleziona"), S("Desc. Articolo")});
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    auto* info = new QGridLayout;
    info->addWidget(new QLabel(S("Tipo Ordine"), this), 0, 0);
    typeLabel_ = new QLabel(this);
    typeLabel_->setObjectName(S("typeLabel"));
    info->addWidget(typeLabel_, 0, 1);
    info->addWidget(new QLabel(S("Fornitore"), this), 1, 0);
    supplierLabel_ = new QLabel(this);
    supplierLabel_->setObjectName(S("supplierLabel"));
    info->addWidget(supplierLabel_, 1, 1);
    info->setColumnStretch(1, 1);
    layout->addLayout(info);

    const PlanningGroup& g = generation.group();
    typeLabel_->setText(g.orderType + S("  ") + g.typeDescription);
    supplierLabel_->setText(g.supplier + S("  ") + g.supplierName);

    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(allButton, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(noneButton, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { RunGuarded([this, c] { titleClicked(c); }); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != QtaCol) toggle(row);
    });
    connect(grid_, &QTableWidget::cellChanged, this, &PlannedRowsSelectionForm::quantityEdited);
    resize(900, 600);
}

bool PlannedRowsSelectionForm::SelezionaProposte() {
    status_->refresh();
    sort_ = SelectionSortColumn::DataOut;
    descending_ = false;
    bool loaded = false;
    RunGuarded([this, &loaded] {
        try {
            load();
            loaded = true;
        } catch (const std::exception& e) {
            Messages::error(S("ERRORE APERTURA:") + lookup::errorText(e));
        }
    });
    if (!loaded) return false;
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted;
}

void PlannedRowsSelectionForm::load() {
    rows_ = generation_.Rows(sort_, descending_);
    fill();
}

void PlannedRowsSelectionForm::fill() {
    filling_ = true;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const PlannedStockOut& r = rows_[static_cast<size_t>(i)];
        const QStringList texts{r.dataOut.date().toString(S("dd/MM/yyyy")),
                                r.codArt,
                                qtyText(r.qtaRich),
                                qtyText(r.qta),
                                r.selected ? S("S") : S("N"),
                                r.descArt};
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
    // The sort column's title yellow on green.
    const int sorted = sort_ == SelectionSortColumn::CodArt     ? CodArtCol
                       : sort_ == SelectionSortColumn::Selected ? SelectCol
                                                                : DataCol;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        QTableWidgetItem* h = grid_->horizontalHeaderItem(c);
        h->setForeground(c == sorted ? QColor(Qt::yellow) : QColor(Qt::black));
        h->setBackground(c == sorted ? QColor(Qt::darkGreen) : QColor());
    }
    filling_ = false;
}

void PlannedRowsSelectionForm::paintRow(int row) {
    // Colours change the items too: not an edit of the quantity.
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

void PlannedRowsSelectionForm::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    PlannedStockOut& r = rows_[static_cast<size_t>(row)];
    r.selected = !r.selected;
    r.changed = true;
    const bool wasFilling = filling_;
    filling_ = true;
    grid_->item(row, SelectCol)->setText(r.selected ? S("S") : S("N"));
    paintRow(row);
    filling_ = wasFilling;
}

void PlannedRowsSelectionForm::setAll(bool selected) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[static_cast<size_t>(i)].selected != selected) toggle(i);
}

void PlannedRowsSelectionForm::titleClicked(int column) {
    SelectionSortColumn next;
    if (column == DataCol)
        next = SelectionSortColumn::DataOut;
    else if (column == CodArtCol)
        next = SelectionSortColumn::CodArt;
    else if (column == SelectCol)
        next = SelectionSortColumn::Selected;
    else
        return;
    if (const QString e = ApplySelectionChanges(DM1(), rows_); !e.isEmpty()) {
        Messages::error(e);
        return;
    }
    // A second click turns the direction; "Seleziona" shows the selected rows first.
    if (next == sort_)
        descending_ = !descending_;
    else
        descending_ = next == SelectionSortColumn::Selected;
    sort_ = next;
    load();
}

void PlannedRowsSelectionForm::quantityEdited(int row, int column) {
    if (filling_ || column != QtaCol) return;
    PlannedStockOut& r = rows_[static_cast<size_t>(row)];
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

void PlannedRowsSelectionForm::confirm() {
    if (const auto refusal = generation_.Confirm(rows_)) {
        Messages::error(refusal->message);
        const int column = refusal->field == S("Qta") ? QtaCol : SelectCol;
        grid_->setCurrentCell(grid_->currentRow() < 0 ? 0 : grid_->currentRow(), column);
        grid_->setFocus();
        return;
    }
    accept();
}

bool PlannedRowsSelectionForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && grid_->currentColumn() != QtaCol) {
            toggle(grid_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quarvo
