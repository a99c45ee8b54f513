/*
 * Keeps a table of cells in step with rows that belong to a form, writing marks and quantities
 * straight into those rows. The form binds its vector first, since without it the row count is 0,
 * then calls fill() to create the cells that toggling, painting and text changes work on. It must
 * call fill() again whenever the vector's contents are replaced. Qt reports program writes and
 * typed text through the same cellChanged signal, so filling_ is raised around the former and
 * quantityEdited() ignores them.
 */
#include "purchasing/forms/SelectionGrid.h"

#include "app/data/LookupSupport.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace quarvo {

namespace {

const QColor Grey(0xC0, 0xC0, 0xC0);
const QColor PaleYellow(0xFF, 0xFF, 0xC0);

} // namespace

SelectionGrid::SelectionGrid(const QStringList& titles, Columns columns, QWidget* parent)
    : QTableWidget(parent), columns_(columns) {
    setColumnCount(static_cast<int>(titles.size()));
    setHorizontalHeaderLabels(titles);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setStretchLastSection(true);
    // A double click on the quantity opens its cell editor through the edit triggers, so it must
    // not turn the mark as well.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != columns_.qta) toggle(row);
    });
    connect(this, &QTableWidget::cellChanged, this, &SelectionGrid::quantityEdited);
}

void SelectionGrid::fill(const std::function<QStringList(int)>& texts, int sortedColumn) {
    filling_ = true;
    const int count = rows();
    setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const QStringList cells = texts(i);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == columns_.qta) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == columns_.qtaRich || c == columns_.qta)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(i, c, item);
        }
        paintRow(i);
    }
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* h = horizontalHeaderItem(c);
        h->setForeground(c == sortedColumn ? QColor(Qt::yellow) : QColor(Qt::black));
        h->setBackground(c == sortedColumn ? QColor(Qt::darkGreen) : QColor());
    }
    filling_ = false;
}

// The flag is put back to its earlier value, not cleared: fill() calls this for each row with the
// flag already set, and clearing it would make the next cells written count as typed quantities.
void SelectionGrid::paintRow(int row) {
    // Colours change the items too: not an edit of the quantity.
    const bool wasFilling = filling_;
    filling_ = true;
    const bool selected = mark_(row).selected;
    for (int c = 0; c < columnCount(); ++c) {
        const QColor back = selected                                      ? Grey
                            : (c == columns_.qta || c == columns_.select) ? PaleYellow
                                                                          : QColor(Qt::white);
        if (QTableWidgetItem* cell = item(row, c)) cell->setBackground(back);
    }
    filling_ = wasFilling;
}

void SelectionGrid::toggle(int row) {
    if (row < 0 || row >= rows()) return;
    // Mark holds references, so writing through this const copy changes the form's row itself.
    const Mark m = mark_(row);
    m.selected = !m.selected;
    m.changed = true;
    setCellText(row, columns_.select, markText(m.selected));
    paintRow(row);
}

// Going through toggle() sets `changed` only on rows whose mark really turns: with marks S, N, S
// and `selected` true, just the second row becomes changed.
void SelectionGrid::setAll(bool selected) {
    for (int i = 0; i < rows(); ++i)
        if (mark_(i).selected != selected) toggle(i);
}

void SelectionGrid::setCellText(int row, int column, const QString& text) {
    const bool wasFilling = filling_;
    filling_ = true;
    item(row, column)->setText(text);
    filling_ = wasFilling;
}

void SelectionGrid::focusColumn(int column) {
    setCurrentCell(currentRow() < 0 ? 0 : currentRow(), column);
    setFocus();
}

// A refused text leaves the row untouched and the cell gets the row's quantity back. An accepted
// one goes into the row first: typing 3 over 5 on a row marked N stores 3, then toggle() turns the
// mark to S and repaints the row.
void SelectionGrid::quantityEdited(int row, int column) {
    if (filling_ || column != columns_.qta) return;
    const Mark m = mark_(row);
    const TypedNumber typed =
        ReadTypedNumber(S("Qta"), item(row, column)->text(), NumberFormat::numeric(18, 4).nonNegative());
    if (!typed.ok()) {
        Messages::error(typed.error);
        setCellText(row, column, quantityText(m.qta));
        setCurrentCell(row, column);
        setFocus();
        return;
    }
    m.qta = typed.value;
    m.changed = true;
    // A changed quantity selects the row.
    if (!m.selected) toggle(row);
}

// On the quantity column Space goes on to the table, where any key may start the editor.
void SelectionGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && (!spaceAlone_ || event->modifiers() == Qt::NoModifier) &&
        currentColumn() != columns_.qta) {
        toggle(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool LoadSelection(const std::function<void()>& load) {
    // Set only after `load` has returned, so an exception of any type leaves the result false.
    bool loaded = false;
    RunGuarded([&load, &loaded] {
        try {
            load();
            loaded = true;
        } catch (const std::exception& e) {
            Messages::error(S("ERRORE APERTURA:") + lookup::errorText(e));
        }
    });
    return loaded;
}

} // namespace quarvo
