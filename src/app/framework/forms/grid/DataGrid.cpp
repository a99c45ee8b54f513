/*
 * Shows a list in a table view with sorting, filtering, grouping and a search typed key by key.
 * Rows pass from the query model through the filter proxy and, while grouped, through the group
 * model, so a row has up to three numbers; the public methods mostly speak of rows of the query
 * model, and two converters go to and from the view. A query is read in chunks: the server sorts
 * and searches while rows are still unread, whereas filters, grouping and local sorting first read
 * everything. Opening resets the sorting before the new query runs.
 */
#include "app/framework/forms/grid/DataGrid.h"

#include "app/data/DataModule.h"
#include "app/framework/GridTexts.h"
#include "app/framework/ShownBeginning.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/FilterBuilderDialog.h"
#include "app/util/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

namespace {

// Cells of one line of text, as nearly all are, drawn the style's way with the text laid out
// once: the style's own path lays each text out three times (its size, its place, its eliding),
// which is most of a list's first paint. Anything else (icons, check boxes, wrapped text) goes
// the style's whole way.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws background, text and focus frame in that order, each from the option filled by
    // initStyleOption(), so the model's font, colours and alignment still count.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        constexpr auto Other = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                               QStyleOptionViewItem::HasDecoration;
        if (opt.features & Other) {
            // The base class gets the untouched option, since it fills in its own copy. This
            // return stands before save(), so there is nothing to restore.
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        // Keeps the text of this cell from running into its neighbours.
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        if (!opt.text.isEmpty()) {
            // The focus frame's margin plus one pixel is left free on both sides, and the eliding
            // further down works against the width that remains.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
            // Picks the colours for a disabled cell first, then for an active or inactive window,
            // so a selected row changes its look when the window loses the focus.
            const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                               : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                    : QPalette::Inactive;
            painter->setPen(opt.palette.color(
                group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            QString text = opt.text;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            // Measured only when the widest glyphs would not fit: most cells are short.
            if (qint64(text.size()) * opt.fontMetrics.maxWidth() > textRect.width() &&
                opt.fontMetrics.horizontalAdvance(text) > textRect.width())
                text = opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width());
            // Centred on whole pixels, as the style places its lines.
            Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
            QRect box = textRect;
            if (align & Qt::AlignVCenter) {
                const int height = opt.fontMetrics.height();
                // A cell 20 pixels high with a font of 15 puts the line (20 - 15) / 2 = 2 pixels
                // down. The alignment then becomes top, or drawText() would centre the line again
                // within the box.
                box = QRect(textRect.left(), textRect.top() + (textRect.height() - height) / 2,
                            textRect.width(), height);
                align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
            }
            painter->drawText(box, int(align) | Qt::TextSingleLine, text);
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies only the QStyleOption part, that is the state, palette, direction and
            // rectangle, since the two option types differ beyond it. The rectangle is then
            // replaced by the one the style gives for focus.
            focus.QStyleOption::operator=(opt);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            const QPalette::ColorGroup group =
                (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
            focus.backgroundColor = opt.palette.color(
                group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }
};

} // namespace

// Builds the widgets and chains the models. The view starts on the proxy; the group model gets its
// source only when grouping is switched on.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TQGrid"));
    model_ = new QueryTableModel(this);
    proxy_ = new FilterProxyModel(this);
    proxy_->setTableModel(model_);
    group_ = new GroupModel(this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    groupBox_ = new QFrame(this);
    groupBox_->setObjectName(QStringLiteral("groupBox"));
    groupBox_->setFrameShape(QFrame::StyledPanel);
    auto* gh = new QHBoxLayout(groupBox_);
    gh->setContentsMargins(4, 2, 4, 2);
    auto* gl = new QLabel(GridText("Drag a column header here to group by that column"), groupBox_);
    groupCombo_ = new QComboBox(groupBox_);
    groupCombo_->setObjectName(QStringLiteral("groupCombo"));
    gh->addWidget(gl);
    gh->addWidget(groupCombo_);
    gh->addStretch();
    groupBox_->setVisible(false);
    v->addWidget(groupBox_);
    // Entry 0 of the combo is "(nessuno)", so entry i stands for column i - 1 and entry 0 gives
    // -1, which ungroups. activated fires only on the user's choice, so setting the index from
    // code does not group again.
    connect(groupCombo_, &QComboBox::activated, this, [this](int i) { setGroupColumn(i - 1); });

    captionLabel_ = new QLabel(this);
    captionLabel_->setObjectName(QStringLiteral("captionLabel"));
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setVisible(false);
    v->addWidget(captionLabel_);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setModel(proxy_);
    view_->setItemDelegate(new CellDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    // One fixed height for the rows, taken from the font, so no row has to be measured by its
    // contents.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setVisible(false);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter() serves four objects: the view for keys, the header's viewport for starting a
    // drag, the group box for the drop and the view's viewport for its resizing.
    view_->installEventFilter(this);
    view_->horizontalHeader()->viewport()->installEventFilter(this);
    groupBox_->setAcceptDrops(true);
    groupBox_->installEventFilter(this);
    v->addWidget(view_, 1);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(view_->horizontalHeader(), &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    // A double click on a group heading opens or closes the group; on a row it emits activated
    // with the row of the model, not that of the view.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& ix) {
        if (grouped_ && group_->isGroupHeader(ix.row())) {
            group_->toggle(ix.row());
            return;
        }
        int r = sourceOfViewRow(ix.row());
        if (r >= 0) emit activated(r);
    });

    auto* foot = new QHBoxLayout;
    filterLabel_ = new QLabel(GridText("<Filter is Empty>"), this);
    filterLabel_->setObjectName(QStringLiteral("filterLabel"));
    filterButton_ = new QPushButton(GridText("Customize..."), this);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    // Clicking the button leaves the keyboard with the list, so a search being typed can go on.
    // The same holds for the clear button.
    filterButton_->setFocusPolicy(Qt::NoFocus);
    clearFilterButton_ = new QPushButton(QStringLiteral("X"), this);
    clearFilterButton_->setObjectName(QStringLiteral("clearFilterButton"));
    clearFilterButton_->setFocusPolicy(Qt::NoFocus);
    // A tooltip has no mnemonics, so the "&" of the menu text is taken out.
    clearFilterButton_->setToolTip(GridText("Clear &All").remove(QLatin1Char('&')));
    clearFilterButton_->setMaximumWidth(28);
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    searchLabel_ = new QLabel(this);
    searchLabel_->setObjectName(QStringLiteral("searchLabel"));
    searchLabel_->setVisible(false);
    foot->addWidget(filterButton_);
    foot->addWidget(clearFilterButton_);
    foot->addWidget(filterLabel_, 1);
    foot->addWidget(searchLabel_);
    foot->addWidget(countLabel_);
    v->addLayout(foot);
    connect(filterButton_, &QPushButton::clicked, this, [this] { showFilterBuilder(focusedColumn()); });
    connect(clearFilterButton_, &QPushButton::clicked, this, &DataGrid::clearFilter);

    // What an empty list says over its rows (setEmptyText).
    emptyLabel_ = new QLabel(view_->viewport());
    emptyLabel_->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    // The label lies over the rows' area, so mouse events have to pass through it to the view.
    emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyLabel_->hide();
    view_->viewport()->installEventFilter(this);

    auto footer = [this] { updateFooter(); };
    // The count in the footer follows the proxy, so rows read later, filtered out or removed all
    // bring it up to date.
    connect(proxy_, &QAbstractItemModel::modelReset, this, footer);
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, footer);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, footer);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, footer);
    // A reload can come with other columns, so their visibility, widths and grouping entries are
    // set again before the footer.
    connect(model_, &QueryTableModel::reloaded, this, [this] {
        applyColumnLayout();
        updateFooter();
    });
    // Queued: a chunk is read while the view lays itself out or scrolls, no place for a box.
    connect(
        model_, &QueryTableModel::readFailed, this,
        [this](const QString& err) {
            updateFooter();
            Messages::error(QStringLiteral("Lettura dell'elenco interrotta: l'elenco e' incompleto (%1 righe "
                                           "lette).\n")
                                .arg(model_->rowCountLoaded()) +
                            err);
        },
        Qt::QueuedConnection);
    // The selection model goes with the model set on the view, so useGroupModel() has to make this
    // connection again after each switch.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onCurrentChanged);
    updateFooter();
}

// Runs while the members still exist. The child widgets and models are deleted later by the base
// destructor, when a signal from them handled here would find the members gone.
DataGrid::~DataGrid() {
    DisconnectFromChildren(this);
}

void DataGrid::setColumns(GridColumns cols) {
    model_->setColumns(std::move(cols));
    applyColumnLayout();
}

// Brings the view's columns and the grouping combo in line with the model's columns. Called after
// each change of columns, of model or of contents.
void DataGrid::applyColumnLayout() {
    groupCombo_->clear();
    groupCombo_->addItem(QStringLiteral("(nessuno)"));
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        // A column of the table without a caption is never shown: its name is no heading.
        const bool captioned = !model_->hasColumnTable() || !col.caption.trimmed().isEmpty();
        view_->setColumnHidden(c, !col.visible || !captioned);
        // A width of 0 or less leaves the column at the width the view has for it.
        if (col.width > 0) view_->setColumnWidth(c, col.width);
        groupCombo_->addItem(model_->headerData(c, Qt::Horizontal).toString());
        // Nor is it offered for grouping.
        if (auto* list = qobject_cast<QListView*>(groupCombo_->view())) list->setRowHidden(c + 1, !captioned);
    }
    // Clearing the combo lost its current entry; this puts it back on the column grouped by, or on
    // entry 0 when groupColumn() is -1.
    groupCombo_->setCurrentIndex(group_->groupColumn() + 1);
}

// The three forms of open() differ only in where the query runs. Each returns the error text,
// empty on success, and leaves showing it to the caller.
QString DataGrid::open(db::Database& dbase, const QString& sql, const db::Params& params) {
    return openWith([&] { return model_->tryOpen(dbase, sql, params); });
}

QString DataGrid::open(const QString& sql, const db::Params& params) {
    return openWith([&] { return model_->tryOpenDM(DM1(), sql, params); });
}

QString DataGrid::open(DataModule& dm, const QString& sql, const db::Params& params) {
    return openWith([&] { return model_->tryOpenDM(dm, sql, params); });
}

// The shared course of the open() forms. The old sorting is dropped before the query runs, because
// its column number belongs to the previous list.
QString DataGrid::openWith(const std::function<QString()>& run) {
    sortColumn_ = -1;
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
    const QString err = run();
    // A filter or a grouping left from before works on the rows read, so with either in force the
    // whole list is read at once. After an error the current row is not touched.
    if (err.isEmpty() && (grouped_ || proxy_->filterActive())) model_->fetchAll();
    if (err.isEmpty()) first();
    return err;
}

void DataGrid::setRows(std::vector<db::Row> rows) {
    model_->setRows(std::move(rows));
    first();
}

// Reads the list again and returns to the row with the same key, or to the first row when no key
// column is given, the key is gone or the filter hides its row. A database error comes back as
// text.
QString DataGrid::refresh(const QString& keyColumn) {
    // Taken before the reading, since afterwards the same row number may hold another record.
    QVariant key = keyColumn.isEmpty() ? QVariant() : currentValue(keyColumn);
    try {
        model_->refresh();
    } catch (const db::DbError& e) {
        return e.message();
    }
    if (grouped_ || proxy_->filterActive()) model_->fetchAll();
    if (key.isValid() && locateWhere([&](const db::Row& row) {
            return row.has(keyColumn) && FilterProxyModel::compareValues(row.value(keyColumn), key) == 0;
        }))
        return QString();
    first();
    return QString();
}

// Tests the rows in the model's order, reading further chunks as needed, and stops at the first
// match. The result is false also when that match is hidden from the view, even if a later row
// would match.
bool DataGrid::locateWhere(const std::function<bool(const db::Row&)>& match) {
    for (int r = 0;; ++r) {
        if (r >= model_->rowCountLoaded()) {
            if (model_->allFetched()) return false;
            model_->fetchMore(QModelIndex());
            // A reading that brought no new row ends the search; otherwise row(r) would be asked
            // for a row that was not read.
            if (r >= model_->rowCountLoaded()) return false;
        }
        if (match(model_->row(r))) return setCurrentRow(r);
    }
}

void DataGrid::close() {
    model_->close();
}

// Turns a row of the view into a row of the model, -1 for a group heading. If the filter keeps
// model rows 4 and 7, view row 1 is row 7; grouped under one heading at view row 0, the same
// record is view row 2, which is proxy row 1.
int DataGrid::sourceOfViewRow(int viewRow) const {
    if (viewRow < 0) return -1;
    int p = viewRow;
    if (grouped_) {
        p = group_->sourceRow(viewRow);
        if (p < 0) return -1;
    }
    QModelIndex s = proxy_->mapToSource(proxy_->index(p, 0));
    return s.isValid() ? s.row() : -1;
}

// The way back from sourceOfViewRow(): -1 for a row out of range or taken out by the filter.
int DataGrid::viewRowOfSource(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= model_->rowCount()) return -1;
    QModelIndex p = proxy_->mapFromSource(model_->index(sourceRow, 0));
    if (!p.isValid()) return -1;
    return grouped_ ? group_->rowOfSource(p.row()) : p.row();
}

// Takes a row of the proxy, so it ignores group headings: filtered and sorted order, whether or
// not the view is grouped.
int DataGrid::sourceRowAt(int proxyRow) const {
    QModelIndex s = proxy_->mapToSource(proxy_->index(proxyRow, 0));
    return s.isValid() ? s.row() : -1;
}

// Without a current cell the index's row is -1, which passes through the conversion as -1.
int DataGrid::currentRow() const {
    return sourceOfViewRow(view_->currentIndex().row());
}

// Keeps the column the user is in and returns false, changing nothing, when the row is not in the
// view.
bool DataGrid::setCurrentRow(int sourceRow) {
    int vr = viewRowOfSource(sourceRow);
    if (vr < 0) return false;
    int col = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    // Steps right past hidden columns, since a current cell in one could not be seen. It stops at
    // the last column at the latest.
    while (col < model_->columnCount() - 1 && view_->isColumnHidden(col))
        ++col;
    view_->setCurrentIndex(view_->model()->index(vr, col));
    view_->scrollTo(view_->currentIndex());
    return true;
}

// Null when there is no current row or it is a group heading. The pointer refers to the model's
// row, so use it at once and do not keep it across a reload.
const db::Row* DataGrid::currentRecord() const {
    int r = currentRow();
    return r < 0 ? nullptr : &model_->row(r);
}

QVariant DataGrid::currentValue(const QString& resultColumn) const {
    int r = currentRow();
    return r < 0 ? QVariant() : model_->raw(r, resultColumn);
}

// Goes to the first view row that stands for a record. In a grouped view row 0 is a heading, so
// the loop passes over it.
void DataGrid::first() {
    for (int vr = 0; vr < view_->model()->rowCount(); ++vr) {
        int r = sourceOfViewRow(vr);
        if (r >= 0) {
            setCurrentRow(r);
            return;
        }
    }
    // With no record to stand on, onCurrentChanged() is called by hand: clearing an index that was
    // already invalid emits no signal, yet listeners must learn that the row is now -1.
    view_->setCurrentIndex(QModelIndex());
    onCurrentChanged();
}

void DataGrid::onCurrentChanged() {
    // Moving to another row by any other way ends the search.
    if (!locating_ && !searchText_.isEmpty()) setSearchText(QString());
    int r = currentRow();
    // The view reports each change of cell. Comparing with the last row lets a move between
    // columns of one row pass without a signal.
    if (r != lastCurrent_) {
        lastCurrent_ = r;
        emit currentRowChanged(r);
    }
}

int DataGrid::focusedColumn() const {
    QModelIndex ix = view_->currentIndex();
    return ix.isValid() ? ix.column() : -1;
}

// The visible column after the focused one, going round from the last to the first. With columns 0
// to 4 and 1 and 4 hidden, 0 leads to 2, 2 to 3 and 3 back to 0. It is -1 without a focused cell
// or a visible column.
int DataGrid::nextVisibleColumn() const {
    const int focused = focusedColumn();
    if (focused < 0) return -1;
    const int n = model_->columnCount();
    int first = -1, last = -1;
    for (int c = 0; c < n; ++c) {
        if (view_->isColumnHidden(c)) continue;
        if (first < 0) first = c;
        last = c;
    }
    if (first < 0 || focused == last) return first;
    for (int c = focused + 1; c <= last; ++c)
        if (!view_->isColumnHidden(c)) return c;
    return first;
}

void DataGrid::setRowCountVisible(bool on) {
    countLabel_->setVisible(on);
}

// Stays on the current row, or takes view row 0 when there is none. An unknown column or an empty
// view changes nothing.
void DataGrid::setFocusedColumn(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    QModelIndex ix = view_->currentIndex();
    int row = ix.isValid() ? ix.row() : 0;
    if (view_->model()->rowCount() == 0) return;
    view_->setCurrentIndex(view_->model()->index(row, column));
}

// The first click on a heading sorts upwards, a second on the same one downwards, a third upwards
// again. The signal comes after the sorting, so its listeners find the list already in the new
// order; with headerSorting_ off the signal is all that happens.
void DataGrid::onHeaderClicked(int section) {
    if (!headerSorting_) {
        emit headerClicked(section);
        return;
    }
    Qt::SortOrder order = Qt::AscendingOrder;
    if (section == sortColumn_ && sortOrder_ == Qt::AscendingOrder) order = Qt::DescendingOrder;
    sortByColumn(section, order);
    emit headerClicked(section);
}

// Sorts on the server while the query is partly read and the column exists there, otherwise in the
// proxy on the full list. A negative column takes the sorting away.
void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    const int keep = currentRow();
    if (column < 0) {
        sortColumn_ = -1;
        clearSort();
        return;
    }
    if (model_->isQuery() && !model_->allFetched() && !model_->isComputed(column)) {
        // Not all read: the server sorts, so the first rows are the right ones.
        try {
            // The proxy's sorting has to go first, or it would rearrange the rows that arrive in
            // the server's order.
            proxy_->sort(-1);
            model_->setServerOrder(column, order);
        } catch (const db::DbError& e) {
            // The list stays in the order it had.
            Messages::error(e.message());
            return;
        }
        sortColumn_ = column;
        sortOrder_ = order;
        view_->horizontalHeader()->setSortIndicator(column, order);
        // The list was read again, so the row number kept at the start no longer names the same
        // record; the view goes to the top instead.
        first();
        return;
    }
    // A column the program computes is sorted here, on every row of the list.
    if (readFromKey()) {
        try {
            // The list now starts at a searched value and lacks the rows before it. Reading on
            // would never bring those, so it is read again from its beginning before fetchAll().
            model_->clearServerOrder();
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return;
        }
    }
    model_->fetchAll();
    sortColumn_ = column;
    sortOrder_ = order;
    proxy_->sort(column, order);
    view_->horizontalHeader()->setSortIndicator(column, order);
    // This number counts rows of the model, which the proxy's sorting leaves as they are; only the
    // row's place in the view has changed.
    if (keep >= 0) setCurrentRow(keep);
}

// Takes off both sortings, the proxy's and the server's. Lists filled by setRows() have no query,
// so there is no server order to clear for them.
void DataGrid::clearSort() {
    sortColumn_ = -1;
    proxy_->sort(-1);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (model_->isQuery()) {
        try {
            model_->clearServerOrder();
        } catch (const db::DbError& e) {
            // The list read again in its own order failed: the operator is told why it is empty.
            Messages::error(e.message());
        }
    }
}

// Moves to the first row whose shown text in the column begins with the given text. It tries the
// rows already read first and asks the database only when they cannot settle the answer; in that
// case the list may be read again, sorted by the column and starting at the row found.
DataGrid::Located DataGrid::locate(int column, const QString& text) {
    if (column < 0 || column >= model_->columnCount() || text.isEmpty()) return Located::NotFound;
    // While this is set, onCurrentChanged() does not take the move for one by the user and keeps
    // the typed text. The guard below clears it on each way out, exceptions included.
    locating_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{locating_};
    const bool number = IsNumberFormat(model_->formatOf(column));
    const auto begins = [&](int r) { return ShownBegins(model_->text(r, column), text, number); };
    // With everything read, the rows are tried in the view's order, so sorting and filter count
    // and group headings are passed over.
    if (model_->allFetched() || !model_->isQuery()) {
        // The rows read, as shown.
        for (int vr = 0; vr < view_->model()->rowCount(); ++vr) {
            const int r = sourceOfViewRow(vr);
            if (r >= 0 && begins(r)) return setCurrentRow(r) ? Located::Found : Located::NotFound;
        }
        return Located::NotFound;
    }
    // The database does not know a column computed by the program, and the rows read so far are
    // not the whole list, so the search is declined with a message instead of reporting that
    // nothing was found.
    if (model_->isComputed(column)) {
        Messages::warning(
            QStringLiteral("Non si può cercare in \"%1\": la colonna è calcolata dal programma sulle righe "
                           "lette, e il database non può cercarvi.\nPer cercare in questa colonna ordinare "
                           "prima l'elenco per essa: lo si legge tutto.")
                .arg(model_->headerData(column, Qt::Horizontal).toString()));
        return Located::NotSearchable;
    }
    // Text shown as stored is searched along the column's order; any other by what it shows.
    const bool asText = model_->showsStoredText(column);
    // The list is already in this column's ascending order, as when a search is typed on, so the
    // rows read may be enough without a new query.
    if (model_->serverOrderColumn() == column && model_->serverOrder() == Qt::AscendingOrder) {
        const QVariant start = model_->serverStart();
        if (!start.isValid()) {
            // The rows read are the list's first ones in the column's order: the first of them
            // that begins with the text is the first in the list.
            for (int r = 0; r < model_->rowCountLoaded(); ++r)
                if (begins(r)) return setCurrentRow(r) ? Located::Found : Located::NotFound;
        }
        // Holds only if the reading began at or before the text. Begun at "ma" and searching
        // "mar", the first row not below "mar" settles it: "marco" is found, "me" means there is
        // none. If no row read gets that far, the search goes on to the database.
        if (asText && (!start.isValid() || QString::compare(start.toString(), text) <= 0)) {
            // Past the rows beginning with a text come the ones above it: the first row read not
            // below the text decides.
            for (int r = 0; r < model_->rowCountLoaded(); ++r) {
                const QString value = model_->text(r, column);
                if (QString::compare(value, text) >= 0)
                    return value.startsWith(text) && setCurrentRow(r) ? Located::Found : Located::NotFound;
            }
        }
    }
    try {
        QVariant from;
        // Stored text is looked up from the typed text onwards, and the first row there must begin
        // with it. Any other column is looked up by its shown form, and the value of the row found
        // becomes the starting point.
        if (asText) {
            const std::optional<db::Row> found = model_->firstRowFrom(column, text);
            if (!found || !found->text(model_->column(column).name).startsWith(text))
                return Located::NotFound;
            from = text;
        } else {
            const std::optional<db::Row> found = model_->firstRowShownFrom(column, text);
            if (!found) return Located::NotFound;
            from = found->value(model_->column(column).name);
            // Among the rows read in the column's order already (the search typed on): no need
            // to read the list again.
            const int loaded = model_->rowCountLoaded();
            const QVariant start = model_->serverStart();
            // The rows read cover the value if they start at or before it and the last one has
            // reached it.
            if (model_->serverOrderColumn() == column && model_->serverOrder() == Qt::AscendingOrder &&
                loaded > 0 && (!start.isValid() || FilterProxyModel::compareValues(start, from) <= 0) &&
                FilterProxyModel::compareValues(model_->raw(loaded - 1, column), from) >= 0) {
                for (int r = 0; r < loaded; ++r)
                    if (FilterProxyModel::compareValues(model_->raw(r, column), from) == 0 && begins(r))
                        return setCurrentRow(r) ? Located::Found : Located::NotFound;
            }
        }
        proxy_->sort(-1);
        // Reads the list from the value found, so the rows before it are no longer in the model
        // until showFromStart() is called. The proxy's sorting is taken off just before so that
        // row 0 is that first row.
        model_->setServerOrder(column, Qt::AscendingOrder, from);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return Located::Failed;
    }
    sortColumn_ = column;
    sortOrder_ = Qt::AscendingOrder;
    view_->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    // Read again from the row found: gone meanwhile, the list begins past it.
    if (model_->rowCount() == 0 || !begins(0)) return Located::NotFound;
    // Set directly and not through setCurrentRow(), which would keep the current column: the focus
    // has to be in the column searched.
    view_->setCurrentIndex(view_->model()->index(viewRowOfSource(0), column));
    view_->scrollTo(view_->currentIndex());
    return Located::Found;
}

// Moves to the row with the given key: first among the rows read, then by way of the server's
// order if there is one, and last by reading on. Returns false when the key is not found or its
// row is not in the view.
bool DataGrid::locateKey(const QString& keyColumn, const QVariant& key) {
    auto findRead = [&] {
        for (int r = 0; r < model_->rowCountLoaded(); ++r)
            if (FilterProxyModel::compareValues(model_->raw(r, keyColumn), key) == 0) return setCurrentRow(r);
        return false;
    };
    if (findRead()) return true;
    if (model_->allFetched() || !model_->isQuery()) return false;
    const int order = model_->serverOrderColumn();
    const int keyIndex = model_->columnIndex(keyColumn);
    // Sorted by city with key 57 in "Roma", the database gives that row's city, the list is read
    // again from "Roma", and only the rows of "Roma" are tried for key 57. This saves reading all
    // the cities before it.
    if (order >= 0 && keyIndex >= 0) {
        QVariant value;
        try {
            const std::optional<db::Row> row = model_->rowWhere(keyIndex, key);
            if (!row) return false;
            value = row->value(model_->column(order).name);
            // A null cannot serve as a starting value, so the list is not read again and the plain
            // reading further down takes over.
            if (!value.isValid() || value.isNull()) value = QVariant();
            if (value.isValid()) model_->setServerOrder(order, model_->serverOrder(), value);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
        if (value.isValid()) {
            // The row is among the first ones that share its value.
            for (int r = 0;; ++r) {
                if (r >= model_->rowCountLoaded()) {
                    if (model_->allFetched()) return false;
                    model_->fetchMore(QModelIndex());
                    // No new rows despite the call: the end for this search, as otherwise the loop
                    // would ask for a row not there.
                    if (r >= model_->rowCountLoaded()) return false;
                }
                if (FilterProxyModel::compareValues(model_->raw(r, keyColumn), key) == 0)
                    return setCurrentRow(r);
                // The rows sharing the value stand together in this order, so the first different
                // one proves that the key will not come.
                if (FilterProxyModel::compareValues(model_->raw(r, order), value) != 0) return false;
            }
        }
    }
    // Not sorted on the server: read on until the row.
    for (int r = 0;; ++r) {
        // Reads a chunk whenever the rows run out and gives up once a reading adds none.
        if (r >= model_->rowCountLoaded()) {
            if (model_->allFetched()) return false;
            model_->fetchMore(QModelIndex());
            if (r >= model_->rowCountLoaded()) return false;
        }
        if (FilterProxyModel::compareValues(model_->raw(r, keyColumn), key) == 0) return setCurrentRow(r);
    }
}

// With capitals on, typed letters are raised before searching. Switching the search off also drops
// the text typed so far.
void DataGrid::setIncrementalSearch(bool on, bool capitals) {
    incremental_ = on;
    capitals_ = capitals;
    if (!on) setSearchText(QString());
}

// Keeps the accepted text and its label together; an empty text hides the label.
void DataGrid::setSearchText(const QString& text) {
    searchText_ = text;
    searchLabel_->setText(QStringLiteral("Cerca: ") + text);
    searchLabel_->setVisible(!text.isEmpty());
}

// Reports a refused key without changing searchText_: after "RO", typing X shows "Cerca: RO -
// nessuna riga in cui ... inizia con "ROX"". The two arguments are filled in by one arg() call, so
// a "%2" within a heading is not itself replaced.
void DataGrid::tellNotFound(int column, const QString& typed) {
    const QString told = QStringLiteral("in cui \"%1\" inizia con \"%2\"")
                             .arg(model_->headerData(column, Qt::Horizontal).toString(), typed);
    searchLabel_->setText(searchText_.isEmpty() ? QStringLiteral("Nessuna riga ") + told
                                                : QStringLiteral("Cerca: ") + searchText_ +
                                                      QStringLiteral(" - nessuna riga ") + told);
    searchLabel_->setVisible(true);
    QApplication::beep();
}

// True when the list was read from a searched value onwards, so that its true first rows are
// missing from the model.
bool DataGrid::readFromKey() const {
    return model_->isQuery() && model_->serverStart().isValid();
}

// Asks for the same column and direction with no starting value, which reads the list from its
// beginning again. Does nothing if it already starts there.
void DataGrid::showFromStart() {
    if (!readFromKey()) return;
    try {
        model_->setServerOrder(model_->serverOrderColumn(), model_->serverOrder());
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    first();
}

// Handles one key of the typed search and returns true when the key is used up; other keys go on
// to the view.
bool DataGrid::searchKey(QKeyEvent* ke) {
    // Shift and the keypad count as plain typing, so capitals and keypad digits are searched,
    // while combinations with Ctrl or Alt are left to others.
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = ke->text();
    if (mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).isPrint()) {
        // Without a current cell the column last sorted by is searched. If that is -1 as well,
        // locate() finds nothing and no message is given, there being no heading to name.
        const int column = focusedColumn() >= 0 ? focusedColumn() : sortColumn_;
        const QString wanted = searchText_ + (capitals_ ? typed.toUpper() : typed);
        // A text no row begins with is refused; the row stays.
        const Located located = locate(column, wanted);
        // Only a hit lengthens the text. After "RO" an unmatched X leaves "RO", and the next key
        // is tried as "RO" plus that key. The other outcomes have already shown their own message
        // box.
        if (located == Located::Found)
            setSearchText(wanted);
        else if (located == Located::NotFound && column >= 0)
            tellNotFound(column, wanted);
        return true;
    }
    if (ke->key() == Qt::Key_Backspace && mods == Qt::NoModifier && !searchText_.isEmpty()) {
        // The shorter text is kept whatever the search gives, and deleting the last character
        // leaves the row where it is.
        const QString shorter = searchText_.chopped(1);
        if (!shorter.isEmpty()) locate(focusedColumn(), shorter);
        setSearchText(shorter);
        return true;
    }
    // Escape is used up only while there is a text to drop or a list to bring back to its start.
    // Otherwise it passes on, so that a surrounding dialog can still close on it.
    if (ke->key() == Qt::Key_Escape && mods == Qt::NoModifier && (!searchText_.isEmpty() || readFromKey())) {
        setSearchText(QString());
        showFromStart();
        return true;
    }
    // The view's own Ctrl+Home would stop at the first row read, which here is the searched one
    // and not the first of the list.
    if (ke->key() == Qt::Key_Home && mods == Qt::ControlModifier && readFromKey()) {
        showFromStart();
        return true;
    }
    return false;
}

// The filter tests only rows in the model, so all are read before it is set; an empty filter needs
// no such reading. filterChanged comes last, when footer and current row are already in place.
void DataGrid::setFilter(const GridFilter& f) {
    if (!f.isEmpty()) model_->fetchAll();
    proxy_->setGridFilter(f);
    updateFooter();
    first();
    emit filterChanged();
}

void DataGrid::clearFilter() {
    setFilter(GridFilter());
}

bool DataGrid::showFilterBuilder(int column) {
    // One caption for each column, empty ones included, so that a position in this list is also
    // the column's number.
    QStringList caps;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // A column of the table without a caption is not offered (an empty caption).
        const bool captioned = !model_->hasColumnTable() || !model_->column(c).caption.trimmed().isEmpty();
        caps << (captioned ? model_->headerData(c, Qt::Horizontal).toString() : QString());
    }
    FilterBuilderDialog dlg(caps, this);
    dlg.setFilter(proxy_->gridFilter());
    // With no filter in force the dialog opens with one condition ready, on the column asked for
    // or on column 0.
    if (dlg.conditionCount() == 0) dlg.addCondition(column >= 0 ? column : 0);
    // Cancelling leaves the current filter untouched, since the dialog works on its own
    // conditions.
    if (dlg.exec() != QDialog::Accepted) return false;
    setFilter(dlg.filter());
    return true;
}

// Switches the view between the proxy and the group model; does nothing if it is already on the
// one wanted.
void DataGrid::useGroupModel(bool on) {
    if (on == grouped_) return;
    grouped_ = on;
    if (on) {
        // The group model gets its rows before the view sees it, and on the way back the spans are
        // cleared first: they belong to the view and would otherwise remain over ordinary rows.
        group_->setSource(proxy_);
        view_->setModel(group_);
    } else {
        view_->clearSpans();
        group_->setSource(nullptr);
        view_->setModel(proxy_);
    }
    // setModel() gave the view a new selection model, and the connection made to the old one no
    // longer reports anything. The columns' widths and hiding are set anew for the same reason.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onCurrentChanged);
    applyColumnLayout();
}

// Groups by a column, or ungroups for -1 or a number past the last column, and goes back to the
// record that was current.
void DataGrid::setGroupColumn(int column) {
    if (column >= model_->columnCount()) column = -1;
    const int keep = currentRow();
    // Groups are built from the rows in the model, so unread rows would be missing from them.
    if (column >= 0) model_->fetchAll();
    group_->setGroupColumn(column);
    useGroupModel(column >= 0);
    if (grouped_) {
        // Done here too and not only on a reset, because going from one grouping column to another
        // does not switch the model. Each heading is stretched over the full width.
        view_->clearSpans();
        for (int r = 0; r < group_->rowCount(); ++r)
            if (group_->isGroupHeader(r)) view_->setSpan(r, 0, 1, model_->columnCount());
        // After a reset the headings may stand on other rows, so the old spans are thrown away and
        // laid again.
        auto respan = [this] {
            view_->clearSpans();
            for (int r = 0; r < group_->rowCount(); ++r)
                if (group_->isGroupHeader(r)) view_->setSpan(r, 0, 1, model_->columnCount());
        };
        // Removes the connection left by an earlier grouping; without this each call would add one
        // more respan to the same signal.
        disconnect(group_, &QAbstractItemModel::modelReset, this, nullptr);
        connect(group_, &QAbstractItemModel::modelReset, this, respan);
    }
    groupCombo_->setCurrentIndex(column + 1);
    if (keep >= 0) setCurrentRow(keep);
    updateFooter();
}

void DataGrid::expandAll() {
    if (grouped_) group_->expandAll();
}

void DataGrid::collapseAll() {
    if (grouped_) group_->collapseAll();
}

void DataGrid::setGroupBoxVisible(bool on) {
    groupBox_->setVisible(on);
}

// Tells what was asked for and not what is on screen: isVisible() would be false as long as the
// grid's window is not shown.
bool DataGrid::groupBoxVisible() const {
    return !groupBox_->isHidden();
}

// A caption of blanks only is kept but takes no space in the layout.
void DataGrid::setCaption(const QString& caption) {
    caption_ = caption;
    captionLabel_->setText(caption);
    captionLabel_->setVisible(!caption.trimmed().isEmpty());
}

QString DataGrid::footerText() const {
    return countLabel_->text();
}

void DataGrid::updateFooter() {
    // Counts the proxy's rows, so the filter counts and group headings do not. With 200 rows read
    // and more to come the text is "Righe: 200+".
    const int n = proxy_->rowCount();
    QString t = QStringLiteral("Righe: %1").arg(n);
    if (!model_->allFetched()) t += QLatin1Char('+');
    if (model_->readBroken()) t += QStringLiteral(" (lettura interrotta)");
    countLabel_->setText(t);
    filterLabel_->setText(proxy_->filterActive() ? proxy_->filterCaption() : GridText("<Filter is Empty>"));
    clearFilterButton_->setEnabled(proxy_->filterActive());
    // The hint about missing data is given only for an open list; a closed grid has no tooltip.
    if (n == 0 && model_->isOpen())
        view_->setToolTip(GridText("<No data to display>"));
    else
        view_->setToolTip(QString());
    emptyLabel_->setText(emptyText_);
    // The label is in no layout, so its place is worked out here and again when the viewport is
    // resized, 8 pixels in from each edge.
    emptyLabel_->setGeometry(view_->viewport()->rect().adjusted(8, 8, -8, -8));
    emptyLabel_->setVisible(n == 0 && !emptyText_.isEmpty());
}

void DataGrid::setEmptyText(const QString& text) {
    emptyText_ = text;
    updateFooter();
}

// The distinct shown texts of a column, without blank ones, at most max of them. The first ones
// met in the model's order are taken and only then sorted: with max 2, the rows "Roma", "Bari" and
// "Asti" give "Bari" and "Roma".
QStringList DataGrid::columnFilterValues(int column, int max) const {
    QStringList values;
    if (column < 0 || column >= model_->columnCount()) return values;
    model_->fetchAll();
    std::vector<std::pair<QVariant, QString>> seen;
    QSet<QString> texts;
    for (int r = 0; r < model_->rowCount() && static_cast<int>(seen.size()) < max; ++r) {
        const QString t = model_->text(r, column);
        if (t.trimmed().isEmpty() || texts.contains(t)) continue;
        texts.insert(t);
        seen.emplace_back(model_->raw(r, column), t);
    }
    // Sorted by the raw values, not by the shown texts, whose alphabetical order can differ from
    // that of the values behind them.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
        return FilterProxyModel::compareValues(a.first, b.first) < 0;
    });
    for (const auto& v : seen)
        values << v.second;
    return values;
}

// Replaces the conditions of one column and keeps those of the others. From conditions on columns
// 1 and 3, a new choice for 3 leaves column 1 as it was and a single condition on 3.
void DataGrid::setColumnFilter(int column, FilterOp op, const QString& value) {
    GridFilter f = proxy_->gridFilter();
    if (f.orJoin) f = GridFilter(); // a column's own choice does not mix with an OR filter
    f.conditions.erase(std::remove_if(f.conditions.begin(), f.conditions.end(),
                                      [column](const FilterCondition& c) { return c.column == column; }),
                       f.conditions.end());
    FilterCondition c;
    c.column = column;
    c.op = op;
    c.value = value;
    f.conditions.push_back(c);
    setFilter(f);
}

// Removes the conditions of this column only; the filter on other columns stays in force.
void DataGrid::clearColumnFilter(int column) {
    GridFilter f = proxy_->gridFilter();
    f.conditions.erase(std::remove_if(f.conditions.begin(), f.conditions.end(),
                                      [column](const FilterCondition& c) { return c.column == column; }),
                       f.conditions.end());
    setFilter(f);
}

void DataGrid::showHeaderMenu(const QPoint& pos) {
    // This is -1 to the right of the last heading. The menu then has no filter part and grouping
    // is disabled, but ungrouping can still be chosen.
    const int section = view_->horizontalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("headerMenu"));
    QAction* all = nullptr;
    QAction* custom = nullptr;
    QAction* blanks = nullptr;
    QAction* nonBlanks = nullptr;
    std::vector<std::pair<QAction*, QString>> valueActions;
    if (section >= 0) {
        QMenu* fm = menu.addMenu(GridText("Filter"));
        fm->setObjectName(QStringLiteral("columnFilterMenu"));
        all = fm->addAction(GridText("(All)"));
        custom = fm->addAction(GridText("(Custom...)"));
        blanks = fm->addAction(GridText("(Blanks)"));
        nonBlanks = fm->addAction(GridText("(NonBlanks)"));
        fm->addSeparator();
        // Collecting the values reads the whole list, so opening this menu on a partly read query
        // fetches the rest of it.
        for (const QString& v : columnFilterValues(section, 40))
            valueActions.emplace_back(fm->addAction(v), v);
    }
    QAction* g = menu.addAction(QStringLiteral("Raggruppa per questa colonna"));
    QAction* ng = menu.addAction(QStringLiteral("Togli raggruppamento"));
    ng->setEnabled(grouped_);
    g->setEnabled(section >= 0);
    QAction* chosen = menu.exec(view_->horizontalHeader()->mapToGlobal(pos));
    // Must stay before the comparisons: with no column under the mouse the filter actions are
    // null, and a menu closed without a choice would match the first of them.
    if (!chosen) return;
    if (chosen == all)
        clearColumnFilter(section);
    else if (chosen == custom)
        showFilterBuilder(section);
    else if (chosen == blanks)
        setColumnFilter(section, FilterOp::IsBlank);
    else if (chosen == nonBlanks)
        setColumnFilter(section, FilterOp::IsNotBlank);
    else if (chosen == g)
        setGroupColumn(section);
    else if (chosen == ng)
        setGroupColumn(-1);
    else
        for (const auto& [a, v] : valueActions)
            if (a == chosen) setColumnFilter(section, FilterOp::Equals, v);
}

namespace {
// Names the data of a dragged heading, by which the group box tells it from other things dropped
// on it.
const char* const kColumnMime = "application/x-quarvo-grid-column";
}

// Watches the view, its viewport, its header and the group box. True means the event is used up;
// whatever is not handled goes on to its own widget.
bool DataGrid::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == view_->viewport() && ev->type() == QEvent::Resize)
        emptyLabel_->setGeometry(view_->viewport()->rect().adjusted(8, 8, -8, -8));
    // A header dragged onto the group box groups by that column.
    QWidget* headerPort = view_->horizontalHeader()->viewport();
    if (obj == headerPort && ev->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(ev);
        // Remembers which heading a left press fell on; another button gives -1 and so no drag.
        // The press is not used up, so clicking to sort and resizing a column still work.
        dragSection_ =
            me->button() == Qt::LeftButton ? view_->horizontalHeader()->logicalIndexAt(me->pos()) : -1;
        dragStart_ = me->pos();
    } else if (obj == headerPort && ev->type() == QEvent::MouseMove && dragSection_ >= 0 &&
               groupBoxVisible()) {
        auto* me = static_cast<QMouseEvent*>(ev);
        // Only a drag upwards out of the header: sideways moves stay clicks.
        if (me->pos().y() < 0 &&
            (me->pos() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            auto* mime = new QMimeData;
            // The column travels as its number in text, column 3 as "3", and is read back with
            // toInt() on the drop.
            mime->setData(QLatin1String(kColumnMime), QByteArray::number(dragSection_));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // Cleared before exec(), which does not return until the drag is over; the release
            // then need not reach the header for the next mouse move to start clean.
            dragSection_ = -1;
            drag->exec(Qt::MoveAction);
            return true;
        }
    } else if (obj == headerPort && ev->type() == QEvent::MouseButtonRelease) {
        dragSection_ = -1;
    } else if (obj == groupBox_ && (ev->type() == QEvent::DragEnter || ev->type() == QEvent::DragMove)) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast does for both. Each has to be
        // accepted for the drop to be allowed.
        auto* de = static_cast<QDragMoveEvent*>(ev);
        if (de->mimeData()->hasFormat(QLatin1String(kColumnMime))) {
            de->acceptProposedAction();
            return true;
        }
    } else if (obj == groupBox_ && ev->type() == QEvent::Drop) {
        auto* de = static_cast<QDropEvent*>(ev);
        if (de->mimeData()->hasFormat(QLatin1String(kColumnMime))) {
            setGroupColumn(de->mimeData()->data(QLatin1String(kColumnMime)).toInt());
            de->acceptProposedAction();
            return true;
        }
    }
    if (obj == view_ && ev->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(ev);
        // The search comes first, so that typed characters do not also start the view's own
        // keyboard search.
        if (incremental_ && searchKey(ke)) return true;
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
            ke->modifiers() == Qt::NoModifier) {
            const int vr = view_->currentIndex().row();
            // On a group heading Return opens or closes the group, just as a double click does.
            if (grouped_ && group_->isGroupHeader(vr)) {
                group_->toggle(vr);
                return true;
            }
            const int r = currentRow();
            // With no record under the cursor the key is not used up and goes on to the view.
            if (r >= 0) {
                emit activated(r);
                return true;
            }
        }
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace quarvo
