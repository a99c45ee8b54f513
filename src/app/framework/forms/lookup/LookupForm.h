#pragma once

// The base of the lookup (zoom) forms: a modal list over one select on the second connection
// (IBDB1), each run in a fresh read transaction. It counts the rows ("Num.Righe="), sorts on the
// server by a header click (ASC, DESC, ASC) or F6 (next column), re-runs the query when the
// grid's filter changes, and after the choice reads the chosen row again by its key columns so
// that the caller can read any column of it (ZResult()).
//
// A descendant sets sqlStr, SqlRead, sOrder and TabKeys (and its grid columns) in its
// constructor, overrides BuildSqlExec to replace $FILTRO / $TABELLA with its bound conditions,
// and offers a picker routine that creates it, shows it (ShowZoom) and reads the chosen row.

#include "app/framework/LookupQuery.h"

#include <QDialog>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QStyledItemDelegate;

namespace quarvo {

class DataGrid;

// The lookup base form (TfrmfsZm01).
class LookupForm : public QDialog {
    Q_OBJECT
public:
    explicit LookupForm(QWidget* parent = nullptr);
    ~LookupForm() override;

    // Shows the form modally; true when a row was chosen: ZResult() then holds it.
    bool ShowZoom();

    // ---- the texts of the list ----
    SqlPart sqlStr;        // the template, "... where 1=1 $FILTRO ..."
    SqlPart SqlExec;       // the list really run (markers replaced)
    SqlPart SqlRead;       // the read-back template with "$KEYS"
    SqlPart SqlReadExec;   // the read-back really run
    QString sOrder;        // the sort column (may carry blanks); empty: no order
    QString sOrderMode;    // " ASC ", " DESC " or empty
    QString FilterStr;     // the text of the grid's filter, trimmed
    QString TabKeys;       // "col1;col2;"

    // The chosen row read again (the first of the read-back).
    const db::Row& ZResult() const;
    bool hasResult() const { return !readBack_.empty(); }
    const std::vector<db::Row>& readBackRows() const { return readBack_; }

    // ---- operations ----
    virtual void SortOnColumn(const QString& column);
    // Sets the built flag and SqlExec := sqlStr. Descendants call it first.
    virtual void BuildSqlExec();
    // SqlReadExec := SqlRead. False stops the choice (a descendant's read-back it cannot make).
    virtual bool BuildSqlReadExec();
    virtual void AfterSelect() {}

    // Runs the list: count, fetch size, order. False when the database refused it (the message
    // is shown, the list is empty).
    bool RunQuery();
    void HighlightSortColumn(const QString& name);
    // F6: sorts by the next visible column after the focused one.
    void SortNext();
    // The choice of the current row (Enter, double click, "Seleziona").
    void Select();

    // The text of the last list run, its count (-1 when none was made) and the fetch size.
    const ZoomListQuery& lastQuery() const { return lastQuery_; }
    qint64 lastCount() const { return lastCount_; }
    bool queryBuilt() const { return built_; }

    DataGrid* grid() const { return cxGrid1; }
    QLabel* countLabel() const { return STlabCount; }

    // ---- components ----
    QWidget* PnlTop;
    QPushButton* cxButton1;   // "Annulla"
    QPushButton* cxButton2;   // "Seleziona" (default)
    QPushButton* cxButton3;   // "F6 Cambia ordinamento"
    DataGrid* cxGrid1;
    QLabel* STlabCount;
    QAction* ActAnnulla;
    QAction* ActSelect;
    QAction* ActSortNext;

protected:
    void showEvent(QShowEvent* e) override;
    // Replaces a marker of SqlExec (and optionally of SqlRead) with the given part.
    void replaceInExec(const QString& marker, const SqlPart& part);
    void replaceInRead(const QString& marker, const SqlPart& part);
    // The current row of the list, or null.
    const db::Row* currentRow() const;

private:
    void onHeaderClicked(int column);
    void onFilterChanged();
    std::vector<ZoomFilterColumn> filterColumns() const;

    bool built_ = false;
    bool shown_ = false;
    SqlPart gridFilter_;
    ZoomListQuery lastQuery_;
    qint64 lastCount_ = -1;
    std::vector<db::Row> readBack_;
    QStyledItemDelegate* contentDelegate_;
    QStyledItemDelegate* sortDelegate_;
};

} // namespace quarvo
