/*
 * Shows a list in a dialog whose query, buttons, keys and callbacks come from one config object,
 * and lets the user filter, sort, search, edit and pick rows. The filter and the sort live in
 * state_, which starts from the caller's kept state and is written back through keepState(). User
 * steps that change them end in loadList(), which builds the query again and refreshes what
 * depends on it. Card edits run in a transaction and then reload the list, finding the row again
 * by its key. The steps behind buttons, keys and menu items run inside RunGuarded().
 */
#include "app/framework/forms/list/RecordListForm.h"

#include "app/data/DataModule.h"
#include "app/data/SqlServices.h"
#include "app/data/TransactionScope.h"
#include "app/framework/FilterProxyModel.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/framework/forms/gridedit/EditCycle.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Paints each title in the colour the browse gives it, underlined where it says so.
class TitleStyle : public QProxyStyle {
public:
    // The form is borrowed, not owned. The style asks it for colours at each paint, so it must not
    // be used once the form's members are gone.
    explicit TitleStyle(const RecordListForm* browse) : browse_(browse) {}

    // Only header labels are changed; other elements go straight to the base style. The option is
    // const, so the colours are set on a copy of it.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != CE_HeaderLabel || !header) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionHeader title(*header);
        const QColor colour = browse_->titleColor(title.section);
        // Both text roles are set, so the colour holds whichever of the two the base style reads.
        title.palette.setColor(QPalette::ButtonText, colour);
        title.palette.setColor(QPalette::WindowText, colour);
        // The saved painter state keeps the underline from spreading to the next title painted.
        painter->save();
        if (browse_->titleUnderlined(title.section)) {
            QFont font = painter->font();
            font.setUnderline(true);
            painter->setFont(font);
        }
        QProxyStyle::drawControl(element, &title, painter, widget);
        painter->restore();
    }

private:
    const RecordListForm* browse_;
};

const QString ShowAllCaption = QStringLiteral("&Visualizza tutto");

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a key press is one of these keys (the keypad's keys count as the others).
bool isOneOf(const QKeyEvent* e, const QList<QKeySequence>& keys) {
    // The keypad flag would make the combination differ from the configured one: without it, Ctrl
    // with the keypad's Insert compares as Ctrl+Insert.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    return keys.contains(QKeySequence(QKeyCombination(mods, Qt::Key(e->key()))));
}

// A text as the search compares it: trailing blanks of fixed-width columns do not count.
QString withoutTrailingBlanks(QString text) {
    // Only plain spaces at the end go: "AB  " becomes "AB", while leading blanks stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

// The order matters: the mode is set before defaultSort() reads it, the grid exists before the
// search box and the header take it, and setMode() comes last because it touches the buttons made
// here.
RecordListForm::RecordListForm(RecordListConfig config, BrowseState* kept, QWidget* parent)
    : QDialog(parent), config_(std::move(config)), kept_(kept) {
    setObjectName(config_.objectName);
    setWindowTitle(config_.caption);
    state_.filter = config_.baseFilter;
    // A kept state replaces the whole of state_, the base filter included, so the form reopens
    // with the filter and sort it was left with.
    if (kept_) state_ = *kept_;
    mode_ = config_.mode;
    // With no kept sort the default is used and flagged, so that setMode() may change it later. A
    // kept sort counts as chosen and stays.
    if (state_.sortColumn.isEmpty()) {
        sortIsDefault_ = true;
        state_.sortColumn = defaultSort();
    }

    const RecordListTexts& texts = config_.texts;
    auto* bar = new QHBoxLayout;
    bar_ = bar;
    closeButton_ = AddBarButton(this, bar, QStringLiteral("closeButton"), texts.close);
    selectButton_ = AddBarButton(this, bar, QStringLiteral("selectButton"), texts.select);
    insertButton_ = AddBarButton(this, bar, QStringLiteral("insertButton"), texts.insert);
    deleteButton_ = AddBarButton(this, bar, QStringLiteral("deleteButton"), texts.remove);
    modifyButton_ = AddBarButton(this, bar, QStringLiteral("modifyButton"), texts.modify);
    secondBar_ = new QHBoxLayout;
    for (const RecordListAction& a : config_.actions) {
        QPushButton* b = AddBarButton(this, a.secondBar ? secondBar_ : bar, a.objectName, a.caption);
        actionButtons_.emplace_back(b, a.inSelectMode);
        // The button's lambda holds its own copy of the callback and does not depend on the loop's
        // reference.
        const auto run = a.run;
        connect(b, &QPushButton::clicked, this, [this, run] {
            if (run) RunGuarded([this, run] { run(*this); });
        });
        if (!a.key.isEmpty()) {
            QAction* key = makeFormAction(this, a.objectName + QStringLiteral("Key"), a.caption, {a.key});
            connect(key, &QAction::triggered, this, [b] {
                if (b->isEnabled()) b->click();
            });
        }
    }
    // The place is noted before the stretch is added, so that the grid button, which needs a grid
    // and is made later, still lands right after the left-hand buttons.
    const int gridButtonAt = bar->count();
    bar->addStretch();
    secondBar_->addStretch();
    filteredButton_ = AddBarButton(this, bar, QStringLiteral("filteredButton"), QStringLiteral("Filtrata !"));
    filteredButton_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    filteredButton_->setVisible(false);
    selectButton_->setEnabled(false);

    grid_ = new DataGrid(this);
    grid_->setObjectName(config_.gridObjectName.isEmpty() ? QStringLiteral("browseGrid")
                                                          : config_.gridObjectName);
    grid_->setColumns(config_.columns);
    if (!config_.gridCaption.isEmpty()) grid_->setCaption(config_.gridCaption);
    if (config_.gridButton) bar->insertWidget(gridButtonAt, AddGridButton(this, grid_));
    if (config_.chunkSize > 0) grid_->model()->setChunkSize(config_.chunkSize);
    searchStrip_ = new QWidget(this);
    searchStrip_->setObjectName(QStringLiteral("searchStrip"));
    searchEdit_ = new SearchEdit(searchStrip_);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchEdit_->setDataSource(grid_);
    searchEdit_->setVisible(false);
    if (config_.upperCaseSearch) ForceUpperCase(searchEdit_);
    // The search box is placed by hand and sits in no layout, so the strip would get no height
    // from it; it is fixed here instead.
    searchStrip_->setFixedHeight(searchEdit_->sizeHint().height());
    searchStrip_->setVisible(config_.columnSearchBox);
    headPanel_ = new QWidget(this);
    headPanel_->setObjectName(QStringLiteral("headPanel"));
    headPanel_->setVisible(false);
    sidePanel_ = new QWidget(this);
    sidePanel_->setObjectName(QStringLiteral("sidePanel"));
    sidePanel_->setVisible(false);
    footPanel_ = new QWidget(this);
    footPanel_->setObjectName(QStringLiteral("footPanel"));
    footPanel_->setVisible(false);

    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    gridColumn->addWidget(searchStrip_);
    gridColumn->addWidget(grid_, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(gridColumn, 1);
    body->addWidget(sidePanel_);
    auto* layout = new QVBoxLayout(this);
    layout_ = layout;
    layout->addLayout(bar);
    layout->addLayout(secondBar_);
    layout->addWidget(headPanel_);
    layout->addLayout(body, 1);
    layout->addWidget(footPanel_);

    QHeaderView* header = grid_->view()->horizontalHeader();
    if (config_.colouredTitles) {
        auto* titles = new TitleStyle(this);
        // A widget does not take ownership of the style set on it, so the form is made its parent.
        titles->setParent(this);
        header->setStyle(titles);
    }

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopGrid"));
    QAction* heading = popup_->addAction(QStringLiteral("-------Limita visualizzazione/Ricerca-------"));
    heading->setEnabled(false);
    QAction* showAllAction = popup_->addAction(ShowAllCaption);
    showAllAction->setObjectName(QStringLiteral("showAllAction"));
    QMenu* only = popup_->addMenu(QStringLiteral("Visualizza &Solo le righe :"));
    only->setObjectName(QStringLiteral("onlyRowsMenu"));
    const struct {
        const char* name;
        const char* caption;
        BrowseComparison comparison;
    } comparisons[] = {
        {"equalAction", "=  &Con questo valore", BrowseComparison::Equal},
        {"differentAction", "<> Con valore &Diverso  da questo", BrowseComparison::NotEqual},
        {"greaterAction", ">  Con valore &Maggiore di questo", BrowseComparison::Greater},
        {"lessAction", "<  Con valore mi&Nore di questo", BrowseComparison::Less},
    };
    for (const auto& c : comparisons) {
        QAction* a = only->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QString::fromLatin1(c.name));
        // An action of the form too, so that it can be reached without the menu.
        addAction(a);
        // Copied by value: the local array is gone by the time the action fires.
        const BrowseComparison comparison = c.comparison;
        connect(a, &QAction::triggered, this,
                [this, comparison] { RunGuarded([this, comparison] { keepOnlyRows(comparison); }); });
    }
    QAction* searchAction = popup_->addAction(QStringLiteral("&Cerca un valore in questa colonna"));
    searchAction->setObjectName(QStringLiteral("searchAction"));
    addAction(showAllAction);
    addAction(searchAction);

    QAction* insertKey = makeFormAction(this, QStringLiteral("insertKeyAction"), QStringLiteral("F8"));
    insertKey->setShortcuts(config_.keys.insert);
    QAction* modifyKey = makeFormAction(this, QStringLiteral("modifyKeyAction"), QStringLiteral("F9"));
    modifyKey->setShortcuts(config_.keys.modify);
    QAction* deleteKey = makeFormAction(this, QStringLiteral("deleteKeyAction"), QStringLiteral("Shift+F12"));
    deleteKey->setShortcuts(config_.keys.remove);
    if (config_.insertKeyAdds) {
        QAction* insertKey2 = makeFormAction(this, QStringLiteral("insertKey2Action"), QStringLiteral("Ins"),
                                             {QKeySequence(Qt::Key_Insert)});
        connect(insertKey2, &QAction::triggered, this,
                [this] { runKey(insertButton_, &RecordListForm::insertRow); });
    }
    // The keys are taken whether or not their button is enabled; a disabled button does nothing.
    connect(insertKey, &QAction::triggered, this,
            [this] { runKey(insertButton_, &RecordListForm::insertRow); });
    connect(modifyKey, &QAction::triggered, this,
            [this] { runKey(modifyButton_, &RecordListForm::modifyRow); });
    connect(deleteKey, &QAction::triggered, this,
            [this] { runKey(deleteButton_, &RecordListForm::deleteRow); });
    // Makes a guarded slot from a member step. It does no enabled check because Qt emits no click
    // from a disabled button; the keys, which have no such protection, go through runKey().
    auto guard = [this](void (RecordListForm::*step)()) {
        return [this, step] { RunGuarded([this, step] { (this->*step)(); }); };
    };
    connect(insertButton_, &QPushButton::clicked, this, guard(&RecordListForm::insertRow));
    connect(modifyButton_, &QPushButton::clicked, this, guard(&RecordListForm::modifyRow));
    connect(deleteButton_, &QPushButton::clicked, this, guard(&RecordListForm::deleteRow));
    connect(selectButton_, &QPushButton::clicked, this, guard(&RecordListForm::pick));
    // With closeButtonCloses off, this handler leaves the dialog open.
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        if (config_.closeButtonCloses) reject();
    });
    connect(showAllAction, &QAction::triggered, this, guard(&RecordListForm::showAll));
    connect(searchAction, &QAction::triggered, this, guard(&RecordListForm::searchInColumn));
    if (config_.browsePopup) {
        grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_->view(), &QWidget::customContextMenuRequested, this, &RecordListForm::showContextMenu);
    }
    // A title click is the grid's own unless the list sorts by it or takes it.
    if (config_.titleSorts || config_.titleClicked) {
        connect(grid_, &DataGrid::headerClicked, this, [this](int column) {
            RunGuarded([this, column] {
                // The form's own handler takes the place of sorting; the two never both run for
                // one click.
                if (config_.titleClicked)
                    config_.titleClicked(*this, column);
                else
                    sortByTitle(column);
            });
        });
    }
    connect(grid_, &DataGrid::activated, this, [this] {
        // In select mode a double click can only pick, so config_.activated runs in the other
        // modes alone.
        if (mode_ == BrowseMode::Select) {
            if (config_.doubleClickPicks && selectButton_->isEnabled()) RunGuarded([this] { pick(); });
        } else if (config_.activated) {
            RunGuarded([this] { config_.activated(*this); });
        }
    });
    // The search box floats over a column, so it is laid again whenever the header is resized,
    // reordered or scrolled.
    auto relay = [this] { laySearchBox(); };
    connect(header, &QHeaderView::sectionResized, this, relay);
    connect(header, &QHeaderView::sectionMoved, this, relay);
    connect(header, &QHeaderView::geometriesChanged, this, relay);
    connect(grid_->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, relay);
    if (config_.currentRowChanged)
        connect(grid_, &DataGrid::currentRowChanged, this,
                [this] { RunGuarded([this] { config_.currentRowChanged(*this); }); });
    grid_->view()->installEventFilter(this);
    setMode(mode_);
}

RecordListForm::~RecordListForm() {
    // The child widgets are deleted later, by the base class destructor, when this class's members
    // are already gone. A signal from one of them would then run a lambda on a half-destroyed
    // form.
    DisconnectFromChildren(this);
    // The header must not paint with a style that goes before it.
    grid_->view()->horizontalHeader()->setStyle(nullptr);
}

// Moves the given widgets to the front in the order given; the others keep their order behind
// them. With A B C D in the bar, {C, A} gives C A B D.
void RecordListForm::orderBar(const std::vector<QWidget*>& first) {
    int at = 0;
    for (QWidget* w : first) {
        bar_->removeWidget(w);
        bar_->insertWidget(at++, w);
    }
}

void RecordListForm::runKey(QPushButton* button, void (RecordListForm::*handler)()) {
    if (button->isEnabled()) RunGuarded([this, handler] { (this->*handler)(); });
}

// Handles the same keys as the form's actions, for presses that arrive as plain key events.
// Insert, modify and delete are tried before the configured actions. A match ends the handling
// even when its button is disabled, so QDialog does not see the key.
void RecordListForm::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (isOneOf(e, config_.keys.insert) ||
        (e->key() == Qt::Key_Insert && config_.insertKeyAdds && mods == Qt::NoModifier)) {
        runKey(insertButton_, &RecordListForm::insertRow);
        return;
    }
    if (isOneOf(e, config_.keys.modify)) {
        runKey(modifyButton_, &RecordListForm::modifyRow);
        return;
    }
    if (isOneOf(e, config_.keys.remove)) {
        runKey(deleteButton_, &RecordListForm::deleteRow);
        return;
    }
    for (size_t i = 0; i < config_.actions.size(); ++i) {
        if (config_.actions[i].key.isEmpty() || !isOneOf(e, {config_.actions[i].key})) continue;
        // The constructor adds one button for each configured action, in the same order, so the
        // same index serves both lists.
        QPushButton* button = actionButtons_[i].first;
        if (button->isEnabled()) button->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Switches between picking and browsing. It may be called repeatedly, as the constructor and
// showEvent() do, because it sets each state outright instead of toggling it.
void RecordListForm::setMode(BrowseMode mode) {
    mode_ = mode;
    const bool select = mode == BrowseMode::Select;
    selectButton_->setEnabled(select);
    selectButton_->setDefault(select);
    if (config_.hidesUnusedButtons) {
        selectButton_->setVisible(select);
        // A button is shown only when the config has a callback behind it.
        insertButton_->setVisible(bool(config_.insertWithCard));
        modifyButton_->setVisible(config_.modifyWithCard || config_.modifyWithCardKey);
        deleteButton_->setVisible(bool(config_.deleteRow));
        // isVisibleTo() is used because isVisible() is false for all children until the form is
        // shown. Disabling the hidden buttons also switches off their keys, since runKey() looks
        // only at the enabled state.
        for (QPushButton* b : {insertButton_, modifyButton_, deleteButton_})
            b->setEnabled(b->isVisibleTo(this));
    }
    // A default sort follows the mode, since picking may have its own column. A sort chosen by the
    // user, kept from before or given to setSort() is left alone.
    if (sortIsDefault_) state_.sortColumn = defaultSort();
    for (const auto& [button, inSelectMode] : actionButtons_)
        button->setEnabled(!select || inSelectMode);
}

// Depends on mode_, so the mode must be set before this is called.
QString RecordListForm::defaultSort() const {
    if (mode_ == BrowseMode::Select && !config_.selectSortColumn.isEmpty()) return config_.selectSortColumn;
    return config_.defaultSortColumn;
}

// Replaces only the parameters of the fixed query, which must still match its placeholders.
// Nothing is read until the next loadList().
void RecordListForm::setQueryParams(db::Params params) {
    config_.sql.params = std::move(params);
}

void RecordListForm::setQuery(db::SqlFragment sql) {
    config_.sql = std::move(sql);
}

QPushButton* RecordListForm::actionButton(const QString& objectName) const {
    for (const auto& [button, inSelectMode] : actionButtons_)
        if (button->objectName() == objectName) return button;
    return nullptr;
}

void RecordListForm::keepState() {
    // The caller's state is written through a plain pointer, so it must outlive the form.
    if (kept_) *kept_ = state_;
}

// ---- the list ----

db::SqlFragment RecordListForm::listQuery() const {
    // A query callback takes over completely: the filter and the sort reach the SQL only if the
    // callback puts them there.
    if (config_.query) return config_.query(*this);
    // Works on a copy, so that conditions do not pile up in the config from one load to the next.
    db::SqlFragment sql = config_.sql;
    sql.add(BrowseFilterSql(state_.filter));
    // The name is joined into the text, so one that is not a plain identifier leaves the list
    // unordered. For column COD in descending order the tail is " order by COD DESC".
    if (!state_.sortColumn.isEmpty() && db::IsPlainIdentifier(state_.sortColumn))
        sql.add(QStringLiteral(" order by ") + state_.sortColumn +
                (state_.sortOrder == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    return sql;
}

// Reads the list again with the current filter and sort. The filter sign, the signal and the row
// callback are also run after a failed read, before the error is shown, so listeners must not
// assume that there are rows.
bool RecordListForm::loadList() {
    const db::SqlFragment sql = listQuery();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = grid_->open(sql.sql, sql.params);
    QApplication::restoreOverrideCursor();
    moveSortedColumn();
    // The sorted column may just have moved to the front, so the first shown column is looked up
    // after moveSortedColumn().
    if (error.isEmpty()) grid_->setFocusedColumn(firstShownColumn());
    showFilterIndicator();
    // Title colours are worked out from state_ at paint time, so a new sort shows only once the
    // header is repainted.
    grid_->view()->horizontalHeader()->viewport()->update();
    emit listLoaded();
    if (config_.currentRowChanged) config_.currentRowChanged(*this);
    if (!error.isEmpty()) {
        Messages::error(config_.texts.openFailed + error);
        return false;
    }
    return true;
}

bool RecordListForm::hasRows() const {
    return grid_->isOpen() && grid_->visibleRowCount() > 0;
}

const db::Row* RecordListForm::currentRecord() const {
    return grid_->currentRecord();
}

// The values follow the order of keyColumns, which locate() relies on. Without a current row the
// key is empty, and relocate() takes that as "just reload".
db::Params RecordListForm::currentKey() const {
    const db::Row* row = grid_->currentRecord();
    if (!row) return {};
    db::Params key;
    for (const QString& column : config_.keyColumns)
        key.push_back(row->value(column));
    return key;
}

bool RecordListForm::locate(const db::Params& key) {
    // A key with the wrong number of values, such as the empty one of a list that had no current
    // row, cannot be matched column by column.
    if (key.size() != static_cast<size_t>(config_.keyColumns.size()) || !grid_->isOpen()) return false;
    // A paged list with a single key value leaves the search to the grid, without fetching all the
    // rows here.
    if (config_.pagedList && key.size() == 1)
        return grid_->locateKey(config_.keyColumns.first(), key.front());
    QueryTableModel* m = grid_->model();
    // Rows are loaded in chunks and the loop sees only loaded ones, so a row further down would be
    // missed without this.
    m->fetchAll();
    for (int r = 0; r < m->rowCountLoaded(); ++r) {
        bool same = true;
        for (int k = 0; k < config_.keyColumns.size() && same; ++k) {
            const QVariant v = m->raw(r, config_.keyColumns.at(k));
            const QVariant& want = key.at(static_cast<size_t>(k));
            // If either side is text, both are compared as text without trailing blanks: "AB  "
            // from a fixed-width column matches the key "AB". Case counts here, unlike in
            // findValue().
            if (v.metaType().id() == QMetaType::QString || want.metaType().id() == QMetaType::QString)
                same = withoutTrailingBlanks(v.toString()) == withoutTrailingBlanks(want.toString());
            else
                same = FilterProxyModel::compareValues(v, want) == 0;
        }
        if (same) return grid_->setCurrentRow(r);
    }
    return false;
}

// False means either that the list could not be read or that the key is no longer in it.
bool RecordListForm::reloadAt(const db::Params& key) {
    if (!loadList()) return false;
    return locate(key);
}

// ---- filter ----

void RecordListForm::setFilter(BrowseFilter filter) {
    // Only records the filter and updates the sign; the rows change at the next loadList().
    state_.filter = std::move(filter);
    keepState();
    showFilterIndicator();
}

bool RecordListForm::isFiltered() const {
    // Measured against the base filter, not against an empty one, so a list with only its built-in
    // conditions does not count as filtered. The order of the conditions matters too.
    return !(state_.filter == config_.baseFilter);
}

void RecordListForm::showFilterIndicator() {
    const bool filtered = isFiltered();
    filteredButton_->setVisible(filtered);
    filteredButton_->setEnabled(filtered);
    filteredButton_->setFocusPolicy(filtered ? Qt::StrongFocus : Qt::NoFocus);
}

void RecordListForm::showAll() {
    // Goes back to the base filter; the conditions built into the list stay.
    state_.filter = config_.baseFilter;
    keepState();
    // A list its form reads has no rows to show again until the form has read it.
    if (!config_.loadsOnShow && !grid_->isOpen()) {
        showFilterIndicator();
        return;
    }
    loadList();
}

// Narrows the list by the value of the focused cell. Without rows, a current row or a focused
// column there is no value to compare with, and nothing happens.
void RecordListForm::keepOnlyRows(BrowseComparison comparison) {
    if (!hasRows()) return;
    const int column = grid_->focusedColumn();
    const int row = grid_->currentRow();
    if (column < 0 || row < 0) return;
    // The column is one of the list's own; the value goes to the server as a parameter.
    const QString name = grid_->model()->column(column).name;
    BrowseFilter next = state_.filter;
    // Conditions add up: each choice narrows what the earlier ones left. "A1" picked as equal in
    // COD adds "and COD = ..." with "A1" bound, and a NULL cell adds "is null".
    next.push_back({name, comparison, grid_->model()->raw(row, column)});
    state_.filter = std::move(next);
    keepState();
    loadList();
}

void RecordListForm::showContextMenu(const QPoint& pos) {
    const QModelIndex at = grid_->view()->indexAt(pos);
    // The cell under the pointer becomes current first, because the menu's steps work on the
    // current cell. A click on empty space leaves it as it was.
    if (at.isValid()) grid_->view()->setCurrentIndex(at);
    popup_->popup(grid_->view()->viewport()->mapToGlobal(pos));
}

// ---- sort ----

int RecordListForm::columnOf(const QString& name) const {
    return name.isEmpty() ? -1 : grid_->model()->columnIndex(name);
}

// An empty sortableColumns allows every column with a plain name; otherwise the name must also be
// listed, in any case.
bool RecordListForm::sortable(int column) const {
    if (column < 0 || column >= grid_->model()->columnCount()) return false;
    const QString name = grid_->model()->column(column).name;
    if (!db::IsPlainIdentifier(name)) return false;
    if (config_.sortableColumns.isEmpty()) return true;
    for (const QString& s : config_.sortableColumns)
        if (sameText(s, name)) return true;
    return false;
}

// A click on the sorted title turns the order round; another title starts ascending. From COD
// ascending, a click on COD gives COD descending, and a click on DESCR then gives DESCR ascending.
void RecordListForm::sortByTitle(int column) {
    if (!hasRows() || !sortable(column)) {
        // The grid may have ordered its rows by itself: the browse's own order stands.
        if (grid_->isOpen()) loadList();
        return;
    }
    // From the first title click on, moveSortedColumn() may move the column even when
    // movesKeptSortedColumn is off.
    titleClicked_ = true;
    sortIsDefault_ = false;
    const QString name = grid_->model()->column(column).name;
    if (sameText(name, state_.sortColumn)) {
        state_.sortOrder = state_.sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        state_.sortColumn = name;
        state_.sortOrder = Qt::AscendingOrder;
    }
    keepState();
    // The text was typed for the previous sort, and the box may now move to another column.
    searchEdit_->clear();
    loadList();
    laySearchBox();
}

// Records the sort without loading the list. It does not count as a title click, so with
// movesKeptSortedColumn off the column stays in its place.
void RecordListForm::setSort(const QString& column, Qt::SortOrder order) {
    state_.sortColumn = column;
    state_.sortOrder = order;
    sortIsDefault_ = false;
    keepState();
}

// Brings the sorted column to the front and puts the one moved before it back. With A B C D,
// sorting by C gives C A B D and remembers place 2; sorting by B then first restores A B C D, and
// only after that moves B, giving B A C D with place 1 remembered.
void RecordListForm::moveSortedColumn() {
    QHeaderView* header = grid_->view()->horizontalHeader();
    const bool moves = config_.movesSortedColumn && (config_.movesKeptSortedColumn || titleClicked_);
    const int target = moves ? columnOf(state_.sortColumn) : -1;
    if (movedColumn_ >= 0 && movedColumn_ != target) {
        const int now = header->visualIndex(movedColumn_);
        if (now >= 0 && movedFrom_ >= 0 && now != movedFrom_) header->moveSection(now, movedFrom_);
        movedColumn_ = -1;
        movedFrom_ = -1;
    }
    if (target < 0) return;
    const int now = header->visualIndex(target);
    // The origin is noted only when the target changes. On a reload with the same sort the column
    // is already in front, and noting it again would lose its real place.
    if (movedColumn_ != target) {
        movedColumn_ = target;
        movedFrom_ = now;
    }
    if (now > 0) header->moveSection(now, 0);
}

// Walks the columns in the order shown, since moved columns make it differ from the model's order.
// Gives -1 when all are hidden.
int RecordListForm::firstShownColumn() const {
    const QHeaderView* header = grid_->view()->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical >= 0 && !header->isSectionHidden(logical)) return logical;
    }
    return -1;
}

// The sorted title is red when ascending and green when descending. When the sort names no column
// of the list, the first shown title is red instead, the same column laySearchBox() falls back to.
QColor RecordListForm::titleColor(int column) const {
    const int sorted = columnOf(state_.sortColumn);
    if (sorted >= 0)
        return column != sorted
                   ? QColor(Qt::black)
                   : (state_.sortOrder == Qt::AscendingOrder ? QColor(Qt::red) : QColor(Qt::green));
    return column == firstShownColumn() ? QColor(Qt::red) : QColor(Qt::black);
}

bool RecordListForm::titleUnderlined(int column) const {
    if (column < 0 || column >= grid_->model()->columnCount()) return false;
    const QString name = grid_->model()->column(column).name;
    for (const QString& u : config_.underlinedColumns)
        if (sameText(u, name)) return true;
    return false;
}

// ---- search ----

void RecordListForm::laySearchBox() {
    // The box sits over the sorted column, or over the first shown one when the sort names no
    // column of the list.
    const int sorted = columnOf(state_.sortColumn);
    const int column = sorted >= 0 ? sorted : firstShownColumn();
    if (column < 0 || !grid_->isOpen() || !config_.columnSearchBox) {
        searchEdit_->setVisible(false);
        return;
    }
    const QString field = grid_->model()->column(column).name;
    // The field and its length are set only when the column changes, so scrolling or resizing
    // merely moves the box.
    if (!sameText(searchEdit_->DataField(), field)) {
        searchEdit_->setDataField(field);
        int size = 0;
        if (DataModule* dm = DataModule::instance())
            size = TextColumnLengths(*dm, config_.table).value(field.toUpper(), 0);
        searchEdit_->setMaxLength(size > 0 ? size : 10);
    }
    QHeaderView* header = grid_->view()->horizontalHeader();
    // The position already allows for scrolling. mapTo() accepts only an ancestor, so the point
    // goes from the header to the form, which holds both widgets, and from there to the strip.
    const QPoint at = header->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(column), 0));
    const QPoint inStrip = searchStrip_->mapFrom(this, at);
    searchEdit_->setGeometry(inStrip.x(), 0, header->sectionSize(column), searchStrip_->height());
    searchEdit_->setVisible(true);
}

void RecordListForm::searchInColumn() {
    if (!hasRows()) return;
    int column = grid_->focusedColumn();
    if (column < 0) column = firstShownColumn();
    if (column < 0) return;
    // The column type is checked before the prompt, so the user does not type a value that could
    // not be searched for.
    switch (grid_->model()->formatOf(column)) {
    case ColFormat::Text:
    case ColFormat::Integer:
    case ColFormat::Decimal:
    case ColFormat::Date:
    case ColFormat::DateTime:
        break;
    default:
        Messages::warning(QStringLiteral("Operazione non consentita in questa colonna !"));
        return;
    }
    QString value;
    if (!Messages::inputText(QStringLiteral("Ricerca"), QStringLiteral("Valore:"), value)) return;
    // findValue() searches the focused column, so a column taken by default must be focused first.
    grid_->setFocusedColumn(column);
    // notFit_ means findValue() has already shown its own message, so "not found" is not added to
    // it.
    if (!findValue(value) && !notFit_) Messages::info(QStringLiteral("Non trovato!"));
}

// Puts the cursor on the first shown row whose cell equals the value, always starting from the
// top. False covers both no match and a value that does not suit the column; notFit_ tells the
// second case.
bool RecordListForm::findValue(const QString& value) {
    notFit_ = false;
    if (!hasRows()) return false;
    int column = grid_->focusedColumn();
    if (column < 0) column = firstShownColumn();
    if (column < 0) return false;
    QueryTableModel* m = grid_->model();
    QVariant wanted;
    bool dateOnly = false;
    switch (m->formatOf(column)) {
    case ColFormat::Text:
        // The whole text must match, without regard to case or outer blanks: "ab1" finds "AB1 "
        // but not "AB12".
        wanted = withoutTrailingBlanks(value.trimmed());
        break;
    case ColFormat::Integer:
    // Decimal columns also take whole numbers only: "12" finds 12.00, while "12.5" is turned down
    // with a message.
    case ColFormat::Decimal: {
        bool ok = false;
        const qlonglong n = value.trimmed().toLongLong(&ok);
        if (!ok) {
            notFit_ = true;
            Messages::error(QStringLiteral("'") + value + QStringLiteral("' non e' un numero intero valido"));
            return false;
        }
        wanted = n;
        break;
    }
    case ColFormat::Date:
    case ColFormat::DateTime:
        wanted = FilterProxyModel::parseValue(value, ColFormat::Date);
        if (!wanted.isValid()) {
            notFit_ = true;
            Messages::error(QStringLiteral("'") + value + QStringLiteral("' non e' una data valida"));
            return false;
        }
        // Only the day counts, so a typed date also finds a timestamp at any hour of that day.
        dateOnly = true;
        break;
    default:
        notFit_ = true;
        Messages::warning(QStringLiteral("Operazione non consentita in questa colonna !"));
        return false;
    }
    // Without this the search would cover only the chunks loaded so far.
    m->fetchAll();
    for (int shown = 0; shown < grid_->visibleRowCount(); ++shown) {
        // The loop follows the rows as shown, while raw() and setCurrentRow() take the model's
        // row, hence the mapping.
        const int r = grid_->sourceRowAt(shown);
        if (r < 0) continue;
        const QVariant v = m->raw(r, column);
        bool match = false;
        // NULL matches nothing, not even an empty search text.
        if (!v.isValid() || v.isNull())
            match = false;
        else if (wanted.metaType().id() == QMetaType::QString)
            match = sameText(withoutTrailingBlanks(v.toString().trimmed()), wanted.toString());
        else if (dateOnly)
            match = (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate()) ==
                    wanted.toDate();
        else
            match = FilterProxyModel::compareValues(v, wanted) == 0;
        if (match) {
            grid_->setCurrentRow(r);
            grid_->setFocusedColumn(column);
            return true;
        }
    }
    return false;
}

// ---- the cycle ----

void RecordListForm::relocate(const db::Params& key, const QString& failedText) {
    // Reloads and puts the cursor on the key. An empty key only reloads, and an empty failedText
    // keeps quiet when the row cannot be found.
    if (key.empty()) {
        loadList();
        return;
    }
    if (!reloadAt(key) && !failedText.isEmpty()) Messages::error(failedText);
}

// Runs one card inside its own transaction and commits only if the card answers true. True is
// returned only after a successful commit, so callers may treat it as "written". The data module
// must exist, as it is used without a check.
bool RunCardTransaction(const std::function<bool()>& card) {
    TransactionScope scope(*DataModule::instance());
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    if (!card()) return false;
    const QString failure = scope.commit();
    if (failure.isEmpty()) return true;
    Messages::error(failure);
    return false;
}

// Opens cards until one is left unsaved or its commit fails, or once if repeats is false. Each
// card has its own transaction, so leaving the third keeps the first two: saved runs twice and the
// second key is returned. No saved card gives no value.
std::optional<db::Params> RunCardsUntilLeft(const std::function<std::optional<db::Params>()>& card,
                                            bool repeats, const std::function<void()>& saved) {
    std::optional<db::Params> last;
    for (;;) {
        // Fresh for each round, so the key of a card whose commit failed never reaches last.
        std::optional<db::Params> key;
        const bool kept = RunCardTransaction([&card, &key] {
            key = card();
            return key.has_value();
        });
        if (!kept) break;
        if (saved) saved();
        last = std::move(key);
        if (!repeats) break;
    }
    return last;
}

void RecordListForm::insertRow() {
    if (!config_.insertWithCard) return;
    // Taken before the cards, because the reload loses the current row.
    const db::Params bookmark = currentKey();
    // Repeated insertion normally applies only while browsing; in select mode it needs
    // insertRepeatsWhilePicking as well.
    const bool repeats =
        config_.insertRepeats && (mode_ != BrowseMode::Select || config_.insertRepeatsWhilePicking);
    const std::optional<db::Params> last =
        RunCardsUntilLeft([this] { return config_.insertWithCard(*this); }, repeats,
                          [this] {
                              if (config_.changed) config_.changed(*this);
                          });
    // The new row is found by its key; otherwise the cursor goes back where it was.
    if (last && !(repeats && config_.insertReturnsToRow)) {
        relocate(*last, config_.texts.relocateAfterInsertFailed);
        return;
    }
    // Reached when nothing was saved, or when a repeating insertion is set to return to the
    // starting row.
    relocate(bookmark, QString());
    if (!last && !config_.texts.relocateAfterInsertFailed.isEmpty())
        Messages::error(config_.texts.relocateAfterInsertFailed);
}

void RecordListForm::modifyRow() {
    if ((!config_.modifyWithCard && !config_.modifyWithCardKey) || !hasRows()) return;
    const db::Row* current = currentRecord();
    if (!current) return;
    // The pointer belongs to the grid, so the card gets a copy that stays valid whatever happens
    // to the grid meanwhile.
    const db::Row row = *current;
    db::Params key = currentKey();
    std::optional<db::Params> savedKey;
    const bool saved = RunCardTransaction([this, &row, &savedKey] {
        // The plain card answers only whether it saved, and the old key stays in use. The key
        // variant, taken first when both are set, also returns the key after saving.
        if (!config_.modifyWithCardKey) return config_.modifyWithCard(*this, row);
        savedKey = config_.modifyWithCardKey(*this, row);
        return savedKey.has_value();
    });
    if (saved) {
        // If the card changed the key from A1 to B2, the reload has to look for B2, as A1 no
        // longer exists.
        if (savedKey) key = *savedKey;
        if (config_.changed) config_.changed(*this);
    }
    // The list is read again even when nothing was saved; the cursor then returns to the old key.
    relocate(key, config_.texts.relocateAfterModifyFailed);
}

void RecordListForm::deleteRow() {
    if (!config_.deleteRow || !hasRows()) return;
    const db::Row* current = currentRecord();
    if (!current) return;
    const db::Row row = *current;
    const db::Params key = currentKey();
    // A declined deletion leaves no transaction behind.
    if (!config_.texts.deleteQuestion.isEmpty() &&
        !Messages::confirm(config_.texts.deleteQuestion, QString(), !config_.texts.deleteQuestionDefaultNo))
        return;
    RowDeletion outcome;
    {
        // The inner block ends the scope before the list is reloaded or a message is shown, so no
        // transaction stays open while a message box waits.
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            outcome.error = scope.error();
        } else {
            outcome = config_.deleteRow(*this, row);
            if (outcome.deleted) {
                const QString failure = scope.commit();
                // A failed commit turns a deletion reported as done into an error, so the path
                // below treats the row as still there.
                if (!failure.isEmpty()) outcome = RowDeletion::fromError(failure);
            }
        }
    }
    if (outcome.deleted) {
        if (config_.changed) config_.changed(*this);
        // The deleted key can no longer be found, so the list is only reloaded.
        loadList();
        return;
    }
    // A callback may also refuse without an error text; then nothing is shown here and the cursor
    // goes back to the row.
    if (!outcome.error.isEmpty()) Messages::error(config_.texts.deleteFailed + outcome.error);
    relocate(key, config_.texts.relocateAfterDeleteFailed);
}

// ---- pick ----

void RecordListForm::pick() {
    if (mode_ != BrowseMode::Select || !selectButton_->isEnabled() || !hasRows()) return;
    const db::Row* row = grid_->currentRecord();
    if (!row) return;
    const db::Row chosen = *row;
    // The callback can turn the choice down, and the dialog then stays open.
    if (config_.picking && !config_.picking(*this, chosen)) return;
    // Stored before accept(), which ends the dialog and hands control back to the caller.
    picked_ = chosen;
    accept();
}

// ---- showing ----

void RecordListForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; it must not reload the list and lose the user's place.
    if (e->spontaneous()) return;
    searchEdit_->setVisible(false);
    setMode(mode_);
    // A form that reads its own list loads it later; until then the grid is closed and the search
    // box stays hidden.
    if (!config_.loadsOnShow) return;
    loadList();
    laySearchBox();
    grid_->view()->setFocus();
}

bool RecordListForm::eventFilter(QObject* watched, QEvent* event) {
    // The header's place depends on the view's size, so the box is laid again after these events.
    // The event is only watched and goes on to the base class.
    if (watched == grid_->view() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        laySearchBox();
    return QDialog::eventFilter(watched, event);
}

} // namespace quarvo
