/*
 * Shows a modal list built from a query description and returns the row the user picks, read again
 * from the database. The first show runs the query; afterwards a header click, F6 or a change of
 * the grid's filter alters the sort or filter state and runs it again. Choosing a row builds a
 * read-back query from its key columns, stores the result and closes the dialog, and the static
 * pick functions unpack that result for their callers. A database error in either step is shown in
 * a message and leaves the dialog open.
 */
#include "app/framework/forms/lookup/LookupForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace quarvo {

namespace {

// Cells of one background: light grey for the list, plain for the sort column.
class LookupCellDelegate : public QStyledItemDelegate {
public:
    LookupCellDelegate(const QBrush& brush, QObject* parent) : QStyledItemDelegate(parent), brush_(brush) {}

protected:
    // The base call comes first because it fills the option from the model; the brush then
    // replaces the background it set. A default QBrush has the style NoBrush, so the sort column's
    // delegate leaves the option as it was.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (brush_.style() != Qt::NoBrush) option->backgroundBrush = brush_;
    }

private:
    QBrush brush_;
};

} // namespace

LookupForm::LookupForm(LookupDescription description, QWidget* parent)
    : QDialog(parent), description_(std::move(description)) {
    setObjectName(description_.objectName.isEmpty() ? QStringLiteral("TfrmfsZm01") : description_.objectName);
    setWindowTitle(description_.title);
    setModal(true);
    resize(760, 520);
    sOrder_ = description_.order;

    auto* v = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("topPanel"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    // Each command is an action with its button.
    auto command = [this, top](const QString& text, const QString& role) {
        auto* a = new QAction(text, this);
        a->setObjectName(role + QStringLiteral("Action"));
        auto* b = new QPushButton(text, top);
        b->setObjectName(role + QStringLiteral("Button"));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return std::pair{a, b};
    };
    std::tie(sortNextAction_, sortNextButton_) =
        command(QStringLiteral("F6 Cambia ordinamento"), QStringLiteral("sortNext"));
    std::tie(cancelAction_, cancelButton_) = command(QStringLiteral("Annulla"), QStringLiteral("cancel"));
    std::tie(selectAction_, selectButton_) = command(QStringLiteral("Seleziona"), QStringLiteral("select"));
    selectButton_->setDefault(true);
    selectButton_->setAutoDefault(true);
    topRow->addWidget(sortNextButton_);
    topRow->addStretch();
    topRow->addWidget(cancelButton_);
    topRow->addWidget(selectButton_);
    v->addWidget(top);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setColumns(description_.columns);
    // The form shows its own count ("Num.Righe="): the grid's would say the same again, or
    // "n+" while it does not know it has read the last row.
    grid_->setRowCountVisible(false);
    v->addWidget(grid_, 1);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("rowCountLabel"));
    v->addWidget(countLabel_);

    sortNextAction_->setShortcut(QKeySequence(Qt::Key_F6));
    sortNextAction_->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works once its action belongs to a widget, so the action is added to the form
    // itself; the button merely triggers it.
    addAction(sortNextAction_);
    connect(cancelAction_, &QAction::triggered, this, &QDialog::reject);
    connect(selectAction_, &QAction::triggered, this, &LookupForm::Select);
    connect(sortNextAction_, &QAction::triggered, this, &LookupForm::SortNext);

    contentDelegate_ = new LookupCellDelegate(QBrush(QColor(0xEE, 0xEE, 0xEE)), this);
    sortDelegate_ = new LookupCellDelegate(QBrush(), this);

    // The list sorts on the server: the header click is ours, not the grid's.
    QHeaderView* header = grid_->view()->horizontalHeader();
    QObject::disconnect(header, &QHeaderView::sectionClicked, grid_, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &LookupForm::onHeaderClicked);
    connect(grid_, &DataGrid::filterChanged, this, &LookupForm::onFilterChanged);
    connect(grid_, &DataGrid::activated, this, [this](int) { Select(); });
}

// The child widgets are deleted by the base destructor, when this class's members are already
// gone, so the connections are cut first to keep late signals from reaching the form.
LookupForm::~LookupForm() {
    DisconnectFromChildren(this);
}

std::optional<db::Row> LookupForm::ShowZoom() {
    // An accepted dialog can still hold no row, for instance when the record was deleted after the
    // list was read; that counts as no choice.
    if (exec() != QDialog::Accepted || readBack_.empty()) return std::nullopt;
    return readBack_.front();
}

std::optional<db::Row> LookupForm::pick(LookupDescription description, QWidget* parent) {
    LookupForm form(std::move(description), parent);
    return form.ShowZoom();
}

std::optional<LookupChoice> LookupForm::pickChoice(LookupDescription description, const QString& codeColumn,
                                                   const QString& descriptionColumn, QWidget* parent) {
    std::optional<db::Row> row = pick(std::move(description), parent);
    if (!row) return std::nullopt;
    // Braced initialisers are evaluated left to right, so both texts are read before the row is
    // moved from; a different member order would break this.
    return LookupChoice{row->text(codeColumn), row->text(descriptionColumn), std::move(*row)};
}

std::optional<NumberedChoice> LookupForm::pickNumbered(LookupDescription description,
                                                       const QString& numberColumn,
                                                       const QString& descriptionColumn, QWidget* parent) {
    std::optional<LookupChoice> c =
        pickChoice(std::move(description), numberColumn, descriptionColumn, parent);
    if (!c) return std::nullopt;
    const qint64 number = c->row.integer(numberColumn);
    // The code is rewritten from the integer, so code and number agree whatever text the column
    // held.
    return NumberedChoice{{QString::number(number), c->description, std::move(c->row)}, number};
}

void LookupForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come more than once, for example after minimising, and the flag lets the
    // first one alone run the query. Querying here and not in the constructor gives a derived
    // class time to add its panel and connect to the model before the rows arrive.
    if (shown_) return;
    shown_ = true;
    grid_->view()->setFocus();
    RunQuery();
}

void LookupForm::insertPanel(QWidget* panel) {
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(v->indexOf(countLabel_), panel);
}

std::vector<LookupFilterColumn> LookupForm::filterColumns() const {
    std::vector<LookupFilterColumn> cols;
    QueryTableModel* m = grid_->model();
    for (int c = 0; c < m->columnCount(); ++c)
        cols.push_back({m->column(c).name, m->formatOf(c)});
    return cols;
}

bool LookupForm::RunQuery() {
    // Set before anything can fail, so that a filter change after a refused first run tries again.
    built_ = true;
    sqlExec_ = ReplaceMarkerBound(description_.list, QStringLiteral("$FILTRO"), description_.filter);
    lastCount_ = -1;
    try {
        db::Database& ib = DM1().IBDB1();
        LookupListQuery q = BuildLookupListQuery(sqlExec_, gridFilter_, sOrder_, sOrderMode_);
        if (IsUnion(q.unordered.sql) && !sOrder_.trimmed().isEmpty()) {
            // The first build supplies the unordered statement, whose result columns are looked up
            // through the database; the second build gets these names to order the union by.
            const QStringList names = LookupResultColumns(ib, q.unordered);
            q = BuildLookupListQuery(sqlExec_, gridFilter_, sOrder_, sOrderMode_, names);
        }
        lastQuery_ = q;
        int chunk = 2000;
        if (q.count.isEmpty()) {
            countLabel_->clear();
        } else {
            lastCount_ = RunLookupCount(ib, q.count);
            countLabel_->setText(QStringLiteral("Num.Righe=") + QString::number(lastCount_));
            // The fetch size follows the count when there is one; a query without a count keeps
            // the 2000 set above.
            chunk = LookupFetchChunk(lastCount_);
        }
        grid_->model()->setChunkSize(chunk);
        grid_->model()->open(ib, q.select.sql, q.select.params);
    } catch (const db::DbError& e) {
        // The old rows go too, so the list does not show data that no longer matches the sort and
        // filter state.
        grid_->close();
        Messages::error(e.message());
        return false;
    }
    QHeaderView* header = grid_->view()->horizontalHeader();
    if (!sOrder_.trimmed().isEmpty()) {
        HighlightSortColumn(sOrder_);
        const int c = grid_->model()->columnIndex(sOrder_.trimmed());
        const bool descending =
            sOrderMode_.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        // A sort column that the model does not have gives c = -1, for which Qt shows no arrow.
        header->setSortIndicator(c, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    return true;
}

void LookupForm::HighlightSortColumn(const QString& name) {
    QueryTableModel* m = grid_->model();
    const int col = m->columnIndex(name.trimmed());
    if (col < 0) return;
    QTableView* view = grid_->view();
    // All columns first get the grey delegate, which wipes the previous highlight: with four
    // columns and col 2, columns 0, 1 and 3 end up grey and 2 plain. Focusing the sorted column
    // then makes F6 continue from there.
    for (int c = 0; c < m->columnCount(); ++c)
        view->setItemDelegateForColumn(c, contentDelegate_);
    view->setItemDelegateForColumn(col, sortDelegate_);
    grid_->setFocusedColumn(col);
}

void LookupForm::SortOnColumn(const QString& column) {
    // The next mode depends on the old sort column and mode, so it is computed before sOrder_ is
    // overwritten.
    sOrderMode_ = NextSortMode(sOrder_, sOrderMode_, column);
    sOrder_ = column;
    RunQuery();
}

void LookupForm::onHeaderClicked(int column) {
    QueryTableModel* m = grid_->model();
    if (column < 0 || column >= m->columnCount()) return;
    SortOnColumn(m->column(column).name);
}

void LookupForm::SortNext() {
    grid_->view()->setFocus();
    const int target = grid_->nextVisibleColumn();
    if (target < 0) return;
    SortOnColumn(grid_->model()->column(target).name);
}

void LookupForm::onFilterChanged() {
    filterStr_ = grid_->filterActive() ? grid_->filterCaption().trimmed() : QString();
    gridFilter_ = LookupFilterConditions(grid_->proxy()->gridFilter(), filterColumns());
    if (built_) RunQuery();
}

const db::Row* LookupForm::currentRow() const {
    if (const db::Row* r = grid_->currentRecord()) return r;
    if (grid_->visibleRowCount() > 0) {
        const int src = grid_->sourceRowAt(0);
        if (src >= 0) return &grid_->model()->row(src);
    }
    return nullptr;
}

void LookupForm::Select() {
    const db::Row* row = currentRow();
    if (!row) return;
    // readFor sees the row first and may refuse it with an error text; otherwise the key
    // conditions are filled in from the row, which can fail too. Either error, or a failing read,
    // returns before accept() and so leaves the dialog open for another choice.
    LookupReadBack rb =
        description_.readFor ? description_.readFor(*row) : LookupReadBack{description_.read, {}};
    if (rb.error.isEmpty()) rb = BuildLookupReadBack(rb.query, description_.keys, *row);
    if (!rb.error.isEmpty()) {
        Messages::error(rb.error);
        return;
    }
    try {
        readBack_ = RunLookupRead(DM1().IBDB1(), rb.query);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    accept();
}

} // namespace quarvo
