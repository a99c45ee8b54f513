#pragma once

// The grid of a purchasing selection form (the planned rows to order, the proposals to order):
// one line per row held in memory, its "S"/"N" mark toggled by Space or a double click outside
// the quantity, its quantity typed in place (a changed quantity selects the row), selected rows
// grey and the quantity and mark of the others pale yellow, the sort column's title yellow on
// green. What a form does with the rows (sorting, applying, confirming) stays in the form.

#include "app/db/Decimal.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace quarvo {

class SelectionGrid : public QTableWidget {
    Q_OBJECT
public:
    // Where the quantity, the requested quantity and the selection mark stand.
    struct Columns {
        int qta;
        int qtaRich;
        int select;
    };
    SelectionGrid(const QStringList& titles, Columns columns, QWidget* parent = nullptr);

    // The rows shown: any row with `selected`, `changed` and `qta`. The vector is kept by
    // reference, so the form may fill it again before each fill().
    template <class Row> void bind(std::vector<Row>& rows) {
        count_ = [&rows] { return static_cast<int>(rows.size()); };
        mark_ = [&rows](int i) -> Mark {
            Row& r = rows[static_cast<size_t>(i)];
            return {r.selected, r.changed, r.qta};
        };
    }
    // Whether Space toggles only when pressed alone (off: with any modifier too).
    void setSpaceAlone(bool alone) { spaceAlone_ = alone; }

    // The grid again from the rows, `texts(i)` the cells of row i; `sortedColumn` (-1: none) gets
    // its title yellow on green.
    void fill(const std::function<QStringList(int)>& texts, int sortedColumn);
    // Turns the row's mark and marks it changed.
    void toggle(int row);
    // Every row's mark to `selected`.
    void setAll(bool selected);
    // A cell's text set by the form, not taken as the operator's edit.
    void setCellText(int row, int column, const QString& text);
    // The current row (the first when there is none) on `column`, focused.
    void focusColumn(int column);

    static QString quantityText(const Decimal& d) { return d.normalized().toString(); }
    static QString markText(bool selected) { return selected ? QStringLiteral("S") : QStringLiteral("N"); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Mark {
        bool& selected;
        bool& changed;
        Decimal& qta;
    };
    int rows() const { return count_ ? count_() : 0; }
    void paintRow(int row);
    void quantityEdited(int row, int column);

    Columns columns_;
    std::function<int()> count_;
    std::function<Mark(int)> mark_;
    bool spaceAlone_ = false;
    // Set while the program writes cells: cellChanged is then no edit of the quantity.
    bool filling_ = false;
};

// Runs `load` guarded: a failure shown as "ERRORE APERTURA:" and the reason; false then.
bool LoadSelection(const std::function<void()>& load);

} // namespace quarvo
