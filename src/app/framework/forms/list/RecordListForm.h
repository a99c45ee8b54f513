#pragma once

// The one list form of the program: a table's rows in a DataGrid, sorted by a title click on the
// server (" ASC", then " DESC" on the same title; the sorted column moves to the front, its title
// red ascending and green descending), narrowed by the accumulating conditions of its popup
// ("Visualizza &Solo le righe :", "Filtrata !" while they go beyond the base filter), searched by
// the box over the sorted column and by "&Cerca un valore in questa colonna", with F8 / F9 /
// Shift+F12 on the add, modify and delete buttons and, in select mode, the pick of a row.
//
// A list is a RecordListConfig: its query, columns, key, the card it adds and modifies with,
// its delete service, its texts and its extra actions. The form owns the edit cycle: each card
// and each deletion runs in a transaction started here when none is open (committed when the
// card saved, rolled back otherwise), then the list is read again on the row's key. Every step
// runs through the forms' one error boundary (RunGuarded).
//
//   RecordListConfig c;
//   c.sql = {"select * from TECAU where 1=1 "};
//   c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> { ... };
//   RecordListForm list(c, &keptState, parent);
//
// A form subclasses only to add what goes beyond the cycle (a side panel, an extra command).
// A big list of its own look (the article and partner lists) sets the options at the end of the
// config: its keys, its own query and title clicks, paging, a second bar and a head panel.

#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/list/BrowseFilter.h"

#include <QColor>
#include <QDialog>
#include <QKeySequence>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quarvo {

class DataGrid;
class RecordListForm;
class SearchEdit;

// What a list keeps from one opening to the next for the whole run: its filter and its sort.
struct BrowseState {
    BrowseFilter filter;
    QString sortColumn; // empty until the first title click (or the list's default sort)
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// Browsing with add, modify and delete, or picking a row for the caller.
enum class BrowseMode { Browse, Select };

// The outcome of a deletion: deleted, refused with the service's error text (shown after the
// list's deleteFailed text), or neither: the operator declined or the card showed why.
struct RowDeletion {
    bool deleted = false;
    QString error;

    static RowDeletion fromError(const QString& error) { return {error.isEmpty(), error}; }
    static RowDeletion fromCard(bool deleted) { return {deleted, {}}; }
};

// The captions of the bar and the messages of the cycle.
struct RecordListTexts {
    QString close = QStringLiteral("&Chiudi");
    QString select = QStringLiteral("&Seleziona");
    QString insert = QStringLiteral("&Aggiungi (F8)");
    QString modify = QStringLiteral("&Modifica (F9)");
    QString remove = QStringLiteral("&Elimina (S+F12) ");
    // Put before the database's text when the list cannot be read; empty: the text alone.
    QString openFailed;
    // Asked before a deletion; empty: nothing is asked (the delete service asks).
    QString deleteQuestion = QStringLiteral("Conferma eliminazione riga ?");
    // Put before the delete service's error text.
    QString deleteFailed = QStringLiteral("Errore in cancellazione:");
    // The question's default answer is No.
    bool deleteQuestionDefaultNo = false;
    // Shown when the row cannot be found again after a modification or a refused deletion;
    // empty: the cursor stays where the list puts it.
    QString relocateAfterModifyFailed;
    // Shown when an insert ends without the list standing on a row it saved: none was saved,
    // or the last one saved is not listed.
    QString relocateAfterInsertFailed;
    QString relocateAfterDeleteFailed;
};

// A command of the list beyond the cycle: a button on the bar (before the filter indicator)
// and its key.
struct RecordListAction {
    QString objectName;
    QString caption;
    QKeySequence key;
    std::function<void(RecordListForm&)> run;
    bool inSelectMode = true; // false: disabled while the list picks
    bool secondBar = false;   // on the second bar, under the first
};

// The keys of add, modify and delete: taken whether or not their button is enabled (a disabled
// button does nothing).
struct RecordListKeys {
    QList<QKeySequence> insert{QKeySequence(Qt::Key_F8)};
    QList<QKeySequence> modify{QKeySequence(Qt::Key_F9)};
    QList<QKeySequence> remove{QKeySequence(Qt::SHIFT | Qt::Key_F12)};
};

struct RecordListConfig {
    QString objectName; // the form's identifier (TFTBClassiProd ...)
    QString caption;
    QString table; // the table listed: the search box takes its column sizes
    // The list's query with its fixed conditions ("select * from TABLE where 1=1 and ..."): the
    // filter and the order follow it.
    db::SqlFragment sql;
    GridColumns columns;
    QStringList keyColumns;        // a row's key, for finding it again
    QStringList underlinedColumns; // titles shown underlined (the key)
    BrowseFilter baseFilter;       // the filter "&Visualizza tutto" goes back to
    QString defaultSortColumn;     // the order until a title is clicked; empty: the table's
    QString selectSortColumn;      // the same while the list picks; empty: defaultSortColumn
    bool closeButtonCloses = true; // "&Chiudi" closes the list
    bool doubleClickPicks = true;  // a double click picks while "&Seleziona" is enabled
    bool movesSortedColumn = true; // the sorted column moves to the front of the grid
    // false: a sort kept from an earlier opening orders the rows but leaves the columns in their
    // places until a title is clicked
    bool movesKeptSortedColumn = true;
    QStringList sortableColumns;  // the titles that sort; empty: every column
    bool insertKeyAdds = false;   // Insert adds as F8 does
    bool upperCaseSearch = false; // the search box types in capitals
    // The bar shows only what the list does: a button whose command is empty is hidden, and
    // "Seleziona" only while the list picks.
    bool hidesUnusedButtons = false;
    bool gridButton = false; // the grid's own "Griglia" button (columns, export) on the bar
    QString gridCaption;     // the title over the grid; empty: none
    QString gridObjectName;  // the grid's identifier; empty: "browseGrid"
    // false: the list stays empty at show, until the form reads it.
    bool loadsOnShow = true;
    BrowseMode mode = BrowseMode::Browse;
    RecordListTexts texts;

    // ---- the cycle; a command left empty does nothing ----
    // The card on a new row: the key of the saved row (keyColumns order), nullopt when left.
    std::function<std::optional<db::Params>(RecordListForm&)> insertWithCard;
    // The card opens again after each saved row, each in a transaction of its own, until it is
    // left; the list then stands on the last row saved. While the list picks, one row only.
    bool insertRepeats = false;
    // Browsing, the repeated insert ends on the row the cursor was on instead.
    bool insertReturnsToRow = false;
    // The insert repeats while the list picks too.
    bool insertRepeatsWhilePicking = false;
    // The card on the current row: true when saved.
    std::function<bool(RecordListForm&, const db::Row&)> modifyWithCard;
    // In its place, a card that may change the row's key: the key of the saved row, nullopt
    // when left.
    std::function<std::optional<db::Params>(RecordListForm&, const db::Row&)> modifyWithCardKey;
    // The delete service on the current row.
    std::function<RowDeletion(RecordListForm&, const db::Row&)> deleteRow;
    // Enter or a double click while browsing.
    std::function<void(RecordListForm&)> activated;
    // After a card's work or a deletion is committed (others are told of the change).
    std::function<void(RecordListForm&)> changed;
    // The current row changed, or the list was read again (a side panel follows the row).
    std::function<void(RecordListForm&)> currentRowChanged;

    std::vector<RecordListAction> actions;

    // ---- a list of its own look, and big lists; the defaults keep the list described above ----
    RecordListKeys keys;
    bool browsePopup = true;     // the grid's popup "Limita visualizzazione/Ricerca"; false: none
    bool columnSearchBox = true; // the search box over the sorted column
    bool colouredTitles = true;  // titles red or green by the sort, the key's underlined
    // A title click orders the list by reading it again in that order; false: the grid orders the
    // rows it holds (a list the form reads with filters of its own).
    bool titleSorts = true;
    int chunkSize = 0; // rows read at a time while scrolling; 0: the grid's own
    // A big list is never read whole: a row is found again by a keyed read of its one key column
    // (DataGrid::locateKey), not by reading every row before it.
    bool pagedList = false;
    // The list's query at each read, in place of sql, filter and sort: a list that narrows and
    // orders itself (by what is typed in its own boxes).
    std::function<db::SqlFragment(const RecordListForm&)> query;
    // A click on a title, in place of the sort by title.
    std::function<void(RecordListForm&, int column)> titleClicked;
    // The row about to be picked (kept for the next showing, made complete): false, no pick.
    std::function<bool(RecordListForm&, const db::Row&)> picking;
};

// The transaction of one card: `card` runs in the transaction open, or in one started here that
// is committed when the card answers true and rolled back otherwise. A failure to start or to
// commit is shown. True when the card saved and its work stands. The list's cycle runs its cards
// so; a form beyond the cycle (two grids, a command of its own) runs its cards through it too.
bool RunCardTransaction(const std::function<bool()>& card);

// The cards of an insert: `card` through RunCardTransaction, again after each saved row while
// `repeats`, until one is left; `saved` after each saved row. The key of the last row saved.
std::optional<db::Params> RunCardsUntilLeft(const std::function<std::optional<db::Params>()>& card,
                                            bool repeats, const std::function<void()>& saved = {});

// The record list form.
class RecordListForm : public QDialog {
    Q_OBJECT
public:
    // `kept`, when given, holds the filter and sort between openings: the list starts from it
    // and writes every change back.
    RecordListForm(RecordListConfig config, BrowseState* kept = nullptr, QWidget* parent = nullptr);
    ~RecordListForm() override;

    const RecordListConfig& config() const { return config_; }
    // The bound values of the list's query, for a list whose fixed conditions are set after it
    // is made (the article or party it lists); the list is not read again.
    void setQueryParams(db::Params params);
    // The list's whole query, for a list whose conditions the operator chooses on the form; the
    // list is not read again.
    void setQuery(db::SqlFragment sql);
    void setMode(BrowseMode mode);
    BrowseMode mode() const { return mode_; }

    // ---- the list ----
    // Reads the list again with the current filter and sort; a failure is shown. False then.
    bool loadList();
    bool hasRows() const;
    DataGrid* grid() const { return grid_; }
    // The current row; null when there is none.
    const db::Row* currentRecord() const;
    // The key of the current row (config keyColumns order); empty when there is no row.
    db::Params currentKey() const;
    // Moves to the row with this key; false, the row staying, when it is not listed.
    bool locate(const db::Params& key);
    // Reads the list again and moves to the row with this key.
    bool reloadAt(const db::Params& key);

    // ---- filter ----
    const BrowseFilter& filter() const { return state_.filter; }
    // Replaces the current filter (the list is not read again).
    void setFilter(BrowseFilter filter);
    // Whether the current filter goes beyond the base filter ("Filtrata !").
    bool isFiltered() const;
    // "&Visualizza tutto": back to the base filter, the list read again; a list its form reads
    // (loadsOnShow false) stays as it is until the form has read it.
    void showAll();
    // "Visualizza &Solo le righe :": keeps the rows whose value in the current cell's column
    // compares so with the cell's value.
    void keepOnlyRows(BrowseComparison comparison);

    // ---- sort ----
    // A click on the title of `column` (model position): " ASC" on a new column, the other
    // direction on the sorted one; only when the list has rows and the column sorts.
    void sortByTitle(int column);
    // Sets the sort (the list is not read again).
    void setSort(const QString& column, Qt::SortOrder order);
    const QString& sortColumn() const { return state_.sortColumn; }
    Qt::SortOrder sortOrder() const { return state_.sortOrder; }
    // The colour a title is painted in, and whether it is underlined.
    QColor titleColor(int column) const;
    bool titleUnderlined(int column) const;
    // The column (model position) shown first.
    int firstShownColumn() const;

    // ---- search ----
    // "&Cerca un valore in questa colonna": asks the value and moves to the first row of the
    // current cell's column that holds it.
    void searchInColumn();
    // Moves to the first row whose current column holds `value` (texts without regard to case
    // or trailing blanks, numbers as whole numbers, dates as dd/mm/yyyy); false when none, or
    // when the value does not fit the column (the reason shown).
    bool findValue(const QString& value);
    SearchEdit* searchEdit() const { return searchEdit_; }

    // ---- the cycle (F8, F9, Shift+F12) ----
    virtual void insertRow();
    virtual void modifyRow();
    virtual void deleteRow();

    // ---- pick ----
    // "&Seleziona": copies the current row and closes with OK (select mode, list with rows).
    void pick();
    // The row picked last.
    const db::Row& picked() const { return picked_; }

signals:
    // The list was read again (its current row may be the same row number as before).
    void listLoaded();

protected:
    QPushButton* insertButton() const { return insertButton_; }
    QPushButton* modifyButton() const { return modifyButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* selectButton() const { return selectButton_; }
    // Room beside and under the grid for a form's own widgets (hidden until a form shows them).
    QWidget* sidePanel() const { return sidePanel_; }
    QWidget* footPanel() const { return footPanel_; }
    // The bar of the buttons, for a form's own button.
    QHBoxLayout* buttonBar() const { return bar_; }
    // The form's column (the bar, the grid with its side panel, the foot panel), for a form's own
    // rows above or below them.
    QVBoxLayout* formLayout() const { return layout_; }
    // The button of the action named so; null when there is none.
    QPushButton* actionButton(const QString& objectName) const;
    // The second bar (its actions) and the room between the bars and the grid (hidden until a
    // form shows it: its own search boxes).
    QHBoxLayout* secondBar() const { return secondBar_; }
    QWidget* headPanel() const { return headPanel_; }
    // Puts these widgets of the bar first, in this order (a list whose bar reads otherwise).
    void orderBar(const std::vector<QWidget*>& first);

    void showEvent(QShowEvent* e) override;
    // The keys of the cycle and of the actions that reach the form while its window is not the
    // active one.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepState();
    // The query of the next read: the list's own, or sql with the filter and the sort.
    db::SqlFragment listQuery() const;
    // The order before any title click: the picking one while the list picks.
    QString defaultSort() const;
    void showFilterIndicator();
    void showContextMenu(const QPoint& pos);
    int columnOf(const QString& name) const;
    bool sortable(int column) const;
    // The sorted column moves to the front, the one moved before back to its place.
    void moveSortedColumn();
    void laySearchBox();
    // The handler of a key when its button is enabled; the key is taken either way.
    void runKey(QPushButton* button, void (RecordListForm::*handler)());
    // After a card or a deletion: the list read again on `key`; `failedText` when it is gone.
    void relocate(const db::Params& key, const QString& failedText);

    RecordListConfig config_;
    BrowseState* kept_;
    BrowseState state_;
    BrowseMode mode_ = BrowseMode::Browse;
    db::Row picked_;
    int movedColumn_ = -1;
    int movedFrom_ = -1;
    bool titleClicked_ = false;
    bool sortIsDefault_ = false; // the sort is the list's own, not kept nor clicked
    bool notFit_ = false;        // the last findValue's value did not fit its column

    DataGrid* grid_;
    QWidget* searchStrip_;
    SearchEdit* searchEdit_;
    QWidget* sidePanel_;
    QWidget* footPanel_;
    QHBoxLayout* bar_;
    QVBoxLayout* layout_;
    QHBoxLayout* secondBar_;
    QWidget* headPanel_;
    QPushButton* filteredButton_;
    QPushButton* closeButton_;
    QPushButton* selectButton_;
    QPushButton* insertButton_;
    QPushButton* deleteButton_;
    QPushButton* modifyButton_;
    std::vector<std::pair<QPushButton*, bool>> actionButtons_; // with inSelectMode
    QMenu* popup_;
};

} // namespace quarvo
