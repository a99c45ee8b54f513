#include "app/framework/forms/lookup/LookupForm.h"

#include "app/util/Messages.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Cells of one background: light grey for the list, plain for the sort column.
class ZoomCellDelegate : public QStyledItemDelegate {
public:
    ZoomCellDelegate(const QBrush& brush, QObject* parent) : QStyledItemDelegate(parent), brush_(brush) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (brush_.style() != Qt::NoBrush) option->backgroundBrush = brush_;
    }

private:
    QBrush brush_;
};

} // namespace

LookupForm::LookupForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmfsZm01"));
    setModal(true);
    resize(760, 520);

    auto* v = new QVBoxLayout(this);
    PnlTop = new QWidget(this);
    PnlTop->setObjectName(QStringLiteral("PnlTop"));
    auto* top = new QHBoxLayout(PnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    cxButton3 = new QPushButton(QStringLiteral("F6 Cambia ordinamento"), PnlTop);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton1 = new QPushButton(QStringLiteral("Annulla"), PnlTop);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Seleziona"), PnlTop);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setDefault(true);
    cxButton2->setAutoDefault(true);
    top->addWidget(cxButton3);
    top->addStretch();
    top->addWidget(cxButton1);
    top->addWidget(cxButton2);
    v->addWidget(PnlTop);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    v->addWidget(cxGrid1, 1);

    STlabCount = new QLabel(this);
    STlabCount->setObjectName(QStringLiteral("STlabCount"));
    v->addWidget(STlabCount);

    ActAnnulla = new QAction(QStringLiteral("Annulla"), this);
    ActAnnulla->setObjectName(QStringLiteral("ActAnnulla"));
    ActSelect = new QAction(QStringLiteral("Seleziona"), this);
    ActSelect->setObjectName(QStringLiteral("ActSelect"));
    ActSortNext = new QAction(QStringLiteral("F6 Cambia ordinamento"), this);
    ActSortNext->setObjectName(QStringLiteral("ActSortNext"));
    ActSortNext->setShortcut(QKeySequence(Qt::Key_F6));
    ActSortNext->setShortcutContext(Qt::WindowShortcut);
    addAction(ActSortNext);
    connect(ActAnnulla, &QAction::triggered, this, &QDialog::reject);
    connect(ActSelect, &QAction::triggered, this, &LookupForm::Select);
    connect(ActSortNext, &QAction::triggered, this, &LookupForm::SortNext);
    connect(cxButton1, &QPushButton::clicked, ActAnnulla, &QAction::trigger);
    connect(cxButton2, &QPushButton::clicked, ActSelect, &QAction::trigger);
    connect(cxButton3, &QPushButton::clicked, ActSortNext, &QAction::trigger);

    contentDelegate_ = new ZoomCellDelegate(QBrush(QColor(0xEE, 0xEE, 0xEE)), this);
    sortDelegate_ = new ZoomCellDelegate(QBrush(), this);

    // The list sorts on the server: the header click is ours, not the grid's.
    QHeaderView* header = cxGrid1->view()->horizontalHeader();
    QObject::disconnect(header, &QHeaderView::sectionClicked, cxGrid1, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &LookupForm::onHeaderClicked);
    connect(cxGrid1, &DataGrid::filterChanged, this, &LookupForm::onFilterChanged);
    connect(cxGrid1, &DataGrid::activated, this, [this](int) { Select(); });
}

LookupForm::~LookupForm() = default;

bool LookupForm::ShowZoom() { return exec() == QDialog::Accepted; }

const db::Row& LookupForm::ZResult() const {
    static const db::Row empty;
    return readBack_.empty() ? empty : readBack_.front();
}

void LookupForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    cxGrid1->view()->setFocus();
    RunQuery();
}

void LookupForm::BuildSqlExec() {
    built_ = true;
    SqlExec = sqlStr;
}

bool LookupForm::BuildSqlReadExec() {
    SqlReadExec = SqlRead;
    return true;
}

void LookupForm::replaceInExec(const QString& marker, const SqlPart& part) {
    SqlExec = ReplaceMarkerBound(SqlExec, marker, part);
}

void LookupForm::replaceInRead(const QString& marker, const SqlPart& part) {
    SqlRead = ReplaceMarkerBound(SqlRead, marker, part);
}

std::vector<ZoomFilterColumn> LookupForm::filterColumns() const {
    std::vector<ZoomFilterColumn> cols;
    QueryTableModel* m = cxGrid1->model();
    for (int c = 0; c < m->columnCount(); ++c) cols.push_back({m->column(c).name, m->formatOf(c)});
    return cols;
}

bool LookupForm::RunQuery() {
    BuildSqlExec();
    lastCount_ = -1;
    try {
        db::Database& ib = DM1().IBDB1();
        ZoomListQuery q = BuildZoomListQuery(SqlExec, gridFilter_, sOrder, sOrderMode);
        if (IsUnion(q.unordered.sql) && !sOrder.trimmed().isEmpty()) {
            const QStringList names = ZoomResultColumns(ib, q.unordered);
            q = BuildZoomListQuery(SqlExec, gridFilter_, sOrder, sOrderMode, names);
        }
        lastQuery_ = q;
        int chunk = 2000;
        if (q.count.isEmpty()) {
            STlabCount->clear();
        } else {
            lastCount_ = RunZoomCount(ib, q.count);
            STlabCount->setText(QStringLiteral("Num.Righe=") + QString::number(lastCount_));
            chunk = ZoomFetchChunk(lastCount_);
        }
        cxGrid1->model()->setChunkSize(chunk);
        cxGrid1->model()->open(ib, q.select.sql, q.select.params);
    } catch (const db::DbError& e) {
        cxGrid1->close();
        Messages::error(e.message());
        return false;
    }
    if (!sOrder.trimmed().isEmpty()) {
        HighlightSortColumn(sOrder);
        const int c = cxGrid1->model()->columnIndex(sOrder.trimmed());
        cxGrid1->view()->horizontalHeader()->setSortIndicator(
            c, sOrderMode.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder);
    } else {
        cxGrid1->view()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    return true;
}

void LookupForm::HighlightSortColumn(const QString& name) {
    QueryTableModel* m = cxGrid1->model();
    const int col = m->columnIndex(name.trimmed());
    if (col < 0) return;
    QTableView* view = cxGrid1->view();
    for (int c = 0; c < m->columnCount(); ++c) view->setItemDelegateForColumn(c, contentDelegate_);
    view->setItemDelegateForColumn(col, sortDelegate_);
    cxGrid1->setFocusedColumn(col);
}

void LookupForm::SortOnColumn(const QString& column) {
    sOrderMode = NextSortMode(sOrder, sOrderMode, column);
    sOrder = column;
    RunQuery();
}

void LookupForm::onHeaderClicked(int column) {
    QueryTableModel* m = cxGrid1->model();
    if (column < 0 || column >= m->columnCount()) return;
    SortOnColumn(m->column(column).name);
}

void LookupForm::SortNext() {
    cxGrid1->view()->setFocus();
    const int focused = cxGrid1->focusedColumn();
    if (focused < 0) return;
    QTableView* view = cxGrid1->view();
    const int n = cxGrid1->model()->columnCount();
    int first = -1, last = -1;
    for (int c = 0; c < n; ++c) {
        if (view->isColumnHidden(c)) continue;
        if (first < 0) first = c;
        last = c;
    }
    if (first < 0) return;
    int target = first;
    if (focused != last) {
        for (int c = focused + 1; c < n; ++c) {
            if (!view->isColumnHidden(c)) {
                target = c;
                break;
            }
        }
    }
    SortOnColumn(cxGrid1->model()->column(target).name);
}

void LookupForm::onFilterChanged() {
    FilterStr = cxGrid1->filterActive() ? cxGrid1->filterCaption().trimmed() : QString();
    gridFilter_ = ZoomFilterConditions(cxGrid1->proxy()->gridFilter(), filterColumns());
    if (built_) RunQuery();
}

const db::Row* LookupForm::currentRow() const {
    if (const db::Row* r = cxGrid1->currentRecord()) return r;
    if (cxGrid1->visibleRowCount() > 0) {
        const int src = cxGrid1->sourceRowAt(0);
        if (src >= 0) return &cxGrid1->model()->row(src);
    }
    return nullptr;
}

void LookupForm::Select() {
    if (!BuildSqlReadExec()) return;
    const db::Row* row = currentRow();
    if (!row) return;
    const ZoomReadBack rb = BuildZoomReadBack(SqlReadExec, TabKeys, *row);
    if (!rb.error.isEmpty()) {
        Messages::error(rb.error);
        return;
    }
    try {
        readBack_ = RunZoomRead(DM1().IBDB1(), rb.query);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    AfterSelect();
    accept();
}

} // namespace quarvo
