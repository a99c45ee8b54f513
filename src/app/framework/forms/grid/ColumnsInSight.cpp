/*
 * Fits the columns of a table view into the width of its viewport. KeepColumnsInSight() sets the
 * view up once and installs a filter that calls FitColumnsInSight() at each resize or showing. The
 * fit measures headings and contents, narrows the widest columns to a common cap when they do not
 * all fit, and puts the full text of the cells in their tooltips. New contents alone do not start
 * a fit, so the caller asks for one after filling the grid.
 */
#include "app/framework/forms/grid/ColumnsInSight.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace quarvo {

namespace {

// Marks a view already set up, so a second call does not install a second filter.
const char* const KeptProperty = "quarvoColumnsInSight";

// A child of the view it serves, so it lives no longer than the view. It returns false so that the
// view still handles the event itself.
class ColumnsInSightFilter : public QObject {
public:
    explicit ColumnsInSightFilter(QTableView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) FitColumnsInSight(view_);
        return false;
    }

private:
    QTableView* view_;
};

// The width a heading needs to read whole.
int headingWidth(const QHeaderView* header, int section) {
    // A header without a model measures as an empty text, leaving only the margins.
    const QString text =
        header->model() ? header->model()->headerData(section, Qt::Horizontal).toString() : QString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return QFontMetrics(header->font()).horizontalAdvance(text) + 4 * margin;
}

} // namespace

void KeepColumnsInSight(QTableView* view) {
    if (view->property(KeptProperty).toBool()) return;
    view->setProperty(KeptProperty, true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setTextElideMode(Qt::ElideRight);
    view->viewport()->installEventFilter(new ColumnsInSightFilter(view));
}

void FitColumnsInSight(QTableView* view) {
    QHeaderView* header = view->horizontalHeader();
    const int count = header->count();
    if (count == 0) return;
    std::vector<int> wanted(static_cast<size_t>(count)), least(static_cast<size_t>(count));
    int total = 0;
    for (int c = 0; c < count; ++c) {
        if (header->isSectionHidden(c)) continue;
        // Hidden columns are skipped and keep 0 in both lists, so they take no part in the total
        // or the cap.
        least[static_cast<size_t>(c)] = headingWidth(header, c);
        // The view's own measure of the column's cells and heading.
        view->resizeColumnToContents(c);
        wanted[static_cast<size_t>(c)] = std::max(least[static_cast<size_t>(c)], header->sectionSize(c));
        total += wanted[static_cast<size_t>(c)];
    }
    const int room = view->viewport()->width();
    // The widest columns are narrowed to one common width, the smallest that lets all fit.
    int cap = *std::max_element(wanted.begin(), wanted.end());
    const auto widthAt = [&](int limit) {
        int sum = 0;
        for (int c = 0; c < count; ++c)
            if (!header->isSectionHidden(c))
                sum +=
                    std::max(least[static_cast<size_t>(c)], std::min(wanted[static_cast<size_t>(c)], limit));
        return sum;
    };
    // Binary search for the largest cap that fits. Wanted widths 300, 100 and 80 with headings of
    // 50 and a room of 300 give 120, as 120 + 100 + 80 = 300. The + 1 rounds mid up; without it
    // low = mid would never move once high is low + 1. When the headings alone exceed the room,
    // low ends at 0 and each column gets its heading's width.
    if (total > room) {
        int low = 0, high = cap;
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (widthAt(mid) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        cap = low;
    }
    for (int c = 0; c < count; ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(
                c, std::max(least[static_cast<size_t>(c)], std::min(wanted[static_cast<size_t>(c)], cap)));
    // The whole text of a cut cell in its tooltip.
    QAbstractItemModel* model = view->model();
    // Written only where the tooltip differs from the text, so a mere resize does not set the same
    // data again. Disabled cells are left alone.
    for (int r = 0; model && r < model->rowCount(); ++r)
        for (int c = 0; c < count; ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            if (index.data(Qt::ToolTipRole).toString() != text && model->flags(index) & Qt::ItemIsEnabled)
                model->setData(index, text, Qt::ToolTipRole);
        }
}

} // namespace quarvo
