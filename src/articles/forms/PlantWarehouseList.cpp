/*
 * Shows one table's rows in a grid dialog and drives the add, change, delete and pick steps,
 * leaving the card, the key columns and the extra conditions to the derived class. Sort and filter
 * live in the caller's ListState: title clicks and the popup menu write it, and reload() turns it
 * into one select. A row is remembered across a reload by its key texts, which locateKey() looks
 * for in the fresh data. Nothing is read before showEvent(), which loads the list and then ties
 * the search box to the front column.
 */
#include "articles/forms/PlantWarehouseList.h"

#include "app/data/DataModule.h"
#include "app/data/SqlServices.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

// The state is kept by reference, so it must outlive the dialog, and sort and filter changes stay
// in it after closing. No query runs here because reload() calls virtuals of the derived class,
// which cannot be reached while this constructor runs.
PlantWarehouseList::PlantWarehouseList(const QString& objectName, const QString& table,
                                       const QString& defaultSort, GridColumns columns, ListState& state,
                                       ListMode mode, QWidget* parent)
    : QDialog(parent), table_(table), defaultSort_(defaultSort), state_(state), mode_(mode) {
    setObjectName(objectName);
    closeButton = NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Chiudi (ALT-F4)"));
    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    addButton_ = NewBarButton(this, QStringLiteral("addButton"), QStringLiteral("&Aggiungi (F8)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina (S+F12) "));
    filteredButton = NewBarButton(this, QStringLiteral("filteredButton"), QStringLiteral("Filtrata !"));
    filteredButton->setVisible(false);
    bar_ = new QHBoxLayout;
    for (QPushButton* b : {closeButton, selectButton, addButton_, modifyButton, deleteButton})
        bar_->addWidget(b);
    bar_->addStretch();
    bar_->addWidget(filteredButton);

    listGrid = new DataGrid(this);
    listGrid->setObjectName(QStringLiteral("listGrid"));
    listGrid->setColumns(std::move(columns));
    searchEdit = new SearchEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setDataSource(listGrid);
    ForceUpperCase(searchEdit);
    // Stays hidden until showEvent() has given it a column to search.
    searchEdit->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar_);
    layout->addWidget(searchEdit);
    layout->addWidget(listGrid, 1);
    resize(760, 480);

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    gridMenu->addSection(QStringLiteral("-------Limita visualizzazione/Ricerca-------"));
    auto* all = gridMenu->addAction(QStringLiteral("&Visualizza tutto"));
    all->setObjectName(QStringLiteral("showAllAction"));
    connect(all, &QAction::triggered, this, [this] { guarded([this] { showAll(); }); });
    QMenu* only = gridMenu->addMenu(QStringLiteral("Visualizza &Solo le righe :"));
    const struct {
        const char* name;
        const char* caption;
    } limits[] = {{"equalAction", "=  &Con questo valore"},
                  {"differentAction", "<> Con valore &Diverso  da questo"},
                  {"greaterAction", ">  Con valore &Maggiore di questo"},
                  {"lessAction", "<  Con valore mi&Nore di questo"}};
    for (const auto& l : limits) {
        const QString caption = QString::fromUtf8(l.caption);
        auto* a = only->addAction(caption);
        a->setObjectName(QLatin1String(l.name));
        // The SQL operator is cut from the caption itself: "=  &Con questo valore" gives "= " and
        // then "=", while "<> Con valore" gives "<>". A caption must therefore keep its operator
        // in the first two characters.
        const QString op = caption.left(2).trimmed();
        connect(a, &QAction::triggered, this,
                [this, op] { guarded([this, op] { limitToCurrentValue(op); }); });
    }
    auto* find = gridMenu->addAction(QStringLiteral("&Cerca un valore in questa colonna"));
    find->setObjectName(QStringLiteral("findAction"));
    connect(find, &QAction::triggered, this, [this] { guarded([this] { askFindValue(); }); });
    // With this policy the view emits customContextMenuRequested, which popup() answers, instead
    // of handling the menu event itself.
    listGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listGrid->view(), &QWidget::customContextMenuRequested, this, &PlantWarehouseList::popup);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectButton, &QPushButton::clicked, this, [this] { guarded([this] { pick(); }); });
    connect(addButton_, &QPushButton::clicked, this, [this] { guarded([this] { add(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { guarded([this] { change(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([this] { remove(); }); });
    connect(listGrid, &DataGrid::headerClicked, this,
            [this](int column) { guarded([this, column] { onHeaderClicked(column); }); });
    connect(listGrid, &DataGrid::activated, this, [this](int) {
        if (mode_ == ListMode::Select)
            guarded([this] { pick(); });
        else
            guarded([this] { activateInBrowse(); });
    });
}

// Keeps exceptions from escaping a Qt slot or event handler into the event loop. Only
// std::exception and its descendants are caught.
void PlantWarehouseList::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

const db::Row* PlantWarehouseList::currentRecord() const {
    return listGrid->currentRecord();
}

// The query runs on showing, when the derived class is complete. Select is first set from the mode
// alone, and reload() then narrows it to lists that have rows.
void PlantWarehouseList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const bool picks = mode_ == ListMode::Select;
    selectButton->setEnabled(picks);
    selectButton->setDefault(picks);
    guarded([this] {
        reload();
        bindSearch();
    });
    searchEdit->setVisible(true);
    listGrid->view()->setFocus();
}

// Builds the query from the fixed conditions, the kept filter and the sort, then restores the
// cursor by key. An empty key, or one no longer in the result, puts the cursor on the first row.
void PlantWarehouseList::reload(const QStringList& key) {
    const QString sortColumn = state_.sortColumn.isEmpty() ? defaultSort_ : state_.sortColumn;
    // The neutral 1=1 lets each condition start with " and", whether or not another one precedes
    // it.
    db::SqlFragment query{QStringLiteral("select * from ") + table_ + QStringLiteral(" where 1=1 "), {}};
    query.add(fixedConditions());
    query.add(state_.filter);
    // A column name cannot be bound as a parameter and goes into the text as it is, so anything
    // but a plain identifier is left out and the query runs unsorted.
    if (db::IsPlainIdentifier(sortColumn))
        query.add(QStringLiteral(" order by ") + sortColumn +
                  (state_.order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = listGrid->open(query.sql, query.params);
    // locateKey() scans loaded rows only, so the whole result has to be in the model before a key
    // is looked up.
    if (failure.isEmpty()) listGrid->model()->fetchAll();
    QApplication::restoreOverrideCursor();
    // On failure the cursor and the row buttons are left as they were; only the filter mark is
    // brought in line with the state.
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + failure);
        updateFilteredButton();
        return;
    }
    // The grid keeps the order the query gave, and a title click toggles it from there.
    const int sortIndex = listGrid->model()->columnIndex(sortColumn);
    // The index is negative when the sort column is not among the grid's columns; the rows then
    // keep the query's order without a sort being set on the grid.
    if (sortIndex >= 0) listGrid->sortByColumn(sortIndex, state_.order);
    const int first = listGrid->view()->horizontalHeader()->logicalIndex(0);
    if (key.isEmpty() || !locateKey(key)) listGrid->first();
    // The focused column is what limitToCurrentValue() and findValue() work on, so it is put back
    // on the column shown at the front.
    listGrid->setFocusedColumn(first);
    updateFilteredButton();
    const bool rows = listGrid->visibleRowCount() > 0;
    modifyButton->setEnabled(rows);
    deleteButton->setEnabled(rows);
    selectButton->setEnabled(rows && mode_ == ListMode::Select);
}

// Only narrowing beyond the base filter counts as filtered. Parameters are compared too, because
// the same text "X = ?" with 5 or with 7 selects different rows.
void PlantWarehouseList::updateFilteredButton() {
    const bool filtered =
        state_.filter.sql != state_.baseFilter.sql || state_.filter.params != state_.baseFilter.params;
    filteredButton->setVisible(filtered);
    filteredButton->setEnabled(filtered);
}

void PlantWarehouseList::bindSearch() {
    const int first = listGrid->view()->horizontalHeader()->logicalIndex(0);
    // A header without sections gives -1, and there is then no column to search.
    if (first < 0) return;
    const QString field = listGrid->model()->column(first).name;
    searchEdit->setDataField(field);
    // The lengths are looked up by upper-case name. A column of length 26 limits the box to 26
    // characters; one that is not listed yields 0 and falls back to 10.
    const int length = TextColumnLengths(*DataModule::instance(), table_).value(field.toUpper(), 0);
    searchEdit->setMaxLength(length > 0 ? length : 10);
}

// Gives the trimmed key texts in the order of keyColumns(). locateKey() compares whole lists, so a
// key returned by insertWithCard() must have the same order and no padding: "A1  " in the row
// becomes "A1" here.
QStringList PlantWarehouseList::keyOf(const db::Row& row) const {
    QStringList key;
    for (const QString& column : keyColumns())
        key << row.text(column).trimmed();
    return key;
}

// Linear scan over the model's rows, not the grid's visible ones; the first match becomes current.
// False leaves the cursor to the caller.
bool PlantWarehouseList::locateKey(const QStringList& key) {
    QueryTableModel* m = listGrid->model();
    for (int r = 0; r < m->rowCountLoaded(); ++r)
        if (keyOf(m->row(r)) == key) return listGrid->setCurrentRow(r);
    return false;
}

// The grid has already sorted itself, so its order is only recorded here for the next reload() and
// no query is run.
void PlantWarehouseList::onHeaderClicked(int column) {
    state_.sortColumn = listGrid->model()->column(column).name;
    state_.order = listGrid->sortOrder();
    QHeaderView* header = listGrid->view()->horizontalHeader();
    // The previous column goes home before the next one moves, so that movedFrom_ is always a
    // place in the undisturbed order. With A B C D, clicking C gives C A B D and movedFrom_ 2;
    // clicking D first restores A B C D, then gives D A B C and movedFrom_ 3. A second click on
    // the same column moves nothing.
    if (movedColumn_ >= 0 && movedColumn_ != column) {
        header->moveSection(header->visualIndex(movedColumn_), movedFrom_);
        movedColumn_ = -1;
    }
    if (movedColumn_ != column) {
        movedFrom_ = header->visualIndex(column);
        header->moveSection(movedFrom_, 0);
        movedColumn_ = column;
    }
    // A search still pending was typed for the old column, so it is stopped before the box is
    // bound to the new one.
    searchEdit->StopSearchTimer();
    bindSearch();
    listGrid->setFocusedColumn(column);
}

// For a scrolling view the position comes in viewport coordinates, so the viewport does the
// mapping; the view itself would be off by its headers.
void PlantWarehouseList::popup(const QPoint& pos) {
    gridMenu->popup(listGrid->view()->viewport()->mapToGlobal(pos));
}

// Goes back to the base filter rather than to no filter, so the conditions the list was opened
// with stay in force. The key is taken first because the reload replaces the rows.
void PlantWarehouseList::showAll() {
    const db::Row* row = currentRecord();
    const QStringList key = row ? keyOf(*row) : QStringList();
    state_.filter = state_.baseFilter;
    reload(key);
}

// Each call adds one more condition to the kept filter, so repeated choices narrow the list
// further until showAll().
void PlantWarehouseList::limitToCurrentValue(const QString& op) {
    const int column = listGrid->focusedColumn();
    const int row = listGrid->currentRow();
    if (column < 0 || row < 0) return;
    const QString name = listGrid->model()->column(column).name;
    // The name is written into the SQL text, unlike the value, which is bound.
    if (!db::IsPlainIdentifier(name)) return;
    const QVariant value = listGrid->model()->raw(row, column);
    if (!value.isValid() || value.isNull()) {
        // A missing value is matched as such; no value is above or below it.
        if (op == QLatin1String("="))
            state_.filter.add(QStringLiteral(" and ") + name + QStringLiteral(" is null "));
        else if (op == QLatin1String("<>"))
            state_.filter.add(QStringLiteral(" and ") + name + QStringLiteral(" is not null "));
        else
            state_.filter.add(QStringLiteral(" and 1 = 0 "));
    } else {
        // With ">" on a cell of column QTA holding 5 this adds " and QTA > ? " and the parameter
        // 5.
        state_.filter.add(QStringLiteral(" and ") + name + QLatin1Char(' ') + op + QStringLiteral(" ? "),
                          {value});
    }
    // With "<>", ">" or "<" the current row drops out of its own result, so its key is not found
    // and reload() goes to the first row.
    const QStringList key = keyOf(listGrid->model()->row(row));
    reload(key);
}

// Picks a comparison by the column's format, then walks the rows as displayed. An empty value on a
// text column matches the first blank or null cell.
bool PlantWarehouseList::findValue(const QString& value) {
    const int column = listGrid->focusedColumn();
    if (column < 0) return false;
    QueryTableModel* m = listGrid->model();
    const ColFormat format = m->formatOf(column);
    std::function<bool(const QVariant&)> matches;
    const QString wanted = value.trimmed();
    if (format == ColFormat::Text) {
        matches = [wanted](const QVariant& v) {
            return v.toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        };
    } else if (format == ColFormat::Integer || format == ColFormat::Decimal) {
        bool ok = false;
        // Only whole numbers are accepted: "12,5" does not parse and the search ends with false.
        const qint64 number = wanted.toLongLong(&ok);
        if (!ok) return false;
        matches = [number](const QVariant& v) {
            if (v.metaType() == QMetaType::fromType<Decimal>())
                return v.value<Decimal>() == Decimal(static_cast<long long>(number));
            // Doubles are compared as doubles, since converting 12.5 to an integer first would let
            // it match a whole number.
            if (v.metaType().id() == QMetaType::Double) return v.toDouble() == static_cast<double>(number);
            return v.isValid() && !v.isNull() && v.toLongLong() == number;
        };
    } else if (format == ColFormat::Date || format == ColFormat::DateTime) {
        const QDate date = QDate::fromString(wanted, QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid()) return false;
        matches = [date](const QVariant& v) {
            // The time of day is ignored, so 05/03/2024 finds a cell holding 05/03/2024 14:30.
            return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() == date
                                                             : v.toDate() == date;
        };
    } else {
        Messages::warning(QStringLiteral("Operazione non consentita in questa colonna !"));
        return false;
    }
    // Visible positions differ from model rows once the grid has sorted, so each one is translated
    // before the model is read; a negative result is skipped.
    for (int r = 0; r < listGrid->visibleRowCount(); ++r) {
        const int source = listGrid->sourceRowAt(r);
        if (source >= 0 && matches(m->raw(source, column))) return listGrid->setCurrentRow(source);
    }
    return false;
}

void PlantWarehouseList::askFindValue() {
    const int column = listGrid->focusedColumn();
    if (column < 0) return;
    const ColFormat format = listGrid->model()->formatOf(column);
    // The format is checked before asking, so nobody types a value for a column that cannot be
    // searched or gets "Non trovato!" after the warning. The list must match the formats
    // findValue() handles.
    if (format != ColFormat::Text && format != ColFormat::Integer && format != ColFormat::Decimal &&
        format != ColFormat::Date && format != ColFormat::DateTime) {
        Messages::warning(QStringLiteral("Operazione non consentita in questa colonna !"));
        return;
    }
    QString value;
    if (!Messages::inputText(QStringLiteral("Ricerca"), QStringLiteral("Valore:"), value)) return;
    if (!findValue(value)) Messages::info(QStringLiteral("Non trovato!"));
}

void PlantWarehouseList::keyPressEvent(QKeyEvent* e) {
    // The keypad flag is masked out so that Insert on the numeric pad counts as plain Insert.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    auto run = [this, e](QPushButton* b, void (PlantWarehouseList::*step)()) {
        // The key is consumed even when its button is disabled, so it does nothing rather than
        // passing on to QDialog. The button's state thus governs key and click alike.
        e->accept();
        if (b->isEnabled()) guarded([this, step] { (this->*step)(); });
    };
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F8) return run(addButton_, &PlantWarehouseList::add);
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Insert && insertAdds_)
        return run(addButton_, &PlantWarehouseList::add);
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F9)
        return run(modifyButton, &PlantWarehouseList::change);
    if (mods == Qt::ShiftModifier && e->key() == Qt::Key_F12)
        return run(deleteButton, &PlantWarehouseList::remove);
    QDialog::keyPressEvent(e);
}

// The key of the current row is saved before the card opens, as the place to return to when
// nothing is added.
void PlantWarehouseList::add() {
    const db::Row* current = currentRecord();
    const QStringList bookmark = current ? keyOf(*current) : QStringList();
    std::optional<QStringList> saved;
    {
        // The inner block ends the scope before reload(), so the list is read after the commit or
        // the rollback and not in the middle of the transaction.
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        saved = insertWithCard();
        if (saved) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) {
                Messages::error(failure);
                // After a failed commit the new key does not exist in the table, so it is dropped
                // and the reload uses the bookmark.
                saved.reset();
            }
        }
    }
    // A new row is found by its key; otherwise the cursor goes back where it was.
    reload(saved ? *saved : bookmark);
}

// The list is read again even when the card was left without saving, which also refreshes the row
// the cursor returns to.
void PlantWarehouseList::change() {
    const db::Row* current = currentRecord();
    if (!current) return;
    // A copy, so that the card's row does not depend on what happens to the grid's data meanwhile.
    const db::Row row = *current;
    const QStringList key = keyOf(row);
    {
        TransactionScope scope(*DataModule::instance());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        if (changeWithCard(row)) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) Messages::error(failure);
        }
    }
    reload(key);
}

void PlantWarehouseList::remove() {
    const db::Row* current = currentRecord();
    if (!current) return;
    const db::Row row = *current;
    const QStringList key = keyOf(row);
    // After a deletion the old key is gone, so the list restarts at the first row. Otherwise the
    // data is unchanged by this form and the cursor is simply put back without a query.
    if (deleteWithCard(row))
        reload();
    else
        locateKey(key);
}

void PlantWarehouseList::pick() {
    if (mode_ != ListMode::Select) return;
    const db::Row* current = currentRecord();
    if (!current) return;
    // The row is handed over before accept(), so the choice is in place when the dialog's exec()
    // returns.
    takePick(*current);
    accept();
}

} // namespace quarvo
