#pragma once

// The lookup (zoom) form: a modal list over one select on the second connection (IBDB1), each
// run in a fresh read transaction. It counts the rows ("Num.Righe="), sorts on the server by a
// header click (ASC, DESC, ASC) or F6 (next column), re-runs the query when the grid's filter
// changes, and after the choice reads the chosen row again by its key columns so that the
// caller can read any column of it.
//
// A lookup is a LookupDescription: its texts, columns, keys, starting order and title, with the
// caller's conditions already built. Each subsystem keeps its lookups beside its forms as a
// function that makes the description and a picker routine on top of LookupForm::pickChoice:
//
//   std::optional<LookupChoice> ZoomFart2Article(const QString& own, const QString& title, QWidget* parent) {
//       return LookupForm::pickChoice(articleLookup(own, title), "codart", "descart", parent);
//   }

#include "app/db/SqlFragment.h"
#include "app/framework/LookupQuery.h"
#include "app/framework/QueryTableModel.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QStyledItemDelegate;

namespace quarvo {

class DataGrid;

// What one lookup lists and how it reads the chosen row back. Every member has its empty
// default, so a description names only what it uses.
struct LookupDescription {
    QString objectName{};     // the original identifier of the lookup, the form's objectName
    QString title{};          // the window title
    GridColumns columns{};    // in the order of the select list
    db::SqlFragment list{};   // the list template: "... where 1=1 $FILTRO ..."
    db::SqlFragment filter{}; // the caller's conditions: every "$FILTRO" of the list becomes this
    db::SqlFragment read{};   // the read-back template with "$KEYS"
    QString keys{};           // the key columns of a row, "col1;col2;"
    QString order{};          // the starting sort column, blanks kept (" ragsociale "); empty: none
    // When set, picks the read-back template by the chosen row in place of `read`; an error
    // text keeps the form open with that message.
    std::function<LookupReadBack(const db::Row&)> readFor{};
};

// What a picker hands back: the chosen code, its description or name, and the chosen row as
// read back, for any other column.
struct LookupChoice {
    QString code;
    QString description;
    db::Row row;
};

// The choice of a lookup keyed by a number (extensions, accounts, VAT document types); `code`
// holds the same number as text.
struct NumberedChoice : LookupChoice {
    qint64 number = 0;
};

// The lookup form (TfrmfsZm01).
class LookupForm : public QDialog {
    Q_OBJECT
public:
    explicit LookupForm(LookupDescription description, QWidget* parent = nullptr);
    ~LookupForm() override;

    // Shows the form modally: the chosen row read back (the first row of the read-back), or
    // nullopt when the form was left.
    [[nodiscard]] std::optional<db::Row> ShowZoom();
    // Creates the lookup, shows it and frees it; the chosen row or nullopt.
    [[nodiscard]] static std::optional<db::Row> pick(LookupDescription description,
                                                     QWidget* parent = nullptr);
    // The same, handing back two columns of the chosen row as code and description.
    [[nodiscard]] static std::optional<LookupChoice> pickChoice(LookupDescription description,
                                                                const QString& codeColumn,
                                                                const QString& descriptionColumn,
                                                                QWidget* parent = nullptr);
    [[nodiscard]] static std::optional<NumberedChoice> pickNumbered(LookupDescription description,
                                                                    const QString& numberColumn,
                                                                    const QString& descriptionColumn,
                                                                    QWidget* parent = nullptr);

    // Every row of the last read-back (a read-back that joins tables may return several, the
    // chosen one first); empty until a choice.
    const std::vector<db::Row>& readBackRows() const { return readBack_; }

    // The state of the list: the sort column and mode (" ASC ", " DESC " or empty), the text of
    // the grid's filter (trimmed, empty without one), the last list run with its count (-1
    // when none was made), and whether the query has been built at least once.
    const QString& sortColumn() const { return sOrder_; }
    const QString& sortMode() const { return sOrderMode_; }
    const QString& filterText() const { return filterStr_; }
    const LookupListQuery& lastQuery() const { return lastQuery_; }
    qint64 lastCount() const { return lastCount_; }
    bool queryBuilt() const { return built_; }

protected:
    void showEvent(QShowEvent* e) override;
    DataGrid* grid() const { return grid_; }
    // The current row of the list, else its first row, else null.
    const db::Row* currentRow() const;
    // Places a panel of a lookup's own between the list and the count.
    void insertPanel(QWidget* panel);

private:
    // Runs the list: count, fetch size, order. False when the database refused it (the message
    // is shown, the list is empty).
    bool RunQuery();
    void SortOnColumn(const QString& column);
    void HighlightSortColumn(const QString& name);
    // F6: sorts by the next visible column after the focused one.
    void SortNext();
    // The choice of the current row (Enter, double click, "Seleziona").
    void Select();
    void onHeaderClicked(int column);
    void onFilterChanged();
    std::vector<LookupFilterColumn> filterColumns() const;

    LookupDescription description_;
    db::SqlFragment sqlExec_; // the list with its markers replaced
    QString sOrder_;
    QString sOrderMode_;
    QString filterStr_;
    bool built_ = false;
    bool shown_ = false;
    db::SqlFragment gridFilter_;
    LookupListQuery lastQuery_;
    qint64 lastCount_ = -1;
    std::vector<db::Row> readBack_;

    QPushButton* sortNextButton_;
    QPushButton* cancelButton_;
    QPushButton* selectButton_;
    DataGrid* grid_;
    QLabel* countLabel_;
    QAction* cancelAction_;
    QAction* selectAction_;
    QAction* sortNextAction_;
    QStyledItemDelegate* contentDelegate_;
    QStyledItemDelegate* sortDelegate_;
};

} // namespace quarvo
