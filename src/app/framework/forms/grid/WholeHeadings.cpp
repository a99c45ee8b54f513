/*
 * Widens columns that are narrower than their heading text and never narrows one. An
 * application-wide event filter hands each header being polished to KeepHeadingsWhole(), which
 * marks it and gives it one HeadingWidths child. That child reacts to resizes and column counts
 * from the header and to text and layout changes from the model, and ends with it.
 */
#include "app/framework/forms/grid/WholeHeadings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace quarvo {

namespace {

const char* const KeptProperty = "quarvoHeadingsWhole";

// Widens the columns of one heading to their texts; a child of the heading.
class HeadingWidths : public QObject {
public:
    explicit HeadingWidths(QHeaderView* header) : QObject(header), header_(header) {
        connect(header, &QHeaderView::sectionResized, this, [this](int section) { widen(section); });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { widenAll(); });
        widenAll();
    }

private:
    // The heading's texts come from its model, which a view may change.
    void followModel() {
        // No signal used here tells that the header got another model, so each widening pass
        // compares the pointers and moves the connections when they differ.
        QAbstractItemModel* m = header_->model();
        if (m == model_) return;
        if (model_) disconnect(model_, nullptr, this, nullptr);
        model_ = m;
        if (!m) return;
        // After the model's other listeners: the view lays its columns out first.
        const auto later = [this] { QTimer::singleShot(0, this, [this] { widenAll(); }); };
        connect(m, &QAbstractItemModel::headerDataChanged, this, later);
        connect(m, &QAbstractItemModel::modelReset, this, later);
        connect(m, &QAbstractItemModel::columnsInserted, this, later);
        connect(m, &QAbstractItemModel::layoutChanged, this, later);
    }

    void widenAll() {
        followModel();
        for (int s = 0; s < header_->count(); ++s)
            widen(s);
    }

    void widen(int section) {
        if (busy_ || header_->isHidden() || section < 0 || section >= header_->count() ||
            header_->isSectionHidden(section))
            return;
        const QHeaderView::ResizeMode mode = header_->sectionResizeMode(section);
        // Stretched and content-sized columns belong to the view, which would undo a width set
        // here.
        if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed) return;
        followModel();
        // With a hint of 140 on a screen 1920 wide the target is min(140, 960) = 140: a column of
        // 80 grows to 140, one of 200 stays.
        const int whole = std::min(header_->sectionSizeHint(section), widest());
        if (header_->sectionSize(section) >= whole) return;
        // resizeSection() emits sectionResized, which calls widen() again; the flag ends that
        // inner call at once.
        busy_ = true;
        header_->resizeSection(section, whole);
        busy_ = false;
    }

    // Half the screen: a longer heading is cut rather than the grid made unusable.
    int widest() const {
        const QScreen* screen = header_->screen() ? header_->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().width() / 2 : 683;
    }

    QHeaderView* header_;
    QPointer<QAbstractItemModel> model_;
    bool busy_ = false;
};

class WholeHeadingsFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish) return false;
        if (auto* header = qobject_cast<QHeaderView*>(watched)) KeepHeadingsWhole(header);
        return false;
    }
};

} // namespace

void KeepHeadingsWhole(QHeaderView* header) {
    // A header can be polished again, for instance after a style change; the mark keeps it from
    // getting a second HeadingWidths.
    if (header->orientation() != Qt::Horizontal || header->property(KeptProperty).toBool()) return;
    header->setProperty(KeptProperty, true);
    new HeadingWidths(header);
}

void InstallWholeHeadings(QApplication& app) {
    app.installEventFilter(new WholeHeadingsFilter(&app));
}

} // namespace quarvo
