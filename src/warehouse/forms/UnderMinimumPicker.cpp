/*
 * Shows the rows handed over by the caller in a read-only table and returns the keys of those left
 * chosen. The choice is kept in chosen_ as keys, not as row numbers; toggle, chooseAll and
 * chooseNone change that list and then let paintChoice redraw the backgrounds from it. SelectRows
 * wraps construction, the modal run and the reading of the result in one call.
 */
#include "warehouse/forms/UnderMinimumPicker.h"

#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// `name` is looked up in the row and `caption` heads the column; `number` selects two decimals and
// right alignment instead of trimmed text.
struct Column {
    const char* name;
    const char* caption;
    bool number;
};

// Grid column c is entry c of this table, so moving an entry moves its heading and its cells
// together.
const Column kColumns[] = {
    {"CODICEART", "Cod.Articolo", false}, {"DESCART", "Descrizione", false},
    {"QTAINGIAC", "Qta.Giac.", true},     {"MINSCORTA", "Min.Scorta", true},
    {"MAXSCORTA", "Qta Reintegro", true}, {"SCOPERTO", "Scoperto", true},
};

const QColor Silver(0xC0, 0xC0, 0xC0);

} // namespace

UnderMinimumPicker::UnderMinimumPicker(const QString& title, std::vector<db::Row> rows, QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("TFFSELROWSDB"));
    setWindowTitle(QStringLiteral("Selezione articoli"));
    titleLabel_ = new QLabel(QStringLiteral("LISTA   ARTICOLI  SOTTOSCORTA "), this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont f = titleLabel_->font();
    f.setBold(true);
    titleLabel_->setFont(f);
    titleLabel_->setText(title);

    // rows_ has already taken over the vector, so the size must come from it and not from the
    // moved-from parameter.
    grid_ = new QTableWidget(static_cast<int>(rows_.size()), static_cast<int>(std::size(kColumns)), this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->verticalHeader()->hide();
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QLatin1String(c.caption);
    grid_->setHorizontalHeaderLabels(captions);
    // Each cell gets an item, even when the row lacks the column and its text stays empty, because
    // paintChoice uses item(r, c) without a null test.
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const db::Row& row = rows_[static_cast<size_t>(r)];
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const Column& col = kColumns[c];
            const QString name = QLatin1String(col.name);
            QString text;
            if (row.has(name))
                text = col.number ? DecimalText(row.decimal(name), 2) : row.text(name).trimmed();
            auto* item = new QTableWidgetItem(text);
            if (col.number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    grid_->resizeColumnsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel_);
    layout->addWidget(grid_, 1);
    auto* bar = new QHBoxLayout;
    QPushButton* all =
        AddBarButton(this, bar, QStringLiteral("chooseAllButton"), QStringLiteral("&Seleziona Tutti"));
    QPushButton* none =
        AddBarButton(this, bar, QStringLiteral("chooseNoneButton"), QStringLiteral("&Deseleziona Tutti"));
    layout->addLayout(bar);
    AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma "), QStringLiteral("&Annulla"));
    connect(all, &QPushButton::clicked, this, &UnderMinimumPicker::chooseAll);
    connect(none, &QPushButton::clicked, this, &UnderMinimumPicker::chooseNone);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggle(row); });
    setWindowState(Qt::WindowMaximized);

    // Every row starts chosen, the cursor on the first.
    chooseAll();
}

// The key is column 0 by position, whatever its name; a row without columns yields an empty key.
QString UnderMinimumPicker::keyOf(int row) const {
    const db::Row& r = rows_[static_cast<size_t>(row)];
    return r.columnCount() > 0 ? r.value(0).toString().trimmed() : QString();
}

int UnderMinimumPicker::indexOf(const QString& key) const {
    for (int i = 0; i < chosen_.size(); ++i)
        if (chosen_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Works on the key, so rows sharing one change together: with "A1" and "a1" in the list, a double
// click on either turns both on or off. A key put back goes to the end: from A, B, C, toggling A
// twice leaves B, C, A.
void UnderMinimumPicker::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const QString key = keyOf(row);
    if (const int at = indexOf(key); at >= 0)
        chosen_.removeAt(at);
    else
        chosen_ << key;
    paintChoice();
}

// Starts from an empty list, which restores the row order, and skips a key already held, so
// duplicates count once.
void UnderMinimumPicker::chooseAll() {
    chosen_.clear();
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        if (indexOf(keyOf(r)) < 0) chosen_ << keyOf(r);
    paintChoice();
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void UnderMinimumPicker::chooseNone() {
    chosen_.clear();
    paintChoice();
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void UnderMinimumPicker::paintChoice() {
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const bool on = indexOf(keyOf(r)) >= 0;
        for (int c = 0; c < grid_->columnCount(); ++c)
            grid_->item(r, c)->setBackground(on ? QBrush(Silver) : QBrush());
    }
}

// Returning without the base call keeps the dialog open, so an accepted dialog has at least one
// key.
void UnderMinimumPicker::accept() {
    if (chosen_.isEmpty()) {
        Messages::warning(QStringLiteral("Attenzione ! Nessun articolo selezionato"));
        grid_->setFocus();
        return;
    }
    QDialog::accept();
}

// `out` is filled only after Accepted; any other end leaves it nullopt.
std::optional<QStringList> UnderMinimumPicker::SelectRows(const QString& title, std::vector<db::Row> rows,
                                                          QWidget* parent) {
    std::optional<QStringList> out;
    MakeGuarded(QStringLiteral("FFSELROWSDB REPORT"), [&] {
        UnderMinimumPicker picker(title, std::move(rows), parent);
        if (picker.exec() == QDialog::Accepted) out = picker.chosen();
    });
    return out;
}

} // namespace quarvo
