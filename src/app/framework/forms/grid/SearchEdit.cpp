/*
 * Turns the typed text into a move of the grid's current row or into a prefix filter on its proxy.
 * Key presses and focus changes restart the timer or call DoSearch, which all the triggers share
 * and which picks its method by kind_. Locate and nearest key walk the shown rows, while range and
 * filter load all rows and narrow the proxy. Timer and AutoSearch exclude each other, but both may
 * be off, leaving Enter, focus loss and direct calls.
 */
#include "app/framework/forms/grid/SearchEdit.h"

#include "app/framework/forms/grid/DataGrid.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

namespace quarvo {

SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("TDBEditSearch"));
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &SearchEdit::DoSearch);
    // Qt also emits textChanged for setText and clear, so with AutoSearch on, a text set from code
    // starts a search too.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (autoSearch_) DoSearch();
    });
}

SearchEdit::~SearchEdit() {
    timer_->stop();
}

void SearchEdit::setActiveTimer(bool on) {
    activeTimer_ = on;
    if (on)
        autoSearch_ = false;
    else
        timer_->stop();
}

void SearchEdit::setAutoSearch(bool on) {
    autoSearch_ = on;
    // The off branch of setActiveTimer leaves autoSearch_ alone, so the value just set survives
    // this call.
    if (on) setActiveTimer(false);
}

void SearchEdit::setIntTimeSearch(int ms) {
    interval_ = ms;
    timer_->setInterval(ms);
}

void SearchEdit::setKindSwitch(SearchKind kind, bool on) {
    if (on)
        kind_ = kind;
    else if (kind_ == kind)
        kind_ = SearchKind::NearestKey;
}

bool SearchEdit::timerActive() const {
    return timer_->isActive();
}

void SearchEdit::restartTimer() {
    timer_->stop();
    timer_->start(interval_);
}

void SearchEdit::SearchNow() {
    DoSearch();
    timer_->stop();
}

void SearchEdit::StopSearchTimer() {
    if (activeTimer_ && timer_->isActive()) timer_->stop();
}

bool SearchEdit::datasetOpen() const {
    // grid_ is a QPointer and turns null when the grid is destroyed, so a late timer or focus
    // event finds no open dataset.
    return grid_ && grid_->isOpen();
}

int SearchEdit::fieldColumn() const {
    return grid_ ? grid_->model()->columnIndex(field_) : -1;
}

void SearchEdit::DoSearch() {
    timer_->stop();
    // The flag stops a nested search, for instance when moving the current row sets off a handler
    // that calls back here. Such a call returns without emitting searched.
    if (!datasetOpen() || searching_) return;
    searching_ = true;
    grid_->view()->setUpdatesEnabled(false);
    const QString t = text().trimmed();
    const int col = fieldColumn();
    QueryTableModel* m = grid_->model();
    FilterProxyModel* p = grid_->proxy();
    auto shown = [&](int sourceRow) {
        const QVariant v = m->raw(sourceRow, col);
        // String fields are matched on their raw value, other types on the text the model displays
        // for them.
        return v.metaType().id() == QMetaType::QString ? v.toString() : m->text(sourceRow, col);
    };
    // Moves to the first row (as shown) whose field `match` accepts, fetching further rows as
    // needed; none: the row stays.
    auto goToFirst = [&](auto&& match) {
        // An unknown field has col -1, and the loop does not start. At the end of the loaded rows
        // one more batch is fetched; if the proxy has not grown after that, the walk ends.
        for (int r = 0; col >= 0; ++r) {
            if (r >= p->rowCount()) {
                if (m->allFetched()) break;
                m->fetchMore(QModelIndex());
                if (r >= p->rowCount()) break;
            }
            const int s = grid_->sourceRowAt(r);
            if (match(shown(s))) {
                grid_->setCurrentRow(s);
                break;
            }
        }
    };
    if (t.isEmpty() && kind_ != SearchKind::Filter && kind_ != SearchKind::Range) {
        filterExpr_.clear();
        p->clearSearchPrefix();
        grid_->first();
    } else if (kind_ == SearchKind::Locate) {
        // Locate: the field begins with the text.
        goToFirst([&](const QString& value) { return value.startsWith(t, Qt::CaseSensitive); });
    } else if (kind_ == SearchKind::Range) {
        if (!t.isEmpty()) {
            // The proxy can only filter rows that are loaded, so all of them are fetched before
            // the prefix is set.
            m->fetchAll();
            p->setSearchPrefix(col, t);
            grid_->first();
        } else if (m->rowCount() > 0) {
            p->clearSearchPrefix();
            grid_->first();
        } else {
            p->clearSearchPrefix();
            grid_->refresh();
        }
    } else if (kind_ == SearchKind::Filter) {
        if (!t.isEmpty()) {
            // Kept for filterExpression() to report; the narrowing itself is done by the prefix
            // set on the proxy.
            filterExpr_ = QStringLiteral(" ") + field_ + QStringLiteral(" = '") + t + QStringLiteral("*'");
            m->fetchAll();
            p->setSearchPrefix(col, t);
        } else {
            filterExpr_.clear();
            p->clearSearchPrefix();
        }
        grid_->first();
    } else {
        // Nearest key: the first row (as shown) whose field is not below the text.
        goToFirst([&](const QString& value) { return QString::compare(value, t, Qt::CaseSensitive) >= 0; });
    }
    grid_->view()->setUpdatesEnabled(true);
    // Reset before the signal, so that a slot connected to searched may start a new search.
    searching_ = false;
    emit searched(t);
}

void SearchEdit::keyPressEvent(QKeyEvent* e) {
    // Every key restarts the countdown, so the search runs one full interval after the last one.
    if (activeTimer_) restartTimer();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        DoSearch();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (datasetOpen()) {
            clear();
            // Cancels the countdown restarted above, which would otherwise run a search on the
            // emptied box. The prefix is removed directly because clear() alone starts a search
            // only with AutoSearch.
            timer_->stop();
            filterExpr_.clear();
            grid_->proxy()->clearSearchPrefix();
            grid_->first();
        }
        // Accepted even without an open grid, so Escape does not travel on to a surrounding dialog
        // and close it.
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void SearchEdit::focusInEvent(QFocusEvent* e) {
    if (activeTimer_) restartTimer();
    if (clearOnEnter_) clear();
    QLineEdit::focusInEvent(e);
}

void SearchEdit::focusOutEvent(QFocusEvent* e) {
    DoSearch();
    timer_->stop();
    QLineEdit::focusOutEvent(e);
}

} // namespace quarvo
